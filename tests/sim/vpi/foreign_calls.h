// Test-only tasks that call cDispmon of monitor.vpi from outside the
// monitor's own task calls (see foreign_calls.cpp).
#ifndef KESTRANE_FOREIGN_CALLS_H
#define KESTRANE_FOREIGN_CALLS_H

// Registers $dispmon_at_end and $dispmon_from_task.
void register_foreign_call_tasks();

#endif
