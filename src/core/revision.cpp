/*
 * Keeps the run's revision text in one fixed buffer, where an empty string means none.
 */
#include "core/revision.h"

#include <cstddef>
#include <cstring>

namespace {

char g_revision[256];

}  // namespace

void set_run_revision(const char *p_revision) {
  size_t l_len = p_revision ? strlen(p_revision) : 0;
  // A two-byte character at bytes 254 and 255 leaves 254 bytes.
  if (l_len >= sizeof g_revision) {
    // Cut before the character that would not fit whole.
    l_len = sizeof g_revision - 1;
    while (l_len > 0 && (static_cast<unsigned char>(p_revision[l_len]) & 0xc0) == 0x80) --l_len;
  }
  if (l_len) memcpy(g_revision, p_revision, l_len);
  g_revision[l_len] = '\0';
}

// Callers share the buffer itself, so a later set_run_revision changes their text.
const char *run_revision() { return g_revision[0] ? g_revision : nullptr; }
