/* The DPI-C host: libmonitor_dpi.so, which a simulator with DPI-C (Verilator
 * with --vpi) links into its model. Its functions, declared here, are what
 * kestrane_monitor_pkg.sv and kestrane_monitor.svh import under the names of
 * the system tasks; each runs the task's handler on a call made of its
 * arguments (dpi_functions.cpp), so a message, an enable change or a limit
 * behaves as the system task does. The host services differ from the other
 * hosts' where the simulator does (dpi_host.cpp), and the current call and
 * its lock are in dpi_call.h. The strings belong to the simulator for the
 * duration of the call. */
#ifndef KESTRANE_HOSTS_DPI_H
#define KESTRANE_HOSTS_DPI_H

#include <svdpi.h>

#include "kestrane/monitor_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* $dispmon and $writemon with a message already formatted: the text is
 * printed as it is, '%' included. */
MON_API void kestrane_dispmon(const char *unit, int tag, const char *msg) MON_NOEXCEPT;
MON_API void kestrane_writemon(const char *unit, int tag, const char *msg) MON_NOEXCEPT;
/* The same, with the caller's location (`__FILE__, `__LINE__ of the macros),
 * which +mon_where, the JSON record and the signatures then name. */
MON_API void kestrane_dispmon_at(const char *file, int line, const char *unit, int tag,
                                 const char *msg) MON_NOEXCEPT;
MON_API void kestrane_writemon_at(const char *file, int line, const char *unit, int tag,
                                  const char *msg) MON_NOEXCEPT;
/* 1 when a message of unit at tag would be shown now. */
MON_API svBit kestrane_dispmon_enabled(const char *unit, int tag) MON_NOEXCEPT;
MON_API void kestrane_ch_dispmon(const char *unit, int tag, int value) MON_NOEXCEPT;
MON_API void kestrane_parse_ch_dispmon(const char *spec) MON_NOEXCEPT;
MON_API void kestrane_check_num_dispmon_errors(int *count) MON_NOEXCEPT;
MON_API void kestrane_check_mon(int *finish_type, int *pending) MON_NOEXCEPT;
MON_API void kestrane_enable_dispmon_finish(int value) MON_NOEXCEPT;
/* $dispmon_expect; an empty text matches any text. */
MON_API void kestrane_dispmon_expect(const char *unit, int tag, int count,
                                     const char *text) MON_NOEXCEPT;
/* $ch_dispmon_scope, $dispmon_waive ("" for any text or scope) and
 * $dispmon_require (tag -1 for any). */
MON_API void kestrane_ch_dispmon_scope(const char *pattern, const char *unit, int tag,
                                       int value) MON_NOEXCEPT;
MON_API void kestrane_dispmon_waive(const char *unit, int tag, const char *text,
                                    const char *pattern) MON_NOEXCEPT;
MON_API void kestrane_dispmon_require(const char *unit, int tag, int count) MON_NOEXCEPT;
/* 1 when a message of unit at tag would be shown now, or kept by the
 * recorder (+mon_recorder): `DISPMON formats the message then. */
MON_API svBit kestrane_dispmon_wanted(const char *unit, int tag) MON_NOEXCEPT;
/* The question and the send of the macros `DISPMON and `WRITEMON: the unit
 * and the tag are given once, to the question, and the message is formatted
 * only when it is wanted. kestrane_dispmon_ask answers 0 for a message that
 * is neither shown nor recorded, and otherwise a number that names the
 * question; tags 48 and 49, and tags out of range, always get one, so that
 * the monitor counts a muted warning or error and reports a bad tag. The
 * send hands the number back with the caller's location and the formatted
 * text; it must come from the same thread, before 16 more questions of that
 * thread were answered yes (an answer no longer kept gets one line, with the
 * text). Answers for tags 0 to 47 are kept per call site (scope, unit and
 * tag) until the enables, the units or the scope rules change. */
MON_API int kestrane_dispmon_ask(const char *unit, int tag) MON_NOEXCEPT;
MON_API void kestrane_dispmon_asked(const char *file, int line, int answer,
                                    const char *msg) MON_NOEXCEPT;
MON_API void kestrane_writemon_asked(const char *file, int line, int answer,
                                     const char *msg) MON_NOEXCEPT;
/* $dispmon_recorder: prints and empties the ring of unit ("all": of every
 * unit). */
MON_API void kestrane_dispmon_recorder(const char *unit) MON_NOEXCEPT;
/* Called by the final blocks of the modules that include
 * kestrane_monitor.svh: reads the model's own error count while the model is
 * still there. */
MON_API void kestrane_monitor_final(void) MON_NOEXCEPT;
/* Called by the static initialisation of kestrane_monitor_pkg and by the
 * initial blocks of the modules that include kestrane_monitor.svh: the start
 * of the simulation, where the monitor reads the options that act from the
 * start of the run (the first call only). */
MON_API void kestrane_monitor_start(void) MON_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
