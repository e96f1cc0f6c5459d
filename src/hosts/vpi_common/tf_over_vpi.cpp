// TF routines written over VPI and the shared host services, for the hosts
// that bring their own TF layer (the native VPI module, the DPI-C library):
// tf_strgettime, tf_dofinish, mc_scan_plusargs and io_printf. The PLI 1.0
// library does not link them, since its simulator provides every TF routine.
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <veriuser.h>

#include "hosts/vpi_common/vpi_common.h"

namespace {
char g_time[24];  // tf_strgettime: at most 20 digits
}  // namespace

// The simulation time in ticks of the design's finest precision, as an exact
// unsigned 64-bit decimal.
TF_LOCAL char *tf_strgettime(void) {
  snprintf(g_time, sizeof g_time, "%" PRIu64, host_time_ticks());
  return g_time;
}

TF_LOCAL int tf_dofinish(void) {
  if (tf_host_before_finish()) vpi_control(vpiFinish, 0);
  return 0;
}

// The text after the prefix in the first plusarg, in command-line order, that
// starts with it; NULL when none does. The text lies in the simulator's argv.
TF_LOCAL char *mc_scan_plusargs(char *plusarg) {
  if (!plusarg) return nullptr;
  char **l_argv = nullptr;
  int l_argc = host_command_line(&l_argv);
  size_t l_len = strlen(plusarg);
  for (int i = 0; i < l_argc; ++i) {
    char *l_arg = l_argv[i];
    if (l_arg && l_arg[0] == '+' && strncmp(l_arg + 1, plusarg, l_len) == 0) {
      return l_arg + 1 + l_len;
    }
  }
  return nullptr;
}

// The TF routines are this file's own.
bool host_tf_reachable() { return true; }

TF_LOCAL void io_printf(const char *fmt, ...) {
  va_list l_args;
  va_start(l_args, fmt);
  vpi_vprintf(fmt, l_args);
  va_end(l_args);
}
