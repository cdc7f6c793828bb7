/*
 * Runs BFile against temporary files, comparing the exact bytes written and reading them back
 * through the same handle. TextFile owns the handle and closes it, since BFile does not. All reads
 * from the start and leaves the position at the end, so a test rewinds before it reads again.
 */
#include "foundation/text/BFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/math/Vec.h"

namespace {

// A BFile over an anonymous temporary file holding `text`, rewound.
struct TextFile {
  explicit TextFile(const std::string& text = "") {
    f.file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f.file);
    // Switching a stream from writing to reading needs a reposition in between; this one also puts
    // the reader at the first byte.
    std::rewind(f.file);
  }
  ~TextFile() { std::fclose(f.file); }
  std::string All() {
    std::rewind(f.file);
    std::string s;
    for (int c; (c = std::fgetc(f.file)) != EOF;) s += static_cast<char>(c);
    return s;
  }
  BFile f;
};

}  // namespace

TEST(BFile, WriteSTRAndReadItBack) {
  TextFile t;
  t.f.WriteSTR(DynamicString<char>("door frame"));
  t.f.WriteSTR(DynamicString<char>());
  t.f.WriteSTR(DynamicString<char>(""));
  t.f.WriteSTR(DynamicString<char>("  two leading blanks"));
  t.f.WriteSTR(DynamicString<char>("line\nbreak"));
  // The length counts every character: 2 blanks plus 18 give 20, and the break inside the last
  // text makes 4 + 1 + 5 = 10.
  EXPECT_EQ(t.All(), "10 door frame\n0 \n0 \n20   two leading blanks\n10 line\nbreak\n");

  std::rewind(t.f.file);
  DynamicString<char> s;
  ASSERT_TRUE(t.f.ReadSTR(s));
  EXPECT_STREQ(s.Text(), "door frame");
  // Unset and "" were both stored as a zero length, so reading cannot tell them apart.
  for (int i = 0; i < 2; ++i) {
    DynamicString<char> e;
    ASSERT_TRUE(t.f.ReadSTR(e));
    EXPECT_EQ(e.Count(), 0);  // appends nothing
  }
  DynamicString<char> lead;
  ASSERT_TRUE(t.f.ReadSTR(lead));
  EXPECT_STREQ(lead.Text(), "  two leading blanks");
  DynamicString<char> br;
  ASSERT_TRUE(t.f.ReadSTR(br));
  EXPECT_STREQ(br.Text(), "line\nbreak");
  DynamicString<char> end;
  EXPECT_FALSE(t.f.ReadSTR(end));
}

TEST(BFile, ReadSTRAppendsToWhatTheStringHolds) {
  TextFile t("3 abc\n");
  DynamicString<char> s("x");
  ASSERT_TRUE(t.f.ReadSTR(s));
  EXPECT_STREQ(s.Text(), "xabc");
}

TEST(BFile, ReadSTRRejectsBadLengths) {
  // In "9 abc\n" four bytes remain after the blank, so it is refused by the same bytes-left check
  // as the huge length, before a character is read.
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"no number", "abc\n"},
      {"negative", "-3 abc\n"},
      {"longer than the file", "2000000000 abc\n"},
      {"file ends early", "9 abc\n"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile t(c.text);
    DynamicString<char> s("keep");
    const int capacity = s.str.capacity;
    EXPECT_FALSE(t.f.ReadSTR(s));
    EXPECT_STREQ(s.Text(), "keep");
    // An unchanged capacity shows that the refusal came before any allocation.
    EXPECT_EQ(s.str.capacity, capacity);
  }
  BFile none;
  DynamicString<char> s;
  EXPECT_FALSE(none.ReadSTR(s));
}

TEST(BFile, NumbersAndVectors) {
  TextFile t;
  EXPECT_GT(t.f.WriteDBLuni(2.5), 0);
  EXPECT_GT(t.f.WriteVEC3Duni(Vec3<double>(1, -2, 3.25)), 0);
  // BFile has no writer for two-component vectors, so the line is put in directly.
  std::fputs("4 5\n", t.f.file);
  EXPECT_EQ(t.All(), "2.500000\n1.000000 -2.000000 3.250000\n4 5\n");

  std::rewind(t.f.file);
  double d = 0;
  EXPECT_TRUE(t.f.ReadDBLuni(d));
  EXPECT_EQ(d, 2.5);
  Vec3<double> v;
  EXPECT_TRUE(t.f.ReadVEC3Duni(v));
  EXPECT_EQ(v, Vec3<double>(1, -2, 3.25));
  Vec2<double> w;
  EXPECT_TRUE(t.f.ReadVEC2D(w));
  EXPECT_EQ(w, Vec2<double>(4, 5));
  EXPECT_FALSE(t.f.ReadDBLuni(d));  // end of file
  EXPECT_EQ(d, 2.5);
}

TEST(BFile, MalformedNumbersAreReportedAndLeaveTheTarget) {
  TextFile t("oops\n1 2 x\n");
  double d = 9;
  EXPECT_FALSE(t.f.ReadDBLuni(d));
  EXPECT_EQ(d, 9);
  TextFile u("1 2 x\n");
  Vec3<double> v(7, 7, 7);
  // Two numbers convert and the third does not, so the result is not 3 and nothing is stored.
  EXPECT_FALSE(u.f.ReadVEC3Duni(v));
  EXPECT_EQ(v, Vec3<double>(7, 7, 7));  // not even x was taken
  BFile none;
  EXPECT_FALSE(none.ReadDBLuni(d));
  EXPECT_EQ(none.WriteDBLuni(1), -1);
  none.WriteSTR(DynamicString<char>("x"));  // no file: nothing happens
}
