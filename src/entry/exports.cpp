// The exported names of kestrane/monitor.h. Each entry point of the list
// (kestrane/entry_points.def) hands its call to the copy that serves the
// process (copies.h): this copy's own implementation in entry.h, another
// copy's, or, while no monitor can be reached, nothing: a call that changes
// something is held for the copy that boots (copies.h), a question is
// answered 0, any other call is ignored after one line that says so.
#include "kestrane/monitor.h"

#include "core/serial.h"
#include "entry/copies.h"
#include "entry/entry.h"

namespace {

// The copy that serves, asked under this copy's lock: the search and what
// this copy holds are its own state. The call itself takes the lock of the
// copy that serves it.
const monitor_copy *serving() noexcept {
  MonitorLock l_lock;
  return serving_entry_points();
}

// Calls p_entry of the serving copy; 0 after one line when there is none.
int serve(int (*monitor_copy::*p_entry)() noexcept) noexcept {
  if (const monitor_copy *l_copy = serving()) return (l_copy->*p_entry)();
  say_no_monitor();
  return 0;
}

// What a call does while no monitor can be reached, as the list's rows name it.
template <typename R, typename... A>
R nobody(A...) {
  say_no_monitor();
  return R();
}
template <typename R, typename... A>
R nobody_fails(A...) {
  say_no_monitor();
  return -1;
}
template <typename R, typename... A>
R quietly(A...) {
  return R();
}
// The calls held for the copy that boots are this copy's own state.
template <typename R, typename... A>
R held_message(A... p_args) {
  MonitorLock l_lock;
  hold_message(p_args...);
  return R();
}
template <typename R, typename... A>
R held_enables(A... p_args) {
  MonitorLock l_lock;
  hold_enables(p_args...);
  return R();
}
template <typename R, typename... A>
R held_expect(A... p_args) {
  MonitorLock l_lock;
  hold_expect(p_args...);
  return R();
}
// Without a monitor the epoch stands still at 1: every answer is "no".
template <typename R>
R epoch_still() {
  static const volatile unsigned int l_still = 1;
  return &l_still;
}

}  // namespace

#define ENTRY_C(name, returns, parameters, arguments, unserved, family)              \
  returns name parameters noexcept {                                                 \
    if (const monitor_copy *l_copy = serving()) return l_copy->name arguments;       \
    return unserved<returns> arguments;                                              \
  }
#define CHECKTF(name) \
  int name() noexcept { return serve(&monitor_copy::name); }
#define SHARED_CHECKTF(name)
#define LOCAL_CHECKTF(name)
#define NO_CHECKTF
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) \
  checktf int calltf() noexcept { return serve(&monitor_copy::calltf); }
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  checktf int calltf() noexcept { return serve(&monitor_copy::calltf); } \
  int sizetf() noexcept { return width; }
#include "kestrane/entry_points.def"
#undef CHECKTF
#undef SHARED_CHECKTF
#undef LOCAL_CHECKTF
#undef NO_CHECKTF

int cDispmon(const char *p_unitName, int p_tag, const char *p_format, ...) noexcept {
  va_list l_args;
  va_start(l_args, p_format);
  cDomon(1, p_unitName, p_tag, p_format, l_args);
  va_end(l_args);
  return 0;
}

int cWritemon(const char *p_unitName, int p_tag, const char *p_format, ...) noexcept {
  va_list l_args;
  va_start(l_args, p_format);
  cDomon(0, p_unitName, p_tag, p_format, l_args);
  va_end(l_args);
  return 0;
}

void kestrane_test_begin(const char *p_name) noexcept { kestrane_test_begin_in(nullptr, p_name); }
