// A fake simulator for unit tests: our own implementation of the TF routines
// the library calls, written from their contract.
//
// A test describes the current task call (its arguments with type codes,
// integer values, texts and radix texts, and the instance name or none), the
// time text and the plusargs. The host records finish requests, tf_putp
// writes and io_printf text. Like a real simulator it hands out every text in
// one shared buffer, which the next text-returning call overwrites, so a
// missing copy in the library shows up as wrong output. Accessing an argument
// above tf_nump(), or asking tf_mipname with no current call, fails the test:
// Icarus aborts the simulation in both cases.
#ifndef KESTRANE_TEST_HOST_H
#define KESTRANE_TEST_HOST_H

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct Arg {
  int type = 11;                      // tf_typep code: 1 literal string, 10 read-only, 11 reg
  int value = 0;                      // what tf_getp gives
  std::optional<std::string> text;    // what tf_getcstringp gives; none gives NULL
  std::map<char, std::string> radix;  // what tf_strgetp gives, by letter
};

// A literal string argument.
Arg str(const std::string &text);
// A reg argument with an integer value and its radix texts (missing letters
// are derived from the value: 'b', 'o', 'd', 'h' in the usual full-width form).
Arg reg(int value, int width = 32);
// A reg argument given only by its radix texts, for x and z values.
Arg bits(std::map<char, std::string> radix);

struct Call {
  std::vector<Arg> args;
  std::optional<std::string> instance = std::string("top.tb");
  // The call site, as tf_getinstance names it: 0 makes each call a site of
  // its own; calls with the same site number are calls of one site.
  int site = 0;
};

// Makes call the current task call until end_call (or the next begin_call).
void begin_call(Call call);
void end_call();
// The current call's arguments as the library last wrote them (tf_putp).
const std::vector<Arg> &args();

void set_time(const std::string &time);
void set_plusargs(std::vector<std::string> plusargs);  // each without its '+'

int finish_requests();
std::vector<std::pair<int, int>> putp_log();  // (argument, value) in order
std::string io_output();
// Number of calls made into the host since the start, by routine name.
int calls(const std::string &routine);

// Captures everything written to standard output (file descriptor 1).
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture &) = delete;
  StdoutCapture &operator=(const StdoutCapture &) = delete;
  // Everything written since the capture started (or since the last take).
  std::string take();

 private:
  int saved_fd_;
  int file_fd_;
  size_t read_;
};

// Captures standard error the same way.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture &) = delete;
  StderrCapture &operator=(const StderrCapture &) = delete;
  std::string take();

 private:
  int saved_fd_;
  int file_fd_;
  size_t read_;
};

// Allocation failures for the library's allocations. Counting starts at
// arm(): the nth allocation from then on fails (n = 1 is the first); with
// fail_all, that one and every later one fail. disarm() stops counting.
namespace alloc {
void arm(int nth, bool fail_all = false);
void disarm();
int count();       // allocations seen since arm()
bool failed();     // whether a failure was injected since arm()
}  // namespace alloc

}  // namespace host

#endif
