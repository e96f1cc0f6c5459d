// The flush policy of standard output.
//
// Invariant: in step mode, g_step_pending is true exactly while a callback at
// the end of the current time step is registered; every message written in
// step mode either has such a callback pending or was flushed at once.
#include "core/flush.h"

#include <cstdio>

#include "core/lifecycle.h"
#include "hosts/host_services.h"

namespace {

bool g_step_mode = false;
bool g_step_pending = false;

void at_end_of_time_step() {
  g_step_pending = false;
  fflush(stdout);
}

}  // namespace

bool flush_per_time_step() {
  if (!host_has_end_of_time_step() || !need_end_of_run()) return false;
  g_step_mode = true;
  return true;
}

void flush_after_message() {
  if (g_step_mode && !g_step_pending) g_step_pending = host_at_end_of_time_step(at_end_of_time_step);
  if (!g_step_pending) fflush(stdout);
}
