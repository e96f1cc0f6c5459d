// The signals that end a run early: SIGTERM (timeout, a batch system's cancel
// or time limit), SIGINT (Ctrl-C) and SIGHUP (a closed terminal or session),
// the ones on which a simulator ends its simulation in order (vvp does). The
// monitor records the first that ends the run and hands it on to the handler
// that was there before (the simulator's own, or the default), so that the
// simulator ends the run as it would have; the result then fails with its
// name. From then on these signals are held until the process ends: a second
// one (timeout and a batch system both signal, a user presses Ctrl-C again)
// cannot cut the end of the run short, which only SIGKILL can. The end of
// the run holds them too, however the run ended. Any other signal keeps the
// effect it has without the monitor.
#ifndef KESTRANE_CORE_SIGNALS_H
#define KESTRANE_CORE_SIGNALS_H

// Puts the monitor's handler in front of the present ones, now and again at
// the end of the time step (once); a no-op while it is in place.
void signals_watch();
// The name of the signal that interrupted the run ("SIGTERM", "SIGINT",
// "SIGHUP"), or NULL when none came.
const char *signal_received();
// Holds the watched signals from now on, until the process ends: for the
// work at the end of the run.
void signals_hold();

#endif
