/*
 * Exercises DynamicString one operation at a time and checks the result through Text(), Count()
 * and the public str array. Count includes the terminator, so 0 is an unset string and 1 an empty
 * text, and many cases exist to keep those two forms apart. Capacity is checked as well, because
 * growth follows exact rules that differ between operations. The serialization tests go through a
 * MemBlock, written by a MemBlockW and read by a MemBlockR, using either Export and Import or
 * bytes laid out by hand.
 */
#include "foundation/text/DynamicString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "foundation/streams/MemBlock.h"

using Str = DynamicString<char>;

namespace {

// The std::string is built from a C string, so it ends at the first NUL. Embedded NULs and padding
// don't show in it, which is why tests check Count() or str.items separately.
std::string Of(const Str& s) { return s.Text(); }

// Sizes the vector first because ReadNextRaw fills raw memory. The fresh reader leaves the
// positions of a test's own readers alone.
std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  std::vector<std::uint8_t> out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

void Fill(MemBlock& m, const std::vector<std::uint8_t>& bytes) {
  MemBlockW w(m);
  w.WriteNextRaw(bytes.data(), bytes.size());
}

}  // namespace

TEST(DynamicString, SetStringCountsTheTerminatorAndPadsTheBuffer) {
  Str s;
  EXPECT_EQ(s.Count(), 0);
  EXPECT_STREQ(s.Text(), "");  // unset still reads as ""
  s.SetString(static_cast<const char*>(nullptr));
  EXPECT_EQ(s.Count(), 0);
  s.SetString("");
  EXPECT_EQ(s.Count(), 1);
  EXPECT_TRUE(s.IsEmpty());

  s.SetString("abcdef");
  EXPECT_EQ(s.Count(), 7);
  EXPECT_EQ(s.str.capacity, 7);  // exact growth
  s.SetString("xy");
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.str.capacity, 7);  // never shrinks
  // Units 3 to 6 held "def" and its terminator; the shorter text must clear them too, not just
  // write its own NUL at index 2.
  for (int i = 2; i < 7; ++i) EXPECT_EQ(s.str.items[i], '\0') << i;
  s.Reset();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.str.capacity, 7);
}

TEST(DynamicString, SetStringFromItsOwnText) {
  Str s("abcdef");
  // The source lies inside the destination buffer, so the text must be moved without first
  // clearing or releasing what is still to be read.
  s.SetString(s.Text() + 2);
  EXPECT_EQ(Of(s), "cdef");
  s.SetString(s.Text() + 1, 2);
  EXPECT_EQ(Of(s), "de");
  EXPECT_EQ(s.Count(), 3);
}

TEST(DynamicString, SetStringOfStringStopsAtFirstNulButKeepsCount) {
  Str a;
  // With an explicit length the NUL is copied like any other unit: 5 units plus the terminator
  // give a count of 6.
  a.SetString("ab\0cd", 5);
  EXPECT_EQ(a.Count(), 6);
  Str b("zzzzzzzz");
  b.SetString(a);
  EXPECT_EQ(b.Count(), 6);
  EXPECT_EQ(Of(b), "ab");
  // In a this unit is 'c' and in b it was 'z', so a NUL here shows both that copying stopped and
  // that the rest was cleared.
  EXPECT_EQ(b.str.items[3], '\0');  // the units after the NUL are not copied
  Str unset;
  b.SetString(unset);
  EXPECT_EQ(b.Count(), 0);
}

TEST(DynamicString, SetStringWithLengthGrowsOnlyWhenCapacityIsShort) {
  Str s;
  s.SetString("abcdef", 3);
  EXPECT_EQ(Of(s), "abc");
  EXPECT_EQ(s.Count(), 4);
  EXPECT_EQ(s.str.capacity, 4);
  s.SetString("wxyz", 3);  // capacity 4 > 3: no growth
  EXPECT_EQ(s.str.capacity, 4);
  s.SetString("wxyz", 4);  // capacity 4 <= 4: grows to 5
  EXPECT_EQ(s.str.capacity, 5);
  // A negative length acts as 0: the result is an empty text with its terminator, not an unset
  // string.
  s.SetString("abc", -2);
  EXPECT_EQ(s.Count(), 1);
}

TEST(DynamicString, NarrowingKeepsLowBytes) {
  const wchar_t wide[] = {L'a', static_cast<wchar_t>(0x1E9), L'z', 0};
  Str s(wide);
  ASSERT_EQ(s.Count(), 4);
  // Plain char may be signed, in which case 0xE9 would read as -23; the cast makes the comparison
  // independent of that.
  EXPECT_EQ(static_cast<unsigned char>(s.str.items[1]), 0xE9);
  EXPECT_EQ(s.Text()[0], 'a');
  EXPECT_EQ(Str(L"").Count(), 1);
  EXPECT_EQ(Str(static_cast<const wchar_t*>(nullptr)).Count(), 0);
}

TEST(DynamicString, AddUsesTheStepAndReturnsTheCharacterCount) {
  Str s;
  // Add returns the length without the terminator, one less than Count().
  EXPECT_EQ(s.Add('a', 4), 1);
  EXPECT_EQ(s.str.capacity, 5);  // unset: step + 1
  EXPECT_EQ(s.Add('b', 4), 2);
  EXPECT_EQ(s.Add('c', 4), 3);
  EXPECT_EQ(s.Add('d', 4), 4);
  EXPECT_EQ(s.str.capacity, 5);
  // Capacity 5 is full with four characters and the terminator, so the fifth character forces
  // growth.
  EXPECT_EQ(s.Add('e', 4), 5);
  EXPECT_EQ(s.str.capacity, 9);  // count 5 + step 4
  EXPECT_EQ(Of(s), "abcde");
  EXPECT_EQ(s.Count(), 6);
}

TEST(DynamicString, AddStringGrowsToCountPlusLengthPlusOne) {
  Str s("ab");
  s.AddString("cde");
  EXPECT_EQ(Of(s), "abcde");
  EXPECT_EQ(s.Count(), 6);
  // Count 3 plus length 3 plus 1 gives 7, while the joined text uses only 6 units.
  EXPECT_EQ(s.str.capacity, 7);  // one unit more than needed
  s.AddString(static_cast<const char*>(nullptr));
  s.AddString("");
  EXPECT_EQ(Of(s), "abcde");

  Str unset;
  unset.AddString("x");
  EXPECT_EQ(Of(unset), "x");
  Str other;
  unset.AddString(other);  // an unset other appends nothing
  EXPECT_EQ(Of(unset), "x");
}

TEST(DynamicString, AddStringOfItselfAndVariadic) {
  Str s("ab");
  // The source is the string's own text. Its length has to be fixed before appending, since the
  // first appended unit overwrites the terminator, and growth may move the buffer.
  s.AddString(s);
  EXPECT_EQ(Of(s), "abab");
  s.AddString(s.Text() + 1);
  EXPECT_EQ(Of(s), "ababbab");

  Str t("x");
  const Str mid("-mid-");
  // Variadic arguments are appended from left to right; a null one adds nothing and doesn't stop
  // those after it.
  t.AddString("a", mid, static_cast<const char*>(nullptr), "z");
  EXPECT_EQ(Of(t), "xa-mid-z");
  EXPECT_EQ(Of(Str("p") + Str("q")), "pq");
}

TEST(DynamicString, IncludeString) {
  Str s("abc");
  s.IncludeString(Str("XY"), 1);
  EXPECT_EQ(Of(s), "aXYbc");
  EXPECT_EQ(s.Count(), 6);
  s.IncludeString(Str("<"), 0);
  // The text is "<aXYbc" by now, so 6 is its length and the insertion point is the very end.
  s.IncludeString(Str(">"), 6);
  EXPECT_EQ(Of(s), "<aXYbc>");
  s.IncludeString(Str("!"), 99);  // clamped to the end
  EXPECT_EQ(Of(s), "<aXYbc>!");
  s.IncludeString(Str(), 1);
  EXPECT_EQ(Of(s), "<aXYbc>!");

  Str unset;
  unset.IncludeString(Str("XY"), 5);
  EXPECT_EQ(Of(unset), "XY");

  Str self("ab");
  // Splits "ab" after 'a' and puts the whole old text between the halves: a + ab + b. Shifting the
  // tail must not disturb the source before it is copied.
  self.IncludeString(self, 1);
  EXPECT_EQ(Of(self), "aabb");
}

TEST(DynamicString, DelInterval) {
  // Both ends are inclusive, so 2..4 removes "cde". When first is greater than last the range
  // wraps round, and only what lies strictly between last and first stays: 4..1 keeps indices 2
  // and 3, "cd". Ends outside the text are accepted, and 99..-5 therefore keeps everything.
  struct Case {
    int first, last;
    const char* want;
  } cases[] = {
      {2, 4, "abfg"}, {4, 1, "cd"},     {0, 6, ""},       {0, 0, "bcdefg"},
      {6, 6, "abcdef"}, {5, 99, "abcde"}, {-3, 1, "cdefg"}, {99, -5, "abcdefg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    Str s("abcdefg");
    s.DelInterval(c.first, c.last);
    EXPECT_EQ(Of(s), c.want);
    EXPECT_EQ(s.Count(), static_cast<int>(std::strlen(c.want)) + 1);
  }
  Str s("abcdefg");
  // A wrapped range that keeps nothing leaves the string unset, whereas 0..6 above leaves an empty
  // text with count 1.
  s.DelInterval(1, 0);  // nothing lies strictly between 0 and 1
  EXPECT_EQ(s.Count(), 0);
}

TEST(DynamicString, CompareAndEquality) {
  const Str unset;
  const Str empty("");
  // IsEqual tells unset from empty, but Cmp and ICmp rank them as equal. Code must not take Cmp()
  // == 0 to mean IsEqual.
  EXPECT_FALSE(unset.IsEqual(empty));
  EXPECT_FALSE(empty.IsEqual(unset));
  EXPECT_TRUE(unset.IsEqual(Str()));
  EXPECT_TRUE(empty.IsEqual(Str("")));
  EXPECT_EQ(unset.Cmp(empty), 0);
  EXPECT_EQ(empty.Cmp(unset), 0);

  // Against an unset or empty side the result is exactly -1 or 1; for two non-empty texts only the
  // sign is checked.
  EXPECT_EQ(unset.Cmp(Str("a")), -1);
  EXPECT_EQ(Str("a").Cmp(empty), 1);
  EXPECT_LT(Str("abc").Cmp(Str("abd")), 0);
  // 0xC3 is 195, above 'z' at 122; compared as signed char it would be -61 and sort first.
  EXPECT_GT(Str("\xC3\xA9").Cmp(Str("z")), 0);  // unsigned byte order
  EXPECT_TRUE(Str("door").IsEqual(Str("door")));
  EXPECT_FALSE(Str("door").IsEqual(Str("Door")));

  EXPECT_EQ(Str("Door.S2D").ICmp(Str("door.s2d")), 0);
  // By plain byte order 'a' (97) would follow 'B' (66); folding the case reverses that.
  EXPECT_LT(Str("apple").ICmp(Str("BANANA")), 0);
  EXPECT_EQ(unset.ICmp(empty), 0);
  EXPECT_EQ(unset.ICmp(Str("x")), -1);
}

TEST(DynamicString, CmpWildcards) {
  // The result is 0 for a match and 1 otherwise, and the pattern must cover the whole text, case
  // included. In "abcbcd" against "a*bcd" the first try after '*' fails at the second 'b', so the
  // matcher has to go back and let '*' take more.
  struct Case {
    const char* text;
    const char* pattern;
    int want;
  } cases[] = {
      {"door.s2d", "*.s2d", 0}, {"door.s2dx", "*.s2d", 1}, {"a.s2d.s2d", "*.s2d", 0},
      {"abc", "a?c", 0},        {"ac", "a?c", 1},          {"abcd", "a?c", 1},
      {"anything", "*", 0},     {"", "*", 0},              {"", "", 0},
      {"x", "", 1},             {"abc", "abc", 0},         {"abc", "ab", 1},
      {"abcbcd", "a*bcd", 0},   {"aXbXc", "a*b*c", 0},     {"aXbXd", "a*b*c", 1},
      {"Door.S2D", "*.s2d", 1}, {"ab", "ab*", 0},          {"x.s2d", "?*.s2d", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" ~ \"" << c.pattern << '"');
    EXPECT_EQ(Str(c.text).CmpWildcards(c.pattern), c.want);
  }
  EXPECT_EQ(Str().CmpWildcards("*"), 0);
  // A null pattern acts like an empty one: it matches an unset string but not "a".
  EXPECT_EQ(Str().CmpWildcards(nullptr), 0);
  EXPECT_EQ(Str("a").CmpWildcards(nullptr), 1);
}

TEST(DynamicString, Numbers) {
  // Parsing stops at the first character that doesn't belong to the number, and text without a
  // leading number gives 0.
  EXPECT_EQ(Str("12abc").GetInt(), 12);
  EXPECT_EQ(Str("abc").GetInt(), 0);
  EXPECT_EQ(Str().GetInt(), 0);
  EXPECT_EQ(Str("-7").GetInt(), -7);
  EXPECT_DOUBLE_EQ(Str(" 2.5e3 m").GetDouble(), 2500.0);
  EXPECT_DOUBLE_EQ(Str("").GetDouble(), 0.0);
  // This value is above the signed 32-bit maximum, and the next is the largest 64-bit one, so
  // neither may pass through a signed type.
  EXPECT_EQ(Str("4000000000").GetUInt(), 4000000000u);
  EXPECT_EQ(Str("18446744073709551615").GetU64(), 18446744073709551615ull);
  EXPECT_EQ(Str("x1").GetU64(), 0u);
}

TEST(DynamicString, SetVector) {
  Str s;
  s.SetVector(Vec3<double>(1, -2.5, 1e6));
  EXPECT_EQ(Of(s), "1.000000 -2.500000 1000000.000000");
}

TEST(DynamicString, PrintfCutsToTheBufferAndReturnsTheFullLength) {
  Str s;
  EXPECT_EQ(s.Printf(5, "%s", "abcdefgh"), 8);
  EXPECT_EQ(Of(s), "abcde");
  EXPECT_EQ(s.Count(), 6);

  Str big;
  big.SetString("01234567890123456789");
  // The limit sets the least room, not a cut-off: the existing 21 units are kept and all 8
  // characters fit.
  EXPECT_EQ(big.Printf(5, "%s", "abcdefgh"), 8);
  EXPECT_EQ(Of(big), "abcdefgh");  // the larger buffer holds it all
  EXPECT_EQ(big.str.capacity, 21);

  Str z;
  // A negative limit counts as 0, yet the full length 5 is still returned.
  EXPECT_EQ(z.Printf(-4, "%d", 12345), 5);
  EXPECT_EQ(z.Count(), 1);  // room for the terminator only
}

TEST(DynamicString, PrintfAddAppendsAtMostMaxLen) {
  Str s("x=");
  // The limit applies to the appended part alone: three digits are added to "x=", and the return
  // value is the uncut length 6.
  EXPECT_EQ(s.PrintfAdd(3, "%d", 123456), 6);
  EXPECT_EQ(Of(s), "x=123");
  Str u;
  u.PrintfAdd(10, "%s", "hi");
  EXPECT_EQ(Of(u), "hi");
}

namespace {

// A weighted control point as the debug formatters read one.
struct TPw {
  int pnt = -1;
  double h[4] = {0, 0, 0, 1};
};
int PointIndex(const TPw& p) { return p.pnt; }
Vec4<double> PointHomog(const TPw& p) { return {p.h[0], p.h[1], p.h[2], p.h[3]}; }

}  // namespace

TEST(DynamicString, DebugFormattersOfArrays) {
  Str s("keep");
  DynamicArray<int> none;
  s.PrintfDAI(none);
  EXPECT_EQ(Of(s), "keep");

  DynamicArray<int> ints;
  ints.Add(4, 4);
  ints.Add(-1, 4);
  // A non-empty array replaces the old text, while the empty one above left "keep" alone.
  s.PrintfDAI(ints);
  EXPECT_EQ(Of(s), "[2] 4 -1");

  DynamicArray<Interval> runs;
  runs.Add(Interval(0, 3), 2);
  runs.Add(Interval(3, 2), 2);
  s.PrintfINTR(runs);
  EXPECT_EQ(Of(s), "[2] 0(3) 3(2)");

  DynamicArray<double> knots;
  knots.Add(0, 3);
  knots.Add(0.5, 3);
  knots.Add(1e300, 3);  // the longest form is not cut
  s.PrintfDAD(knots);
  EXPECT_EQ(s.Text()[0], '[');
  EXPECT_EQ(std::string(s.Text()).substr(0, 15), "[3] 0.00 0.50 1");
  // In fixed notation 1e300 has 301 digits before the point, then the point and two decimals,
  // hence 301 + 3.
  EXPECT_EQ(std::string(s.Text()).size(), std::string("[3] 0.00 0.50 ").size() + 301 + 3);

  DynamicArray<Vec2<float>> pts;
  pts.Add(Vec2<float>(1.f, -2.25f), 1);
  s.PrintfDAV2(pts);
  EXPECT_EQ(Of(s), "[1] <1.00,-2.25>");

  ObjectArray<TPw> pw;
  TPw* p = pw.AddEmptyM(2);
  p->pnt = 7;
  p->h[0] = 2;
  p->h[3] = 2;
  // The coordinates are printed as stored, not divided by the weight: 2.00 stays 2.00 beside
  // weight 2.00.
  s.PrintfPw(pw);
  EXPECT_EQ(Of(s), "[1][7:<2.00,0.00,0.00,2.00>]");
}

TEST(DynamicString, DebugFormattersOfGridsOnlyAppend) {
  ObjectGrid<TPw> grid;
  ReAllocObjGridU(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 2);
  ReAllocObjGridV(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 3);
  for (int u = 0; u < 2; ++u) {
    for (int v = 0; v < 3; ++v) {
      // Each cell encodes its position, so the output shows which were read: column 1 gives 1 and
      // 11, one entry per u.
      grid(u, v).pnt = 10 * u + v;
      grid(u, v).h[3] = 0.5 * (u + 1);
    }
  }
  Str s("G");
  s.PrintfGAP(grid, 1);
  EXPECT_EQ(Of(s), "G[1][11]");
  s.PrintfGAPw(grid, 2);
  EXPECT_EQ(Of(s), "G[1][11][2:<0.50>][12:<1.00>]");
  // Valid columns are 0 to 2; one below, one past the end and one far outside must all add
  // nothing.
  for (int col : {-1, 3, 99}) {
    s.PrintfGAP(grid, col);
    s.PrintfGAPw(grid, col);
  }
  EXPECT_EQ(Of(s), "G[1][11][2:<0.50>][12:<1.00>]");
  ObjectGrid<TPw> empty;
  s.PrintfGAP(empty, 0);
  EXPECT_EQ(Of(s), "G[1][11][2:<0.50>][12:<1.00>]");
}

TEST(DynamicString, ExportSignExtendsEachCharacter) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(Str("\xC3\xA9").Export(w));  // "é" in UTF-8
  EXPECT_TRUE(Str().Export(w));
  EXPECT_TRUE(Str("").Export(w));
  EXPECT_TRUE(Str("A").Export(w));
  // Each record is a 4-byte little-endian character count without the terminator, then 2 bytes per
  // character. 0xC3 as a signed char is -61, which widens to 0xFFC3 and is stored as C3 FF. Unset
  // and empty strings give the same bytes, so a reader can't tell them apart.
  const std::vector<std::uint8_t> want = {0x02, 0, 0, 0, 0xC3, 0xFF, 0xA9, 0xFF,  // é
                                          0,    0, 0, 0,                          // unset
                                          0,    0, 0, 0,                          // ""
                                          0x01, 0, 0, 0, 0x41, 0x00};             // "A"
  EXPECT_EQ(Bytes(m), want);

  MemBlockR r(m);
  Str e, unset("old"), empty, a;
  // All imports share one reader, so they must run in the order of the exports.
  EXPECT_TRUE(e.Import(r, 1.0));
  EXPECT_EQ(Of(e), "\xC3\xA9");
  EXPECT_EQ(e.Count(), 3);
  EXPECT_TRUE(unset.Import(r, 1.0));
  EXPECT_TRUE(empty.Import(r, 1.0));
  EXPECT_TRUE(a.Import(r, 1.0));
  EXPECT_EQ(Of(a), "A");
}

TEST(DynamicString, ImportOfAStoredEmptyTextEmptiesTheString) {
  MemBlock m;
  // Two records, each with a length of 0, one for each import below.
  Fill(m, {0, 0, 0, 0, 0, 0, 0, 0});
  MemBlockR r(m);
  Str s("abc");
  EXPECT_TRUE(s.Import(r, 1.0));
  EXPECT_TRUE(s.IsEmpty());
  Str empty("");
  EXPECT_TRUE(empty.Import(r, 1.0));
  EXPECT_EQ(empty.Count(), 1);  // already empty: keeps its form
}

TEST(DynamicString, ImportKeepsOnlyTheLowByteOfEachUnit) {
  MemBlock m;
  // The first unit is 0x0141; its high byte is dropped, leaving 0x41, 'A'.
  Fill(m, {0x02, 0, 0, 0, 0x41, 0x01, 0x42, 0x00});
  MemBlockR r(m);
  Str s;
  EXPECT_TRUE(s.Import(r, 0));
  EXPECT_EQ(Of(s), "AB");
}

TEST(DynamicString, ImportRejectsImpossibleLengthsBeforeAllocating) {
  // A length is valid only if it is complete, not negative, and covered by the bytes left at 2 per
  // unit. Length 3 needs 6 bytes where 4 remain; 0x7FFFFFFF doubled no longer fits a signed 32-bit
  // integer.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"three bytes only", {0x01, 0, 0}},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0}},
      {"more than is left", {0x03, 0, 0, 0, 0x41, 0, 0x42, 0}},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    Fill(m, c.bytes);
    MemBlockR r(m);
    Str s("keep");
    const int capacity = s.str.capacity;
    EXPECT_FALSE(s.Import(r, 0));
    EXPECT_EQ(Of(s), "keep");
    // An unchanged capacity shows that the length was refused before the buffer was grown.
    EXPECT_EQ(s.str.capacity, capacity);
  }
}

// Far into a long stream the length is checked against the real rest of
// the stream, not against the offset within the current block.
TEST(DynamicString, ImportShortStringDeepInAStreamFailsUnchanged) {
  MemBlock m;
  MemBlockW w(m);
  std::vector<std::uint8_t> pad(3000, 0x20);
  w.WriteNextRaw(pad.data(), pad.size());
  const std::int32_t n = 100;
  w.WriteNext(n);
  // 100 units need 200 bytes, but only 80 follow the length.
  std::vector<std::uint8_t> units(2 * 40, 0x41);  // 40 of the 100 units
  w.WriteNextRaw(units.data(), units.size());
  MemBlockR r(m);
  ASSERT_TRUE(r.SetPos(3000));
  Str s("keep");
  EXPECT_FALSE(s.Import(r, 0));
  EXPECT_EQ(Of(s), "keep");
}

TEST(DynamicString, LongStringRoundTripsAcrossBlocks) {
  std::string text;
  // The values run from 32 to 231: no NUL that would end the text early, but many bytes above 127
  // that go through sign extension.
  for (int i = 0; i < 1500; ++i) text += static_cast<char>(' ' + i % 200);
  MemBlock m;
  MemBlockW w(m);
  w.WriteNext(std::uint8_t{7});  // an odd offset before the text
  Str(text.c_str()).Export(w);
  MemBlockR r(m);
  std::uint8_t b;
  r.ReadNext(b);
  Str back;
  ASSERT_TRUE(back.Import(r, 2.0));
  EXPECT_EQ(Of(back), text);
  // Import must consume exactly what Export wrote, or the next item in a stream would be read from
  // the wrong place.
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(DynamicString, WideStrings) {
  DynamicString<wchar_t> w(L"ab");
  EXPECT_EQ(w.Count(), 3);
  EXPECT_EQ(w.Add(L'c', 2), 3);
  EXPECT_EQ(std::wstring(w.Text()), L"abc");
  DynamicString<wchar_t> copy;
  copy.SetString(w);
  EXPECT_EQ(std::wstring(copy.Text()), L"abc");
  DynamicString<unsigned char> bytes(reinterpret_cast<const unsigned char*>("\xC3\xA9"));
  EXPECT_EQ(bytes.Count(), 3);
}

TEST(DynamicString, CloneAndCopiesKeepCountAndText) {
  Str a("hello");
  // Clone returns a heap object that the caller must delete.
  Str* c = a.Clone();
  EXPECT_EQ(Of(*c), "hello");
  EXPECT_EQ(c->Count(), 6);
  delete c;
  Str b;
  b = a;
  // Changing a after the assignment shows that b has its own buffer.
  a.SetString("changed");
  EXPECT_EQ(Of(b), "hello");
  b = b;
  EXPECT_EQ(Of(b), "hello");
}
