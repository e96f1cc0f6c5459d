// The floor of the simulator benchmarks: a PLI 1.0 application with one task,
// $bench_floor, that reads a unit text (argument 1) and a tag (argument 2)
// through the TF routines and returns. It costs what the simulator charges for
// a task call that reads those two arguments, and nothing of the monitor's.
//
// $bench_bare takes any arguments and reads none: the simulator's own cost of
// calling a task with them, which the instruction counts subtract.
//
// Loaded beside the monitor with a second -cadpli=...:bench_floor_boot. The TF
// routines stay undefined; the simulator's PLI layer provides them.
#include <veriuser.h>

#include "kestrane/monitor_export.h"

extern "C" MON_API s_tfcell *bench_floor_boot(void) noexcept;

namespace {

// Kept where the compiler cannot drop the reads.
volatile char g_first_char;
volatile int g_tag;

int floor_calltf(int, int) {
  const char *l_unit = tf_getcstringp(1);
  g_tag = tf_getp(2);
  g_first_char = l_unit ? l_unit[0] : '\0';
  return 0;
}

int bare_calltf(int, int) { return 0; }

char l_bench_floor[] = "$bench_floor";
char l_bench_bare[] = "$bench_bare";

s_tfcell bench_floor_tfs[3];

}  // namespace

s_tfcell *bench_floor_boot(void) noexcept {
  bench_floor_tfs[0].type = usertask;
  bench_floor_tfs[0].calltf = floor_calltf;
  bench_floor_tfs[0].tfname = l_bench_floor;
  bench_floor_tfs[0].forwref = 1;
  bench_floor_tfs[1].type = usertask;
  bench_floor_tfs[1].calltf = bare_calltf;
  bench_floor_tfs[1].tfname = l_bench_bare;
  bench_floor_tfs[1].forwref = 1;
  return bench_floor_tfs;
}
