#pragma once
// DynamicString<T>: the system's string. Every name, label, message, path,
// stored field name and command line is one. T is char (UTF-8 text) almost
// everywhere; wchar_t (UCS-2, one unit per wchar_t) serves the conversions
// and second-instance command lines; unsigned char is only a conversion
// target.
//
// Data model: one DynamicArray<T> of units whose count includes the
// terminating NUL. Count 0 is the unset string (no text); otherwise the
// string holds count - 1 units and a NUL at index count - 1. "Empty" means
// unset or holding "" (count 1); most members treat both alike, IsEqual does
// not. Buffers come from malloc, grow exactly to what a member needs (never
// geometrically, unless a caller passes a step) and never shrink. A string is
// used by one thread at a time.
//
// Stream form (Export/Import): int32 n = number of characters, then n 16-bit
// units, each char sign-extended (bytes 0x80..0xFF become 0xFF80..0xFFFF);
// Import keeps the low byte of each unit, so UTF-8 comes back byte for byte.

#include <cstdarg>
#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/text/QFormat.h"

template <class T>
struct Vec3;
template <class T>
class Container;

template <class T>
class DynamicString {
  static constexpr bool kChar = std::is_same_v<T, char>;
  static constexpr bool kWide = std::is_same_v<T, wchar_t>;
  static constexpr bool kByte = std::is_same_v<T, unsigned char>;

 public:
  // The units; public like every raw array of the system. Callers that write
  // into it keep the terminator rule above.
  DynamicArray<T> str;

  // ------------------------------------------------ construction and copies

  DynamicString() = default;
  // Unset, then SetString(text).
  DynamicString(const T* text) { SetString(text); }
  // Narrowing: the low 8 bits of each wide unit become one character, then a
  // NUL (so a zero-length text gives ""); a null text gives the unset string.
  DynamicString(const wchar_t* text)
    requires std::is_same_v<T, char>;
  // Same units and count as other.
  DynamicString(const DynamicString& other) = default;
  DynamicString& operator=(const DynamicString& other) = default;
  virtual ~DynamicString() = default;

  // Count 0; the buffer stays for reuse.
  virtual void Reset() { str.count = 0; }

  // Null → Reset. Otherwise count = length + 1; a buffer below that grows to
  // exactly it; the text is copied and the rest of the buffer filled with
  // NULs. The text may lie inside this string.
  DynamicString& SetString(const T* text);
  // Other unset → Reset. Otherwise count = other's count; the units are
  // copied up to other's first NUL, the rest of the buffer filled with NULs.
  DynamicString& SetString(const DynamicString& other);
  // Exactly n units of text (NULs included) and a NUL: count n + 1; a buffer
  // of n or fewer units grows to exactly n + 1. Null text → Reset; a negative
  // n counts as 0.
  DynamicString& SetString(const T* text, int n);

  // A new heap string with the same units and count; the caller owns it.
  DynamicString* Clone() const { return new DynamicString(*this); }

  // Appends c and keeps the string terminated; returns the new number of
  // characters. An unset string with a capacity of step or less grows to
  // step + 1; otherwise a full buffer grows to exactly count + step, so a
  // loop of Adds reallocates once per step. A step below 1 counts as 1.
  int Add(T c, int step);

  // ---------------------------------------------------------------- access

  // The text; "" (a static empty text) when the string is unset.
  const T* Text() const { return str.count > 0 ? str.items : kEmptyText; }
  // Units in use, the terminator included; 0 when unset.
  int Count() const { return str.count; }
  // Unset, or holding "" (count 1).
  bool IsEmpty() const { return str.count == 0 || (str.count == 1 && str.items[0] == T(0)); }

  // ------------------------------------------------------------- appending

  // Appends text (null or "" appends nothing); an unset string takes
  // SetString(text). A short buffer grows to exactly count + length + 1.
  DynamicString& AddString(const char* text)
    requires std::is_same_v<T, char>;
  // Appends other's text after this string's first NUL; nothing when other
  // is unset; an unset string takes SetString(other's text). The count
  // becomes strlen + 1.
  DynamicString& AddString(const DynamicString& other)
    requires std::is_same_v<T, char>;
  // Appends each argument in order: text pointers (null appends nothing),
  // strings and paths.
  template <class A, class B, class... R>
  DynamicString& AddString(const A& a, const B& b, const R&... rest)
    requires std::is_same_v<T, char>
  {
    AddString(a);
    AddString(b);
    (AddString(rest), ...);
    return *this;
  }

  // A copy of this string with other's text appended (AddString).
  DynamicString operator+(const DynamicString& other) const
    requires std::is_same_v<T, char>;

  // Inserts s's characters before index pos (clamped to 0..length). Nothing
  // when s is unset; an empty string takes SetString(s) and ignores pos.
  void IncludeString(const DynamicString& s, int pos)
    requires std::is_same_v<T, char>;

  // Removes the characters first..last inclusive. When last < first, keeps
  // only the characters strictly between last and first. Indexes are
  // clamped to the text, so a bad index never reaches outside it.
  void DelInterval(int first, int last)
    requires std::is_same_v<T, char>;

  // ------------------------------------------------------------- comparing

  // Both empty → 0, this empty → -1, other empty → 1, else the sign of
  // strcmp (unsigned byte order).
  int Cmp(const DynamicString& other) const
    requires std::is_same_v<T, char>;
  // As Cmp, ignoring ASCII case.
  int ICmp(const DynamicString& other) const
    requires std::is_same_v<T, char>;
  // Both set: the texts are equal. Otherwise true only when both are unset,
  // so an unset string differs from "" (where Cmp gives 0).
  bool IsEqual(const DynamicString& other) const
    requires std::is_same_v<T, char>;
  // 0 when the text matches the pattern, else 1. '*' matches any run, '?'
  // one character; case-sensitive; no escapes or classes. Only the latest
  // '*' is kept for backtracking, which equals full matching unless a '?'
  // directly follows a '*'. An empty (or null) pattern matches only an empty
  // text.
  int CmpWildcards(const char* pattern) const
    requires std::is_same_v<T, char>;

  // ------------------------------------------------------ numbers, vectors

  // The number scanned from the start of the text ("%lf", "%d", "%u",
  // "%llu"); 0 when the string is empty or holds no number.
  double GetDouble() const
    requires std::is_same_v<T, char>;
  int GetInt() const
    requires std::is_same_v<T, char>;
  unsigned GetUInt() const
    requires std::is_same_v<T, char>;
  unsigned long long GetU64() const
    requires std::is_same_v<T, char>;
  // "%f %f %f" of x, y, z.
  DynamicString& SetVector(const Vec3<double>& v)
    requires std::is_same_v<T, char>;

  // ------------------------------------------------------------ formatting

  // Replaces the text with the formatted text. A buffer of maxLen units or
  // fewer grows to exactly maxLen + 1; the output is cut to the buffer, so to
  // at least maxLen characters (more when an earlier member left a larger
  // buffer). Returns the length of the uncut output (negative on a
  // formatting error, the string then holding ""). A negative maxLen counts
  // as 0. No temporary is allocated.
  ZARVO_PRINTF_FORMAT(3, 4) int Printf(int maxLen, const char* fmt, ...)
    requires std::is_same_v<T, char>;
  int Printf(int maxLen, const char* fmt, va_list args)
    requires std::is_same_v<T, char>;
  // Formats as Printf into a temporary (at most maxLen characters) and
  // appends it. Returns the formatter's result.
  ZARVO_PRINTF_FORMAT(3, 4) int PrintfAdd(int maxLen, const char* fmt, ...)
    requires std::is_same_v<T, char>;

  // Text pictures of geometric arrays for diagnostic dumps. Every numeric
  // piece gets room for its longest form, so nothing is cut. The array
  // formatters replace the text ("[count]" header, then the items) and leave
  // it untouched for an array without items.
  //
  // Knot vectors and other arrays of reals: "[n]" then " %.2f" per value.
  template <class A>
  void PrintfDAD(const A& values)
    requires std::is_same_v<T, char>
  {
    if (values.count <= 0) return;
    Printf(kIntRoom + 2, "[%d]", values.count);
    for (int i = 0; i < values.count; ++i) PrintfAdd(kRealRoom + 1, " %.2f", double(values.items[i]));
  }
  // Integer arrays: "[n]" then " %d" per item.
  template <class A>
  void PrintfDAI(const A& values)
    requires std::is_same_v<T, char>
  {
    if (values.count <= 0) return;
    Printf(kIntRoom + 2, "[%d]", values.count);
    for (int i = 0; i < values.count; ++i) PrintfAdd(kIntRoom + 1, " %d", int(values.items[i]));
  }
  // Interval arrays: "[n]" then " start(count)" per interval.
  template <class A>
  void PrintfINTR(const A& intervals)
    requires std::is_same_v<T, char>
  {
    if (intervals.count <= 0) return;
    Printf(kIntRoom + 2, "[%d]", intervals.count);
    for (int i = 0; i < intervals.count; ++i) {
      PrintfAdd(kIntRoom + 1, " %d", int(intervals.items[i].start));
      PrintfAdd(kIntRoom + 2, "(%d)", int(intervals.items[i].count));
    }
  }
  // 2D point lists: "[n]" then " <x,y>" per point.
  template <class A>
  void PrintfDAV2(const A& points)
    requires std::is_same_v<T, char>
  {
    if (points.count <= 0) return;
    Printf(kIntRoom + 2, "[%d]", points.count);
    for (int i = 0; i < points.count; ++i) {
      PrintfAdd(2 * kRealRoom + 4, " <%.2f,%.2f>", double(points.items[i].x), double(points.items[i].y));
    }
  }
  // Weighted control points: "[n]" then "[index:<wx,wy,wz,w>]" per point.
  // The point type answers PointIndex(p) and PointHomog(p) (its stored
  // homogeneous coordinates as x, y, z, w), found by argument lookup.
  template <class A>
  void PrintfPw(const A& points)
    requires std::is_same_v<T, char>
  {
    if (points.count <= 0) return;
    Printf(kIntRoom + 2, "[%d]", points.count);
    for (int i = 0; i < points.count; ++i) {
      const auto& p = points.items[i];
      const auto h = PointHomog(p);
      PrintfAdd(kIntRoom + 4 * kRealRoom + 8, "[%d:<%.2f,%.2f,%.2f,%.2f>]", int(PointIndex(p)), double(h.x),
                double(h.y), double(h.z), double(h.w));
    }
  }
  // Grids of control points: appends "[index]" of the item in column col of
  // every row. Nothing for a negative col, a col not below the row length,
  // or a grid without rows.
  template <class G>
  void PrintfGAP(const G& grid, int col)
    requires std::is_same_v<T, char>
  {
    if (col < 0 || col >= grid.nV || grid.nU <= 0) return;
    for (int u = 0; u < grid.nU; ++u) PrintfAdd(kIntRoom + 2, "[%d]", int(PointIndex(grid.rows[u][col])));
  }
  // As PrintfGAP for weighted points: "[index:<w>]".
  template <class G>
  void PrintfGAPw(const G& grid, int col)
    requires std::is_same_v<T, char>
  {
    if (col < 0 || col >= grid.nV || grid.nU <= 0) return;
    for (int u = 0; u < grid.nU; ++u) {
      const auto& p = grid.rows[u][col];
      PrintfAdd(kIntRoom + kRealRoom + 5, "[%d:<%.2f>]", int(PointIndex(p)), double(PointHomog(p).w));
    }
  }

  // ------------------------------------------------------------ the stream

  // Writes the stream form: n = count - 1 (0 when unset), then the units.
  // The result is that of writing n.
  bool Export(MemBlockW& out) const
    requires std::is_same_v<T, char>;
  // Reads the stream form; the version is not used. False, string unchanged,
  // when n cannot be read, is negative, or needs more than the bytes left in
  // the stream (checked before anything is allocated). n = 0 → true, and a
  // string that held text becomes unset (an empty one keeps its form).
  bool Import(MemBlockR& in, double version)
    requires std::is_same_v<T, char>;

  // -------------------------------------------------------- text encodings
  // Conversions between UTF-8 (char, unsigned char) and UCS-2 (wchar_t).
  // Those returning bool reset their target first; on false the target
  // holds the part converted so far.

  // char: a copy (true); wchar_t: UTF8_to_UCS2.
  static bool UTF8_to_T(const DynamicString<char>& src, DynamicString<T>& dst)
    requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>);
  // char, unsigned char: src itself (the buffer is not touched). wchar_t:
  // src converted into buffer; its text, or "" when it stays unset. The text
  // lives as long as src or buffer.
  static const T* UTF8_to_T(const char* src, DynamicString<T>& buffer);
  // char: a copy (true); wchar_t: each byte, read as a signed 8-bit value,
  // becomes one unit (true).
  static bool ASCII_to_T(const DynamicString<char>& src, DynamicString<T>& dst)
    requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>);
  // char: UCS2_to_UTF8; wchar_t: a copy (true).
  static bool UCS2_to_T(const DynamicString<wchar_t>& src, DynamicString<T>& dst)
    requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>);
  // wchar_t: src itself. char, unsigned char: src converted to UTF-8 into
  // buffer; its text, or "" when it stays unset.
  static const T* UCS2_to_T(const wchar_t* src, DynamicString<T>& buffer);
  // char: a copy (true); wchar_t: UCS2_to_UTF8.
  static bool T_to_UTF8(const DynamicString<T>& src, DynamicString<char>& dst)
    requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>);
  // char: UTF8_to_UCS2; wchar_t: a copy (true).
  static bool T_to_UCS2(const DynamicString<T>& src, DynamicString<wchar_t>& dst)
    requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>);
  // Well-formed UTF-8 (the Unicode standard's table) to UCS-2; code points
  // above 0xFFFF become '?'. False on a truncated or ill-formed sequence.
  static bool UTF8_to_UCS2(const DynamicString<char>& src, DynamicString<wchar_t>& dst)
    requires(std::is_same_v<T, char> || std::is_same_v<T, wchar_t>);
  // UCS-2 (surrogate pairs combined) to UTF-8; a lone surrogate is encoded
  // as three bytes, a unit of 0x110000 or more becomes '?'. False when the
  // last unit is a high surrogate.
  static bool UCS2_to_UTF8(const DynamicString<wchar_t>& src, DynamicString<char>& dst);

  // Replaces the text with the Base64 text of n bytes (RFC 4648 alphabet,
  // '=' padding, no line breaks); zero bytes give "". Null bytes with n > 0,
  // or a text too long for a string, leave the string unset.
  void ImportBase64(const void* bytes, unsigned long long n)
    requires std::is_same_v<T, char>;
  // Rewrites the text as one command-line word: '_' becomes "__"; tab, line
  // feed, space, " ! # $ & ' ( ) * ; < = > ? [ \ k l n and { | } ~ become '_'
  // and two lowercase hex digits; other bytes (0x7F and above included) stay.
  void EncodeCmdLine()
    requires std::is_same_v<T, char>;
  // Reverses EncodeCmdLine: "__" → '_', '_' and two ASCII letters or digits
  // X, Y → the byte (v(X) * 16 + v(Y)) mod 256 with v('a'..'z') = v('A'..'Z')
  // = 10..35. False, text unchanged, for any other '_'. An unset string
  // becomes "".
  bool DecodeCmdLine()
    requires std::is_same_v<T, char>;
  // Splits the text at spaces into arguments appended to out (expected
  // empty) as new strings. A double quote opens an argument that runs to the
  // next double quote, both dropped (it may be empty); without a closing
  // quote it runs to the end and keeps its opening quote. Inside an unquoted
  // argument a quote is an ordinary character.
  void SeparateArguments(Container<DynamicString<char>>& out) const
    requires std::is_same_v<T, char>;

 protected:
  // Room for the longest "%d" (sign and ten digits) and the longest "%.2f"
  // of a double (sign, 309 digits, point, two decimals).
  static constexpr int kIntRoom = 11;
  static constexpr int kRealRoom = 313;

 private:
  static constexpr T kEmptyText[1] = {T(0)};
};

extern template class DynamicString<char>;
