// The current DPI call, as the TF layer of the DPI-C library sees it: the
// arguments that a DPI function hands to a task handler, and the scope and
// source location that the simulator gives for the call. Nothing here is
// exported.
#ifndef KESTRANE_DPI_CALL_H
#define KESTRANE_DPI_CALL_H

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
};

// The call whose task handler runs now; NULL outside every DPI function.
DpiCall *dpi_current_call();

// True once the monitor has ended the run (internal finish).
bool dpi_run_ended();

// Runs p_fn under the lock of the DPI functions, with no DPI call current.
void dpi_run_exclusively(void (*p_fn)());

#endif
