// The TF routines of the DPI-C library, over the current DPI call
// (dpi_call.h): the task handlers read the arguments of a DPI function as
// they would read those of a system task call. They have hidden visibility,
// so the monitor's calls bind inside the library; tf_strgettime,
// tf_dofinish, mc_scan_plusargs and io_printf are the shared ones of
// vpi_common/tf_over_vpi.cpp.
#include <veriuser.h>

#include "hosts/dpi/dpi_call.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

// The argument p_n of the current call, or NULL.
const DpiArg *arg(PLI_INT32 p_n) {
  const DpiCall *l_call = dpi_current_call();
  if (!l_call || p_n < 1 || p_n > l_call->nargs) return nullptr;
  return &l_call->args[p_n - 1];
}

}  // namespace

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
  return l_call ? const_cast<char *>(dpi_scope_name(l_call->scope)) : nullptr;
}

TF_LOCAL PLI_BYTE8 *tf_getinstance(void) { return reinterpret_cast<PLI_BYTE8 *>(dpi_current_call()); }
