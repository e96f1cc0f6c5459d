// The testbench's own C++ code sends an error when the process exits, from
// the destructor of a static object, which runs after the monitor's report.
#include <kestrane/monitor.h>

namespace {

int g_tag = 49;

struct LateError {
  ~LateError() {
    cDispmon("tb", g_tag, "%s", g_tag == 49 ? "scoreboard not empty at the exit" : "all checked");
  }
} g_late_error;

}  // namespace

// The tag of the message at the exit: 49, an error, or another.
extern "C" void tb_arm_late_error(int p_tag) { g_tag = p_tag; }
