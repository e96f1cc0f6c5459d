// The flush policy of standard output.
//
// Invariant: in kStepByCallback, g_step_pending is true exactly while a
// callback at the end of the current time step is registered; every message
// written there either has such a callback pending or was flushed at once. In
// kStepByTime, every message of a time step before g_written_ticks has been
// flushed; the messages at g_written_ticks go out with the next later call's
// message, a limit's notice, the report or the end of the run.
#include "core/flush.h"

#include <cstdint>

#include "core/host.h"
#include "core/lifecycle.h"
#include "sinks/sinks.h"

namespace {

enum FlushMode { kPerMessage, kStepByCallback, kStepByTime };

FlushMode g_mode = kPerMessage;
bool g_step_pending = false;
bool g_written = false;  // a message was written in kStepByTime
uint64_t g_written_ticks = 0;

void at_end_of_time_step() {
  g_step_pending = false;
  sinks_flush();
}

}  // namespace

bool flush_per_time_step() {
  if (!need_end_of_run()) return false;
  if (host_has_end_of_time_step()) {
    g_mode = kStepByCallback;
  } else if (host_tells_time_of_calls()) {
    g_mode = kStepByTime;
  } else {
    return false;
  }
  return true;
}

void flush_before_message() {
  if (g_mode != kStepByTime) return;
  uint64_t l_now = host_time_ticks();
  if (g_written && l_now > g_written_ticks) sinks_flush();
  g_written = true;
  g_written_ticks = l_now;
}

void flush_after_message() {
  if (g_mode == kStepByTime) return;
  if (g_mode == kStepByCallback && !g_step_pending) {
    g_step_pending = host_at_end_of_time_step(at_end_of_time_step);
  }
  if (!g_step_pending) sinks_flush();
}
