// What the DPI-C library reads of a Verilator model's own state: the errors
// its context counted ($error, failed immediate assertions, and the $stop or
// $fatal that ends the run), whether it is ending the run itself, and its
// exit callbacks, which it runs before it aborts the process.
//
// The model's names are referenced weakly: a model of any build loads the
// library, and one that lacks them (or of a version whose context's layout
// the library does not know) gives nothing here, which vlt_unreadable says. A model linked against the library exports the names the library
// refers to, so a --binary model needs no -rdynamic for them. Nothing here
// is exported.
#ifndef KESTRANE_HOSTS_DPI_VERILATED_H
#define KESTRANE_HOSTS_DPI_VERILATED_H

// The number of errors the model's context counted; -1 when it cannot be
// read: the model is not of a Verilator version whose layout the library
// knows (the one whose headers it was built with, and those of its table),
// or its last context does not have the mark where that layout says. Read only while the model runs: its main
// frees the context when it returns, before the process's exit work.
int vlt_error_count();
// Whether the model is ending the run with an error ($stop, $fatal, an
// $error at the error limit, or a fatal error of its own); false when the
// context cannot be read.
bool vlt_got_error();
// Whether the model's error count has reached its error limit
// (+verilator+error+limit+N); false when the context cannot be read.
bool vlt_at_error_limit();
// The name of the design's top-level module, from the scopes the model has
// registered (a module's, once it calls a context function; a package's
// scope is left out when it holds no other): the first such name, preferring
// one under which other scopes lie; NULL when none can be read.
const char *vlt_top_module();
// Why a Verilator model's context cannot be read now ("built for 5.006,
// model is 5.052"); NULL when it can, or when the model is not a Verilator
// model (it has no productVersion). A static text.
const char *vlt_unreadable();
// Has p_fn run by the model just before it ends the process after a $stop,
// a $fatal or an error at the limit, and at a second $finish. False when the
// model offers no such callbacks.
bool vlt_at_model_exit(void (*p_fn)(void *));

#endif
