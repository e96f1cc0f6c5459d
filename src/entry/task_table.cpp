// The system tasks of the library, as the PLI 1.0 task table that every host
// registers, and the bootstrap that hands it over.
#include <veriuser.h>

#include "core/host.h"
#include "core/serial.h"
#include "core/startup.h"
#include "entry/copies.h"
#include "entry/entry.h"
#include "kestrane/monitor.h"

namespace {

// The table holds callbacks of the s_tfcell type; each handler calls this
// copy's own implementation of the task's checktf or calltf, which takes no
// arguments of its own, under the monitor's lock. Only the copy that serves
// the process hands its table over, so they are this copy's own.
template <int (*F)() noexcept>
int handler(int, int) {
  MonitorLock l_lock;
  host_catch_up();
  return F();
}

// The sizetf of a system function whose value is W bits wide.
template <int W>
int width_of(int, int) {
  return W;
}

// The names of the tasks and functions, "$" and the row's stem.
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) char l_name_##stem[] = "$" #stem;
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  char l_name_##stem[] = "$" #stem;
#include "kestrane/entry_points.def"

s_tfcell task(char *p_name, int (*p_checktf)(int, int), int (*p_calltf)(int, int)) {
  s_tfcell l_cell{};
  l_cell.type = usertask;
  l_cell.data = 0;
  l_cell.checktf = p_checktf;
  l_cell.calltf = p_calltf;
  l_cell.tfname = p_name;
  l_cell.forwref = 1;
  return l_cell;
}

// A system function: its value is p_sizetf bits wide, written with tf_putp(0).
s_tfcell function(char *p_name, int (*p_sizetf)(int, int), int (*p_checktf)(int, int),
                  int (*p_calltf)(int, int)) {
  s_tfcell l_cell = task(p_name, p_checktf, p_calltf);
  l_cell.type = userfunction;
  l_cell.sizetf = p_sizetf;
  return l_cell;
}

// Every task and function of the list, in its order.
#define CHECKTF(name) handler<entry::name>
#define SHARED_CHECKTF(name) handler<entry::name>
#define LOCAL_CHECKTF(name) handler<entry::name>
#define NO_CHECKTF nullptr
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) \
  task(l_name_##stem, checktf, handler<entry::calltf>),
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  function(l_name_##stem, width_of<width>, checktf, handler<entry::calltf>),
s_tfcell monitor_veriusertfs[] = {
#include "kestrane/entry_points.def"
    s_tfcell{},  // end of the table
};
#undef CHECKTF
#undef SHARED_CHECKTF
#undef LOCAL_CHECKTF
#undef NO_CHECKTF

// The table of a copy loaded after another one, which serves the process.
s_tfcell no_tasks[] = {s_tfcell{}};

char l_version[] = "=== Kestrane monitor loadpli ===\n";

}  // namespace

char *veriuser_version_str = l_version;

int (*endofcompile_routines[])(void) = {nullptr};

int err_intercept(int, char *, char *) noexcept { return 1; }

// A copy booted again (the same file loaded twice: `-m monitor` or the same
// -cadpli= given twice) stays the one monitor and hands over the same table,
// which the simulator registers again; its line says so.
s_tfcell *monitor_pli_boot() noexcept {
  static bool l_booted = false;
  if (!monitor_claim_process()) return no_tasks;
  if (l_booted) {
    io_printf("*** Kestrane monitor loaded again from %s; the same monitor registers its tasks again\n",
              monitor_serving_copy()->file);
  } else {
    io_printf("*** Registering Kestrane monitor system tasks...\n");
    // The simulator's own $error, $fatal and $stop count from the start, and
    // the options that act from the start of the run are read then.
    host_watch_simulator_tasks();
    host_at_start_of_simulation(startup_at_start_of_simulation);
  }
  l_booted = true;
  deliver_held_calls();
  return monitor_veriusertfs;
}
