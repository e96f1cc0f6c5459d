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

// The entry points of the copy that serves the process. Copies of other
// builds fill it too, so fields are only ever added at the end; a copy hands
// its calls only to a record at least as large as its own.
struct monitor_copy {
  uint32_t size;  // sizeof the record in the copy that filled it
  const char *file;  // the copy's file, as the dynamic loader knows it
  void (*domon)(int, const char *, int, const char *, va_list) noexcept;
  int (*ch_dispmon)(const char *, int, int) noexcept;
  char *(*dispmon_parse)(const char *, int, int, const char *) noexcept;
  size_t (*nfmtargs)(const char *) noexcept;
  int (*checktf)() noexcept;
  int (*dispmon)() noexcept;
  int (*writemon)() noexcept;
  int (*check_num_dispmon_errors)() noexcept;
  int (*do_ch_dispmon)() noexcept;
  int (*parse_ch_dispmon)() noexcept;
  int (*check_mon)() noexcept;
  int (*enable_dispmon_finish)() noexcept;
  int (*dispmon_expect)(const char *, int, int, const char *) noexcept;
  int (*expect_checktf)() noexcept;
  int (*expect_calltf)() noexcept;
  int (*dispmon_enabled)(const char *, int) noexcept;
  int (*ch_dispmon_scope)(const char *, const char *, int, int) noexcept;
  int (*ch_dispmon_scope_calltf)() noexcept;
  int (*dispmon_waive)(const char *, int, const char *, const char *) noexcept;
  int (*waive_calltf)() noexcept;
  int (*dispmon_require)(const char *, int, int) noexcept;
  int (*require_calltf)() noexcept;
  int (*dispmon_wanted)(const char *, int) noexcept;
  int (*dispmon_recorder)(const char *) noexcept;
  int (*recorder_calltf)() noexcept;
  int (*dispmon_enabled_calltf)() noexcept;
  int (*dispmon_at)(const char *, int, const char *, int, const char *, const char *) noexcept;
  const volatile unsigned int *(*enables_epoch)() noexcept;
  void (*test_begin)(const char *, const char *) noexcept;
  int (*test_end)() noexcept;
  void (*on_test_limit)(void (*)(void *), void *) noexcept;
  int (*read_status)(int, struct kestrane_status *) noexcept;
  int (*test_begin_calltf)() noexcept;
  int (*test_end_calltf)() noexcept;
  int (*dispmon_wanted_at)(const char *, int, const char *) noexcept;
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
