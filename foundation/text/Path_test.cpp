/*
 * Checks Path's extension stripping, joining and splitting, mostly with tables of input and
 * expected text. Joining is tested through both JoinPath and operator+, which must agree. Unset,
 * null and empty inputs are covered separately because they take the early exits in the code.
 */
#include "foundation/text/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/containers/Container.h"

using P = Path<char>;

TEST(Path, StripExtension) {
  struct Case {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"/lib/shape.s2d", "/lib/shape"},
      {"/lib.d/shape", "/lib.d/shape"},
      {"/lib/.hidden", "/lib/.hidden"},     // a hidden name is no extension
      {"/lib/.tar.gz", "/lib/.tar"},
      {"/lib/..", "/lib/.."},
      {"a.b.c", "a.b"},
      {"shape.", "shape"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const P p(c.text, true);
    EXPECT_STREQ(p.Text(), c.stripped);
    // Compares the count with the shortened text, since a cut that only wrote the NUL would still
    // pass the text check.
    EXPECT_EQ(p.Count(), static_cast<int>(std::strlen(c.stripped)) + 1);
    EXPECT_STREQ(P(c.text, false).Text(), c.text);
  }
  // Null text leaves the path unset, and stripping must return before it measures the text.
  EXPECT_EQ(P(nullptr, true).Count(), 0);
}

TEST(Path, JoinPath) {
  struct Case {
    const char* path;
    const char* element;
    const char* joined;
  } cases[] = {
      {"a", "b", "a/b"},  {"a/", "/b", "a/b"}, {"a", "/b", "a/b"}, {"a/", "b", "a/b"},
      {"", "b", "b"},     {"", "/b", "/b"},    {"a", "", "a"},     {"/", "x", "/x"},
      {"a//", "//b", "a///b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " + " << c.element);
    P p(c.path);
    p.JoinPath(c.element);
    EXPECT_STREQ(p.Text(), c.joined);
    // Runs the same row through operator+, which works on a copy.
    EXPECT_STREQ((P(c.path) + DynamicString<char>(c.element)).Text(), c.joined);
  }
  P unset;
  unset.JoinPath("b");
  EXPECT_STREQ(unset.Text(), "b");
  P a("a");
  a.JoinPath(nullptr);
  EXPECT_STREQ(a.Text(), "a");
  EXPECT_STREQ((a + DynamicString<char>()).Text(), "a");
}

namespace {

// Copies the elements into std::string values so that whole lists can be compared. A null path
// gives an empty list.
std::vector<std::string> Elements(const char* path) {
  Container<DynamicString<char>> out;
  P(path).DecomposePath(out);
  std::vector<std::string> v;
  for (int i = 0; i < out.count; ++i) v.push_back(out.items[i]->Text());
  return v;
}

}  // namespace

TEST(Path, DecomposePath) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Elements("/Users/me/Library/"), (V{"", "Users", "me", "Library"}));
  EXPECT_EQ(Elements("a//b"), (V{"a", "", "b"}));
  EXPECT_EQ(Elements("a"), (V{"a"}));
  // The '/' ends one empty element; the empty rest after it is dropped.
  EXPECT_EQ(Elements("/"), (V{""}));
  EXPECT_EQ(Elements(""), V{});
  EXPECT_EQ(Elements(nullptr), V{});

  // Appends to what out holds; each element is its own string.
  Container<DynamicString<char>> out;
  P("x/y").DecomposePath(out);
  P("z").DecomposePath(out);
  ASSERT_EQ(out.count, 3);
  EXPECT_STREQ(out.items[2]->Text(), "z");
  EXPECT_EQ(out.items[0]->Count(), 2);
  // The first element grows the array by the step of 16, and the other two fit without more
  // growth.
  EXPECT_EQ(out.capacity, 16);
}
