// Fuzzes the monitor spec scanner through $parse_ch_dispmon and the +mon+
// plusarg, with $ch_dispmon calls mixed in.
//
// Input: one control byte, then NUL-separated fields. The first field is the
// +mon+ monitor spec (absent when the input has no field). Every later field is a
// task call: "@name,tag,value" is a $ch_dispmon call, anything else the monitor spec
// of a $parse_ch_dispmon call. Control bits: 0 +quiet, 1 +noquiet,
// 2 +debug_all, 3 +info_all, 4 warning and error limits of 1 (so that bad
// items reach a limit), 5 internal finish, 6 no +mon+ plusarg.
//
// After each input every enable is 0 or 1, tag 0 is on in every unit, and
// every unit was named by a valid monitor spec item or a $ch_dispmon call.
#include <veriuser.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/host.h"
#include "core/line_writer.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "fuzz_host.h"
#include "kestrane/monitor.h"

namespace {

bool spec_unit_name(const char *name) {
  size_t n = strlen(name);
  if (n == 0 || n > 35) return false;
  for (const char *p = name; *p; ++p) {
    if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_')) return false;
  }
  return true;
}

[[noreturn]] void fail(const char *what, const char *unit) {
  fprintf(stderr, "monitor spec fuzz: %s (unit \"%s\")\n", what, unit);
  abort();
}

void check_units(const std::set<std::string> &task_names) {
  if (!ms.unit_tbl) return;  // nothing passed the argument tests
  if (ht_get(ms.unit_tbl, "default") != &ms.default_unit) fail("default entry lost", "default");
  if (ht_get(ms.unit_tbl, "all")) fail("\"all\" became a unit", "all");
  auto **units = static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
  if (!units) abort();
  for (UnitInfo **u = units; *u; ++u) {
    const UnitInfo *info = *u;
    if (!info->configured && info->enables != ms.default_unit.enables)
      fail("an unconfigured unit with enables of its own", info->unit);
    if (info->enables->enable[0] != 1) fail("tag 0 is off", info->unit);
    for (int t = 1; t < kNumTags; ++t) {
      if (info->enables->enable[t] > 1) fail("an enable is neither 0 nor 1", info->unit);
    }
    if (info != &ms.default_unit && !spec_unit_name(info->unit) && !task_names.count(info->unit))
      fail("a unit that nothing named", info->unit);
  }
  free(units);
}

// "@name,tag,value": the name runs to the first comma.
bool ch_dispmon_call(const std::string &field, std::string *name, int *tag, int *value) {
  if (field.empty() || field[0] != '@') return false;
  size_t comma = field.find(',');
  if (comma == std::string::npos) return false;
  *name = field.substr(1, comma - 1);
  *tag = 0;
  *value = 0;
  sscanf(field.c_str() + comma + 1, "%d,%d", tag, value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::silence_stdout();
  fuzz::remember_initial_monitor();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  fuzz::Input in = fuzz::split_input(data, size);
  unsigned control = in.control;
  const std::vector<std::string> &fields = in.fields;

  fuzz::reset_monitor();
  std::vector<std::string> plusargs = fuzz::limit_plusargs(control & 16);
  if (control & 1) plusargs.push_back("quiet");
  if (control & 2) plusargs.push_back("noquiet");
  if (control & 4) plusargs.push_back("debug_all");
  if (control & 8) plusargs.push_back("info_all");
  if (!fields.empty() && !(control & 64)) plusargs.push_back("mon+" + fields[0]);
  fuzz::set_plusargs(plusargs);
  if (control & 32) ms.external_finish = 0;

  std::set<std::string> task_names;
  for (size_t i = 1; i < fields.size(); ++i) {
    std::string name;
    int tag = 0;
    int value = 0;
    if (ch_dispmon_call(fields[i], &name, &tag, &value)) {
      task_names.insert(name);
      fuzz::Arg t;
      t.value = tag;
      fuzz::Arg v;
      v.value = value;
      fuzz::begin_call({fuzz::str(name), t, v}, std::string("top.tb"));
      do_ch_dispmon();
    } else {
      fuzz::begin_call({fuzz::str(fields[i])}, std::string("top.tb"));
      parse_ch_dispmon();
    }
    fuzz::end_call();
  }
  // The table may still be unbuilt: a message builds it and applies +mon+.
  if (!ms.unit_tbl) cDispmon("tb", 0, "end");
  check_units(task_names);
  return 0;
}
