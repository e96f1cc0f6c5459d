/* The DPI-C host: libmonitor_dpi.so, which a simulator with DPI-C (Verilator
 * with --vpi) links into its model. Its functions, declared here, are what
 * kestrane_monitor_pkg.sv and kestrane_monitor.svh import under the names of
 * the system tasks; each runs the task's handler on a call made of its
 * arguments (dpi_functions.cpp; the question of the macros in answers.cpp),
 * so a message, an enable change or a limit behaves as the system task does.
 * The host services differ from the other hosts' where the simulator does
 * (dpi_host.cpp), and the current call and its lock are in dpi_call.h. The
 * strings belong to the simulator for the duration of the call. */
#ifndef KESTRANE_HOSTS_DPI_H
#define KESTRANE_HOSTS_DPI_H

#include <svdpi.h>

#include "kestrane/monitor_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The DPI-C function of each system task, kestrane_STEM for $STEM, comes
 * from its row of the list of entry points (kestrane/entry_points.def), and
 * dpi_functions.cpp declares and defines it there: kestrane_dispmon and
 * kestrane_writemon take a message already formatted, which is printed as
 * it is, '%' included; an empty text of kestrane_dispmon_expect matches any
 * text, and an empty text or pattern of kestrane_dispmon_waive any; a tag -1
 * of kestrane_dispmon_require any tag. Declared here are the DPI host's own
 * functions. */

/* kestrane_dispmon and kestrane_writemon with the caller's location
 * (`__FILE__, `__LINE__ of the macros), which +mon_where, the JSON record and
 * the signatures then name. */
MON_API void kestrane_dispmon_at(const char *file, int line, const char *unit, int tag,
                                 const char *msg) MON_NOEXCEPT;
MON_API void kestrane_writemon_at(const char *file, int line, const char *unit, int tag,
                                  const char *msg) MON_NOEXCEPT;
/* 1 when a message of unit at tag would be shown now. */
MON_API svBit kestrane_dispmon_enabled(const char *unit, int tag) MON_NOEXCEPT;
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
