// Tests inside one run: a front end (a cocotb regression, a SystemVerilog
// testbench with several tests) marks where each test begins and ends, and
// each gets a result of its own, decided as a run's is from what the test
// counted: its errors, muted errors, usage errors and the simulator's own,
// a limit reached in it, the expected messages and required counts it
// declared, and its first failing event as its signature.
//
// While a test is in progress its messages count against the limits from
// the counts it began with, and a limit reached fails the test (limits.h);
// the next test begins with its limits open again. What a test declares
// (expectations, waivers, required counts) ends with it. The run's own
// counts go on over all tests, and a failed test fails the run. Every test
// keeps its result for the end-of-run report and the JUnit file, which has
// one test case per test.
//
// Invariant: at most one test is in progress; g_tests holds every test
// begun, in order, the one in progress last; names are unique within a suite.
#ifndef KESTRANE_CORE_TEST_CASES_H
#define KESTRANE_CORE_TEST_CASES_H

#include <cstddef>
#include <cstdint>

#include "core/run_result.h"

constexpr size_t kTestNameSize = 256;

// The result of one test.
struct TestResult {
  char suite[kTestNameSize];  // empty: the run's
  char name[kTestNameSize];
  bool open;                  // in progress
  uint32_t serial;            // 1 for the first test
  Verdict verdict;
  bool has_signature;
  RunSignature signature;
  int32_t errors, warnings;
  uint64_t muted, usage;
  int simulator_errors;
  int64_t missing;
  int32_t limit;  // 0, FINISH_TYPE_ERRORS or FINISH_TYPE_WARNINGS
  uint64_t start_ticks, end_ticks;
  double seconds;
};

// Begins a test named p_name (NULL or empty: "test N") in the suite p_suite
// (NULL or empty: the run's); a test still in progress ends first.
void test_begin(const char *p_suite, const char *p_name);
// Ends the test in progress: 1 when it failed, 0 when it passed, -1 when
// none was in progress.
int test_end();
// Ends a test still in progress at the end of the run, as failed: the run
// ended inside it. Idempotent.
void tests_close_at_end();

// The test in progress, else the last one ended; NULL before the first.
const TestResult *test_latest();
// p_test as it stands: a test in progress with its counts and its result
// as it would end now (what it still awaits counted as missing).
TestResult test_snapshot(const TestResult &p_test);

// The tests begun so far, in order.
size_t test_count();
const TestResult *test_at(size_t p_index);
// The number of tests that ended failed.
uint64_t tests_failed();

// Has p_fn(p_data) called when a limit ends a test in internal finish.
void tests_on_limit(void (*p_fn)(void *), void *p_data);

#endif
