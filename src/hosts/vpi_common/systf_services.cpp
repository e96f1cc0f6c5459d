// The host services of the simulators that call our system tasks through VPI
// or PLI 1.0 (Icarus under cadpli, the native VPI module): the call's source
// location from its system-task handle, Icarus's exit status, the
// simulator's own callbacks, and what an argument is. The simulator's own
// errors and end of the run are seen in sim_tasks.cpp.
#include <dlfcn.h>
#include <pthread.h>

#include <cstdio>
#include <cstring>

#include "core/for_hosts.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

// The thread that loaded the library: the simulator's.
pthread_t g_simulator_thread;
__attribute__((constructor)) void note_simulator_thread() { g_simulator_thread = pthread_self(); }

// The simulator's callbacks run the monitor's work under its lock, as its
// entry points do: another thread may be in a call of the C API.
PLI_INT32 run_callback(p_cb_data p_data) {
  auto l_fn = reinterpret_cast<void (*)()>(p_data->user_data);
  CoreLock l_lock;
  host_catch_up();
  l_fn();
  return 0;
}

// Callbacks asked for by a call from another thread, registered by the
// simulator's thread at its next call (host_catch_up), in order.
struct Deferred {
  PLI_INT32 reason;
  void (*fn)();
};
constexpr int kMaxDeferred = 8;
Deferred g_deferred[kMaxDeferred];
int g_ndeferred = 0;

bool register_now(PLI_INT32 p_reason, void (*p_fn)());

bool register_callback(PLI_INT32 p_reason, void (*p_fn)()) {
  if (host_on_simulator_thread()) return register_now(p_reason, p_fn);
  if (g_ndeferred == kMaxDeferred) return false;
  g_deferred[g_ndeferred++] = Deferred{p_reason, p_fn};
  return true;
}

bool register_now(PLI_INT32 p_reason, void (*p_fn)()) {
  // Icarus keeps the time pointer of a callback and writes the time into it
  // each time the callback runs, so the record outlives this call. The
  // callbacks ignore that time: one record serves them all.
  static s_vpi_time l_time{};
  l_time.type = vpiSimTime;
  s_cb_data l_cb{};
  l_cb.reason = p_reason;
  l_cb.cb_rtn = run_callback;
  l_cb.time = &l_time;
  l_cb.user_data = reinterpret_cast<PLI_BYTE8 *>(p_fn);
  vpiHandle l_handle = vpi_register_cb(&l_cb);
  if (!l_handle) return false;
  vpi_free_object(l_handle);
  return true;
}

// Argument p_n of the current task call, or NULL.
vpiHandle argument(int p_n) {
  if (p_n < 1) return nullptr;
  vpiHandle l_call = vpi_handle(vpiSysTfCall, nullptr);
  if (!l_call) return nullptr;
  vpiHandle l_iter = vpi_iterate(vpiArgument, l_call);
  vpiHandle l_arg = nullptr;
  for (int i = 0; l_iter && i < p_n; ++i) {
    l_arg = vpi_scan(l_iter);
    if (!l_arg) l_iter = nullptr;  // vpi_scan freed the iterator
  }
  if (l_iter) vpi_free_object(l_iter);
  vpi_free_object(l_call);
  return l_arg;
}

}  // namespace

bool host_on_simulator_thread() { return pthread_equal(pthread_self(), g_simulator_thread) != 0; }

void host_catch_up() {
  if (g_ndeferred == 0 || !host_on_simulator_thread()) return;
  for (int i = 0; i < g_ndeferred; ++i) register_now(g_deferred[i].reason, g_deferred[i].fn);
  g_ndeferred = 0;
}

HostArgKind host_arg_kind(int p_n) {
  vpiHandle l_arg = argument(p_n);
  if (!l_arg) return kArgUnknown;
  VpiArgClass l_class = vpi_classify_arg(l_arg);
  if (l_class.memory_word && !vpi_word_index_in_range(l_arg)) return kArgOther;
  return l_class.kind;
}

const char *host_call_file(int *p_line) {
  *p_line = 0;
  if (!host_on_simulator_thread()) return nullptr;
  vpiHandle l_call = vpi_handle(vpiSysTfCall, nullptr);
  if (!l_call) return nullptr;
  const char *l_file = vpi_get_str(vpiFile, l_call);
  PLI_INT32 l_line = vpi_get(vpiLineNo, l_call);
  vpi_free_object(l_call);
  if (!l_file || l_line <= 0) return nullptr;
  *p_line = l_line;
  return l_file;
}

bool host_set_exit_status(int p_status) {
  // Icarus's own extension, looked up at run time so that the library still
  // loads in a simulator without it.
  using SetReturnValue = void (*)(int);
  static auto l_set =
      reinterpret_cast<SetReturnValue>(dlsym(RTLD_DEFAULT, "vpip_set_return_value"));
  if (!l_set) return false;
  l_set(p_status);
  return true;
}

bool host_at_end_of_simulation(void (*p_fn)()) { return register_callback(cbEndOfSimulation, p_fn); }

bool host_at_end_of_time_step(void (*p_fn)()) { return register_callback(cbReadOnlySynch, p_fn); }

namespace {

// The design's scopes can be read from the end of its compilation on; before,
// while the modules load, Icarus refuses vpi_iterate.
bool g_compiled = false;

void note_compiled() { g_compiled = true; }

}  // namespace

bool host_at_start_of_simulation(void (*p_fn)()) {
  static bool s_watched = false;
  if (!s_watched) s_watched = register_callback(cbEndOfCompile, note_compiled);
  return register_callback(cbStartOfSimulation, p_fn);
}

const char *host_top_module() {
  if (!g_compiled) return nullptr;
  // Icarus lists packages and $unit among the top-level scopes, and every
  // module that nothing instantiates as a top-level module.
  static char s_name[256];
  s_name[0] = '\0';
  bool l_holds = false;
  vpiHandle l_tops = vpi_iterate(vpiModule, nullptr);
  while (vpiHandle l_top = l_tops ? vpi_scan(l_tops) : nullptr) {
    if (vpi_get(vpiType, l_top) != vpiModule) continue;
    vpiHandle l_inner = vpi_iterate(vpiModule, l_top);
    if (l_inner) vpi_free_object(l_inner);
    if (s_name[0] && (l_holds || !l_inner)) continue;
    const char *l_name = vpi_get_str(vpiName, l_top);
    if (!l_name) continue;
    snprintf(s_name, sizeof s_name, "%s", l_name);
    l_holds = l_inner != nullptr;
  }
  return s_name[0] ? s_name : nullptr;
}

bool host_has_end_of_time_step() { return true; }

// Every question of these hosts' tasks reaches the filter: nothing is kept.
void host_filter_changed() {}

bool host_tells_time_of_calls() { return true; }

const void *host_arg_handle(int p_n) { return argument(p_n); }

int32_t host_arg_int(const void *p_handle) {
  // What Icarus's own tf_getp asks of a bit-valued argument.
  s_vpi_value l_value{};
  l_value.format = vpiIntVal;
  vpi_get_value(static_cast<vpiHandle>(const_cast<void *>(p_handle)), &l_value);
  return l_value.format == vpiIntVal ? l_value.value.integer : 0;
}

bool host_arg_constant_int(int p_n, int32_t *p_value) {
  vpiHandle l_arg = argument(p_n);
  if (!l_arg || vpi_get(vpiType, l_arg) != vpiConstant) return false;
  PLI_INT32 l_const = vpi_get(vpiConstType, l_arg);
  if (l_const == vpiStringConst || l_const == vpiRealConst) return false;
  // Icarus gives an expression over variables the type of a constant too; its
  // value lives on the thread that evaluates it, so before the simulation it
  // has none of its bits. A number has all of them.
  PLI_INT32 l_size = vpi_get(vpiSize, l_arg);
  s_vpi_value l_bits{};
  l_bits.format = vpiBinStrVal;
  vpi_get_value(l_arg, &l_bits);
  if (l_size <= 0 || l_bits.format != vpiBinStrVal || !l_bits.value.str ||
      strlen(l_bits.value.str) != static_cast<size_t>(l_size)) {
    return false;
  }
  *p_value = host_arg_int(l_arg);
  return true;
}

const void *host_arg_bits(int p_n, HostBits *p_bits) {
  vpiHandle l_arg = argument(p_n);
  if (!l_arg) return nullptr;
  VpiArgClass l_class = vpi_classify_arg(l_arg);
  if (l_class.form != VpiValueForm::kVector && l_class.form != VpiValueForm::kSysVector) {
    return nullptr;
  }
  p_bits->is_signed = vpi_get(vpiSigned, l_arg) == 1;
  // A variable, net or select has its width for good. The digits of a
  // constant, a parameter, an expression (which Icarus gives as a constant)
  // or a system function are measured on each read.
  PLI_INT32 l_type = vpi_get(vpiType, l_arg);
  bool l_fixed = l_class.form == VpiValueForm::kVector && l_type != vpiConstant &&
                 l_type != vpiParameter;
  PLI_INT32 l_size = l_fixed ? vpi_get(vpiSize, l_arg) : 0;
  p_bits->width = l_size > 0 ? static_cast<uint32_t>(l_size) : 0;
  return l_arg;
}

const char *host_arg_binary(const void *p_handle) {
  // vpiVectorVal costs Icarus more than the binary digits (both copy the
  // value bit by bit, the vector asking each bit's width besides).
  s_vpi_value l_value{};
  l_value.format = vpiBinStrVal;
  l_value.value.str = nullptr;
  vpi_get_value(static_cast<vpiHandle>(const_cast<void *>(p_handle)), &l_value);
  return l_value.format == vpiBinStrVal ? l_value.value.str : nullptr;
}
