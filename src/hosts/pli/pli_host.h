// The PLI 1.0 host: libmonitor.so as Icarus's cadpli loader (or another
// simulator's PLI 1.0 layer) loads it. The simulator gives every TF routine,
// and the library leaves them undefined; the shared VPI services
// (vpi_common/) give the rest of core/host.h. All this folder adds is
// whether those TF routines can be reached at all (pli_host.cpp).
#ifndef KESTRANE_HOSTS_PLI_HOST_H
#define KESTRANE_HOSTS_PLI_HOST_H

#include <cstddef>

// The TF routines the monitor calls, which the simulator must give: their
// names, kPliRoutineCount of them.
extern const char *const kPliRoutines[];
extern const size_t kPliRoutineCount;

#endif
