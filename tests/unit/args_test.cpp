// Arguments the simulator's routines mishandle: strings that are not
// literals pass the compile-time check, reals are never read as text, and
// reads and writes that would abort are refused with a line of their own.
#include <gtest/gtest.h>
#include <veriuser.h>

#include <string>
#include <vector>

#include "core/args.h"
#include "fake_services.h"
#include "support.h"

namespace {

using host::reg;
using host::str;
using support::output_of;

// Builds an argument from a raw type code and a text, so a test can pair a code with any text,
// even one that a real or a net should never have read.
host::Arg typed(int type, const std::string &text) {
  host::Arg a;
  a.type = type;
  a.text = text;
  return a;
}

// Runs the compile-time check of a call with these arguments and kinds.
std::string check(std::vector<host::Arg> args, std::vector<int> kinds) {
  // The kinds go by position, the first one for argument 1. An empty list means the host gives no
  // kinds, and the check falls back on the type codes.
  fake_services::set_arg_kinds(std::move(kinds));
  support::call(std::move(args));
  std::string out = output_of([] { monitor_checktf(); });
  host::end_call();
  return out;
}

// The kind decides here, not the type code: codes 10 and 11 pass as unit or format once the host
// calls them a string parameter or a string variable.
TEST(StringArgs, StringsThatAreNotLiteralsPassTheCheck) {
  support::start_quietly();
  // Icarus gives parameters and string variables the type code 10 and 11.
  EXPECT_EQ(check({typed(10, "rx0"), reg(30), str("%d"), reg(1)},
                  {kArgStringParam, kArgVariable, kArgLiteral, kArgVariable}),
            "");
  // The empty unit passes, but the format's text is already known: "n %d" wants one value and none
  // follows, so the count is reported.
  EXPECT_EQ(check({typed(11, ""), reg(30), typed(10, "n %d")},
                  {kArgStringVar, kArgVariable, kArgStringParam}),
            "0: ERROR: disp[tb]: wrong number of parameters for format string \"n %d\"\n"
            "0: ERROR: disp[tb]: in instance top.tb\n");
  // A format whose text is not known yet is not counted.
  EXPECT_EQ(check({str("u"), reg(30), typed(11, ""), reg(1), reg(2)},
                  {kArgLiteral, kArgVariable, kArgStringVar, kArgVariable, kArgVariable}),
            "");
  // Of the three checks only the second reports, and its two printed lines count as one error.
  EXPECT_EQ(ms.global_errors, 1);
}

TEST(StringArgs, RegsRealsAndNetsAreStillReported) {
  support::start_quietly();
  const std::string unit = "0: ERROR: disp[tb]: dispmon unit name is not a string\n"
                           "0: ERROR: disp[tb]: in instance top.tb\n";
  const std::string format = "0: ERROR: disp[tb]: dispmon format field is not a string\n"
                             "0: ERROR: disp[tb]: in instance top.tb\n";
  EXPECT_EQ(check({reg(1), reg(30), str("x")}, {kArgVariable, kArgVariable, kArgLiteral}), unit);
  EXPECT_EQ(check({typed(16, "?"), reg(30), str("x")}, {kArgRealVar, kArgVariable, kArgLiteral}), unit);
  // Code 10 passed above as a string parameter; with the kind kArgOther the same code is refused.
  EXPECT_EQ(check({typed(10, "?"), reg(30), str("x")}, {kArgOther, kArgVariable, kArgLiteral}), unit);
  EXPECT_EQ(check({str("u"), reg(30), typed(15, "?")}, {kArgLiteral, kArgVariable, kArgReal}), format);
  // Without the host's kinds the type codes decide, as before.
  EXPECT_EQ(check({typed(10, "p"), reg(30), str("x")}, {}), unit);
}

TEST(RealArgs, ARealUnitIsNeverReadAsText) {
  support::start_quietly();
  // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
  // the E of ELF is one.
  check({typed(16, "\x7f" "ELF"), reg(30), str("x")}, {});
  ASSERT_GT(g_look_at_units, 0);
  // Counted after the compile-time check, so the comparison below covers the run-time call alone.
  int reads_before = host::calls("tf_getcstringp");
  support::call({typed(16, "\x7f" "ELF"), reg(30), str("x")});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }),
            "ERROR: failed to read first argument to $dispmon or $writemon, in 'do_mon()'. "
            "Hierarchy is 'top.tb' (time 0)\n");
  EXPECT_EQ(host::calls("tf_getcstringp"), reads_before);
  // Neither the check nor the call may have made a unit under the real's text.
  EXPECT_EQ(support::unit("\x7f" "ELF"), nullptr);
  // A real format is the empty format, a real %s shows nothing, %d its value.
  check({str("u"), reg(30), typed(15, "stale")}, {});
  check({str("u"), reg(30), str("[%s] %d"), typed(16, "stale"), typed(16, "stale")}, {});
  support::call({str("u"), reg(30), typed(15, "stale")});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u[tb]: \n");
  // Only the decimal text is set to "2". If %s read the argument as a string, "stale" would show
  // between the brackets.
  host::Arg r = typed(16, "stale");
  r.radix['d'] = "2";
  support::call({str("u"), reg(30), str("[%s] %d"), r, r});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u[tb]: [] 2\n");
  support::call({typed(16, "stale"), reg(20), reg(1)});
  EXPECT_EQ(output_of([] { do_ch_dispmon(); }), "ERROR(ch_dispmon): unit name is not readable (time 0)\n");
  support::call({typed(15, "stale")});
  EXPECT_EQ(output_of([] { parse_ch_dispmon(); }),
            "ERROR(parse_ch_dispmon): monitor spec is not readable (time 0)\n");
}

// Each row gives a kind, a conversion letter, whether the value may be read, and whether a refusal
// prints a line. A real under %s is refused silently, since it simply shows nothing, while a real
// under %o is refused with a line. The letter is reported as written, so X stays X.
TEST(AbortingArgs, ConversionsTheSimulatorCannotGiveAreRefused) {
  struct Case {
    int kind;
    char letter;
    bool readable;
    bool says_so;
  };
  const Case cases[] = {
      {kArgReal, 's', false, false},      {kArgReal, 'o', false, true},
      {kArgReal, 'd', true, false},       {kArgRealVar, 'h', true, false},
      {kArgRealParam, 'd', true, false},  {kArgRealParam, 'h', false, true},
      {kArgRealParam, 'X', false, true},  {kArgTimeFunc, 's', false, true},
      {kArgTimeFunc, 'd', true, false},   {kArgStringParam, 'o', false, true},
      {kArgStringParam, 'h', true, false}, {kArgStringVar, 's', true, false},
      {kArgStringVar, 'd', false, true},  {kArgVariable, 'o', true, false},
      {kArgOther, 's', true, false},
  };
  support::start_quietly();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + c.letter);
    // The kind under test stands fourth, matching the argument 4 asked about below. The argument
    // itself is reg(1) in every row, so only the kind and the letter can change the answer.
    fake_services::set_arg_kinds({kArgLiteral, kArgVariable, kArgLiteral, c.kind});
    support::call({str("u"), reg(30), str("%d"), reg(1)});
    bool readable = true;
    std::string out = output_of([&] { readable = arg_conversion_readable(4, c.letter); });
    EXPECT_EQ(readable, c.readable);
    EXPECT_EQ(out, c.says_so ? std::string("ERROR: argument 4 of $dispmon cannot be read for %") +
                                   c.letter + "; it is left out. Hierarchy is 'top.tb' (time 0)\n"
                             : "");
  }
}

TEST(AbortingArgs, OnlyVariablesAreWritten) {
  support::start_quietly();
  fake_services::set_arg_kinds({kArgOther, kArgVariable});
  support::call({reg(-7), reg(-7)});
  EXPECT_EQ(output_of([] { check_mon(); }),
            "ERROR(check_mon): argument 1 is not a variable that can be written; it is left "
            "alone. Hierarchy is 'top.tb' (time 0)\n");
  // The log holds pairs of argument number and value written: argument 2 got 0, and the refused
  // argument 1 left no entry.
  EXPECT_EQ(host::putp_log(), (std::vector<std::pair<int, int>>{{2, 0}}));
  fake_services::set_arg_kinds({kArgRealVar});
  support::call({reg(-7)});
  EXPECT_EQ(output_of([] { check_num_dispmon_errors(); }), "");
  // The log is not cleared between calls, so the first write is still in front. A real variable
  // counts as writable and takes its 0 without a message.
  EXPECT_EQ(host::putp_log(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
}

}  // namespace
