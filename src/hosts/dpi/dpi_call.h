// The current DPI call, as the TF layer of the DPI-C library sees it: the
// arguments that a DPI function hands to a task handler and the caller's
// scope; the lock that serializes the DPI functions; and whether the monitor
// has ended the run. Nothing here is exported.
#ifndef KESTRANE_HOSTS_DPI_CALL_H
#define KESTRANE_HOSTS_DPI_CALL_H

#include <initializer_list>

#include <svdpi.h>

struct DpiArg {
  enum Kind { kText, kInt, kOutput } kind;
  const char *text;  // kText: the string, owned by the simulator during the call
  int value;         // kInt: the value
  int *out;          // kOutput: where tf_putp writes (and tf_getp reads)
};

// The arguments as a task's handler reads them (tf_routines.cpp): a text is
// a literal string, an integer a read-only value, an output a read-write
// variable.
inline DpiArg dpi_text(const char *p_text) { return DpiArg{DpiArg::kText, p_text, 0, nullptr}; }
inline DpiArg dpi_int(int p_value) { return DpiArg{DpiArg::kInt, nullptr, p_value, nullptr}; }
inline DpiArg dpi_output(int *p_out) { return DpiArg{DpiArg::kOutput, nullptr, 0, p_out}; }

// The format with which a message formatted on the SystemVerilog side is
// handed to $dispmon's handler, its text the one value: printed as it is,
// '%' included.
inline constexpr char kFormatAsIs[] = "%s";

struct DpiCall {
  svScope scope;  // the caller's scope (NULL when the simulator gives none)
  int nargs;
  DpiArg args[4];
  const char *file;  // the caller's location, when the call names it (the macros)
  int line;
};

// The call whose task handler runs now; NULL outside every DPI function.
DpiCall *dpi_current_call();

// Runs p_fn(p_data) under the monitor's lock (core/for_hosts.h) with p_call as
// the current call, which it is no more afterwards. The lock is recursive: a
// call that ends the process (exhausted memory) runs the work at exit, which
// takes it again on the same thread. The first call learns which simulator
// runs the model, and says once when the model's own errors cannot be read.
void dpi_run_call(DpiCall *p_call, void (*p_fn)(void *), void *p_data);

// Runs p_fn under the monitor's lock.
void dpi_run_exclusively(void (*p_fn)());

// Marks the run as ended by the monitor (internal finish); true once marked.
void dpi_mark_run_ended();
bool dpi_run_ended();

// The full name of p_scope as the monitor names an instance: Verilator's
// "TOP.top.u0" gives "top.u0". NULL when the simulator gives none.
const char *dpi_scope_name(svScope p_scope);

// Whether a DPI function prints: one that does does nothing once the monitor
// has ended the run (internal finish), so nothing more of that time step is
// printed; one that only reads the state still answers.
enum class Prints { kYes, kNo };

// Runs p_handler with a call of p_args from the caller's scope as the
// current one; its location is p_file:p_line when the caller names it.
template <typename Handler>
void dpi_run(Prints p_prints, std::initializer_list<DpiArg> p_args, Handler p_handler,
             const char *p_file = nullptr, int p_line = 0) {
  struct Work {
    Prints prints;
    Handler *handler;
  } l_work{p_prints, &p_handler};
  DpiCall l_call{};
  l_call.scope = svGetScope();
  l_call.file = p_file;
  l_call.line = p_line;
  for (const DpiArg &a : p_args) l_call.args[l_call.nargs++] = a;
  dpi_run_call(&l_call, [](void *p_data) {
    auto *l_work = static_cast<Work *>(p_data);
    if (l_work->prints == Prints::kYes && dpi_run_ended()) return;
    (*l_work->handler)();
  }, &l_work);
}

#endif
