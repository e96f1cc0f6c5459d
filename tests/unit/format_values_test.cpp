// The monitor's own radix texts of values of bits, which must give what
// Icarus's tf_strgetp gives for the same bits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/format_values.h"
#include "host.h"

namespace {

std::string text_of(const std::string &digits, bool is_signed, char letter) {
  ValueText text;
  const char *out = text.make_from_digits(digits.c_str(), digits.size(), is_signed,
                                          radix_group(letter));
  if (!out) return "(none)";
  EXPECT_EQ(text.size(), strlen(out));
  return out;
}

TEST(ValueTexts, RadixTextsOfBinaryDigits) {
  struct Case {
    std::string digits;
    bool is_signed;
    std::string b, o, d, h;
  };
  const std::string minus5(29, '1');
  const Case cases[] = {
      {"00001111", false, "00001111", "017", "15", "0f"},
      {minus5 + "011", true, minus5 + "011", "37777777773", "-5", "fffffffb"},
      {minus5 + "011", false, minus5 + "011", "37777777773", "4294967291", "fffffffb"},
      {"1111111", true, "1111111", "177", "-1", "7f"},
      {"1", true, "1", "1", "-1", "1"},
      {"", false, "", "", "0", ""},
      // x and z: whole digits in lower case, digits with some x or z bits in
      // upper case, x before z; any such bit makes the decimal one letter.
      {"xxxxxxxx", false, "xxxxxxxx", "xxx", "x", "xx"},
      {"zzzzzzzz", true, "zzzzzzzz", "zzz", "z", "zz"},
      {"z", false, "z", "z", "z", "z"},
      {"1x01z", false, "1x01z", "XZ", "X", "1X"},
      {"1111zzzz", false, "1111zzzz", "3Zz", "Z", "fz"},
      {"xxxxzzzz01x1", false, "xxxxzzzz01x1", "xXZX", "X", "xzX"},
      {"1X0Z", false, "1x0z", "1X", "X", "X"},  // upper-case digits read as the same bits
      // Past one word, and past two.
      {"1" + std::string(16, '0') + "1011111011101111", false,
       "1" + std::string(16, '0') + "1011111011101111", "40000137357", "4295016175",
       "10000beef"},
      {"10000000100100011010001010110011110001001101010111100110111101111", false,
       "10000000100100011010001010110011110001001101010111100110111101111",
       "2004432126361152746757", "18528729602926038511", "10123456789abcdef"},
      {"1111111111111001100111100001000000100000111010100111000011010101011111010011011000001011"
       "010001111001",
       true,
       "1111111111111001100111100001000000100000111010100111000011010101011111010011011000001011"
       "010001111001",
       "1777714741004072470325372330132171", "-123456789012345678901234567",
       "fff99e1020ea70d57d360b479"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.digits + (c.is_signed ? " signed" : ""));
    EXPECT_EQ(text_of(c.digits, c.is_signed, 'b'), c.b);
    EXPECT_EQ(text_of(c.digits, c.is_signed, 'o'), c.o);
    EXPECT_EQ(text_of(c.digits, c.is_signed, 'd'), c.d);
    EXPECT_EQ(text_of(c.digits, c.is_signed, 'h'), c.h);
    EXPECT_EQ(text_of(c.digits, c.is_signed, 'X'), c.h);
  }
}

// The words are VPI's vector values: 0 (0, 0), 1 (1, 0), z (0, 1), x (1, 1),
// least significant word first; any other character reads as x.
TEST(ValueTexts, DigitsPackIntoVectorWords) {
  // Bit 64 z, bit 32 1, bits 4 to 0 "01xz?", the rest 0.
  std::string digits = "z" + std::string(31, '0') + "1" + std::string(27, '0') + "01xz?";
  std::vector<BitWord> words(bit_words(digits.size()));
  ASSERT_EQ(words.size(), 3u);
  pack_binary_digits(digits.c_str(), digits.size(), words.data());
  EXPECT_EQ(words[0].aval, 0xdu);
  EXPECT_EQ(words[0].bval, 0x7u);
  EXPECT_EQ(words[1].aval, 0x1u);
  EXPECT_EQ(words[1].bval, 0x0u);
  EXPECT_EQ(words[2].aval, 0x0u);
  EXPECT_EQ(words[2].bval, 0x1u);
  ValueText text;
  EXPECT_STREQ(text.make(words.data(), digits.size(), false, 4), "z00000001" "0000000X");
}

// A value wider than the stack's room is made on the heap; without memory
// there is no text, and nothing is lost besides it.
TEST(ValueTexts, WideValueWithoutMemoryGivesNoText) {
  std::string digits(300, '1');
  host::alloc::arm(1);
  EXPECT_EQ(text_of(digits, false, 'd'), "(none)");
  host::alloc::disarm();
  EXPECT_EQ(text_of(digits, false, 'h'), std::string(75, 'f'));
}

}  // namespace
