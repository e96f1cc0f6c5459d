// One monitor per process. A simulator process can hold several copies of
// the library: libmonitor.so under cadpli and the VPI module monitor.vpi
// together, the same library from two paths, or libmonitor.so loaded only
// because a user's module links it while the monitor itself came in as
// monitor.vpi. The copy that was booted first serves the process: its tasks
// are registered, and every other copy hands each call of its exported
// functions to it, so that there is one unit table, one set of counts and
// limits and one line state, whichever copy a caller reached.
//
// A copy finds the others through the dynamic loader, not through symbol
// scope: the simulator loads its modules with local binding, so one copy's
// names are not visible to another's. Each copy exports
// monitor_serving_copy, which answers with its entry points once it serves.
#ifndef KESTRANE_ENTRY_COPIES_H
#define KESTRANE_ENTRY_COPIES_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct kestrane_status;

// The entry points of the copy that serves the process: a field for each row
// of the list (kestrane/entry_points.def) that has one, in its order, named
// as the row names it. Copies of other builds fill it too, so fields are
// only ever added at the end; a copy hands its calls only to a record at
// least as large as its own.
struct monitor_copy {
  uint32_t size;  // sizeof the record in the copy that filled it
  const char *file;  // the copy's file, as the dynamic loader knows it
#define ENTRY_C(name, returns, parameters, arguments, unserved, family) \
  returns(*name) parameters noexcept;
#define CHECKTF(name) int (*name)() noexcept;
#define SHARED_CHECKTF(name)
#define LOCAL_CHECKTF(name)
#define NO_CHECKTF
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) checktf int (*calltf)() noexcept;
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  checktf int (*calltf)() noexcept;
#include "kestrane/entry_points.def"
#undef CHECKTF
#undef SHARED_CHECKTF
#undef LOCAL_CHECKTF
#undef NO_CHECKTF
};

// Called when this copy is booted. True when this copy serves the process
// (it did already, or no other copy does): its tasks are registered. False
// when another copy serves it: one line says so, and no task is registered.
bool monitor_claim_process();

// The entry points that serve a call of an exported name: another copy's
// when another copy serves the process, this copy's own when this copy does
// the work itself, NULL while no monitor can be reached.
//
// A copy that was never booted looks at each call until it finds a copy that
// serves, or until it has built its own unit table and so serves itself.
// While it finds none and cannot reach the simulator's TF routines (no
// monitor is loaded), it gives NULL, and its calls are ignored.
const monitor_copy *serving_entry_points();

// True once this copy does the work itself for good (its tasks are
// registered, or it built its own unit table while no other copy served):
// what it keeps of the monitor's state then stays its own.
bool serving_itself();

// Says once that a call reached a copy with no monitor to serve it.
void say_no_monitor();

// Calls that change something and come while no monitor can be reached
// (before any copy booted) are held, in order, and handed to the copy that
// boots: cDispmon and cWritemon as their formatted text, ch_dispmon and
// dispmon_expect as they are. Calls still held when the process ends are
// counted in one line. Memory that runs out drops the call, counted there too.
void hold_message(int p_add_newline, const char *p_unit, int p_tag, const char *p_format,
                  va_list p_args);
void hold_enables(const char *p_unit, int p_tag, int p_value);
void hold_expect(const char *p_unit, int p_tag, int p_count, const char *p_text);
// Called by the copy that has just booted and serves: delivers the calls it
// holds itself, then those that every other loaded copy holds.
void deliver_held_calls();

#endif
