// The host services read through VPI that every host of the library shares:
// the PLI 1.0 library under cadpli (Icarus offers VPI beside it), the native
// VPI module, and the DPI-C library: the time, the precision and the command
// line. What differs between hosts (the call's source location, the exit
// status, the callbacks) is in systf_services.cpp for the hosts whose tasks
// the simulator calls, and in dpi/dpi_host.cpp for the DPI-C library. The
// command line is copied at its first read, so that the options can still be
// read at the end of a run after the simulator's VPI is gone.
#include "hosts/vpi_common/vpi_common.h"

#include <cstring>

#include "core/for_hosts.h"

namespace {
bool g_gone = false;       // set once by vpi_host_gone
uint64_t g_last_ticks = 0;  // the time last read
int g_last_precision = 0;   // the precision last read
// The copy of the command line: the words' pointers, then their texts, in
// one block that lives to the end of the process.
char **g_argv = nullptr;
int g_argc = 0;

void keep_command_line(int p_argc, char **p_argv) {
  size_t l_size = sizeof(char *) * (static_cast<size_t>(p_argc) + 1);
  for (int i = 0; i < p_argc; ++i) l_size += (p_argv[i] ? strlen(p_argv[i]) : 0) + 1;
  auto *l_block = static_cast<char **>(core_malloc(l_size));
  if (!l_block) return;  // the simulator's own words serve while it is there
  char *l_text = reinterpret_cast<char *>(l_block + p_argc + 1);
  for (int i = 0; i < p_argc; ++i) {
    size_t l_len = p_argv[i] ? strlen(p_argv[i]) : 0;
    if (l_len) memcpy(l_text, p_argv[i], l_len);
    l_text[l_len] = '\0';
    l_block[i] = l_text;
    l_text += l_len + 1;
  }
  l_block[p_argc] = nullptr;
  g_argv = l_block;
  g_argc = p_argc;
}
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
  if (g_argv) {
    *p_argv = g_argv;
    return g_argc;
  }
  s_vpi_vlog_info l_info{};
  if (g_gone || !vpi_get_vlog_info(&l_info) || l_info.argc < 0 || !l_info.argv) {
    *p_argv = nullptr;
    return 0;
  }
  keep_command_line(l_info.argc, l_info.argv);
  *p_argv = g_argv ? g_argv : l_info.argv;
  return l_info.argc;
}
