// The host services in which the DPI-C library differs from the hosts whose
// system tasks the simulator calls: the call's source location comes from
// svGetCallerInfo, the exit status is set when the process exits, and there
// are no simulator callbacks (a Verilator --binary model calls none: its main
// loop runs neither cbEndOfSimulation nor cbReadOnlySynch, and once it
// returns the model and its VPI are gone). Nothing here is exported.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "dpi_call.h"
#include "host_services.h"
#include "vpi_tf.h"

namespace {

int g_exit_status = 0;
bool g_exit_armed = false;
bool g_run_ended = false;

// Runs last at exit: every stream is flushed, then the process ends with the
// status the monitor chose.
void exit_with_status() {
  fflush(nullptr);
  _exit(g_exit_status);
}

void arm_exit_status() {
  if (g_exit_armed) return;
  g_exit_armed = atexit(exit_with_status) == 0;
}

}  // namespace

bool dpi_run_ended() { return g_run_ended; }

bool tf_host_before_finish() {
  // Verilator exits at once, with status 0, on a second request.
  if (g_run_ended) return false;
  g_run_ended = true;
  // A limit has set its status already; any other end by the monitor
  // (exhausted memory, a broken unit table) is a failure too.
  if (g_exit_status == 0) g_exit_status = 1;
  arm_exit_status();
  return true;
}

const char *host_call_file(int *p_line) {
  *p_line = 0;
  if (!dpi_current_call()) return nullptr;
  const char *l_file = nullptr;
  int l_line = 0;
  if (!svGetCallerInfo(&l_file, &l_line) || !l_file || l_line <= 0) return nullptr;
  *p_line = l_line;
  return l_file;
}

bool host_set_exit_status(int p_status) {
  g_exit_status = p_status;
  arm_exit_status();
  return g_exit_armed;
}

bool host_at_end_of_simulation(void (*)()) { return false; }

bool host_at_end_of_time_step(void (*)()) { return false; }

// A DPI-C call hands over its values already typed; the TF layer of the
// DPI-C tasks gives their type codes, so the host adds nothing.
HostArgKind host_arg_kind(int) { return kArgUnknown; }
