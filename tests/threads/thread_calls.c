/* C code that calls the monitor from threads of its own while the
 * simulator runs: $thread_calls(N) starts N threads, each of which sends
 * kCalls messages through cDispmon and cDispmonAt and asks cDispmonEnabled
 * and ch_dispmon between them; $thread_join waits for them. Built as a VPI
 * module for Icarus (thread_calls.vpi) and linked into a Verilator model
 * through its DPI-C functions (thread_calls_start, thread_calls_join). */
#include <pthread.h>
#include <stdio.h>

#include <kestrane/monitor.h>

#define kMaxThreads 8
#define kCalls 300

#ifdef __cplusplus
extern "C" {
#endif
void thread_calls_start(int p_count);
void thread_calls_join(void);
#ifdef __cplusplus
}
#endif

static pthread_t threads[kMaxThreads];
static int started = 0;

static void *calls(void *p_arg) {
  int id = (int)(long)p_arg;
  char unit[16];
  snprintf(unit, sizeof unit, "t%d", id);
  for (int n = 0; n < kCalls; ++n) {
    if (n % 2 == 0) {
      cDispmon(unit, 30, "thread %d call %d", id, n);
    } else {
      char text[64];
      snprintf(text, sizeof text, "thread %d call %d", id, n);
      cDispmonAt(unit, 30, "thread_calls.c", 24, unit, text);
    }
    (void)cDispmonEnabled(unit, 10);
    if (n % 50 == 0) ch_dispmon(unit, 5, 0);
  }
  return NULL;
}

void thread_calls_start(int p_count) {
  for (int i = 0; i < p_count && started < kMaxThreads; ++i, ++started)
    pthread_create(&threads[started], NULL, calls, (void *)(long)started);
}

void thread_calls_join(void) {
  for (int i = 0; i < started; ++i) pthread_join(threads[i], NULL);
  started = 0;
}

#ifdef THREAD_CALLS_VPI
#include <vpi_user.h>

static PLI_INT32 start_calltf(PLI_BYTE8 *p_data) {
  (void)p_data;
  vpiHandle call = vpi_handle(vpiSysTfCall, NULL);
  vpiHandle args = vpi_iterate(vpiArgument, call);
  s_vpi_value value = {vpiIntVal, {0}};
  vpiHandle arg = args ? vpi_scan(args) : NULL;
  if (arg) vpi_get_value(arg, &value);
  if (args && arg) vpi_free_object(args);
  thread_calls_start(value.value.integer);
  return 0;
}

static PLI_INT32 join_calltf(PLI_BYTE8 *p_data) {
  (void)p_data;
  thread_calls_join();
  return 0;
}

static void register_tasks(void) {
  s_vpi_systf_data start = {vpiSysTask, 0, "$thread_calls", start_calltf, NULL, NULL, NULL};
  s_vpi_systf_data join = {vpiSysTask, 0, "$thread_join", join_calltf, NULL, NULL, NULL};
  vpi_register_systf(&start);
  vpi_register_systf(&join);
}

__attribute__((visibility("default"))) void (*vlog_startup_routines[])(void) = {register_tasks, NULL};
#endif
