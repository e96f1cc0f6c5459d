// What the monitor may read from, and write into, each kind of argument.
#include "core/args.h"

#include <cctype>
#include <cstdint>

#include <veriuser.h>

#include "core/callsite.h"
#include "core/numbers.h"
#include "core/usage.h"
#include "sinks/sinks.h"

// Sorts task arguments by kind, so that reals, time functions and string variables are read
// another way or refused before a TF routine gets them. args_check_site counts the call sites that
// hold such arguments, and the readers below ask for the kind again at each call. A refusal prints
// one usage line naming the argument and the hierarchy.
long g_look_at_units = 0;
long g_look_at_tags = 0;
long g_look_at_formats = 0;
long g_look_at_values = 0;

namespace {

bool is_real(HostArgKind p_kind) {
  return p_kind == kArgReal || p_kind == kArgRealVar || p_kind == kArgRealParam;
}

const char *hierarchy() {
  // With no current instance the name is NULL, which %s must not be given.
  const char *l_name = current_instance_name();
  return l_name ? l_name : "NULL";
}

}  // namespace

HostArgKind arg_kind(int p_n) {
  HostArgKind l_kind = host_arg_kind(p_n);
  // The fallback below can't tell a time function or a string parameter, so without the host's
  // answer these stay kArgUnknown and count as readable.
  if (l_kind != kArgUnknown) return l_kind;
  // Without the host's answer, the TF type codes tell reals and literals.
  switch (tf_typep(p_n)) {
    case tf_string: return kArgLiteral;
    case tf_readonlyreal: return kArgReal;
    case tf_readwritereal: return kArgRealVar;
    default: return kArgUnknown;
  }
}

bool arg_is_string(int p_n) {
  if (tf_typep(p_n) == tf_string) return true;
  HostArgKind l_kind = host_arg_kind(p_n);
  return l_kind == kArgLiteral || l_kind == kArgStringParam || l_kind == kArgStringVar;
}

void args_check_site(int p_nump) {
  if (p_nump >= 1 && !arg_text_readable(1)) ++g_look_at_units;
  if (p_nump >= 2 && (arg_kind(2) == kArgTimeFunc || is_real(arg_kind(2)))) ++g_look_at_tags;
  if (p_nump >= 3 && !arg_text_readable(3)) ++g_look_at_formats;
  for (int n = 4; n <= p_nump; ++n) {
    HostArgKind l_kind = arg_kind(n);
    if (is_real(l_kind) || l_kind == kArgTimeFunc || l_kind == kArgStringVar ||
        l_kind == kArgStringParam) {
      ++g_look_at_values;
      // One such value is enough: a site with three reals adds 1, not 3.
      return;
    }
  }
}

bool arg_text_readable(int p_n) {
  HostArgKind l_kind = arg_kind(p_n);
  return !is_real(l_kind) && l_kind != kArgTimeFunc;
}

int32_t arg_int(int p_n) {
  HostArgKind l_kind = arg_kind(p_n);
  if (l_kind != kArgTimeFunc && !is_real(l_kind)) return tf_getp(p_n);
  const char *l_text = tf_strgetp(p_n, 'd');
  if (!l_text) return 0;
  // Going through uint32_t keeps the low 32 bits, as tf_getp does: a time of 4294967301 gives 5.
  return static_cast<int32_t>(static_cast<uint32_t>(decimal_as_u64(read_decimal(l_text, true))));
}

const char *arg_binary_digits(int p_n, const char *p_text) {
  if (!p_text || !is_real(arg_kind(p_n))) return p_text;
  while (p_text[0] == '0' && p_text[1] != '\0') ++p_text;
  // Points into p_text, so it is no copy to free. The last digit stays: "00101" gives "101", "000"
  // gives "0".
  return p_text;
}

bool arg_conversion_readable(int p_n, char p_letter) {
  HostArgKind l_kind = arg_kind(p_n);
  char l_radix = static_cast<char>(tolower(static_cast<unsigned char>(p_letter)));
  bool l_refused = false;
  switch (l_kind) {
    case kArgReal:
    case kArgRealVar:
      // Returns before the usage line, so this refusal is silent, unlike those through l_refused.
      if (l_radix == 's') return false;  // unreadable as text, as an unreadable text
      l_refused = l_radix == 'o';
      break;
    case kArgRealParam:
      if (l_radix == 's') return false;
      l_refused = l_radix != 'd';
      break;
    case kArgTimeFunc:
      l_refused = l_radix == 's';
      break;
    case kArgStringParam:
      l_refused = l_radix == 'o';
      break;
    case kArgStringVar:
      l_refused = l_radix != 's';
      break;
    default:
      break;
  }
  if (l_refused) {
    usage_line("argument not readable",
               "ERROR: argument %d of $dispmon cannot be read for %%%c; it is left out. "
               "Hierarchy is '%s'",
               p_n, p_letter, hierarchy());
  }
  return !l_refused;
}

bool arg_writable(int p_n, const char *p_task) {
  HostArgKind l_kind = host_arg_kind(p_n);
  // Asks the host alone, not arg_kind: an argument of unknown kind counts as writable, whatever
  // its TF type code.
  if (l_kind == kArgUnknown || l_kind == kArgVariable || l_kind == kArgRealVar) return true;
  usage_line("argument not writable",
             "ERROR(%s): argument %d is not a variable that can be written; it is left alone. "
             "Hierarchy is '%s'",
             p_task, p_n, hierarchy());
  return false;
}
