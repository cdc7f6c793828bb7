// Fitting a 3D library shape: source segments and destination intervals
// by the marked intervals, the remap, freezing in the four output modes,
// nested shapes from the buffer, the nesting guard and the opening outline.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/library/LibraryRoot_testutil.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace {

using mesh_test::FakeElements;
using namespace shape_test;

CSys<double> At(const V3& o) {
  CSys<double> cs;
  cs.origin = o;
  return cs;
}

// The x coordinates of the points of out, in point order.
std::vector<double> Xs(const Polys& p) {
  std::vector<double> x;
  for (int i = 0; i < p.pnts.pnt.count; ++i) x.push_back(p.pnts.pnt.items[i].pos.x);
  return x;
}

// A bar along the first axis cut at x = 0, 0.1, 0.9 and 1 (four points
// across each cut), marked [0, 0.1] and [0.9, 1], natural size (2, 1, 1).
void MarkedBar(Shape3D& s) {
  AddStrip(s.polys, {0, 0.1, 0.9, 1}, 1);
  s.intervals[0].Add(Range<double>(0, 0.1), 2);
  s.intervals[0].Add(Range<double>(0.9, 1), 2);
  s.size = V3(2, 1, 1);
  Finish(s);
}

TEST(Shape3DFit, SegmentsPartitionEachAxisAtTheMarks) {
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  MarkedBar(s);
  s.CalculateSrcIntervals();
  ASSERT_EQ(s.srcSegs[0].count, 3);
  const double ends[3][2] = {{0, 0.1}, {0.1, 0.9}, {0.9, 1}};
  const bool marked[3] = {true, false, true};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(s.srcSegs[0].items[k].lo, ends[k][0]);
    EXPECT_DOUBLE_EQ(s.srcSegs[0].items[k].hi, ends[k][1]);
    EXPECT_EQ(s.segMarked[0].items[k], marked[k]);
  }
  // Unmarked axes are one free segment over the box.
  ASSERT_EQ(s.srcSegs[1].count, 1);
  EXPECT_FALSE(s.segMarked[1].items[0]);
  // Built once: a later change of marks is not seen until Reset.
  s.intervals[0].Reset();
  s.CalculateSrcIntervals();
  EXPECT_EQ(s.srcSegs[0].count, 3);
}

TEST(Shape3DFit, MarksOutOfOrderOrOverlappingAreSortedAndMerged) {
  FakeElements el;
  Shape3D a(el, e_LibType(2)), b(el, e_LibType(2));
  MarkedBar(a);
  MarkedBar(b);
  b.intervals[0].Reset();
  // The same marks given backwards, one reversed, and one overlapping the
  // first: the partition must be that of the ordered marks.
  b.intervals[0].Add(Range<double>(1, 0.9), 2);
  b.intervals[0].Add(Range<double>(0.05, 0.1), 2);
  b.intervals[0].Add(Range<double>(0, 0.07), 2);
  a.CalculateSrcIntervals();
  b.CalculateSrcIntervals();
  ASSERT_EQ(b.srcSegs[0].count, a.srcSegs[0].count);
  for (int k = 0; k < a.srcSegs[0].count; ++k) {
    EXPECT_DOUBLE_EQ(b.srcSegs[0].items[k].lo, a.srcSegs[0].items[k].lo);
    EXPECT_DOUBLE_EQ(b.srcSegs[0].items[k].hi, a.srcSegs[0].items[k].hi);
    EXPECT_EQ(b.segMarked[0].items[k], a.segMarked[0].items[k]);
  }
}

TEST(Shape3DFit, WithoutMarksTwiceTheSizeDoublesTheFirstCoordinates) {
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
  AddFace(s.polys, {V3(0.25, 0.5, 0.5), V3(0.75, 0.5, 0.5), V3(0.6, 0.8, 0.5)});
  s.size = V3(1.5, 2, 3);
  Finish(s);
  Polys out(el);
  const Interval got = s.TransfShape(out, At(V3()), V3(3, 2, 3), 0);
  EXPECT_EQ(got, Interval(0, 7));
  ASSERT_EQ(out.pnts.pnt.count, s.polys.pnts.pnt.count);
  for (int i = 0; i < out.pnts.pnt.count; ++i) {
    const V3& src = s.polys.pnts.pnt.items[i].pos;
    ExpectNearV(out.pnts.pnt.items[i].pos, V3(2 * src.x * 1.5, src.y * 2, src.z * 3));
  }
  EXPECT_EQ(out.insts.count, 0);
}

TEST(Shape3DFit, AtTheSourceSizeTheShapeComesBackAtItsNaturalSize) {
  // Types 2 (boxes may lie anywhere) and 5 (axes widened to [0, 1]): the
  // remap is the identity, the placement only scales and moves.
  for (int type : {2, 5, 8}) {
    SCOPED_TRACE(type);
    FakeElements el;
    Shape3D s(el, e_LibType(type));
    MarkedBar(s);
    AddBox(s.polys, V3(-0.5, 0.25, -0.25), V3(0.5, 0.75, 0.25));
    s.intervals[1].Add(Range<double>(0.3, 0.6), 2);
    Finish(s);
    Polys out(el);
    s.TransfShape(out, At(V3(5, 6, 7)), s.size, 0);
    ASSERT_EQ(out.pnts.pnt.count, s.polys.pnts.pnt.count);
    for (int i = 0; i < out.pnts.pnt.count; ++i) {
      const V3& p = s.polys.pnts.pnt.items[i].pos;
      ExpectNearV(out.pnts.pnt.items[i].pos, V3(5 + 2 * p.x, 6 + p.y, 7 + p.z));
    }
  }
}

TEST(Shape3DFit, MarkedEndsKeepTheirLengthAndFreePartsTakeTheRest) {
  // Natural width 2: the marks are 0.2 long each. Width 6: they stay 0.2,
  // the middle takes 5.6. Width 0.2: the marks no longer fit, take 0.1
  // each, the middle shrinks to nothing.
  struct Case {
    double width, mark, middle;
  } cases[] = {{6, 0.2, 5.6}, {2, 0.2, 1.6}, {0.4, 0.2, 0.0}, {0.2, 0.1, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    FakeElements el;
    Shape3D s(el, e_LibType(2));
    MarkedBar(s);
    Polys out(el);
    s.TransfShape(out, At(V3()), V3(c.width, 1, 1), 0);
    const std::vector<double> x = Xs(out);
    // Points 0-1 run the first mark, 4-5 the middle, 8-9 the last mark.
    ASSERT_EQ(x.size(), 12u);
    EXPECT_NEAR(x[1] - x[0], c.mark, 1e-12);
    EXPECT_NEAR(x[5] - x[4], c.middle, 1e-12);
    EXPECT_NEAR(x[9] - x[8], c.mark, 1e-12);
    EXPECT_NEAR(x[0], 0, 1e-12);
    EXPECT_NEAR(x[9], c.width, 1e-12);
  }
}

TEST(Shape3DFit, FittedPointsStayInTheTargetBoxOverATableOfSizes) {
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  MarkedBar(s);
  AddBox(s.polys, V3(0.2, 0.2, 0.2), V3(0.7, 0.9, 0.4));
  s.intervals[2].Add(Range<double>(0.2, 0.4), 2);
  Finish(s);
  const double widths[] = {0.01, 0.3, 0.4, 0.41, 1, 2, 7.5, 100};
  for (double w : widths) {
    for (double h : {0.05, 1.0, 9.0}) {
      SCOPED_TRACE(std::to_string(w) + " " + std::to_string(h));
      CSys<double> cs;
      cs.origin = V3(1, -2, 3);
      // A turned placement: the box is checked in its own axes.
      cs.I = V3(0, 1, 0);
      cs.J = V3(-1, 0, 0);
      Polys out(el);
      const V3 target(w, 2.5, h);
      s.TransfShape(out, cs, target, 0);
      for (int i = 0; i < out.pnts.pnt.count; ++i) {
        V3 l;
        cs.CalcPntWorldToCs(l, out.pnts.pnt.items[i].pos);
        for (int a = 0; a < 3; ++a) {
          EXPECT_GE(l[a], -1e-12);
          EXPECT_LE(l[a], target[a] + 1e-12);
        }
      }
      // Marked parts: N times their length while they fit (0.2 + 0.2 of
      // the first axis, 0.2 of the third), else shares of the target.
      const std::vector<double> x = [&] {
        std::vector<double> v;
        for (int i = 0; i < out.pnts.pnt.count; ++i) {
          V3 l;
          cs.CalcPntWorldToCs(l, out.pnts.pnt.items[i].pos);
          v.push_back(l.x);
        }
        return v;
      }();
      const double mark = 0.4 <= w ? 0.2 : w / 2;
      EXPECT_NEAR(x[1] - x[0], mark, 1e-9);
      EXPECT_NEAR(x[9] - x[8], mark, 1e-9);
      V3 lo, hi;
      cs.CalcPntWorldToCs(lo, out.pnts.pnt.items[12].pos);
      cs.CalcPntWorldToCs(hi, out.pnts.pnt.items[19].pos);
      EXPECT_NEAR(hi.z - lo.z, 0.2 <= h ? 0.2 : h, 1e-9);
    }
  }
}

TEST(Shape3DFit, AWindowsThirdAxisRunsFromTheFrontFaceBackwards) {
  FakeElements el;
  Shape3D s(el, e_LibType(3));
  AddBox(s.polys, V3(0, 0, -1), V3(1, 1, 0));
  s.size = V3(1, 1, 0.2);
  Finish(s);
  Polys out(el);
  s.TransfShape(out, At(V3(0, 0, 4)), V3(2, 3, 0.5), 0);
  ExpectBox(PolBox(out), V3(0, 0, 3.5), V3(2, 3, 4));
  // The front face stays on the placement's plane whatever the depth.
  for (double depth : {0.01, 0.2, 3.0}) {
    Polys again(el);
    s.TransfShape(again, At(V3(0, 0, 4)), V3(2, 3, depth), 0);
    ExpectBox(PolBox(again), V3(0, 0, 4 - depth), V3(2, 3, 4));
  }
}

TEST(Shape3DFit, RemapOfASegmentWithoutLengthGoesToItsDestinationsStart) {
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  AxisRanges src[3], dest[3];
  for (int a = 0; a < 3; ++a) {
    src[a].Add(Range<double>(0, 0), 2);
    src[a].Add(Range<double>(0, 1), 2);
    dest[a].Add(Range<double>(2, 3), 2);
    dest[a].Add(Range<double>(3, 5), 2);
  }
  struct Case {
    double in, out;
  } cases[] = {{0, 2}, {0.5, 4}, {1, 5}, {-0.5, -0.5}, {1.5, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    V3 p(c.in, c.in, c.in);
    s.TransfPntsSrcDest(src, dest, p);
    ExpectNearV(p, V3(c.out, c.out, c.out));
  }
}

TEST(Shape3DFitRegression, FlatAxisFit) {
  // Zero extent along the third axis: no segment there, and a target of
  // zero size along another axis; every point stays finite.
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  AddFace(s.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  s.intervals[2].Add(Range<double>(0, 0), 2);
  s.intervals[0].Add(Range<double>(0.2, 0.4), 2);
  s.size = V3(1, 1, 0);
  Finish(s);
  for (const V3& target : {V3(2, 2, 1), V3(0, 2, 0), V3(2, 0, 5)}) {
    Polys out(el);
    s.TransfShape(out, At(V3()), target, 0);
    ASSERT_EQ(out.pols.count, 1);
    EXPECT_TRUE(AllFinite(out));
  }
  Polys out(el);
  s.TransfShape(out, At(V3()), V3(2, 2, 1), 0);
  ExpectBox(PolBox(out), V3(0, 0, 0), V3(2, 2, 0));
}

// ------------------------------------------------- modes and nested shapes

class NestedFit : public ::testing::Test {
 protected:
  // Saves a unit cube shape of the type as F/<name>.
  void SaveCube(int type, const std::string& name) {
    FakeElements own;
    Shape3D c(own, e_LibType(type));
    AddBox(c.polys, V3(0, 0, 0), V3(1, 1, 1));
    Finish(c);
    ASSERT_TRUE(c.SaveFile(lib.Path(type, name).c_str()));
  }
  void SetUp() override {
    SaveCube(2, "cube.s3d");
    SaveCube(8, "knob.s3d");
    parent.root = root.c_str();
    AddFace(parent.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    AddNested(parent, 2, "F", "cube.s3d", V3(0.5, 0.5, 0.5), V3(0.1, 0.2, 0.3), V3(0, 1, 0), V3(-1, 0, 0));
    AddNested(parent, 8, "F", "knob.s3d", V3(0.5, 0.5, 0.5), V3(0.1, 0.2, 0.3), V3(0, 1, 0), V3(-1, 0, 0));
    Finish(parent);
  }
  LibraryRoot lib;
  std::string root = lib.Root();
  FakeElements el;
  Shape3D parent{el, e_LibType(2)};
};

TEST_F(NestedFit, EachModeWritesItsPolygonsAndRecords) {
  struct Case {
    int mode, polygons, records;
  } cases[] = {
      {0, 1 + 6 + 6, 0},  // everything as polygons
      {1, 0, 1},          // the parent's record only
      {2, 1, 2},          // the parent's polygons, a record per nested shape
      {3, 1 + 6 + 6, 3},  // records and polygons at every level
      {4, 0, 0},
      {5, 0, 0},
      {-1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Polys out(el);
    parent.TransfShape(out, At(V3()), V3(4, 2, 1), c.mode);
    EXPECT_EQ(out.pols.count, c.polygons);
    ASSERT_EQ(out.insts.count, c.records);
    if (c.mode == 1 || c.mode == 3) {
      const ShpInst& r = *out.insts.items[0];
      EXPECT_STREQ(r.libPart.Text(), "");
      ExpectNearV(r.size, V3(4, 2, 1));
    }
    if (c.mode == 2) {
      EXPECT_STREQ(out.insts.items[0]->libPart.Text(), "cube.s3d");
      EXPECT_STREQ(out.insts.items[1]->libPart.Text(), "knob.s3d");
      EXPECT_EQ(out.insts.items[1]->libType, 8);
    }
  }
}

TEST_F(NestedFit, ANestedElementKeepsItsSizeAndTurnWhileOtherShapesStretch) {
  Polys out(el);
  parent.TransfShape(out, At(V3()), V3(4, 2, 1), 2);
  ASSERT_EQ(out.insts.count, 2);
  const ShpInst& cube = *out.insts.items[0];
  const ShpInst& knob = *out.insts.items[1];
  // Both move with the stretch: (0.5, 0.5, 0.5) of a 4 x 2 x 1 box.
  ExpectNearV(cube.placement.origin, V3(2, 1, 0.5));
  ExpectNearV(knob.placement.origin, V3(2, 1, 0.5));
  // The element keeps its size and its axes relative to the parent's.
  ExpectNearV(knob.size, V3(0.1, 0.2, 0.3));
  ExpectNearV(knob.placement.I, V3(0, 1, 0));
  ExpectNearV(knob.placement.J, V3(-1, 0, 0));
  // The other shape stretches: its first axis runs along the parent's
  // second (x 2), its second along the parent's first (x 4).
  ExpectNearV(cube.size, V3(0.2, 0.8, 0.3));
  ExpectNearV(cube.placement.I, V3(0, 1, 0));
  // As polygons, the element is a 0.2 x 0.1 x 0.3 box hanging off it.
  Polys frozen(el);
  parent.TransfShape(frozen, At(V3()), V3(4, 2, 1), 0);
  ASSERT_EQ(frozen.pols.count, 13);
  ExpectBox(PolBox(frozen, 7, 6), V3(1.8, 1, 0.5), V3(2, 1.1, 0.8));
  ExpectBox(PolBox(frozen, 1, 6), V3(1.2, 1, 0.5), V3(2, 1.2, 0.8));
}

TEST_F(NestedFit, AMissingNestedFileIsLeftOutAndTriedOnce) {
  AddNested(parent, 2, "F", "gone.s3d", V3(0, 0, 0), V3(1, 1, 1));
  Finish(parent);
  for (int pass = 0; pass < 3; ++pass) {
    Polys out(el);
    parent.TransfShape(out, At(V3()), V3(1, 1, 1), 0);
    EXPECT_EQ(out.pols.count, 13);
    Polys records(el);
    parent.TransfShape(records, At(V3()), V3(1, 1, 1), 2);
    EXPECT_EQ(records.insts.count, 2);
  }
  // Each file once in the buffer, the missing one too.
  EXPECT_EQ(parent.nestedShapes.count, 3);
  int loaded = 0;
  for (int k = 0; k < parent.nestedShapes.count; ++k) {
    EXPECT_EQ(parent.nestedShapes.items[k]->bufferInUse, &parent.nestedShapes);
    loaded += parent.nestedShapes.items[k]->isLoaded ? 1 : 0;
  }
  EXPECT_EQ(loaded, 2);
}

TEST_F(NestedFit, NestedShapesOfNestedShapesShareTheTopLevelBuffer) {
  // A middle shape holding the cube, nested in the parent twice.
  FakeElements own;
  Shape3D middle(own, e_LibType(2));
  AddFace(middle.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  AddNested(middle, 2, "F", "cube.s3d", V3(0, 0, 0), V3(1, 1, 1));
  Finish(middle);
  ASSERT_TRUE(middle.SaveFile(lib.Path(2, "middle.s3d").c_str()));
  FakeElements el2;
  Shape3D top(el2, e_LibType(2));
  top.root = root.c_str();
  AddNested(top, 2, "F", "middle.s3d", V3(0, 0, 0), V3(1, 1, 1));
  AddNested(top, 2, "F", "middle.s3d", V3(2, 0, 0), V3(1, 1, 1));
  Finish(top);
  Polys out(el2);
  top.TransfShape(out, At(V3()), V3(1, 1, 1), 0);
  EXPECT_EQ(out.pols.count, 2 * (1 + 6));
  EXPECT_EQ(top.nestedShapes.count, 2);
  EXPECT_EQ(top.nestedShapes.items[0]->nestedShapes.count, 0);
}

TEST(Shape3DFitRegression, SelfNestedShape) {
  LibraryRoot lib;
  const std::string root = lib.Root();
  // Nested by its own name, by other spellings of it, and through a
  // second file that nests it back.
  {
    FakeElements own;
    Shape3D self(own, e_LibType(2));
    AddFace(self.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    for (const char* dir : {"F", "./F/", "F//."}) AddNested(self, 2, dir, "self.s3d", V3(0, 0, 0), V3(1, 1, 1));
    AddNested(self, 2, "F", "back.s3d", V3(0, 0, 0), V3(1, 1, 1));
    Finish(self);
    ASSERT_TRUE(self.SaveFile(lib.Path(2, "self.s3d").c_str()));
    Shape3D back(own, e_LibType(2));
    AddFace(back.polys, {V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)});
    AddNested(back, 2, "F", "self.s3d", V3(0, 0, 0), V3(1, 1, 1));
    Finish(back);
    ASSERT_TRUE(back.SaveFile(lib.Path(2, "back.s3d").c_str()));
  }
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  ASSERT_TRUE(s.LoadFile(root.c_str(), "F", "self.s3d"));
  for (int mode : {0, 2, 3}) {
    SCOPED_TRACE(mode);
    Polys out(el);
    s.TransfShape(out, At(V3()), V3(1, 1, 1), mode);
    // Its own triangle once, and back's once (mode 2 records it instead).
    EXPECT_EQ(out.pols.count, mode == 2 ? 1 : 2);
  }
}

TEST(Shape3DFitRegression, NestingStopsSixteenDeep) {
  // n0 nests n1 nests ... n19, each with one triangle: fitting n0 writes
  // the first sixteen levels.
  LibraryRoot lib;
  const std::string root = lib.Root();
  for (int k = 0; k < 20; ++k) {
    FakeElements own;
    Shape3D s(own, e_LibType(2));
    AddFace(s.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    const std::string next = "n" + std::to_string(k + 1) + ".s3d";
    if (k < 19) AddNested(s, 2, "F", next.c_str(), V3(0, 0, 0), V3(1, 1, 1));
    Finish(s);
    ASSERT_TRUE(s.SaveFile(lib.Path(2, "n" + std::to_string(k) + ".s3d").c_str()));
  }
  FakeElements el;
  Shape3D top(el, e_LibType(2));
  ASSERT_TRUE(top.LoadFile(root.c_str(), "F", "n0.s3d"));
  Polys out(el);
  top.TransfShape(out, At(V3()), V3(1, 1, 1), 0);
  EXPECT_EQ(out.pols.count, Shape3D::kMaxNesting);
}

TEST(Shape3DFit, TheOpeningOutlineInTargetUnits) {
  FakeElements el;
  Shape3D s(el, e_LibType(3));
  AddBox(s.polys, V3(0, 0, -1), V3(1, 1, 0));
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}) s.outline.Add(p, 8);
  // A frame 0.1 wide marked on each side of a width of 1.
  s.intervals[0].Add(Range<double>(0, 0.1), 2);
  s.intervals[0].Add(Range<double>(0.9, 1), 2);
  s.size = V3(1, 2, 0.3);
  Finish(s);
  VectorArray<V3, double> out;
  out.Add(V3(9, 9, 9), 8);  // kept: the outline is appended
  s.CalculatePolyLineInt(out, V3(2, 2, 0.3));
  ASSERT_EQ(out.count, 6);
  ExpectNearV(out.items[0], V3(9, 9, 9));
  ExpectNearV(out.items[1], V3(0, 0, 0));
  ExpectNearV(out.items[2], V3(1, 0, 0));
  ExpectNearV(out.items[3], V3(1, 1, 0));
  // Target units, so 1 is the target width: the outline is the box of the
  // target whatever the marks.
  Polys frame(el);
  s.TransfShape(frame, At(V3()), V3(2, 2, 0.3), 0);
  ExpectBox(PolBox(frame), V3(0, 0, -0.3), V3(2, 2, 0));
}

}  // namespace
