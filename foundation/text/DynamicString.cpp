/*
 * Builds, edits, compares, formats and streams text held in one growable unit array whose count
 * includes the closing NUL. Assignments and appends grow the buffer to the size they need, place
 * the units and then set the count, following a source text that lies in the string itself across
 * a reallocation. A string of count 0 may have no buffer at all, so readers test for it before
 * touching the items. PrintfAdd formats through Printf into a separate string and joins the result
 * with AddString.
 */
#include "foundation/text/DynamicString.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "foundation/math/Vec.h"
#include "foundation/text/QSPrintf.h"

namespace {

template <class T>
int TextLen(const T* s) {
  if constexpr (std::is_same_v<T, char>) {
    return static_cast<int>(std::strlen(s));
  } else if constexpr (std::is_same_v<T, wchar_t>) {
    return static_cast<int>(std::wcslen(s));
  } else {
    int n = 0;
    while (s[n] != T(0)) ++n;
    return n;
  }
}

// Grows a's buffer to exactly n units when it is smaller, re-aiming `watched`
// when it pointed into the old buffer (a text taken from the string itself).
template <class T>
void GrowExact(DynamicArray<T>& a, int n, const T*& watched) {
  // Callers must copy from `watched` after this call, not from a pointer saved earlier: in
  // s.AddString(s.Text()) the growth can move the very text being appended.
  if (a.capacity < n) array_detail::GrowTo(a.items, a.capacity, n, watched);
}

template <class T>
void GrowExact(DynamicArray<T>& a, int n) {
  const T* none = nullptr;
  GrowExact(a, n, none);
}

// Clears up to the capacity, not the count. With capacity 10 and "abc" stored, from is 4 and units
// 4 to 9 become NUL.
template <class T>
void ZeroFrom(DynamicArray<T>& a, int from) {
  if (from < a.capacity) {
    std::memset(static_cast<void*>(a.items + from), 0, sizeof(T) * static_cast<std::size_t>(a.capacity - from));
  }
}

// Works without the locale and takes an unsigned byte, so bytes from 0x80 up pass through
// unchanged and stay positive.
int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

// ------------------------------------------------- construction and copies

template <class T>
DynamicString<T>::DynamicString(const wchar_t* text)
  requires std::is_same_v<T, char>
{
  if (!text) return;
  const int n = static_cast<int>(std::wcslen(text));
  for (int i = 0; i < n; ++i) {
    // A plain cut, not an encoding conversion: the unit 0x20AC becomes the byte 0xAC. Text beyond
    // 8 bits needs UCS2_to_UTF8.
    AddItemToArray(str.items, str.count, str.capacity, static_cast<char>(text[i] & 0xFF), n + 1);
  }
  AddItemToArray(str.items, str.count, str.capacity, '\0', n + 1);
}

template <class T>
DynamicString<T>& DynamicString<T>::SetString(const T* text) {
  if (!text) {
    Reset();
    return *this;
  }
  const int n = TextLen(text) + 1;
  GrowExact(str, n, text);
  // memmove, since source and target may overlap: setting "abcd" from its own index 2 slides "cd"
  // and the NUL to the front.
  std::memmove(static_cast<void*>(str.items), text, sizeof(T) * static_cast<std::size_t>(n));
  ZeroFrom(str, n);
  str.count = n;
  return *this;
}

template <class T>
DynamicString<T>& DynamicString<T>::SetString(const DynamicString& other) {
  if (other.str.count <= 0) {
    Reset();
    return *this;
  }
  const int n = other.str.count;
  const T* src = other.str.items;
  GrowExact(str, n, src);
  // Units behind an inner NUL are dropped, yet the count is kept: a, b, NUL, c, d, NUL with count
  // 6 becomes "ab" followed by NULs, still with count 6.
  int len = 0;
  while (len < n && src[len] != T(0)) ++len;
  std::memmove(static_cast<void*>(str.items), src, sizeof(T) * static_cast<std::size_t>(len));
  ZeroFrom(str, len);
  str.count = n;
  return *this;
}

template <class T>
DynamicString<T>& DynamicString<T>::SetString(const T* text, int n) {
  if (!text) {
    Reset();
    return *this;
  }
  if (n < 0) n = 0;
  GrowExact(str, n + 1, text);
  std::memmove(static_cast<void*>(str.items), text, sizeof(T) * static_cast<std::size_t>(n));
  // Unlike the other two overloads, this one leaves the buffer behind the terminator as it was.
  // The caller vouches for n readable units, as no NUL is searched for.
  str.items[n] = T(0);
  str.count = n + 1;
  return *this;
}

template <class T>
int DynamicString<T>::Add(T c, int step) {
  if (step < 1) step = 1;
  if (str.count == 0) {
    if (str.capacity <= step) GrowExact(str, step + 1);
    str.items[0] = c;
    str.items[1] = T(0);
    str.count = 2;
    return 1;
  }
  // Grows only when full, then by the step: a step that was added on every
  // call would reallocate once per character.
  if (str.capacity < str.count + 1) GrowExact(str, str.count + step);
  // The character takes the old terminator's place and a new NUL follows. Adding 'c' to "ab"
  // (count 3) writes indexes 2 and 3 and returns 3, the old count being the new length.
  str.items[str.count - 1] = c;
  str.items[str.count] = T(0);
  return str.count++;
}

// --------------------------------------------------------------- appending

template <class T>
DynamicString<T>& DynamicString<T>::AddString(const char* text)
  requires std::is_same_v<T, char>
{
  if (!text || !*text) return *this;
  if (str.count == 0) return SetString(text);
  const int len = static_cast<int>(std::strlen(text));
  GrowExact(str, str.count + len + 1, text);
  // Copies the NUL too. When "ab" is appended to itself, index 2 is both the source's NUL and the
  // first target unit, which memmove handles and a forward copy would not.
  std::memmove(str.items + str.count - 1, text, static_cast<std::size_t>(len) + 1);
  str.count += len;
  return *this;
}

template <class T>
DynamicString<T>& DynamicString<T>::AddString(const DynamicString& other)
  requires std::is_same_v<T, char>
{
  if (other.str.count <= 0) return *this;
  if (str.count == 0) return SetString(other.Text());
  const char* src = other.str.items;
  const int len = static_cast<int>(std::strlen(src));
  GrowExact(str, str.count + len + 1, src);
  // Writing starts at the first NUL, not at count - 1 as in the pointer overload. "ab" padded with
  // NULs to count 6, plus "xy", ends as "abxy" with count 5. The growth above used the count,
  // which is never too small for this.
  const std::size_t at = std::strlen(str.items);
  std::memmove(str.items + at, src, static_cast<std::size_t>(len) + 1);
  str.count = static_cast<int>(at) + len + 1;
  return *this;
}

template <class T>
DynamicString<T> DynamicString<T>::operator+(const DynamicString& other) const
  requires std::is_same_v<T, char>
{
  DynamicString r(*this);
  r.AddString(other);
  return r;
}

template <class T>
void DynamicString<T>::IncludeString(const DynamicString& s, int pos)
  requires std::is_same_v<T, char>
{
  if (s.str.count <= 0) return;
  if (IsEmpty()) {
    SetString(s);
    return;
  }
  // Opening the gap would shift the characters still to be inserted, so a string inserted into
  // itself is copied first. The copy is another object, so the recursion goes one level deep.
  if (&s == this) {
    const DynamicString copy(s);
    IncludeString(copy, pos);
    return;
  }
  const int len = str.count - 1;
  if (pos < 0) pos = 0;
  if (pos > len) pos = len;
  const int add = s.str.count - 1;
  if (add <= 0) return;
  GrowExact(str, str.count + add);
  // The tail moves together with its NUL. Inserting "bc" at 1 into "ad" moves two units from index
  // 1 to 3, fills 1 and 2, and the count goes from 3 to 5.
  std::memmove(str.items + pos + add, str.items + pos, static_cast<std::size_t>(str.count - pos));
  std::memcpy(str.items + pos, s.str.items, static_cast<std::size_t>(add));
  str.count += add;
}

template <class T>
void DynamicString<T>::DelInterval(int first, int last)
  requires std::is_same_v<T, char>
{
  if (str.count <= 1) return;
  const int len = str.count - 1;
  if (first <= last) {
    if (first < 0) first = 0;
    if (last > len - 1) last = len - 1;
    // An interval wholly past the text ends up here: 9 to 12 on three characters clamps last to 2,
    // and nothing is removed.
    if (first > last) return;
  } else {
    // Keeps last+1 .. first-1; past the text that is the whole text.
    if (last < -1) last = -1;
    if (first > len) first = len;
  }
  DeleteArrayInterval(str.items, str.count, first, last);
  // Keeping only an inner stretch, such as "cd" of "abcdef" with first 4 and last 1, loses the
  // terminator as well, so it is added again. A result without units stays unset.
  if (str.count > 0 && str.items[str.count - 1] != '\0') {
    AddItemToArray(str.items, str.count, str.capacity, '\0', 1);
  }
}

// --------------------------------------------------------------- comparing

template <class T>
int DynamicString<T>::Cmp(const DynamicString& other) const
  requires std::is_same_v<T, char>
{
  const bool a = IsEmpty();
  const bool b = other.IsEmpty();
  if (a && b) return 0;
  if (a) return -1;
  if (b) return 1;
  return std::strcmp(str.items, other.str.items);
}

template <class T>
int DynamicString<T>::ICmp(const DynamicString& other) const
  requires std::is_same_v<T, char>
{
  const bool a = IsEmpty();
  const bool b = other.IsEmpty();
  if (a && b) return 0;
  if (a) return -1;
  if (b) return 1;
  // Unsigned bytes keep the order of strcmp for values from 0x80 up. Folding to lower case still
  // shifts some punctuation: '_' sorts before 'A' here but after it in Cmp.
  const auto* p = reinterpret_cast<const unsigned char*>(str.items);
  const auto* q = reinterpret_cast<const unsigned char*>(other.str.items);
  for (;; ++p, ++q) {
    const int d = LowerAscii(*p) - LowerAscii(*q);
    if (d != 0 || *p == 0) return d;
  }
}

template <class T>
bool DynamicString<T>::IsEqual(const DynamicString& other) const
  requires std::is_same_v<T, char>
{
  if (str.count != 0 && other.str.count != 0) return std::strcmp(str.items, other.str.items) == 0;
  return str.count == 0 && other.str.count == 0;
}

template <class T>
int DynamicString<T>::CmpWildcards(const char* pattern) const
  requires std::is_same_v<T, char>
{
  const char* t = Text();
  if (!pattern || !*pattern) return *t == '\0' ? 0 : 1;
  const char* p = pattern;
  // The backtrack point: the literal of the latest '*' segment in the
  // pattern, and where in the text it was last found.
  const char* backP = nullptr;
  const char* backT = nullptr;
  for (;;) {
    bool star = false;
    int skip = 0;
    // A run of wildcards is taken as a whole, whatever its order: "?*?" asks for at least two
    // characters and then allows any more.
    while (*p == '*' || *p == '?') {
      if (*p == '*') {
        star = true;
      } else {
        ++skip;
      }
      ++p;
    }
    const char c = *p;
    bool ok = true;
    for (int k = 0; k < skip && ok; ++k) {
      if (*t == '\0') {
        ok = false;
      } else {
        ++t;
      }
    }
    if (ok && !star) {
      // At the end of the pattern c is NUL, so text left over counts as a mismatch and leads to a
      // retry.
      if (*t != c) {
        ok = false;
      } else {
        if (c == '\0') return 0;
        ++t;
        ++p;
        continue;
      }
    } else if (ok) {
      if (c == '\0') return 0;  // a trailing '*' takes the rest of the text
      const char* found = std::strchr(t, c);
      if (!found) return 1;  // an earlier backtrack cannot find it later either
      backP = p;
      backT = found;
      t = found + 1;
      ++p;
      continue;
    }
    // This segment failed: retry from the next occurrence of the latest
    // '*' segment's literal.
    if (!backP) return 1;
    // backT stands on a real character, so backT + 1 is at most the closing NUL. For "*ab" on
    // "aab" the first 'a' fails at 'b', the search resumes at index 1, and the match succeeds
    // there.
    const char* found = std::strchr(backT + 1, *backP);
    if (!found) return 1;
    backT = found;
    t = found + 1;
    p = backP + 1;
  }
}

// ----------------------------------------------------- numbers and vectors

template <class T>
double DynamicString<T>::GetDouble() const
  requires std::is_same_v<T, char>
{
  // The scanner is reached only with text, as an unset string may have no buffer. A result of 0
  // does not tell a stored zero from a text without a number; the integer getters work alike.
  if (IsEmpty()) return 0.0;
  double v = 0.0;
  return QSScanf(str.items, "%lf", &v) == 1 ? v : 0.0;
}

template <class T>
int DynamicString<T>::GetInt() const
  requires std::is_same_v<T, char>
{
  if (IsEmpty()) return 0;
  int v = 0;
  return QSScanf(str.items, "%d", &v) == 1 ? v : 0;
}

template <class T>
unsigned DynamicString<T>::GetUInt() const
  requires std::is_same_v<T, char>
{
  if (IsEmpty()) return 0;
  unsigned v = 0;
  return QSScanf(str.items, "%u", &v) == 1 ? v : 0;
}

template <class T>
unsigned long long DynamicString<T>::GetU64() const
  requires std::is_same_v<T, char>
{
  if (IsEmpty()) return 0;
  unsigned long long v = 0;
  return QSScanf(str.items, "%llu", &v) == 1 ? v : 0;
}

template <class T>
DynamicString<T>& DynamicString<T>::SetVector(const Vec3<double>& v)
  requires std::is_same_v<T, char>
{
  char buffer[256];
  QSPrintf(buffer, sizeof buffer, "%f %f %f", v.x, v.y, v.z);
  return SetString(buffer);
}

// -------------------------------------------------------------- formatting

template <class T>
int DynamicString<T>::Printf(int maxLen, const char* fmt, va_list args)
  requires std::is_same_v<T, char>
{
  if (maxLen < 0) maxLen = 0;
  if (str.capacity <= maxLen) GrowExact(str, maxLen + 1);
  // The old text is gone before the arguments are read, so none of them may point into this
  // string. A null format leaves "" and returns -1.
  str.items[0] = '\0';
  int r = -1;
  if (fmt) r = std::vsnprintf(str.items, static_cast<std::size_t>(str.capacity), fmt, args);
  if (r < 0) str.items[0] = '\0';  // the formatter may leave the buffer undefined
  // Counted from the buffer, because r is the uncut length: 12345 with maxLen 3 in a new string
  // stores "123", sets count 4 and returns 5.
  str.count = static_cast<int>(std::strlen(str.items)) + 1;
  return r;
}

template <class T>
int DynamicString<T>::Printf(int maxLen, const char* fmt, ...)
  requires std::is_same_v<T, char>
{
  va_list args;
  va_start(args, fmt);
  const int r = Printf(maxLen, fmt, args);
  va_end(args);
  return r;
}

template <class T>
int DynamicString<T>::PrintfAdd(int maxLen, const char* fmt, ...)
  requires std::is_same_v<T, char>
{
  // Formatting into a separate string leaves this one intact until the append, so an argument may
  // be this string's own text.
  DynamicString piece;
  va_list args;
  va_start(args, fmt);
  const int r = piece.Printf(maxLen, fmt, args);
  va_end(args);
  AddString(piece);
  return r;
}

// -------------------------------------------------------------- the stream

template <class T>
bool DynamicString<T>::Export(MemBlockW& out) const
  requires std::is_same_v<T, char>
{
  const std::int32_t n = str.count > 0 ? str.count - 1 : 0;
  const bool ok = out.WriteNext(n);
  std::uint16_t units[256];
  for (std::int32_t i = 0; i < n;) {
    std::int32_t k = 0;
    for (; k < 256 && i < n; ++k, ++i) {
      // The cast through signed char gives the same units whether plain char is signed or not:
      // 0xC3 is written as 0xFFC3.
      units[k] = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(str.items[i])));
    }
    out.WriteNextRaw(units, sizeof(std::uint16_t) * static_cast<std::uint64_t>(k));
  }
  return ok;
}

template <class T>
bool DynamicString<T>::Import(MemBlockR& in, double /*version*/)
  requires std::is_same_v<T, char>
{
  std::int32_t n = 0;
  // A count of n + 1 must fit the string's int count.
  if (!in.ReadNext(n) || n < 0 || n == INT32_MAX) return false;
  // Each character takes two bytes, and the product is formed in 64 bits because twice a large n
  // would overflow 32.
  if (2 * static_cast<std::uint64_t>(n) > in.Remaining()) return false;
  if (n == 0) {
    // A stored empty text: drop what the string held before.
    if (!IsEmpty()) Reset();
    return true;
  }
  if (str.capacity <= n) GrowExact(str, n + 1);
  // The count is set before the units arrive, so a failed read has to reset the string; otherwise
  // it would claim characters that were never filled in.
  str.count = n + 1;
  std::uint16_t units[256];
  for (std::int32_t i = 0; i < n;) {
    const std::int32_t k = n - i < 256 ? n - i : 256;
    if (!in.ReadNextRaw(units, sizeof(std::uint16_t) * static_cast<std::uint64_t>(k))) {
      Reset();
      return false;
    }
    for (std::int32_t j = 0; j < k; ++j) str.items[i + j] = static_cast<char>(units[j] & 0xFF);
    i += k;
  }
  // The stream carries no terminator, so it is added here.
  str.items[n] = '\0';
  return true;
}

// Pairs with the extern template declaration in the header, so code using the char string links to
// the members instantiated here.
template class DynamicString<char>;
// The wide and byte strings instantiate only the members that apply to them:
// instantiating the whole class would also reach the members constrained to
// char, which some compilers (clang before 16) then try to compile.
#define ZARVO_STRING_COMMON_MEMBERS(U)                                               \
  template DynamicString<U>& DynamicString<U>::SetString(const U*);                  \
  template DynamicString<U>& DynamicString<U>::SetString(const DynamicString<U>&);   \
  template DynamicString<U>& DynamicString<U>::SetString(const U*, int);             \
  template int DynamicString<U>::Add(U, int);
// A further member meant for wide or byte strings and defined in this source needs its own line in
// the macro, or its callers will not link.
ZARVO_STRING_COMMON_MEMBERS(wchar_t)
ZARVO_STRING_COMMON_MEMBERS(unsigned char)
#undef ZARVO_STRING_COMMON_MEMBERS
