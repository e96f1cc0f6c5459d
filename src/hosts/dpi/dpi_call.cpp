// The current DPI call, its lock, and what the first call learns of the
// simulator.
#include "hosts/dpi/dpi_call.h"

#include <cstring>

#include "core/for_hosts.h"
#include "core/host.h"
#include "hosts/dpi/dpi_verilated.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

DpiCall *g_call = nullptr;
bool g_run_ended = false;
bool g_first_call_seen = false;
bool g_drop_top = false;  // Verilator puts "TOP." in front of every scope name

// What the simulator tells once it runs: which simulator it is.
void first_call() {
  if (g_first_call_seen) return;
  g_first_call_seen = true;
  s_vpi_vlog_info l_info{};
  if (vpi_get_vlog_info(&l_info) && l_info.product) {
    g_drop_top = strcmp(l_info.product, "Verilator") == 0;
  }
  // A model whose own errors the library cannot read says so once, after
  // the start-up notices: those errors then do not fail the result.
  if (const char *l_why = vlt_unreadable()) {
    core_notice("the model's own errors are not counted: %s", l_why);
  }
}

}  // namespace

DpiCall *dpi_current_call() { return g_call; }

void dpi_run_call(DpiCall *p_call, void (*p_fn)(void *), void *p_data) {
  CoreLock l_lock;
  DpiCall *l_outer = g_call;
  g_call = p_call;
  first_call();
  p_fn(p_data);
  g_call = l_outer;
}

void dpi_run_exclusively(void (*p_fn)()) {
  CoreLock l_lock;
  p_fn();
}

void dpi_mark_run_ended() {
  g_run_ended = true;
  host_filter_changed();  // no message is wanted any more: the kept answers go
}

bool dpi_run_ended() { return g_run_ended; }

const char *dpi_scope_name(svScope p_scope) {
  const char *l_name = p_scope ? svGetNameFromScope(p_scope) : nullptr;
  if (l_name && g_drop_top && strncmp(l_name, "TOP.", 4) == 0) l_name += 4;
  return l_name;
}
