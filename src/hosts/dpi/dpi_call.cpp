#include "hosts/dpi/dpi_call.h"

#include "core/serial.h"
#include "core/units.h"

namespace {

DpiCall *g_call = nullptr;
bool g_run_ended = false;

}  // namespace

DpiCall *dpi_current_call() { return g_call; }

void dpi_run_call(DpiCall *p_call, void (*p_fn)(void *), void *p_data) {
  MonitorLock l_lock;
  DpiCall *l_outer = g_call;
  g_call = p_call;
  p_fn(p_data);
  g_call = l_outer;
}

void dpi_run_exclusively(void (*p_fn)()) {
  MonitorLock l_lock;
  p_fn();
}

void dpi_mark_run_ended() {
  g_run_ended = true;
  filter_changed();  // no message is wanted any more
}

bool dpi_run_ended() { return g_run_ended; }
