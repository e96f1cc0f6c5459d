// The entry of the native VPI module monitor.vpi: the simulator runs the
// routines of vlog_startup_routines when it loads the module, and the one here
// registers the monitor's task table through the TF layer of vpi_common/. Loaders that
// take a library and the name of a function to call in it (library:function)
// call vlog_startup_routines_bootstrap, which runs the same routines.
#include <vpi_user.h>

#include "hosts/vpi_common/vpi_common.h"
#include "kestrane/monitor.h"

namespace {

// monitor_pli_boot prints the boot line through io_printf, as under a PLI 1.0
// loader, and hands over the table of the tasks.
void register_monitor_tasks() { vpi_register_tf_table(monitor_pli_boot()); }

}  // namespace

MON_API void (*vlog_startup_routines[])(void) = {register_monitor_tasks, nullptr};

extern "C" MON_API void vlog_startup_routines_bootstrap(void);
void vlog_startup_routines_bootstrap(void) {
  for (void (**l_routine)(void) = vlog_startup_routines; *l_routine; ++l_routine) (*l_routine)();
}
