// What every host that reaches the simulator through VPI shares: the
// services read through VPI (vpi_services.cpp), those of the hosts whose
// system tasks the simulator calls (systf_services.cpp), the TF routines
// written over VPI for the hosts that bring their own TF layer
// (tf_over_vpi.cpp), and the one classifier of task arguments
// (arg_kinds.cpp). These files call VPI and implement host_services.h and
// TF routines; nothing here is exported.
#ifndef KESTRANE_HOSTS_VPI_COMMON_H
#define KESTRANE_HOSTS_VPI_COMMON_H

#include <vpi_user.h>

#include "hosts/host_services.h"

// The TF routines of a host's own TF layer are hidden, so that the monitor's
// calls bind inside the host's library even when the simulator has a PLI 1.0
// layer of its own.
#define TF_LOCAL __attribute__((visibility("hidden")))

// Declares the simulator's VPI gone: from then on the time and the precision
// are the last ones read, and the command line is the copy of its first read
// (none when it was never read). The DPI-C library
// calls it at process exit, when a Verilator model has destroyed its context
// and with it every VPI answer.
void vpi_host_gone();

// The host's part of tf_dofinish, run before the end of the simulation is
// asked of the simulator; the end is asked for only when it returns true.
// Each host that links tf_over_vpi.cpp defines it.
bool tf_host_before_finish();

// Which value forms the simulator offers for an argument.
enum class VpiValueForm : unsigned char {
  kLiteral,    // a literal string: its text for every radix
  kText,       // a string parameter or string variable: text, and its bytes as bits
  kReal,       // a real value
  kVector,     // bits, with their text from the simulator
  kSysVector,  // bits of a system function call, which offers no text form
  kNone,       // no value (an event, a scope)
};

// What an argument of a task call is, decided once from its VPI type.
struct VpiArgClass {
  HostArgKind kind;   // what host_arg_kind says of it (a memory word: see below)
  VpiValueForm form;  // the value forms to ask for
  int type_code;      // its tf_typep code, as veriuser.h numbers them
  bool writable;      // tf_putp can write a value into it
  bool memory_word;   // a memory word: kArgVariable only while its index is in range
};

// Classifies p_arg, asking only for the properties that the simulator offers
// for its type: Icarus aborts on the others (vpiConstType of a net,
// vpiFuncType of a constant).
VpiArgClass vpi_classify_arg(vpiHandle p_arg);

// Whether the index of the memory word p_word lies inside its memory's range
// now: Icarus aborts on a write at an x index (which it gives as -1) or
// beyond.
bool vpi_word_index_in_range(vpiHandle p_word);

#endif
