#pragma once
// Packed numbers: the six-bits-a-character encoding of the NURBS tag texts
// (NURB, NKNT, NWGT, CHCK). A text is a plain run of numbers without
// separators; its reader knows from the layout which kind comes next.
//
// - Count (unsigned 32 bits): base 64, least significant digit first, each
//   digit the character 0x40 + digit. Below 64 one digit character alone;
//   d >= 2 digits follow a length character 0x20 + d (0x22 .. 0x26).
//   0 -> "@", 4 -> "D", 63 -> 0x7F, 64 -> 0x22 0x40 0x41.
// - Real (double): a whole number 0 .. 31 is the one character 0x20 + n
//   (-0.0 too, read back as 0.0); any other value, NaN included, is eleven
//   digit characters carrying the 64 bits, six at a time, lowest first.
//
// Writers append to a DynamicString (over its NUL, which is written again);
// the buffer grows when short, by half its size at least, so packing a whole
// element costs amortised constant time per number.
//
// Readers take the text and a position (index of the number's first
// character) and refuse, with false and neither the position nor the value
// changed, anything the writers would not produce and a text that is not
// well formed (unset or empty texts hold no number; otherwise the count
// must lie within the capacity and end with the NUL): a NUL where a number
// starts, a length character outside 0x21 .. 0x3F (the one-digit "!" is
// read), a digit character below 0x40 or above 0x7F, a number running into
// the NUL, a count of more than six digits or above 2^32 - 1, a NaN real.
// Infinite reals are read; the callers judge values against their use.
// Every reader looks at no character beyond the NUL.

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/text/DynamicString.h"

namespace packed_detail {

// Room for n more characters and the NUL after the current text.
void Grow(DynamicString<char>& text, int n);

// The index where the next number goes: the NUL's place (0 when unset);
// makes room for n characters and the NUL.
inline char* AppendAt(DynamicString<char>& text, int n) {
  DynamicArray<char>& s = text.str;
  const int at = s.count > 0 ? s.count - 1 : 0;
  if (s.capacity < at + n + 1) Grow(text, n);
  return s.items + at;
}

inline void Commit(DynamicString<char>& text, char* end) {
  DynamicArray<char>& s = text.str;
  *end = '\0';
  s.count = static_cast<int>(end - s.items) + 1;
}

// Whether the text may be read at pos: set, NUL-terminated within its
// capacity, and pos at a character before the NUL.
inline bool Readable(const DynamicString<char>& text, int pos) {
  const DynamicArray<char>& s = text.str;
  return s.count > 0 && s.count <= s.capacity && s.items[s.count - 1] == '\0' && pos >= 0 &&
         pos < s.count - 1;
}

// The eleven digit characters of a real's 64 bits, six bits each, lowest
// first, into out[0..10]. On a little-endian machine the first eight are
// spread from 48 bits in three steps of halving lanes (24, 12, 6 bits per
// lane) and stored as one word.
inline void SpreadBits(char* out, std::uint64_t bits) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t a = (bits & 0xFFFFFFull) | ((bits & 0xFFFFFF000000ull) << 8);
    a = (a & 0x00000FFF00000FFFull) | ((a & 0x00FFF00000FFF000ull) << 4);
    a = (a & 0x003F003F003F003Full) | ((a & 0x0FC00FC00FC00FC0ull) << 2);
    a |= 0x4040404040404040ull;
    std::memcpy(out, &a, 8);
    out[8] = static_cast<char>(0x40 | ((bits >> 48) & 63u));
    out[9] = static_cast<char>(0x40 | ((bits >> 54) & 63u));
    out[10] = static_cast<char>(0x40 | (bits >> 60));
  } else {
    for (int k = 0; k < 11; ++k) {
      out[k] = static_cast<char>(0x40 | (bits & 63u));
      bits >>= 6;
    }
  }
}

// The inverse of SpreadBits over in[0..10] (in[11] must exist: the caller's
// NUL or a later character); false when a character lies outside 0x40 ..
// 0x7F (exactly the characters with bit 6 set and bit 7 clear). The top two
// bits of the last character fall off.
inline bool GatherBits(const unsigned char* in, std::uint64_t& bits) {
  if constexpr (std::endian::native == std::endian::little) {
    // The last word takes in[8..11]; in[11] is the NUL at the latest, so
    // nothing past the text is read, and it is masked off.
    std::uint64_t a;
    std::uint32_t b;
    std::memcpy(&a, in, 8);
    std::memcpy(&b, in + 8, 4);
    b &= 0xFFFFFFu;
    if ((a & 0xC0C0C0C0C0C0C0C0ull) != 0x4040404040404040ull || (b & 0xC0C0C0u) != 0x404040u)
      return false;
    a &= 0x3F3F3F3F3F3F3F3Full;
    a = (a & 0x003F003F003F003Full) | ((a & 0x3F003F003F003F00ull) >> 2);
    a = (a & 0x00000FFF00000FFFull) | ((a & 0x0FFF00000FFF0000ull) >> 4);
    a = (a & 0xFFFFFFull) | ((a >> 8) & 0xFFFFFF000000ull);
    const std::uint64_t top = (b & 0x3Fu) | ((b >> 2) & 0xFC0u) | ((b >> 4) & 0x3F000u);
    bits = a | (top << 48);
    return true;
  } else {
    std::uint64_t b = 0;
    for (int k = 10; k >= 0; --k) {
      const unsigned digit = in[k];
      if (digit < 0x40u || digit > 0x7Fu) return false;
      b = (b << 6) | (digit - 0x40u);
    }
    bits = b;
    return true;
  }
}

}  // namespace packed_detail

// Characters a count takes: 1 below 64, otherwise 1 + its digits.
inline int PackedCountSize(std::uint32_t v) {
  if (v < 64u) return 1;
  int d = 1;
  while (v >>= 6) ++d;
  return d + 1;
}

// Appends the count v.
inline void PackCount(DynamicString<char>& text, std::uint32_t v) {
  char* p = packed_detail::AppendAt(text, 7);
  if (v < 64u) {
    *p++ = static_cast<char>(0x40 | v);
  } else {
    int d = 1;
    for (std::uint32_t r = v >> 6; r; r >>= 6) ++d;
    *p++ = static_cast<char>(0x20 + d);
    do {
      *p++ = static_cast<char>(0x40 | (v & 63u));
      v >>= 6;
    } while (v);
  }
  packed_detail::Commit(text, p);
}

// Appends the real x.
inline void PackReal(DynamicString<char>& text, double x) {
  char* p = packed_detail::AppendAt(text, 11);
  // Only 0 .. 31 can take the short form; the range test comes first so
  // that no value outside int32 (or NaN) is ever converted. -0.0 passes it
  // and becomes the space of 0.0.
  if (x >= 0.0 && x < 32.0 && static_cast<double>(static_cast<int>(x)) == x) {
    *p++ = static_cast<char>(0x20 + static_cast<int>(x));
  } else {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    packed_detail::SpreadBits(p, bits);
    p += 11;
  }
  packed_detail::Commit(text, p);
}

// Reads a count at pos; see the top of the file for what is refused.
inline bool ReadPackedCount(const DynamicString<char>& text, int& pos, std::uint32_t& v) {
  if (!packed_detail::Readable(text, pos)) return false;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.str.items);
  const unsigned c = s[pos];
  if (c >= 0x40u && c < 0x80u) {
    v = c - 0x40u;
    pos += 1;
    return true;
  }
  if (c < 0x21u || c > 0x3Fu) return false;
  const int d = static_cast<int>(c - 0x20u);
  // Six digits hold 36 bits; more would only overflow.
  if (d > 6) return false;
  const int last = text.str.count - 1;  // the NUL
  if (pos + 1 + d > last) return false;
  std::uint64_t value = 0;
  for (int k = d; k >= 1; --k) {
    const unsigned digit = s[pos + k];
    if (digit < 0x40u || digit > 0x7Fu) return false;
    value = (value << 6) | (digit - 0x40u);
  }
  if (value > 0xFFFFFFFFull) return false;
  v = static_cast<std::uint32_t>(value);
  pos += 1 + d;
  return true;
}

// Reads a real at pos; see the top of the file for what is refused.
inline bool ReadPackedReal(const DynamicString<char>& text, int& pos, double& x) {
  if (!packed_detail::Readable(text, pos)) return false;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.str.items);
  const unsigned c = s[pos];
  if (c < 0x40u) {
    if (c < 0x20u) return false;
    x = static_cast<double>(c - 0x20u);
    pos += 1;
    return true;
  }
  // The first character's upper bound is tested with the others.
  if (pos + 11 > text.str.count - 1) return false;
  std::uint64_t bits = 0;
  if (!packed_detail::GatherBits(s + pos, bits)) return false;
  // NaN: every exponent bit set and a mantissa that is not 0 (tested on
  // the bits, which stay in an integer register).
  if ((bits & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull) return false;
  std::memcpy(&x, &bits, sizeof x);
  pos += 11;
  return true;
}
