// The current task call of the hosts whose system tasks the simulator
// calls through VPI (cadpli, the VPI module), and its arguments read as
// values: shared by the value texts that every such host gives
// (host_arg_text, task_args.cpp) and by the TF layer of a host that brings
// its own (tf_calls.cpp), which a new VPI host links as it is.
//
// The current task call is the one whose checktf or calltf runs inside a
// wrapper of the TF layer (g_call). Outside a wrapper it is what
// vpi_handle(vpiSysTfCall, NULL) gives: another application's task call, or
// NULL in a simulator callback. With no current call, the routines answer as
// for a call without arguments.
//
// Each argument gets a class, decided once from its VPI type by the shared
// classifier (vpi_common.h), and its value is read only in the forms the
// simulator offers for it: Icarus aborts on the others (vpiIntVal of $time,
// vpiStringVal of a real, vpiOctStrVal of a string parameter). Radix texts
// are made from the binary digits by the monitor's own value texts
// (core_radix_text), which follow Icarus's rules for tf_strgetp.
//
// Texts are handed out in buffers of our own that grow as needed. Each
// routine has its own buffer, valid until that routine is called again.
#ifndef KESTRANE_HOSTS_VPI_COMMON_TASK_ARGS_H
#define KESTRANE_HOSTS_VPI_COMMON_TASK_ARGS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <veriuser.h>
#include <vpi_user.h>

#include "hosts/vpi_common/vpi_common.h"

namespace task_args {

// The name in the lines of the TF layer's own errors.
inline constexpr char kModule[] = "monitor";

// Says that memory ran out for p_what, and asks the simulator to finish.
void out_of_memory(const char *p_what);

// A text buffer that grows as needed.
struct TextBuffer {
  char *data;
  size_t size;
};

// p_text copied into p_buf; NULL after a reported failure.
char *copy_text(TextBuffer &p_buf, const char *p_text);

// An argument of a task call, with its class once it has been asked for.
struct Arg {
  vpiHandle handle;
  bool classified;
  VpiValueForm form;
  PLI_INT32 type_code;
  bool writable;
  int8_t is_signed;  // vpiSigned once asked, which cannot change; -1 before
};

constexpr int kInlineArgs = 8;

struct Call {
  vpiHandle handle;
  Arg *args;  // inline_args, from mon_malloc when there are more, or the site's
  int nargs;
  bool loaded;
  bool shared;  // args belong to the site's record
  Arg inline_args[kInlineArgs];
};

// The call of the innermost running wrapper of the TF layer on this thread:
// a call of the C API from another thread, while the simulator runs a task,
// has none. Hidden, as the whole library is, and declared so, so that every
// read is a direct one; __thread, constant-initialized, needs no wrapper
// that would have to be found at run time.
TF_LOCAL extern __thread Call *g_call;

// A call record for the task call p_handle, its arguments not read yet.
inline void init_call(Call &p_call, vpiHandle p_handle) {
  p_call.handle = p_handle;
  p_call.args = p_call.inline_args;
  p_call.nargs = 0;
  p_call.loaded = false;
  p_call.shared = false;
}
// Releases what the record holds of its own.
inline void release_call(Call &p_call) {
  if (!p_call.shared && p_call.args != p_call.inline_args) free(p_call.args);
  p_call.args = p_call.inline_args;
  p_call.shared = false;
}
// Reads the argument handles once per call site, or once per call when they
// could not be kept. On exhausted memory the call is reported, the
// simulation asked to finish, and the call has no arguments.
void load_args(Call &p_call);
// Decides the class of p_arg.
void classify(Arg &p_arg);

// The call that the TF routines work on, for the duration of one routine.
class Current {
 public:
  Current() : call_(g_call) {
    if (call_ || !host_on_simulator_thread()) return;
    init_call(foreign_, vpi_handle(vpiSysTfCall, nullptr));
    if (foreign_.handle) call_ = &foreign_;
  }
  ~Current() {
    if (call_ == &foreign_) release_call(foreign_);
  }
  Current(const Current &) = delete;
  Current &operator=(const Current &) = delete;

  vpiHandle handle() const { return call_ ? call_->handle : nullptr; }

  int nump() {
    if (!call_) return 0;
    load_args(*call_);
    return call_->nargs;
  }

  // Argument p_n, classified; NULL when the call has no such argument.
  Arg *arg(PLI_INT32 p_n) {
    if (p_n < 1 || p_n > nump()) return nullptr;
    Arg *l_arg = &call_->args[p_n - 1];
    if (!l_arg->classified) classify(*l_arg);
    return l_arg;
  }

 private:
  Call *call_;
  Call foreign_;
};

struct Digits {
  const char *bits;  // '0', '1', 'x' or 'z' (either case), most significant first; NULL: none
  size_t width;
  bool is_signed;
};

// The value of an argument of the real form.
double real_value(vpiHandle p_handle);
// The value of a bit-valued argument as binary digits. The digits belong to
// the simulator or to a buffer of this file until the next value is read.
Digits binary_digits(Arg &p_arg);

// tf_getcstringp and tf_strgetp of argument p_n of the current call.
char *cstring_of(int p_n);
char *strget_of(PLI_INT32 p_n, PLI_INT32 p_letter);

}  // namespace task_args

#endif
