// The TF routines over VPI task calls, for a host that brings its own TF
// layer (the VPI module, and any other host on VPI that links this file):
// the PLI 1.0 routines that the monitor calls, over the current task call
// of task_args.h, and the registration of a PLI 1.0 task table as VPI system
// tasks. The routines that need no task call (time, finish, plusargs,
// io_printf) are in tf_over_vpi.cpp. Every routine here has hidden
// visibility, so the monitor's calls bind inside the host's library even when
// the simulator has a PLI 1.0 layer of its own loaded.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/for_hosts.h"
#include "hosts/vpi_common/task_args.h"
#include "hosts/vpi_common/vpi_common.h"

using namespace task_args;  // this file is the TF layer over task_args.h

namespace {

TextBuffer g_mipname{};  // tf_mipname

// Runs a checktf or calltf with its call as the current one.
class CallScope {
 public:
  CallScope() : previous_(g_call) {
    init_call(call_, vpi_handle(vpiSysTfCall, nullptr));
    g_call = &call_;
  }
  ~CallScope() {
    release_call(call_);
    g_call = previous_;
  }
  CallScope(const CallScope &) = delete;
  CallScope &operator=(const CallScope &) = delete;

 private:
  Call call_;
  Call *previous_;
};

// The low 32 bits of a value, x and z read as 0, sign-extended when the value
// is signed and narrower.
PLI_INT32 low_word(const Digits &p_digits) {
  uint32_t l_word = 0;
  size_t l_from = p_digits.width > 32 ? p_digits.width - 32 : 0;
  for (size_t i = l_from; i < p_digits.width; ++i) {
    l_word = (l_word << 1) | (p_digits.bits[i] == '1' ? 1u : 0u);
  }
  if (p_digits.is_signed && p_digits.width > 0 && p_digits.width < 32 && p_digits.bits[0] == '1') {
    l_word |= ~0u << p_digits.width;
  }
  return static_cast<PLI_INT32>(l_word);
}

// The nearest integer to a real (halves away from zero), modulo 2^32.
PLI_INT32 real_low_word(double p_value) {
  if (!std::isfinite(p_value)) return 0;
  double l_low = std::fmod(std::round(p_value), 4294967296.0);
  if (l_low < 0) l_low += 4294967296.0;
  return static_cast<PLI_INT32>(static_cast<uint32_t>(l_low));
}

PLI_INT32 run_checktf(PLI_BYTE8 *p_cell) {
  auto *l_cell = reinterpret_cast<s_tfcell *>(p_cell);
  CallScope l_scope;
  l_cell->checktf(l_cell->data, reason_checktf);
  return 0;
}

PLI_INT32 run_calltf(PLI_BYTE8 *p_cell) {
  auto *l_cell = reinterpret_cast<s_tfcell *>(p_cell);
  CallScope l_scope;
  l_cell->calltf(l_cell->data, reason_calltf);
  return 0;
}

// The width of a function's value: its sizetf's answer, 32 without one.
PLI_INT32 run_sizetf(PLI_BYTE8 *p_cell) {
  auto *l_cell = reinterpret_cast<s_tfcell *>(p_cell);
  return l_cell->sizetf ? l_cell->sizetf(l_cell->data, reason_sizetf) : 32;
}

}  // namespace

void vpi_register_tf_table(s_tfcell *p_table) noexcept {
  if (!p_table) return;
  for (s_tfcell *l_cell = p_table; l_cell->type != 0; ++l_cell) {
    const char *l_name = l_cell->tfname ? l_cell->tfname : "(unnamed)";
    bool l_function = l_cell->type == userfunction;
    if ((l_cell->type != usertask && !l_function) || !l_cell->tfname || !l_cell->calltf) {
      printf("ERROR(%s): %s is not a task or function with a calltf; it is not registered\n",
             kModule, l_name);
      continue;
    }
    s_vpi_systf_data l_task{};
    l_task.type = l_function ? vpiSysFunc : vpiSysTask;
    if (l_function) {
      l_task.sysfunctype = vpiSizedFunc;
      l_task.sizetf = run_sizetf;
    }
    l_task.tfname = l_cell->tfname;
    l_task.calltf = run_calltf;
    l_task.compiletf = l_cell->checktf ? run_checktf : nullptr;
    l_task.user_data = reinterpret_cast<PLI_BYTE8 *>(l_cell);
    if (!vpi_register_systf(&l_task)) {
      printf("ERROR(%s): the simulator refused to register %s\n", kModule, l_name);
    }
  }
}

// --- the TF routines ---

TF_LOCAL PLI_INT32 tf_nump(void) { return Current().nump(); }

TF_LOCAL PLI_INT32 tf_typep(PLI_INT32 narg) {
  Current l_current;
  Arg *l_arg = l_current.arg(narg);
  return l_arg ? l_arg->type_code : tf_nullparam;
}

TF_LOCAL char *tf_getcstringp(int nparam) { return cstring_of(nparam); }

TF_LOCAL PLI_INT32 tf_getp(PLI_INT32 n) {
  Current l_current;
  Arg *l_arg = l_current.arg(n);
  if (!l_arg) return 0;
  if (l_arg->form == VpiValueForm::kReal) return real_low_word(real_value(l_arg->handle));
  Digits l_digits = binary_digits(*l_arg);
  return l_digits.bits ? low_word(l_digits) : 0;
}

TF_LOCAL char *tf_strgetp(PLI_INT32 n, PLI_INT32 letter) { return strget_of(n, letter); }

// 0 when the value was written; 1 when the argument does not exist or cannot
// be written (a constant, parameter, net or expression).
TF_LOCAL PLI_INT32 tf_putp(PLI_INT32 n, PLI_INT32 value) {
  Current l_current;
  if (n == 0) {  // the value of a system function; a task has none
    if (!l_current.handle() || vpi_get(vpiType, l_current.handle()) != vpiSysFuncCall) return 1;
    s_vpi_value l_result{};
    l_result.format = vpiIntVal;
    l_result.value.integer = value;
    vpi_put_value(l_current.handle(), &l_result, nullptr, vpiNoDelay);
    return 0;
  }
  Arg *l_arg = l_current.arg(n);
  if (!l_arg || !l_arg->writable) return 1;
  s_vpi_value l_value{};
  if (l_arg->form == VpiValueForm::kReal) {
    l_value.format = vpiRealVal;
    l_value.value.real = value;
    vpi_put_value(l_arg->handle, &l_value, nullptr, vpiNoDelay);
    return 0;
  }
  PLI_INT32 l_width = vpi_get(vpiSize, l_arg->handle);
  if (l_width < 1) return 1;
  // The value sign-extended to the width; the simulator drops the bits above it.
  size_t l_nwords = (static_cast<size_t>(l_width) + 31) / 32;
  s_vpi_vecval l_inline[4];
  s_vpi_vecval *l_vector = l_inline;
  if (l_nwords > 4) {
    l_vector = static_cast<s_vpi_vecval *>(core_malloc(sizeof(s_vpi_vecval) * l_nwords));
    if (!l_vector) {
      out_of_memory("a value to write");
      return 1;
    }
  }
  l_vector[0].aval = value;
  l_vector[0].bval = 0;
  for (size_t w = 1; w < l_nwords; ++w) {
    l_vector[w].aval = value < 0 ? -1 : 0;
    l_vector[w].bval = 0;
  }
  l_value.format = vpiVectorVal;
  l_value.value.vector = l_vector;
  vpi_put_value(l_arg->handle, &l_value, nullptr, vpiNoDelay);
  if (l_vector != l_inline) free(l_vector);
  return 0;
}

TF_LOCAL char *tf_mipname(void) {
  Current l_current;
  if (!l_current.handle()) return nullptr;
  vpiHandle l_scope = vpi_handle(vpiScope, l_current.handle());
  const char *l_name = l_scope ? vpi_get_str(vpiFullName, l_scope) : nullptr;
  return l_name ? copy_text(g_mipname, l_name) : nullptr;
}

TF_LOCAL PLI_BYTE8 *tf_getinstance(void) {
  return reinterpret_cast<PLI_BYTE8 *>(Current().handle());
}

// The VPI module asks for the end each time: Icarus does nothing more on a
// second request.
bool tf_host_before_finish() { return true; }

