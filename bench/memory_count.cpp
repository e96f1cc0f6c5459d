// Heap bytes of the monitor's records, counted with the C library's own
// statistics (mallinfo2: bytes in use, with the allocator's own overhead, mapped
// blocks included),
// each against a baseline measured in the same run. Writes table rows:
//
//   memory_count ROWS_FILE
//
// - per unit: 100000 units entered into the unit table, against the table
//   with no unit of its own (the default unit only);
// - per call site: 10000 checked $dispmon call sites of a typical call
//   (bench host), against 10000 calls of a bare task that reads the same
//   arguments and keeps nothing. The two values of bits get kept handles
//   (host_arg_bits), as vvp gives them, so that a site keeps what it keeps
//   in a simulator.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <veriuser.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_host.h"
#include "fake_services.h"
#include "core/startup.h"
#include "core/units.h"
#include "kestrane/monitor.h"

namespace {

constexpr int kUnits = 100000;
constexpr int kSites = 10000;


volatile int g_sink;

// Small blocks and the large ones the allocator maps on their own (a table's
// buckets at 100000 units).
size_t heap_in_use() {
  struct mallinfo2 l_info = mallinfo2();
  return l_info.uordblks + l_info.hblkhd;
}

void row(FILE *p_out, const char *p_what, double p_bytes, const char *p_base, double p_limit) {
  fprintf(p_out, "memory\t%s\t%.0f B\t%s\t%.0f\t<= %.0f\t%s\n", p_what, p_bytes, p_base, p_bytes,
          p_limit, p_bytes <= p_limit ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: memory_count ROWS_FILE\n");
    return 2;
  }
  FILE *out = fopen(argv[1], "w");
  if (!out) {
    perror(argv[1]);
    return 1;
  }
  // The start-up notices of the monitor are not wanted here.
  int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) dup2(null_fd, 1);
  init_unit_tbl();

  // Units: names of ten characters, as a testbench's are.
  std::vector<std::string> names;
  names.reserve(kUnits);
  for (int i = 0; i < kUnits; ++i) {
    char name[16];
    snprintf(name, sizeof name, "unit%06d", i);
    names.emplace_back(name);
  }
  size_t before_units = heap_in_use();
  for (const std::string &n : names) {
    if (!unit_record(n.c_str())) {
      fprintf(stderr, "memory_count: unit %s has no record\n", n.c_str());
      return 1;
    }
  }
  double per_unit = static_cast<double>(heap_in_use() - before_units) / kUnits;

  // Call sites: each its own instance text, so that each is its own site.
  std::vector<std::string> instances(kSites, "bench.u1");
  fake_services::set_arg_digits(4, std::string(32, '0'));
  fake_services::set_arg_digits(5, std::string(32, '0'));
  size_t before_bare = heap_in_use();
  for (std::string &i : instances) {
    bench_host::begin_call(bench_host::kDispmonCall, 6, i.c_str());
    g_sink = tf_getp(2) + (tf_getcstringp(1) != nullptr);
    bench_host::end_call();
  }
  size_t after_bare = heap_in_use();
  for (std::string &i : instances) {
    bench_host::begin_call(bench_host::kDispmonCall, 6, i.c_str());
    monitor_checktf();
    bench_host::end_call();
  }
  double bare = static_cast<double>(after_bare - before_bare) / kSites;
  double per_site = static_cast<double>(heap_in_use() - after_bare) / kSites - bare;

  char base[64];
  snprintf(base, sizeof base, "%zu B, no units", before_units);
  row(out, "heap bytes per unit, at 100000 units", per_unit, base, 200);
  snprintf(base, sizeof base, "%.0f B, bare task", bare);
  row(out, "heap bytes per checked $dispmon call site (bench host)", per_site, base, 200);
  return fclose(out) == 0 ? 0 : 1;
}
