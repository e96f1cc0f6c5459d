// The host services in which the DPI-C library differs from the hosts whose
// system tasks the simulator calls: the call's source location comes from
// svGetCallerInfo, and the end of the simulation is the exit of the process.
// A Verilator --binary model calls no VPI callbacks: its main loop runs
// neither cbEndOfSimulation nor cbReadOnlySynch. So the work at the end of
// the simulation runs when the process exits, after the model has returned
// from its main loop; its VPI is gone by then, and the shared host services
// answer with what they read last.
//
// The exit status is set last of all, by a handler that the library
// registers when it is loaded, for the process rather than for the library:
// it runs after every other exit handler and every destructor of the model
// and of the libraries loaded with it (their files, buffers and coverage
// data are written by then), flushes the streams and ends the process with
// the monitor's status. The library is never unloaded, so that handler
// stays valid. There is no end of a time step, but every call can tell the
// time. Nothing here is exported.
#include <cxxabi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <veriuser.h>

#include "hosts/dpi/dpi_call.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

constexpr int kMaxAtExit = 4;

int g_exit_status = 0;
bool g_status_chosen = false;
bool g_exit_armed = false;
bool g_vpi_gone = false;
bool g_status_set_last = false;  // exit_with_status is registered
void (*g_at_exit[kMaxAtExit])() = {};
int g_at_exit_count = 0;

// The last exit handler: when the monitor chose a status, every stream is
// flushed and the process ends with it. It reads plain values only, since
// the libraries' destructors have run by then.
void exit_with_status(void *) {
  if (!g_status_chosen) return;
  fflush(nullptr);
  _exit(g_exit_status);
}

// A library loaded with the executable is set up before the C library
// registers the exit work of the loaded libraries, so this handler, which
// belongs to no library, runs after that work.
__attribute__((constructor)) void register_exit_status() {
  g_status_set_last = abi::__cxa_atexit(exit_with_status, nullptr, nullptr) == 0;
}

// Runs at process exit, before the destructors of the model's libraries:
// the work of the end of the simulation. Should the last handler be missing,
// the status is set here.
void at_process_exit() {
  g_vpi_gone = true;
  vpi_host_gone();
  dpi_run_exclusively([] {
    for (int i = 0; i < g_at_exit_count; ++i) g_at_exit[i]();
  });
  if (!g_status_set_last) exit_with_status(nullptr);
}

bool arm_at_exit() {
  if (!g_exit_armed) g_exit_armed = atexit(at_process_exit) == 0;
  return g_exit_armed;
}

}  // namespace

bool tf_host_before_finish() {
  // Verilator exits at once, with status 0, on a second request; at process
  // exit there is no simulation left to end.
  if (dpi_run_ended() || g_vpi_gone) return false;
  dpi_mark_run_ended();
  // A limit has set its status already; any other end by the monitor
  // (exhausted memory, a broken unit table) is a failure too.
  if (!g_status_chosen) host_set_exit_status(1);
  return true;
}

const char *host_call_file(int *p_line) {
  *p_line = 0;
  const DpiCall *l_call = dpi_current_call();
  if (!l_call) return nullptr;
  if (l_call->file && *l_call->file && l_call->line > 0) {  // named by the caller
    *p_line = l_call->line;
    return l_call->file;
  }
  const char *l_file = nullptr;
  int l_line = 0;
  if (!svGetCallerInfo(&l_file, &l_line) || !l_file || l_line <= 0) return nullptr;
  *p_line = l_line;
  return l_file;
}

bool host_set_exit_status(int p_status) {
  g_exit_status = p_status;
  g_status_chosen = true;
  return arm_at_exit();
}

bool host_at_end_of_simulation(void (*p_fn)()) {
  if (g_at_exit_count == kMaxAtExit || !arm_at_exit()) return false;
  g_at_exit[g_at_exit_count++] = p_fn;
  return true;
}

bool host_at_end_of_time_step(void (*)()) { return false; }

bool host_has_end_of_time_step() { return false; }

// The model's VPI gives the time of every DPI call.
bool host_tells_time_of_calls() { return true; }

// A DPI-C call hands over its values already typed; the TF layer of the
// DPI-C tasks gives their type codes, so the host adds nothing.
HostArgKind host_arg_kind(int) { return kArgUnknown; }

// A DPI call is made afresh each time: nothing of it lasts to the next call.
const void *host_arg_handle(int) { return nullptr; }

int32_t host_arg_int(const void *) { return 0; }

bool host_arg_constant_int(int, int32_t *) { return false; }

const void *host_arg_bits(int, HostBits *) { return nullptr; }

const char *host_arg_binary(const void *) { return nullptr; }

// The DPI call's values are held by the call itself.
const char *host_arg_text(int p_n, char p_letter) {
  return p_letter == 's' ? tf_getcstringp(p_n) : tf_strgetp(p_n, p_letter);
}
