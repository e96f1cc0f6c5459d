// The usage errors of a run: bad calls of the tasks and functions and bad
// option values, each reported by one line, counted here by kind for the
// verdict and the report.
#ifndef KESTRANE_CORE_USAGE_H
#define KESTRANE_CORE_USAGE_H

#include <cstddef>
#include <cstdint>

#include "core/run_result.h"

// Counts one usage error of kind p_kind (a short phrase, e.g. "tag out of range") for the
// verdict, which then fails with the reason "N usage errors".
void count_usage_error(const char *p_kind);

// The usage error of a task called with the wrong arguments, as usage_line
// writes it: "ERROR(TASK): Usage: $TASK" and FORM, of the kind "$TASK
// usage". task and form are literals: "ch_dispmon", "(unit, tag, value)".
#define TASK_USAGE(task, form) \
  usage_line("$" task " usage", "ERROR(" task "): Usage: $" task form)

// +mon_usage_apart: the monitor's own warnings and errors (the compile-time
// checks' reports, the start-up warnings about the monitor spec and the
// plusargs) count as usage errors only, toward no limit.
void usage_set_apart();
bool usage_apart();

// Writes the line of a usage error, p_fmt with its arguments, followed by
// where it comes from in brackets, and counts it as count_usage_error does:
// the source of a UsageSource alive, and for a call at run time the time
// (as the prefix shows it) and FILE:LINE of the call, when the simulator
// gives it. " (item "cpu=60=1" of +mon+)", " (time 10, tb.v:7)".
void usage_line(const char *p_kind, const char *p_fmt, ...) __attribute__((format(printf, 2, 3)));

// While one lives, the usage errors found are those of the start-up options:
// they have no call site, whatever call started the monitor up, and no
// source but one that the options name themselves.
class UsageOfOptions {
 public:
  UsageOfOptions();
  ~UsageOfOptions();
  UsageOfOptions(const UsageOfOptions &) = delete;
  UsageOfOptions &operator=(const UsageOfOptions &) = delete;

 private:
  const char *source_;
};

// While one lives, the usage errors found come from p_source, a text that
// names it (item "cpu=60=1" of +mon+) and outlives this.
class UsageSource {
 public:
  explicit UsageSource(const char *p_source);
  ~UsageSource();
  UsageSource(const UsageSource &) = delete;
  UsageSource &operator=(const UsageSource &) = delete;

 private:
  const char *outer_;
};

// The number of usage errors so far.
uint64_t usage_errors();
// The usage errors by kind, in the order first seen; *p_count gets their number.
const UsageKind *usage_kinds(size_t *p_count);

#endif
