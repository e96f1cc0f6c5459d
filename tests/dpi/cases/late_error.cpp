// The testbench's own C++ code sends an error when the process exits, from
// the destructor of a static object, which runs after the monitor's report.
#include <kestrane/monitor.h>

namespace {

struct LateError {
  ~LateError() { cDispmon("tb", 49, "%s", "scoreboard not empty at the exit"); }
} g_late_error;

}  // namespace

extern "C" void tb_arm_late_error() {}
