// The location of the current task call's message, read lazily.
#include "where.h"

#include <cstring>

#include <veriuser.h>

#include "host_services.h"
#include "monitor.h"
#include "text.h"

namespace {

struct Site {
  bool active = false;  // a task call's message is being printed
  bool read = false;    // its location was asked for
  char buf[256];
  char *file = nullptr;  // NULL: no location
  int line = 0;
};

Site g_site;
bool g_where = false;

}  // namespace

CallSiteScope::CallSiteScope() {
  g_site.active = true;
  g_site.read = false;
  g_site.file = nullptr;
  g_site.line = 0;
}

CallSiteScope::~CallSiteScope() {
  if (g_site.file) release_copy(g_site.file, g_site.buf);
  g_site.file = nullptr;
  g_site.active = false;
}

const char *message_location(int *p_line) {
  *p_line = 0;
  if (!g_site.active) return nullptr;
  if (!g_site.read) {
    g_site.read = true;
    int l_line = 0;
    const char *l_file = host_call_file(&l_line);
    // The simulator's text is copied at once; a copy that cannot be made
    // leaves the message without a location.
    if (l_file) g_site.file = copy_text(g_site.buf, sizeof g_site.buf, l_file, strlen(l_file));
    g_site.line = g_site.file ? l_line : 0;
  }
  *p_line = g_site.line;
  return g_site.file;
}

bool where_in_tag_string() { return g_where; }

void read_where_option() {
  if (!mc_scan_plusargs(const_cast<char *>("mon_where"))) return;
  g_where = true;
  cDispmon("disp", 30, "Detected call location request. Messages of $dispmon and $writemon "
           "show FILE:LINE of the call");
}
