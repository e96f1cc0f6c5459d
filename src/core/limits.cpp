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

void limit_check(int32_t p_count, int32_t p_limit, const char *p_what, int p_status,
                 int32_t p_finish_type) {
  if (p_count < p_limit || p_limit == kNoLimit) return;
  if (signature_open()) {
    char l_text[32];
    snprintf(l_text, sizeof l_text, "MAX %s REACHED", p_what);
    signature_note("LIMIT", nullptr, nullptr, 0, l_text);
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
}

}  // namespace

void warningCheck() {
  limit_check(ms.global_warnings, ms.max_warnings, "WARNINGS", 2, FINISH_TYPE_WARNINGS);
}

void errorCheck() { limit_check(ms.global_errors, ms.max_errors, "ERRORS", 1, FINISH_TYPE_ERRORS); }
