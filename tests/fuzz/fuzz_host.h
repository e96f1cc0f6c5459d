// A small simulator host for the fuzz targets: the TF routines the library
// calls, with no test framework behind them.
//
// It keeps one current task call (arguments with type code, integer value and
// text), the instance name or none, the time text and the plusargs, and counts
// finish requests. Every text it hands out is a fresh heap copy that the next
// call into the host frees, so a simulator text kept across a TF call is a
// use after free that AddressSanitizer reports. Breaking the host's contract
// (an argument above tf_nump(), tf_mipname with no current call) aborts, as
// Icarus does. Allocations above kAllocLimit fail, as exhausted memory would.
#ifndef KESTRANE_FUZZ_HOST_H
#define KESTRANE_FUZZ_HOST_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fuzz {

constexpr std::size_t kAllocLimit = std::size_t{1} << 20;

struct Arg {
  int type = 11;                    // tf_typep code: 1 literal string, 11 reg
  int value = 0;                    // what tf_getp gives
  std::optional<std::string> text;  // what tf_getcstringp and tf_strgetp give; none gives NULL
};

Arg str(const std::string &text);

// p_site names the call site (tf_getinstance) when above 0; calls of site 0
// all share one.
void begin_call(std::vector<Arg> args, std::optional<std::string> instance, int p_site = 0);
void end_call();
void set_time(const std::string &time);
void set_plusargs(std::vector<std::string> plusargs);  // each without its '+'
int finish_requests();

// Sends the library's standard output to /dev/null; fuzzing prints a lot.
void silence_stdout();

// Puts the monitor back to its state at load: the units, the unit table and
// the expectations go. The library keeps them to the end of the run; only a
// fuzz target, which runs many runs in one process, needs this. The state at
// load is the one remember_initial_monitor saw (call it first, once).
void remember_initial_monitor();
void reset_monitor();

// An input of the monitor's fuzz targets: one control byte, then fields
// separated by NUL bytes (none when the input is the control byte alone).
struct Input {
  unsigned control;
  std::vector<std::string> fields;
};
Input split_input(const unsigned char *p_data, std::size_t p_size);
// p_text cut at its commas into p_max parts at the most (the last takes the
// rest).
std::vector<std::string> split_commas(const std::string &p_text, std::size_t p_max);
// An integer argument with the value atoi reads from p_text.
Arg number(const std::string &p_text);
// The limit plusargs: limits of 1 when p_tight (so that bad items reach a
// limit), else of 1000.
std::vector<std::string> limit_plusargs(bool p_tight);

}  // namespace fuzz

#endif
