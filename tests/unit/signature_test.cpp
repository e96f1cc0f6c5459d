// The failure signature: the text made from a message's format, what of a
// text without one is masked, the site, and which event of a run is its
// first failing one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "core/signature.h"
#include "support.h"

namespace {

using host::reg;
using host::str;
using support::output_of;

// p_size is the whole room, terminator included: with 10, the 9 characters of "value <N>" just fit
// and the rest of the text is lost. The return reads up to the terminator, so signature_mask has
// to write one even when it cuts.
std::string masked(const char *p_text, size_t p_size = 192) {
  std::vector<char> l_out(p_size);
  signature_mask(p_text, l_out.data(), l_out.size());
  return l_out.data();
}

TEST(Signature, TheVaryingPartsOfATextAreMasked) {
  struct Case {
    const char *text, *masked;
  };
  const Case cases[] = {
      {"read back 5, expected 6", "read back <N>, expected <N>"},
      // A minus sign belongs to its number; the one of a difference does not.
      {"read back -12 at 1500", "read back <N> at <N>"},
      {"5-3 at y=-4 or (-'h1f)", "<N>-<N> at y=<N> or (<N>)"},
      {"addr 0x1f00 data 8'hff 4'b10x1 'sd3", "addr <N> data <N> <N> <N>"},
      {"bus 00fa, f3, 1_000, xx zz", "bus <N>, <N>, <N>, <N> <N>"},
      {"after 10ns and 2.5us", "after <N> and <N>"},
      {"mode \"fast\" of \"m1\"", "mode \"<S>\" of \"<S>\""},
      {"r2d2 and face beef read", "r2d2 and face beef read"},
      {"an unclosed \"quote 5", "an unclosed \"quote <N>"},
      {"tab\there", "tab here"},
      // Terminal escape sequences are left out; control characters (C0,
      // C1) are blanks; a byte that is not UTF-8 is U+FFFD; lines are joined.
      {"\033[1;31mred\033[0m 5 \033]0;title\007done \033c!", "red <N> done !"},
      {"a\xc2\x85" "b \xe9t\xe9 9 \xc3\xa9t\xc3\xa9", "a b \xef\xbf\xbdt\xef\xbf\xbd <N> \xc3\xa9t\xc3\xa9"},
      {"one 1\ntwo 2", "one <N> two <N>"},
  };
  for (const Case &c : cases) EXPECT_EQ(masked(c.text), c.masked) << c.text;
  // A text longer than the room is cut short, never overrun, and only at a
  // character's boundary.
  EXPECT_EQ(masked("value 12345 and more", 10), "value <N>");
  std::string l_long;
  for (int i = 0; i < 100; ++i) l_long += "\xc3\xa9";
  EXPECT_EQ(masked(("a" + l_long).c_str()), "a" + l_long.substr(0, 190));
  EXPECT_EQ(masked(l_long.c_str(), 8), l_long.substr(0, 6));
}

// The signature's text of the printf-style p_format over its values.
std::string printf_text(const char *p_format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char *p_format, ...) {
  va_list l_args, l_copy;
  va_start(l_args, p_format);
  va_copy(l_copy, l_args);
  char l_text[512];
  vsnprintf(l_text, sizeof l_text, p_format, l_copy);
  va_end(l_copy);
  SignatureValues l_values(true);
  l_values.rendered_printf(l_text, p_format, l_args);
  va_end(l_args);
  char l_out[kSignatureTextSize];
  EXPECT_TRUE(l_values.text_of(l_text, l_out, sizeof l_out));
  return l_out;
}

TEST(Signature, TheTextOfAPrintfFormatHasAMarkerForEachValue) {
  EXPECT_EQ(printf_text("timeout on port%d data %x", 3, 0xfa), "timeout on port<d> data <h>");
  EXPECT_EQ(printf_text("timeout on port%d data %x", 12, 0xbe), "timeout on port<d> data <h>");
  // Every kind of value, with flags, widths, precisions and lengths; a %s
  // text is masked (it was made before the call), %% is the format's own.
  EXPECT_EQ(printf_text("%-5ld|%lld|%zu|%hhd|%ju|%+.2f|%Lg|%c|%lc|%p|%o|%X|%%|%*d|%.*s|%5.3s|%s",
                        -3L, 4LL, static_cast<size_t>(5), static_cast<signed char>(6),
                        static_cast<uintmax_t>(7), 1.5, 2.5L, 'a', static_cast<wint_t>('b'),
                        static_cast<void *>(nullptr), 8, 9, 4, 10, 2, "abc", "state 7", "at -4"),
            "<d>|<d>|<d>|<d>|<d>|<f>|<f>|<c>|<c>|<p>|<o>|<h>|%|<d>|ab|sta|at <N>");
  // The first line only; a value's text with a line end ends it.
  EXPECT_EQ(printf_text("first %d\nsecond %d", 1, 2), "first <d>");
  EXPECT_EQ(printf_text("[%s] %d", "one 1\ntwo", 3), "[one <N>");
  // A text that no conversion made, or a format that names its values'
  // positions, is masked as it was printed.
  EXPECT_EQ(printf_text("port3 failed at -12"), "port3 failed at <N>");
  EXPECT_EQ(printf_text("%1$d and %1$d", 5), "<N> and <N>");
  // Escape sequences and bytes that are not UTF-8 of the format's own text.
  EXPECT_EQ(printf_text("\033[31m%d\033[0m caf\xe9", 5), "<d> caf\xef\xbf\xbd");
}

TEST(Signature, TheFirstFailingEventCountsAndOtherValuesGiveTheSameHash) {
  support::start_quietly({"mon_summary"});
  support::call({}, "top.tb");
  output_of([] {
    cDispmon("cpu", 48, "a warning is no failure");
    cDispmon("cpu", 49, "read back 5, expected 6");
    cDispmon("cpu", 49, "a later error");
  });
  const RunSignature *s = run_signature();
  // The warning came before both errors and is passed over. ASSERT_NE ends the test here if
  // nothing was kept, before the pointer is used.
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->type, "ERROR");
  EXPECT_STREQ(s->unit, "cpu");
  // A finished text: masked.
  EXPECT_STREQ(s->text, "read back <N>, expected <N>");
  EXPECT_STREQ(s->example, "read back 5, expected 6");
  EXPECT_EQ(strlen(s->hash), 8u);
  // A later error is not the first.
  signature_note("ERROR", "cpu", nullptr, 0, "another");
  EXPECT_STREQ(run_signature()->example, "read back 5, expected 6");
}

TEST(Signature, OtherValuesHashTheSameAndAnotherCheckDoesNot) {
  RunSignature a{}, b{};
  signature_make(&a, "ERROR", "cpu", "./tb.v", 53, "read back 5 at 10ns, expected 'h06");
  // Both texts mask to "read back <N> at <N>, expected <N>", and the leading "./" of the file is
  // dropped, so nothing that differs reaches the hash.
  signature_make(&b, "ERROR", "cpu", "tb.v", 53, "read back 70 at 3us, expected 'h1f");
  EXPECT_STREQ(a.hash, b.hash);
  EXPECT_STREQ(a.site, "tb.v:53");
  const struct {
    const char *type, *unit, *file;
    int line;
    const char *text;
  } others[] = {
      {"MUTED", "cpu", "tb.v", 53, "read back 5 at 10ns, expected 'h06"},
      {"ERROR", "dma", "tb.v", 53, "read back 5 at 10ns, expected 'h06"},
      {"ERROR", "cpu", "tb.v", 54, "read back 5 at 10ns, expected 'h06"},
      {"ERROR", "cpu", "tb.v", 53, "wrote back 5 at 10ns, expected 'h06"},
      {"ERROR", "cpu", nullptr, 0, "read back 5 at 10ns, expected 'h06"},
  };
  for (const auto &o : others) {
    RunSignature c{};
    signature_make(&c, o.type, o.unit, o.file, o.line, o.text);
    EXPECT_STRNE(a.hash, c.hash) << o.type << " " << o.unit << " " << o.line << " " << o.text;
  }
}

TEST(Signature, AMutedErrorAndAUsageErrorAreFailingEvents) {
  support::start_quietly({"mon_summary", "mon+cpu=49=0"});
  support::call({}, "top.tb");
  output_of([] { cDispmon("cpu", 49, "muted at %d", -3); });
  ASSERT_NE(run_signature(), nullptr);
  EXPECT_STREQ(run_signature()->type, "MUTED");
  EXPECT_STREQ(run_signature()->unit, "cpu");
  // It carries its text, made as a shown one's is.
  EXPECT_STREQ(run_signature()->text, "muted at <d>");
  EXPECT_STREQ(run_signature()->example, "muted at -3");
}

// The signature of a $dispmon call with p_args (unit, tag, format, values),
// checked first as the simulator does.
RunSignature task_signature(std::vector<host::Arg> p_args, std::vector<std::string> p_plusargs) {
  std::vector<std::string> l_plusargs = {"mon_summary"};
  l_plusargs.insert(l_plusargs.end(), p_plusargs.begin(), p_plusargs.end());
  support::ChildResult l_child = support::run_in_child([&] {
    support::start_quietly(l_plusargs);
    support::call(p_args, "top.tb");
    monitor_checktf();
    do_dispmon_mon();
    const RunSignature *s = run_signature();
    if (s) printf("\n%s|%s|%s|%s|%s", s->hash, s->type, s->unit, s->text, s->example);
  });
  RunSignature l_out{};
  std::string l_line = l_child.out.substr(l_child.out.rfind('\n') + 1);
  std::vector<std::string> l_fields;
  for (size_t l_at = 0;;) {
    size_t l_bar = l_line.find('|', l_at);
    l_fields.push_back(l_line.substr(l_at, l_bar == std::string::npos ? l_bar : l_bar - l_at));
    if (l_bar == std::string::npos) break;
    l_at = l_bar + 1;
  }
  if (l_fields.size() != 5) {
    ADD_FAILURE() << "no signature: " << l_child.out;
    return l_out;
  }
  snprintf(l_out.hash, sizeof l_out.hash, "%s", l_fields[0].c_str());
  snprintf(l_out.type, sizeof l_out.type, "%s", l_fields[1].c_str());
  snprintf(l_out.unit, sizeof l_out.unit, "%s", l_fields[2].c_str());
  snprintf(l_out.text, sizeof l_out.text, "%s", l_fields[3].c_str());
  snprintf(l_out.example, sizeof l_out.example, "%s", l_fields[4].c_str());
  return l_out;
}

TEST(Signature, TheTextOfATaskIsItsFormatWithAMarkerForEachValue) {
  const char *l_format = "timeout on port%0d data %0h at %t in %m, %b %o %s";
  RunSignature a = task_signature({str("scb"), reg(49), str(l_format), reg(3), reg(0xfa), reg(1),
                                   reg(2), str("mode -3")}, {});
  RunSignature b = task_signature({str("scb"), reg(49), str(l_format), reg(12), reg(0xbe), reg(0),
                                   reg(7), str("mode 4")}, {});
  EXPECT_STREQ(a.text, "timeout on port<d> data <h> at <t> in <m>, <b> <o> mode <N>");
  EXPECT_STREQ(a.hash, b.hash);
  EXPECT_STREQ(a.example, "timeout on port3 data fa at 0 in top.tb, "
                          "00000000000000000000000000000001 00000000002 mode -3");
  // A muted one the same, with its unit.
  RunSignature m = task_signature({str("scb"), reg(49), str(l_format), reg(3), reg(0xfa), reg(1),
                                   reg(2), str("mode -3")}, {"mon+scb=49=0"});
  EXPECT_STREQ(m.type, "MUTED");
  EXPECT_STREQ(m.unit, "scb");
  EXPECT_STREQ(m.text, a.text);
  // A literal format without values is the check's own text; the text of a
  // %s alone was made before the call: masked, as a DPI-C message is.
  EXPECT_STREQ(task_signature({str("u"), reg(49), str("port 3 at -1")}, {}).text, "port 3 at -1");
  EXPECT_STREQ(task_signature({str("u"), reg(49), str("%s"), str("port 3 at -1")}, {}).text,
               "port <N> at <N>");
}

TEST(Signature, TheSiteDoesNotDependOnWhereTheTreeLies) {
  char l_cwd[4096];
  ASSERT_NE(getcwd(l_cwd, sizeof l_cwd), nullptr);
  std::string l_here = l_cwd;
  std::string l_parent = l_here.substr(0, l_here.rfind('/'));
  ASSERT_FALSE(l_parent.empty()) << "the test runs in a folder below the root";
  struct Case {
    std::string file, site;
  };
  const Case cases[] = {
      {"./tb.v", "tb.v:7"},
      {"../tb/top.v", "../tb/top.v:7"},
      {l_here + "/tb/top.v", "tb/top.v:7"},
      {l_parent + "/src/top.v", "src/top.v:7"},
      {"/kestrane-nowhere/top.v", "/kestrane-nowhere/top.v:7"},
  };
  for (const Case &c : cases) {
    RunSignature s{};
    signature_make(&s, "ERROR", "cpu", c.file.c_str(), 7, "text");
    EXPECT_EQ(std::string(s.site), c.site) << c.file;
  }
}

TEST(Signature, NoneIsKeptWithoutSomethingThatShowsIt) {
  // The same kind of error as above, but with no option such as mon_summary, so run_signature()
  // stays null and callers must check for that.
  support::start_quietly({});
  support::call({}, "top.tb");
  output_of([] { cDispmon("cpu", 49, "an error"); });
  EXPECT_EQ(run_signature(), nullptr);
}

}  // namespace
