#include "core/signals.h"

#include <csignal>

#include "hosts/host_services.h"

namespace {

using Handler = void (*)(int);

constexpr int kWatched[] = {SIGTERM, SIGINT};
constexpr int kNumWatched = 2;

// The handler that each watched signal had before the monitor's.
Handler g_previous[kNumWatched] = {SIG_DFL, SIG_DFL};
volatile std::sig_atomic_t g_received = 0;

void on_signal(int p_signal) {
  g_received = p_signal;
  Handler l_previous = SIG_DFL;
  for (int i = 0; i < kNumWatched; ++i) {
    if (kWatched[i] == p_signal) l_previous = g_previous[i];
  }
  if (l_previous == SIG_IGN) return;
  if (l_previous == SIG_DFL || l_previous == SIG_ERR) {
    std::signal(p_signal, SIG_DFL);
    std::raise(p_signal);
    return;
  }
  l_previous(p_signal);
}

}  // namespace

void signals_watch() {
  // A simulator may put its own handlers in when its simulation starts,
  // after the monitor's start-up at compile time: the end of the first time
  // step looks again.
  static bool s_look_again = false;
  if (!s_look_again) {
    s_look_again = true;
    host_at_end_of_time_step(signals_watch);
  }
  for (int i = 0; i < kNumWatched; ++i) {
    Handler l_present = std::signal(kWatched[i], on_signal);
    if (l_present == SIG_ERR) continue;
    if (l_present != on_signal) g_previous[i] = l_present;
  }
}

const char *signal_received() {
  if (g_received == SIGTERM) return "SIGTERM";
  if (g_received == SIGINT) return "SIGINT";
  return nullptr;
}
