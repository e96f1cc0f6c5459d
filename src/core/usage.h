// The usage errors of a run: bad calls of the tasks and functions and bad
// option values, each reported by one line, counted here by kind for the
// verdict and the report.
#ifndef KESTRANE_CORE_USAGE_H
#define KESTRANE_CORE_USAGE_H

#include <cstddef>
#include <cstdint>

#include "sinks/report_text.h"

// Counts one usage error of kind p_kind (a short phrase, e.g. "tag out of range") for the
// verdict, which then fails with the reason "N usage errors".
void count_usage_error(const char *p_kind);

// While one lives, the usage errors found are those of the start-up options:
// they have no call site, whatever call started the monitor up.
class UsageOfOptions {
 public:
  UsageOfOptions();
  ~UsageOfOptions();
  UsageOfOptions(const UsageOfOptions &) = delete;
  UsageOfOptions &operator=(const UsageOfOptions &) = delete;
};

// The number of usage errors so far.
uint64_t usage_errors();
// The usage errors by kind, in the order first seen; *p_count gets their number.
const UsageKind *usage_kinds(size_t *p_count);

#endif
