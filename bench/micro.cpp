// In-process benchmarks of the monitor's hot paths against the minimal bench
// host, each beside a baseline from the standard library measured in the same
// run, and the table rows that compare them.
//
//   monitor_micro [--rows=FILE] [Google Benchmark flags]
//
// The monitor writes its messages to standard output, which is sent to
// /dev/null for the whole run; the progress goes to standard error and the
// table rows (tab-separated: group, measure, value, baseline, ratio, target,
// verdict) to FILE, or to the original standard output. Each benchmark runs 5
// repetitions; the rows use the medians of CPU time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <veriuser.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_host.h"
#include "kestrane/hasher.h"
#include "kestrane/monitor.h"
#include "core/callsite.h"
#include "core/format.h"
#include "core/scopes.h"
#include "hosts/host_services.h"
#include "core/startup.h"
#include "core/line_writer.h"
#include "core/text.h"
#include "core/units.h"

namespace {

using bench_host::Arg;

constexpr int kRepetitions = 5;
constexpr double kMinTime = 0.1;  // seconds per repetition
constexpr int kTagOff = 5;        // a debug tag, suppressed by the default unit
constexpr int kTagOn = 30;        // a plain tag, shown by the default unit
constexpr size_t kPutKeys = 1000;

const char kUnit[] = "cpu";
const char kConfiguredUnit[] = "l2c";
const char kInstance[] = "bench.u1";
const char kTime[] = "123456";
const char kFormat[] = "value %h count %d name %s";
const char kPrintfFormat[] = "value %08x count %d name %s";
const unsigned kValue = 0xbeef;
const int kCount = 42;
const char kName[] = "core_alu";

// --- the typical $dispmon call: unit, tag, format and three values ---

Arg literal(const char *text) { return Arg{tf_string, 0, text, text, text, text, text}; }

const Arg kTypicalArgs[] = {
    literal(kUnit),
    Arg{tf_readonly, kTagOff, "", "", "", "5", "05"},
    literal(kFormat),
    Arg{tf_readwrite, static_cast<int>(kValue), "\xbe\xef",
        "00000000000000001011111011101111", "00000137357", "48879", "0000beef"},
    Arg{tf_readwrite, kCount, "*", "00000000000000000000000000101010", "00000000052", "42",
        "0000002a"},
    literal(kName),
};
constexpr int kTypicalNargs = static_cast<int>(sizeof kTypicalArgs / sizeof kTypicalArgs[0]);

Arg with_tag(Arg tag, int value) {
  tag.value = value;
  return tag;
}

// --- keys for the table lookups ---

// n unit names that are in the table, n of the same form that are not, and
// lookup orders over them, shuffled the same way for both tables.
struct Keys {
  std::vector<std::string> present;
  std::vector<std::string> absent;
  std::vector<const std::string *> hits;
  std::vector<const std::string *> misses;
};

const Keys &keys(size_t n) {
  static std::map<size_t, std::unique_ptr<Keys>> cache;
  std::unique_ptr<Keys> &k = cache[n];
  if (k) return *k;
  k = std::make_unique<Keys>();
  char name[32];
  for (size_t i = 0; i < 2 * n; ++i) {
    snprintf(name, sizeof name, "unit%06zu", i);
    (i < n ? k->present : k->absent).emplace_back(name);
  }
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::mt19937 rng(static_cast<unsigned>(n));
  std::shuffle(order.begin(), order.end(), rng);
  for (size_t i : order) {
    k->hits.push_back(&k->present[i]);
    k->misses.push_back(&k->absent[i]);
  }
  return *k;
}

char *key_text(const std::string &s) { return const_cast<char *>(s.c_str()); }

HASH_TBL *table_of(const Keys &k) {
  HASH_TBL *t = ht_new(256);
  for (const std::string &s : k.present) ht_put(t, key_text(s), const_cast<std::string *>(&s));
  return t;
}

// Lookups cycle through the first `span` keys of the order.
void bm_ht_get(benchmark::State &st, size_t n, bool hit, size_t span) {
  const Keys &k = keys(n);
  HASH_TBL *t = table_of(k);
  const std::vector<const std::string *> &order = hit ? k.hits : k.misses;
  if (span > order.size()) span = order.size();
  size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(ht_get(t, order[i]->c_str()));
    if (++i == span) i = 0;
  }
  ht_delete(t);
}

void bm_umap_find(benchmark::State &st, size_t n, bool hit, size_t span) {
  const Keys &k = keys(n);
  std::unordered_map<std::string, void *> m;
  for (const std::string &s : k.present) m.emplace(s, const_cast<std::string *>(&s));
  const std::vector<const std::string *> &order = hit ? k.hits : k.misses;
  if (span > order.size()) span = order.size();
  size_t i = 0;
  for (auto _ : st) {
    auto it = m.find(*order[i]);
    void *data = it == m.end() ? nullptr : it->second;
    benchmark::DoNotOptimize(data);
    if (++i == span) i = 0;
  }
}

// One iteration fills a new table with kPutKeys keys and deletes it.
void bm_ht_put(benchmark::State &st) {
  const Keys &k = keys(kPutKeys);
  for (auto _ : st) {
    HASH_TBL *t = ht_new(256);
    for (const std::string &s : k.present) ht_put(t, key_text(s), const_cast<std::string *>(&s));
    ht_delete(t);
  }
}

void bm_umap_emplace(benchmark::State &st) {
  const Keys &k = keys(kPutKeys);
  for (auto _ : st) {
    std::unordered_map<std::string, void *> m;
    for (const std::string &s : k.present) m.emplace(s, const_cast<std::string *>(&s));
    benchmark::DoNotOptimize(m);
  }
}

// --- the filter, the renderer and the line writer ---

void bm_mon_type_for(benchmark::State &st, const char *unit) {
  for (auto _ : st) benchmark::DoNotOptimize(mon_type_for(unit, kTagOff));
}

void bm_do_dispmon(benchmark::State &st, int tag) {
  Arg args[kTypicalNargs];
  std::copy(std::begin(kTypicalArgs), std::end(kTypicalArgs), args);
  args[1] = with_tag(args[1], tag);
  bench_host::begin_call(args, kTypicalNargs, kInstance);
  for (auto _ : st) do_dispmon_mon();
  bench_host::end_call();
}

// The suppressed call of a checked call site under p_rules scope rules for
// its unit, half of whose patterns match its instance: the site keeps the
// rules' answer, so the count of rules should not show. A rule gives its
// unit a record, whose lookup costs more than that of a unit without one:
// the unit has its record with no rules too (a rule made and forgotten), so
// that the rows compare the rules alone.
void bm_do_dispmon_scoped(benchmark::State &st, int p_rules) {
  Arg args[kTypicalNargs];
  std::copy(std::begin(kTypicalArgs), std::end(kTypicalArgs), args);
  bench_host::begin_call(args, kTypicalNargs, kInstance);
  monitor_checktf();
  ch_dispmon_scope("other", kUnit, 40, 0);
  scope_rules_reset();
  for (int i = 0; i < p_rules; ++i) {
    std::string pattern = i % 2 ? std::string("bench.*") : "other.u" + std::to_string(i);
    ch_dispmon_scope(pattern.c_str(), kUnit, 40 + i % 8, 0);
  }
  for (auto _ : st) do_dispmon_mon();
  bench_host::end_call();
  scope_rules_reset();
  callsite_release_all();
}

// p_rules scope rules added at run time, one at a time, each followed by a
// suppressed message of a checked call site and one of C code (no site),
// both from an instance 40 levels deep, which no rule's pattern matches: the
// cost per rule must not grow with the number of rules before it.
void bm_scope_rules_added(benchmark::State &st, int p_rules) {
  static std::string deep = [] {
    std::string path = "bench";
    for (int i = 1; i <= 40; ++i) path += ".level_" + std::to_string(i);
    return path;
  }();
  std::vector<std::string> patterns;
  for (int i = 0; i < p_rules; ++i) patterns.push_back("bench.*.x" + std::to_string(i));
  Arg args[kTypicalNargs];
  std::copy(std::begin(kTypicalArgs), std::end(kTypicalArgs), args);
  bench_host::begin_call(args, kTypicalNargs, deep.c_str());
  monitor_checktf();
  for (auto _ : st) {
    for (const std::string &pattern : patterns) {
      ch_dispmon_scope(pattern.c_str(), kUnit, kTagOff, 1);
      do_dispmon_mon();
      cDispmon(kUnit, kTagOff, kPrintfFormat, kValue, kCount, kName);
    }
    st.PauseTiming();
    scope_rules_reset();
    st.ResumeTiming();
  }
  bench_host::end_call();
  callsite_release_all();
}

void bm_dispmon_parse(benchmark::State &st) {
  bench_host::begin_call(kTypicalArgs, kTypicalNargs, kInstance);
  for (auto _ : st) {
    char *text = dispmon_parse(kFormat, kTypicalNargs, 4, kUnit);
    benchmark::DoNotOptimize(text);
    free(text);
  }
  bench_host::end_call();
}

void bm_snprintf(benchmark::State &st) {
  char buf[256];
  for (auto _ : st) {
    snprintf(buf, sizeof buf, kPrintfFormat, kValue, kCount, kName);
    benchmark::DoNotOptimize(buf);
    benchmark::ClobberMemory();
  }
}

void send_cdispmon() { cDispmon(kUnit, kTagOn, kPrintfFormat, kValue, kCount, kName); }

// What the monitor prints for send_cdispmon in the instance bench.u1.
void send_printf() {
  printf("%s: %s[%s]: " "value %08x count %d name %s" "\n", kTime, kUnit, "u1", kValue, kCount,
         kName);
  fflush(stdout);
}

void bm_cdispmon(benchmark::State &st) {
  bench_host::begin_call(kTypicalArgs, kTypicalNargs, kInstance);
  for (auto _ : st) send_cdispmon();
  bench_host::end_call();
}

void bm_printf_fflush(benchmark::State &st) {
  for (auto _ : st) send_printf();
}

// A message made of `repeats` copies of the typical format, over three value
// arguments for each copy. Argument 3 is pointed at the format once the
// message has its place.
struct LongMessage {
  std::string format;
  std::vector<Arg> args;
  size_t length = 0;
};

LongMessage long_message(size_t repeats) {
  LongMessage m;
  m.args.assign(kTypicalArgs, kTypicalArgs + 3);
  for (size_t r = 0; r < repeats; ++r) {
    m.format += kFormat;
    m.format += "; ";
    m.args.insert(m.args.end(), kTypicalArgs + 3, kTypicalArgs + kTypicalNargs);
  }
  return m;
}

void bm_render(benchmark::State &st, const LongMessage *m) {
  int nargs = static_cast<int>(m->args.size());
  bench_host::begin_call(m->args.data(), nargs, kInstance);
  for (auto _ : st) {
    char *text = dispmon_parse(m->format.c_str(), nargs, 4, kUnit);
    benchmark::DoNotOptimize(text);
    free(text);
  }
  bench_host::end_call();
}

// --- set-up and checks of the baselines ---

// Everything fn writes to standard output.
std::string captured(void (*fn)()) {
  fflush(stdout);
  FILE *tmp = tmpfile();
  if (!tmp) return std::string();
  int saved = dup(1);
  dup2(fileno(tmp), 1);
  fn();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out;
  rewind(tmp);
  for (int c = fgetc(tmp); c != EOF; c = fgetc(tmp)) out += static_cast<char>(c);
  fclose(tmp);
  return out;
}

// Builds the unit table with one configured unit, and checks that each
// baseline produces the very text of the call it is compared with.
bool set_up(std::vector<LongMessage> *messages) {
  bench_host::set_time(kTime);
  init_unit_tbl();
  ch_dispmon(kConfiguredUnit, 20, 1);  // tags 1 to 19 off, 20 and up on
  if (mon_type_for(kUnit, kTagOff) != MON_TYPE_NONE ||
      mon_type_for(kConfiguredUnit, kTagOff) != MON_TYPE_NONE) {
    fprintf(stderr, "monitor_micro: the filter does not suppress tag %d\n", kTagOff);
    return false;
  }

  bench_host::begin_call(kTypicalArgs, kTypicalNargs, kInstance);
  std::string shown = captured(send_cdispmon);
  std::string expected = captured(send_printf);
  char *rendered = dispmon_parse(kFormat, kTypicalNargs, 4, kUnit);
  char formatted[256];
  snprintf(formatted, sizeof formatted, kPrintfFormat, kValue, kCount, kName);
  bench_host::end_call();
  bool same_render = rendered && strcmp(rendered, formatted) == 0;
  free(rendered);
  if (shown != expected || !same_render) {
    fprintf(stderr, "monitor_micro: a baseline does not print the same text:\n%s%s\n",
            shown.c_str(), expected.c_str());
    return false;
  }

  // About 1 KiB and 64 KiB of text: each copy of the format renders 39 bytes.
  for (size_t repeats : {26u, 1680u}) {
    messages->push_back(long_message(repeats));
    LongMessage &m = messages->back();
    m.args[2] = literal(m.format.c_str());
    bench_host::begin_call(m.args.data(), static_cast<int>(m.args.size()), kInstance);
    char *text = dispmon_parse(m.format.c_str(), static_cast<int>(m.args.size()), 4, kUnit);
    bench_host::end_call();
    if (!text) {
      fprintf(stderr, "monitor_micro: the long message did not render\n");
      return false;
    }
    m.length = strlen(text);
    free(text);
  }
  return true;
}

// --- results and rows ---

// Keeps the median CPU time per iteration, in ns, of every benchmark.
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : benchmark::ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred) {
        median_ns[r.run_name.function_name] = r.GetAdjustedCPUTime();
      }
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> median_ns;
};

class Rows {
 public:
  Rows(FILE *out, const std::map<std::string, double> &ns) : out_(out), ns_(ns) {}

  // A measure against its baseline; limit <= 0 means no target.
  void ratio(const char *group, const std::string &measure, const std::string &name,
             const std::string &base, double limit, double scale = 1.0) {
    if (!has(name) || !has(base)) return;
    double v = ns_.at(name) / scale;
    double b = ns_.at(base) / scale;
    write(group, measure, v, b, v / b, limit);
  }

  // Cost per unit of work (lookup, byte) of name against base.
  void scaling(const std::string &measure, const std::string &name, double name_units,
               const std::string &base, double base_units, double limit) {
    if (!has(name) || !has(base)) return;
    double v = ns_.at(name) / name_units;
    double b = ns_.at(base) / base_units;
    write("scaling", measure, v, b, v / b, limit);
  }

  void single(const char *group, const std::string &measure, const std::string &name) {
    if (!has(name)) return;
    fprintf(out_, "%s\t%s\t%.1f ns\t-\t-\t-\t-\n", group, measure.c_str(), ns_.at(name));
  }

 private:
  bool has(const std::string &name) const { return ns_.count(name) != 0; }

  void write(const char *group, const std::string &measure, double v, double b, double r,
             double limit) {
    fprintf(out_, "%s\t%s\t%.*f ns\t%.*f ns\t%.2f\t", group, measure.c_str(), v < 10 ? 2 : 1, v,
            b < 10 ? 2 : 1, b, r);
    if (limit > 0) {
      fprintf(out_, "<= %.2f\t%s\n", limit, r <= limit ? "met" : "MISSED");
    } else {
      fprintf(out_, "-\t-\n");
    }
  }

  FILE *out_;
  const std::map<std::string, double> &ns_;
};

std::string sized(const char *name, size_t n) { return std::string(name) + "/" + std::to_string(n); }

void register_all(const std::vector<LongMessage> &messages) {
  std::vector<benchmark::internal::Benchmark *> all;
  for (size_t n : {10u, 1000u, 100000u}) {
    for (bool hit : {true, false}) {
      std::string kind = hit ? "hit" : "miss";
      all.push_back(benchmark::RegisterBenchmark(sized(("ht_get/" + kind).c_str(), n).c_str(),
                                                 bm_ht_get, n, hit, n));
      all.push_back(benchmark::RegisterBenchmark(sized(("umap_find/" + kind).c_str(), n).c_str(),
                                                 bm_umap_find, n, hit, n));
    }
  }
  // The same ten keys, looked up in a table of 100000.
  all.push_back(benchmark::RegisterBenchmark("ht_get/hot10/100000", bm_ht_get, 100000, true, 10));
  all.push_back(benchmark::RegisterBenchmark("ht_put/1000", bm_ht_put));
  all.push_back(benchmark::RegisterBenchmark("umap_emplace/1000", bm_umap_emplace));
  all.push_back(benchmark::RegisterBenchmark("mon_type_for/unconfigured", bm_mon_type_for, kUnit));
  all.push_back(
      benchmark::RegisterBenchmark("mon_type_for/configured", bm_mon_type_for, kConfiguredUnit));
  all.push_back(benchmark::RegisterBenchmark("do_dispmon_mon/off", bm_do_dispmon, kTagOff));
  all.push_back(benchmark::RegisterBenchmark("do_dispmon_mon/on", bm_do_dispmon, kTagOn));
  all.push_back(benchmark::RegisterBenchmark("do_dispmon_mon/off/site/0rules",
                                             bm_do_dispmon_scoped, 0));
  all.push_back(benchmark::RegisterBenchmark("do_dispmon_mon/off/site/100rules",
                                             bm_do_dispmon_scoped, 100));
  for (int n : {1000, 4000}) {
    all.push_back(benchmark::RegisterBenchmark(sized("scope_rules_added", n).c_str(),
                                               bm_scope_rules_added, n));
  }
  all.push_back(benchmark::RegisterBenchmark("dispmon_parse", bm_dispmon_parse));
  all.push_back(benchmark::RegisterBenchmark("snprintf", bm_snprintf));
  all.push_back(benchmark::RegisterBenchmark("cDispmon", bm_cdispmon));
  all.push_back(benchmark::RegisterBenchmark("printf_fflush", bm_printf_fflush));
  for (const LongMessage &m : messages) {
    all.push_back(benchmark::RegisterBenchmark(sized("render", m.length).c_str(), bm_render, &m));
  }
  for (benchmark::internal::Benchmark *b : all) {
    b->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->MinTime(kMinTime);
  }
}

void write_rows(FILE *out, const std::map<std::string, double> &ns,
                const std::vector<LongMessage> &messages) {
  Rows rows(out, ns);
  for (size_t n : {10u, 1000u, 100000u}) {
    for (const char *kind : {"hit", "miss"}) {
      rows.ratio("micro",
                 "ht_get " + std::string(kind) + ", " + std::to_string(n) +
                     " units / unordered_map::find",
                 sized(("ht_get/" + std::string(kind)).c_str(), n),
                 sized(("umap_find/" + std::string(kind)).c_str(), n), 1.0);
    }
  }
  rows.ratio("micro", "ht_put / emplace, per key of 1000", "ht_put/1000", "umap_emplace/1000", 0,
             kPutKeys);
  rows.single("micro", "mon_type_for, unconfigured unit, tag off", "mon_type_for/unconfigured");
  rows.single("micro", "mon_type_for, configured unit, tag off", "mon_type_for/configured");
  rows.single("micro", "do_dispmon_mon, tag off (bench host)", "do_dispmon_mon/off");
  rows.single("micro", "do_dispmon_mon, tag on, to /dev/null (bench host)", "do_dispmon_mon/on");
  rows.single("micro", "do_dispmon_mon, tag off, checked site, unit with a record, no scope rules",
              "do_dispmon_mon/off/site/0rules");
  rows.ratio("micro", "do_dispmon_mon, tag off, checked site: 100 scope rules / none",
             "do_dispmon_mon/off/site/100rules", "do_dispmon_mon/off/site/0rules", 1.2);
  rows.ratio("micro", "dispmon_parse / snprintf, typical format", "dispmon_parse", "snprintf", 0);
  rows.ratio("micro", "cDispmon / printf+fflush, to /dev/null", "cDispmon", "printf_fflush", 1.3);
  rows.scaling("ht_get per lookup, 100000 / 10 units, every key", "ht_get/hit/100000", 1,
               "ht_get/hit/10", 1, 2.0);
  rows.scaling("unordered_map::find, 100000 / 10 units, every key", "umap_find/hit/100000", 1,
               "umap_find/hit/10", 1, 0);
  rows.scaling("ht_get per lookup, 100000 / 10 units, same 10 keys", "ht_get/hot10/100000", 1,
               "ht_get/hit/10", 1, 2.0);
  rows.scaling("scope rules added at run time, per rule and its messages, 4000 / 1000 rules",
               "scope_rules_added/4000", 4000, "scope_rules_added/1000", 1000, 1.5);
  if (messages.size() == 2) {
    const LongMessage &small = messages[0];
    const LongMessage &large = messages[1];
    rows.scaling("dispmon_parse per byte, " + std::to_string(large.length) + " / " +
                     std::to_string(small.length) + " bytes",
                 sized("render", large.length), static_cast<double>(large.length),
                 sized("render", small.length), static_cast<double>(small.length), 2.0);
  }
}

}  // namespace

int main(int argc, char **argv) {
  std::string rows_path;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--rows=", 7) == 0) {
      rows_path = argv[i] + 7;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;

  // The monitor's output goes to /dev/null; the rows keep the original stream.
  fflush(stdout);
  int table_fd = dup(1);
  int null_fd = open("/dev/null", O_WRONLY);
  if (table_fd < 0 || null_fd < 0) {
    perror("monitor_micro");
    return 1;
  }
  dup2(null_fd, 1);
  close(null_fd);

  std::vector<LongMessage> messages;
  if (!set_up(&messages)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_all(messages);
  Collector collector;
  collector.SetOutputStream(&std::cerr);
  collector.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&collector);

  FILE *out = rows_path.empty() ? fdopen(table_fd, "w") : fopen(rows_path.c_str(), "w");
  if (!out) {
    perror("monitor_micro");
    return 1;
  }
  write_rows(out, collector.median_ns, messages);
  fclose(out);
  return 0;
}
