// The DPI-C front end: each DPI function runs the handler of its system task
// on a call made of its own arguments, and the TF routines below read that
// call. So a message, an enable change or a limit goes the same road as
// through the system tasks: the same filter, line writer, limits and notices.
//
// A message comes formatted from the SystemVerilog side; it is handed to
// $dispmon's handler as the format "%s" with the text as its one value, so
// the text is printed as it is, '%' included.
//
// One lock serializes the DPI functions: a multi-threaded model may call them
// from several threads, and the monitor's state is not guarded otherwise.
// Once the monitor has ended the run (internal finish), the functions that
// print do nothing, so nothing more of that time step is printed; those that
// only read the state still answer.
//
// The TF routines have hidden visibility, so the monitor's calls bind inside
// the library; tf_strgettime, tf_dofinish, mc_scan_plusargs and io_printf are
// the shared ones of vpi_common/tf_over_vpi.cpp.
#include "hosts/dpi/kestrane_dpi.h"

#include <cstring>
#include <initializer_list>

#include <veriuser.h>

#include "hosts/dpi/dpi_call.h"
#include "hosts/vpi_common/vpi_common.h"
#include "kestrane/monitor.h"

namespace {

bool g_first_call_seen = false;
bool g_drop_top = false;  // Verilator puts "TOP." in front of every scope name
const char kFormatAsIs[] = "%s";

// The boot line, when the simulator loads the library, as a PLI 1.0 loader
// prints it; the task table is not needed here. Nothing else is asked of the
// simulator yet: its model and command line may not exist before it starts.
__attribute__((constructor)) void boot() { monitor_pli_boot(); }

// What the simulator tells once it runs: which simulator it is.
void first_call() {
  if (g_first_call_seen) return;
  g_first_call_seen = true;
  s_vpi_vlog_info l_info{};
  if (vpi_get_vlog_info(&l_info) && l_info.product) {
    g_drop_top = strcmp(l_info.product, "Verilator") == 0;
  }
}

DpiArg text(const char *p_text) { return DpiArg{DpiArg::kText, p_text, 0, nullptr}; }
DpiArg integer(int p_value) { return DpiArg{DpiArg::kInt, nullptr, p_value, nullptr}; }
DpiArg output(int *p_out) { return DpiArg{DpiArg::kOutput, nullptr, 0, p_out}; }

enum class Prints { kYes, kNo };

// Runs p_handler with a call of the given arguments as the current one; its
// location is p_file:p_line when the caller names it.
template <typename Handler>
void run(Prints p_prints, std::initializer_list<DpiArg> p_args, Handler p_handler,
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
    first_call();
    if (l_work->prints == Prints::kYes && dpi_run_ended()) return;
    (*l_work->handler)();
  }, &l_work);
}

// The argument p_n of the current call, or NULL.
const DpiArg *arg(PLI_INT32 p_n) {
  const DpiCall *l_call = dpi_current_call();
  if (!l_call || p_n < 1 || p_n > l_call->nargs) return nullptr;
  return &l_call->args[p_n - 1];
}

}  // namespace

// --- the DPI functions ---

void kestrane_dispmon(const char *unit, int tag, const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_dispmon_mon(); });
}

void kestrane_writemon(const char *unit, int tag, const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_writemon_mon(); });
}

void kestrane_dispmon_at(const char *file, int line, const char *unit, int tag,
                         const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_dispmon_mon(); }, file, line);
}

void kestrane_writemon_at(const char *file, int line, const char *unit, int tag,
                          const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(kFormatAsIs), text(msg)},
      [] { do_writemon_mon(); }, file, line);
}

svBit kestrane_dispmon_enabled(const char *unit, int tag) noexcept {
  svBit l_enabled = 0;
  // Asking may build the unit table, whose start-up notices then name the
  // caller's instance.
  run(Prints::kYes, {}, [&] { l_enabled = cDispmonEnabled(unit, tag) ? 1 : 0; });
  return l_enabled;
}

void kestrane_ch_dispmon(const char *unit, int tag, int value) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), integer(value)}, [] { do_ch_dispmon(); });
}

void kestrane_parse_ch_dispmon(const char *spec) noexcept {
  run(Prints::kYes, {text(spec)}, [] { parse_ch_dispmon(); });
}

void kestrane_check_num_dispmon_errors(int *count) noexcept {
  run(Prints::kNo, {output(count)}, [] { check_num_dispmon_errors(); });
}

void kestrane_check_mon(int *finish_type, int *pending) noexcept {
  run(Prints::kNo, {output(finish_type), output(pending)}, [] { check_mon(); });
}

void kestrane_enable_dispmon_finish(int value) noexcept {
  run(Prints::kNo, {integer(value)}, [] { enable_dispmon_finish(); });
}

void kestrane_dispmon_expect(const char *unit, int tag, int count, const char *msg) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), integer(count), text(msg)},
      [] { do_dispmon_expect(); });
}

void kestrane_ch_dispmon_scope(const char *pattern, const char *unit, int tag,
                               int value) noexcept {
  run(Prints::kYes, {text(pattern), text(unit), integer(tag), integer(value)},
      [] { do_ch_dispmon_scope(); });
}

void kestrane_dispmon_waive(const char *unit, int tag, const char *msg,
                            const char *pattern) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), text(msg), text(pattern)},
      [] { do_dispmon_waive(); });
}

void kestrane_dispmon_require(const char *unit, int tag, int count) noexcept {
  run(Prints::kYes, {text(unit), integer(tag), integer(count)}, [] { do_dispmon_require(); });
}

svBit kestrane_dispmon_wanted(const char *unit, int tag) noexcept {
  svBit l_wanted = 0;
  run(Prints::kYes, {}, [&] { l_wanted = cDispmonWanted(unit, tag) ? 1 : 0; });
  return l_wanted;
}

void kestrane_dispmon_recorder(const char *unit) noexcept {
  run(Prints::kYes, {text(unit)}, [] { do_dispmon_recorder(); });
}

// --- the TF routines over the current call ---

TF_LOCAL PLI_INT32 tf_nump(void) {
  const DpiCall *l_call = dpi_current_call();
  return l_call ? l_call->nargs : 0;
}

// Texts are literal strings to the handlers; integers are read-only values and
// outputs read-write variables, as the task's arguments would be.
TF_LOCAL PLI_INT32 tf_typep(PLI_INT32 narg) {
  const DpiArg *l_arg = arg(narg);
  if (!l_arg) return tf_nullparam;
  switch (l_arg->kind) {
    case DpiArg::kText: return tf_string;
    case DpiArg::kInt: return tf_readonly;
    case DpiArg::kOutput: return tf_readwrite;
  }
  return tf_nullparam;
}

// The text of a string argument; NULL for the others. The text belongs to the
// simulator for the duration of the DPI call.
TF_LOCAL char *tf_getcstringp(int nparam) {
  const DpiArg *l_arg = arg(nparam);
  return l_arg && l_arg->kind == DpiArg::kText ? const_cast<char *>(l_arg->text) : nullptr;
}

TF_LOCAL PLI_INT32 tf_getp(PLI_INT32 n) {
  const DpiArg *l_arg = arg(n);
  if (!l_arg) return 0;
  if (l_arg->kind == DpiArg::kInt) return l_arg->value;
  if (l_arg->kind == DpiArg::kOutput && l_arg->out) return *l_arg->out;
  return 0;
}

// A string argument gives its text for every letter, as a literal string does.
TF_LOCAL char *tf_strgetp(PLI_INT32 n, PLI_INT32) { return tf_getcstringp(n); }

// 0 when the value was written into an output; 1 for the other arguments.
TF_LOCAL PLI_INT32 tf_putp(PLI_INT32 n, PLI_INT32 value) {
  const DpiArg *l_arg = arg(n);
  if (!l_arg || l_arg->kind != DpiArg::kOutput || !l_arg->out) return 1;
  *l_arg->out = value;
  return 0;
}

// The scope of the current DPI call without the simulator's own wrapper, so
// that the monitor drops the top module as it does for a system task:
// Verilator's "TOP.top.u0" gives "top.u0", shown as "u0".
TF_LOCAL char *tf_mipname(void) {
  const DpiCall *l_call = dpi_current_call();
  if (!l_call || !l_call->scope) return nullptr;
  const char *l_name = svGetNameFromScope(l_call->scope);
  if (!l_name) return nullptr;
  if (g_drop_top && strncmp(l_name, "TOP.", 4) == 0) l_name += 4;
  return const_cast<char *>(l_name);
}

TF_LOCAL PLI_BYTE8 *tf_getinstance(void) { return reinterpret_cast<PLI_BYTE8 *>(dpi_current_call()); }
