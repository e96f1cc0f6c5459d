// The one classifier of task arguments for the hosts that read them through
// VPI: host_arg_kind of the hosts whose tasks the simulator calls, and the
// VPI module's TF layer, which derives its type codes and value forms from it.
//
// The type codes are veriuser.h's, as Icarus's own layer gives them for
// Verilog objects: variables and memory words read-write (11), bit- and
// part-selects read-only (10) although tf_putp writes those of variables.
// Where Icarus's codes misstate the argument, ours do not: SystemVerilog
// integer variables are read-write (11, Icarus 10), real parameters and real
// system functions read-only real (15, Icarus 10).
#include <veriuser.h>
#include <sv_vpi_user.h>

#include "hosts/vpi_common/vpi_common.h"

namespace {

// IEEE 1364 object type of a bit-select; Icarus's header lacks it because
// Icarus gives its bit-selects the type vpiPartSelect.
constexpr PLI_INT32 kVpiBitSelect = 17;

// A variable of bits (a reg, an integer or time variable, or one of the
// SystemVerilog integer types), which a value can be written into.
bool is_bit_variable(PLI_INT32 p_type) {
  switch (p_type) {
    case vpiReg:
    case vpiIntegerVar:
    case vpiTimeVar:
    case vpiLongIntVar:
    case vpiShortIntVar:
    case vpiIntVar:
    case vpiByteVar:
    case vpiBitVar:
      return true;
    default:
      return false;
  }
}

VpiArgClass of(HostArgKind p_kind, VpiValueForm p_form, int p_code, bool p_writable) {
  return VpiArgClass{p_kind, p_form, p_code, p_writable, false};
}

}  // namespace

VpiArgClass vpi_classify_arg(vpiHandle p_arg) {
  PLI_INT32 l_type = vpi_get(vpiType, p_arg);
  switch (l_type) {
    case vpiConstant:
    case vpiParameter: {
      // Icarus gives expressions and the results of string functions as
      // constants too.
      bool l_literal = l_type == vpiConstant;
      PLI_INT32 l_const = vpi_get(vpiConstType, p_arg);
      if (l_const == vpiStringConst) {
        return l_literal ? of(kArgLiteral, VpiValueForm::kLiteral, tf_string, false)
                         : of(kArgStringParam, VpiValueForm::kText, tf_readonly, false);
      }
      if (l_const == vpiRealConst) {
        return of(l_literal ? kArgReal : kArgRealParam, VpiValueForm::kReal, tf_readonlyreal,
                  false);
      }
      return of(kArgOther, VpiValueForm::kVector, tf_readonly, false);
    }
    case vpiStringVar:
      return of(kArgStringVar, VpiValueForm::kText, tf_readonly, false);
    case vpiRealVar:
      return of(kArgRealVar, VpiValueForm::kReal, tf_readwritereal, true);
    case vpiNet:
      return of(kArgOther, VpiValueForm::kVector, tf_readonly, false);
    case vpiPartSelect:
    case kVpiBitSelect: {
      // A select is written only when it selects from a variable. Icarus
      // gives no parent for a select of a memory word, and ignores writes
      // into one.
      vpiHandle l_parent = vpi_handle(vpiParent, p_arg);
      PLI_INT32 l_parent_type = l_parent ? vpi_get(vpiType, l_parent) : 0;
      bool l_of_variable = is_bit_variable(l_parent_type) || l_parent_type == vpiMemoryWord;
      return of(l_of_variable ? kArgVariable : kArgOther, VpiValueForm::kVector, tf_readonly,
                l_of_variable);
    }
    case vpiSysFuncCall: {
      PLI_INT32 l_func = vpi_get(vpiFuncType, p_arg);
      if (l_func == vpiRealFunc) return of(kArgReal, VpiValueForm::kReal, tf_readonlyreal, false);
      if (l_func == vpiTimeFunc) return of(kArgTimeFunc, VpiValueForm::kSysVector, tf_readonly, false);
      if (l_func == vpiStringFunc) return of(kArgLiteral, VpiValueForm::kSysVector, tf_readonly, false);
      return of(kArgOther, VpiValueForm::kSysVector, tf_readonly, false);
    }
    case vpiMemoryWord: {
      VpiArgClass l_class = of(kArgVariable, VpiValueForm::kVector, tf_readwrite, true);
      l_class.memory_word = true;
      return l_class;
    }
    default:
      if (is_bit_variable(l_type)) return of(kArgVariable, VpiValueForm::kVector, tf_readwrite, true);
      return of(kArgOther, VpiValueForm::kNone, tf_readonly, false);
  }
}

bool vpi_word_index_in_range(vpiHandle p_word) {
  vpiHandle l_memory = vpi_handle(vpiParent, p_word);
  if (!l_memory) return false;
  vpiHandle l_left = vpi_handle(vpiLeftRange, l_memory);
  vpiHandle l_right = vpi_handle(vpiRightRange, l_memory);
  if (!l_left || !l_right) return false;
  s_vpi_value l_value{};
  l_value.format = vpiIntVal;
  vpi_get_value(l_left, &l_value);
  PLI_INT32 l_from = l_value.value.integer;
  l_value.format = vpiIntVal;
  vpi_get_value(l_right, &l_value);
  PLI_INT32 l_to = l_value.value.integer;
  if (l_from > l_to) {
    PLI_INT32 l_swap = l_from;
    l_from = l_to;
    l_to = l_swap;
  }
  PLI_INT32 l_index = vpi_get(vpiIndex, p_word);
  return l_index >= l_from && l_index <= l_to;
}
