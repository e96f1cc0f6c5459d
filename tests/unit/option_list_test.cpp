// The check of the command line against the library's options: near misses
// and repeated options get one notice each, the testbench's own plusargs and
// options written right get none.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/option_list.h"
#include "fake_services.h"
#include "support.h"

namespace {

using support::output_of;

// Expected notice for a plusarg that is no option but resembles one. typed comes without its '+',
// while meant is the option as the notice spells it, with the '+'.
std::string not_an_option(const std::string &typed, const std::string &meant) {
  return "0: disp[tb]: Plusarg \"+" + typed + "\" is not a monitor option; did you mean " +
         meant + "?\n";
}
// Expected notice for a misspelt plusarg that still takes effect; option shows how it was
// understood, as in "maxerror+3" read as "+maxerror=3".
std::string read_as(const std::string &typed, const std::string &option) {
  return "0: disp[tb]: Plusarg \"+" + typed + "\" is misspelt but read as " + option + "\n";
}
// A misspelt +maxerror or +maxwarning whose number the start-up pass reads
// from the wrong place, and so does not take.
std::string value_not_taken(const std::string &typed, const std::string &option,
                            const std::string &read) {
  // read is what follows the bare option name: "maxerrors=3" begins with maxerror, which leaves
  // "s=3", and that does not start with a number.
  return "0: disp[tb]: Plusarg \"+" + typed + "\" is misspelt and its value is not taken: " +
         option + " reads \"" + read + "\" from it, which is no number\n";
}
// Expected notice for a misspelt plusarg that loses to one written right. typed and counted both
// come without the '+', option with it.
std::string not_read(const std::string &typed, const std::string &counted,
                     const std::string &option) {
  return "0: disp[tb]: Plusarg \"+" + typed + "\" is misspelt and not read; \"+" + counted +
         "\" counts for " + option + "\n";
}
// Expected notice for a further copy of an option that can hold just one value. counted is the
// copy in force, which need not be the first on the command line: +maxerror=8 beats an earlier
// +maxerror7.
std::string repeats(const std::string &typed, const std::string &option,
                    const std::string &counted) {
  return "0: disp[tb]: Plusarg \"+" + typed + "\" repeats " + option + "; only \"+" + counted +
         "\" counts\n";
}

struct CheckCase {
  const char *name;
  std::vector<std::string> words;  // the command line after the program name
  // The expected output in full; empty means that the command line must pass without a notice.
  std::string notices;
};

// Lets GoogleTest show a failed case by its name instead of by the bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

// An option without a value also takes effect when more letters follow its name, as in "quietly",
// whereas "quite" gets just a suggestion. An option that takes a path needs the '=' directly after
// its name, so "mon_logfile=" is no form of +mon_log. A flag given twice gets no notice, since the
// second copy changes nothing.
const CheckCase kCases[] = {
    {"maxerrors", {"+maxerrors=3"}, value_not_taken("maxerrors=3", "+maxerror=N", "s=3")},
    {"maxwarnings", {"+maxwarnings4"}, value_not_taken("maxwarnings4", "+maxwarning=N", "s4")},
    // A plusarg written right is looked up first, wherever it stands.
    {"maxerrors_after_right",
     {"+maxerror=5", "+maxerrors=3"}, not_read("maxerrors=3", "maxerror=5", "+maxerror=N")},
    {"maxerrors_before_right",
     {"+maxerrors=3", "+maxerror=5"}, not_read("maxerrors=3", "maxerror=5", "+maxerror=N")},
    // What follows the bare name is read as a number when it holds one.
    {"maxerror_plus", {"+maxerror+3"}, read_as("maxerror+3", "+maxerror=3")},
    {"maxwarning_minus", {"+maxwarning-1"}, read_as("maxwarning-1", "+maxwarning=-1")},
    {"max_error", {"+max_error=3"}, not_an_option("max_error=3", "+maxerror=N")},
    {"upper_case", {"+MAXWARNING=4"}, not_an_option("MAXWARNING=4", "+maxwarning=N")},
    {"debugall", {"+debugall"}, not_an_option("debugall", "+debug_all")},
    {"info-all", {"+info-all"}, not_an_option("info-all", "+info_all")},
    {"quite", {"+quite"}, not_an_option("quite", "+quiet")},
    {"noquite", {"+noquite"}, not_an_option("noquite", "+noquiet")},
    {"quietly", {"+quietly"}, read_as("quietly", "+quiet")},
    {"mon_eq", {"+mon=cpu=5=1"}, not_an_option("mon=cpu=5=1", "+mon+SPEC")},
    {"mon_bare", {"+mon"}, not_an_option("mon", "+mon+SPEC")},
    {"mon_summry", {"+mon_summry"}, not_an_option("mon_summry", "+mon_summary")},
    {"mon_json", {"+mon_json=x.jsonl"}, not_an_option("mon_json=x.jsonl", "+mon_jsonl=PATH")},
    {"mon_flush_no_value", {"+mon_flush"}, not_an_option("mon_flush", "+mon_flush=step|message")},
    // Every +mon_ plusarg is the library's: one that is no option names the
    // nearest option, however far.
    {"mon_log_file", {"+mon_log_file=x.log"}, not_an_option("mon_log_file=x.log", "+mon_log=PATH")},
    {"mon_logfile", {"+mon_logfile="}, not_an_option("mon_logfile=", "+mon_log=PATH")},
    {"mon_timeunit", {"+mon_timeunit=ns"},
     not_an_option("mon_timeunit=ns", "+mon_time=UNIT[,DIGITS]")},
    {"mon_exit", {"+mon_exit"}, not_an_option("mon_exit", "+mon_exit_status")},
    {"mon_upper", {"+MON_WHERE_ALL"}, not_an_option("MON_WHERE_ALL", "+mon_where")},
    {"mon_jsonfile", {"+mon_jsonfile=x"}, not_an_option("mon_jsonfile=x", "+mon_jsonl=PATH")},
    {"mon_long",
     {"+mon_expectations_of_everything_that_happened_in_this_run=1"},
     not_an_option("mon_expectations_of_everything_that_happened_in_this_run=1",
                   "+mon_expect=unit:tag:count[:text],...")},
    {"mon_twice", {"+mon+a=1=1", "+mon+b=1=1"}, repeats("mon+b=1=1", "+mon+SPEC", "mon+a=1=1")},
    {"maxerror_twice",
     {"+maxerror=0", "+maxerror=5"}, repeats("maxerror=5", "+maxerror=N", "maxerror=0")},
    // The form with '=' is looked up first, whatever the order.
    {"maxerror_bare_form_loses",
     {"+maxerror7", "+maxerror=8"}, repeats("maxerror7", "+maxerror=N", "maxerror=8")},
    {"mon_log_twice",
     {"+mon_log=a", "+mon_log=b"}, repeats("mon_log=b", "+mon_log=PATH", "mon_log=a")},
    {"flag_twice", {"+quiet", "+quiet"}, ""},
    // Every copy of the options that repeat counts.
    {"lists_repeat",
     {"+mon_scope=top.a:cpu=5=1", "+mon_scope=top.b:cpu=5=1", "+mon_waive=a:48", "+mon_waive=b:48",
      "+mon_require=a:1", "+mon_require=b:1"},
     ""},
    {"mon_scpoe", {"+mon_scpoe=top:cpu=5=1"},
     not_an_option("mon_scpoe=top:cpu=5=1", "+mon_scope=PATTERN:SPEC")},
    {"mon_waiver", {"+mon_waiver=cpu:48"},
     not_an_option("mon_waiver=cpu:48", "+mon_waive=UNIT:TAG[:TEXT][@PATTERN]")},
    {"mon_fail_on_warnings", {"+mon_fail_on_warnings"},
     read_as("mon_fail_on_warnings", "+mon_fail_on_warning")},
    {"every_option_written_right",
     {"+maxerror=3", "+maxwarning7", "+debug_all", "+info_all", "+mon+", "+quiet", "+noquiet",
      "+mon_flush=step", "+mon_summary", "+mon_exit_status", "+mon_time=ns,3", "+mon_where",
      "+mon_log=run.log", "+mon_jsonl=run.jsonl", "+mon_expect=cpu:49:1",
      "+mon_scope=top:cpu=5=1", "+mon_waive=cpu:48", "+mon_require=cpu:1",
      "+mon_fail_on_warning"},
     ""},
    {"testbench_plusargs",
     {"+seed=7", "+trace", "+test=smoke", "+max=3", "+verbose", "+monitor_off", "+q", "+"}, ""},
    {"words_without_plus", {"sim.vvp", "-cadpli=./libmonitor.so:monitor_pli_boot", "maxerrors=3"},
     ""},
    {"several_in_command_line_order",
     {"sim.vvp", "+quite", "+seed=1", "+debugall"},
     not_an_option("quite", "+quiet") + not_an_option("debugall", "+debug_all")},
};

class PlusargCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(PlusargCheck, Notices) {
  const CheckCase &c = GetParam();
  support::start_quietly();
  // The program name comes first, as in argv, ahead of the words of the case.
  std::vector<std::string> words = {"vvp"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  fake_services::set_command_line(words);
  support::call({});
  // Called directly, so the output holds the notices of this check alone; the PlusargCheckPass
  // tests cover it as a part of the start-up pass.
  EXPECT_EQ(output_of([] { check_plusarg_mistakes(); }), c.notices);
  // The notices are plain lines. If they counted as warnings or errors, a misspelt plusarg would
  // use up part of a limit before the run has begun.
  EXPECT_EQ(ms.global_warnings, 0);
  EXPECT_EQ(ms.global_errors, 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, PlusargCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CheckCase> &info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in a
                           // generated test name, and each name must be unique within the table.
                           for (char &ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST(PlusargCheckPass, NoticesComeFirstInTheStartUpPass) {
  // The options are given twice because the monitor looks up its values in the plusargs, held
  // without '+', while the check reads the command line. The correct +maxwarning=2 keeps the
  // notice about a missing warning limit out of the output.
  host::set_plusargs({"maxerrors=3", "maxwarning=2"});
  fake_services::set_command_line({"vvp", "sim.vvp", "+maxerrors=3", "+maxwarning=2"});
  support::call({});
  // The first message starts the pass, so all three expected lines come from this one call, with
  // the message itself last.
  std::string out = output_of([] { cDispmon("cpu", 0, "first"); });
  EXPECT_EQ(out, value_not_taken("maxerrors=3", "+maxerror=N", "s=3") +
                     "0: disp[tb]: Can't find valid +maxerror arg, setting to 1\n"
                     "0: cpu[tb]: first\n");
}

// The notice of a misspelt limit says what the start-up pass then does with
// it: the limit each command line ends with, and its notices.
struct LimitCase {
  const char *name;
  std::vector<std::string> plusargs;  // without '+'
  // The error limit in force once the start-up pass is over.
  int32_t max_errors;
  // What the pass prints ahead of the first message, including the notice about a default limit
  // where one is used.
  std::string notices;
};

void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }

// "maxerrors=3" leaves "s=3", which is no number, so the limit falls back to 1 with a second
// notice. With a correct "maxerror=5" beside it the limit is 5 and no default is needed.
// "maxerror+3" leaves "+3", which reads as 3.
const LimitCase kLimitCases[] = {
    {"not_taken", {"maxerrors=3"}, 1,
     value_not_taken("maxerrors=3", "+maxerror=N", "s=3") +
         "0: disp[tb]: Can't find valid +maxerror arg, setting to 1\n"},
    {"not_read", {"maxerrors=3", "maxerror=5"}, 5,
     not_read("maxerrors=3", "maxerror=5", "+maxerror=N")},
    {"read", {"maxerror+3"}, 3, read_as("maxerror+3", "+maxerror=3")},
};

class PlusargCheckLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(PlusargCheckLimit, NoticeSaysWhatTheLimitBecomes) {
  const LimitCase &c = GetParam();
  // A copy, because the shared case is const and a valid warning limit is added to it, so that
  // only the error limit can cause notices.
  std::vector<std::string> plusargs = c.plusargs;
  plusargs.push_back("maxwarning=2");
  host::set_plusargs(plusargs);
  std::vector<std::string> words = {"vvp", "sim.vvp"};
  // Both views of the command line have to agree, or the notice and the limit would be about
  // different input. They differ only in the '+' and in the program words in front.
  for (const std::string &p : plusargs) words.push_back("+" + p);
  fake_services::set_command_line(words);
  support::call({});
  // This call runs the start-up pass; max_errors holds the resulting limit only afterwards, so the
  // next check has to follow it.
  EXPECT_EQ(output_of([] { cDispmon("cpu", 0, "first"); }), c.notices + "0: cpu[tb]: first\n");
  EXPECT_EQ(ms.max_errors, c.max_errors);
}

INSTANTIATE_TEST_SUITE_P(Limits, PlusargCheckLimit, testing::ValuesIn(kLimitCases),
                         [](const testing::TestParamInfo<LimitCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(PlusargCheckPass, SimulatorWithoutCommandLineIsSkippedSilently) {
  // No command line is set here, just plusargs. "quite" would get a notice if it stood on a
  // command line, but the check does not fall back to the plusargs and stays silent, while both
  // limits are still read from them.
  host::set_plusargs({"maxerror=2", "maxwarning=2", "quite"});
  support::call({});
  EXPECT_EQ(output_of([] { cDispmon("cpu", 0, "first"); }), "0: cpu[tb]: first\n");
}

}  // namespace
