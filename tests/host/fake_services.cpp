/*
 * Stands in for the simulator behind the library's host_* calls, with one shared State between two
 * groups of functions. Tests write that state through the fake_services setters, and the host_*
 * functions answer from it or, for argument texts and constants, from the TF routines. Callbacks
 * the library registers are only stored; they run when a test calls end_time_step, end_simulation
 * or start_simulation. Since the state lasts from test to test, reset must be called wherever
 * earlier settings, counters or pending callbacks would matter.
 */
#include "fake_services.h"

#include <cstdint>
#include <map>
#include <utility>

#include <veriuser.h>

#include "core/host.h"

namespace fake_services {
namespace {

// The initializers are the start values that reset restores, so a new plain field needs one too.
struct State {
  uint64_t ticks = 0;
  int precision = -12;
  std::string file;
  int line = 0;
  std::vector<std::string> words;
  std::vector<char *> argv;
  bool status_supported = true;
  bool step_supported = true;
  bool time_told = true;
  bool tf_reachable = true;
  int status = -1;
  int time_reads = 0;
  int location_reads = 0;
  int filter_changes = 0;
  std::vector<void (*)()> at_step;
  std::vector<void (*)()> at_end;
  std::vector<void (*)()> at_start;
  std::string top_module;
  bool signal_ends_run = true;
  std::vector<int> arg_kinds;
  int simulator_errors = 0;
  const char *simulator_end = nullptr;
  std::map<int, std::pair<std::string, bool>> arg_digits;  // by argument number
};

// Built on first use, so a call made during static initialization also finds it ready.
State &state() {
  static State s;
  return s;
}

// The list is emptied before anything runs, because a callback may register itself again. Such an
// entry lands in the emptied list and waits for the next event, and the loop never walks a vector
// that is growing.
void run_all(std::vector<void (*)()> &fns) {
  std::vector<void (*)()> l_now;
  l_now.swap(fns);
  for (auto fn : l_now) fn();
}

}  // namespace

void set_time_ticks(uint64_t ticks) { state().ticks = ticks; }
void set_precision(int power_of_ten) { state().precision = power_of_ten; }
void set_call_file(const std::string &file, int line) {
  state().file = file;
  state().line = line;
}
// argv points into the strings of words, so it is rebuilt after they have moved in. The closing
// null is not counted: two words give a count of 2 and a null argv[2].
void set_command_line(std::vector<std::string> words) {
  State &s = state();
  s.words = std::move(words);
  s.argv.clear();
  for (std::string &w : s.words) s.argv.push_back(w.data());
  s.argv.push_back(nullptr);
}
void set_exit_status_supported(bool supported) { state().status_supported = supported; }
void set_end_of_time_step_supported(bool supported) { state().step_supported = supported; }
void set_time_of_calls_told(bool told) { state().time_told = told; }
void set_tf_reachable(bool reachable) { state().tf_reachable = reachable; }
int exit_status() { return state().status; }
int time_reads() { return state().time_reads; }
int location_reads() { return state().location_reads; }
int filter_changes() { return state().filter_changes; }
void set_arg_kinds(std::vector<int> kinds) { state().arg_kinds = std::move(kinds); }
void set_arg_digits(int n, const std::string &digits, bool is_signed) {
  state().arg_digits[n] = {digits, is_signed};
}
void clear_arg_digits() { state().arg_digits.clear(); }
void end_time_step() { run_all(state().at_step); }
void end_simulation() { run_all(state().at_end); }
void start_simulation() { run_all(state().at_start); }
void set_top_module(const std::string &name) { state().top_module = name; }
void set_signal_ends_run(bool ends) { state().signal_ends_run = ends; }
void set_simulator_errors(int count) { state().simulator_errors = count; }

// Only the pointer is kept, so the text must outlive its use; a string literal does.
void set_simulator_end(const char *how) { state().simulator_end = how; }

// Pending callbacks are dropped without being run, and texts or argv handed out earlier must not
// be used afterwards.
void reset() { state() = State(); }

}  // namespace fake_services

using fake_services::state;

uint64_t host_time_ticks() {
  ++state().time_reads;
  return state().ticks;
}

int host_time_precision() { return state().precision; }

const char *host_simulator(const char **p_version) {
  *p_version = "1.0";
  return "fake host";
}

bool host_on_simulator_thread() { return true; }

void host_catch_up() {}

// A call that finds no location is counted too. The returned text belongs to the state and holds
// only until the next set_call_file or reset.
const char *host_call_file(int *p_line) {
  ++state().location_reads;
  if (state().file.empty()) {
    *p_line = 0;
    return nullptr;
  }
  *p_line = state().line;
  return state().file.c_str();
}

int host_command_line(char ***p_argv) {
  if (state().words.empty()) {
    *p_argv = nullptr;
    return 0;
  }
  *p_argv = state().argv.data();
  return static_cast<int>(state().words.size());
}

bool host_tf_reachable() { return state().tf_reachable; }

bool host_set_exit_status(int p_status) {
  // A refusal leaves the recorded status as it was, so exit_status still gives -1 if none was
  // accepted before.
  if (!state().status_supported) return false;
  state().status = p_status;
  return true;
}

bool host_at_end_of_simulation(void (*p_fn)()) {
  state().at_end.push_back(p_fn);
  return true;
}

bool host_at_end_of_time_step(void (*p_fn)()) {
  // A refused callback is not stored, so end_time_step will not run it.
  if (!state().step_supported) return false;
  state().at_step.push_back(p_fn);
  return true;
}

bool host_has_end_of_time_step() { return state().step_supported; }

bool host_tells_time_of_calls() { return state().time_told; }

void host_filter_changed() { ++state().filter_changes; }

int host_simulator_errors() { return state().simulator_errors; }

const char *host_simulator_end() { return state().simulator_end; }

void host_watch_simulator_tasks() {}

bool host_signal_ends_run(int) { return state().signal_ends_run; }

bool host_at_start_of_simulation(void (*p_fn)()) {
  state().at_start.push_back(p_fn);
  return true;
}

const char *host_top_module() {
  return state().top_module.empty() ? nullptr : state().top_module.c_str();
}

HostArgKind host_arg_kind(int p_n) {
  const std::vector<int> &l_kinds = state().arg_kinds;
  // Arguments count from 1: with two kinds set, argument 2 reads index 1 and argument 3 is
  // unknown. The test for less than 1 is needed for 0, which would pass the size test and then
  // wrap around as an index.
  if (p_n < 1 || static_cast<size_t>(p_n) > l_kinds.size()) return kArgUnknown;
  return static_cast<HostArgKind>(l_kinds[static_cast<size_t>(p_n) - 1]);
}

// The fake host keeps no handles: every call reads its arguments through the
// TF routines.
const void *host_arg_handle(int) { return nullptr; }

int32_t host_arg_int(const void *) { return 0; }

const char *host_arg_text(int p_n, char p_letter) {
  return p_letter == 's' ? tf_getcstringp(p_n) : tf_strgetp(p_n, p_letter);
}

// A kept value of the fake is named by its argument number, so that a handle
// never outlives what it names.
const void *host_arg_bits(int p_n, HostBits *p_bits) {
  auto l_it = state().arg_digits.find(p_n);
  if (l_it == state().arg_digits.end()) return nullptr;
  // One digit is one bit, so "00000111" gives a width of 8. Without digits for the argument,
  // p_bits is left untouched.
  p_bits->width = static_cast<uint32_t>(l_it->second.first.size());
  p_bits->is_signed = l_it->second.second;
  // The number itself becomes the pointer value, 4 for argument 4, and must never be dereferenced.
  return reinterpret_cast<const void *>(static_cast<uintptr_t>(p_n));
}

// Looks the digits up afresh on each call, so a handle kept across clear_arg_digits gives null.
const char *host_arg_binary(const void *p_handle) {
  auto l_it = state().arg_digits.find(static_cast<int>(reinterpret_cast<uintptr_t>(p_handle)));
  return l_it == state().arg_digits.end() ? nullptr : l_it->second.first.c_str();
}

// A constant for the fake: an argument the test gave the kind kArgOther and
// the read-only type code.
bool host_arg_constant_int(int p_n, int32_t *p_value) {
  // The kind is tested first, so an argument without a set kind is turned down before any TF
  // routine is asked about it. On false, p_value is not written.
  if (host_arg_kind(p_n) != kArgOther || tf_typep(p_n) != tf_readonly) return false;
  *p_value = tf_getp(p_n);
  return true;
}
