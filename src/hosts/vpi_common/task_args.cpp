// The current task call and its arguments as values (task_args.h), and the
// value texts of the hosts whose system tasks the simulator calls through
// VPI: host_arg_text.
#include "hosts/vpi_common/task_args.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/for_hosts.h"
#include "core/host.h"

namespace task_args {

namespace {

// Room for p_len characters and a terminator; NULL after a reported failure.
char *reserve(TextBuffer &p_buf, size_t p_len) {
  if (p_len < p_buf.size) return p_buf.data;
  size_t l_size = p_len + 1;
  if (l_size == 0) {
    out_of_memory("a simulator text");
    return nullptr;
  }
  if (p_buf.size <= SIZE_MAX / 2 && l_size < 2 * p_buf.size) l_size = 2 * p_buf.size;
  auto *l_data = static_cast<char *>(core_realloc(p_buf.data, l_size));
  if (!l_data) {
    out_of_memory("a simulator text");
    return nullptr;
  }
  p_buf.data = l_data;
  p_buf.size = l_size;
  return l_data;
}

TextBuffer g_cstring{};  // tf_getcstringp
TextBuffer g_strget{};   // tf_strgetp
TextBuffer g_digits{};   // binary digits built from a text or a real

// The arguments of each task call site, kept from its first call on: the
// simulator's handles of a call site and of its arguments stay the same for
// the whole run, and their classes do not change. Kept, a routine call of
// any task (ours or another application's) finds its argument at once,
// however many arguments the call has. Open addressing keyed by the call's
// handle, at most half full; freed at the end of the simulation.
struct SiteArgs {
  vpiHandle handle;
  Arg *args;
  int nargs;
};
constexpr size_t kMaxSites = size_t{1} << 20;
SiteArgs *g_sites = nullptr;
size_t g_sites_size = 0;
size_t g_sites_used = 0;

SiteArgs *find_site(vpiHandle p_handle) {
  if (!g_sites_size) return nullptr;
  for (size_t i = pointer_slot(p_handle, g_sites_size);; i = (i + 1) & (g_sites_size - 1)) {
    if (!g_sites[i].handle) return nullptr;
    if (g_sites[i].handle == p_handle) return &g_sites[i];
  }
}

PLI_INT32 release_sites(p_cb_data) {
  CoreLock l_lock;
  for (size_t i = 0; i < g_sites_size; ++i) free(g_sites[i].args);
  free(g_sites);
  g_sites = nullptr;
  g_sites_size = g_sites_used = 0;
  return 0;
}

void release_sites_at_end() {
  static s_vpi_time l_time{vpiSimTime, 0, 0, 0.0};
  s_cb_data l_cb{};
  l_cb.reason = cbEndOfSimulation;
  l_cb.cb_rtn = release_sites;
  l_cb.time = &l_time;
  if (vpiHandle l_handle = vpi_register_cb(&l_cb)) vpi_free_object(l_handle);
}

// Keeps a copy of the arguments of p_call for its site. Nothing is kept when
// memory is short: the site's calls then read their arguments each time.
void keep_site(const Call &p_call) {
  if (g_sites_used >= kMaxSites || !p_call.handle) return;
  if (2 * (g_sites_used + 1) > g_sites_size) {
    size_t l_size = g_sites_size ? 2 * g_sites_size : 64;
    auto *l_sites = static_cast<SiteArgs *>(core_malloc(sizeof(SiteArgs) * l_size));
    if (!l_sites) return;
    memset(l_sites, 0, sizeof(SiteArgs) * l_size);
    for (size_t i = 0; i < g_sites_size; ++i) {
      if (!g_sites[i].handle) continue;
      size_t j = pointer_slot(g_sites[i].handle, l_size);
      while (l_sites[j].handle) j = (j + 1) & (l_size - 1);
      l_sites[j] = g_sites[i];
    }
    if (!g_sites) release_sites_at_end();
    free(g_sites);
    g_sites = l_sites;
    g_sites_size = l_size;
  }
  Arg *l_args = nullptr;
  if (p_call.nargs > 0) {
    l_args = static_cast<Arg *>(core_malloc(sizeof(Arg) * static_cast<size_t>(p_call.nargs)));
    if (!l_args) return;
    memcpy(l_args, p_call.args, sizeof(Arg) * static_cast<size_t>(p_call.nargs));
  }
  size_t i = pointer_slot(p_call.handle, g_sites_size);
  while (g_sites[i].handle) i = (i + 1) & (g_sites_size - 1);
  g_sites[i] = SiteArgs{p_call.handle, l_args, p_call.nargs};
  ++g_sites_used;
}

// The simulator's text form of an argument, or NULL; the text belongs to the
// simulator until its next value call.
const char *simulator_text(vpiHandle p_handle, PLI_INT32 p_format) {
  s_vpi_value l_value{};
  l_value.format = p_format;
  l_value.value.str = nullptr;
  vpi_get_value(p_handle, &l_value);
  return l_value.format == p_format ? l_value.value.str : nullptr;
}

// The bits of a text, eight per byte, most significant first.
const char *text_digits(const char *p_text) {
  size_t l_len = strlen(p_text);
  if (l_len > (SIZE_MAX - 1) / 8) {
    out_of_memory("a simulator text");
    return nullptr;
  }
  char *l_out = reserve(g_digits, l_len * 8);
  if (!l_out) return nullptr;
  for (size_t i = 0; i < l_len; ++i) {
    auto l_byte = static_cast<unsigned char>(p_text[i]);
    for (size_t b = 0; b < 8; ++b) l_out[i * 8 + b] = (l_byte >> (7 - b)) & 1 ? '1' : '0';
  }
  l_out[l_len * 8] = '\0';
  return l_out;
}

// Whether tf_strgetp gives a text for p_letter: 'b', 'o', 'd' and 'h' in
// either case, and no 'x'.
bool radix_letter(PLI_INT32 p_letter) {
  switch (p_letter) {
    case 'b': case 'B': case 'o': case 'O': case 'd': case 'D': case 'h': case 'H': return true;
    default: return false;
  }
}

// The text of the digits in the radix of p_letter, in g_strget.
char *digits_in_radix(const Digits &p_digits, char p_letter) {
  char *l_text = core_radix_text(p_digits.bits, p_digits.width, p_digits.is_signed, p_letter,
                                 &g_strget.data, &g_strget.size);
  if (!l_text) out_of_memory("a simulator text");
  return l_text;
}

// A real is shown as the nearest integer (halves away from zero): 'd' in
// signed decimal, 'b', 'o' and 'h' without leading zeros, a negative value as
// its two's complement in 64 bits or, when larger, in one bit more than its
// magnitude needs. Infinities and NaN are shown as "inf", "-inf" and "nan".
char *real_in_radix(double p_value, char p_letter) {
  if (std::isnan(p_value)) return copy_text(g_strget, "nan");
  if (std::isinf(p_value)) return copy_text(g_strget, p_value < 0 ? "-inf" : "inf");
  double l_rounded = std::round(p_value);
  if (l_rounded == 0.0) l_rounded = 0.0;  // no "-0"
  if (p_letter == 'd' || p_letter == 'D') {
    char l_small[32];
    int l_len = snprintf(l_small, sizeof l_small, "%.0f", l_rounded);
    if (l_len < static_cast<int>(sizeof l_small)) return copy_text(g_strget, l_small);
    char *l_out = reserve(g_strget, static_cast<size_t>(l_len));
    if (l_out) snprintf(l_out, static_cast<size_t>(l_len) + 1, "%.0f", l_rounded);
    return l_out;
  }
  bool l_negative = l_rounded < 0;
  double l_magnitude = std::fabs(l_rounded);
  int l_exp = 0;
  double l_fraction = std::frexp(l_magnitude, &l_exp);  // magnitude = fraction * 2^exp
  size_t l_bits = l_magnitude == 0.0 ? 1 : static_cast<size_t>(l_exp);
  size_t l_width = l_bits;
  if (l_negative) l_width = l_bits + 1 > 64 ? l_bits + 1 : 64;
  char *l_out = reserve(g_digits, l_width);
  if (!l_out) return nullptr;
  memset(l_out, '0', l_width);
  l_out[l_width] = '\0';
  // The integer has at most 53 significant bits, the top ones of its magnitude.
  auto l_mantissa = static_cast<uint64_t>(std::ldexp(l_fraction, 53));
  for (int b = 0; b < 53 && static_cast<size_t>(b) < l_bits; ++b) {
    if ((l_mantissa >> (52 - b)) & 1) l_out[l_width - l_bits + static_cast<size_t>(b)] = '1';
  }
  if (l_negative) {
    for (size_t i = 0; i < l_width; ++i) l_out[i] = l_out[i] == '1' ? '0' : '1';
    for (size_t i = l_width; i-- > 0;) {  // add one
      if (l_out[i] == '0') {
        l_out[i] = '1';
        break;
      }
      l_out[i] = '0';
    }
  }
  return digits_in_radix(Digits{l_out, l_width, false}, p_letter);
}

// The bytes of a value's bits (x and z read as 0): leading zero bytes are
// dropped, later ones shown as blanks, as Icarus does for registers.
char *bytes_text(const Digits &p_digits) {
  size_t l_nbytes = (p_digits.width + 7) / 8;
  char *l_out = reserve(g_cstring, l_nbytes);
  if (!l_out) return nullptr;
  size_t l_len = 0;
  // Bytes from the most significant end; the first may hold fewer than 8 bits.
  size_t l_start = 0;
  size_t l_end = p_digits.width % 8 ? p_digits.width % 8 : 8;
  for (size_t n = 0; n < l_nbytes; ++n, l_start = l_end, l_end += 8) {
    unsigned l_byte = 0;
    for (size_t i = l_start; i < l_end; ++i) {
      l_byte = (l_byte << 1) | (p_digits.bits[i] == '1' ? 1u : 0u);
    }
    if (l_byte == 0 && l_len == 0) continue;
    l_out[l_len++] = l_byte == 0 ? ' ' : static_cast<char>(l_byte);
  }
  l_out[l_len] = '\0';
  return l_out;
}

}  // namespace

void out_of_memory(const char *p_what) {
  printf("ERROR(%s): Not enough memory for %s\n", kModule, p_what);
  vpi_control(vpiFinish, 0);
}

char *copy_text(TextBuffer &p_buf, const char *p_text) {
  size_t l_len = strlen(p_text);
  char *l_out = reserve(p_buf, l_len);
  if (l_out) memcpy(l_out, p_text, l_len + 1);
  return l_out;
}

__thread Call *g_call = nullptr;

// Reads the argument handles once per call site, or once per call when they
// could not be kept. On exhausted memory the call is reported, the
// simulation asked to finish, and the call has no arguments.
void load_args(Call &p_call) {
  if (p_call.loaded) return;
  p_call.loaded = true;
  if (const SiteArgs *l_site = p_call.handle ? find_site(p_call.handle) : nullptr) {
    p_call.args = l_site->args;
    p_call.nargs = l_site->nargs;
    p_call.shared = true;
    return;
  }
  vpiHandle l_iter = vpi_iterate(vpiArgument, p_call.handle);
  if (!l_iter) {
    keep_site(p_call);
    return;
  }
  int l_capacity = kInlineArgs;
  // vpi_scan frees the iterator once it gives NULL.
  while (vpiHandle l_arg = vpi_scan(l_iter)) {
    if (p_call.nargs == l_capacity) {
      size_t l_bytes = sizeof(Arg) * static_cast<size_t>(l_capacity) * 2;
      Arg *l_more = nullptr;
      if (p_call.args == p_call.inline_args) {
        l_more = static_cast<Arg *>(core_malloc(l_bytes));
        if (l_more) memcpy(l_more, p_call.inline_args, sizeof p_call.inline_args);
      } else {
        l_more = static_cast<Arg *>(core_realloc(p_call.args, l_bytes));
      }
      if (!l_more) {
        vpi_free_object(l_iter);
        release_call(p_call);
        p_call.nargs = 0;
        out_of_memory("the arguments of a task call");
        return;
      }
      p_call.args = l_more;
      l_capacity *= 2;
    }
    p_call.args[p_call.nargs++] = Arg{l_arg, false, VpiValueForm::kNone, tf_readonly, false, -1};
  }
  keep_site(p_call);
}

void classify(Arg &p_arg) {
  VpiArgClass l_class = vpi_classify_arg(p_arg.handle);
  p_arg.classified = true;
  p_arg.form = l_class.form;
  p_arg.type_code = l_class.type_code;
  p_arg.writable = l_class.writable;
}

double real_value(vpiHandle p_handle) {
  s_vpi_value l_value{};
  l_value.format = vpiRealVal;
  l_value.value.real = 0.0;
  vpi_get_value(p_handle, &l_value);
  return l_value.format == vpiRealVal ? l_value.value.real : 0.0;
}

// The value of a bit-valued argument as binary digits. The digits belong to
// the simulator or to g_digits until the next value is read.
Digits binary_digits(Arg &p_arg) {
  Digits l_digits{nullptr, 0, false};
  switch (p_arg.form) {
    case VpiValueForm::kVector:
    case VpiValueForm::kSysVector:
      if (p_arg.is_signed < 0) p_arg.is_signed = vpi_get(vpiSigned, p_arg.handle) == 1 ? 1 : 0;
      l_digits.is_signed = p_arg.is_signed == 1;
      l_digits.bits = simulator_text(p_arg.handle, vpiBinStrVal);
      break;
    case VpiValueForm::kLiteral:
    case VpiValueForm::kText: {
      const char *l_text = simulator_text(p_arg.handle, vpiStringVal);
      if (l_text) l_digits.bits = text_digits(l_text);
      break;
    }
    default:
      break;
  }
  if (l_digits.bits) l_digits.width = strlen(l_digits.bits);
  return l_digits;
}

// The text routines, which host_arg_text shares.
char *cstring_of(int nparam) {
  Current l_current;
  Arg *l_arg = l_current.arg(nparam);
  if (!l_arg) return nullptr;
  switch (l_arg->form) {
    case VpiValueForm::kLiteral:
    case VpiValueForm::kText:
    case VpiValueForm::kVector: {
      const char *l_text = simulator_text(l_arg->handle, vpiStringVal);
      return l_text ? copy_text(g_cstring, l_text) : nullptr;
    }
    case VpiValueForm::kSysVector: {
      Digits l_digits = binary_digits(*l_arg);
      return l_digits.bits ? bytes_text(l_digits) : nullptr;
    }
    default:
      return nullptr;
  }
}

char *strget_of(PLI_INT32 n, PLI_INT32 letter) {
  if (!radix_letter(letter)) return nullptr;
  auto l_letter = static_cast<char>(letter);
  Current l_current;
  Arg *l_arg = l_current.arg(n);
  if (!l_arg) return nullptr;
  switch (l_arg->form) {
    case VpiValueForm::kLiteral: {
      const char *l_text = simulator_text(l_arg->handle, vpiStringVal);
      return l_text ? copy_text(g_strget, l_text) : nullptr;
    }
    case VpiValueForm::kReal:
      return real_in_radix(real_value(l_arg->handle), l_letter);
    case VpiValueForm::kText:
    case VpiValueForm::kVector:
    case VpiValueForm::kSysVector: {
      Digits l_digits = binary_digits(*l_arg);
      return l_digits.bits ? digits_in_radix(l_digits, l_letter) : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace task_args

const char *host_arg_text(int p_n, char p_letter) {
  return p_letter == 's' ? task_args::cstring_of(p_n) : task_args::strget_of(p_n, p_letter);
}
