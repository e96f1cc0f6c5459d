#include "core/limits.h"

#include <cstdio>
#include <cstdlib>

#include <veriuser.h>

#include "core/host.h"
#include "core/lifecycle.h"
#include "core/line_writer.h"
#include "core/recorder.h"
#include "core/signature.h"
#include "core/time_text.h"
#include "core/units.h"
#include "sinks/sinks.h"

namespace {

// Records a pending finish for the testbench and switches warnings and errors
// off in every configured unit and the default unit, which the others follow.
void record_external_finish(int32_t p_finish_type) {
  UnitInfo **l_units = units_sorted();
  ms.finish_pending = 1;
  ms.finish_type = p_finish_type;
  if (!l_units) return;  // reported by the table; the finish is still recorded
  for (UnitInfo **u = l_units; *u; ++u) {
    if (!(*u)->configured) continue;
    (*u)->enables->enable[kTagWarning] = 0;
    (*u)->enables->enable[kTagError] = 0;
    (*u)->enables->off_by_limit[0] = 1;
    (*u)->enables->off_by_limit[1] = 1;
  }
  free(l_units);
}

LimitScope *g_test = nullptr;
// The counts that the limits count from (0 until the first test).
int32_t g_errors_base = 0;
int32_t g_warnings_base = 0;

// The internal finish of a test: the notice, once, and the caller's end of
// the test; the simulation goes on.
void end_test_at_limit(const char *p_what, int32_t p_finish_type) {
  if (g_test->ended) return;
  g_test->ended = true;
  if (!g_test->reached) g_test->reached = p_finish_type;
  recorder_dump_all();
  sinks_flush();
  out_printf("\nINFO(%s): MAX %s REACHED - TEST TERMINATED\n", modulename, p_what);
  char l_time[kTimeTextSize];
  out_printf("INFO(%s): TIME %s, ABNORMAL END--MONITOR CAUSED END OF TEST %s\n", modulename,
             tick_text(l_time), g_test->name);
  sinks_flush();
  line_ended_by_notice();
  filter_changed();
  if (g_test->on_limit) g_test->on_limit(g_test->data);
}

void limit_check(int32_t p_count, int32_t p_limit, const char *p_what, int p_status,
                 int32_t p_finish_type) {
  if (p_count < p_limit || p_limit == kNoLimit) return;
  if (signature_open()) {
    char l_text[32];
    snprintf(l_text, sizeof l_text, "MAX %s REACHED", p_what);
    signature_note("LIMIT", nullptr, nullptr, 0, l_text);
  }
  if (g_test && ms.external_finish == 0) {
    end_test_at_limit(p_what, p_finish_type);
    return;
  }
  if (ms.external_finish == 0) {
    // The recorded messages of every unit come before the notice.
    recorder_dump_all();
    // What came before the notice is out even if the process dies after it.
    sinks_flush();
    out_printf("\nINFO(%s): MAX %s REACHED - SIMULATION TERMINATED\n", modulename, p_what);
    char l_time[kTimeTextSize];
    out_printf("INFO(%s): TIME %s, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n", modulename,
               tick_text(l_time));
    out_printf("Ending simulation \nSIM_ERR_STATUS:%d \n", p_status);
    // The status line must not be lost if the process dies right after.
    sinks_flush();
    line_ended_by_notice();
    monitor_finished(p_status);
    host_set_exit_status(p_status);
    tf_dofinish();
    return;
  }
  if (ms.finish_pending) return;
  record_external_finish(p_finish_type);
  filter_changed();
  if (g_test && !g_test->reached) g_test->reached = p_finish_type;
}

}  // namespace

void warningCheck() {
  int32_t l_count = ms.global_warnings - g_warnings_base;
  limit_check(l_count, ms.max_warnings, "WARNINGS", 2, FINISH_TYPE_WARNINGS);
}

void errorCheck() {
  int32_t l_count = ms.global_errors - g_errors_base;
  limit_check(l_count, ms.max_errors, "ERRORS", 1, FINISH_TYPE_ERRORS);
}

void limits_enter_test(LimitScope *p_scope) { g_test = p_scope; }

void limits_restart() {
  g_errors_base = ms.global_errors;
  g_warnings_base = ms.global_warnings;
  if (!ms.finish_pending) return;
  ms.finish_pending = 0;
  ms.finish_type = 0;
  UnitInfo **l_units = units_sorted();
  for (UnitInfo **u = l_units; u && *u; ++u) {
    if (!(*u)->configured) continue;
    UnitEnables *e = (*u)->enables;
    for (int i = 0; i < 2; ++i) {
      if (!e->off_by_limit[i]) continue;
      e->enable[kTagWarning + i] = 1;
      e->off_by_limit[i] = 0;
    }
  }
  free(l_units);
  filter_changed();
}
