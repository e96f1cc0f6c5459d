/* Test-only VPI task that plays a simulator dying right after the current
 * time step:
 *   $exit_at_end_of_step   registers a callback at the end of the current
 *                          time step that ends the process with _exit(0), so
 *                          nothing still buffered in standard output is
 *                          written. Icarus runs the callbacks of a time step
 *                          in the order they were registered, so called
 *                          before the step's first message, it runs ahead of
 *                          the monitor's own.
 * What standard output still holds is dropped first: a process that dies
 * does not write it, but valgrind's end of the client (its libc clean-up)
 * would. */
#include <stdio.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <vpi_user.h>

static PLI_INT32 exit_now(p_cb_data p_data) {
  (void)p_data;
  __fpurge(stdout);
  _exit(0);
}

static PLI_INT32 exit_at_end_of_step(PLI_BYTE8 *p_user) {
  (void)p_user;
  s_vpi_time l_time = {0};
  l_time.type = vpiSimTime;
  s_cb_data l_cb = {0};
  l_cb.time = &l_time;
  l_cb.reason = cbReadOnlySynch;
  l_cb.cb_rtn = exit_now;
  vpiHandle l_handle = vpi_register_cb(&l_cb);
  if (l_handle) vpi_free_object(l_handle);
  return 0;
}

static void register_task(void) {
  s_vpi_systf_data l_task = {0};
  l_task.type = vpiSysTask;
  l_task.tfname = "$exit_at_end_of_step";
  l_task.calltf = exit_at_end_of_step;
  vpi_register_systf(&l_task);
}

void (*vlog_startup_routines[])(void) = {register_task, 0};
