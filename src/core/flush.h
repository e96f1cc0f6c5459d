// When standard output is flushed: after every message (the default), or with
// +mon_flush=step once at the end of every time step in which the monitor
// wrote. Either way it is flushed before a limit's notice and when the
// simulation ends.
#ifndef KESTRANE_CORE_FLUSH_H
#define KESTRANE_CORE_FLUSH_H

// Switches to flushing once per time step; false, with nothing changed, when
// the simulator cannot call back at the end of each time step and of the
// simulation (without the latter the last time step could stay unflushed).
bool flush_per_time_step();
// The line writer's flush after each printed message: at once, or at the end
// of the time step.
void flush_after_message();

#endif
