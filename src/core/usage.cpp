#include "core/usage.h"

#include <cstdarg>
#include <cstring>

#include "core/host.h"
#include "core/signature.h"
#include "core/time_text.h"
#include "sinks/sinks.h"
#include "sinks/text_out.h"

namespace {

// Kinds beyond the table are counted in its last row, "other". A kind is a
// literal phrase of the caller: it is kept as given.
constexpr size_t kMaxUsageKinds = 16;
UsageKind g_kinds[kMaxUsageKinds];
size_t g_nkinds = 0;
uint64_t g_total = 0;
int g_of_options = 0;
const char *g_source = nullptr;  // of the usage errors found now; NULL: none
bool g_apart = false;            // +mon_usage_apart

}  // namespace

void count_usage_error(const char *p_kind) {
  ++g_total;
  if (signature_open()) {
    int l_line = 0;
    const char *l_file = g_of_options ? nullptr : host_call_file(&l_line);
    signature_note("USAGE", nullptr, l_file, l_line, p_kind);
  }
  size_t i = 0;
  while (i < g_nkinds && strcmp(g_kinds[i].kind, p_kind) != 0) ++i;
  if (i == g_nkinds) {
    if (g_nkinds < kMaxUsageKinds) {
      g_kinds[g_nkinds++] = UsageKind{p_kind, 0};
    } else {
      i = kMaxUsageKinds - 1;
      g_kinds[i].kind = "other";
    }
  }
  ++g_kinds[i].count;
}

void usage_line(const char *p_kind, const char *p_fmt, ...) {
  char l_stack[512];
  TextOut l_line(l_stack, sizeof l_stack);
  va_list l_args;
  va_start(l_args, p_fmt);
  l_line.vprintf(p_fmt, l_args);
  va_end(l_args);
  bool l_at_run_time = g_of_options == 0;
  if (g_source || l_at_run_time) {
    l_line.put(" (");
    if (g_source) l_line.printf("%s%s", g_source, l_at_run_time ? ", " : "");
    if (l_at_run_time) {
      char l_time[kTimeTextSize];
      l_line.printf("time %s", tag_time_text(l_time));
      // The simulator's text is used before anything else asks it again.
      int l_line_no = 0;
      if (const char *l_file = host_call_file(&l_line_no)) {
        l_line.printf(", %s:%d", l_file, l_line_no);
      }
    }
    l_line.put(')');
  }
  // Without memory for the whole line, what it holds still goes out whole.
  out_printf("%.*s\n", static_cast<int>(l_line.size()), l_line.data());
  count_usage_error(p_kind);
}

UsageOfOptions::UsageOfOptions() : source_(g_source) {
  ++g_of_options;
  g_source = nullptr;
}
UsageOfOptions::~UsageOfOptions() {
  --g_of_options;
  g_source = source_;
}

UsageSource::UsageSource(const char *p_source) : outer_(g_source) { g_source = p_source; }
UsageSource::~UsageSource() { g_source = outer_; }

uint64_t usage_errors() { return g_total; }

void usage_set_apart() { g_apart = true; }

bool usage_apart() { return g_apart; }

const UsageKind *usage_kinds(size_t *p_count) {
  *p_count = g_nkinds;
  return g_kinds;
}
