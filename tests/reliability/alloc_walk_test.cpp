// Every allocation of a representative set of operations, failed one at a
// time. Each step of a walk lists, in the order the operation allocates, what
// the failure must print and what it must do; after the last step the
// operation must complete with nothing left to fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/host.h"
#include "core/line_writer.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "fake_services.h"
#include "host.h"
#include "kestrane/monitor.h"
#include "walk.h"

namespace {

using walk::exits;
using walk::reported;
using walk::silent;
using walk::Step;
using walk::table_report;

// The library's reports of exhausted memory.
const std::string kRender = "ERROR(cDispmon): could not render message\n";
const std::string kTag = "ERROR(monitor): Can not generate tag for output\n";
const std::string kUnitHash = "ERROR(monitor):Unit hash not set up right!\n";
const std::string kUnitInfo = "ERROR(monitor):No memory to allocate unit info";
const std::string kUnitName = "ERROR(monitor):Not enough memory to copy unit name\n";
const std::string kSpec = "ERROR(monitor):Not enough memory to copy monitor spec\n";
const std::string kStrdup = "ERROR: strdup failed in 'do_mon()'\n";
const std::string kParse = "ERROR(monitor):Not enough memory to parse format string\n";
const std::string kFmtInfo = "ERROR(monitor):Can't generate new FmtInfo\n";
const std::string kExpandFmt = "ERROR(monitor):Not enough memory to expand FmtArray\n";
const std::string kSubstr = "ERROR(monitor):Not enough memory to copy substring\n";
const std::string kRStr = "ERROR(monitor):Not enough memory to make resizeable string\n";
const std::string kExpandStr = "ERROR(monitor): can't expand string\n";
const std::string kField = "ERROR(monitor):Can't get memory to form output!\n";
// The hash table's, on standard error through perror.
const std::string kTableCreate = "Not enough memory to create hash table...";
const std::string kTableEntries = "Not enough memory to create hash table entries...";
const std::string kTableExpand = "Not enough memory to expand hash table...";
const std::string kTableList = "Not enough memory to list hash table...";

// The output of a run that prints msgs in order.
std::string all(const std::vector<std::string> &msgs) {
  std::string s;
  for (const std::string &m : msgs) s += m;
  return s;
}

// The same, with message i replaced by r.
std::string with(std::vector<std::string> msgs, size_t i, const std::string &r) {
  msgs[i] = r;
  return all(msgs);
}

// A printed message keeps its instance text (below 128 characters) and its
// tag string (below 256) on the stack; longer ones are allocated, in that
// order. Either failure drops the message and requests the end.
void add_tagging(std::vector<Step> *steps, const std::vector<std::string> &msgs, size_t i) {
  steps->push_back(reported(with(msgs, i, kTag), 1));
  steps->push_back(reported(with(msgs, i, kTag), 1));
}

// A shown direct call renders a text below 256 characters on the stack; a
// longer one is allocated first, then the instance text and tag string of a
// long instance name, then the buffer that stages a message of more than 512
// bytes for its one write. Without that buffer the message is written piece
// by piece, the same bytes.
void add_long_direct(std::vector<Step> *steps, const std::vector<std::string> &msgs, size_t i) {
  steps->push_back(reported(with(msgs, i, kRender)));
  add_tagging(steps, msgs, i);
  steps->push_back(silent(all(msgs)));
}

std::string repeat(const std::string &s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

void begin(std::vector<host::Arg> args, const std::string &instance = "top.tb") {
  host::Call c;
  c.args = std::move(args);
  c.instance = instance;
  host::begin_call(std::move(c));
}

host::Arg tag(int value) { return host::reg(value); }

// The unit table, built with limits that stay out of the way.
void built_table() {
  host::set_plusargs({"maxerror=1000", "maxwarning=1000"});
  init_unit_tbl();
}

TEST(AllocationWalk, BuildingTheUnitTable) {
  const std::vector<std::string> msgs = {
      "0: disp[tb]: Can't find valid +maxerror arg, setting to 1\n",
      "0: disp[tb]: Can't find valid +maxwarning arg, setting to 5\n",
      "0: tb[tb]: first message\n",
  };
  std::vector<Step> steps = {
      // Without a table no unit can be found. The default unit's record is
      // its own entry: entering it takes no memory.
      table_report(kTableCreate, kUnitHash, 1),
      table_report(kTableEntries, kUnitHash, 1),
  };
  walk::run([] { begin({}); }, [] { cDispmon("tb", 0, "first message"); }, steps, all(msgs));
}

TEST(AllocationWalk, DirectCallOf300CharactersFromALongInstanceName) {
  const std::string text = repeat("0123456789", 30);
  const std::string inst = repeat("abcdefghij", 30);
  const std::vector<std::string> msgs = {"0: tb[" + inst + "]: " + text + "\n"};
  std::vector<Step> steps;
  add_long_direct(&steps, msgs, 0);
  walk::run([&inst] { built_table(); begin({}, "top." + inst); },
            [&text] { cDispmon("tb", 0, "%s", text.c_str()); }, steps, all(msgs));
}

// The exported renderer keeps its piece list and growable string.
TEST(AllocationWalk, DispmonParseWith12PiecesAnd300Characters) {
  // Pieces: literal, %d, " ", %41h, " ", %-40s, "|", %q, %%, %m, "@", %t.
  const std::string lit = repeat("0123456789", 20);
  const std::string format = lit + "%d %41h %-40s|%q%%%m@%t";
  const std::string result = lit + "42 " + std::string(37, ' ') + "beef abc" +
                             std::string(37, ' ') + "|%q%top.tb@1234";
  ASSERT_EQ(result.size(), 300u);
  auto setup = [&format] {
    built_table();
    host::set_time("1234");
    begin({host::str("u"), tag(0), host::str(format), host::reg(42), host::reg(0xbeef, 16),
           host::str("abc")});
  };
  auto op = [&format] {
    if (char *l_text = dispmon_parse(format.c_str(), 6, 4, "u")) {
      fputs(l_text, stdout);
      free(l_text);
    }
  };
  std::vector<Step> steps = {
      reported(kParse, 1),     // the piece list
      silent(result),          // its first slot block: the first piece allocates it
      reported(kSubstr, 1),    // literal
      reported(kFmtInfo, 1),
      reported(kFmtInfo, 1),   // %d
      reported(kSubstr, 1),    // " "
      reported(kFmtInfo, 1),
      reported(kFmtInfo, 1),   // %41h
      reported(kSubstr, 1),    // " "
      reported(kFmtInfo, 1),
      reported(kFmtInfo, 1),   // %-40s
      reported(kSubstr, 1),    // "|"
      reported(kFmtInfo, 1),
      reported(kSubstr, 1),    // %q, kept as text
      reported(kFmtInfo, 1),
      reported(kFmtInfo, 1),   // %%
      reported(kFmtInfo, 1),   // %m
      reported(kSubstr, 1),    // "@"
      reported(kFmtInfo, 1),
      reported(kExpandFmt, 1), // its slot: the list grows past 10
      reported(kFmtInfo, 1),   // %t
      exits(kRStr),            // the message's string
      silent(result),          // its first buffer: the first append allocates it
      reported(kField, 1),     // %d
      reported(kField, 1),     // %41h
      reported(kField, 1),     // %-40s
      reported(kExpandStr, 1), // the message passes 256 characters
  };
  walk::run(setup, op, steps, result);
}

// $dispmon renders in one pass, on the stack up to 512 characters.
TEST(AllocationWalk, DispmonWith12PiecesAnd700Characters) {
  // Pieces: literal, %d, " ", %41h, " ", %-40s, "|", %q, %%, %m, "@", %t.
  const std::string lit = repeat("0123456789", 60);
  const std::string format = lit + "%d %41h %-40s|%q%%%m@%t";
  const std::string result = lit + "42 " + std::string(37, ' ') + "beef abc" +
                             std::string(37, ' ') + "|%q%top.tb@1234";
  ASSERT_EQ(result.size(), 700u);
  // A unit name or format of 128 characters or more is copied to the heap.
  const std::string unit = repeat("unit_", 26);
  const std::vector<std::string> msgs = {"1234: " + unit + "[tb]: " + result + "\n"};
  auto setup = [&format, &unit] {
    built_table();
    host::set_time("1234");
    begin({host::str(unit), tag(0), host::str(format), host::reg(42), host::reg(0xbeef, 16),
           host::str("abc")});
  };
  std::vector<Step> steps = {
      reported(kStrdup),        // the copy of the unit name
      reported(kStrdup),        // the copy of the format
      // The message passes 512 characters in the literal: without twice the
      // room, the room needed serves (without both, "can't expand string":
      // FormatOnePass in the unit tests).
      silent(all(msgs)),
      silent(all(msgs)),        // the staging of the message for its one write
  };
  walk::run(setup, [] { do_dispmon_mon(); }, steps, all(msgs));
}

TEST(AllocationWalk, DispmonFieldWiderThanTheStack) {
  const std::vector<std::string> msgs = {"0: u[tb]: " + std::string(998, ' ') + "42\n"};
  std::vector<Step> steps = {
      // Without twice the room for the field, the room needed serves (without
      // both, "Can't get memory to form output!": FormatOnePass).
      silent(all(msgs)),
      silent(all(msgs)),  // the staging of the message
  };
  walk::run([] { built_table(); begin({host::str("u"), tag(0), host::str("%1000d"), host::reg(42)}); },
            [] { do_dispmon_mon(); }, steps, all(msgs));
}

// A checked call site keeps a record; without it (or its texts) the call
// works as before. A site whose value the host reads through a kept handle
// (p_kept) keeps the handles in the block of its format's pieces; without it,
// the value is read through the TF routines, with the same text.
void walk_checked_call_site(bool p_kept) {
  const std::vector<std::string> msgs = {"0: u[tb]: value 7\n"};
  // A format that cannot be parsed takes no values, so the count is reported.
  const std::string count =
      "0: ERROR: disp[tb]: wrong number of parameters for format string \"value %d\"\n"
      "0: ERROR: disp[tb]: in instance top.tb\n";
  std::vector<Step> steps = {
      silent(all(msgs)),  // the table of call-site records
      silent(all(msgs)),  // the record
      silent(all(msgs)),  // the table of the records' shared texts
      silent(all(msgs)),  // the copy of the instance name
      silent(all(msgs)),  // of the unit
      silent(all(msgs)),  // of the format
      // The format's pieces, with the kept handles when there are any, one
      // block: without it each call walks the format (and, when the handles'
      // block fails, the pieces are made alone) and reads the value through
      // the TF routines.
      silent(all(msgs)),
  };
  std::vector<Step> check = {
      reported(kParse + count + all(msgs), 1),  // the check's piece list
      silent(all(msgs)),                        // its first slot block
      reported(kSubstr + count + all(msgs), 1), // "value "
      reported(kFmtInfo + count + all(msgs), 1),
      reported(kFmtInfo + count + all(msgs), 1),  // %d
  };
  steps.insert(steps.end(), check.begin(), check.end());
  auto setup = [p_kept] {
    built_table();
    if (p_kept) fake_services::set_arg_digits(4, "00000111");
    host::Call c;
    c.args = {host::str("u"), tag(0), host::str("value %d"), host::reg(7)};
    c.site = 1;
    host::begin_call(c);
  };
  walk::run(setup, [] { monitor_checktf(); do_dispmon_mon(); }, steps, all(msgs));
  fake_services::clear_arg_digits();
}

TEST(AllocationWalk, CheckedCallSiteAndItsCall) { walk_checked_call_site(false); }

TEST(AllocationWalk, CheckedCallSiteWithAKeptValue) { walk_checked_call_site(true); }

// A checked call site under a scope rule keeps the rules' answer in a block
// made at its first call; without it every call asks the rules, with the
// same text.
TEST(AllocationWalk, ScopeRulesAnswerOfACheckedCallSite) {
  const std::vector<std::string> msgs = {"0: DBG: cpu[cpu1]: shown\n", "0: DBG: cpu[cpu1]: shown\n"};
  auto setup = [] {
    built_table();
    ch_dispmon_scope("top.cpu1", "cpu", 5, 1);
    host::Call c;
    c.args = {host::str("cpu"), tag(5), host::str("%s"), host::str("shown")};
    c.instance = "top.cpu1";
    c.site = 1;
    host::begin_call(c);
    monitor_checktf();
    host::begin_call(c);
  };
  walk::run(setup, [] { do_dispmon_mon(); do_dispmon_mon(); }, {silent(all(msgs))}, all(msgs));
}

// A recorded value of many words is packed in a buffer of its own at the
// call, and its words and text are had again when the ring is printed: a
// failure at the call loses the record, one at the print loses the line,
// with a report.
TEST(AllocationWalk, RecordedValueOfManyWords) {
  const std::string wide = "1" + std::string(299, '0');
  const std::string error = "0: ERROR: u[tb]: bad\n";
  const std::string recorded = "0: DBG (recorded): u[tb]: v=8" + std::string(74, '0') + "\n";
  const std::string unrendered = "ERROR(monitor): could not render a recorded message\n";
  auto setup = [wide] {
    host::set_plusargs({"maxerror=1000", "maxwarning=1000", "mon_recorder=4"});
    init_unit_tbl();
    unit_record("u");  // the unit's record, made before the walk
    fake_services::set_arg_digits(4, wide);
    host::Call c;
    c.args = {host::str("u"), tag(5), host::str("v=%h"), host::bits({})};
    c.instance = std::string("top.tb");
    c.site = 2;
    host::begin_call(c);
    monitor_checktf();
  };
  auto op = [] {
    do_dispmon_mon();
    begin({host::str("u"), tag(49), host::str("bad")});
    do_dispmon_mon();
  };
  std::vector<Step> steps = {
      silent(error),                 // the buffer the value is packed in
      silent(error),                 // the unit's extra block, for its ring
      silent(error),                 // the record
      reported(unrendered + error),  // the value's words, at the print
      reported(unrendered + error),  // its text
  };
  walk::run(setup, op, steps, recorded + error);
  fake_services::clear_arg_digits();
}

TEST(AllocationWalk, NewUnitFromChDispmon) {
  const std::vector<std::string> msgs = {"0: disp[tb]: Unit \"newunit\" tag >= 20 value changed to 1\n"};
  std::vector<Step> steps = {
      reported(kUnitName),      // the task's copy of the name
      exits(kUnitInfo),         // the unit's record with its name, its enables and its table entry
  };
  walk::run([] { built_table(); begin({host::str("newunit"), tag(20), tag(1)}); },
            [] { do_ch_dispmon(); }, steps, all(msgs));
}

TEST(AllocationWalk, ConfiguringAUnitThatHasARecord) {
  // unit_record makes "known" unconfigured, without enables; configuring it
  // gives it enables of its own.
  const std::vector<std::string> msgs = {"0: disp[tb]: Unit \"known\" tag >= 20 value changed to 1\n"};
  std::vector<Step> steps = {
      reported(kUnitName),  // the task's copy of the name
      exits(kUnitInfo),     // the unit's enables
  };
  auto setup = [] {
    built_table();
    unit_record("known");
    begin({host::str("known"), tag(20), tag(1)});
  };
  walk::run(setup, [] { do_ch_dispmon(); }, steps, all(msgs));
}

TEST(AllocationWalk, GrowthOfTheUnitTable) {
  // 256 buckets hold 170 entries: "default" and 169 units. The next one grows
  // the table.
  auto setup = [] {
    built_table();
    begin({});
    for (int i = 0; i < 169; ++i) ch_dispmon(("u" + std::to_string(i)).c_str(), 20, 1);
  };
  const std::vector<std::string> msgs = {"0: disp[tb]: Unit \"grow\" tag >= 20 value changed to 1\n"};
  std::vector<Step> steps = {
      exits(kUnitInfo),  // the unit's record with its name, its enables and its table entry
      table_report(kTableExpand, all(msgs)),  // the unit is in, the table keeps its size
  };
  walk::run(setup, [] { ch_dispmon("grow", 20, 1); }, steps, all(msgs));
}

TEST(AllocationWalk, ChangeForAllUnitsListsThem) {
  const std::vector<std::string> msgs = {"0: disp[tb]: All Units, tags >= 20 value changed to 1\n"};
  std::vector<Step> steps = {
      reported(kUnitName),
      table_report(kTableList, ""),  // only the default unit changes; no notice
  };
  walk::run([] { built_table(); begin({host::str("all"), tag(20), tag(1)}); },
            [] { do_ch_dispmon(); }, steps, all(msgs));
}

TEST(AllocationWalk, ErrorLimitInExternalFinishListsTheUnits) {
  const std::vector<std::string> msgs = {"0: ERROR: tb[tb]: bad\n"};
  // The finish is recorded all the same; only the switching off is lost.
  std::vector<Step> steps = {table_report(kTableList, all(msgs))};
  auto setup = [] {
    host::set_plusargs({"maxerror=1", "maxwarning=1000"});
    init_unit_tbl();
    begin({});
  };
  walk::run(setup, [] { cDispmon("tb", 49, "bad"); }, steps, all(msgs));
}

TEST(AllocationWalk, MonPlusargCopy) {
  const std::vector<std::string> msgs = {
      "0: disp[tb]: Scanned Monitors specification: tb=20=1\n",
      "0: disp[tb]: Unit \"tb\" tag >= 20 value changed to 1\n",
      "0: INFO: tb[tb]: info shown\n",
  };
  std::vector<Step> steps = {
      table_report(kTableCreate, kUnitHash, 1),
      table_report(kTableEntries, kUnitHash, 1),
      reported(kSpec),  // nothing of the monitor spec applies, so tag 20 of "tb" stays off
      exits(msgs[0] + kUnitInfo),  // the unit's record with its name, its enables and its table entry
  };
  auto setup = [] {
    host::set_plusargs({"maxerror=1000", "maxwarning=1000", "mon+tb=20=1"});
    begin({});
  };
  walk::run(setup, [] { cDispmon("tb", 20, "info shown"); }, steps, all(msgs));
}

TEST(AllocationWalk, ParseChDispmonSpecCopy) {
  const std::vector<std::string> msgs = {"0: disp[tb]: Unit \"tb\" tag >= 20 value changed to 1\n"};
  std::vector<Step> steps = {
      reported(kSpec),
      exits(kUnitInfo),  // the unit's record with its name, its enables and its table entry
  };
  walk::run([] { built_table(); begin({host::str("tb=20=1")}); }, [] { parse_ch_dispmon(); },
            steps, all(msgs));
}

TEST(AllocationWalk, CompileTimeReport) {
  const std::vector<std::string> msgs = {
      "0: ERROR: disp[tb]: Usage: $dispmon(\"unit\", tag, \"printf-style-format\", modulename, "
      "reg-or-int, reg-or-int);\n"
      "0: ERROR: disp[tb]: in instance top.tb\n"};
  std::vector<Step> steps = {
      silent(all(msgs)),  // the table of call-site records
      silent(all(msgs)),  // the record
      silent(all(msgs)),  // the table of the records' shared texts
      silent(all(msgs)),  // the copy of the instance name
      exits(kRStr),       // the report's string
      silent(all(msgs)),  // its first buffer
  };
  walk::run([] { built_table(); begin({host::str("tb"), tag(0)}); }, [] { monitor_checktf(); },
            steps, all(msgs));
}

const std::string kExpect = "ERROR(monitor):Not enough memory to record an expected message\n";

TEST(AllocationWalk, DispmonExpectWithText) {
  // Without its expectation the message is a real error.
  const std::string real = "0: ERROR: rx[tb]: crc bad\n";
  std::vector<Step> steps = {
      reported(kUnitName + real),  // the task's copy of the unit
      reported("ERROR(monitor):Not enough memory to copy text\n" + real),
      reported(kExpect + real),  // the unit's record with its name and its table entry
      reported(kExpect + real),  // the unit's extra block, for its awaited counts
      reported(kExpect + real),  // the list
      reported(kExpect + real),  // the entry's text
  };
  walk::run([] { built_table(); begin({host::str("rx"), tag(49), tag(1), host::str("crc")}); },
            [] {
              do_dispmon_expect();
              cDispmon("rx", 49, "crc bad");
            },
            steps, "0: ERROR (expected): rx[tb]: crc bad\n");
}

TEST(AllocationWalk, MonExpectPlusarg) {
  const std::string notice = "0: disp[tb]: Scanned expected messages: rx:49:1\n";
  const std::string real = "0: ERROR: rx[tb]: bad\n";
  std::vector<Step> steps = {
      table_report(kTableCreate, kUnitHash, 1),
      table_report(kTableEntries, kUnitHash, 1),
      reported("ERROR(monitor):Not enough memory to copy +mon_expect\n" + real),
      reported(notice + kExpect + real),  // the unit's record with its name and its table entry
      reported(notice + kExpect + real),  // the unit's extra block, for its awaited counts
      reported(notice + kExpect + real),  // the list
  };
  auto setup = [] {
    host::set_plusargs({"maxerror=1000", "maxwarning=1000", "mon_expect=rx:49:1"});
    begin({});
  };
  walk::run(setup, [] { cDispmon("rx", 49, "bad"); }, steps,
            notice + "0: ERROR (expected): rx[tb]: bad\n");
}

}  // namespace

namespace {

const std::string kWaiver = "ERROR(monitor):Not enough memory to record a waiver\n";

TEST(AllocationWalk, DispmonWaiveWithTextAndScope) {
  // Without its waiver the message is a real error.
  const std::string notice =
      "0: disp[tb]: Waiving unit \"rx\" tag 49 messages containing \"crc\" in scope \"top.*\"\n";
  const std::string real = "0: ERROR: rx[tb]: crc bad\n";
  const std::string waived = "0: ERROR (waived): rx[tb]: crc bad\n";
  const std::string kNoRecord =
      "ERROR(monitor):Not enough memory for a unit record: scope rules, waivers and required "
      "counts miss messages of unit disp\n";
  std::vector<Step> steps = {
      reported(kWaiver + real),  // the unit's record with its name and its table entry
      reported(kWaiver + real),  // the list
      reported(kWaiver + real),  // the text
      reported(kWaiver + real),  // the pattern
      // Under a waiver every unit gets a record: the notice's unit "disp".
      reported(kNoRecord + notice + waived),  // its record with its name and its table entry
  };
  walk::run([] { built_table(); begin({}); },
            [] {
              dispmon_waive("rx", 49, "crc", "top.*");
              cDispmon("rx", 49, "crc bad");
            },
            steps, notice + waived);
}

}  // namespace
// The recorder: a suppressed call of a unit without a record is recorded
// (its unit's record with its name and table entry, the unit's extra block
// for its ring, then the record itself), and printed before the unit's error.
// A failure loses the record only; the error is printed whole.
TEST(AllocationWalk, RecordedTaskCallBeforeItsError) {
  const std::string error = "0: ERROR: u[tb]: bad\n";
  const std::string recorded = "0: DBG (recorded): u[tb]: v=7\n";
  auto setup = [] {
    host::set_plusargs({"maxerror=1000", "maxwarning=1000", "mon_recorder=4"});
    init_unit_tbl();
  };
  auto op = [] {
    begin({host::str("u"), tag(5), host::str("v=%d"), host::reg(7)});
    do_dispmon_mon();
    begin({host::str("u"), tag(49), host::str("bad")});
    do_dispmon_mon();
  };
  std::vector<Step> steps = {
      silent(error),                     // the unit's record with its name and table entry
      silent(error),                     // the unit's extra block, for its ring
      silent(error),                     // the record
  };
  walk::run(setup, op, steps, recorded + error);
}

// A recorded direct call of more than 255 characters renders its text into
// a buffer of its size, then makes its record, which evicts the oldest at the
// depth of 1 only once it is made: a failure loses the new record only.
TEST(AllocationWalk, RecordedLongDirectCall) {
  const std::string text = repeat("0123456789", 30);
  const std::string old = "0: DBG (recorded): u[pli callback]: old\n";
  auto setup = [] {
    host::set_plusargs({"maxerror=1000", "maxwarning=1000", "mon_recorder=1"});
    init_unit_tbl();
    ch_dispmon("u", 5, 0);  // the unit has a record
    cDispmon("u", 5, "old");
  };
  auto op = [&text] {
    cDispmon("u", 5, "%s", text.c_str());
    dispmon_recorder("u");
  };
  std::vector<Step> steps = {silent(old), silent(old)};
  walk::run(setup, op, steps, "0: DBG (recorded): u[pli callback]: " + text + "\n");
}
