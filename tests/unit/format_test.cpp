// The format engine: the split of a format into pieces, the rendering of the
// pieces over the arguments of the current task call, and the out-of-memory
// paths of both.
#include <gtest/gtest.h>
#include <veriuser.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support.h"

namespace {

using host::Arg;
using host::bits;
using host::reg;
using host::str;

constexpr uint64_t kMaxWidth = UINT64_MAX;

// --- the split ---

// One expected piece: 'L' literal text, 'C' conversion, 'X' invalid conversion.
struct Piece {
  char kind;
  char letter;
  bool strip;
  bool lalign;
  uint64_t width;
  const char *text;
};

Piece lit(const char *text) { return {'L', 0, false, false, 0, text}; }
Piece cvt(char letter, bool strip = false, bool lalign = false, uint64_t width = 0) {
  return {'C', letter, strip, lalign, width, nullptr};
}
Piece bad(char letter, const char *text, bool strip = false, bool lalign = false,
          uint64_t width = 0) {
  return {'X', letter, strip, lalign, width, text};
}

void expect_pieces(const char *fmt, const FmtArray *list, const std::vector<Piece> &want) {
  ASSERT_NE(list, nullptr) << "format '" << fmt << "'";
  ASSERT_EQ(list->used, want.size()) << "format '" << fmt << "'";
  EXPECT_LE(list->used, list->sz);
  for (size_t i = 0; i < want.size(); ++i) {
    const FmtInfo *got = list->f[i];
    const Piece &w = want[i];
    SCOPED_TRACE(std::string("format '") + fmt + "', piece " + std::to_string(i));
    EXPECT_EQ(got->cvt_spec, w.letter);
    EXPECT_EQ(got->strip, w.strip ? 1u : 0u);
    EXPECT_EQ(got->lalign, w.lalign ? 1u : 0u);
    EXPECT_EQ(got->failed, w.kind == 'X' ? 1u : 0u);
    EXPECT_EQ(got->width, w.width);
    if (w.text) {
      ASSERT_NE(got->text, nullptr);
      EXPECT_STREQ(got->text, w.text);
    } else {
      EXPECT_EQ(got->text, nullptr);
    }
  }
}

struct SplitCase {
  const char *fmt;
  std::vector<Piece> pieces;
};

TEST(FormatSplit, CommonFormats) {
  const SplitCase cases[] = {
      {"a%db", {lit("a"), cvt('d'), lit("b")}},
      {"%%", {cvt('%')}},
      {"100%% done", {lit("100"), cvt('%'), lit(" done")}},
      {"%m: %t", {cvt('m'), lit(": "), cvt('t')}},
      {"%-08h", {cvt('h', true, true, 8)}},
      {"%0-8h", {cvt('h', true, true, 8)}},
      {"%10d", {cvt('d', false, false, 10)}},
      {"%010d", {cvt('d', true, false, 10)}},
      {"%+5d", {cvt('d', false, false, 5)}},
      {"%x", {cvt('x')}},
      {"%5t", {bad('t', "%5t", false, false, 5)}},
      {"%-m", {bad('m', "%-m", false, true)}},
      {"%q", {bad('q', "%q")}},
      {"%5.2d", {bad('.', "%5.", false, false, 5), lit("2d")}},
      {"% d", {bad(' ', "% "), lit("d")}},
      {"x%", {lit("x"), bad(0, "%")}},
      {"v=%-5", {lit("v="), bad(0, "%-5", false, true, 5)}},
      {"", {}},
  };
  for (const SplitCase &c : cases) {
    FmtArray *list = parse_fmt(c.fmt);
    expect_pieces(c.fmt, list, c.pieces);
    FmtArray_delete(list);
  }
}

TEST(FormatSplit, PiecesAtTheEdges) {
  const SplitCase cases[] = {
      {"%", {bad(0, "%")}},
      {"end %", {lit("end "), bad(0, "%")}},
      {"abc%-0", {lit("abc"), bad(0, "%-0", true, true)}},
      {"%--0-0h", {cvt('h', true, true, 0)}},
      {"%08d", {cvt('d', true, false, 8)}},
      {"%0%", {bad('%', "%0%", true)}},
      {"plain text", {lit("plain text")}},
      {"%d%s", {cvt('d'), cvt('s')}},
      // Letters are case-sensitive: only the has_nfld capitals convert.
      {"%M%T%S%B%O%D%H%X", {bad('M', "%M"), bad('T', "%T"), bad('S', "%S"), cvt('B'), cvt('O'),
                            cvt('D'), cvt('H'), cvt('X')}},
      // The width is read as a 64-bit number: beyond it, the largest one.
      {"%18446744073709551615d", {cvt('d', false, false, kMaxWidth)}},
      {"%99999999999999999999999d", {cvt('d', false, false, kMaxWidth)}},
      // A blank before digits is skipped; a '-' there negates modulo 2^64.
      {"% 5d", {cvt('d', false, false, 5)}},
      {"% -5d", {cvt('d', false, false, kMaxWidth - 4)}},
      {"%+-5d", {bad('+', "%+"), lit("-5d")}},
      {"%-5-d", {bad('-', "%-5-", false, true, 5), lit("d")}},
  };
  for (const SplitCase &c : cases) {
    FmtArray *list = parse_fmt(c.fmt);
    expect_pieces(c.fmt, list, c.pieces);
    FmtArray_delete(list);
  }
  FmtArray *none = parse_fmt(nullptr);
  expect_pieces("(none)", none, {});
  FmtArray_delete(none);
}

TEST(FormatSplit, ListGrowsByTenSlotsAndKeepsTheOrder) {
  struct Case {
    size_t pieces;
    size_t slots;
  } const cases[] = {{1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 30}, {45, 50}};
  for (const Case &c : cases) {
    // Conversions and one-character literals alternate: "%d" "," "%d" ...
    std::string fmt;
    for (size_t i = 0; i < c.pieces; ++i) fmt += i % 2 ? "," : "%d";
    FmtArray *list = parse_fmt(fmt.c_str());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->used, c.pieces);
    EXPECT_EQ(list->sz, c.slots) << c.pieces << " pieces";
    for (size_t i = 0; i < list->used; ++i) {
      if (i % 2) EXPECT_STREQ(list->f[i]->text, ",") << "piece " << i;
      else EXPECT_EQ(list->f[i]->cvt_spec, 'd') << "piece " << i;
    }
    FmtArray_delete(list);
  }
}

TEST(FormatSplit, SubstringCopiesUpToTheEndOrTheTerminator) {
  const char text[] = "ab\0zzz";
  struct Case {
    const char *s;
    const char *e;
    const char *copy;
  } const cases[] = {
      {text, text + 1, "a"}, {text, text, ""}, {text, nullptr, "ab"}, {text, text + 5, "ab"},
      {text + 1, text + 2, "b"},
  };
  for (const Case &c : cases) {
    char *copy = substring(c.s, c.e);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, c.copy);
    free(copy);
  }
  EXPECT_EQ(host::finish_requests(), 0);

  std::string out = support::output_of([&] { free(substring(text + 2, text)); });
  EXPECT_EQ(out, "ERROR: Assertion failed, in fn 'substring()', in monitor\n");
  EXPECT_EQ(host::finish_requests(), 1);
}

// --- rendering ---

// The arguments of a $dispmon call whose values are the given ones: unit,
// tag and format come first, so the first value is argument 4.
std::vector<Arg> task_args(const char *fmt, std::vector<Arg> values) {
  std::vector<Arg> args = {str("u"), reg(0), str(fmt ? fmt : "")};
  args.insert(args.end(), values.begin(), values.end());
  return args;
}

// Renders fmt as $dispmon does, inside a task call with the given values.
std::optional<std::string> render(const char *fmt, std::vector<Arg> values,
                                  const char *instance = "top.tb") {
  std::vector<Arg> args = task_args(fmt, std::move(values));
  int nump = static_cast<int>(args.size());
  support::call(std::move(args), instance);
  char *out = dispmon_parse(fmt, nump, 4, "u");
  host::end_call();
  if (!out) return std::nullopt;
  std::string text(out);
  free(out);
  return text;
}

Arg no_text() {
  Arg a;
  a.type = tf_readwrite;
  a.text.reset();
  return a;
}

struct RenderCase {
  const char *fmt;
  std::vector<Arg> values;
  const char *out;
};

TEST(FormatRender, ValuesInTheirFields) {
  // A value whose radix texts differ by letter, to see which letter is asked.
  const Arg radix = bits({{'b', "1010"}, {'B', "1011"}, {'o', "12"}, {'O', "13"},
                          {'d', "10"},   {'D', "11"},   {'h', "0a"}, {'H', "0A"}});
  const std::string ten = "1234567890";
  const RenderCase cases[] = {
      {"%0h", {bits({{'h', "000000ff"}})}, "ff"},
      {"%0h", {bits({{'h', "00000000"}})}, "0"},
      {"%8h", {bits({{'h', "ff"}})}, "      ff"},
      {"%08h", {bits({{'h', "000000ff"}})}, "      ff"},
      {"%-08h", {bits({{'h', "000000ff"}})}, "ff      "},
      {"%-8d", {bits({{'d', "42"}})}, "42      "},
      {"%-8d", {bits({{'d', ten}})}, "1234567890"},
      {"%8d", {bits({{'d', ten}})}, "1234567890"},
      {"%8s", {str("abc")}, "     abc"},
      {"%-8s", {str("abc")}, "abc     "},
      {"%2s", {str("abc")}, "abc"},
      {"%5b", {bits({{'b', "101"}})}, "  101"},
      {"%0s", {str("007")}, "7"},
      {"%0s", {str("000")}, "0"},
      {"%0s", {str("   ")}, " "},
      {"%0s", {str("0 0 5")}, "5"},
      {"%0s", {str("-05")}, "-05"},
      {"%05s", {str("")}, "     "},
      {"%0s", {str("")}, ""},
      {"%b %B %o %O %d %D %h %H", {radix, radix, radix, radix, radix, radix, radix, radix},
       "1010 1011 12 13 10 11 0a 0A"},
      {"%x=%h %X=%H", {radix, radix, radix, radix}, "0a=0a 0A=0A"},
      {"%-4x|%4X", {radix, radix}, "0a  |  0A"},
  };
  for (const RenderCase &c : cases) {
    EXPECT_EQ(render(c.fmt, c.values), std::optional<std::string>(c.out)) << "format '" << c.fmt
                                                                          << "'";
  }
  EXPECT_EQ(host::finish_requests(), 0);
}

TEST(FormatRender, InstanceTimeAndPercentTakeNoArgument) {
  host::set_time("1234");
  const RenderCase cases[] = {
      {"%m at %t: %d", {reg(9)}, "top.cpu.core0 at 1234: 9"},
      {"%d%m%d%t%d", {reg(1), reg(2), reg(3)}, "1top.cpu.core02" "12343"},
      {"%t", {}, "1234"},
      {"100%%", {}, "100%"},
      {"%d%%", {reg(9)}, "9%"},
      {"%m", {}, "top.cpu.core0"},
  };
  for (const RenderCase &c : cases) {
    EXPECT_EQ(render(c.fmt, c.values, "top.cpu.core0"), std::optional<std::string>(c.out))
        << "format '" << c.fmt << "'";
  }
}

TEST(FormatRender, RunningOutOfArgumentsGivesNoText) {
  const RenderCase cases[] = {
      {"%d %d", {reg(1)}, nullptr},
      {"collected text %d", {}, nullptr},
      {"%s", {}, nullptr},
      {"%m %t %d", {}, nullptr},
      {"%x%X", {reg(1)}, nullptr},
  };
  for (const RenderCase &c : cases) {
    EXPECT_EQ(render(c.fmt, c.values), std::nullopt) << "format '" << c.fmt << "'";
  }
  // The pieces after the one that ran out are not looked at.
  int mipname = host::calls("tf_mipname");
  EXPECT_EQ(render("%d %m", {}), std::nullopt);
  EXPECT_EQ(host::calls("tf_mipname"), mipname);
  EXPECT_EQ(host::finish_requests(), 0);
}

TEST(FormatRender, ExtraArgumentsAreIgnoredAndInvalidSpecificationsPrintedAsTheyStand) {
  int strgetp = host::calls("tf_strgetp");
  EXPECT_EQ(render("%d", {reg(1), reg(2), reg(3)}), "1");
  EXPECT_EQ(host::calls("tf_strgetp"), strgetp + 1);

  strgetp = host::calls("tf_strgetp");
  EXPECT_EQ(render("%5.2d", {reg(7)}), "%5.2d");
  EXPECT_EQ(host::calls("tf_strgetp"), strgetp);  // the invalid conversion took no argument

  const RenderCase cases[] = {
      {"%q", {}, "%q"},
      {"%5.2d %d", {reg(7)}, "%5.2d 7"},
      {"%q %d", {reg(3)}, "%q 3"},
      {"a%-mb%", {}, "a%-mb%"},
      {"% d", {}, "% d"},
  };
  for (const RenderCase &c : cases) {
    EXPECT_EQ(render(c.fmt, c.values), std::optional<std::string>(c.out)) << "format '" << c.fmt
                                                                          << "'";
  }
}

TEST(FormatRender, EmptyFormatGivesAnEmptyString) {
  EXPECT_EQ(render("", {}), "");
  EXPECT_EQ(render("just text", {reg(1)}), "just text");
}

TEST(FormatRender, ValueWithoutTextAppendsNothingButTakesItsArgument) {
  EXPECT_EQ(render("<%s><%d>", {no_text(), reg(5)}), "<><5>");
  EXPECT_EQ(render("<%8h><%d>", {bits({}), reg(6)}), "<><6>");
  EXPECT_EQ(host::finish_requests(), 0);
}

TEST(FormatRender, LongMessagesComeOutWhole) {
  const std::string s300(300, 's');
  std::string kib100;
  for (int i = 0; kib100.size() < 100 * 1024; ++i) kib100 += std::to_string(i % 10);

  EXPECT_EQ(render(s300.c_str(), {}), s300);
  EXPECT_EQ(render("%s", {str(s300)}), s300);
  EXPECT_EQ(render("[%-300s]", {str("x")}), "[x" + std::string(299, ' ') + "]");
  EXPECT_EQ(render(kib100.c_str(), {}), kib100);

  // Many values, each appended in turn: 400 fields of 257 characters.
  std::string fmt;
  std::vector<Arg> values;
  std::string want;
  for (int i = 0; i < 400; ++i) {
    std::string value = std::string(256, static_cast<char>('a' + i % 26));
    fmt += "%s|";
    values.push_back(str(value));
    want += value + "|";
  }
  EXPECT_EQ(render(fmt.c_str(), values), want);
  EXPECT_EQ(host::finish_requests(), 0);
}

TEST(FormatRender, EachSimulatorTextIsCopiedBeforeTheNextCall) {
  // The host hands every text out in one buffer and scribbles over it before
  // the next one. The format itself comes from that buffer, as in do_mon.
  host::set_time("77");
  const char *fmt = "%s|%h|%m|%t|%0s|%-3d|%m";
  std::vector<Arg> args =
      task_args(fmt, {str("first"), bits({{'h', "00ab"}}), str("0009"), bits({{'d', "5"}})});
  int nump = static_cast<int>(args.size());
  support::call(std::move(args), "top.sub.inst");
  char *out = dispmon_parse(tf_getcstringp(3), nump, 4, "u");
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "first|00ab|top.sub.inst|77|9|5  |top.sub.inst");
  free(out);
}

// --- exhausted memory ---

struct OomCase {
  const char *what;
  const char *fmt;
  std::vector<Arg> values;
  int nth;        // the allocation that fails, counted from the call
  bool fail_all;  // and every later one
  const char *message;
  const char *out;  // nullptr: no text
};

// The allocations of one call, in the order of the algorithms: the list
// record and its slot block; for each piece its text (literal or invalid),
// then the piece; the string record and its 256-byte buffer; then for each
// value its field, and each enlargement of the string.
TEST(FormatOutOfMemory, EachSiteReportsFinishesAndGivesNothing) {
  const std::string s300(300, 'q');
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "%%";
  const OomCase cases[] = {
      {"list record", "a%db", {reg(1)}, 1, false,
       "ERROR(monitor):Not enough memory to parse format string\n", nullptr},
      {"slot block (silent)", "a%db", {reg(1)}, 2, false, "", "a1b"},
      {"literal text", "ab%d", {reg(1)}, 3, false,
       "ERROR(monitor):Not enough memory to copy substring\n", nullptr},
      {"literal piece", "ab%d", {reg(1)}, 4, false, "ERROR(monitor):Can't generate new FmtInfo\n",
       nullptr},
      {"conversion piece", "ab%d", {reg(1)}, 5, false,
       "ERROR(monitor):Can't generate new FmtInfo\n", nullptr},
      {"invalid conversion text", "%q", {}, 3, false,
       "ERROR(monitor):Not enough memory to copy substring\n", nullptr},
      {"invalid conversion piece", "%q", {}, 4, false,
       "ERROR(monitor):Can't generate new FmtInfo\n", nullptr},
      {"enlarged slot block", eleven.c_str(), {}, 14, false,
       "ERROR(monitor):Not enough memory to expand FmtArray\n", nullptr},
      {"string buffer (silent)", "%d", {reg(5)}, 5, false, "", "5"},
      {"field buffer", "%d", {reg(5)}, 6, false,
       "ERROR(monitor):Can't get memory to form output!\n", nullptr},
      {"enlarged string for a value", "%s", {str(s300)}, 7, false,
       "ERROR(monitor): can't expand string\n", nullptr},
      {"enlarged string for text", s300.c_str(), {}, 7, false,
       "ERROR(monitor): can't expand string\n", nullptr},
      {"first buffer of an empty format", "", {}, 4, true, "ERROR(monitor): can't expand string\n",
       nullptr},
  };
  for (const OomCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Arg> args = task_args(c.fmt, c.values);
    int nump = static_cast<int>(args.size());
    support::call(std::move(args));
    int finishes = host::finish_requests();
    char *out = nullptr;
    std::string printed = support::output_of([&] {
      host::alloc::arm(c.nth, c.fail_all);
      out = dispmon_parse(c.fmt, nump, 4, "u");
      host::alloc::disarm();
    });
    EXPECT_TRUE(host::alloc::failed());
    EXPECT_EQ(printed, c.message);
    EXPECT_EQ(host::finish_requests() - finishes, *c.message ? 1 : 0);
    if (c.out) {
      ASSERT_NE(out, nullptr);
      EXPECT_STREQ(out, c.out);
    } else {
      EXPECT_EQ(out, nullptr);
    }
    free(out);
  }
}

TEST(FormatOutOfMemory, SplitFailuresGiveNoList) {
  struct Case {
    const char *fmt;
    int nth;
    const char *message;
  } const cases[] = {
      {"x", 1, "ERROR(monitor):Not enough memory to parse format string\n"},
      {"x%q", 3, "ERROR(monitor):Not enough memory to copy substring\n"},
      {"x%q", 5, "ERROR(monitor):Not enough memory to copy substring\n"},
      {"x%q", 6, "ERROR(monitor):Can't generate new FmtInfo\n"},
  };
  for (const Case &c : cases) {
    int finishes = host::finish_requests();
    FmtArray *list = nullptr;
    std::string printed = support::output_of([&] {
      host::alloc::arm(c.nth);
      list = parse_fmt(c.fmt);
      host::alloc::disarm();
    });
    EXPECT_EQ(list, nullptr) << c.fmt << " allocation " << c.nth;
    EXPECT_EQ(printed, c.message) << c.fmt << " allocation " << c.nth;
    EXPECT_EQ(host::finish_requests() - finishes, 1);
    FmtArray_delete(list);
  }
  // Without its first slot block the list starts empty and the first piece
  // allocates one.
  host::alloc::arm(2);
  FmtArray *list = parse_fmt("a%db");
  host::alloc::disarm();
  expect_pieces("a%db", list, {lit("a"), cvt('d'), lit("b")});
  EXPECT_EQ(list->sz, 10u);
  FmtArray_delete(list);
}

TEST(FormatOutOfMemory, WidthTooLargeToAllocateTakesTheFieldBufferPath) {
  // The field length of the largest width does not fit in memory's sizes: it
  // must be refused before anything is allocated or written.
  for (const char *fmt :
       {"%18446744073709551615d", "%-99999999999999999999d|", "%0+18446744073709551615s"}) {
    int finishes = host::finish_requests();
    std::optional<std::string> out;
    std::string printed = support::output_of([&] { out = render(fmt, {reg(5)}); });
    EXPECT_EQ(out, std::nullopt) << fmt;
    EXPECT_EQ(printed, "ERROR(monitor):Can't get memory to form output!\n") << fmt;
    EXPECT_EQ(host::finish_requests() - finishes, 1) << fmt;
  }
}

TEST(FormatOutOfMemory, DispmonPrintsNothingForAMessageThatCouldNotBeRendered) {
  support::start_quietly();
  const char *fmt = "before %18446744073709551615d after";
  support::call(task_args(fmt, {reg(5)}));
  std::string printed = support::output_of([] { do_dispmon_mon(); });
  EXPECT_EQ(printed, "ERROR(monitor):Can't get memory to form output!\n");
  EXPECT_EQ(host::finish_requests(), 1);
}

TEST(FormatOutOfMemoryDeathTest, NoStringRecordEndsTheProcess) {
  // The message goes to standard output; the child sends it to standard
  // error, where the death test reads it.
  EXPECT_EXIT(
      {
        fflush(stdout);
        dup2(2, 1);
        support::call(task_args("%d", {reg(5)}));
        host::alloc::arm(4);  // list record, slot block, piece, string record
        free(dispmon_parse("%d", 4, 4, "u"));
      },
      testing::ExitedWithCode(1),
      "^ERROR\\(monitor\\):Not enough memory to make resizeable string\n$");
}

}  // namespace

namespace {

// --- the one-pass renderer of $dispmon ---

struct OnePass {
  std::optional<std::string> text;
  std::string printed;
  int finishes;
};

OnePass render_one_pass(const char *fmt, std::vector<Arg> values) {
  support::call(task_args(fmt, values), "top.tb");
  OnePass r;
  int before = host::finish_requests();
  r.printed = support::output_of([&] {
    MessageText out;
    if (render_message(fmt, 3 + static_cast<int>(values.size()), 4, out)) r.text = out.c_str();
  });
  r.finishes = host::finish_requests() - before;
  return r;
}

// Formats whose reading has corners: the width as strtoull reads it (blanks
// and a sign before the digits), flags in any order, a format ending inside
// a conversion, arguments running out after text, fields too wide for
// memory, values without text, and texts past the stack buffer.
TEST(FormatOnePass, GivesWhatDispmonParseGives) {
  host::set_time("77");
  const std::string long_lit(700, 'L');
  const struct {
    const char *fmt;
    std::vector<Arg> values;
  } cases[] = {
      {"plain text", {}},
      {"", {}},
      {"%d|%5d|%-5d|%05d|%-05h|%0-8s|", {reg(42), reg(7), reg(7), reg(7), reg(255, 8), str("  007")}},
      {"% 5d|%+3d|%-+3d|%- 4d", {reg(1), reg(2), reg(3), reg(4)}},
      {"%x %X %o %B %D %H", {reg(10), reg(11), reg(8), reg(5, 4), reg(-3), reg(255, 8)}},
      {"%%%m@%t%%", {}},
      {"%q %5.2d %-m %", {reg(1)}},
      {"tail %", {}},
      {"tail %5", {}},
      {"tail %-0", {}},
      {"%d and %d", {reg(1)}},
      {"%s%s", {no_text(), str("after")}},
      {"%18446744073709551615d", {reg(5)}},
      {"x%-99999999999999999999s", {str("v")}},
      {"%600d|%-600s|", {reg(9), str("w")}},
      {long_lit.c_str(), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fmt);
    int before = host::finish_requests();
    std::optional<std::string> want;
    std::string want_printed = support::output_of([&] { want = render(c.fmt, c.values); });
    int want_finishes = host::finish_requests() - before;
    OnePass got = render_one_pass(c.fmt, c.values);
    EXPECT_EQ(got.text, want);
    EXPECT_EQ(got.printed, want_printed);
    EXPECT_EQ(got.finishes, want_finishes);
  }
}

// The pieces a call site keeps of its literal format render the one pass's
// text. Their widths and offsets are of 16 bits: a format with a wider
// field, or longer, has none and is walked on every call instead.
TEST(FormatPieces, RenderTheOnePassTextUpToTheirSixteenBitLimits) {
  host::set_time("77");
  const std::string at_limit = std::string(65533, 'L') + "%d";  // the piece ends at 65535
  const std::string past_limit = std::string(65534, 'L') + "%d";
  const std::string tail_past = std::string(65536, 'T');
  const struct {
    const char *fmt;
    std::vector<Arg> values;
    bool kept;
  } cases[] = {
      {"value %h count %d name %s", {reg(0xbeef), reg(42), str("alu")}, true},
      {"%d%d|tail", {reg(1), reg(2)}, true},
      {"%%%m@%t %q %-05h tail %", {reg(255, 8)}, true},
      {"%65535d|", {reg(3)}, true},
      {"%65536d|", {reg(3)}, false},
      {at_limit.c_str(), {reg(4)}, true},
      {past_limit.c_str(), {reg(4)}, false},
      {tail_past.c_str(), {}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.fmt).substr(0, 40));
    OnePass want = render_one_pass(c.fmt, c.values);
    FormatPieces *kept = format_pieces(c.fmt);
    ASSERT_EQ(kept != nullptr, c.kept);
    if (!kept) continue;
    std::optional<std::string> got;
    std::string printed = support::output_of([&] {
      MessageText out;
      if (render_pieces_message(c.fmt, *kept, 3 + static_cast<int>(c.values.size()), 4, out))
        got = out.c_str();
    });
    free(kept);
    EXPECT_EQ(got, want.text);
    EXPECT_EQ(printed, want.printed);
  }
}

TEST(FormatOnePass, ExhaustedMemoryIsReportedAsTheFieldOrTheStringThatCouldNotGrow) {
  const std::string long_lit(600, 'L');
  const struct {
    const char *fmt;
    const char *printed;
  } cases[] = {
      {"%700d", "ERROR(monitor):Can't get memory to form output!\n"},
      {"%s", "ERROR(monitor):Can't get memory to form output!\n"},  // a field of 600
      {long_lit.c_str(), "ERROR(monitor): can't expand string\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fmt);
    host::alloc::arm(1, true);
    OnePass got = render_one_pass(c.fmt, {str(std::string(600, 's'))});
    host::alloc::disarm();
    EXPECT_EQ(got.text, std::nullopt);
    EXPECT_EQ(got.printed, c.printed);
    EXPECT_EQ(got.finishes, 1);
  }
}

}  // namespace
