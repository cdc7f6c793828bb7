/*
 * Runs the point list beside std::vector through the same edits, then checks ownership on copy and
 * move, and that the polygon fields stored next to the list survive. The tag table and surface
 * names are checked for behaving like the map and text they stand for. List sizes are chosen
 * around the inline limit of three, so both kinds of storage and the step between them are used.
 */
#include "modeler/PolygonFields.h"

#include <gtest/gtest.h>

#include "modeler/Scene.h"

#include <numeric>
#include <sstream>
#include <vector>

namespace modeler {
namespace {

// Consecutive ids make misplaced points show: Ids(3) is 1 2 3, and Ids(2, 100) is 100 101.
std::vector<Id> Ids(std::size_t n, Id from = 1) {
  std::vector<Id> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

// Every edit gives what std::vector gives, on either side of the inline
// capacity and across it (growing onto the heap, shrinking back below it).
TEST(PointList, EditsMatchAVector) {
  // From 0 the list stays inline throughout; from 1 the third insertion takes it to the heap, from
  // 3 the first does; 4 and up start there.
  for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 9u}) {
    SCOPED_TRACE(n);
    std::vector<Id> want = Ids(n);
    PointList got = want;
    ASSERT_EQ(got.ToVector(), want);
    want.push_back(100), got.push_back(100);
    want.insert(want.begin(), 200), got.insert(got.begin(), 200);
    // With n = 0 the list holds two ids by now, so this position is its end.
    want.insert(want.begin() + 2, 300), got.insert(got.begin() + 2, 300);
    EXPECT_EQ(got.ToVector(), want);
    want.erase(want.begin() + 1), got.erase(got.begin() + 1);
    EXPECT_EQ(got.ToVector(), want);
    want.erase(want.begin(), want.begin() + 2), got.erase(got.begin(), got.begin() + 2);
    EXPECT_EQ(got.ToVector(), want);
    want.resize(want.size() + 3, 7), got.resize(got.size() + 3, 7);
    EXPECT_EQ(got.ToVector(), want);
    want.pop_back(), got.pop_back();
    // At least two ids are left here for every n, so front, back and begin() + 1 are valid.
    ASSERT_EQ(got.ToVector(), want);
    EXPECT_EQ(got.front(), want.front());
    EXPECT_EQ(got.back(), want.back());
    // Its own tail assigned to itself.
    got.assign(got.begin() + 1, got.end());
    want.assign(want.begin() + 1, want.end());
    EXPECT_EQ(got.ToVector(), want);
  }
}

TEST(PointList, CopiesAndMovesOwnTheirPoints) {
  // 2 stays inline, 4 and 6 are on the heap, so each step below runs for both ways of moving
  // points.
  for (std::size_t n : {2u, 4u, 6u}) {
    SCOPED_TRACE(n);
    PointList a = Ids(n);
    PointList b = a;
    b[0] = 99;
    EXPECT_EQ(a[0], 1u);  // a copy, not a share
    EXPECT_FALSE(a == b);
    PointList c = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(c[0], 99u);
    b = c;  // the moved-from list is usable again
    EXPECT_TRUE(b == c);
    a = std::move(c);
    EXPECT_EQ(a.size(), n);
    a = a;  // self-assignment keeps it
    EXPECT_EQ(a.ToVector()[0], 99u);
    // For n = 4 and 6 the two ids go into the heap buffer already there, and only its count drops.
    a = {5, 6};
    EXPECT_EQ(a.ToVector(), (std::vector<Id>{5, 6}));
  }
}

// A polygon's small fields sit in the end of its point list's storage:
// no edit, copy or move of the list may write over them, on either side of
// the inline capacity.
TEST(PointList, EditsLeaveThePolygonFieldsBesideIt) {
  // Four different non-zero bytes, so zeroing any one of them changes the value.
  constexpr std::uint32_t kType = 0xA1B2C3D4;
  for (std::size_t n : {0u, 2u, 3u, 4u, 9u}) {
    SCOPED_TRACE(n);
    std::vector<Polygon> pols(2);
    for (Polygon& p : pols) {
      p.type = kType;
      p.selected = true;
      p.removed = true;
    }
    // Checks both records, so a write that runs past the first into its neighbour shows as well.
    auto intact = [&](const char* step) {
      for (const Polygon& p : pols) {
        EXPECT_EQ(p.type, kType) << step;
        EXPECT_TRUE(p.selected && p.removed) << step;
      }
    };
    Polygon& p = pols[0];
    p.points = Ids(n);
    intact("assign");
    for (int i = 0; i < 5; ++i) p.points.push_back(50 + static_cast<Id>(i));
    intact("push_back");
    p.points.insert(p.points.begin(), 7);
    p.points.erase(p.points.begin() + 1, p.points.begin() + 3);
    // The list is on the heap for every n after the five pushes, and shrinking keeps the buffer.
    // For n = 0 that buffer holds 6, so the resize to 12 has to allocate a larger one.
    p.points.resize(2);
    p.points.resize(12, 4);
    intact("insert, erase, resize");
    PointList other = Ids(n, 100);
    p.points = other;
    intact("copy");
    p.points = std::move(other);
    intact("move");
    // Swaps through a temporary by moves. The list from pols[0] is inline for n up to 3 and on the
    // heap for 4 and 9, while the other is empty.
    std::swap(pols[0].points, pols[1].points);
    intact("swap");
    pols[1].points.clear();
    pols[1].points = {1, 2};
    intact("clear, short list");
    EXPECT_EQ(pols[0].points.ToVector(), std::vector<Id>{});
    EXPECT_EQ(pols[1].points.ToVector(), (std::vector<Id>{1, 2}));
    pols.resize(40);  // the records move
    pols.resize(2);
    intact("moved records");
    Polygon copy = pols[1];
    copy.points.push_back(3);
    // The fourth point takes the copy's list onto the heap; the source must keep its two.
    copy.points.push_back(4);
    EXPECT_EQ(copy.type, kType);
    EXPECT_EQ(pols[1].points.size(), 2u);
  }
}

TEST(PolygonTags, NoTableUntilTheFirstTagAndCopiesCompareByContent) {
  PolygonTags none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.find(7), none.end());
  EXPECT_EQ(none.count(7), 0u);
  // Erasing from a polygon without tags returns 0 and makes no table.
  EXPECT_EQ(none.erase(7), 0u);
  EXPECT_EQ(none.begin(), none.end());
  PolygonTags tags;
  tags[7] = "seven";
  EXPECT_TRUE(tags.emplace(3, "three").second);
  EXPECT_FALSE(tags.emplace(3, "again").second);
  EXPECT_EQ(tags.at(3), "three");
  EXPECT_EQ(tags.begin()->first, 3u);  // in code order
  PolygonTags copy = tags;
  EXPECT_TRUE(copy == tags);
  copy[7] = "changed";
  EXPECT_EQ(tags.at(7), "seven");
  EXPECT_FALSE(copy == tags);
  copy.erase(7);
  copy.erase(3);
  // The copy still owns an empty map while none has no map at all; comparing through AsMap makes
  // them equal.
  EXPECT_TRUE(copy == none);  // emptied equals never tagged
  copy = std::map<std::uint32_t, std::string>{{1, "one"}};
  EXPECT_EQ(copy.size(), 1u);
  copy = none;
  EXPECT_TRUE(copy.empty());
}

TEST(SurfaceName, EqualTextsAreOneNameAndReadAsText) {
  const std::string text = "Red Brick";
  // Text and literal go through different constructors but reach the same table entry.
  SurfaceName a = text, b = "Red Brick", c = "Glass", empty;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(&a.str(), &b.str());  // one shared copy
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a == text);
  // Only == is declared; C++20 forms != from it. The comparison respects case.
  EXPECT_TRUE(a != "Red brick");
  EXPECT_TRUE(empty.empty());
  // The default, empty-text and null constructors must share one handle, since two names are
  // compared by pointer.
  EXPECT_TRUE(empty == SurfaceName(std::string()));
  EXPECT_TRUE(empty == SurfaceName(static_cast<const char*>(nullptr)));
  const std::string& asText = a;
  EXPECT_EQ(asText, text);
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), text);
}

}  // namespace
}  // namespace modeler
