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

// The table holds callbacks of the s_tfcell type; each adapter calls this
// copy's handler of the task, which takes no arguments of its own, under the
// monitor's lock. Only the copy that serves the process hands its table
// over, so the handlers are this copy's own.
template <int (*F)() noexcept>
int handler(int, int) {
  MonitorLock l_lock;
  host_catch_up();
  return F();
}

int dispmon_enabled_sizetf(int, int) { return 32; }

char l_dispmon[] = "$dispmon";
char l_writemon[] = "$writemon";
char l_check_num_dispmon_errors[] = "$check_num_dispmon_errors";
char l_ch_dispmon[] = "$ch_dispmon";
char l_parse_ch_dispmon[] = "$parse_ch_dispmon";
char l_check_mon[] = "$check_mon";
char l_enable_dispmon_finish[] = "$enable_dispmon_finish";
char l_dispmon_expect[] = "$dispmon_expect";
char l_ch_dispmon_scope[] = "$ch_dispmon_scope";
char l_dispmon_waive[] = "$dispmon_waive";
char l_dispmon_require[] = "$dispmon_require";
char l_dispmon_recorder[] = "$dispmon_recorder";
char l_dispmon_enabled[] = "$dispmon_enabled";
char l_kestrane_test_begin[] = "$kestrane_test_begin";
char l_kestrane_test_end[] = "$kestrane_test_end";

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

s_tfcell monitor_veriusertfs[] = {
    task(l_dispmon, handler<entry::dispmon_checktf>, handler<entry::dispmon_calltf>),
    task(l_writemon, handler<entry::dispmon_checktf>, handler<entry::writemon_calltf>),
    task(l_check_num_dispmon_errors, nullptr, handler<entry::check_num_dispmon_errors_calltf>),
    task(l_ch_dispmon, nullptr, handler<entry::ch_dispmon_calltf>),
    task(l_parse_ch_dispmon, nullptr, handler<entry::parse_ch_dispmon_calltf>),
    task(l_check_mon, nullptr, handler<entry::check_mon_calltf>),
    task(l_enable_dispmon_finish, nullptr, handler<entry::enable_dispmon_finish_calltf>),
    task(l_dispmon_expect, handler<entry::dispmon_expect_checktf>, handler<entry::dispmon_expect_calltf>),
    task(l_ch_dispmon_scope, nullptr, handler<entry::ch_dispmon_scope_calltf>),
    task(l_dispmon_waive, nullptr, handler<entry::dispmon_waive_calltf>),
    task(l_dispmon_require, nullptr, handler<entry::dispmon_require_calltf>),
    task(l_dispmon_recorder, nullptr, handler<entry::dispmon_recorder_calltf>),
    function(l_dispmon_enabled, dispmon_enabled_sizetf, handler<entry::dispmon_enabled_checktf>,
             handler<entry::dispmon_enabled_calltf>),
    task(l_kestrane_test_begin, nullptr, handler<entry::test_begin_calltf>),
    task(l_kestrane_test_end, nullptr, handler<entry::test_end_calltf>),
    s_tfcell{},  // end of the table
};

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
