// The end-of-run phases and the monitor's own end of the run.
//
// Invariant: each phase, and the list of what runs when the result changes
// late, holds each function at most once, in the order of registration;
// g_registered is true from the first successful request to the host on.
#include "core/lifecycle.h"

#include <cstdio>

#include <veriuser.h>

#include "core/flush.h"
#include "core/signals.h"
#include "hosts/host_services.h"

namespace {

constexpr int kMaxPerPhase = 4;

struct Phase {
  void (*fns[kMaxPerPhase])();
  int count;
};

Phase g_phases[kNumEndPhases] = {};
Phase g_late = {};
bool g_registered = false;
int g_monitor_finish_status = 0;
void (*g_on_fault_end)() = nullptr;

void run_fault_end() {
  if (!g_on_fault_end) return;
  void (*l_fn)() = g_on_fault_end;
  g_on_fault_end = nullptr;  // a fault inside it ends the run without it
  l_fn();
  flush_output();
}

}  // namespace

bool need_end_of_run() {
  if (!g_registered) g_registered = host_at_end_of_simulation(monitor_end_of_run);
  return g_registered;
}

bool at_end_of_run(EndPhase p_phase, void (*p_fn)()) {
  Phase &l_phase = g_phases[p_phase];
  bool l_known = false;
  for (int i = 0; i < l_phase.count; ++i) l_known = l_known || l_phase.fns[i] == p_fn;
  if (!l_known && l_phase.count < kMaxPerPhase) l_phase.fns[l_phase.count++] = p_fn;
  return need_end_of_run();
}

void monitor_end_of_run() {
  // A signal that comes now cannot cut the work at the end short.
  signals_hold();
  if (host_simulator_end()) run_fault_end();
  for (int p = 0; p < kNumEndPhases; ++p) {
    if (p == kEndFlush) flush_output();
    for (int i = 0; i < g_phases[p].count; ++i) g_phases[p].fns[i]();
  }
}

void on_late_result(void (*p_fn)()) {
  for (int i = 0; i < g_late.count; ++i) {
    if (g_late.fns[i] == p_fn) return;
  }
  if (g_late.count < kMaxPerPhase) g_late.fns[g_late.count++] = p_fn;
}

void late_result_changed() {
  for (int i = 0; i < g_late.count; ++i) g_late.fns[i]();
}

void monitor_finished(int p_status) { g_monitor_finish_status = p_status; }

int monitor_finish_status() { return g_monitor_finish_status; }

void on_fault_end(void (*p_fn)()) { g_on_fault_end = p_fn; }

void end_run_on_fault() {
  // The reason is out even if the process dies right after.
  flush_output();
  run_fault_end();
  if (g_monitor_finish_status == 0) {
    g_monitor_finish_status = kFinishByFault;
    host_set_exit_status(1);
  }
  tf_dofinish();
}
