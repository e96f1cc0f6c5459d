// Bit values as words and their radix texts (format_values.h).
#include "core/format_values.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Two hex digits for each byte value.
struct HexPairs {
  char pair[512];
  constexpr HexPairs() : pair() {
    for (int i = 0; i < 256; ++i) {
      pair[2 * i] = kHex[i >> 4];
      pair[2 * i + 1] = kHex[i & 15];
    }
  }
};
constexpr HexPairs kHexPairs;

constexpr uint64_t kZeros = 0x3030303030303030ull;  // eight '0'
constexpr uint64_t kLow = 0x0101010101010101ull;

// The bits of eight known digits (each '0' or '1'), the first in memory the
// top bit. The product gathers byte k's low bit into bit 63 - k, and nothing
// carries into the top byte.
inline uint32_t gathered_byte(uint64_t p_chunk) {
  return static_cast<uint32_t>(((p_chunk & kLow) * 0x8040201008040201ull) >> 56);
}

// Adds p_count digits (at most 32 - p_shift), ending at p_last, the digit
// of bit p_shift, to a word's bits.
void add_digits(const char *p_last, size_t p_count, unsigned p_shift, uint32_t &p_a,
                uint32_t &p_b) {
  for (size_t k = 0; k < p_count; ++k) {
    uint32_t l_bit = 1u << (p_shift + k);
    switch (p_last[-static_cast<ptrdiff_t>(k)]) {
      case '0': break;
      case '1': p_a |= l_bit; break;
      case 'z': case 'Z': p_b |= l_bit; break;
      default: p_a |= l_bit; p_b |= l_bit; break;
    }
  }
}

// The p_count bits (at most 32) from bit p_lo on, of avals (p_b false) or
// bvals.
uint32_t bits_at(const BitWord *p_words, size_t p_nwords, size_t p_lo, size_t p_count, bool p_b) {
  size_t w = p_lo / 32;
  uint64_t l_pair = p_b ? p_words[w].bval : p_words[w].aval;
  if (w + 1 < p_nwords) {
    l_pair |= static_cast<uint64_t>(p_b ? p_words[w + 1].bval : p_words[w + 1].aval) << 32;
  }
  uint64_t l_mask = (uint64_t{1} << p_count) - 1;
  return static_cast<uint32_t>((l_pair >> (p_lo % 32)) & l_mask);
}

// One digit of p_count bits by the x and z rule, of a value with x or z bits.
char digit_with_unknowns(uint32_t p_a, uint32_t p_b, uint32_t p_mask) {
  uint32_t l_x = p_a & p_b;
  uint32_t l_z = ~p_a & p_b & p_mask;
  if (l_x == p_mask) return 'x';
  if (l_z == p_mask) return 'z';
  if (l_x) return 'X';
  if (l_z) return 'Z';
  return kHex[p_a & p_mask];
}

bool has_unknowns(const BitWord *p_words, size_t p_nwords) {
  uint32_t l_any = 0;
  for (size_t w = 0; w < p_nwords; ++w) l_any |= p_words[w].bval;
  return l_any != 0;
}

size_t radix_digits(const BitWord *p_words, size_t p_width, size_t p_group, char *p_out) {
  size_t l_count = (p_width + p_group - 1) / p_group;
  size_t l_nwords = bit_words(p_width);
  p_out[l_count] = '\0';
  if (p_group == 4 && !has_unknowns(p_words, l_nwords)) {
    // The common case: hex of known bits, two digits per byte.
    size_t d = l_count;
    for (size_t w = 0; d >= 8; ++w, d -= 8) {
      uint32_t l_a = p_words[w].aval;
      memcpy(p_out + d - 2, kHexPairs.pair + 2 * (l_a & 0xffu), 2);
      memcpy(p_out + d - 4, kHexPairs.pair + 2 * ((l_a >> 8) & 0xffu), 2);
      memcpy(p_out + d - 6, kHexPairs.pair + 2 * ((l_a >> 16) & 0xffu), 2);
      memcpy(p_out + d - 8, kHexPairs.pair + 2 * (l_a >> 24), 2);
    }
    if (d > 0) {
      uint32_t l_a = p_words[l_nwords - 1].aval;
      for (int n = 0; n < 4 && d > 0; ++n, l_a >>= 8) {
        if (d == 1) {
          p_out[--d] = kHex[l_a & 0xfu];
        } else {
          d -= 2;
          memcpy(p_out + d, kHexPairs.pair + 2 * (l_a & 0xffu), 2);
        }
      }
    }
    return l_count;
  }
  size_t l_lo = 0;
  for (size_t d = l_count; d-- > 0; l_lo += p_group) {
    size_t l_bits = p_width - l_lo < p_group ? p_width - l_lo : p_group;
    uint32_t l_mask = (1u << l_bits) - 1;
    uint32_t l_a = bits_at(p_words, l_nwords, l_lo, l_bits, false);
    uint32_t l_b = bits_at(p_words, l_nwords, l_lo, l_bits, true);
    p_out[d] = l_b ? digit_with_unknowns(l_a, l_b, l_mask) : kHex[l_a];
  }
  return l_count;
}

size_t decimal_digits(const BitWord *p_words, size_t p_width, bool p_signed, char *p_out,
                      uint32_t *p_scratch) {
  size_t l_nwords = bit_words(p_width);
  if (has_unknowns(p_words, l_nwords)) {
    // One letter for the whole value, by the digit rule over all its bits.
    // Some bit is x or z: z when no bit is x.
    uint32_t l_allx = 1, l_allz = 1, l_anyx = 0;
    for (size_t w = 0; w < l_nwords; ++w) {
      size_t l_bits = p_width - 32 * w < 32 ? p_width - 32 * w : 32;
      uint32_t l_mask = l_bits == 32 ? ~0u : (1u << l_bits) - 1;
      uint32_t l_x = p_words[w].aval & p_words[w].bval;
      uint32_t l_z = ~p_words[w].aval & p_words[w].bval & l_mask;
      l_allx &= l_x == l_mask;
      l_allz &= l_z == l_mask;
      l_anyx |= l_x != 0;
    }
    p_out[0] = l_allx ? 'x' : l_allz ? 'z' : l_anyx ? 'X' : 'Z';
    p_out[1] = '\0';
    return 1;
  }
  uint32_t *l_words = p_scratch;
  for (size_t w = 0; w < l_nwords; ++w) l_words[w] = p_words[w].aval;
  bool l_negative = p_signed && p_width > 0 &&
                    ((l_words[(p_width - 1) / 32] >> ((p_width - 1) % 32)) & 1u) != 0;
  if (l_negative) {
    // The magnitude: invert within the width and add one.
    uint32_t l_carry = 1;
    for (size_t w = 0; w < l_nwords; ++w) {
      uint64_t l_sum = static_cast<uint64_t>(~l_words[w]) + l_carry;
      l_words[w] = static_cast<uint32_t>(l_sum);
      l_carry = static_cast<uint32_t>(l_sum >> 32);
    }
    if (p_width % 32) l_words[l_nwords - 1] &= (1u << (p_width % 32)) - 1;
  }
  // Digits from the least significant end of a buffer of the full size, then
  // moved to the front.
  size_t l_cap = value_text_size(p_width, 0) + 1;
  size_t l_pos = l_cap;
  p_out[--l_pos] = '\0';
  size_t l_top = l_nwords;
  while (l_top > 0 && l_words[l_top - 1] == 0) --l_top;
  do {
    uint64_t l_rem = 0;
    for (size_t w = l_top; w-- > 0;) {
      uint64_t l_cur = (l_rem << 32) | l_words[w];
      l_words[w] = static_cast<uint32_t>(l_cur / 1000000000u);
      l_rem = l_cur % 1000000000u;
    }
    while (l_top > 0 && l_words[l_top - 1] == 0) --l_top;
    // Nine digits per step, except the most significant step.
    for (int d = 0; d < 9 && (l_top > 0 || l_rem > 0 || d == 0); ++d) {
      p_out[--l_pos] = static_cast<char>('0' + l_rem % 10);
      l_rem /= 10;
    }
  } while (l_top > 0);
  if (l_negative) p_out[--l_pos] = '-';
  size_t l_len = l_cap - 1 - l_pos;
  memmove(p_out, p_out + l_pos, l_len + 1);
  return l_len;
}

}  // namespace

void pack_binary_digits(const char *p_digits, size_t p_width, BitWord *p_words) {
  auto l_byte = gathered_byte;
  const char *l_end = p_digits + p_width;  // the digits of the words still to pack end here
  size_t w = 0;
  // Whole words of known digits, the common case: 32 digits at once.
  for (; l_end - p_digits >= 32; ++w, l_end -= 32) {
    uint64_t l_c[4];
    memcpy(l_c, l_end - 32, sizeof l_c);
    if ((((l_c[0] ^ kZeros) | (l_c[1] ^ kZeros) | (l_c[2] ^ kZeros) | (l_c[3] ^ kZeros)) & ~kLow) !=
        0) {
      break;
    }
    p_words[w] = BitWord{l_byte(l_c[3]) | l_byte(l_c[2]) << 8 | l_byte(l_c[1]) << 16 |
                             l_byte(l_c[0]) << 24,
                         0};
  }
  for (; l_end > p_digits; ++w) {
    size_t l_left = static_cast<size_t>(l_end - p_digits);
    size_t l_bits = l_left < 32 ? l_left : 32;
    uint32_t l_a = 0, l_b = 0;
    unsigned l_shift = 0;
    for (; l_shift + 8 <= l_bits; l_shift += 8) {
      uint64_t l_chunk;
      memcpy(&l_chunk, l_end - l_shift - 8, sizeof l_chunk);
      if (((l_chunk ^ kZeros) & ~kLow) == 0) {
        l_a |= l_byte(l_chunk) << l_shift;
      } else {
        add_digits(l_end - l_shift - 1, 8, l_shift, l_a, l_b);
      }
    }
    add_digits(l_end - l_shift - 1, l_bits - l_shift, l_shift, l_a, l_b);
    p_words[w] = BitWord{l_a, l_b};
    l_end -= l_bits;
  }
}

size_t value_text_size(size_t p_width, int p_group) {
  // At most one decimal digit per three bits, and a sign.
  if (p_group <= 0) return p_width / 3 + 2;
  return (p_width + static_cast<size_t>(p_group) - 1) / static_cast<size_t>(p_group);
}

size_t value_text(const BitWord *p_words, size_t p_width, bool p_signed, int p_group, char *p_out,
                  uint32_t *p_scratch) {
  if (p_group <= 0) return decimal_digits(p_words, p_width, p_signed, p_out, p_scratch);
  return radix_digits(p_words, p_width, static_cast<size_t>(p_group), p_out);
}

void ValueText::release() {
  free(text_);
  free(words_);
  free(scratch_);
}

bool ValueText::room(size_t p_width, int p_group, bool p_packing) {
  if (p_width <= kStackBits) return true;
  if (p_width > (SIZE_MAX - 2) / 2) return false;
  size_t l_nwords = bit_words(p_width);
  text_ = static_cast<char *>(mon_malloc(value_text_size(p_width, p_group) + 1));
  words_ = p_packing ? static_cast<BitWord *>(mon_malloc(sizeof(BitWord) * l_nwords)) : nullptr;
  scratch_ =
      p_group == 0 ? static_cast<uint32_t *>(mon_malloc(sizeof(uint32_t) * l_nwords)) : nullptr;
  return text_ && (words_ || !p_packing) && (scratch_ || p_group != 0);
}

const char *ValueText::make(const BitWord *p_words, size_t p_width, bool p_signed, int p_group) {
  if (!room(p_width, p_group, false)) return nullptr;
  len_ = value_text(p_words, p_width, p_signed, p_group, text_, scratch_);
  return text_;
}

const char *ValueText::make_from_digits(const char *p_digits, size_t p_width, bool p_signed,
                                        int p_group) {
  if (p_group == 4 && p_width <= kStackBits && p_width % 8 == 0) {
    // Hex of whole bytes of known digits, the common case, straight from the
    // digits: two hex digits per eight.
    char *l_out = text_stack_;  // a local pointer: the stores cannot change it
    const char *l_end = p_digits + p_width;
    const char *l_pos = p_digits;
    for (; l_pos < l_end; l_pos += 8, l_out += 2) {
      uint64_t l_chunk;
      memcpy(&l_chunk, l_pos, sizeof l_chunk);
      if (((l_chunk ^ kZeros) & ~kLow) != 0) break;
      memcpy(l_out, kHexPairs.pair + 2 * gathered_byte(l_chunk), 2);
    }
    if (l_pos == l_end) {
      *l_out = '\0';
      len_ = p_width / 4;
      return text_stack_;
    }
  }
  if (!room(p_width, p_group, true)) return nullptr;
  pack_binary_digits(p_digits, p_width, words_);
  len_ = value_text(words_, p_width, p_signed, p_group, text_, scratch_);
  return text_;
}

char *digits_text_into(const char *p_digits, size_t p_width, bool p_signed, int p_group,
                       char **p_buf, size_t *p_size) {
  ValueText l_text;
  const char *l_val = l_text.make_from_digits(p_digits, p_width, p_signed, p_group);
  if (!l_val) return nullptr;
  size_t l_len = l_text.size();
  if (l_len >= *p_size) {
    size_t l_size = l_len + 1;
    if (*p_size <= SIZE_MAX / 2 && l_size < 2 * *p_size) l_size = 2 * *p_size;
    auto *l_buf = static_cast<char *>(mon_realloc(*p_buf, l_size));
    if (!l_buf) return nullptr;
    *p_buf = l_buf;
    *p_size = l_size;
  }
  memcpy(*p_buf, l_val, l_len + 1);
  return *p_buf;
}
