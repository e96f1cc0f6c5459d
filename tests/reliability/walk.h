// The allocation walk: an operation runs again and again, each time in a
// fresh child process, with its Nth allocation failed for N = 1, 2, ...,
// until it completes without a failure. Each step says what that failure
// must print, whether it requests the end of the simulation, and whether it
// ends the process.
#ifndef KESTRANE_RELIABILITY_WALK_H
#define KESTRANE_RELIABILITY_WALK_H

#include <functional>
#include <string>
#include <vector>

namespace walk {

// What failing one allocation must give.
struct Step {
  std::string out;       // the whole standard output of the operation
  std::string perror;    // the hash table's message on standard error, or empty for none
  int finishes = 0;      // finish requests made by the operation
  int exit_status = -1;  // -1: the process carries on; otherwise its exit status
};

// The operation's output printed as usual, the failure unreported.
Step silent(const std::string &out);
// A report (or nothing) on standard output, the process carries on.
Step reported(const std::string &out, int finishes = 0);
// The hash table's message on standard error, and the given standard output.
Step table_report(const std::string &perror, const std::string &out, int finishes = 0);
// A report on standard output, then the process ends with exit status 1.
Step exits(const std::string &out);

// Runs the walk: setup (unarmed, output discarded), then op with the Nth
// allocation failed, once for each step, and once more, when op must complete
// with no allocation left to fail and print complete_out. Failures are
// reported as test failures naming the step.
void run(const std::function<void()> &setup, const std::function<void()> &op,
         const std::vector<Step> &steps, const std::string &complete_out);

}  // namespace walk

#endif
