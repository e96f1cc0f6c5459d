// Invariant: g_received is set once, in the handler, by the first watched
// signal that ends the run; from that handler's return on, the watched
// signals stay blocked in the simulation thread. The handler does only what
// is safe in a signal handler: it reads and writes plain values, and hands
// the signal on.
#include "core/signals.h"

#include <pthread.h>
#include <ucontext.h>

#include <csignal>

#include "hosts/host_services.h"

namespace {

constexpr int kWatched[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kNumWatched = 3;

// The action that each watched signal had before the monitor's.
struct sigaction g_previous[kNumWatched];
volatile std::sig_atomic_t g_received = 0;

int index_of(int p_signal) {
  for (int i = 0; i < kNumWatched; ++i) {
    if (kWatched[i] == p_signal) return i;
  }
  return -1;
}

void add_watched(sigset_t *p_set) {
  for (int l_signal : kWatched) sigaddset(p_set, l_signal);
}

void on_signal(int p_signal, siginfo_t *p_info, void *p_context) {
  int i = index_of(p_signal);
  // Reached after the first only where the hold could not be kept.
  if (i < 0 || g_received) return;
  const struct sigaction &l_previous = g_previous[i];
  bool l_info = (l_previous.sa_flags & SA_SIGINFO) != 0;
  if (!l_info && l_previous.sa_handler == SIG_IGN) return;
  if (!l_info && l_previous.sa_handler == SIG_DFL) {
    // The signal ends the process, as it would have: once the handler
    // returns, where the signal is no longer blocked.
    std::signal(p_signal, SIG_DFL);
    std::raise(p_signal);
    return;
  }
  // The simulator's own handler decides; only a signal that ends the run
  // (not vvp's Ctrl-C that pauses at its prompt) begins the end.
  if (host_signal_ends_run(p_signal)) {
    g_received = p_signal;
    // The mask the thread returns to when the handler returns.
    if (p_context) add_watched(&static_cast<ucontext_t *>(p_context)->uc_sigmask);
  }
  if (l_info) l_previous.sa_sigaction(p_signal, p_info, p_context);
  else l_previous.sa_handler(p_signal);
}

}  // namespace

void signals_watch() {
  // A simulator may put its own handlers in when its simulation starts,
  // after the monitor's start-up: the end of the first time step looks
  // again.
  static bool s_look_again = false;
  if (!s_look_again) {
    s_look_again = true;
    host_at_end_of_time_step(signals_watch);
  }
  struct sigaction l_ours {};
  l_ours.sa_sigaction = on_signal;
  l_ours.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&l_ours.sa_mask);
  add_watched(&l_ours.sa_mask);
  for (int i = 0; i < kNumWatched; ++i) {
    struct sigaction l_present {};
    if (sigaction(kWatched[i], nullptr, &l_present) != 0) continue;
    if ((l_present.sa_flags & SA_SIGINFO) && l_present.sa_sigaction == on_signal) continue;
    g_previous[i] = l_present;
    sigaction(kWatched[i], &l_ours, nullptr);
  }
}

const char *signal_received() {
  switch (g_received) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return nullptr;
  }
}

void signals_hold() {
  sigset_t l_set;
  sigemptyset(&l_set);
  add_watched(&l_set);
  pthread_sigmask(SIG_BLOCK, &l_set, nullptr);
}
