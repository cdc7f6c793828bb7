#include "geometry/mesh/Elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cells/values/EnumCells.h"
#include "geometry/mesh/FakeElements_testutil.h"

using mesh_test::FakeElements;

namespace {

// 0: the value is the step between copies; 1: it spans all copies.
const ec_SegFull& Mode(int v) {
  static ec_SegFull modes[2];
  *modes[0].IntM() = 0;
  *modes[1].IntM() = 1;
  return modes[v == 1 ? 1 : 0];
}

// Two triangles sharing an edge over four input points.
void TwoTriangles(FakeElements& e) {
  e.AddPnt({0, 0, 0});
  e.AddPnt({1, 0, 0});
  e.AddPnt({1, 1, 0});
  e.AddPnt({0, 1, 0});
  e.AddElem({0, 1, 2});
  e.AddElem({0, 2, 3});
}

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

}  // namespace

TEST(Elements, MoveWritesCopiesAtEachStepOrMovesTheInput) {
  FakeElements e;
  TwoTriangles(e);
  e.Move({3, 0, 0}, 3, Mode(1));
  // Three copies of four points, each copy's elements on its own points.
  ASSERT_EQ(e.writtenPnts.size(), 12u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    for (int i = 0; i < 4; ++i) ExpectNear(e.writtenPnts[4 * k + i], e.inPnts.items[i] + Vec3<double>(k + 1, 0, 0));
    ASSERT_EQ(e.writtenElems.size(), 6u);
    EXPECT_EQ(e.writtenElems[2 * k].elem, 0);
    EXPECT_EQ(e.writtenElems[2 * k + 1].corners, (std::vector<int>{4 * k, 4 * k + 2, 4 * k + 3}));
  }
  EXPECT_EQ(e.oldPntMapsCalls, 3);
  EXPECT_TRUE(e.moved.empty());

  // The step mode: each copy one full vector further.
  FakeElements step;
  TwoTriangles(step);
  step.Move({3, 0, 0}, 2, Mode(0));
  ExpectNear(step.writtenPnts[4 + 1], {7, 0, 0});

  FakeElements inPlace;
  TwoTriangles(inPlace);
  inPlace.Move({0, 0, 2}, 0, Mode(1));
  ASSERT_EQ(inPlace.moved.size(), 4u);
  EXPECT_EQ(inPlace.moved[2].first, 2);
  ExpectNear(inPlace.moved[2].second, {1, 1, 2});
  EXPECT_TRUE(inPlace.writtenPnts.empty());
}

TEST(Elements, NothingHappensForAZeroVectorOrANegativeCount) {
  struct Case {
    Vec3<double> v;
    int count;
  };
  const Case cases[] = {{{0, 0, 0}, 0}, {{0, 0, 0}, 3}, {{1, 0, 0}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    FakeElements e;
    TwoTriangles(e);
    e.Move(c.v, c.count, Mode(1));
    e.Rotate(CSys<double>(), 1.0, 1.0, c.count < 0 ? c.count : -5, Mode(0));
    EXPECT_TRUE(e.moved.empty());
    EXPECT_TRUE(e.writtenPnts.empty());
    EXPECT_TRUE(e.writtenElems.empty());
  }
}

TEST(Elements, RotateMakesARadialOrHelicalSeries) {
  CSys<double> cs;
  cs.origin = {1, 0, 0};
  FakeElements e;
  e.AddPnt({2, 0, 0});
  e.AddElem({0});
  // Spread over four copies: quarter turns, the last one on the input.
  e.Rotate(cs, 2 * std::numbers::pi, 0.0, 4, Mode(1));
  ASSERT_EQ(e.writtenPnts.size(), 4u);
  ExpectNear(e.writtenPnts[0], {1, 1, 0});
  ExpectNear(e.writtenPnts[1], {0, 0, 0});
  ExpectNear(e.writtenPnts[3], {2, 0, 0});

  // A shift lifts copy k by k steps along the axis.
  FakeElements h;
  h.AddPnt({2, 0, 0});
  h.Rotate(cs, std::numbers::pi, 1.5, 2, Mode(0));
  ExpectNear(h.writtenPnts[0], {0, 0, 1.5});
  ExpectNear(h.writtenPnts[1], {2, 0, 3});
  EXPECT_EQ(h.oldPntMapsCalls, 0);  // no element, no vertex maps

  // In place the shift is not used.
  FakeElements p;
  p.AddPnt({2, 0, 0});
  p.Rotate(cs, std::numbers::pi / 2, 5.0, 0, Mode(0));
  ASSERT_EQ(p.moved.size(), 1u);
  ExpectNear(p.moved[0].second, {1, 1, 0});
}

TEST(Elements, ArrayCloneWritesABlockOfCopies) {
  struct Case {
    Vec3<int> counts;
    int mode;
    size_t copies;
    Vec3<double> last;  // the last copy's offset
  };
  const Case cases[] = {
      {{1, 0, 0}, 0, 1, {2, 0, 0}},
      {{1, 2, 1}, 0, 11, {2, 6, 4}},
      {{2, 0, 1}, 1, 5, {2, 0, 4}},   // spread: 2 / 2 and 4 / 1; y has no copies
      {{0, 0, 0}, 1, 0, {0, 0, 0}},
      {{-1, 3, 3}, 0, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    FakeElements e;
    e.AddPnt({0, 0, 0});
    e.AddElem({0});
    e.ArrayClone(CSys<double>(), {2, 3, 4}, c.counts, Mode(c.mode));
    ASSERT_EQ(e.writtenPnts.size(), c.copies);
    if (c.copies) ExpectNear(e.writtenPnts.back(), c.last);
    for (const Vec3<double>& p : e.writtenPnts) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
  }
}

TEST(Elements, MaterialNamesAreMatchedAsTheHostKeepsThem) {
  FakeElements e;
  const int unnamed = e.AddMatNameUniq(nullptr, {1, 0, 0}, 4);
  const int empty = e.AddMatNameUniq("", {0, 1, 0}, 4);
  EXPECT_NE(unnamed, empty);
  const int wood = e.AddMatNameUniq("wood", {0, 0, 1}, 4);
  EXPECT_EQ(e.materials.count, 3);

  // Found by name: the colour is updated, the index kept.
  EXPECT_EQ(e.AddMatNameUniq("wood", {0.5, 0.5, 0.5}, 4), wood);
  EXPECT_EQ(e.materials.items[wood]->color.x, 0.5);
  EXPECT_EQ(e.AddMatNameUniq(nullptr, {0.25, 0, 0}, 4), unnamed);
  EXPECT_EQ(e.materials.items[unnamed]->color.x, 0.25);

  // AddMatRGB finds the first name equal as text (unset reads "") and keeps
  // that material's colour.
  EXPECT_EQ(e.AddMatRGB(DynamicString<char>("wood"), {9, 9, 9}, 4), wood);
  EXPECT_EQ(e.materials.items[wood]->color.x, 0.5);
  EXPECT_EQ(e.AddMatRGB(DynamicString<char>(), {9, 9, 9}, 4), unnamed);
  const int stone = e.AddMatRGBunique(DynamicString<char>("stone"), {7, 7, 7}, 4);
  EXPECT_EQ(stone, 3);
  EXPECT_EQ(e.materials.items[stone]->color.z, 7.0);

  // A material equal in name and colour is found; another colour is new.
  CMaterial m;
  m.value.SetString("stone");
  m.color = {7, 7, 7};
  EXPECT_EQ(e.AddMatUniq(m, 4), stone);
  m.color = {7, 7, 6};
  EXPECT_EQ(e.AddMatUniq(m, 4), 4);

  FakeElements other;
  other.AddMatNameUniq("wood", {0.5, 0.5, 0.5}, 4);
  other.AddMatNameUniq("glass", {1, 1, 1}, 4);
  DynamicArray<int> map;
  e.UnifyMaterials(map, other);
  ASSERT_EQ(map.count, 2);
  EXPECT_EQ(map.items[0], wood);
  EXPECT_EQ(map.items[1], 5);
  EXPECT_STREQ(e.materials.items[5]->NameP(), "glass");
}

TEST(Elements, ResetAndCopyOfTheInput) {
  FakeElements src;
  TwoTriangles(src);
  const int first[] = {0};
  src.pntElems.AddList(first, 1);
  src.AddMatNameUniq("wood", {1, 1, 1}, 1);

  FakeElements e;
  e.AddMatNameUniq("old", {0, 0, 0}, 1);
  e.CopyIn(src, false);
  ASSERT_EQ(e.inPnts.count, 4);
  ASSERT_EQ(e.inElems.count, 2);
  EXPECT_NE(e.inElems[0].items, src.inElems[0].items);  // a deep copy
  EXPECT_EQ(e.inElems[1][2], 3);
  EXPECT_EQ(e.pntElems.count, 1);
  EXPECT_STREQ(e.materials.items[0]->NameP(), "old");
  e.CopyIn(src, true);
  ASSERT_EQ(e.materials.count, 1);
  EXPECT_STREQ(e.materials.items[0]->NameP(), "wood");

  e.Reset(false);
  EXPECT_EQ(e.inPnts.count, 0);
  EXPECT_EQ(e.inElems.count, 0);
  EXPECT_EQ(e.pntElems.count, 0);
  EXPECT_EQ(e.materials.count, 1);
  EXPECT_EQ(e.resetOutCalls, 1);
  e.Reset(true);
  EXPECT_EQ(e.materials.count, 0);
}

TEST(Elements, BoxOfTheInputPointsInAFrame) {
  FakeElements e;
  BBox<double> none = e.CalcPntsBoxCS(CSys<double>());
  EXPECT_TRUE(none.isSet);
  EXPECT_GT(none.min.x, none.max.x);
  TwoTriangles(e);
  CSys<double> cs;
  cs.origin = {1, 1, 1};
  BBox<double> box = e.CalcPntsBoxCS(cs);
  ExpectNear(box.min, {-1, -1, -1});
  ExpectNear(box.max, {0, 0, -1});
}
