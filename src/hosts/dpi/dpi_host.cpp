// The host services in which the DPI-C library differs from the hosts whose
// system tasks the simulator calls: the call's source location comes from
// svGetCallerInfo, and the end of the simulation is the exit of the process.
// The library registers no VPI callbacks (the --binary main of Verilator
// 5.006 would call none; from 5.048 on it calls them, but the library
// behaves the same on both). So the work at the end of the simulation runs
// when the process exits, after the model has returned from its main loop;
// its VPI is gone by then, and the shared host services answer with what
// they read last.
//
// The exit status is set last of all, by a handler that the library
// registers when it is loaded, for the process rather than for the library:
// it runs after every other exit handler and every destructor of the model
// and of the libraries loaded with it (their files, buffers and coverage
// data are written by then), flushes the streams and ends the process with
// the monitor's status. The library is never unloaded, so that handler
// stays valid. There is no end of a time step, but every call can tell the
// time.
//
// A Verilator model ends the process itself after a $stop, a $fatal or an
// $error at its error limit (one path for all three, the one its own
// "Verilog $stop" line names), and after a fatal error of its own: with
// abort() up to 5.038, so that the exit handlers never run, and with
// exit(1) from 5.040 on, so that they run after it. Its last exit callback
// runs the work of the end of the simulation in both, while the model is
// still there. The errors that the model's context counts are read while the
// model runs, at its final blocks (kestrane_monitor_final) and in that
// callback, since a --binary model frees its context before the process
// exits.
//
// The start of the simulation is the model's first call of
// kestrane_monitor_start: the package's static initialisation, before any
// initial block, and the initial blocks of the modules that include
// kestrane_monitor.svh. The only exported names here are those two.
#include <cxxabi.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <veriuser.h>

#include "core/for_hosts.h"
#include "hosts/dpi/dpi_call.h"
#include "hosts/dpi/dpi_verilated.h"
#include "hosts/dpi/kestrane_dpi.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

constexpr int kMaxAtExit = 4;

int g_exit_status = 0;
bool g_status_chosen = false;
bool g_exit_armed = false;
bool g_vpi_gone = false;
bool g_status_set_last = false;  // exit_with_status is registered
bool g_model_exit_armed = false;  // on_model_exit is registered with the model
bool g_end_done = false;          // the work of the end of the simulation has run
int g_model_errors = 0;           // the model's error count as read last
const char *g_model_end = nullptr;  // how the model ends the run itself, once it does
void (*g_at_exit[kMaxAtExit])() = {};
int g_at_exit_count = 0;
pthread_t g_loader_thread;  // the thread that loaded the library: the model's main one
void (*g_at_start)() = nullptr;  // run at the model's first call of kestrane_monitor_start
bool g_started = false;

// The last exit handler: when the monitor chose a status, every stream is
// flushed and the process ends with it. It reads plain values only, since
// the libraries' destructors have run by then.
void exit_with_status(void *) {
  if (!g_status_chosen) return;
  core_flush();
  fflush(nullptr);
  _exit(g_exit_status);
}

// A library loaded with the executable is set up before the C library
// registers the exit work of the loaded libraries, so this handler, which
// belongs to no library, runs after that work.
__attribute__((constructor)) void register_exit_status() {
  g_loader_thread = pthread_self();
  g_status_set_last = abi::__cxa_atexit(exit_with_status, nullptr, nullptr) == 0;
}

// Reads the model's error count; called only while the model runs.
void read_model_errors() {
  if (g_vpi_gone) return;
  int l_count = vlt_error_count();
  if (l_count >= 0) g_model_errors = l_count;
}

void run_end_of_simulation() {
  if (g_end_done) return;
  g_end_done = true;
  dpi_run_exclusively([] {
    for (int i = 0; i < g_at_exit_count; ++i) g_at_exit[i]();
  });
}

// Runs at process exit, before the destructors of the model's libraries:
// the work of the end of the simulation. Should the last handler be missing,
// the status is set here.
void at_process_exit() {
  g_vpi_gone = true;
  vpi_host_gone();
  run_end_of_simulation();
  if (!g_status_set_last) exit_with_status(nullptr);
}

// The model's last callback before it ends the process (and, up to
// Verilator 5.018, before it exits at a second $finish, where the exit
// handlers still come). Standard output and the monitor's files are flushed
// after the report: abort() flushes nothing.
void on_model_exit(void *) {
  read_model_errors();
  // A model whose context cannot be read may be ending the run for any
  // reason: it fails as ended by the simulator, rather than pass unseen.
  const bool l_readable = vlt_error_count() >= 0;
  if (l_readable && !vlt_got_error()) return;
  // A $stop, a $fatal or an $error ends the run this way only at the error
  // limit, since each counts one error first; below it, only a fatal error
  // of the model's own does.
  g_model_end = l_readable && vlt_at_error_limit() ? "$stop" : "the simulator";
  run_end_of_simulation();
  core_flush();
}

bool arm_at_exit() {
  if (!g_exit_armed) g_exit_armed = atexit(at_process_exit) == 0;
  // The model's callbacks are there once the model is: at the first call.
  if (!g_model_exit_armed) g_model_exit_armed = vlt_at_model_exit(on_model_exit);
  return g_exit_armed;
}

}  // namespace

bool tf_host_before_finish() {
  // Verilator up to 5.018 exits at once, with status 0, on a second request
  // (later ones carry on); at process exit there is no simulation left to
  // end.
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

bool host_at_start_of_simulation(void (*p_fn)()) {
  g_at_start = p_fn;
  return true;
}

const char *host_top_module() { return vlt_top_module(); }

void kestrane_monitor_start() MON_NOEXCEPT {
  if (g_started || !g_at_start) return;
  g_started = true;
  dpi_run_exclusively(g_at_start);
}

// Read at the final blocks and at the model's last callback only: a call
// from the exit work of the testbench's own C++ code would find the context
// freed.
int host_simulator_errors() { return g_model_errors; }

const char *host_simulator_end() { return g_model_end; }

// The model's context counts its own errors and ends.
void host_watch_simulator_tasks() {}

// A handler that a testbench's own main put in front decides what it does.
bool host_signal_ends_run(int) { return true; }

void kestrane_monitor_final() MON_NOEXCEPT { read_model_errors(); }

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

// The model's own threads: the one that loaded the library, which runs the
// model's main loop and its end, and those inside a DPI function that the
// model called, which have the caller's scope. C code on a thread of its
// own has none.
bool host_on_simulator_thread() {
  const DpiCall *l_call = dpi_current_call();
  return (l_call && l_call->scope) || pthread_equal(pthread_self(), g_loader_thread) != 0;
}

void host_catch_up() {}
