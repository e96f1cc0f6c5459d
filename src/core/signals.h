// The signals that end a run early: SIGTERM (timeout, a batch system) and
// SIGINT (Ctrl-C). The monitor records which one came and hands it on to the
// handler that was there before (the simulator's own, or the default), so
// that the simulator ends the run as it would have; the result then fails.
#ifndef KESTRANE_CORE_SIGNALS_H
#define KESTRANE_CORE_SIGNALS_H

// Puts the monitor's handler in front of the present ones, now and again at
// the end of the time step (once); a no-op while it is in place.
void signals_watch();
// The name of the signal that interrupted the run ("SIGTERM", "SIGINT"), or
// NULL when none came.
const char *signal_received();

#endif
