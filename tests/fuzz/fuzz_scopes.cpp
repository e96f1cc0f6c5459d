// Fuzzes enables by scope, waivers and required counts: the values of
// +mon_scope, +mon_waive and +mon_require as the command line gives them
// (several of each), the run-time calls, and messages from several
// instances.
//
// Input: one control byte, then NUL-separated fields, each chosen by its
// first character, its parts separated by commas:
//   "s" value                   a +mon_scope plusarg
//   "v" value                   a +mon_waive plusarg
//   "r" value                   a +mon_require plusarg
//   "S" pattern,unit,tag,value  $ch_dispmon_scope
//   "V" unit,tag,text,pattern   $dispmon_waive
//   "R" unit,tag,count          $dispmon_require
//   "G" pattern,text            the glob alone, against a plain matcher
//   anything else               $dispmon(unit, tag, text) from instance
//                               "top.u<n>", n the field's length mod 4,
//                               parts unit,tag,text
// Control bits: 0 +mon_summary (and the report, printed and as JSON),
// 1 +mon_fail_on_warning, 2 limits of 1, 3 each distinct $dispmon field a
// checked call site of its own (its record keeps the rules' answer), the
// records released after the input.
//
// After each input: the glob agrees with the plain matcher; no waiver took
// more warnings and errors than its unit sent, nor a message of another tag;
// no required count saw more messages than its unit sent; and the verdict
// names every required count that was not reached.
#include <veriuser.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/callsite.h"
#include "core/report.h"
#include "core/scopes.h"
#include "core/units.h"
#include "core/waivers.h"
#include "fake_services.h"
#include "fuzz_host.h"
#include "kestrane/monitor.h"
#include "sinks/sinks.h"

namespace {

[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "scopes fuzz: %s\n", what);
  abort();
}

// The p_count comma-separated fields of p_text, empty where it has fewer.
std::vector<std::string> fields_of(const std::string &p_text, size_t p_count) {
  std::vector<std::string> l_fields = fuzz::split_commas(p_text, p_count);
  l_fields.resize(p_count);
  return l_fields;
}

// The glob by its definition, as a table over every prefix of the pattern
// and of the text: '*' any run, '?' one character, anything else itself.
bool plain_match(const std::string &p, const std::string &t) {
  // row[j]: the pattern so far matches the first j characters of the text.
  std::vector<char> row(t.size() + 1, 0);
  row[0] = 1;
  for (char c : p) {
    std::vector<char> next(t.size() + 1, 0);
    if (c == '*') {
      char any = 0;
      for (size_t j = 0; j <= t.size(); ++j) {
        any = any || row[j];
        next[j] = any;
      }
    } else {
      for (size_t j = 1; j <= t.size(); ++j) next[j] = row[j - 1] && (c == '?' || c == t[j - 1]);
    }
    row.swap(next);
  }
  return row[t.size()] != 0;
}

// Messages sent, by unit and tag.
using Sent = std::map<std::pair<std::string, int>, uint64_t>;

uint64_t sent_of(const Sent &p_sent, const std::string &p_unit, int p_tag) {
  uint64_t l_n = 0;
  for (const auto &[key, n] : p_sent) {
    if (key.first == p_unit && (p_tag < 0 || key.second == p_tag)) l_n += n;
  }
  return l_n;
}

void check(const Sent &p_sent) {
  std::map<std::string, uint64_t> l_waived;
  for (size_t i = 0; i < waiver_count(); ++i) {
    const Waiver *w = waiver_at(i);
    if (w->tag != kTagWarning && w->tag != kTagError) fail("a waiver of another tag");
    if (w->text && !*w->text) fail("an empty text kept as a text");
    if (w->pattern && !*w->pattern) fail("an empty pattern kept as a pattern");
    l_waived[w->unit->unit] += w->taken;
  }
  for (const auto &[unit, taken] : l_waived) {
    if (unit == "disp") continue;  // the monitor's own warnings may be waived
    if (taken > sent_of(p_sent, unit, kTagWarning) + sent_of(p_sent, unit, kTagError))
      fail("a waiver took more messages than its unit sent");
  }
  Verdict v = run_verdict();
  for (size_t i = 0; i < require_count(); ++i) {
    const Requirement *r = require_at(i);
    if (r->needed < 1 || r->tag < -1 || r->tag >= kNumTags) fail("a required count out of range");
    std::string unit = r->unit->unit;
    if (unit != "disp" && r->seen > sent_of(p_sent, unit, r->tag))
      fail("a required count saw more messages than were sent");
    if (r->seen >= static_cast<uint64_t>(r->needed)) continue;
    if (!v.failed) fail("a run short of a required count passed");
    bool l_named = v.nreasons == kMaxVerdictReasons;  // the list may be full
    for (int k = 0; k < v.nreasons; ++k) {
      if (strstr(v.reasons[k], "required messages")) l_named = true;
    }
    if (!l_named) fail("the verdict does not name a required count that was not reached");
  }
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

  fuzz::reset_monitor();
  std::vector<std::string> plusargs = fuzz::limit_plusargs(control & 4);
  if (control & 1) plusargs.push_back("mon_summary");
  if (control & 2) plusargs.push_back("mon_fail_on_warning");
  // The options that may repeat are read from the command line.
  std::vector<std::string> words = {"vvp"};
  for (const std::string &f : in.fields) {
    if (f.empty()) continue;
    if (f[0] == 's') words.push_back("+mon_scope=" + f.substr(1));
    if (f[0] == 'v') words.push_back("+mon_waive=" + f.substr(1));
    if (f[0] == 'r') words.push_back("+mon_require=" + f.substr(1));
  }
  fake_services::set_command_line(words);
  fuzz::set_plusargs(plusargs);

  Sent l_sent;
  std::map<std::string, int> l_sites;  // the checked sites, by field
  for (const std::string &f : in.fields) {
    char kind = f.empty() ? '\0' : f[0];
    std::string rest = f.empty() ? f : f.substr(1);
    std::string instance = "top.u" + std::to_string(f.size() % 4);
    if (kind == 's' || kind == 'v' || kind == 'r') continue;
    if (kind == 'G') {
      std::vector<std::string> p = fields_of(rest, 2);
      if (glob_match(p[0].c_str(), p[1].c_str()) != plain_match(p[0], p[1]))
        fail("the glob and the plain matcher disagree");
      continue;
    }
    if (kind == 'S') {
      std::vector<std::string> p = fields_of(rest, 4);
      fuzz::begin_call({fuzz::str(p[0]), fuzz::str(p[1]), fuzz::number(p[2]), fuzz::number(p[3])}, instance);
      do_ch_dispmon_scope();
    } else if (kind == 'V') {
      std::vector<std::string> p = fields_of(rest, 4);
      fuzz::begin_call({fuzz::str(p[0]), fuzz::number(p[1]), fuzz::str(p[2]), fuzz::str(p[3])},
                       instance);
      do_dispmon_waive();
    } else if (kind == 'R') {
      std::vector<std::string> p = fields_of(rest, 3);
      fuzz::begin_call({fuzz::str(p[0]), fuzz::number(p[1]), fuzz::number(p[2])}, instance);
      do_dispmon_require();
    } else {
      std::vector<std::string> p = fields_of(rest, 3);
      fuzz::Arg tag = fuzz::number(p[1]);
      if (tag.value >= 0 && tag.value < kNumTags) ++l_sent[{p[0], tag.value}];
      std::vector<fuzz::Arg> args = {fuzz::str(p[0]), tag, fuzz::str("%s"), fuzz::str(p[2])};
      int site = 0;
      if (control & 8) {
        auto [it, first] = l_sites.emplace(f, static_cast<int>(l_sites.size()) + 1);
        site = it->second;
        if (first) {
          fuzz::begin_call(args, instance, site);
          monitor_checktf();
        }
      }
      fuzz::begin_call(args, instance, site);
      do_dispmon_mon();
    }
    fuzz::end_call();
  }
  if (control & 1) {
    sinks_open(SinkChoice{nullptr, "/dev/null", SinkColor::kNever});
    print_report(run_verdict());
    close_sinks();
  }
  check(l_sent);
  callsite_release_all();
  fake_services::set_command_line({});
  return 0;
}
