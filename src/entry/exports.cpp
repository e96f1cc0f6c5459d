// The exported names of kestrane/monitor.h. Each hands its call to the copy
// that serves the process (copies.h): this copy's own implementation in
// entry.h, another copy's, or, while no monitor can be reached, nothing: a
// call that changes something is held for the copy that boots (copies.h),
// any other is ignored after one line that says so.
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

// Calls p_entry of the serving copy with p_args; R() when there is none.
template <typename R, typename... P, typename... A>
R serve(R (*monitor_copy::*p_entry)(P...) noexcept, A... p_args) noexcept {
  if (const monitor_copy *l_copy = serving()) return (l_copy->*p_entry)(p_args...);
  say_no_monitor();
  return R();
}

}  // namespace

void cDomon(int p_add_newline, const char *p_unitName, int p_tag, const char *p_format,
            va_list p_args) noexcept {
  if (const monitor_copy *l_copy = serving()) {
    l_copy->domon(p_add_newline, p_unitName, p_tag, p_format, p_args);
    return;
  }
  MonitorLock l_lock;
  hold_message(p_add_newline, p_unitName, p_tag, p_format, p_args);
}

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

int cDispmonEnabled(const char *p_unitName, int p_tag) noexcept {
  return serve(&monitor_copy::dispmon_enabled, p_unitName, p_tag);
}

int ch_dispmon(const char *l_unit_name, int l_tag, int l_value) noexcept {
  if (const monitor_copy *l_copy = serving())
    return l_copy->ch_dispmon(l_unit_name, l_tag, l_value);
  MonitorLock l_lock;
  hold_enables(l_unit_name, l_tag, l_value);
  return 0;
}

int dispmon_expect(const char *p_unit, int p_tag, int p_count, const char *p_text) noexcept {
  if (const monitor_copy *l_copy = serving())
    return l_copy->dispmon_expect(p_unit, p_tag, p_count, p_text);
  MonitorLock l_lock;
  hold_expect(p_unit, p_tag, p_count, p_text);
  return 0;
}

char *dispmon_parse(const char *fmt, int nump, int start, const char *unit) noexcept {
  return serve(&monitor_copy::dispmon_parse, fmt, nump, start, unit);
}

size_t monitor_nfmtargs(const char *fmt) noexcept {
  // Without a monitor the count is 0; a question changes nothing, so
  // nothing is said.
  const monitor_copy *l_copy = serving();
  return l_copy ? l_copy->nfmtargs(fmt) : 0;
}

int monitor_checktf() noexcept { return serve(&monitor_copy::checktf); }

int do_dispmon_mon() noexcept { return serve(&monitor_copy::dispmon); }

int do_writemon_mon() noexcept { return serve(&monitor_copy::writemon); }

int check_num_dispmon_errors() noexcept { return serve(&monitor_copy::check_num_dispmon_errors); }

int do_ch_dispmon() noexcept { return serve(&monitor_copy::do_ch_dispmon); }

int parse_ch_dispmon() noexcept { return serve(&monitor_copy::parse_ch_dispmon); }

int check_mon() noexcept { return serve(&monitor_copy::check_mon); }

int enable_dispmon_finish() noexcept { return serve(&monitor_copy::enable_dispmon_finish); }

int dispmon_expect_checktf() noexcept { return serve(&monitor_copy::expect_checktf); }

int do_dispmon_expect() noexcept { return serve(&monitor_copy::expect_calltf); }

int ch_dispmon_scope(const char *p_pattern, const char *p_unit, int p_tag, int p_value) noexcept {
  return serve(&monitor_copy::ch_dispmon_scope, p_pattern, p_unit, p_tag, p_value);
}

int do_ch_dispmon_scope() noexcept { return serve(&monitor_copy::ch_dispmon_scope_calltf); }

int dispmon_waive(const char *p_unit, int p_tag, const char *p_text,
                  const char *p_pattern) noexcept {
  return serve(&monitor_copy::dispmon_waive, p_unit, p_tag, p_text, p_pattern);
}

int do_dispmon_waive() noexcept { return serve(&monitor_copy::waive_calltf); }

int dispmon_require(const char *p_unit, int p_tag, int p_count) noexcept {
  return serve(&monitor_copy::dispmon_require, p_unit, p_tag, p_count);
}

int do_dispmon_require() noexcept { return serve(&monitor_copy::require_calltf); }

int cDispmonWanted(const char *p_unitName, int p_tag) noexcept {
  return serve(&monitor_copy::dispmon_wanted, p_unitName, p_tag);
}

int dispmon_recorder(const char *p_unit) noexcept {
  return serve(&monitor_copy::dispmon_recorder, p_unit);
}

int do_dispmon_recorder() noexcept { return serve(&monitor_copy::recorder_calltf); }

int do_dispmon_enabled() noexcept { return serve(&monitor_copy::dispmon_enabled_calltf); }

int dispmon_enabled_sizetf() noexcept { return 32; }

int cDispmonAt(const char *p_unit, int p_tag, const char *p_file, int p_line,
               const char *p_instance, const char *p_text) noexcept {
  return serve(&monitor_copy::dispmon_at, p_unit, p_tag, p_file, p_line, p_instance, p_text);
}

int cDispmonWantedAt(const char *p_unit, int p_tag, const char *p_instance) noexcept {
  return serve(&monitor_copy::dispmon_wanted_at, p_unit, p_tag, p_instance);
}

const volatile unsigned int *kestrane_enables_epoch() noexcept {
  // Without a monitor the epoch stands still at 1: every answer is "no".
  static const volatile unsigned int l_still = 1;
  const monitor_copy *l_copy = serving();
  return l_copy ? l_copy->enables_epoch() : &l_still;
}

void kestrane_test_begin(const char *p_name) noexcept {
  serve(&monitor_copy::test_begin, static_cast<const char *>(nullptr), p_name);
}

void kestrane_test_begin_in(const char *p_suite, const char *p_name) noexcept {
  serve(&monitor_copy::test_begin, p_suite, p_name);
}

int kestrane_test_end() noexcept {
  const monitor_copy *l_copy = serving();
  if (l_copy) return l_copy->test_end();
  say_no_monitor();
  return -1;
}

void kestrane_on_test_limit(void (*p_fn)(void *), void *p_data) noexcept {
  serve(&monitor_copy::on_test_limit, p_fn, p_data);
}

int kestrane_read_status(int p_which, struct kestrane_status *p_out) noexcept {
  const monitor_copy *l_copy = serving();
  if (l_copy) return l_copy->read_status(p_which, p_out);
  say_no_monitor();
  return -1;
}

int do_kestrane_test_begin() noexcept { return serve(&monitor_copy::test_begin_calltf); }

int do_kestrane_test_end() noexcept { return serve(&monitor_copy::test_end_calltf); }
