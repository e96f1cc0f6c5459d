// The entry layer: every name the library exports for the simulator and for
// other code in its process, each defined once. exports.cpp defines the
// names of kestrane/monitor.h, each of which hands its call to the copy of
// the library that serves the process (copies.h); the files of this folder
// hold this copy's own implementation of each: one file per family of tasks
// (messages, enables, limits, expectations), the C API, and the task table
// with the bootstrap. An implementation reads its arguments through the TF
// routines, asks the core, and returns. The entry layer calls the core
// (src/core) and the host services; nothing below calls up into it. The
// hosts' own entry symbols (the VPI module's vlog_startup_routines and its
// bootstrap function, the DPI-C functions) live with their hosts and call
// the names exported here.
#ifndef KESTRANE_ENTRY_ENTRY_H
#define KESTRANE_ENTRY_ENTRY_H

#include <cstdarg>
#include <cstddef>

struct kestrane_status;

namespace entry {

// $dispmon and $writemon (message_tasks.cpp).
int dispmon_checktf() noexcept;
int dispmon_calltf() noexcept;
int writemon_calltf() noexcept;
size_t nfmtargs(const char *p_fmt) noexcept;
// The system function $dispmon_enabled(unit, tag): its value, 32 bits wide,
// is what dispmon_enabled answers.
int dispmon_enabled_calltf() noexcept;
int dispmon_enabled_checktf() noexcept;

// $ch_dispmon and $parse_ch_dispmon, and ch_dispmon (enable_tasks.cpp).
int ch_dispmon_calltf() noexcept;
int parse_ch_dispmon_calltf() noexcept;
int ch_dispmon(const char *p_unit, int p_tag, int p_value) noexcept;
// $ch_dispmon_scope and ch_dispmon_scope (enable_tasks.cpp).
int ch_dispmon_scope_calltf() noexcept;
int ch_dispmon_scope(const char *p_pattern, const char *p_unit, int p_tag, int p_value) noexcept;

// $check_num_dispmon_errors, $check_mon and $enable_dispmon_finish
// (limit_tasks.cpp).
int check_num_dispmon_errors_calltf() noexcept;
int check_mon_calltf() noexcept;
int enable_dispmon_finish_calltf() noexcept;

// $dispmon_expect, and dispmon_expect (expect_tasks.cpp).
int dispmon_expect_checktf() noexcept;
int dispmon_expect_calltf() noexcept;
int dispmon_expect(const char *p_unit, int p_tag, int p_count, const char *p_text) noexcept;
// $dispmon_waive, $dispmon_require, dispmon_waive and dispmon_require
// (expect_tasks.cpp).
int dispmon_waive_calltf() noexcept;
int dispmon_require_calltf() noexcept;
int dispmon_waive(const char *p_unit, int p_tag, const char *p_text,
                  const char *p_pattern) noexcept;
int dispmon_require(const char *p_unit, int p_tag, int p_count) noexcept;

// $dispmon_recorder, dispmon_recorder and cDispmonWanted (recorder_tasks.cpp).
int dispmon_recorder_calltf() noexcept;
int dispmon_recorder(const char *p_unit) noexcept;
int dispmon_wanted(const char *p_unit, int p_tag) noexcept;

// The C API of messages (c_api.cpp).
void domon(int p_add_newline, const char *p_unit, int p_tag, const char *p_format,
           va_list p_args) noexcept;
int dispmon_enabled(const char *p_unit, int p_tag) noexcept;
char *dispmon_parse(const char *p_fmt, int p_nump, int p_start, const char *p_unit) noexcept;

// Messages with their origin, the enables epoch, tests inside one run and
// the read of the status (test_tasks.cpp).
int dispmon_at(const char *p_unit, int p_tag, const char *p_file, int p_line,
               const char *p_instance, const char *p_text) noexcept;
int dispmon_wanted_at(const char *p_unit, int p_tag, const char *p_instance) noexcept;
const volatile unsigned int *enables_epoch() noexcept;
void test_begin(const char *p_suite, const char *p_name) noexcept;
int test_end() noexcept;
void on_test_limit(void (*p_fn)(void *), void *p_data) noexcept;
int read_status(int p_which, struct kestrane_status *p_out) noexcept;
// $kestrane_test_begin(name[, suite]) and $kestrane_test_end[(failed)].
int test_begin_calltf() noexcept;
int test_end_calltf() noexcept;

}  // namespace entry

#endif
