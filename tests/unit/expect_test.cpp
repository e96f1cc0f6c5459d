/*
 * Checks the list of messages that a test declares as expected, and its effect on printing,
 * counting, limits and the verdict. Declarations come from dispmon_expect, its task or
 * +mon_expect, and end in one list keyed by unit, tag and text. A message with tag 48 or 49 is
 * offered to that list: if a declaration is still open for it, it gets the "(expected)" label and
 * is not counted. Plusargs have to be set before the unit table is built, because building it
 * reads them. The tests then compare the rows, the printed text and the counters in ms.
 */
#include <gtest/gtest.h>
#include <veriuser.h>

#include <string>
#include <vector>

#include "core/expect.h"
#include "fake_services.h"
#include "support.h"

namespace {

using host::bits;
using host::reg;
using host::str;
using support::output_of;
using support::reasons;

// The list as "unit:tag:text:declared:seen" rows, in list order.
std::vector<std::string> rows() {
  std::vector<std::string> out;
  for (size_t i = 0; i < expect_count(); ++i) {
    const Expectation *e = expect_at(i);
    // A null text shows as "-", which tells a declaration for any text from one with a text. Two
    // declarations of 2 and 3 for unit rx and tag 49 read "rx:49:-:5:0".
    out.push_back(std::string(e->unit->unit) + ":" + std::to_string(e->tag) + ":" +
                  (e->text ? e->text : "-") + ":" + std::to_string(e->declared) + ":" +
                  std::to_string(e->seen));
  }
  return out;
}

// Offers a message of the unit named p_unit to the list.
bool take(const char *p_unit, int p_tag, const char *p_text) {
  // Goes to the list directly, past the message path, so nothing is printed or counted and only
  // the matching is tested.
  return expect_take(unit_find(p_unit), p_tag, p_text);
}

// Runs $check_mon and gives (type, pending).
std::pair<int, int> check_mon_values() {
  // The arguments start at -7, a value no caller expects back, so an argument that check_mon
  // leaves unwritten shows up in the result.
  support::call({reg(-7), reg(-7)});
  check_mon();
  // The values are copied out before the next call replaces the current arguments.
  auto result = std::make_pair(host::args()[0].value, host::args()[1].value);
  support::call({});
  return result;
}

TEST(ExpectList, DeclarationsAddUpPerUnitTagAndTextAndZeroWithdrawsWhatIsOpen) {
  support::start_quietly();
  dispmon_expect("rx", 49, 2, nullptr);
  dispmon_expect("rx", 49, 3, nullptr);
  dispmon_expect("rx", 49, 1, "crc");
  dispmon_expect("rx", 48, 1, "");  // an empty text is no text
  dispmon_expect("tx", 49, 1, nullptr);
  dispmon_expect("tx", 48, 0, nullptr);  // nothing declared there: no row
  // The counts 2 and 3 for the same key add up to 5 in one row. The same unit and tag with the
  // text "crc" is another key and has a row of its own.
  EXPECT_EQ(rows(), (std::vector<std::string>{"rx:49:-:5:0", "rx:49:crc:1:0", "rx:48:-:1:0",
                                              "tx:49:-:1:0"}));
  // Declared minus seen, summed over the rows: 5 + 1 + 1 + 1.
  EXPECT_EQ(expect_missing(), 8);

  support::call({});
  // Neither text contains "crc", so both messages go to the row without text, and 8 missing become
  // 6.
  output_of([] {
    cDispmon("rx", 49, "frame 1");
    cDispmon("rx", 49, "frame 2");
  });
  EXPECT_EQ(expect_missing(), 6);
  // A withdrawal closes only its own key and keeps the row with what was seen.
  dispmon_expect("rx", 49, 0, nullptr);
  // The declared count drops from 5 to the 2 already seen. That closes 3 open ones, so 6 missing
  // become 3.
  EXPECT_EQ(rows(), (std::vector<std::string>{"rx:49:-:2:2", "rx:49:crc:1:0", "rx:48:-:1:0",
                                              "tx:49:-:1:0"}));
  EXPECT_EQ(expect_missing(), 3);
  // Declared again after the withdrawal, the same row opens again.
  dispmon_expect("rx", 49, 1, nullptr);
  // The new count is added to what the withdrawal left: 2 + 1 declared, with 2 still seen, which
  // makes one more missing.
  EXPECT_EQ(rows()[0], "rx:49:-:3:2");
  EXPECT_EQ(expect_missing(), 4);
}

TEST(ExpectList, ATextBearingExpectationIsTakenBeforeOneWithoutText) {
  support::start_quietly();
  // The expectation without text is declared first on purpose: taking rows in plain list order
  // would use it up on the first parity message.
  dispmon_expect("rx", 49, 1, nullptr);
  dispmon_expect("rx", 49, 1, "parity");
  dispmon_expect("rx", 49, 1, "crc");
  EXPECT_FALSE(take("rx", 48, "parity error"));  // other tag
  EXPECT_FALSE(take("tx", 49, "parity error"));  // other unit
  EXPECT_TRUE(take("rx", 49, "parity error"));
  EXPECT_TRUE(take("rx", 49, "crc mismatch"));
  // The "parity" row has had its one message, so a second matching text falls back to the row for
  // any text.
  EXPECT_TRUE(take("rx", 49, "parity error again"));  // the one without text
  EXPECT_FALSE(take("rx", 49, "anything"));           // all taken
  EXPECT_EQ(rows(), (std::vector<std::string>{"rx:49:-:1:1", "rx:49:parity:1:1", "rx:49:crc:1:1"}));
  EXPECT_EQ(expect_missing(), 0);
}

TEST(ExpectList, WrongArgumentsAreReportedAndRecordNothing) {
  support::start_quietly();
  EXPECT_EQ(output_of([] {
              // 47 and 50 lie just outside the two accepted tags, and -1 just below the lowest
              // accepted count. The return value is 0 even when the call is refused.
              EXPECT_EQ(dispmon_expect("rx", 47, 1, nullptr), 0);
              dispmon_expect("rx", 50, 1, nullptr);
              dispmon_expect("rx", 49, -1, nullptr);
              dispmon_expect(nullptr, 49, 1, nullptr);
            }),
            "ERROR(dispmon_expect): tag should be 48 or 49 (47) (time 0)\n"
            "ERROR(dispmon_expect): tag should be 48 or 49 (50) (time 0)\n"
            "ERROR(dispmon_expect): count should be 0 or more (-1) (time 0)\n"
            "ERROR(dispmon_expect): unit name is not readable (time 0)\n");
  EXPECT_EQ(expect_count(), 0u);
  EXPECT_EQ(expect_missing(), 0);
}

TEST(ExpectList, ACallBeforeTheTableBuildsItWithItsNotices) {
  // With +maxwarning given, only the missing +maxerror leaves a notice, which shows that the
  // options pass ran inside this call.
  host::set_plusargs({"maxwarning=9"});
  support::call({});
  EXPECT_EQ(output_of([] { dispmon_expect("rx", 49, 1, nullptr); }),
            "0: disp[tb]: Can't find valid +maxerror arg, setting to 1\n");
  EXPECT_NE(ms.unit_tbl, nullptr);
  // The declaration that triggered the build is itself recorded once the table exists.
  EXPECT_EQ(expect_missing(), 1);
}

TEST(ExpectList, OutOfMemoryIsReportedAndTheMessagesStayReal) {
  // The first declaration allocates the unit's record with its name and its
  // table entry, then the list and the text copy.
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    // Each round runs in a child process, so every one starts without a table and a failed
    // allocation leaves nothing behind for the next round.
    support::ChildResult r = support::run_in_child([nth] {
      support::start_quietly();
      host::alloc::arm(nth);
      dispmon_expect("rx", 49, 1, "text");
      // Proves that the armed allocation was really reached. If a declaration came to need fewer
      // allocations, the last round would otherwise test nothing.
      EXPECT_TRUE(host::alloc::failed());
      host::alloc::disarm();
      EXPECT_EQ(expect_count(), 0u);
      EXPECT_EQ(expect_missing(), 0);
      support::call({});
      // The text would have matched. Since the declaration was lost, the message has to count as
      // an ordinary error.
      cDispmon("rx", 49, "text");
      EXPECT_EQ(ms.global_errors, 1);
    });
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out,
              "ERROR(monitor):Not enough memory to record an expected message\n"
              "0: ERROR: rx[tb]: text\n");
  }
}

// The message path: label, counts, limits and the line state.

TEST(ExpectedMessages, ArePrintedWithTheirLabelUncountedAndReachNoLimit) {
  // Both limits are 1, so a single expected message counted by mistake would reach one at once.
  host::set_plusargs({"maxerror=1", "maxwarning=1"});
  support::output_of([] { init_unit_tbl(); });
  dispmon_expect("rx", 49, 2, nullptr);
  dispmon_expect("rx", 48, 1, nullptr);
  host::set_time("7");
  support::call({});
  std::string out = output_of([] {
    cDispmon("rx", 49, "injected %d", 1);
    cDispmon("rx", 48, "slow");
    cDispmon("rx", 49, "injected %d", 2);
  });
  EXPECT_EQ(out,
            "7: ERROR (expected): rx[tb]: injected 1\n"
            "7: WARNING (expected): rx[tb]: slow\n"
            "7: ERROR (expected): rx[tb]: injected 2\n");
  EXPECT_EQ(ms.global_errors, 0);
  EXPECT_EQ(ms.global_warnings, 0);
  // No finish type and nothing pending, although three messages have gone out under limits of 1.
  EXPECT_EQ(check_mon_values(), std::make_pair(0, 0));
  // Beyond the declared count the message is a real one, and reaches the limit.
  out = output_of([] {
    // The third error exceeds the declared 2, so it is counted and reaches the limit of 1. That
    // switches errors off, and the next message is dropped.
    cDispmon("rx", 49, "injected %d", 3);
    cDispmon("rx", 49, "not shown: errors are off now");
  });
  EXPECT_EQ(out, "7: ERROR: rx[tb]: injected 3\n");
  EXPECT_EQ(ms.global_errors, 1);
  EXPECT_EQ(check_mon_values(), std::make_pair(FINISH_TYPE_ERRORS, 1));
}

TEST(ExpectedMessages, AreTakenButNotPrintedWhileTheirTagIsOff) {
  support::start_quietly();
  // Value 0 turns off this one tag, so the messages below have a tag that is not displayed.
  output_of([] { ch_dispmon("rx", 49, 0); });
  dispmon_expect("rx", 49, 1, "crc");
  support::call({});
  EXPECT_EQ(output_of([] {
              cDispmon("rx", 49, "parity");  // not expected: dropped as usual
              // The list is asked even though the tag is off, so the row must show the message as
              // seen while nothing is printed.
              cDispmon("rx", 49, "crc %s", "bad");
            }),
            "");
  EXPECT_EQ(rows(), std::vector<std::string>{"rx:49:crc:1:1"});
  EXPECT_EQ(ms.global_errors, 0);
}

TEST(ExpectedMessages, TextIsMatchedAgainstTheWholeRenderedMessage) {
  support::start_quietly();
  // This text occurs only in the second line of the second message, and only after %d has been
  // replaced. Matching the format, or the first line alone, would miss it.
  dispmon_expect("rx", 49, 1, "line 2");
  support::call({});
  std::string out = output_of([] {
    cDispmon("rx", 49, "line 1");
    cDispmon("rx", 49, "line 1\nline %d", 2);
  });
  // An expected message of two lines has the label on both, including the line that does not
  // contain the text.
  EXPECT_EQ(out,
            "0: ERROR: rx[tb]: line 1\n"
            "0: ERROR (expected): rx[tb]: line 1\n"
            "0: ERROR (expected): rx[tb]: line 2\n");
  EXPECT_EQ(ms.global_errors, 1);
}

TEST(ExpectedMessages, AnExpectedErrorEndsAnOpenLineLikeAnyError) {
  support::start_quietly();
  dispmon_expect("rx", 49, 1, nullptr);
  support::call({});
  EXPECT_EQ(output_of([] {
              // cWritemon leaves its line open, so the error has to end that line before it prints
              // its own.
              cWritemon("rx", 30, "waiting");
              cDispmon("rx", 49, "timeout");
            }),
            "0: rx[tb]: waiting\n0: ERROR (expected): rx[tb]: timeout\n");
  EXPECT_EQ(ms.newLine, 1);
}

TEST(ExpectedMessages, InInternalFinishNeverEndTheRun) {
  host::set_plusargs({"maxerror=1", "maxwarning=100"});
  support::output_of([] { init_unit_tbl(); });
  // The argument 1 switches on the mode in which reaching a limit requests the end of the run.
  support::call({reg(1)});
  enable_dispmon_finish();
  dispmon_expect("rx", 49, 1, nullptr);
  support::call({});
  EXPECT_EQ(output_of([] { cDispmon("rx", 49, "expected"); }),
            "0: ERROR (expected): rx[tb]: expected\n");
  EXPECT_EQ(host::finish_requests(), 0);
  // With the count at its limit, an expected message repeats no notice.
  std::string out = output_of([] { cDispmon("rx", 49, "real"); });
  // The real error brings the count to the limit of 1 and makes the one request.
  EXPECT_EQ(host::finish_requests(), 1);
  dispmon_expect("rx", 49, 1, nullptr);
  support::call({});
  EXPECT_EQ(output_of([] { cDispmon("rx", 49, "expected after the limit"); }),
            "0: ERROR (expected): rx[tb]: expected after the limit\n");
  // The count still stands at its limit, but an expected message must not make the request a
  // second time.
  EXPECT_EQ(host::finish_requests(), 1);
}

// $dispmon and $writemon reach the list too; other tags never look at it.

TEST(ExpectedMessages, DispmonRendersAnExpectedMessageOnlyForTheWarningAndErrorTags) {
  support::start_quietly();
  output_of([] {
    // Value 0 switches off just the named tag, so 47 and 49 go off while 48 stays on.
    ch_dispmon("rx", 49, 0);
    ch_dispmon("rx", 47, 0);
  });
  dispmon_expect("rx", 49, 1, "5a");
  // The count of string reads serves as a probe: rendering the format would need a further read
  // after the unit name.
  int before = host::calls("tf_getcstringp");
  support::call({str("rx"), reg(47), str("tag 47 %h"), reg(0x5a, 8)});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  EXPECT_EQ(host::calls("tf_getcstringp"), before + 1);  // the unit only: nothing rendered
  // Tag 49 is off too, but it can be expected, so the message is rendered. The 8-bit value 0x5a
  // under %h gives "value 5a", which contains the declared text.
  support::call({str("rx"), reg(49), str("value %h"), reg(0x5a, 8)});
  EXPECT_EQ(output_of([] { do_writemon_mon(); }), "");
  EXPECT_EQ(rows(), std::vector<std::string>{"rx:49:5a:1:1"});
  // Text and unit would fit the row, but it was declared for tag 49, and its only message is
  // taken. The warning is therefore real.
  output_of([] { ch_dispmon("rx", 48, 1); });
  support::call({str("rx"), reg(48), str("warn %h"), reg(0x5a, 8)});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: WARNING: rx[tb]: warn 5a\n");
  EXPECT_EQ(ms.global_warnings, 1);
}

TEST(ExpectedMessages, ACompileTimeReportCanBeExpected) {
  host::set_plusargs({"maxerror=1", "maxwarning=9", "mon_expect=disp:49:2:wrong number"});
  // The format wants two values and gets one, which is the mistake that the compile-time check
  // reports.
  support::call({str("u"), reg(0), str("%d %d"), reg(1)}, "top.tb");
  output_of([] { init_unit_tbl(); });
  EXPECT_EQ(output_of([] { monitor_checktf(); }),
            "0: ERROR (expected): disp[tb]: wrong number of parameters for format string \"%d %d\"\n"
            "0: ERROR (expected): disp[tb]: in instance top.tb\n");
  EXPECT_EQ(ms.global_errors, 0);
  EXPECT_EQ(ms.finish_pending, 0);
  // Two were declared and one is still missing, so the two printed lines of the report use up one
  // expectation, not one each.
  EXPECT_EQ(expect_missing(), 1);
}

// The task and its compile-time check.

TEST(DispmonExpect, CheckReportsEachMistake) {
  struct Case {
    const char *name;
    std::vector<host::Arg> args;
    const char *report;  // first line of the report; none when the call is right
  };
  // A real argument is made by changing the type of an integer one, because the check looks at the
  // types of the arguments.
  host::Arg real = reg(1);
  real.type = tf_readwritereal;
  const Case cases[] = {
      {"three arguments", {str("rx"), reg(49), reg(1)}, nullptr},
      {"four arguments", {str("rx"), reg(48), reg(1), str("crc")}, nullptr},
      {"two arguments", {str("rx"), reg(49)},
       "Usage: $dispmon_expect(\"unit\", tag, count[, \"text\"]); tag 48 or 49, count 0 or more"},
      {"five arguments", {str("rx"), reg(49), reg(1), str("a"), str("b")},
       "Usage: $dispmon_expect(\"unit\", tag, count[, \"text\"]); tag 48 or 49, count 0 or more"},
      {"reg as unit", {reg(1), reg(49), reg(1)}, "dispmon_expect unit name is not a string"},
      {"string as tag", {str("rx"), str("49"), reg(1)}, "dispmon_expect tag is not an integer"},
      {"real as count", {str("rx"), reg(49), real}, "dispmon_expect count is not an integer"},
      {"reg as text", {str("rx"), reg(49), reg(1), reg(2)}, "dispmon_expect text is not a string"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A report is itself an error message. With a child for each case, its count cannot affect
    // what the next case prints.
    support::ChildResult r = support::run_in_child([&c] {
      support::start_quietly();
      support::call(c.args, "top.tb");
      // The check returns 0 whether or not it finds a mistake; the printed report is the only
      // difference.
      EXPECT_EQ(dispmon_expect_checktf(), 0);
    });
    // Each report has a second line naming the instance, and a correct call prints nothing.
    std::string expected =
        c.report ? std::string("0: ERROR: disp[tb]: ") + c.report + "\n0: ERROR: disp[tb]: in instance top.tb\n"
                 : "";
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, expected);
  }
}

TEST(DispmonExpect, CallRecordsItsExpectationAndRefusesWhatItCannotRead) {
  support::start_quietly();
  host::Arg real = reg(1);
  real.type = tf_readonlyreal;
  // The bits and the integer value are set separately, since the task looks at both. Here 64 one
  // bits stand for -1: the number fits in 32 bits, so it gets past the width test and is refused
  // as negative.
  host::Arg minus_one_in_64_bits = bits({{'b', std::string(64, '1')}});
  minus_one_in_64_bits.value = -1;
  // The vector is 42 bits wide but holds only 3, so it must be accepted: the size of the value
  // decides, not the width of the argument.
  host::Arg three_in_42_bits = bits({{'b', std::string(40, '0') + "11"}});
  three_in_42_bits.value = 3;
  struct Case {
    std::vector<host::Arg> args;
    const char *out;
  };
  // The two counts that do not fit differ in kind. The 33-bit one is 2^32 + 2, which would be cut
  // to 2. The 64-bit one is 2^32 - 1, which fills 32 bits but is beyond a signed int and would
  // turn into -1.
  const Case cases[] = {
      {{str("rx"), reg(49), reg(2)}, ""},
      {{str("rx"), reg(48), reg(1), str("crc")}, ""},
      {{str("rx"), reg(49)},
       "ERROR(dispmon_expect): Usage: $dispmon_expect(\"unit\", tag, count[, \"text\"]); tag 48 or "
       "49, count 0 or more (time 0)\n"},
      {{str("rx"), reg(30), reg(1)}, "ERROR(dispmon_expect): tag should be 48 or 49 (30) (time 0)\n"},
      {{str("rx"), reg(49), reg(-2)}, "ERROR(dispmon_expect): count should be 0 or more (-2) (time 0)\n"},
      {{real, reg(49), reg(1)}, "ERROR(dispmon_expect): unit name is not readable (time 0)\n"},
      {{str("rx"), reg(49), reg(1), real}, "ERROR(dispmon_expect): text is not readable (time 0)\n"},
      {{str("rx"), real, reg(1)},
       "ERROR(dispmon_expect): Usage: $dispmon_expect(\"unit\", tag, count[, \"text\"]); tag 48 or "
       "49, count 0 or more (time 0)\n"},
      // tf_getp reads x and z as 0 and keeps the low 32 bits only: a count
      // of x would withdraw, a wide one would be cut.
      {{str("rx"), reg(49), bits({{'b', "1x"}})}, "ERROR(dispmon_expect): count has x or z bits (time 0)\n"},
      {{str("rx"), bits({{'b', "11000z"}}), reg(1)}, "ERROR(dispmon_expect): tag has x or z bits (time 0)\n"},
      {{str("rx"), reg(49), bits({{'b', "1" + std::string(30, '0') + "10"}})},
       "ERROR(dispmon_expect): count does not fit in 32 bits (time 0)\n"},
      {{str("rx"), reg(49), bits({{'b', std::string(32, '0') + "1" + std::string(31, '1')}})},
       "ERROR(dispmon_expect): count does not fit in 32 bits (time 0)\n"},
      {{str("rx"), reg(49), minus_one_in_64_bits}, "ERROR(dispmon_expect): count should be 0 or more (-1) (time 0)\n"},
      {{str("rx"), reg(49), three_in_42_bits}, ""},
  };
  // The cases share one list, so the rows checked after the loop show both what was accepted and
  // that no refused call left anything behind.
  for (const Case &c : cases) {
    support::call(c.args);
    EXPECT_EQ(output_of([] { EXPECT_EQ(do_dispmon_expect(), 0); }), c.out);
  }
  // The accepted counts for rx and tag 49 are 2 and the wide 3, hence 5.
  EXPECT_EQ(rows(), (std::vector<std::string>{"rx:49:-:5:0", "rx:48:crc:1:0"}));
}

TEST(DispmonExpect, UnitIsCopiedBeforeTheTextIsRead) {
  // The fake host hands every text out in one shared buffer, as Icarus does.
  support::start_quietly();
  // If the task kept the pointer to the unit name, reading the text would overwrite it, and the
  // row would name its unit "crc".
  support::call({str("rx"), reg(49), reg(1), str("crc")});
  do_dispmon_expect();
  EXPECT_EQ(rows(), std::vector<std::string>{"rx:49:crc:1:0"});
}

// +mon_expect.

TEST(MonExpect, ItemsAreReadWithANoticeAndBadOnesAreReported) {
  // The item "tx:48:1:slow: 3 cycles" has a colon inside its text, so only the first three colons
  // separate fields. The empty item between two commas is skipped without a warning.
  host::set_plusargs({"maxerror=9", "maxwarning=9",
                      "mon_expect=rx:49:2,,tx:48:1:slow: 3 cycles,rx:49:1:crc,bad,rx:4x:1,rx:49,"
                      ":49:1,rx:47:1,rx:49:-1"});
  support::call({});
  std::string out = output_of([] { init_unit_tbl(); });
  // Items that do not parse give a warning and are ignored. Items that parse but have a tag or
  // count out of range are refused with the error of dispmon_expect, which then names the item.
  // Either way the scan goes on to the next item.
  EXPECT_EQ(out,
            "0: disp[tb]: Scanned expected messages: rx:49:2,,tx:48:1:slow: 3 cycles,rx:49:1:crc,"
            "bad,rx:4x:1,rx:49,:49:1,rx:47:1,rx:49:-1\n"
            "0: WARNING: disp[tb]: Format incorrect in +mon_expect item \"bad\" - ignored\n"
            "0: WARNING: disp[tb]: Format incorrect in +mon_expect item \"rx:4x:1\" - ignored\n"
            "0: WARNING: disp[tb]: Format incorrect in +mon_expect item \"rx:49\" - ignored\n"
            "0: WARNING: disp[tb]: Format incorrect in +mon_expect item \":49:1\" - ignored\n"
            "ERROR(dispmon_expect): tag should be 48 or 49 (47) (item \"rx:47:1\" of +mon_expect)\n"
            "ERROR(dispmon_expect): count should be 0 or more (-1) (item \"rx:49:-1\" of +mon_expect)\n");
  EXPECT_EQ(rows(), (std::vector<std::string>{"rx:49:-:2:0", "tx:48:slow: 3 cycles:1:0",
                                              "rx:49:crc:1:0"}));
}

TEST(MonExpect, WithoutTheOptionNothingIsReadOrPrinted) {
  // The name "mon_expectx" merely begins like the option and must not be taken for it.
  host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_expectx"});
  support::call({});
  EXPECT_EQ(output_of([] { init_unit_tbl(); }), "");
  EXPECT_EQ(expect_count(), 0u);
}

// The verdict and the end-of-run report.

TEST(ExpectVerdict, MissingExpectedMessagesFailTheRunAndExpectedOnesDoNot) {
  host::set_plusargs({"maxerror=1", "maxwarning=9"});
  output_of([] { init_unit_tbl(); });
  dispmon_expect("rx", 49, 2, nullptr);
  dispmon_expect("rx", 48, 1, "slow");
  // The open expectations of all rows are added up, 2 + 1, and they fail the run even though no
  // error was printed.
  EXPECT_EQ(reasons(), (std::vector<std::string>{"3 expected messages missing"}));
  support::call({});
  output_of([] {
    cDispmon("rx", 49, "e1");
    cDispmon("rx", 49, "e2");
    cDispmon("rx", 48, "slow");
  });
  EXPECT_EQ(reasons(), std::vector<std::string>{});
  // A surplus error is real, reaches the limit, and fails the run as any error.
  output_of([] { cDispmon("rx", 49, "e3"); });
  // The third error finds no open expectation, is counted, and reaches the limit of 1, which
  // leaves a finish pending as a second reason.
  EXPECT_EQ(reasons(), (std::vector<std::string>{"1 error", "finish pending"}));
  // An expected error while the limit has switched errors off is not muted.
  dispmon_expect("rx", 49, 2, nullptr);
  // Errors are switched off by now, yet the message still has to be taken. One of the two new
  // expectations is then left, which the reason below states in the singular.
  output_of([] { cDispmon("rx", 49, "e4, expected"); });
  EXPECT_EQ(reasons(),
            (std::vector<std::string>{"1 error", "finish pending", "1 expected message missing"}));
  // A withdrawal leaves nothing missing.
  dispmon_expect("rx", 49, 0, nullptr);
  // The withdrawal removes only the reason about missing messages; the real error and the pending
  // finish stay.
  EXPECT_EQ(reasons(), (std::vector<std::string>{"1 error", "finish pending"}));
}

TEST(ExpectVerdict, TheReportListsEachExpectationBeforeTheResult) {
  host::set_plusargs({"mon_summary", "maxerror=9", "maxwarning=9"});
  support::call({});
  output_of([] { init_unit_tbl(); });
  dispmon_expect("rx", 49, 2, nullptr);
  dispmon_expect("a_long_unit_name", 48, 12, "slow: 3 cycles");
  // One message for each row leaves 2 - 1 and 12 - 1 open, the 12 missing that the result line
  // gives.
  output_of([] {
    cDispmon("rx", 49, "e1");
    cDispmon("a_long_unit_name", 48, "slow: 3 cycles");
  });
  std::string out = output_of([] { fake_services::end_simulation(); });
  size_t at = out.find("expected messages:\n");
  ASSERT_NE(at, std::string::npos) << out;
  // The comparison runs from the heading to the end of the output, so it also fixes the order of
  // the parts and fails if anything follows the result line. Both rows lack messages, but the
  // signature line names just rx.
  EXPECT_EQ(out.substr(at),
            "expected messages:\n"
            "unit              tag  declared  seen  text\n"
            "rx                 49         2     1  (any)\n"
            "a_long_unit_name   48        12     1  \"slow: 3 cycles\"\n"
            "MONITOR SIGNATURE: 6d6667a4 MISSING rx (any)\n"
            "MONITOR RESULT: FAILED (12 expected messages missing)\n");
}

TEST(ExpectVerdict, WithoutExpectationsTheReportHasNoExpectationPart) {
  host::set_plusargs({"mon_summary", "maxerror=9", "maxwarning=9"});
  support::call({});
  output_of([] { init_unit_tbl(); });
  std::string out = output_of([] { fake_services::end_simulation(); });
  // The word must not appear anywhere, which rules out an empty table as well as a reason about
  // zero missing messages.
  EXPECT_EQ(out.find("expected"), std::string::npos) << out;
  EXPECT_NE(out.find("MONITOR RESULT: PASSED\n"), std::string::npos) << out;
}

TEST(ExpectVerdict, ExitStatusFollowsMissingExpectations) {
  host::set_plusargs({"mon_exit_status", "maxerror=9", "maxwarning=9"});
  support::call({});
  output_of([] { init_unit_tbl(); });
  dispmon_expect("rx", 49, 1, nullptr);
  output_of([] { fake_services::end_simulation(); });
  // No error or warning was sent, so the one missing message alone makes the status 1.
  EXPECT_EQ(fake_services::exit_status(), 1);
}

}  // namespace
