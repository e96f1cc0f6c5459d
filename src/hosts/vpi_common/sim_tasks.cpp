// The simulator's own $error, $fatal and $stop, as the hosts whose system
// tasks the simulator calls see them: the errors the testbench reports
// itself and the end it makes itself count in the verdict.
//
// Icarus keeps no error count that VPI can read, and ends the run of $fatal
// (and of $stop under vvp -n) as a $finish: VPI tells nothing of either. So
// the monitor registers each of these tasks itself, at boot, before the
// simulator's own system module registers its: Icarus binds a call to the
// first task of its name. Each call then counts, and hands itself to the
// simulator's own task, which prints and ends the run exactly as it would
// without the monitor: the texts, $timeformat, the finish number, the exit
// status and the compile-time checks stay the simulator's.
//
// Icarus offers no public way to the task it shadows: vpi_iterate(vpiUserSystf)
// leaves out the tasks of its own modules, and vpi_get_systf_info aborts on
// them. Its lookup by name (vpip_find_systf, exported by vvp) finds the first
// task of a name; with the monitor's own name hidden for the moment of the
// lookup, it finds the simulator's. The record it gives is of the same class
// as the monitor's own task, whose layout is checked at boot against what
// vpi_get_systf_info says of it; only then are the tasks put in front, and
// only a record that passes the same check is ever called. Where any of this
// is missing (another simulator, another build of vvp), nothing is put in
// front and the simulator's tasks stay unseen, as before.
//
// vvp's flag of -n and -N also tells whether its Ctrl-C ends the run
// (host_signal_ends_run).
//
// Invariant: a task's calls reach the simulator's own task whenever it was
// found; g_errors and g_end change only in a call of the task.
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "hosts/vpi_common/vpi_common.h"

namespace {

struct Shadowed {
  const char *name;
  bool counts_error;  // an error of the testbench's own
  vpiHandle mine;     // the monitor's task of that name
  bool looked_up;
  s_vpi_systf_data own;  // the simulator's task, when found (own.calltf set)
};

Shadowed g_tasks[] = {
    {"$error", true, nullptr, false, {}},
    {"$fatal", true, nullptr, false, {}},
    {"$stop", false, nullptr, false, {}},
};

using FindTask = vpiHandle (*)(const char *);
FindTask g_find = nullptr;
// vvp's flag of -n and -N: a $stop (and Ctrl-C) ends the run rather than
// pausing it at the interactive prompt; NULL when vvp does not export it.
const bool *g_stop_is_finish = nullptr;
int g_errors = 0;
const char *g_end = nullptr;

// The record behind a task handle of Icarus: a class with a virtual table,
// whose first member is the task's data.
const s_vpi_systf_data *record_of(vpiHandle p_task) {
  return reinterpret_cast<const s_vpi_systf_data *>(reinterpret_cast<const char *>(p_task) +
                                                    sizeof(void *));
}

// Whether the record of the monitor's own task p_task is where record_of
// looks: the data vpi_get_systf_info gives are the record's own.
bool layout_known(vpiHandle p_task) {
  s_vpi_systf_data l_info{};
  vpi_get_systf_info(p_task, &l_info);
  const s_vpi_systf_data *l_record = record_of(p_task);
  return l_info.tfname && l_record->tfname == l_info.tfname && l_record->calltf == l_info.calltf &&
         l_record->compiletf == l_info.compiletf && l_record->user_data == l_info.user_data;
}

PLI_INT32 run_calltf(PLI_BYTE8 *p_task);
PLI_INT32 run_compiletf(PLI_BYTE8 *p_task);

// Finds the simulator's own task behind p_task, once: the first task of its
// name once the monitor's own is out of the way. Its name is vvp's copy, so
// it can be hidden for the lookup and given back at once.
void look_up(Shadowed &p_task) {
  if (p_task.looked_up) return;
  p_task.looked_up = true;
  s_vpi_systf_data l_mine{};
  vpi_get_systf_info(p_task.mine, &l_mine);
  auto *l_name = const_cast<char *>(l_mine.tfname);
  char l_first = l_name[0];
  l_name[0] = '\0';
  vpiHandle l_found = g_find(p_task.name);
  l_name[0] = l_first;
  // The same class as the monitor's task, a task of the same name, and not
  // one of the monitor's.
  if (!l_found || l_found == p_task.mine ||
      *reinterpret_cast<void *const *>(l_found) != *reinterpret_cast<void *const *>(p_task.mine)) {
    return;
  }
  const s_vpi_systf_data &l_own = *record_of(l_found);
  if (l_own.type != vpiSysTask || !l_own.tfname || strcmp(l_own.tfname, p_task.name) != 0 ||
      !l_own.calltf || l_own.calltf == run_calltf) {
    return;
  }
  p_task.own = l_own;
}

// Where the simulator's task cannot be reached, the call still says what it
// was and ends the run as the simulator would.
void stand_in(const Shadowed &p_task) {
  vpiHandle l_call = vpi_handle(vpiSysTfCall, nullptr);
  const char *l_file = l_call ? vpi_get_str(vpiFile, l_call) : nullptr;
  int l_line = l_call ? static_cast<int>(vpi_get(vpiLineNo, l_call)) : 0;
  printf("ERROR(monitor): %s at %s:%d: the simulator's own %s cannot be reached; its text is "
         "not shown\n",
         p_task.name, l_file ? l_file : "?", l_line, p_task.name);
  if (l_call) vpi_free_object(l_call);
  if (strcmp(p_task.name, "$fatal") == 0) {
    host_set_exit_status(1);
    vpi_control(vpiFinish, 1);
  } else if (strcmp(p_task.name, "$stop") == 0) {
    vpi_control(vpiStop, 1);
  }
}

PLI_INT32 run_compiletf(PLI_BYTE8 *p_task) {
  Shadowed &l_task = *reinterpret_cast<Shadowed *>(p_task);
  look_up(l_task);
  return l_task.own.compiletf ? l_task.own.compiletf(l_task.own.user_data) : 0;
}

PLI_INT32 run_calltf(PLI_BYTE8 *p_task) {
  Shadowed &l_task = *reinterpret_cast<Shadowed *>(p_task);
  look_up(l_task);
  if (l_task.counts_error) ++g_errors;
  bool l_ends = strcmp(l_task.name, "$fatal") == 0 ||
                (strcmp(l_task.name, "$stop") == 0 && (!g_stop_is_finish || *g_stop_is_finish));
  if (l_ends && !g_end) g_end = l_task.name;
  if (!l_task.own.calltf) {
    stand_in(l_task);
    return 0;
  }
  return l_task.own.calltf(l_task.own.user_data);
}

}  // namespace

void host_watch_simulator_tasks() {
  static bool s_done = false;
  if (s_done) return;
  s_done = true;
  g_stop_is_finish = static_cast<const bool *>(dlsym(RTLD_DEFAULT, "stop_is_finish"));
  // vpip_find_systf(const char *), by its C++ name.
  g_find = reinterpret_cast<FindTask>(dlsym(RTLD_DEFAULT, "_Z15vpip_find_systfPKc"));
  if (!g_find) return;
  for (Shadowed &l_task : g_tasks) {
    s_vpi_systf_data l_data{};
    l_data.type = vpiSysTask;
    l_data.tfname = const_cast<PLI_BYTE8 *>(l_task.name);
    l_data.calltf = run_calltf;
    l_data.compiletf = run_compiletf;
    l_data.user_data = reinterpret_cast<PLI_BYTE8 *>(&l_task);
    l_task.mine = vpi_register_systf(&l_data);
    if (!l_task.mine) continue;
    if (!layout_known(l_task.mine)) {
      // The task cannot hand its calls on: its name is taken away again, so
      // that the calls bind to the simulator's own.
      s_vpi_systf_data l_info{};
      vpi_get_systf_info(l_task.mine, &l_info);
      if (l_info.tfname) const_cast<char *>(l_info.tfname)[0] = '\0';
      l_task.mine = nullptr;
    }
  }
}

bool host_signal_ends_run(int p_signal) {
  return p_signal != SIGINT || !g_stop_is_finish || *g_stop_is_finish;
}

int host_simulator_errors() { return g_errors; }

const char *host_simulator_end() { return g_end; }
