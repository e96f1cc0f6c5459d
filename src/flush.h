// When standard output is flushed: after every message (the default), or with
// +mon_flush=step once at the end of every time step in which the monitor
// wrote. Either way it is flushed before a limit's notice and when the
// simulation ends.
#ifndef KESTRANE_FLUSH_H
#define KESTRANE_FLUSH_H

// Reads +mon_flush=step|message; runs once, from the start-up options pass.
void read_flush_option();
// The line writer's flush after each printed message: at once, or at the end
// of the time step.
void flush_after_message();

#endif
