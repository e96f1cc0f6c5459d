/* A user's own VPI module that reports through the monitor, built as the user
 * guide says: its C calls go to the monitor that the simulator loaded,
 * through cadpli or as monitor.vpi, in whichever order the modules load.
 *   $user_error(text)     an error: cDispmon at tag 49, or a line of its own
 *                         when cDispmonEnabled says errors are off
 *   $user_warning(text)   a warning begun with cWritemon at tag 48 and ended
 *                         by a plain cDispmon piece on the same line
 *   $user_error_at_end(text[, tag])  an error (or a message at tag) sent
 *                         when the simulation ends, from the module's own
 *                         end-of-simulation callback
 *   $user_null_calls      each call of the C API with a NULL pointer
 *                         argument, then one error that shows the run goes on
 * While it loads it sends a message in two pieces and changes an enable. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <vpi_user.h>

#include <kestrane/monitor.h>

#define USER_UNIT "user"

/* The text of the call's one argument; "" when there is none. The text
 * belongs to the simulator until its next call. */
static const char *argument_text(void) {
  vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
  vpiHandle args = call ? vpi_iterate(vpiArgument, call) : NULL;
  vpiHandle arg = args ? vpi_scan(args) : NULL;
  if (!arg) return "";
  vpi_free_object(args);
  s_vpi_value value;
  value.format = vpiStringVal;
  vpi_get_value(arg, &value);
  return value.value.str ? value.value.str : "";
}

static PLI_INT32 user_error(PLI_BYTE8 *data) {
  (void)data;
  if (!cDispmonEnabled(USER_UNIT, 49)) {
    vpi_printf("user module: errors of unit %s are off\n", USER_UNIT);
    return 0;
  }
  cDispmon(USER_UNIT, 49, "%s", argument_text());
  return 0;
}

static PLI_INT32 user_warning(PLI_BYTE8 *data) {
  (void)data;
  cWritemon(USER_UNIT, 48, "%s", argument_text());
  cDispmon(USER_UNIT, 30, " (from the user module)");
  return 0;
}

/* The text and the tag of the last $user_error_at_end call; sent when the
 * simulation ends. */
static char *error_at_end = NULL;
static int tag_at_end = 49;

/* The value of the call's second argument, or p_default without one. */
static int second_argument(int p_default) {
  vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
  vpiHandle args = call ? vpi_iterate(vpiArgument, call) : NULL;
  vpiHandle arg = args ? vpi_scan(args) : NULL;
  if (arg) arg = vpi_scan(args);
  if (!arg) return p_default;
  vpi_free_object(args);
  s_vpi_value value;
  value.format = vpiIntVal;
  vpi_get_value(arg, &value);
  return value.value.integer;
}

static PLI_INT32 user_error_at_end(PLI_BYTE8 *data) {
  (void)data;
  tag_at_end = second_argument(49);
  const char *text = argument_text();
  free(error_at_end);
  error_at_end = malloc(strlen(text) + 1);
  if (error_at_end) strcpy(error_at_end, text);
  return 0;
}

static PLI_INT32 at_end_of_simulation(p_cb_data data) {
  (void)data;
  if (error_at_end) cDispmon(USER_UNIT, tag_at_end, "%s", error_at_end);
  free(error_at_end);
  error_at_end = NULL;
  return 0;
}

static PLI_INT32 user_null_calls(PLI_BYTE8 *data) {
  (void)data;
  cDispmon(NULL, 49, "x");
  cWritemon(NULL, 48, "x");
  cDispmon(USER_UNIT, 49, NULL);
  cWritemon(USER_UNIT, 48, NULL);
  vpi_printf("user module: cDispmonEnabled(NULL) = %d\n", cDispmonEnabled(NULL, 49));
  ch_dispmon(NULL, 49, 0);
  dispmon_expect(NULL, 49, 1, "x");
  char *text = dispmon_parse(NULL, 0, 1, USER_UNIT);
  vpi_printf("user module: dispmon_parse(NULL) = %s\n", text ? text : "NULL");
  free(text);
  vpi_printf("user module: monitor_nfmtargs(NULL) = %d\n", (int)monitor_nfmtargs(NULL));
  cDispmon(USER_UNIT, 49, "%s", "after the NULL calls");
  return 0;
}

static void register_user_tasks(void) {
  /* Registered when the module loads, so before the monitor's own: Icarus
   * runs the end-of-simulation callbacks last registered first, so this one
   * runs after the monitor's end-of-run report. */
  s_cb_data end = {0};
  end.reason = cbEndOfSimulation;
  end.cb_rtn = at_end_of_simulation;
  vpi_register_cb(&end);
  s_vpi_systf_data task = {0};
  task.type = vpiSysTask;
  task.tfname = "$user_error";
  task.calltf = user_error;
  vpi_register_systf(&task);
  task.tfname = "$user_warning";
  task.calltf = user_warning;
  vpi_register_systf(&task);
  task.tfname = "$user_error_at_end";
  task.calltf = user_error_at_end;
  vpi_register_systf(&task);
  task.tfname = "$user_null_calls";
  task.calltf = user_null_calls;
  vpi_register_systf(&task);

  /* Calls while the modules load: before the monitor has booted they are
   * held, and come out in this order once it boots. */
  cWritemon(USER_UNIT, 30, "user module loading");
  cDispmon(USER_UNIT, 30, ", %d tasks", 3);
  ch_dispmon(USER_UNIT, 10, 0);
}

void (*vlog_startup_routines[])(void) = {register_user_tasks, NULL};
