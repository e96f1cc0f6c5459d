// Bit values as words, and their radix texts: what %b, %o, %d and %h show
// of a bit-valued argument, made by the monitor from the value's bits.
//
// A value of W bits is held as (W + 31) / 32 words, least significant word
// first, each an aval and a bval of 32 bits as VPI's vector values are: a
// bit is 0 (aval 0, bval 0), 1 (1, 0), z (0, 1) or x (1, 1). The bits above
// W in the top word are 0.
//
// The texts: 'b', 'o' and 'h' give every digit of the width (leading zeros
// kept, the most significant digit from the bits left over), hex in lower
// case; a digit is 'x' or 'z' when all its bits are, else 'X' when one of
// them is x and 'Z' when one is z. 'd' gives the unpadded decimal, with a
// '-' when the value is signed and its top bit is 1, or one letter by the
// same x and z rule for the whole value. A value of no bits gives "" in
// 'b', 'o' and 'h', and "0" in 'd'.
#ifndef KESTRANE_CORE_FORMAT_VALUES_H
#define KESTRANE_CORE_FORMAT_VALUES_H

#include <cstddef>
#include <cstdint>

struct BitWord {
  uint32_t aval;
  uint32_t bval;
};

inline size_t bit_words(size_t p_width) { return (p_width + 31) / 32; }

// Packs p_width binary digits, most significant first ('0', '1', 'x' or 'z'
// in either case; any other character reads as x), into bit_words(p_width)
// words at p_words.
void pack_binary_digits(const char *p_digits, size_t p_width, BitWord *p_words);

// The group of bits of one digit of conversion p_letter: 1 for 'b', 3 for
// 'o', 4 for 'h' and 'x', 0 for 'd' (either case); -1 for any other letter.
inline int radix_group(char p_letter) {
  switch (p_letter) {
    case 'b': case 'B': return 1;
    case 'o': case 'O': return 3;
    case 'h': case 'H': case 'x': case 'X': return 4;
    case 'd': case 'D': return 0;
    default: return -1;
  }
}

// The most characters value_text writes for p_width bits in p_group, the
// terminator not counted.
size_t value_text_size(size_t p_width, int p_group);

// Writes the text of the value (p_width bits at p_words, signed or not) in
// p_group, terminated, into p_out, which has room for
// value_text_size(p_width, p_group) + 1 characters; gives its length.
// p_scratch holds bit_words(p_width) words for a decimal text, whose
// division it works in.
size_t value_text(const BitWord *p_words, size_t p_width, bool p_signed, int p_group, char *p_out,
                  uint32_t *p_scratch);

// The text of p_width binary digits p_digits (as pack_binary_digits reads
// them) in p_group, written, terminated, into *p_buf, a block of *p_size
// bytes that grows as needed through mon_realloc (released with free);
// gives *p_buf, or NULL when memory is short (not reported here).
char *digits_text_into(const char *p_digits, size_t p_width, bool p_signed, int p_group,
                       char **p_buf, size_t *p_size);

// The text of one value, made on the stack up to 64 bits, on the heap
// beyond. Each object makes one text: one make or make_from_digits.
class ValueText {
 public:
  ValueText() = default;
  ~ValueText() {
    if (text_ != text_stack_) release();
  }
  ValueText(const ValueText &) = delete;
  ValueText &operator=(const ValueText &) = delete;

  // The text of the value (see value_text); NULL when memory is short (not
  // reported here).
  const char *make(const BitWord *p_words, size_t p_width, bool p_signed, int p_group);
  // Packs p_width binary digits into words of its own and makes their text
  // as make does.
  const char *make_from_digits(const char *p_digits, size_t p_width, bool p_signed, int p_group);
  // The length of the text made.
  size_t size() const { return len_; }

 private:
  static constexpr size_t kStackBits = 64;
  void release();
  // Whether the buffers have room for p_width bits: on the stack, else from
  // the heap (the words only when p_packing, the scratch only for 'd').
  bool room(size_t p_width, int p_group, bool p_packing);

  char text_stack_[kStackBits + 1];
  BitWord words_stack_[kStackBits / 32];
  uint32_t scratch_stack_[kStackBits / 32];
  char *text_ = text_stack_;
  BitWord *words_ = words_stack_;
  uint32_t *scratch_ = scratch_stack_;
  size_t len_ = 0;
};

#endif
