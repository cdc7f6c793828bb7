// The encoding members of DynamicString: UTF-8, UCS-2 and 7-bit
// conversions, Base64 output and command-line escaping.

#include <cstdint>
#include <cstring>

#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"

namespace {

// Characters 0..111 that EncodeCmdLine escapes: tab, line feed, space,
// ! " # $ & ' ( ) * ; < = > ? [ \ and the letters k, l, n.
constexpr int prohibited[112] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0,  // 0-15: tab, line feed
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 16-31
    1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,  // 32-47: space ! " # $ & ' ( ) *
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 48-63: ; < = > ?
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 64-79
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,  // 80-95: [ backslash
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0,  // 96-111: k l n
};

// Codes above the table that are escaped as well: the shell meta-characters
// among 'p'..'~'.
bool EscapedAbove(unsigned c) { return c == '{' || c == '|' || c == '}' || c == '~'; }

bool IsAsciiAlnum(unsigned c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Digits 0..9, letters of either case 10..35.
unsigned AlnumValue(unsigned c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return c - 'A' + 10;
}

template <class T>
const T* EmptyOf() {
  static constexpr T empty[1] = {T(0)};
  return empty;
}

bool Utf8ToUcs2(const DynamicString<char>& src, DynamicString<wchar_t>& dst) {
  dst.Reset();
  dst.str.ReAllocMem(src.str.count > 1 ? src.str.count : 1);
  const int len = src.str.count > 0 ? src.str.count - 1 : 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src.str.items);
  for (int i = 0; i < len;) {
    const unsigned b = s[i];
    int t = 0;
    if (b >= 0xC0 && b <= 0xDF) {
      t = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      t = 2;
    } else if (b >= 0xF0 && b <= 0xF7) {
      t = 3;
    } else if (b >= 0xF8) {
      t = b <= 0xFB ? 4 : 5;
    }
    if (i + t >= len) return false;
    // Well-formed sequences only (Unicode standard, table of well-formed
    // UTF-8 byte sequences): no overlong forms, no surrogates, nothing past
    // U+10FFFF.
    if (t > 3 || (b >= 0x80 && b <= 0xC1) || b >= 0xF5) return false;
    for (int k = 1; k <= t; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    if (t >= 2) {
      const unsigned b1 = s[i + 1];
      if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) ||
          (b == 0xF4 && b1 >= 0x90)) {
        return false;
      }
    }
    std::uint32_t cp = 0;
    switch (t) {
      case 0: cp = b; break;
      case 1: cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu); break;
      case 2: cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu); break;
      default:
        cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
        break;
    }
    if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
    dst.Add(static_cast<wchar_t>(cp), 1);
    i += t + 1;
  }
  return true;
}

bool Ucs2ToUtf8(const DynamicString<wchar_t>& src, DynamicString<char>& dst) {
  dst.Reset();
  const int step = src.str.count > 1 ? src.str.count : 1;
  dst.str.ReAllocMem(step);
  const int len = src.str.count > 0 ? src.str.count - 1 : 0;
  for (int i = 0; i < len; ++i) {
    std::uint32_t cp = static_cast<std::uint32_t>(src.str.items[i]);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= len) return false;
      const std::uint32_t lo = static_cast<std::uint32_t>(src.str.items[i + 1]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    if (cp < 0x80) {
      dst.Add(static_cast<char>(cp), step);
    } else if (cp < 0x800) {
      dst.Add(static_cast<char>(0xC0 | (cp >> 6)), step);
      dst.Add(static_cast<char>(0x80 | (cp & 0x3F)), step);
    } else if (cp < 0x10000) {
      dst.Add(static_cast<char>(0xE0 | (cp >> 12)), step);
      dst.Add(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), step);
      dst.Add(static_cast<char>(0x80 | (cp & 0x3F)), step);
    } else if (cp < 0x110000) {
      dst.Add(static_cast<char>(0xF0 | (cp >> 18)), step);
      dst.Add(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)), step);
      dst.Add(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), step);
      dst.Add(static_cast<char>(0x80 | (cp & 0x3F)), step);
    } else {
      dst.Add('?', step);
    }
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------- conversions

template <class T>
bool DynamicString<T>::UTF8_to_UCS2(const DynamicString<char>& src, DynamicString<wchar_t>& dst)
  requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>)
{
  return Utf8ToUcs2(src, dst);
}

template <class T>
bool DynamicString<T>::UCS2_to_UTF8(const DynamicString<wchar_t>& src, DynamicString<char>& dst) {
  return Ucs2ToUtf8(src, dst);
}

template <class T>
bool DynamicString<T>::UTF8_to_T(const DynamicString<char>& src, DynamicString<T>& dst)
  requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>)
{
  if constexpr (kChar) {
    dst.Reset();
    dst.SetString(src);
    return true;
  } else {
    return Utf8ToUcs2(src, dst);
  }
}

template <class T>
const T* DynamicString<T>::UTF8_to_T(const char* src, DynamicString<T>& buffer) {
  if constexpr (kChar) {
    return src;
  } else if constexpr (kByte) {
    return reinterpret_cast<const unsigned char*>(src);
  } else {
    const DynamicString<char> text(src);
    Utf8ToUcs2(text, buffer);
    return buffer.str.count > 0 ? buffer.str.items : EmptyOf<wchar_t>();
  }
}

template <class T>
bool DynamicString<T>::ASCII_to_T(const DynamicString<char>& src, DynamicString<T>& dst)
  requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>)
{
  dst.Reset();
  if constexpr (kChar) {
    dst.SetString(src);
  } else {
    dst.str.ReAllocMem(src.str.count);
    const int len = src.str.count > 0 ? src.str.count - 1 : 0;
    for (int i = 0; i < len; ++i) {
      dst.Add(static_cast<wchar_t>(static_cast<signed char>(src.str.items[i])), 1);
    }
  }
  return true;
}

template <class T>
bool DynamicString<T>::UCS2_to_T(const DynamicString<wchar_t>& src, DynamicString<T>& dst)
  requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>)
{
  if constexpr (kChar) {
    return Ucs2ToUtf8(src, dst);
  } else {
    dst.Reset();
    dst.SetString(src);
    return true;
  }
}

template <class T>
const T* DynamicString<T>::UCS2_to_T(const wchar_t* src, DynamicString<T>& buffer) {
  if constexpr (kWide) {
    return src;
  } else {
    const DynamicString<wchar_t> text(src);
    if constexpr (kChar) {
      Ucs2ToUtf8(text, buffer);
    } else {
      DynamicString<char> utf8;
      Ucs2ToUtf8(text, utf8);
      if (utf8.str.count > 0) {
        buffer.SetString(reinterpret_cast<const unsigned char*>(utf8.str.items));
      } else {
        buffer.Reset();
      }
    }
    return buffer.str.count > 0 ? buffer.str.items : EmptyOf<T>();
  }
}

template <class T>
bool DynamicString<T>::T_to_UTF8(const DynamicString<T>& src, DynamicString<char>& dst)
  requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>)
{
  if constexpr (kChar) {
    dst.Reset();
    dst.SetString(src);
    return true;
  } else {
    return Ucs2ToUtf8(src, dst);
  }
}

template <class T>
bool DynamicString<T>::T_to_UCS2(const DynamicString<T>& src, DynamicString<wchar_t>& dst)
  requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>)
{
  if constexpr (kChar) {
    return Utf8ToUcs2(src, dst);
  } else {
    dst.Reset();
    dst.SetString(src);
    return true;
  }
}

// ------------------------------------------------ Base64 and command lines

template <class T>
void DynamicString<T>::ImportBase64(const void* bytes, unsigned long long n)
  requires std::is_same_v<T, char>
{
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Reset();
  const unsigned long long units = 4 * ((n + 2) / 3) + 1;
  if ((n > 0 && !bytes) || n > 0xFFFFFFFFull || units > 0x7FFFFFFFull) return;
  const int need = static_cast<int>(units);
  if (str.capacity < need) str.ReAllocMem(need);
  const auto* b = static_cast<const unsigned char*>(bytes);
  char* out = str.items;
  unsigned long long i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = (std::uint32_t(b[i]) << 16) | (std::uint32_t(b[i + 1]) << 8) | b[i + 2];
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = kAlphabet[v & 63];
  }
  if (n - i == 1) {
    const std::uint32_t v = std::uint32_t(b[i]) << 16;
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = '=';
    *out++ = '=';
  } else if (n - i == 2) {
    const std::uint32_t v = (std::uint32_t(b[i]) << 16) | (std::uint32_t(b[i + 1]) << 8);
    *out++ = kAlphabet[(v >> 18) & 63];
    *out++ = kAlphabet[(v >> 12) & 63];
    *out++ = kAlphabet[(v >> 6) & 63];
    *out++ = '=';
  }
  *out = '\0';
  str.count = need;
}

template <class T>
void DynamicString<T>::EncodeCmdLine()
  requires std::is_same_v<T, char>
{
  static constexpr char kHex[] = "0123456789abcdef";
  DynamicString<char> out;
  out.str.ReAllocMem(str.count + 1);
  for (int i = 0; i < str.count; ++i) {
    const unsigned c = static_cast<unsigned char>(str.items[i]);
    const int step = str.count;
    if (c >= 0x80 || c == 0x7F) {
      out.Add(static_cast<char>(c), step);
    } else if ((c < 112 && prohibited[c] == 1) || EscapedAbove(c)) {
      out.Add('_', step);
      out.Add(kHex[c >> 4], step);
      out.Add(kHex[c & 15], step);
    } else if (c == '_') {
      out.Add('_', step);
      out.Add('_', step);
    } else if (c == 0) {
      break;  // the text ends at its first NUL
    } else {
      out.Add(static_cast<char>(c), step);
    }
  }
  SetString(out.Text());
}

template <class T>
bool DynamicString<T>::DecodeCmdLine()
  requires std::is_same_v<T, char>
{
  DynamicString<char> out;
  out.str.ReAllocMem(str.count + 1);
  const int n = str.count;
  const auto* s = reinterpret_cast<const unsigned char*>(str.items);
  for (int i = 0; i < n; ++i) {
    const unsigned c = s[i];
    if (c != '_') {
      if (c == 0) break;
      out.Add(static_cast<char>(c), n);
      continue;
    }
    if (i + 1 < n && s[i + 1] == '_') {
      out.Add('_', n);
      ++i;
      continue;
    }
    if (i + 2 >= n || !IsAsciiAlnum(s[i + 1]) || !IsAsciiAlnum(s[i + 2])) return false;
    out.Add(static_cast<char>((AlnumValue(s[i + 1]) * 16 + AlnumValue(s[i + 2])) & 0xFF), n);
    i += 2;
  }
  SetString(out.Text());
  return true;
}

template <class T>
void DynamicString<T>::SeparateArguments(Container<DynamicString<char>>& out) const
  requires std::is_same_v<T, char>
{
  if (str.count <= 0) return;
  out.ReAllocMem(out.count + str.count);
  const char* s = str.items;
  auto take = [&out](const char* from, int n) {
    auto* arg = new DynamicString<char>;
    arg->SetString(from, n);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, arg, 1);
  };
  int i = 0;
  for (;;) {
    while (s[i] == ' ') ++i;
    if (s[i] == '\0') return;
    if (s[i] == '"') {
      const char* close = std::strchr(s + i + 1, '"');
      if (!close) {
        // No closing quote: the argument keeps its opening quote.
        take(s + i, static_cast<int>(std::strlen(s + i)));
        return;
      }
      take(s + i + 1, static_cast<int>(close - (s + i + 1)));
      i = static_cast<int>(close - s) + 1;
      continue;
    }
    int e = i;
    while (s[e] != '\0' && s[e] != ' ') ++e;
    take(s + i, e - i);
    i = e;
  }
}

// -------------------------------------------------- explicit instantiation

template bool DynamicString<char>::UTF8_to_UCS2(const DynamicString<char>&, DynamicString<wchar_t>&);
template bool DynamicString<wchar_t>::UTF8_to_UCS2(const DynamicString<char>&, DynamicString<wchar_t>&);
template bool DynamicString<char>::UCS2_to_UTF8(const DynamicString<wchar_t>&, DynamicString<char>&);
template bool DynamicString<wchar_t>::UCS2_to_UTF8(const DynamicString<wchar_t>&, DynamicString<char>&);
template bool DynamicString<unsigned char>::UCS2_to_UTF8(const DynamicString<wchar_t>&, DynamicString<char>&);

template bool DynamicString<char>::UTF8_to_T(const DynamicString<char>&, DynamicString<char>&);
template bool DynamicString<wchar_t>::UTF8_to_T(const DynamicString<char>&, DynamicString<wchar_t>&);
template const char* DynamicString<char>::UTF8_to_T(const char*, DynamicString<char>&);
template const wchar_t* DynamicString<wchar_t>::UTF8_to_T(const char*, DynamicString<wchar_t>&);
template const unsigned char* DynamicString<unsigned char>::UTF8_to_T(const char*, DynamicString<unsigned char>&);

template bool DynamicString<char>::ASCII_to_T(const DynamicString<char>&, DynamicString<char>&);
template bool DynamicString<wchar_t>::ASCII_to_T(const DynamicString<char>&, DynamicString<wchar_t>&);

template bool DynamicString<char>::UCS2_to_T(const DynamicString<wchar_t>&, DynamicString<char>&);
template bool DynamicString<wchar_t>::UCS2_to_T(const DynamicString<wchar_t>&, DynamicString<wchar_t>&);
template const char* DynamicString<char>::UCS2_to_T(const wchar_t*, DynamicString<char>&);
template const wchar_t* DynamicString<wchar_t>::UCS2_to_T(const wchar_t*, DynamicString<wchar_t>&);
template const unsigned char* DynamicString<unsigned char>::UCS2_to_T(const wchar_t*,
                                                                       DynamicString<unsigned char>&);

template bool DynamicString<char>::T_to_UTF8(const DynamicString<char>&, DynamicString<char>&);
template bool DynamicString<wchar_t>::T_to_UTF8(const DynamicString<wchar_t>&, DynamicString<char>&);
template bool DynamicString<char>::T_to_UCS2(const DynamicString<char>&, DynamicString<wchar_t>&);
template bool DynamicString<wchar_t>::T_to_UCS2(const DynamicString<wchar_t>&, DynamicString<wchar_t>&);

template void DynamicString<char>::ImportBase64(const void*, unsigned long long);
template void DynamicString<char>::EncodeCmdLine();
template bool DynamicString<char>::DecodeCmdLine();
template void DynamicString<char>::SeparateArguments(Container<DynamicString<char>>&) const;
