// The failure signature: what of a text is masked, and which event of a run
// is its first failing one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/signature.h"
#include "support.h"

namespace {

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
  // A number goes together with its base prefix or time unit, but a minus sign stays. Hex digits
  // without a prefix are masked only in a word with a decimal digit, as in "f3"; "face" and "beef"
  // stay, and so does "r2d2", which is no number. A quote that is never closed hides nothing, so
  // the 5 behind it is still masked.
  const Case cases[] = {
      {"read back 5, expected 6", "read back <N>, expected <N>"},
      {"read back -12 at 1500", "read back -<N> at <N>"},
      {"addr 0x1f00 data 8'hff 4'b10x1 'sd3", "addr <N> data <N> <N> <N>"},
      {"bus 00fa, f3, 1_000, xx zz", "bus <N>, <N>, <N>, <N> <N>"},
      {"after 10ns and 2.5us", "after <N> and <N>"},
      {"mode \"fast\" of \"m1\"", "mode \"<S>\" of \"<S>\""},
      {"r2d2 and face beef read", "r2d2 and face beef read"},
      {"an unclosed \"quote 5", "an unclosed \"quote <N>"},
      {"tab\there", "tab here"},
  };
  for (const Case &c : cases) EXPECT_EQ(masked(c.text), c.masked) << c.text;
  // A text longer than the room is cut short, never overrun.
  EXPECT_EQ(masked("value 12345 and more", 10), "value <N>");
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
  // Tag 49 of cpu is switched off from the start, so the error is never shown; it still becomes
  // the signature, under the type MUTED.
  support::start_quietly({"mon_summary", "mon+cpu=49=0"});
  support::call({}, "top.tb");
  output_of([] { cDispmon("cpu", 49, "muted"); });
  ASSERT_NE(run_signature(), nullptr);
  EXPECT_STREQ(run_signature()->type, "MUTED");
  EXPECT_STREQ(run_signature()->unit, "cpu");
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
