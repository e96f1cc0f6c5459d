// The library's allocation calls for the tests: plain allocation, except that
// a test can make the nth one (or every one from the nth on) fail.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "host.h"

namespace {
bool g_armed = false;
int g_nth = 0;
bool g_fail_all = false;
int g_count = 0;
bool g_failed = false;

bool should_fail() {
  if (!g_armed) return false;
  ++g_count;
  bool fail = g_count == g_nth || (g_fail_all && g_count > g_nth);
  g_failed = g_failed || fail;
  if (fail) errno = ENOMEM;  // as a real allocator reports it
  return fail;
}
}  // namespace

namespace host::alloc {
void arm(int nth, bool fail_all) {
  g_armed = true;
  g_nth = nth;
  g_fail_all = fail_all;
  g_count = 0;
  g_failed = false;
}
void disarm() { g_armed = false; }
int count() { return g_count; }
bool failed() { return g_failed; }
}  // namespace host::alloc

void *mon_malloc(std::size_t size) noexcept { return should_fail() ? nullptr : std::malloc(size); }

void *mon_realloc(void *ptr, std::size_t size) noexcept {
  return should_fail() ? nullptr : std::realloc(ptr, size);
}

char *mon_strdup(const char *text) noexcept { return should_fail() ? nullptr : strdup(text); }
