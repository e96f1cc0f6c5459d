// The host services read through VPI that every host of the library shares:
// the PLI 1.0 library under cadpli (Icarus offers VPI beside it), the native
// VPI module, and the DPI-C library: the time, the precision and the command
// line. What differs between hosts (the call's source location, the exit
// status, the callbacks) is in systf_services.cpp for the hosts whose tasks
// the simulator calls, and in dpi/dpi_host.cpp for the DPI-C library.
#include "hosts/vpi_common/vpi_common.h"

namespace {
bool g_gone = false;       // set once by vpi_host_gone
uint64_t g_last_ticks = 0;  // the time last read
int g_last_precision = 0;   // the precision last read
}  // namespace

void vpi_host_gone() { g_gone = true; }

// A call from another thread than the simulator's gets the time that the
// simulator's last call read: the simulator's time is its thread's to read.
uint64_t host_time_ticks() {
  if (g_gone || !host_on_simulator_thread()) return g_last_ticks;
  s_vpi_time l_time{};
  l_time.type = vpiSimTime;
  vpi_get_time(nullptr, &l_time);
  g_last_ticks = (static_cast<uint64_t>(static_cast<uint32_t>(l_time.high)) << 32) |
                 static_cast<uint32_t>(l_time.low);
  return g_last_ticks;
}

int host_time_precision() {
  if (!g_gone && host_on_simulator_thread()) g_last_precision = vpi_get(vpiTimePrecision, nullptr);
  return g_last_precision;
}

const char *host_simulator(const char **p_version) {
  s_vpi_vlog_info l_info{};
  *p_version = nullptr;
  if (g_gone || !vpi_get_vlog_info(&l_info)) return nullptr;
  *p_version = l_info.version;
  return l_info.product;
}

int host_command_line(char ***p_argv) {
  s_vpi_vlog_info l_info{};
  if (g_gone || !vpi_get_vlog_info(&l_info) || l_info.argc < 0) {
    *p_argv = nullptr;
    return 0;
  }
  *p_argv = l_info.argv;
  return l_info.argc;
}
