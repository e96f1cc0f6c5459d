// Fuzzes the expected messages: the +mon_expect items, $dispmon_expect calls
// (checked as the simulator would check them, then run), and the messages
// that the expectations take, with enable changes mixed in.
//
// Input: one control byte, then NUL-separated fields. The first field is the
// +mon_expect text (absent when the input has no field, or with control bit
// 6). Every later field is one call, chosen by its first character, its
// parts separated by commas:
//   "E" unit,tag,count[,text]   $dispmon_expect (bit 0: the tag a string,
//                               bit 1: the count a real)
//   "M" unit,tag,format         $dispmon with the format and no values
//   "W" unit,tag,format         $writemon likewise
//   "C" unit,tag,value          $ch_dispmon
//   anything else               cDispmon("rx", 49, "%s", field)
// Control bits: 2 limits of 1, 3 internal finish, 4 +mon_summary (and the
// expectations' part of the report, printed and as JSON), 5 +quiet.
//
// After each input: every expectation has 0 <= seen <= declared and a tag of
// 48 or 49; what is open is the sum of declared - seen; no more messages of a
// unit were taken than its warnings and errors were sent; and the verdict
// names the missing ones exactly when some are missing.
#include <veriuser.h>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/expect.h"
#include "fuzz_host.h"
#include "kestrane/monitor.h"
#include "core/report.h"
#include "core/units.h"
#include "sinks/sinks.h"

namespace {

[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "expect fuzz: %s\n", what);
  abort();
}

// Warnings and errors sent, by unit. The unit "disp" is left out: the
// library's own reports (of the checks, of bad +mon_expect items) are
// messages of it that an expectation may take.
using Sent = std::map<std::string, uint64_t>;

void check(const Sent &p_sent) {
  int64_t l_open = 0;
  Sent l_seen;
  for (size_t i = 0; i < expect_count(); ++i) {
    const Expectation *e = expect_at(i);
    if (!e || !e->unit) fail("an expectation without its unit");
    if (e->tag != kTagWarning && e->tag != kTagError) fail("an expectation of another tag");
    if (e->seen < 0 || e->seen > e->declared) fail("seen outside 0 to declared");
    if (e->text && !*e->text) fail("an empty text kept as a text");
    l_open += e->declared - e->seen;
    l_seen[e->unit->unit] += static_cast<uint64_t>(e->seen);
  }
  if (l_open != expect_missing()) fail("the open count disagrees with the list");
  for (const auto &[unit, seen] : l_seen) {
    if (unit == "disp") continue;
    auto sent = p_sent.find(unit);
    if (seen > (sent == p_sent.end() ? 0 : sent->second))
      fail("more messages of a unit taken than its warnings and errors sent");
  }
  Verdict v = run_verdict();
  bool l_named = false;
  for (int r = 0; r < v.nreasons; ++r) {
    // "1 expected message missing", "2 expected messages missing"
    if (strstr(v.reasons[r], "expected message") && strstr(v.reasons[r], " missing")) l_named = true;
  }
  if (l_named != (l_open > 0)) fail("the verdict and the open count disagree");
  if (l_open > 0 && !v.failed) fail("a run with missing messages passed");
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
  std::vector<std::string> plusargs = fuzz::limit_plusargs(control & 4);
  if (control & 16) plusargs.push_back("mon_summary");
  if (control & 32) plusargs.push_back("quiet");
  if (!fields.empty() && !(control & 64)) plusargs.push_back("mon_expect=" + fields[0]);
  fuzz::set_plusargs(plusargs);
  if (control & 8) ms.external_finish = 0;

  Sent l_sent;
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::string &f = fields[i];
    char kind = f.empty() ? '\0' : f[0];
    std::string rest = f.empty() ? f : f.substr(1);
    if (kind == 'E') {
      std::vector<std::string> p = fuzz::split_commas(rest, 4);
      std::vector<fuzz::Arg> args = {fuzz::str(p[0])};
      if (p.size() > 1) args.push_back(control & 1 ? fuzz::str(p[1]) : fuzz::number(p[1]));
      if (p.size() > 2) {
        fuzz::Arg count = fuzz::number(p[2]);
        if (control & 2) count.type = tf_readwritereal;
        args.push_back(count);
      }
      if (p.size() > 3) args.push_back(fuzz::str(p[3]));
      fuzz::begin_call(args, std::string("top.tb"));
      dispmon_expect_checktf();
      do_dispmon_expect();
    } else if (kind == 'M' || kind == 'W' || kind == 'C') {
      std::vector<std::string> p = fuzz::split_commas(rest, 3);
      while (p.size() < 3) p.emplace_back();
      fuzz::Arg tag = fuzz::number(p[1]);
      if (kind == 'C') {
        fuzz::begin_call({fuzz::str(p[0]), tag, fuzz::number(p[2])}, std::string("top.tb"));
        do_ch_dispmon();
      } else {
        if (tag.value == kTagWarning || tag.value == kTagError) ++l_sent[p[0]];
        fuzz::begin_call({fuzz::str(p[0]), tag, fuzz::str(p[2])}, std::string("top.tb"));
        if (kind == 'M') do_dispmon_mon();
        else do_writemon_mon();
      }
    } else {
      ++l_sent["rx"];
      fuzz::begin_call({}, std::string("top.tb"));
      cDispmon("rx", kTagError, "%s", f.c_str());
    }
    fuzz::end_call();
  }
  if (control & 16) {
    // The report with its expected messages, printed and as a JSON record.
    sinks_open(SinkChoice{nullptr, "/dev/null", SinkColor::kNever});
    print_report(run_verdict());
    close_sinks();
  }
  check(l_sent);
  return 0;
}
