/*
 * Plays the simulator's side of the TF interface from one State. A test describes a call with str,
 * reg or bits, makes it current with begin_call and runs library code, whose tf_* calls then read
 * that description and are counted by name. Writes, finish requests and printed text are logged
 * for the test to inspect afterwards. Texts from the tf_* routines leave through the single buffer
 * of give_text, so each one holds only until the next. The capture classes work below this, by
 * redirecting a file descriptor to a temporary file.
 */
#include "host.h"

#include "fake_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <veriuser.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

struct State {
  std::optional<Call> call;
  std::string time = "0";
  std::vector<std::string> plusargs;
  int finishes = 0;
  std::vector<std::pair<int, int>> putps;
  std::string io;
  std::map<std::string, int> calls;
  // The one buffer every text comes back in, as in real simulators.
  std::string text_buffer;
  // The tokens tf_getinstance gives: one per call site.
  std::map<int, char> site_tokens;
  // Positive for a site the test numbered, negative for one begin_call made up, so the two kinds
  // cannot collide.
  int site = 0;
  int fresh_sites = 0;
};

State &state() {
  static State s;
  return s;
}

void count(const char *routine) { state().calls[routine]++; }

char *give_text(const std::string &text) {
  State &s = state();
  // Scribble over the old text first, so a kept pointer shows wrong bytes.
  std::fill(s.text_buffer.begin(), s.text_buffer.end(), '#');
  s.text_buffer = text;
  return s.text_buffer.data();
}

// The argument n of the current call, or nullptr after failing the test.
Arg *arg(const char *routine, int n) {
  State &s = state();
  if (!s.call) {
    ADD_FAILURE() << routine << "(" << n << ") called with no current task call";
    return nullptr;
  }
  if (n < 1 || n > static_cast<int>(s.call->args.size())) {
    ADD_FAILURE() << routine << "(" << n << ") called for a call with " << s.call->args.size()
                  << " arguments";
    return nullptr;
  }
  return &s.call->args[static_cast<size_t>(n - 1)];
}

std::string to_radix(unsigned long long value, int width, int bits_per_digit) {
  // Rounds up, so 16 bits in octal take 6 digits. The loop fills from the right: 0xbeef in hex
  // writes f, e, e, b.
  int digits = (width + bits_per_digit - 1) / bits_per_digit;
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = "0123456789abcdef"[value & ((1u << bits_per_digit) - 1)];
    value >>= bits_per_digit;
  }
  return out;
}

std::string capture_read(int fd, size_t *read_so_far) {
  fflush(nullptr);
  std::string out;
  char buf[65536];
  for (;;) {
    // pread leaves the file offset alone. The redirected descriptor shares that offset, so an
    // ordinary seek and read would move the place where the next output is written.
    ssize_t n = pread(fd, buf, sizeof buf, static_cast<off_t>(*read_so_far));
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
    *read_so_far += static_cast<size_t>(n);
  }
  return out;
}

int capture_start(int target, int *file_fd) {
  // Sends text still buffered to the old target, so that it does not turn up in the capture.
  fflush(nullptr);
  char name[] = "/tmp/host-capture-XXXXXX";
  *file_fd = mkstemp(name);
  // The name goes at once, but the file lives on until its last descriptor is closed, so nothing
  // is left behind even if a test crashes.
  unlink(name);
  int saved = dup(target);
  dup2(*file_fd, target);
  return saved;
}

void capture_stop(int target, int saved, int file_fd) {
  // Must come before dup2, or text still buffered would go to the restored target instead of the
  // capture file.
  fflush(nullptr);
  dup2(saved, target);
  close(saved);
  close(file_fd);
}

}  // namespace

Arg str(const std::string &text) {
  Arg a;
  a.type = tf_string;
  a.text = text;
  // Each numeric letter gives the string unchanged; for other letters tf_strgetp finds nothing and
  // returns null.
  for (char c : std::string("bBoOdDhH")) a.radix[c] = text;
  return a;
}

Arg reg(int value, int width) {
  Arg a;
  a.type = tf_readwrite;
  a.value = value;
  // Going through unsigned int avoids sign extension to 64 bits, and the mask then cuts to the
  // width: reg(-1, 8) gives "ff" in hex and "377" in octal, while the decimal text below stays
  // "-1".
  unsigned long long v = static_cast<unsigned int>(value);
  if (width < 32) v &= (1ull << width) - 1;
  a.radix['b'] = a.radix['B'] = to_radix(v, width, 1);
  a.radix['o'] = a.radix['O'] = to_radix(v, width, 3);
  a.radix['h'] = a.radix['H'] = to_radix(v, width, 4);
  a.radix['d'] = a.radix['D'] = std::to_string(value);
  std::string bytes;
  // Reads the value as characters from the top byte down, dropping leading zero bytes and turning
  // later ones into spaces: 0x00410042 at width 32 gives "A B".
  for (int shift = width - 8; shift >= 0; shift -= 8) {
    char c = static_cast<char>((v >> shift) & 0xff);
    if (c != '\0' || !bytes.empty()) bytes += c == '\0' ? ' ' : c;
  }
  a.text = bytes;
  return a;
}

Arg bits(std::map<char, std::string> radix) {
  Arg a;
  a.type = tf_readwrite;
  a.radix = std::move(radix);
  a.text = "";
  return a;
}

void begin_call(Call call) {
  // Reads call.site before the move below. Calls with site 0 get -1, -2 and so on, each a new
  // site.
  state().site = call.site > 0 ? call.site : -++state().fresh_sites;
  state().call = std::move(call);
}
void end_call() { state().call.reset(); }
// Needs a current call, and the reference ends with it.
const std::vector<Arg> &args() { return state().call->args; }
// The time text and the exact ticks of the host services stay one time.
void set_time(const std::string &time) {
  state().time = time;
  fake_services::set_time_ticks(std::strtoull(time.c_str(), nullptr, 10));
}
void set_plusargs(std::vector<std::string> plusargs) { state().plusargs = std::move(plusargs); }
int finish_requests() { return state().finishes; }
std::vector<std::pair<int, int>> putp_log() { return state().putps; }
std::string io_output() { return state().io; }
int calls(const std::string &routine) { return state().calls[routine]; }

// capture_start fills file_fd_ while saved_fd_ is being initialised. file_fd_ is declared later,
// so giving it an initialiser here would overwrite the descriptor.
StdoutCapture::StdoutCapture() : saved_fd_(capture_start(1, &file_fd_)), read_(0) {}
StdoutCapture::~StdoutCapture() { capture_stop(1, saved_fd_, file_fd_); }
std::string StdoutCapture::take() { return capture_read(file_fd_, &read_); }

StderrCapture::StderrCapture() : saved_fd_(capture_start(2, &file_fd_)), read_(0) {}
StderrCapture::~StderrCapture() { capture_stop(2, saved_fd_, file_fd_); }
std::string StderrCapture::take() { return capture_read(file_fd_, &read_); }

}  // namespace host

// --- the TF routines, with C linkage as veriuser.h declares them ---

using host::arg;
using host::count;
using host::give_text;
using host::state;

PLI_INT32 tf_nump(void) {
  count("tf_nump");
  if (!state().call) {
    ADD_FAILURE() << "tf_nump called with no current task call";
    return 0;
  }
  return static_cast<PLI_INT32>(state().call->args.size());
}

PLI_INT32 tf_typep(PLI_INT32 n) {
  count("tf_typep");
  host::Arg *a = arg("tf_typep", n);
  return a ? a->type : 0;
}

char *tf_getcstringp(int n) {
  count("tf_getcstringp");
  host::Arg *a = arg("tf_getcstringp", n);
  if (!a || !a->text) return nullptr;
  return give_text(*a->text);
}

PLI_INT32 tf_getp(PLI_INT32 n) {
  count("tf_getp");
  host::Arg *a = arg("tf_getp", n);
  return a ? a->value : 0;
}

PLI_INT32 tf_putp(PLI_INT32 n, PLI_INT32 value) {
  count("tf_putp");
  // Argument 0 is the function's result, so it is logged without a lookup, which would fail the
  // test for any number below 1.
  if (n == 0 && state().call) {  // the value of a system function
    state().putps.emplace_back(0, value);
    return 0;
  }
  host::Arg *a = arg("tf_putp", n);
  if (!a) return 1;
  // Changes the integer only; the argument's text and radix texts stay as the test gave them.
  a->value = value;
  state().putps.emplace_back(n, value);
  return 0;
}

char *tf_strgetp(PLI_INT32 n, PLI_INT32 letter) {
  count("tf_strgetp");
  host::Arg *a = arg("tf_strgetp", n);
  if (!a) return nullptr;
  auto it = a->radix.find(static_cast<char>(letter));
  if (it == a->radix.end()) return nullptr;
  return give_text(it->second);
}

PLI_BYTE8 *tf_getinstance(void) {
  count("tf_getinstance");
  // The address of a map element serves as the token: it stays put as other sites are added, so
  // calls of one site get the same pointer and different sites never share one.
  return state().call ? &state().site_tokens[state().site] : nullptr;
}

char *tf_mipname(void) {
  count("tf_mipname");
  if (!state().call) {
    ADD_FAILURE() << "tf_mipname called with no current task call (Icarus aborts here)";
    return nullptr;
  }
  if (!state().call->instance) return nullptr;
  return give_text(*state().call->instance);
}

char *tf_strgettime(void) {
  count("tf_strgettime");
  return give_text(state().time);
}

int tf_dofinish(void) {
  count("tf_dofinish");
  state().finishes++;
  return 0;
}

char *mc_scan_plusargs(char *prefix) {
  count("mc_scan_plusargs");
  size_t n = strlen(prefix);
  for (std::string &p : state().plusargs) {
    // Returns what follows the prefix of the first match: "maxerror=" against "maxerror=1000"
    // gives "1000". The pointer goes into the stored plusarg, not the shared buffer, so later text
    // calls leave it intact.
    if (p.compare(0, n, prefix) == 0) return p.data() + n;
  }
  return nullptr;
}

void io_printf(const char *format, ...) {
  count("io_printf");
  va_list args;
  va_start(args, format);
  char buf[4096];
  // Cuts the text at 4095 characters; the log and standard output then receive the same bytes.
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  state().io += buf;
  fputs(buf, stdout);
}
