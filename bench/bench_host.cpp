/*
 * Answers the simulator's TF routines from a single shared record, so that monitor code can run in
 * a plain process. begin_call points the record at an argument array and an instance name, the tf_
 * functions read it back, and end_call clears it. The time text and the finish count sit outside
 * that cycle and carry over from call to call.
 */
#include "bench_host.h"

#include <veriuser.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fake_services.h"

namespace bench_host {
namespace {

struct State {
  const Arg *args = nullptr;
  int nargs = 0;
  const char *instance = nullptr;
  const char *time = "0";
  int finishes = 0;
};

State g_state;

const Arg *arg(int n) {
  // Arguments count from 1: with six, n = 6 reads args[5], while 0 and 7 give null. After end_call
  // nargs is 0, so the null array is never indexed.
  if (n < 1 || n > g_state.nargs) return nullptr;
  return &g_state.args[n - 1];
}

}  // namespace

const Arg kDispmonCall[6] = {
    {tf_string, 0, "cpu", "cpu", "cpu", "cpu", "cpu"},
    {tf_readonly, 5, "", "", "", "5", "05"},
    {tf_string, 0, "value %h count %d name %s", "", "", "", ""},
    {tf_readwrite, 0xbeef, "", "", "", "48879", "0000beef"},
    {tf_readwrite, 42, "*", "", "", "42", "0000002a"},
    {tf_string, 0, "core_alu", "core_alu", "core_alu", "core_alu", "core_alu"},
};

void begin_call(const Arg *args, int nargs, const char *instance) {
  g_state.args = args;
  g_state.nargs = nargs;
  g_state.instance = instance;
}

void end_call() {
  g_state.args = nullptr;
  g_state.nargs = 0;
  g_state.instance = nullptr;
}

// The time text and the exact ticks the library reads through the host
// services stay one time.
void set_time(const char *time) {
  // Only the pointer is kept, so the text must outlive its use here.
  g_state.time = time;
  fake_services::set_time_ticks(std::strtoull(time, nullptr, 10));
}

int finish_requests() { return g_state.finishes; }

}  // namespace bench_host

using bench_host::g_state;

// The TF routines, as the monitor declares them through veriuser.h.

PLI_INT32 tf_nump(void) { return g_state.nargs; }

PLI_INT32 tf_typep(PLI_INT32 narg) {
  const bench_host::Arg *a = bench_host::arg(narg);
  return a ? a->type : tf_nullparam;
}

char *tf_getcstringp(int nparam) {
  const bench_host::Arg *a = bench_host::arg(nparam);
  return a ? const_cast<char *>(a->text) : nullptr;
}

PLI_INT32 tf_getp(PLI_INT32 n) {
  const bench_host::Arg *a = bench_host::arg(n);
  return a ? a->value : 0;
}

PLI_INT32 tf_putp(PLI_INT32 n, PLI_INT32 value) {
  (void)n;
  (void)value;
  // The value is dropped, so a later tf_getp still gives the record's own.
  return 0;
}

char *tf_strgetp(PLI_INT32 n, PLI_INT32 format) {
  const bench_host::Arg *a = bench_host::arg(n);
  if (!a) return nullptr;
  switch (format) {
    case 'b': case 'B': return const_cast<char *>(a->bin);
    case 'o': case 'O': return const_cast<char *>(a->oct);
    case 'd': case 'D': return const_cast<char *>(a->dec);
    case 'h': case 'H': return const_cast<char *>(a->hex);
    default: return nullptr;
  }
}

PLI_BYTE8 *tf_getinstance(void) { return const_cast<char *>(g_state.instance); }

char *tf_mipname(void) { return const_cast<char *>(g_state.instance); }

char *tf_strgettime(void) { return const_cast<char *>(g_state.time); }

int tf_dofinish(void) {
  // Only counts the request and returns, so the process keeps running.
  ++g_state.finishes;
  return 0;
}

char *mc_scan_plusargs(char *plusarg) {
  (void)plusarg;
  return nullptr;
}

void io_printf(const char *format, ...) {
  va_list l_args;
  va_start(l_args, format);
  vprintf(format, l_args);
  va_end(l_args);
}
