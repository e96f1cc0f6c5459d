/* A VPI module for the tests of a run ended by a signal: $signal_again(N)
 * has the signal N sent to the simulator again when the simulation ends,
 * from an end-of-simulation callback that runs before the monitor's (Icarus
 * runs the one registered last first). The second signal comes after the
 * simulator has ended its simulation on the first and put its own handlers
 * away, while the monitor's work at the end of the run is still to come: a
 * second SIGTERM of a batch system, as late as it can come. */
#include <signal.h>
#include <stddef.h>
#include <unistd.h>

#include <vpi_user.h>

static int again = 0;

static PLI_INT32 send_again(p_cb_data data) {
  (void)data;
  if (again) kill(getpid(), again);
  return 0;
}

static PLI_INT32 signal_again(PLI_BYTE8 *data) {
  (void)data;
  vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
  vpiHandle args = call ? vpi_iterate(vpiArgument, call) : NULL;
  vpiHandle arg = args ? vpi_scan(args) : NULL;
  if (!arg) return 0;
  vpi_free_object(args);
  s_vpi_value value;
  value.format = vpiIntVal;
  vpi_get_value(arg, &value);
  again = value.value.integer;
  s_vpi_time time = {vpiSimTime, 0, 0, 0.0};
  s_cb_data cb = {0};
  cb.reason = cbEndOfSimulation;
  cb.cb_rtn = send_again;
  cb.time = &time;
  vpiHandle handle = vpi_register_cb(&cb);
  if (handle) vpi_free_object(handle);
  return 0;
}

static void register_signal_again(void) {
  s_vpi_systf_data task = {0};
  task.type = vpiSysTask;
  task.tfname = "$signal_again";
  task.calltf = signal_again;
  vpi_register_systf(&task);
}

void (*vlog_startup_routines[])(void) = {register_signal_again, NULL};
