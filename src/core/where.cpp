// The location of the current task call's message, read lazily: g_location
// holds it while a TaskMessageScope is open.
#include "core/where.h"

#include <cstring>

#include "core/host.h"
#include "core/origin.h"
#include "core/text.h"

namespace {

struct Location {
  bool active = false;  // a task call's message is being printed
  bool read = false;    // its location was asked for
  char buf[256];
  char *file = nullptr;  // NULL: no location
  int line = 0;
};

Location g_location;
bool g_where = false;

}  // namespace

TaskMessageScope::TaskMessageScope() {
  g_location.active = true;
  g_location.read = false;
  g_location.file = nullptr;
  g_location.line = 0;
}

TaskMessageScope::~TaskMessageScope() {
  if (g_location.file) release_copy(g_location.file, g_location.buf);
  g_location.file = nullptr;
  g_location.active = false;
}

const char *message_location(int *p_line) {
  *p_line = 0;
  if (const MessageOrigin *l_origin = message_origin()) {
    *p_line = l_origin->line;
    return l_origin->file;
  }
  if (!g_location.active) return nullptr;
  if (!g_location.read) {
    g_location.read = true;
    int l_line = 0;
    const char *l_file = host_call_file(&l_line);
    // The simulator's text is copied at once; a copy that cannot be made
    // leaves the message without a location.
    if (l_file) g_location.file = copy_text(g_location.buf, sizeof g_location.buf, l_file, strlen(l_file));
    g_location.line = g_location.file ? l_line : 0;
  }
  *p_line = g_location.line;
  return g_location.file;
}

bool where_in_tag_string() { return g_where; }

void where_show_in_tag_string() { g_where = true; }
