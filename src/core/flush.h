// When standard output is flushed: after every message (the default), or with
// +mon_flush=step once per time step in which the monitor wrote. Either way it
// is flushed before a limit's notice and when the simulation ends. The log
// and the JSON record are written out at the same points.
#ifndef KESTRANE_CORE_FLUSH_H
#define KESTRANE_CORE_FLUSH_H

// Switches to flushing once per time step: at the end of each time step when
// the simulator calls back there, or else, when the simulator tells the time
// of each call, before the first message of a call that sees a later time
// than the last message's. False, with nothing changed, when it can do
// neither, or cannot call back at the end of the simulation (without which
// the last time step could stay unflushed).
bool flush_per_time_step();
// The line writer's flush before a message is laid out: what earlier time
// steps wrote goes out first when no callback ends them.
void flush_before_message();
// The line writer's flush after each printed message: at once, or at the end
// of the time step.
void flush_after_message();

#endif
