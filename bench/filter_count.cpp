// Runs one path of the monitor many times, for counting its instructions
// with callgrind:
//
//   valgrind --tool=callgrind --toggle-collect='<function>*' filter_count PATH CALLS
//
// PATH is one of
//   unconfigured  mon_type_for of a unit that nobody configured (tag off)
//   configured    mon_type_for of a configured unit (tag off)
//   dispmon_off   do_dispmon_mon of a typical call whose tag is off
//   site_rules0   the same call from a checked call site, its unit with a record
//   site_rules100 the same under 100 scope rules for its unit
//   recorded      the same call with the recorder on (+mon_recorder=1000)
// The count per call is the collected total divided by CALLS.
#include <fcntl.h>
#include <unistd.h>
#include <veriuser.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_host.h"
#include "core/format.h"
#include "core/host.h"
#include "core/line_writer.h"
#include "core/recorder.h"
#include "core/scopes.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "kestrane/monitor.h"

namespace {

volatile int g_sink;

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: filter_count unconfigured|configured|dispmon_off|site_rules0|"
                    "site_rules100|recorded CALLS\n");
    return 2;
  }
  const char *path = argv[1];
  long calls = strtol(argv[2], nullptr, 10);
  // The start-up notices of the monitor are not wanted here.
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, 1);

  if (strcmp(path, "recorded") == 0) recorder_start(RecorderChoice{1000, 0, false});
  init_unit_tbl();
  ch_dispmon("l2c", 20, 1);
  if (strcmp(path, "unconfigured") == 0) {
    for (long i = 0; i < calls; ++i) g_sink = mon_type_for("cpu", 5);
  } else if (strcmp(path, "configured") == 0) {
    for (long i = 0; i < calls; ++i) g_sink = mon_type_for("l2c", 5);
  } else if (strcmp(path, "dispmon_off") == 0 || strcmp(path, "recorded") == 0) {
    bench_host::begin_call(bench_host::kDispmonCall, 6, "bench.u1");
    for (long i = 0; i < calls; ++i) g_sink = do_dispmon_mon();
  } else if (strcmp(path, "site_rules0") == 0 || strcmp(path, "site_rules100") == 0) {
    bench_host::begin_call(bench_host::kDispmonCall, 6, "bench.u1");
    monitor_checktf();
    // A rule made and forgotten gives the unit its record, as the rules do.
    ch_dispmon_scope("other", "cpu", 40, 0);
    scope_rules_reset();
    int rules = strcmp(path, "site_rules100") == 0 ? 100 : 0;
    for (int i = 0; i < rules; ++i) {
      char pattern[32] = "bench.*";
      if (i % 2 == 0) snprintf(pattern, sizeof pattern, "other.u%d", i);
      ch_dispmon_scope(pattern, "cpu", 40 + i % 8, 0);
    }
    for (long i = 0; i < calls; ++i) g_sink = do_dispmon_mon();
  } else {
    fprintf(stderr, "filter_count: unknown path %s\n", path);
    return 2;
  }
  return 0;
}
