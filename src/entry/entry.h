// The entry layer: every name the library exports for the simulator and for
// other code in its process, each defined once, all of them rows of one list
// (kestrane/entry_points.def). exports.cpp defines the names of
// kestrane/monitor.h, each of which hands its call to the copy of the
// library that serves the process (copies.h); the files of this folder hold
// this copy's own implementation of each, under the same name in the
// namespace entry: one file per family of tasks (messages, enables, limits,
// expectations, the recorder, tests inside one run), the C API, and the task
// table with the bootstrap. An implementation reads its arguments through
// the TF routines, asks the core, and returns. The entry layer calls the core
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

// This copy's own implementation of each entry point of the list
// (kestrane/entry_points.def), under the exported name: the C functions, and
// the checktfs and calltfs of the system tasks and functions.
#define ENTRY_C(name, returns, parameters, arguments, unserved, family) \
  returns name parameters noexcept;
#define CHECKTF(name) int name() noexcept;
#define SHARED_CHECKTF(name)
#define LOCAL_CHECKTF(name) int name() noexcept;
#define NO_CHECKTF
#define ENTRY_TASK(stem, checktf, calltf, family, dpi) checktf int calltf() noexcept;
#define ENTRY_FUNCTION(stem, checktf, calltf, sizetf, width, family, dpi) \
  checktf int calltf() noexcept;
#include "kestrane/entry_points.def"
#undef CHECKTF
#undef SHARED_CHECKTF
#undef LOCAL_CHECKTF
#undef NO_CHECKTF

}  // namespace entry

#endif
