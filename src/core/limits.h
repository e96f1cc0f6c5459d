// The error and warning limits, and the two finish modes: at a limit the
// monitor either ends the simulation itself (internal finish), with a notice
// that ends in a "SIM_ERR_STATUS" line, or records a pending finish for the
// testbench and switches warnings and errors off in every unit (external
// finish, the mode at start).
#ifndef KESTRANE_CORE_LIMITS_H
#define KESTRANE_CORE_LIMITS_H

#include <cstdint>

// Check the warning count, then the error count, against their limits; the
// message path runs both after each counted message, in that order.
void warningCheck();
void errorCheck();

// While a test is in progress (test_cases.h) the limits are the test's: its
// messages are counted against them from the counts it began with, and a
// limit reached fails the test and leaves the run going. In external finish
// the pending finish is recorded as for a run; in internal finish the
// monitor writes a notice that the test ends and calls on_limit, once,
// instead of ending the simulation. Between tests, the messages since the
// last test ended are counted.
struct LimitScope {
  const char *name;       // the test's name, for the notice
  int32_t reached;        // 0, FINISH_TYPE_ERRORS or FINISH_TYPE_WARNINGS: set here
  bool ended;             // the internal finish ended the test: set here
  void (*on_limit)(void *);
  void *data;
};
// p_scope (NULL: none) from now on.
void limits_enter_test(LimitScope *p_scope);
// The counts from now on start at the counts now: a test begins or ends.
// A pending finish is cleared, and the warning and error tags that a limit
// switched off are on again.
void limits_restart();

#endif
