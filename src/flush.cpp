// The flush policy of standard output.
//
// Invariant: in step mode, g_step_pending is true exactly while a callback at
// the end of the current time step is registered; every message written in
// step mode either has such a callback pending or was flushed at once.
#include "flush.h"

#include <cstdio>
#include <cstring>

#include <veriuser.h>

#include "host_services.h"
#include "output.h"
#include "units.h"

namespace {

const char kDisp[] = "disp";
constexpr int kTagStartupNotice = 30;

bool g_step_mode = false;
bool g_step_pending = false;

void at_end_of_time_step() {
  g_step_pending = false;
  fflush(stdout);
}

}  // namespace

void read_flush_option() {
  const char *l_text = mc_scan_plusargs(const_cast<char *>("mon_flush="));
  if (!l_text || strcmp(l_text, "message") == 0) return;
  if (strcmp(l_text, "step") != 0) {
    cDispmon(kDisp, kTagStartupNotice,
             "Unknown flush mode \"+mon_flush=%s\" - standard output flushed after every message",
             l_text);
    return;
  }
  // Without the end of the simulation the last time step could stay unflushed.
  if (!host_has_end_of_time_step() || !need_end_of_run()) {
    cDispmon(kDisp, kTagStartupNotice,
             "+mon_flush=step needs callbacks at the end of each time step and of the "
             "simulation - standard output flushed after every message");
    return;
  }
  g_step_mode = true;
  cDispmon(kDisp, kTagStartupNotice,
           "Detected +mon_flush=step. Standard output flushed at the end of every time step");
}

void flush_after_message() {
  if (g_step_mode && !g_step_pending) g_step_pending = host_at_end_of_time_step(at_end_of_time_step);
  if (!g_step_pending) fflush(stdout);
}
