// $check_num_dispmon_errors, $check_mon and $enable_dispmon_finish: the
// counts, the pending finish and the finish mode. The three tasks read and
// write only the arguments they have: Icarus aborts on any argument access
// of a call with fewer arguments.
#include <veriuser.h>

#include "core/args.h"
#include "core/units.h"
#include "core/usage.h"
#include "entry/entry.h"
#include "sinks/sinks.h"

int entry::check_num_dispmon_errors() noexcept {
  if (tf_nump() < 1) {
    TASK_USAGE("check_num_dispmon_errors", "(count)");
    return 0;
  }
  if (arg_writable(1, "check_num_dispmon_errors")) tf_putp(1, ms.global_errors);
  return 0;
}

int entry::check_mon() noexcept {
  if (tf_nump() < 2) {
    TASK_USAGE("check_mon", "(type, pending)");
    return 0;
  }
  if (arg_writable(2, "check_mon")) tf_putp(2, ms.finish_pending);
  if (arg_writable(1, "check_mon")) tf_putp(1, ms.finish_type);
  return 0;
}

int entry::enable_dispmon_finish() noexcept {
  if (tf_nump() < 1) {
    TASK_USAGE("enable_dispmon_finish", "(value)");
    return 0;
  }
  ms.external_finish = arg_int(1) == 0 ? 1 : 0;
  return 0;
}
