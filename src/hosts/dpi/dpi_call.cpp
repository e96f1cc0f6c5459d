#include "hosts/dpi/dpi_call.h"

#include <mutex>

#include "core/host.h"

namespace {

std::recursive_mutex g_lock;
DpiCall *g_call = nullptr;
bool g_run_ended = false;

}  // namespace

DpiCall *dpi_current_call() { return g_call; }

void dpi_run_call(DpiCall *p_call, void (*p_fn)(void *), void *p_data) {
  std::lock_guard<std::recursive_mutex> l_guard(g_lock);
  g_call = p_call;
  p_fn(p_data);
  g_call = nullptr;
}

void dpi_run_exclusively(void (*p_fn)()) {
  std::lock_guard<std::recursive_mutex> l_guard(g_lock);
  p_fn();
}

void dpi_mark_run_ended() {
  g_run_ended = true;
  host_filter_changed();  // no message is wanted any more
}

bool dpi_run_ended() { return g_run_ended; }
