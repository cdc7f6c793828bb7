// Copies along a rail (CloneObj::AllocRailClone): pivot and bound spacing,
// count and gap priority, stretching, closure, alignment to the rail or to
// its flat twin, the growing scale, and the runs that place nothing. The
// copies are library shapes placed as instances with their pivot at the
// shape's corner, so each instance's placement is the copy's frame and its
// size the copy's scale.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "objects/clone/CloneObj.h"
#include "objects/clone/Clone_testutil.h"

namespace {

using namespace clone_test;

// A polyline rail and its twin flattened onto z = 0.
struct RailPair {
  RailPair(std::initializer_list<V3> pts, bool closed) {
    VectorArray<V3, double> a, b;
    for (const V3& p : pts) {
      a.Add(p, 8);
      b.Add(V3(p.x, p.y, 0), 8);
    }
    curs.AddPolyLine(a, closed, 0, 2);
    curs.AddPolyLine(b, closed, 0, 2);
  }
  Cur& Rail() { return *curs.curs.items[0]; }
  Cur& Flat() { return *curs.curs.items[1]; }
  Curs curs;
};

struct RailSet {
  int spacing = 0, priority = 0, scaling = 1, count = 3;
  double gap = 0;
  int align = 1;
};

class CloneRail : public CloneLibFixture {
 protected:
  // Instances of the box shape, sx long along x, pivot at their corner.
  TestClone& Make(double sx) {
    store_test::PutBox3D(lib, "a.s3d");
    TestClone& k = MakeClone(2);
    SetInt(k.Src(), CloneObj::kSrcInstance, 1);
    SetVec(k.Src(), CloneObj::kSrcPivot, V3(0, 0, 0));
    SrcCloneDat d;
    EXPECT_TRUE(k.CalcSrcCloneDat(d));
    SetDbl(k.Src(), CloneObj::kSrcScale, sx / d.size.x);
    EXPECT_TRUE(k.CalcSrcCloneDat(d));
    size = d.size;
    return k;
  }
  void Set(TestClone& k, const RailSet& r) {
    CloneRailOpt* o = k.Rail();
    SetInt(o, CloneObj::kRailSpacing, r.spacing);
    SetInt(o, CloneObj::kRailPriority, r.priority);
    SetInt(o, CloneObj::kRailScaling, r.scaling);
    SetInt(o, CloneObj::kRailCount, r.count);
    SetDbl(o, CloneObj::kRailGap, r.gap);
    SetInt(o, CloneObj::kRailAlign, r.align);
  }
  void Run(TestClone& k, RailPair& rails, double scaleEnd = 1.0) {
    CSys<double> toolCs;
    ASSERT_TRUE(k.CalcObjCSys(toolCs));
    k.AllocRailClone(rails.Rail(), rails.Flat(), toolCs, *k.Rail(), scaleEnd, 1e-6);
  }
  std::vector<V3> Origins(TestClone& k) {
    std::vector<V3> out;
    for (int i = 0; i < k.polys->insts.count; ++i) out.push_back(k.polys->insts.items[i]->placement.origin);
    return out;
  }
  V3 size;
};

void ExpectPoints(const std::vector<V3>& got, std::initializer_list<V3> want, double tol = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  int i = 0;
  for (const V3& w : want) {
    SCOPED_TRACE(i);
    ExpectNear(got[i++], w, tol);
  }
}

TEST_F(CloneRail, PivotSpacingSpreadsTheCountOverTheRail) {
  {
    SCOPED_TRACE("closed square, count 4: 0, L/4, L/2, 3L/4");
    TestClone& k = Make(1);
    RailPair rails({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}, true);
    RailSet r;
    r.count = 4;
    Set(k, r);
    Run(k, rails);
    ExpectPoints(Origins(k), {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
    ASSERT_EQ(k.tickRays.count, 4);
    // The ticks stand across the rail in the work plane.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::abs(k.tickRays.items[i].dir.z), 0.0, 1e-12);
    clone.reset();
  }
  {
    SCOPED_TRACE("open, count 4: 0, L/3, 2L/3, L; gap and scaling change nothing");
    TestClone& k = Make(1);
    RailPair rails({V3(0, 0, 0), V3(9, 0, 0)}, false);
    RailSet r;
    r.count = 4;
    r.gap = 5;
    r.scaling = 0;
    Set(k, r);
    Run(k, rails);
    ExpectPoints(Origins(k), {V3(0, 0, 0), V3(3, 0, 0), V3(6, 0, 0), V3(9, 0, 0)});
    for (int i = 0; i < k.polys->insts.count; ++i) ExpectNear(k.polys->insts.items[i]->placement.I, V3(1, 0, 0));
  }
}

TEST_F(CloneRail, BoundSpacing) {
  struct Case {
    const char* name;
    RailSet r;
    std::vector<V3> rail;
    double sx;
    std::vector<double> starts;  // along x
    double length;               // each copy's length along the rail
  } cases[] = {
      // (10 - 3 x 2) / 2 + 2: copies at 0, 4, 8, the last ending at 10.
      {"count fills the rail", {1, 0, 1, 3, 0, 1}, {V3(0, 0, 0), V3(10, 0, 0)}, 2, {0, 4, 8}, 2},
      // The integer part of (0.5 + 3.4 + 0) / 1: three copies.
      {"gap kept, unstretched", {1, 1, 0, 99, 0, 1}, {V3(0, 0, 0), V3(3.4, 0, 0)}, 1, {0, 1, 2}, 1},
      {"gap kept, stretched to fill", {1, 1, 1, 99, 0, 1}, {V3(0, 0, 0), V3(3.4, 0, 0)}, 1,
       {0, 3.4 / 3, 6.8 / 3}, 3.4 / 3},
      // (0.5 + 7 + 0.5) / 1.5: five copies, each stretched to (7 + 0.5) / 5
      // - 0.5 = 1.
      {"gap kept, with a gap", {1, 1, 1, 99, 0.5, 1}, {V3(0, 0, 0), V3(7, 0, 0)}, 1, {0, 1.5, 3, 4.5, 6}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClone& k = Make(c.sx);
    RailPair rails({c.rail[0], c.rail[1]}, false);
    Set(k, c.r);
    Run(k, rails);
    const std::vector<V3> got = Origins(k);
    ASSERT_EQ(got.size(), c.starts.size());
    ASSERT_EQ(k.extentPnts.count, 2 * static_cast<int>(c.starts.size()));
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x, c.starts[i], 1e-9);
      EXPECT_NEAR(k.polys->insts.items[i]->size.x, c.length, 1e-9);
      EXPECT_NEAR(k.extentPnts.items[2 * i + 1].x - k.extentPnts.items[2 * i].x, c.length, 1e-9);
    }
    EXPECT_EQ(k.tickRays.count, 0);
    clone.reset();
  }
}

TEST_F(CloneRail, LastCopyOfABentRailEndsOnTheChordEnd) {
  // The last copy, 2 long, runs from arc length 8 to 10 round the corner
  // at (9, 0, 0): its chord is shorter than the copy, so it moves back
  // along the chord until its far end meets the rail's end.
  TestClone& k = Make(2);
  RailPair rails({V3(0, 0, 0), V3(9, 0, 0), V3(9, 1, 0)}, false);
  RailSet r;
  r.spacing = 1;
  Set(k, r);
  Run(k, rails);
  ASSERT_EQ(k.polys->insts.count, 3);
  const ShpInst& last = *k.polys->insts.items[2];
  ExpectNear(last.placement.origin + last.placement.I * 2.0, V3(9, 1, 0));
  ExpectNear(last.placement.I, V3(1, 1, 0) * (1 / std::sqrt(2.0)));
}

TEST_F(CloneRail, AlignToTheWorkPlaneKeepsCopiesLevelOnARisingRail) {
  for (const int align : {0, 1}) {
    SCOPED_TRACE(align);
    TestClone& k = Make(1);
    RailPair rails({V3(0, 0, 0), V3(10, 0, 5)}, false);
    RailSet r;
    r.align = align;
    Set(k, r);
    Run(k, rails);
    // On the rail either way; level only when aligned to the plane.
    ExpectPoints(Origins(k), {V3(0, 0, 0), V3(5, 0, 2.5), V3(10, 0, 5)});
    const V3 along = align == 1 ? V3(1, 0, 0) : V3(2, 0, 1) * (1 / std::sqrt(5.0));
    for (int i = 0; i < 3; ++i) ExpectNear(k.polys->insts.items[i]->placement.I, along);
    clone.reset();
  }
}

TEST_F(CloneRail, ScaleGrowsLinearlyToTheEnd) {
  TestClone& k = Make(1);
  RailPair rails({V3(0, 0, 0), V3(8, 0, 0)}, false);
  RailSet r;
  r.count = 5;
  Set(k, r);
  Run(k, rails, 3.0);
  ASSERT_EQ(k.polys->insts.count, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const double s = 1.0 + 0.5 * i;
    ExpectNear(k.polys->insts.items[i]->size, size * s);
  }
}

TEST_F(CloneRail, RailCountOneOpenAtStart) {
  // One copy on an open rail: m = 0 would divide; it sits at the rail's
  // start with scale 1, in pivot spacing and in bound spacing by count.
  for (const int spacing : {0, 1}) {
    SCOPED_TRACE(spacing);
    TestClone& k = Make(1);
    RailPair rails({V3(2, 1, 0), V3(8, 1, 0)}, false);
    RailSet r;
    r.spacing = spacing;
    r.count = 1;
    Set(k, r);
    Run(k, rails, 3.0);
    ExpectPoints(Origins(k), {V3(2, 1, 0)});
    ExpectNear(k.polys->insts.items[0]->size, size);
    clone.reset();
  }
}

TEST_F(CloneRail, RailZeroPitchNoCopies) {
  struct Case {
    const char* name;
    double sx, gap;
  } cases[] = {
      {"pitch 0", 1, -1},
      {"pitch below 0", 1, -3},
      {"count past 32 bits", 1e-12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClone& k = Make(c.sx);
    RailPair rails({V3(0, 0, 0), V3(10, 0, 0)}, false);
    RailSet r;
    r.spacing = 1;
    r.priority = 1;
    r.gap = c.gap;
    Set(k, r);
    Run(k, rails);
    EXPECT_EQ(k.polys->insts.count, 0);
    EXPECT_EQ(k.extentPnts.count, 0);
    clone.reset();
  }
}

TEST_F(CloneRail, RunsThatPlaceNothing) {
  struct Case {
    const char* name;
    int spacing, count;
    bool source;
  } cases[] = {
      {"spacing outside its values", 2, 3, true},
      {"count 0", 0, 0, true},
      {"count below 0, bound", 1, -2, true},
      {"no source", 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestClone& k = Make(1);
    if (!c.source) SetInt(k.Src(), CloneObj::kSrcType, 2);
    RailPair rails({V3(0, 0, 0), V3(10, 0, 0)}, false);
    RailSet r;
    r.spacing = c.spacing;
    r.count = c.count;
    Set(k, r);
    Run(k, rails);
    EXPECT_EQ(k.polys->insts.count, 0);
    clone.reset();
  }
}

TEST(CloneRailScene, RailZeroLengthSourceUnstretched) {
  // A selection without extent along the source frame's x: stretching it
  // to fill divided by 0 and wrote points that are not numbers.
  OrderElements el;
  el.AddPnt(V3(1, 0, 0));
  el.AddPnt(V3(1, 1, 0));
  el.AddPnt(V3(1, 1, 1));
  el.AddElem({0, 1, 2});
  TestClone k(el);
  SetInt(k.Src(), CloneObj::kSrcAxis, 2);
  CloneRailOpt* o = k.Rail();
  SetInt(o, CloneObj::kRailSpacing, 1);
  SetInt(o, CloneObj::kRailPriority, 1);
  SetInt(o, CloneObj::kRailScaling, 1);
  SetDbl(o, CloneObj::kRailGap, 0.6);
  RailPair rails({V3(0, 0, 0), V3(4, 0, 0)}, false);
  CSys<double> toolCs;
  ASSERT_TRUE(k.CalcObjCSys(toolCs));
  k.AllocRailClone(rails.Rail(), rails.Flat(), toolCs, *o, 1.0, 1e-6);
  // The integer part of (0.3 + 4 + 0.6) / 0.6: eight copies at (4 + 0.6)
  // / 8 = 0.575 apart, each as flat as the source; the eighth starts past
  // the rail's end, where its extent has no direction, and is skipped.
  ASSERT_EQ(k.refs.pnts.count, 21);
  for (int i = 0; i < k.refs.pnts.count; ++i) {
    const V3& p = k.refs.pnts.items[i];
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
  }
  for (int c = 0; c < 7; ++c) {
    SCOPED_TRACE(c);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(k.refs.pnts.items[3 * c + j].x, 0.575 * c, 1e-9);
  }
}

}  // namespace
