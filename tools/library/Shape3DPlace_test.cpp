// Placing library shapes: elements on one or two pivots, windows and doors
// with slanted sides, fences of start, repeats and end, and the dispatch of
// an instance by the shape's library type.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/LibraryRoot_testutil.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace {

using mesh_test::FakeElements;
using namespace shape_test;

CSys<double> Frame(const V3& o, const V3& i = V3(1, 0, 0), const V3& j = V3(0, 1, 0), const V3& k = V3(0, 0, 1)) {
  CSys<double> cs;
  cs.origin = o;
  cs.I = i;
  cs.J = j;
  cs.K = k;
  return cs;
}

ShpInst Instance(int type, const CSys<double>& cs, const V3& size, std::initializer_list<V3> pnts = {}) {
  VectorArray<V3, double> pts;
  for (const V3& p : pnts) pts.Add(p, 4);
  return ShpInst(cs, size, pnts.size() ? &pts : nullptr, nullptr, e_LibType(type), "", "");
}

// ------------------------------------------------------------- elements

TEST(Shape3DPlace, AOnePivotElementHangsItsBaseCentreOnThePointAtNaturalSize) {
  FakeElements el;
  Shape3D s(el, e_LibType(8));
  AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
  s.pivots.Add(V3(0.5, 0.5, 0), 2);
  s.size = V3(0.4, 0.6, 1.2);
  Finish(s);
  const V3 p(10, 20, 30);
  struct Case {
    CSys<double> cs;
    V3 lo, hi;
  } cases[] = {
      {Frame(V3()), V3(9.8, 19.7, 30), V3(10.2, 20.3, 31.2)},
      // Turned a quarter: the 0.6 side runs along -x.
      {Frame(V3(), V3(0, 1, 0), V3(-1, 0, 0)), V3(9.7, 19.8, 30), V3(10.3, 20.2, 31.2)},
  };
  for (const Case& c : cases) {
    Polys direct(el);
    s.TransfElement1P(direct, p, c.cs, 0);
    ExpectBox(PolBox(direct), c.lo, c.hi);
    // The same through the instance, whatever size the instance carries.
    Polys viaInst(el);
    s.TransfShpInstPolysOut(viaInst, Instance(8, c.cs, V3(7, 7, 7), {p}), 0);
    ExpectBox(PolBox(viaInst), c.lo, c.hi);
  }
  Polys rec(el);
  s.TransfElement1P(rec, p, Frame(V3()), 1);
  EXPECT_EQ(rec.pols.count, 0);
  ASSERT_EQ(rec.insts.count, 1);
  const ShpInst& r = *rec.insts.items[0];
  ExpectNearV(r.placement.origin, V3(9.8, 19.7, 30));
  ExpectNearV(r.placement.I, V3(1, 0, 0));
  ExpectNearV(r.size, s.size);
  ASSERT_EQ(r.pnts.count, 1);
  ExpectNearV(r.pnts.items[0], p);
  EXPECT_EQ(r.libType, 8);
}

// A bar between pivots at a quarter and three quarters of its length,
// marked outside them, natural size (2, 1, 1).
void PivotBar(Shape3D& s) {
  AddStrip(s.polys, {0, 0.25, 0.75, 1}, 0);
  s.intervals[0].Add(Range<double>(0, 0.25), 2);
  s.intervals[0].Add(Range<double>(0.75, 1), 2);
  s.pivots.Add(V3(0.25, 0.5, 0), 2);
  s.pivots.Add(V3(0.75, 0.5, 0), 2);
  s.size = V3(2, 1, 1);
  Finish(s);
}

TEST(Shape3DPlace, ATwoPivotElementSpansThePointsWithItsMarkedEndsAtNaturalLength) {
  FakeElements el;
  Shape3D s(el, e_LibType(8));
  PivotBar(s);
  V3 D;
  s.CalculateDestDim2Pivots(D, V3(0, 0, 0), V3(3, 0, 0));
  // 0.5 + 0.5 marked at natural length, 3 between the pivots.
  ExpectNearV(D, V3(4, 1, 1));
  struct Case {
    V3 p2;
    V3 lo, hi;
  } cases[] = {
      {V3(3, 0, 0), V3(-0.5, -0.5, 0), V3(3.5, 0.5, 0)},
      // Towards +y: the frame turns a quarter (J = K x I = -x).
      {V3(0, 3, 0), V3(-0.5, -0.5, 0), V3(0.5, 3.5, 0)},
  };
  for (const Case& c : cases) {
    Polys out(el);
    s.TransfElement2P(out, V3(0, 0, 0), c.p2, Frame(V3()), 3);
    ASSERT_EQ(out.pols.count, 3);
    ExpectBox(PolBox(out), c.lo, c.hi);
    // The marked ends: 0.5 long in the world, as at natural size.
    const BBox<double> first = PolBox(out, 0, 1), middle = PolBox(out, 1, 1);
    EXPECT_NEAR((first.max - first.min).Len(), std::hypot(0.5, 1.0), 1e-9);
    EXPECT_NEAR((middle.max - middle.min).Len(), std::hypot(3.0, 1.0), 1e-9);
    ASSERT_EQ(out.insts.count, 1);
    const ShpInst& r = *out.insts.items[0];
    ExpectNearV(r.size, V3(4, 1, 1));
    ASSERT_EQ(r.pnts.count, 2);
    ExpectNearV(r.pnts.items[1], c.p2);
    // The pivots land on the points.
    V3 q1, q2;
    r.placement.CalcPntCsToWorld(q1, V3(0.125 * 4, 0.5, 0));
    r.placement.CalcPntCsToWorld(q2, V3(0.875 * 4, 0.5, 0));
    ExpectNearV(q1, V3(0, 0, 0));
    ExpectNearV(q2, c.p2);
  }
}

TEST(Shape3DPlace, TwoPivotTargetSizeAndItsRefusals) {
  FakeElements el;
  Shape3D s(el, e_LibType(8));
  PivotBar(s);
  struct Case {
    const char* what;
    std::vector<V3> pivots;
    V3 p2, size;
  } cases[] = {
      // Pivots along the diagonal: the distance is shared by both axes.
      {"diagonal", {V3(0, 0, 0), V3(1, 1, 0)}, V3(6, 8, 0), V3(0, 0, 0)},
      // Regression: coincident pivots keep the source size.
      {"coincident", {V3(0.5, 0.5, 0), V3(0.5, 0.5, 0)}, V3(3, 0, 0), V3(2, 1, 1)},
      // Not exactly two: nothing is computed.
      {"one", {V3(0.5, 0.5, 0)}, V3(3, 0, 0), V3(-1, -1, -1)},
      {"three", {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, V3(3, 0, 0), V3(-1, -1, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.pivots.Reset();
    for (const V3& q : c.pivots) s.pivots.Add(q, 4);
    V3 D(-1, -1, -1);
    s.CalculateDestDim2Pivots(D, V3(0, 0, 0), c.p2);
    if (std::string(c.what) == "diagonal") {
      // |d| = (1, 1): each axis 10 / sqrt 2 long between the pivots, with
      // the first axis's marks outside them at natural length.
      const double T = 10 / std::sqrt(2.0);
      EXPECT_NEAR(D.x, T + 0.0, 1e-9);
      EXPECT_NEAR(D.y, T, 1e-9);
      EXPECT_EQ(D.z, 1);
    } else {
      ExpectNearV(D, c.size);
    }
    Polys out(el);
    s.TransfElement2P(out, V3(0, 0, 0), c.p2, Frame(V3()), 3);
    const bool two = c.pivots.size() == 2;
    EXPECT_EQ(out.pols.count, two ? 3 : 0);
    EXPECT_EQ(out.insts.count, two ? 1 : 0);
    EXPECT_TRUE(AllFinite(out));
  }
}

// -------------------------------------------------------- windows and doors

class DoorFit : public ::testing::Test {
 protected:
  void SetUp() override {
    AddBox(door.polys, V3(0, 0, -1), V3(1, 1, 0));
    door.size = V3(1, 2, 0.2);
    Finish(door);
  }
  FakeElements el;
  Shape3D door{el, e_LibType(4)};
  const V3 size{1, 2, 0.2};
};

TEST_F(DoorFit, WithoutCornerAnglesADoorIsThePlainFitting) {
  const CSys<double> cs = Frame(V3(1, 2, 3), V3(0, 1, 0), V3(-1, 0, 0));
  Polys plain(el), zero(el), none(el);
  door.TransfShape(plain, cs, size, 0);
  const Vec4<double> corners;
  const Interval got = door.TransfWinDoor(zero, cs, &corners, size, 0, 1e-5);
  door.TransfWinDoor(none, cs, nullptr, size, 0, 1e-5);
  EXPECT_EQ(got, Interval(0, 6));
  for (const Polys* p : {&zero, &none}) {
    ASSERT_EQ(p->pnts.pnt.count, plain.pnts.pnt.count);
    for (int i = 0; i < plain.pnts.pnt.count; ++i) ExpectNearV(p->pnts.pnt.items[i].pos, plain.pnts.pnt.items[i].pos);
  }
}

TEST_F(DoorFit, ACornerAngleLeansItsSideIntoTheWallByHalfTheAngle) {
  const double q = std::numbers::pi / 2;
  struct Case {
    const char* side;
    Vec4<double> corners;
    V3 lo, hi;
  } cases[] = {
      {"right", Vec4<double>(0, q, 0, 0), V3(0, 0, -0.2), V3(1.2, 2, 0)},
      {"left", Vec4<double>(0, 0, 0, q), V3(-0.2, 0, -0.2), V3(1, 2, 0)},
      {"bottom", Vec4<double>(q, 0, 0, 0), V3(0, -0.2, -0.2), V3(1, 2, 0)},
      {"top and right", Vec4<double>(0, q, q, 0), V3(0, 0, -0.2), V3(1.2, 2.2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    Polys out(el);
    out.pnts.AddNewPoint(V3(0.5, 0.5, -0.1), 4);  // not the door's: never moved
    door.TransfWinDoor(out, Frame(V3()), &c.corners, size, 0, 1e-5);
    ExpectNearV(out.pnts.pnt.items[0].pos, V3(0.5, 0.5, -0.1));
    ExpectBox(PolBox(out), c.lo, c.hi);
    // The front face keeps its place: the slant starts at the front edge.
    for (int i = 1; i < out.pnts.pnt.count; ++i) {
      const V3& p = out.pnts.pnt.items[i].pos;
      if (p.z == 0) {
        EXPECT_TRUE((p.x == 0 || p.x == 1) && (p.y == 0 || p.y == 2));
      }
    }
    // The polygons' boxes follow their moved points.
    BBox<double> b;
    out.CalcBox(b);
    ExpectBox(b, c.lo, c.hi);
  }
  // The record carries the angles whatever the mode writes besides.
  Polys rec(el);
  const Vec4<double> corners(0, q, 0, 0);
  door.TransfWinDoor(rec, Frame(V3()), &corners, size, 1, 1e-5);
  ASSERT_EQ(rec.insts.count, 1);
  EXPECT_EQ(rec.insts.items[0]->corners, corners);
  EXPECT_EQ(rec.pols.count, 0);
}

// ---------------------------------------------------------------- fences

// A fence of natural length 1, pattern (0.2, 0.8): a rail over the whole
// length, a start post, a middle panel and an end post, each on points of
// its own.
class FenceFit : public ::testing::Test {
 protected:
  void SetUp() override {
    Part(0, 1, 0.8, 0.9);      // spanning
    Part(0, 0.2, 0, 1);        // start
    Part(0.3, 0.7, 0.2, 0.7);  // repeat
    Part(0.8, 1, 0, 1);        // end
    fence.patternRange = Range<double>(0.2, 0.8);
    fence.size = V3(1, 1, 0.1);
    Finish(fence);
  }
  void Part(double x0, double x1, double y0, double y1) {
    AddFace(fence.polys, {V3(x0, y0, 0), V3(x1, y0, 0), V3(x1, y1, 0), V3(x0, y1, 0)});
  }
  // The first-axis range of each output polygon.
  static std::vector<std::pair<double, double>> Ranges(const Polys& out) {
    std::vector<std::pair<double, double>> r;
    for (int i = 0; i < out.pols.count; ++i) {
      const BBox<double> b = PolBox(out, i, 1);
      r.emplace_back(b.min.x, b.max.x);
    }
    return r;
  }
  static void ExpectRanges(const Polys& out, const std::vector<std::pair<double, double>>& want) {
    const auto got = Ranges(out);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].first, want[i].first, 1e-9);
      EXPECT_NEAR(got[i].second, want[i].second, 1e-9);
    }
    EXPECT_TRUE(AllFinite(out));
  }
  FakeElements el;
  Shape3D fence{el, e_LibType(5)};
};

TEST_F(FenceFit, TheGroupsFollowTheFirstAxisExtentOfEachPart) {
  fence.SortPatternGroups(1e-5);
  const std::vector<int> want[4] = {{1}, {3}, {2}, {0}};  // start, end, repeat, spanning
  for (int g = 0; g < 4; ++g) {
    SCOPED_TRACE(g);
    ASSERT_EQ(fence.patternGroups[2 * g].count, static_cast<int>(want[g].size()));
    EXPECT_EQ(fence.patternGroups[2 * g].items[0], want[g][0]);
  }
}

TEST_F(FenceFit, ARunOfStartRepeatsAndEndFillsItsLength) {
  // n = floor(0.5 + 1.6 / 0.6) = 3; t = 2 / 2.2.
  Polys out(el);
  fence.TransfFence(out, Frame(V3()), V3(2, 1, 0.1), 0);
  const double t = 2 / 2.2;
  ExpectRanges(out, {{0, 2},
                     {0, 0.2 * t},
                     {2.0 * t, 2.2 * t},
                     {0.3 * t, 0.7 * t},
                     {0.9 * t, 1.3 * t},
                     {1.5 * t, 1.9 * t}});
  // Each piece brings the points its parts use, no others.
  EXPECT_EQ(out.pnts.pnt.count, 6 * 4);
}

TEST_F(FenceFit, ARunTooShortForARepeatStillGetsItsSpanningPartsStartAndEnd) {
  Polys out(el);
  fence.TransfFence(out, Frame(V3(1, 1, 0)), V3(0.3, 1, 0.1), 0);
  // n = 0; start and end scaled by 0.3 / 0.4 to fill the run.
  ExpectRanges(out, {{1, 1.3}, {1, 1.15}, {1.15, 1.3}});
}

TEST_F(FenceFit, APartFromTheStartIntoTheRepeatsSpansTheWholeRun) {
  Part(0.1, 0.5, 0.1, 0.2);
  fence.patternSorted = false;
  Polys out(el);
  fence.TransfFence(out, Frame(V3()), V3(2, 1, 0.1), 0);
  ASSERT_EQ(out.pols.count, 7);
  // Spanning parts come first, in polygon order: the rail, then this one.
  const auto r = Ranges(out);
  EXPECT_NEAR(r[1].first, 0.2, 1e-9);
  EXPECT_NEAR(r[1].second, 1.0, 1e-9);
}

TEST_F(FenceFit, ModesAndNestedShapesOfTheRepeats) {
  LibraryRoot lib;
  const std::string root = lib.Root();
  for (int type : {2, 8}) {
    FakeElements own;
    Shape3D c(own, e_LibType(type));
    AddBox(c.polys, V3(0, 0, 0), V3(1, 1, 1));
    Finish(c);
    ASSERT_TRUE(c.SaveFile(lib.Path(type, "c.s3d").c_str()));
  }
  fence.root = root.c_str();
  // A cube in the repeat range, and an element whose pivot lies in the end
  // range though its box lies in the repeats: its pivot decides.
  AddNested(fence, 2, "F", "c.s3d", V3(0.4, 0, 0), V3(0.1, 0.1, 0.1));
  AddNested(fence, 8, "F", "c.s3d", V3(0.4, 0, 0), V3(0.1, 0.1, 0.1), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1),
            {V3(0.9, 0, 0)});
  fence.patternSorted = false;
  const double t = 2 / 2.2;
  struct Case {
    int mode, polygons, records;
  } cases[] = {{0, 6 + 4 * 6, 0}, {1, 0, 1}, {2, 6, 4}, {3, 6 + 4 * 6, 5}, {7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Polys out(el);
    fence.TransfFence(out, Frame(V3()), V3(2, 1, 0.1), c.mode);
    EXPECT_EQ(out.pols.count, c.polygons);
    EXPECT_EQ(out.insts.count, c.records);
    if (c.mode != 2) continue;
    // End piece first, then the repeats along the run.
    ASSERT_EQ(out.insts.items[0]->pnts.count, 1);
    EXPECT_NEAR(out.insts.items[0]->pnts.items[0].x, 2.1 * t, 1e-9);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out.insts.items[1 + j]->placement.origin.x, (0.4 + 0.6 * j) * t, 1e-9);
  }
}

TEST_F(FenceFit, AFenceWithoutAnyLengthWritesNothing) {
  fence.size = V3(0, 1, 0.1);
  for (int mode : {0, 1, 2, 3}) {
    Polys out(el);
    fence.TransfFence(out, Frame(V3()), V3(2, 1, 0.1), mode);
    EXPECT_EQ(out.pols.count, 0);
    EXPECT_EQ(out.insts.count, 0);
  }
}

TEST(Shape3DPlaceRegression, FenceZeroPattern) {
  FakeElements el;
  Shape3D fence(el, e_LibType(5));
  AddFace(fence.polys, {V3(0, 0, 0), V3(0.4, 0, 0), V3(0.4, 1, 0), V3(0, 1, 0)});
  AddFace(fence.polys, {V3(0.6, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0.6, 1, 0)});
  fence.patternRange = Range<double>(0.5, 0.5);
  fence.size = V3(1, 1, 0.1);
  Finish(fence);
  Polys out(el);
  fence.TransfFence(out, Frame(V3()), V3(2, 1, 0.1), 0);
  ASSERT_EQ(out.pols.count, 2);
  EXPECT_TRUE(AllFinite(out));
  ExpectBox(PolBox(out, 0, 1), V3(0, 0, 0), V3(0.8, 1, 0));
  ExpectBox(PolBox(out, 1, 1), V3(1.2, 0, 0), V3(2, 1, 0));
}

TEST(Shape3DPlace, TheDispatchFollowsTheShapesLibraryType) {
  // A unit cube of each type, placed by an instance of size (2, 3, 4).
  struct Case {
    int type;
    std::vector<V3> pnts;
    V3 lo, hi;
    int polygons;
  } cases[] = {
      {2, {}, V3(0, 0, 0), V3(2, 3, 4), 6},
      {9, {}, V3(0, 0, 0), V3(2, 3, 4), 6},
      {3, {}, V3(0, 0, -4), V3(2, 3, 0), 6},  // windows run backwards from the front
      {8, {}, V3(0, 0, 0), V3(2, 3, 4), 6},
      {8, {V3(5, 5, 5)}, V3(5, 5, 5), V3(6, 6, 6), 6},  // natural size on the point
      {8, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, V3(), V3(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    FakeElements el;
    Shape3D s(el, e_LibType(c.type));
    AddBox(s.polys, V3(0, 0, c.type == 3 ? -1 : 0), V3(1, 1, c.type == 3 ? 0 : 1));
    Finish(s);
    VectorArray<V3, double> pts;
    for (const V3& p : c.pnts) pts.Add(p, 4);
    const ShpInst inst(Frame(V3()), V3(2, 3, 4), pts.count ? &pts : nullptr, nullptr, e_LibType(c.type), "", "");
    Polys out(el);
    s.TransfShpInstPolysOut(out, inst, 0);
    ASSERT_EQ(out.pols.count, c.polygons);
    if (c.polygons) ExpectBox(PolBox(out), c.lo, c.hi);
  }
}

}  // namespace
