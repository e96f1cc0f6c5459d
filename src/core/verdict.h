// The verdict: the result of a run or of a test inside it, decided from
// what was counted: a failure with its reasons in a fixed order, or a pass.
#ifndef KESTRANE_CORE_VERDICT_H
#define KESTRANE_CORE_VERDICT_H

#include <cstddef>
#include <cstdint>

#include "core/run_result.h"

// What a result is decided from.
struct VerdictInputs {
  int32_t errors;             // shown and counted
  uint64_t muted;             // errors dropped because their tag was off
  uint64_t usage;             // usage errors
  const char *simulator_end;  // how the simulator ended the run itself, or NULL
  int simulator_errors;       // errors the simulator counted itself
  bool finish_pending;        // a limit recorded a pending finish
  bool ended_by_monitor;      // the monitor ended the run (or the test) at a limit or a fault
  const char *signal;         // the signal that ended the run, or NULL
  int64_t missing;            // expected messages not seen
  int32_t warnings;           // counted; fail the result under +mon_fail_on_warning
  bool fail_on_warning;
  // The required counts checked: those given in the test p_requirements_of,
  // or with 0 those that no test has checked.
  uint32_t requirements_of;
  uint64_t tests_failed;       // tests of the run that failed
};

// +mon_fail_on_warning: a counted warning fails a result.
void verdict_set_fail_on_warning();
bool verdict_fails_on_warning();

// The result of p_in.
Verdict verdict_of(const VerdictInputs &p_in);

// "MONITOR RESULT: PASSED" or "MONITOR RESULT: FAILED (reasons)" into p_out,
// without the prefix when p_bare.
void verdict_text(const Verdict &p_verdict, char *p_out, size_t p_size, bool p_bare = false);

#endif
