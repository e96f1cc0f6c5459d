#include "fuzz_host.h"

#include "fake_services.h"

#include <veriuser.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "kestrane/monitor.h"
#include "core/alloc.h"
#include "core/expect.h"
#include "core/scopes.h"
#include "core/waivers.h"
#include "core/units.h"

namespace fuzz {
namespace {

struct State {
  bool in_call = false;
  std::vector<Arg> args;
  std::optional<std::string> instance;
  int site = 0;
  std::string time = "0";
  std::vector<std::string> plusargs;
  int finishes = 0;
  std::unique_ptr<char[]> text;  // the last text handed out
};

State &state() {
  static State s;
  return s;
}

[[noreturn]] void violation(const char *what, int n) {
  fprintf(stderr, "fuzz host: %s (argument %d)\n", what, n);
  abort();
}

// Every call into the host ends the life of the last text it gave.
void enter() { state().text.reset(); }

char *give_text(const std::string &text) {
  state().text = std::make_unique<char[]>(text.size() + 1);
  memcpy(state().text.get(), text.c_str(), text.size() + 1);
  return state().text.get();
}

Arg *arg(const char *routine, int n) {
  State &s = state();
  if (!s.in_call) violation(routine, n);
  if (n < 1 || n > static_cast<int>(s.args.size())) violation(routine, n);
  return &s.args[static_cast<size_t>(n - 1)];
}

}  // namespace

Arg str(const std::string &text) {
  Arg a;
  a.type = tf_string;
  a.text = text;
  return a;
}

void begin_call(std::vector<Arg> args, std::optional<std::string> instance, int p_site) {
  State &s = state();
  s.in_call = true;
  s.site = p_site;
  s.args = std::move(args);
  s.instance = std::move(instance);
}

void end_call() {
  state().in_call = false;
  state().args.clear();
}

// The time text and the exact ticks of the host services stay one time.
void set_time(const std::string &time) {
  state().time = time;
  fake_services::set_time_ticks(std::strtoull(time.c_str(), nullptr, 10));
}
void set_plusargs(std::vector<std::string> plusargs) { state().plusargs = std::move(plusargs); }
int finish_requests() { return state().finishes; }

void silence_stdout() {
  if (!freopen("/dev/null", "w", stdout)) abort();
}

}  // namespace fuzz

// --- the library's allocation calls, failing above the limit ---

namespace {
bool too_large(std::size_t size) {
  if (size <= fuzz::kAllocLimit) return false;
  errno = ENOMEM;
  return true;
}
}  // namespace

void *mon_malloc(std::size_t size) noexcept { return too_large(size) ? nullptr : malloc(size); }

void *mon_realloc(void *ptr, std::size_t size) noexcept {
  return too_large(size) ? nullptr : realloc(ptr, size);
}

char *mon_strdup(const char *text) noexcept {
  return too_large(strlen(text) + 1) ? nullptr : strdup(text);
}

// --- the TF routines, with C linkage as veriuser.h declares them ---

using fuzz::arg;
using fuzz::enter;
using fuzz::give_text;
using fuzz::state;

PLI_INT32 tf_nump(void) {
  enter();
  if (!state().in_call) fuzz::violation("tf_nump with no current call", 0);
  return static_cast<PLI_INT32>(state().args.size());
}

PLI_INT32 tf_typep(PLI_INT32 n) {
  enter();
  return arg("tf_typep", n)->type;
}

char *tf_getcstringp(int n) {
  enter();
  fuzz::Arg *a = arg("tf_getcstringp", n);
  return a->text ? give_text(*a->text) : nullptr;
}

PLI_INT32 tf_getp(PLI_INT32 n) {
  enter();
  return arg("tf_getp", n)->value;
}

PLI_INT32 tf_putp(PLI_INT32 n, PLI_INT32 value) {
  enter();
  arg("tf_putp", n)->value = value;
  return 0;
}

char *tf_strgetp(PLI_INT32 n, PLI_INT32 letter) {
  enter();
  fuzz::Arg *a = arg("tf_strgetp", n);
  if (!strchr("bBoOdDhH", letter)) fuzz::violation("tf_strgetp with a letter it does not know", n);
  return a->text ? give_text(*a->text) : nullptr;
}

PLI_BYTE8 *tf_getinstance(void) {
  enter();
  // One byte per site: the sites' keys differ, and stay for the process.
  static std::map<int, char> tokens;
  return state().in_call ? &tokens[state().site] : nullptr;
}

char *tf_mipname(void) {
  enter();
  if (!state().in_call) fuzz::violation("tf_mipname with no current call", 0);
  return state().instance ? give_text(*state().instance) : nullptr;
}

char *tf_strgettime(void) {
  enter();
  return give_text(state().time);
}

int tf_dofinish(void) {
  enter();
  state().finishes++;
  return 0;
}

// The text after the prefix of the first matching plusarg; it stays valid,
// as a pointer into the command line does.
char *mc_scan_plusargs(char *prefix) {
  enter();
  size_t n = strlen(prefix);
  for (std::string &p : state().plusargs) {
    if (p.compare(0, n, prefix) == 0) return p.data() + n;
  }
  return nullptr;
}

void io_printf(const char *format, ...) {
  enter();
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

namespace fuzz {
namespace {
monitor_state_t g_initial;
}  // namespace

void remember_initial_monitor() { g_initial = ms; }

void reset_monitor() {
  // The expectations, scope rules and waivers first: they point at the
  // units' records.
  expect_reset();
  scope_rules_reset();
  waivers_reset();
  if (ms.unit_tbl) {
    auto **units = static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
    if (!units) abort();
    // The table first: the records are its entries.
    ht_delete(ms.unit_tbl);
    for (UnitInfo **u = units; *u; ++u) units_free_record(*u);
    free(units);
  }
  ms = g_initial;
}

Input split_input(const unsigned char *p_data, std::size_t p_size) {
  Input l_in{p_size ? p_data[0] : 0u, {}};
  if (p_size > 1) l_in.fields.emplace_back();
  for (std::size_t i = 1; i < p_size; ++i) {
    if (p_data[i] == 0) l_in.fields.emplace_back();
    else l_in.fields.back() += static_cast<char>(p_data[i]);
  }
  return l_in;
}

std::vector<std::string> split_commas(const std::string &p_text, std::size_t p_max) {
  std::vector<std::string> parts(1);
  for (char c : p_text) {
    if (c == ',' && parts.size() < p_max) parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

Arg number(const std::string &p_text) {
  Arg a;
  a.value = atoi(p_text.c_str());
  return a;
}

std::vector<std::string> limit_plusargs(bool p_tight) {
  if (p_tight) return {"maxerror=1", "maxwarning=1"};
  return {"maxerror=1000", "maxwarning=1000"};
}

}  // namespace fuzz
