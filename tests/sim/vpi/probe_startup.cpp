// The entry of the test-only module tf_probe.vpi: registers the TF probe's
// tasks through the module's own copy of our TF layer, and the tasks that
// call cDispmon of monitor.vpi from outside the monitor's task calls.
#include <vpi_user.h>

#include "foreign_calls.h"
#include "kestrane/monitor_export.h"
#include "tf_probe.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

void register_probe_tasks() {
  vpi_register_tf_table(tf_probe_table());
  register_foreign_call_tasks();
}

}  // namespace

MON_API void (*vlog_startup_routines[])(void) = {register_probe_tasks, nullptr};
