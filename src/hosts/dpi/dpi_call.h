// The current DPI call, as the TF layer of the DPI-C library sees it: the
// arguments that a DPI function hands to a task handler and the caller's
// scope; the lock that serializes the DPI functions; and whether the monitor
// has ended the run. Nothing here is exported.
#ifndef KESTRANE_HOSTS_DPI_CALL_H
#define KESTRANE_HOSTS_DPI_CALL_H

#include <svdpi.h>

struct DpiArg {
  enum Kind { kText, kInt, kOutput } kind;
  const char *text;  // kText: the string, owned by the simulator during the call
  int value;         // kInt: the value
  int *out;          // kOutput: where tf_putp writes (and tf_getp reads)
};

struct DpiCall {
  svScope scope;  // the caller's scope (NULL when the simulator gives none)
  int nargs;
  DpiArg args[4];
  const char *file;  // the caller's location, when the call names it (the macros)
  int line;
};

// The call whose task handler runs now; NULL outside every DPI function.
DpiCall *dpi_current_call();

// Runs p_fn(p_data) under the monitor's lock (core/serial.h) with p_call as
// the current call, which it is no more afterwards. The lock is recursive: a
// call that ends the process (exhausted memory) runs the work at exit, which
// takes it again on the same thread.
void dpi_run_call(DpiCall *p_call, void (*p_fn)(void *), void *p_data);

// Runs p_fn under the monitor's lock.
void dpi_run_exclusively(void (*p_fn)());

// Marks the run as ended by the monitor (internal finish); true once marked.
void dpi_mark_run_ended();
bool dpi_run_ended();

#endif
