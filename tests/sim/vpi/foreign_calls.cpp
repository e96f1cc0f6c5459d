// Test-only VPI tasks that play other PLI code in the simulator process:
//   $dispmon_at_end("unit", tag, "text")    at the end of the simulation, from
//                                           a cbEndOfSimulation callback, calls
//                                           cDispmon("unit", tag, "%s", "text")
//   $dispmon_from_task("unit", tag, "text") calls it at once, inside this
//                                           module's own task call
// cDispmon is the one inside monitor.vpi, which the simulator loads with local
// binding: it is found by the module's file name and dlsym.
#include "foreign_calls.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vpi_user.h>

namespace {

using DispmonFn = int (*)(const char *, int, const char *, ...);

int find_monitor(struct dl_phdr_info *p_info, size_t, void *p_path) {
  const char *l_name = p_info->dlpi_name;
  size_t l_len = l_name ? strlen(l_name) : 0;
  static const char kFile[] = "/monitor.vpi";
  if (l_len < sizeof kFile - 1 || strcmp(l_name + l_len - (sizeof kFile - 1), kFile) != 0) return 0;
  *static_cast<std::string *>(p_path) = l_name;
  return 1;
}

DispmonFn monitor_cdispmon() {
  std::string l_path;
  if (!dl_iterate_phdr(find_monitor, &l_path)) {
    printf("dispmon test task: monitor.vpi is not loaded\n");
    return nullptr;
  }
  void *l_module = dlopen(l_path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  void *l_fn = l_module ? dlsym(l_module, "cDispmon") : nullptr;
  if (!l_fn) printf("dispmon test task: no cDispmon in %s\n", l_path.c_str());
  // The module stays loaded: the simulator holds it too.
  if (l_module) dlclose(l_module);
  return reinterpret_cast<DispmonFn>(l_fn);
}

struct Message {
  std::string unit;
  int tag;
  std::string text;
};

// Reads the three arguments of the current call; false when there are not three.
bool read_message(Message *p_message) {
  vpiHandle l_iter = vpi_iterate(vpiArgument, vpi_handle(vpiSysTfCall, nullptr));
  vpiHandle l_args[3] = {};
  int l_count = 0;
  while (vpiHandle l_arg = l_iter ? vpi_scan(l_iter) : nullptr) {
    if (l_count < 3) l_args[l_count] = l_arg;
    ++l_count;
  }
  if (l_count != 3) {
    printf("dispmon test task: expects (\"unit\", tag, \"text\")\n");
    return false;
  }
  s_vpi_value l_value{};
  l_value.format = vpiStringVal;
  vpi_get_value(l_args[0], &l_value);
  p_message->unit = l_value.value.str ? l_value.value.str : "";
  l_value.format = vpiIntVal;
  vpi_get_value(l_args[1], &l_value);
  p_message->tag = l_value.value.integer;
  l_value.format = vpiStringVal;
  vpi_get_value(l_args[2], &l_value);
  p_message->text = l_value.value.str ? l_value.value.str : "";
  return true;
}

void send(const Message &p_message) {
  if (DispmonFn l_cdispmon = monitor_cdispmon()) {
    l_cdispmon(p_message.unit.c_str(), p_message.tag, "%s", p_message.text.c_str());
  }
}

PLI_INT32 at_end(p_cb_data p_data) {
  auto *l_message = reinterpret_cast<Message *>(p_data->user_data);
  send(*l_message);
  delete l_message;
  return 0;
}

PLI_INT32 dispmon_at_end_calltf(PLI_BYTE8 *) {
  auto *l_message = new Message;
  if (!read_message(l_message)) {
    delete l_message;
    return 0;
  }
  s_cb_data l_cb{};
  l_cb.reason = cbEndOfSimulation;
  l_cb.cb_rtn = at_end;
  l_cb.user_data = reinterpret_cast<PLI_BYTE8 *>(l_message);
  vpi_register_cb(&l_cb);
  return 0;
}

PLI_INT32 dispmon_from_task_calltf(PLI_BYTE8 *) {
  Message l_message;
  if (read_message(&l_message)) send(l_message);
  return 0;
}

}  // namespace

void register_foreign_call_tasks() {
  s_vpi_systf_data l_task{};
  l_task.type = vpiSysTask;
  l_task.tfname = "$dispmon_at_end";
  l_task.calltf = dispmon_at_end_calltf;
  vpi_register_systf(&l_task);
  l_task.tfname = "$dispmon_from_task";
  l_task.calltf = dispmon_from_task_calltf;
  vpi_register_systf(&l_task);
}
