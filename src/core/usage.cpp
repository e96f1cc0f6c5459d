#include "core/usage.h"

#include <cstring>

#include "core/signature.h"
#include "hosts/host_services.h"

namespace {

// Kinds beyond the table are counted in its last row, "other". A kind is a
// literal phrase of the caller: it is kept as given.
constexpr size_t kMaxUsageKinds = 16;
UsageKind g_kinds[kMaxUsageKinds];
size_t g_nkinds = 0;
uint64_t g_total = 0;
int g_of_options = 0;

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

UsageOfOptions::UsageOfOptions() { ++g_of_options; }
UsageOfOptions::~UsageOfOptions() { --g_of_options; }

uint64_t usage_errors() { return g_total; }

const UsageKind *usage_kinds(size_t *p_count) {
  *p_count = g_nkinds;
  return g_kinds;
}
