// The PLI 1.0 TF routines that the monitor calls, written on VPI, for the
// native VPI module; those that the DPI-C library shares (time, finish,
// plusargs, io_printf) are in vpi_common/tf_over_vpi.cpp. Every routine here
// has hidden visibility, so the monitor's calls bind inside the module even
// when the simulator has a PLI 1.0 layer of its own loaded.
//
// The current task call is the one whose checktf or calltf runs inside our
// wrapper (g_call). Outside a wrapper it is what vpi_handle(vpiSysTfCall, NULL)
// gives: another application's task call, or NULL in a simulator callback.
// With no current call, tf_getinstance and tf_mipname give NULL and the
// argument routines answer as for a call without arguments.
//
// Each argument gets a class, decided once from its VPI type by the shared
// classifier (vpi_common.h), and its value is read only in the forms the
// simulator offers for it: Icarus aborts on the others (vpiIntVal of $time, vpiStringVal of a real, vpiOctStrVal of a
// string parameter). Radix texts are made from the binary digits by the
// monitor's own value texts (core/format_values.h), which follow Icarus's
// rules for tf_strgetp.
//
// Texts are handed out in buffers of our own that grow as needed. Each routine
// has its own buffer, valid until that routine is called again.
//
// Built with MONITOR_TF_VALUES_ONLY, the file gives only host_arg_text, for
// the PLI 1.0 library, whose other TF routines are the simulator's.
#include "hosts/vpi/tf_layer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/format_values.h"
#include "core/serial.h"
#include "hosts/host_services.h"
#include "hosts/vpi_common/vpi_common.h"

namespace {

const char kModule[] = "monitor";

void out_of_memory(const char *p_what) {
  printf("ERROR(%s): Not enough memory for %s\n", kModule, p_what);
  vpi_control(vpiFinish, 0);
}

// --- growable buffers ---

struct TextBuffer {
  char *data;
  size_t size;
};

// Room for p_len characters and a terminator; NULL after a reported failure.
char *reserve(TextBuffer &p_buf, size_t p_len) {
  if (p_len < p_buf.size) return p_buf.data;
  size_t l_size = p_len + 1;
  if (l_size == 0) {
    out_of_memory("a simulator text");
    return nullptr;
  }
  if (p_buf.size <= SIZE_MAX / 2 && l_size < 2 * p_buf.size) l_size = 2 * p_buf.size;
  auto *l_data = static_cast<char *>(mon_realloc(p_buf.data, l_size));
  if (!l_data) {
    out_of_memory("a simulator text");
    return nullptr;
  }
  p_buf.data = l_data;
  p_buf.size = l_size;
  return l_data;
}

char *copy_text(TextBuffer &p_buf, const char *p_text) {
  size_t l_len = strlen(p_text);
  char *l_out = reserve(p_buf, l_len);
  if (l_out) memcpy(l_out, p_text, l_len + 1);
  return l_out;
}

TextBuffer g_cstring{};  // tf_getcstringp
TextBuffer g_strget{};   // tf_strgetp
#ifndef MONITOR_TF_VALUES_ONLY
TextBuffer g_mipname{};  // tf_mipname
#endif
TextBuffer g_digits{};   // binary digits built from a text or a real

// --- task calls and their arguments ---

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

// The call of the innermost running wrapper of this thread: a call of the C
// API from another thread, while the simulator runs a task, has none.
thread_local Call *g_call = nullptr;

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

size_t site_slot(vpiHandle p_handle, size_t p_size) {
  auto l_bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p_handle));
  l_bits ^= l_bits >> 33;
  l_bits *= 0xff51afd7ed558ccdull;
  l_bits ^= l_bits >> 33;
  return static_cast<size_t>(l_bits) & (p_size - 1);
}

SiteArgs *find_site(vpiHandle p_handle) {
  if (!g_sites_size) return nullptr;
  for (size_t i = site_slot(p_handle, g_sites_size);; i = (i + 1) & (g_sites_size - 1)) {
    if (!g_sites[i].handle) return nullptr;
    if (g_sites[i].handle == p_handle) return &g_sites[i];
  }
}

PLI_INT32 release_sites(p_cb_data) {
  MonitorLock l_lock;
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
    auto *l_sites = static_cast<SiteArgs *>(mon_malloc(sizeof(SiteArgs) * l_size));
    if (!l_sites) return;
    memset(l_sites, 0, sizeof(SiteArgs) * l_size);
    for (size_t i = 0; i < g_sites_size; ++i) {
      if (!g_sites[i].handle) continue;
      size_t j = site_slot(g_sites[i].handle, l_size);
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
    l_args = static_cast<Arg *>(mon_malloc(sizeof(Arg) * static_cast<size_t>(p_call.nargs)));
    if (!l_args) return;
    memcpy(l_args, p_call.args, sizeof(Arg) * static_cast<size_t>(p_call.nargs));
  }
  size_t i = site_slot(p_call.handle, g_sites_size);
  while (g_sites[i].handle) i = (i + 1) & (g_sites_size - 1);
  g_sites[i] = SiteArgs{p_call.handle, l_args, p_call.nargs};
  ++g_sites_used;
}

void init_call(Call &p_call, vpiHandle p_handle) {
  p_call.handle = p_handle;
  p_call.args = p_call.inline_args;
  p_call.nargs = 0;
  p_call.loaded = false;
  p_call.shared = false;
}

void release_call(Call &p_call) {
  if (!p_call.shared && p_call.args != p_call.inline_args) free(p_call.args);
  p_call.args = p_call.inline_args;
  p_call.shared = false;
}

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
        l_more = static_cast<Arg *>(mon_malloc(l_bytes));
        if (l_more) memcpy(l_more, p_call.inline_args, sizeof p_call.inline_args);
      } else {
        l_more = static_cast<Arg *>(mon_realloc(p_call.args, l_bytes));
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

// --- values ---

// The simulator's text form of an argument, or NULL; the text belongs to the
// simulator until its next value call.
const char *simulator_text(vpiHandle p_handle, PLI_INT32 p_format) {
  s_vpi_value l_value{};
  l_value.format = p_format;
  l_value.value.str = nullptr;
  vpi_get_value(p_handle, &l_value);
  return l_value.format == p_format ? l_value.value.str : nullptr;
}

double real_value(vpiHandle p_handle) {
  s_vpi_value l_value{};
  l_value.format = vpiRealVal;
  l_value.value.real = 0.0;
  vpi_get_value(p_handle, &l_value);
  return l_value.format == vpiRealVal ? l_value.value.real : 0.0;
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

struct Digits {
  const char *bits;  // '0', '1', 'x' or 'z' (either case), most significant first; NULL: none
  size_t width;
  bool is_signed;
};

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

// 1 for 'b', 3 for 'o', 4 for 'h', 0 for 'd' (either case), -1 for any
// other letter: tf_strgetp knows no 'x'.
int group_of(PLI_INT32 p_letter) {
  if (p_letter == 'x' || p_letter == 'X') return -1;
  return radix_group(static_cast<char>(p_letter));
}

// The text of the digits in p_group, in g_strget.
char *digits_in_radix(const Digits &p_digits, int p_group) {
  ValueText l_text;
  const char *l_val =
      l_text.make_from_digits(p_digits.bits, p_digits.width, p_digits.is_signed, p_group);
  if (!l_val) {
    out_of_memory("a simulator text");
    return nullptr;
  }
  return copy_text(g_strget, l_val);
}

// A real is shown as the nearest integer (halves away from zero): 'd' in
// signed decimal, 'b', 'o' and 'h' without leading zeros, a negative value as
// its two's complement in 64 bits or, when larger, in one bit more than its
// magnitude needs. Infinities and NaN are shown as "inf", "-inf" and "nan".
char *real_in_radix(double p_value, int p_group) {
  if (std::isnan(p_value)) return copy_text(g_strget, "nan");
  if (std::isinf(p_value)) return copy_text(g_strget, p_value < 0 ? "-inf" : "inf");
  double l_rounded = std::round(p_value);
  if (l_rounded == 0.0) l_rounded = 0.0;  // no "-0"
  if (p_group == 0) {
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
  return digits_in_radix(Digits{l_out, l_width, false}, p_group);
}

#ifndef MONITOR_TF_VALUES_ONLY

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

#endif  // MONITOR_TF_VALUES_ONLY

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
  int l_group = group_of(letter);
  if (l_group < 0) return nullptr;
  Current l_current;
  Arg *l_arg = l_current.arg(n);
  if (!l_arg) return nullptr;
  switch (l_arg->form) {
    case VpiValueForm::kLiteral: {
      const char *l_text = simulator_text(l_arg->handle, vpiStringVal);
      return l_text ? copy_text(g_strget, l_text) : nullptr;
    }
    case VpiValueForm::kReal:
      return real_in_radix(real_value(l_arg->handle), l_group);
    case VpiValueForm::kText:
    case VpiValueForm::kVector:
    case VpiValueForm::kSysVector: {
      Digits l_digits = binary_digits(*l_arg);
      return l_digits.bits ? digits_in_radix(l_digits, l_group) : nullptr;
    }
    default:
      return nullptr;
  }
}

#ifndef MONITOR_TF_VALUES_ONLY

// --- registration ---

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

#endif  // MONITOR_TF_VALUES_ONLY

}  // namespace

#ifndef MONITOR_TF_VALUES_ONLY

void tf_vpi_register(s_tfcell *p_table) noexcept {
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
    l_vector = static_cast<s_vpi_vecval *>(mon_malloc(sizeof(s_vpi_vecval) * l_nwords));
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

#endif  // MONITOR_TF_VALUES_ONLY

const char *host_arg_text(int p_n, char p_letter) {
  return p_letter == 's' ? cstring_of(p_n) : strget_of(p_n, p_letter);
}
