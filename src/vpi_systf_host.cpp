// The host services of the simulators that call our system tasks through VPI
// or PLI 1.0 (Icarus under cadpli, the native VPI module): the call's source
// location from its system-task handle, Icarus's exit status, and the
// simulator's own callbacks. Nothing here is exported.
#include <dlfcn.h>

#include <vpi_user.h>

#include "host_services.h"

namespace {

PLI_INT32 run_callback(p_cb_data p_data) {
  auto l_fn = reinterpret_cast<void (*)()>(p_data->user_data);
  l_fn();
  return 0;
}

bool register_callback(PLI_INT32 p_reason, void (*p_fn)()) {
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

}  // namespace

const char *host_call_file(int *p_line) {
  *p_line = 0;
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
