// The testbench's own C++ code calls the C API of the monitor with NULL
// pointers: each call says so in one line, and the run goes on.
#include <cstdio>
#include <cstdlib>

#include <kestrane/monitor.h>

extern "C" void tb_null_calls() {
  cDispmon(nullptr, 49, "x");
  cWritemon(nullptr, 48, "x");
  cDispmon("tb", 49, nullptr);
  cWritemon("tb", 48, nullptr);
  std::printf("testbench: cDispmonEnabled(NULL) = %d\n", cDispmonEnabled(nullptr, 49));
  ch_dispmon(nullptr, 49, 0);
  dispmon_expect(nullptr, 49, 1, "x");
  char *text = dispmon_parse(nullptr, 0, 1, "tb");
  std::printf("testbench: dispmon_parse(NULL) = %s\n", text ? text : "NULL");
  std::free(text);
  std::printf("testbench: monitor_nfmtargs(NULL) = %d\n", static_cast<int>(monitor_nfmtargs(nullptr)));
  std::fflush(stdout);
  cDispmon("tb", 49, "%s", "after the NULL calls");
}
