#include "geometry/offsets/REdg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Quad.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;
using Rail = EdgRail<double>;

// Rails whose points are told apart by their x: end points 1/2, matched
// 3/4, edge feet 5/6 (r1/r2); end 1 adds 100.
Rail MakeRail(int which, int kind, int state, int e) {
  Rail r;
  const double off = e == 1 ? 100 : 0;
  r.endPnt[e] = V3(1 + which + off, 0, 0);
  r.matched[e] = V3(3 + which + off, 0, 0);
  r.edgFoot[e] = V3(5 + which + off, 0, 0);
  r.endKind[e] = kind;
  r.endState[e] = state;
  return r;
}

TEST(EdgRailCalcCorn, PicksRailPointsAndCornerByStateAndKind) {
  std::unique_ptr<BaseSegment<double>> seg(BaseSegment<double>::CreateEmptySeg(SegType_Line));
  seg->AllocLine(V3(-7, 0, 0), V3(-9, 0, 0));
  struct {
    const char* name;
    int kind1, state1, state2;
    double a, corner, b;  // x at end 0
  } const cases[] = {
      {"either state 0: the edge's own control point", 3, 0, 1, 1, -7, 4},
      {"state 0 on the second rail", 1, 1, 0, 3, -7, 2},
      {"level ends meet halfway between the feet", 3, -1, -1, 1, 5.5, 2},
      {"nearer first rail keeps its own foot", 0, -1, 1, 1, 5, 4},
      {"nearer first rail matched: the other's foot", 0, 1, -1, 3, 6, 2},
      {"farther first rail: its foot when the other is matched", 1, -1, 1, 1, 5, 4},
      {"farther first rail: else the other's foot", 1, 1, -1, 3, 6, 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    for (int e : {0, 1}) {
      const Rail r1 = MakeRail(0, k.kind1, k.state1, e);
      const Rail r2 = MakeRail(1, 0, k.state2, e);
      V3 a, c, b;
      ASSERT_TRUE(Rail::CalcCorn(a, c, b, r1, r2, *seg, static_cast<e_FwdRev>(e)));
      const double off = e == 1 ? 100 : 0;
      EXPECT_EQ(a.x, k.a + off);
      EXPECT_EQ(b.x, k.b + off);
      // The control point at that end of the segment does not move with off.
      EXPECT_EQ(c.x, k.corner == -7 ? (e == 0 ? -7 : -9) : k.corner + off);
    }
  }
}

TEST(EdgRailCalcCorn, RefusesUnknownEndsAndEmptySegments) {
  std::unique_ptr<BaseSegment<double>> seg(BaseSegment<double>::CreateEmptySeg(SegType_Line));
  seg->AllocLine(V3(0, 0, 0), V3(1, 0, 0));
  const Rail r;
  V3 a(9, 9, 9), c(9, 9, 9), b(9, 9, 9);
  EXPECT_FALSE(Rail::CalcCorn(a, c, b, r, r, *seg, static_cast<e_FwdRev>(2)));
  EXPECT_EQ(c, V3(9, 9, 9));
  std::unique_ptr<BaseSegment<double>> empty(BaseSegment<double>::CreateEmptySeg(SegType_Bezier));
  EXPECT_FALSE(Rail::CalcCorn(a, c, b, r, r, *empty, e_Fwd));
  EXPECT_EQ(a, V3(9, 9, 9));
}



// A planar cubic from (0,0,0) to (3,0,0) bulging to +y, so its end tangents
// differ from its chord.
std::unique_ptr<BezierSegment<double>> Arch() {
  auto s = std::make_unique<BezierSegment<double>>();
  const V3 cps[4] = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {3, 0, 0}};
  s->AllocP(4);
  for (int i = 0; i < 4; ++i) s->PM(i).AllocCp(cps[i]);
  s->AllocDefKnot(false);
  return s;
}

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(SegRef, EndsAndInwardTangentsFollowTheDirection) {
  auto seg = Arch();
  struct Case {
    int reversed;
    V3 start, startIn, endIn;
  };
  // Forward: starts at (0,0,0) heading +y; ends heading (1,-1)/|..|, so the
  // inward tangent at the end is its negative.
  const Case cases[] = {{0, {0, 0, 0}, {0, 1, 0}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}},
                        {1, {3, 0, 0}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reversed);
    SegRef<double> r(seg.get(), c.reversed);
    ExpectNear(r.StartPnt(), c.start);
    ExpectNear(r.StartInNorm(), c.startIn);
    ExpectNear(r.EndInNorm(), c.endIn);
    std::unique_ptr<SegRef<double>> rev(r.CloneRev());
    EXPECT_EQ(rev->reversed, 1 - c.reversed);
    EXPECT_EQ(rev->segment, seg.get());
    EXPECT_FALSE(r.IsSurfEdg());
  }
  // No segment, or one collapsed to a point: zero vectors, no failure.
  SegRef<double> none;
  EXPECT_EQ(none.StartInNorm(), V3());
  EXPECT_EQ(none.EndInNorm(), V3());
  std::unique_ptr<BaseSegment<double>> dot(seg->CloneSingular(V3(1, 2, 3), -1));
  SegRef<double> collapsed(dot.get(), 0);
  EXPECT_EQ(collapsed.StartInNorm(), V3());
  ExpectNear(collapsed.StartPnt(), V3(1, 2, 3));
}

TEST(FlatSurEdgRef, OutwardRaysLieInThePlaneAcrossTheWalk) {
  auto seg = Arch();
  const V3 n(0, 0, 1);
  struct Case {
    int reversed, orientation;
  };
  for (const Case& c : {Case{0, CwAcw_Cw}, Case{0, CwAcw_Acw}, Case{1, CwAcw_Cw}, Case{1, CwAcw_Acw}}) {
    SCOPED_TRACE(testing::Message() << c.reversed << " " << c.orientation);
    FlatSurEdgRef<double> r(seg.get(), c.reversed, n, c.orientation);
    EXPECT_TRUE(r.IsSurfEdg());
    for (int i = 0; i < 4; ++i) {
      const BRay<double> ray = r.CalcPerpOut(i);
      V3 p;
      seg->CalcPnt(p, seg->CalcIsoT(c.reversed ? 3 - i : i));
      ExpectNear(ray.origin, p);
      EXPECT_NEAR(ray.dir.Len(), 1, 1e-12);
      EXPECT_NEAR(ray.dir.Dot(n), 0, 1e-12);
      // Walking the reference with N up: D x N (to the right) for a
      // clockwise face, N x D (to the left) otherwise.
      V3 d;
      seg->CalcTan(d, seg->CalcIsoT(c.reversed ? 3 - i : i));
      if (c.reversed) d = -d;
      const double left = d.x * ray.dir.y - d.y * ray.dir.x;  // z of d x dir
      EXPECT_NEAR(c.orientation == CwAcw_Cw ? -left : left, 1, 1e-12) << i;
    }
    std::unique_ptr<SegRef<double>> rev(r.CloneRev());
    const BRay<double> a = r.CalcPerpOut(0), b = rev->CalcPerpOut(3);
    ExpectNear(a.origin, b.origin);
    ExpectNear(a.dir, -b.dir);
    EXPECT_EQ(r.CalcPerpOut(4).dir, V3());
  }
}


using Seg = BaseSegment<double>;
using Segs = Container<Seg>;

// The fillet mode (a mode cell starts unset).
struct FilletMode : ec_RoundMode {
  FilletMode() { *IntM() = 0; }
};

template <class T>
void Push(Container<T>& c, T* item) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, 4);
}

// A surface that hands the edge ready-made sections across it (lines of
// length 3 from the edge points into the surface, along away) and the rails
// it is given.
struct StandIn : OSur<double> {
  using OSur<double>::OSur;
  V3 away;
  int sectionCount = -1;  // -1: one per distinct point of the edge
  bool flat = false;
  std::vector<std::pair<V3, V3>> rails;
  SurfEdgTopo railEdg;
  mutable int railCalls = 0;

  bool IsFlatOSur() const override { return flat; }
  Interval Sections(Segs& out, const Seg& e, bool towards) const {
    const int start = out.count;
    const int n = sectionCount >= 0 ? sectionCount : e.TpCount();
    for (int i = 0; i < n; ++i) {
      V3 p;
      e.CalcPnt(p, e.CalcIsoT(std::min(i, e.TpCount() - 1)));
      auto* s = towards ? new LineSegment<double>(p + away * 3.0, p) : new LineSegment<double>(p, p + away * 3.0);
      s->id = 7;
      s->PM(0).pnt = 5;
      s->PM(1).pnt = 6;
      Push(out, static_cast<Seg*>(s));
    }
    return Interval(start, n);
  }
  Interval CalcREdgIsoSegLeft(Segs& out, const SurfEdgTopo&, const Seg& e) const override {
    return Sections(out, e, false);
  }
  Interval CalcREdgIsoSegRight(Segs& out, const SurfEdgTopo&, const Seg& e) const override {
    return Sections(out, e, true);
  }
  bool CalcRailSeg(Segs& segs, DynamicArray<EdgRail<double>>& out, const Container<Element<double>>&,
                   const SurfEdgTopo&) const override {
    ++railCalls;
    for (const auto& r : rails) {
      EdgRail<double> e;
      e.seg = segs.count;
      e.surfEdg = railEdg;
      Push(segs, static_cast<Seg*>(new LineSegment<double>(r.first, r.second)));
      out.Add(e, 4);
    }
    return !rails.empty();
  }
};

// Two quads meeting at a right angle along the edge (0,0,0)-(2,0,0): quad 0
// lies in z = 0 towards -y, quad 1 in y = 0 towards +z. Quad 0 sees the edge
// clockwise, so it is the edge's right side.
struct RightAngleEdge {
  Nurbs<double> n;
  DynamicArray<double> offsets;
  Container<RCorn<double>> corners;
  Container<OSur<double>> surfs;
  Container<Edge<double>> edges;
  StandIn* right = nullptr;
  StandIn* left = nullptr;

  RightAngleEdge() {
    for (const V3& p : {V3(0, -3, 0), V3(2, -3, 0), V3(2, 0, 0), V3(0, 0, 0), V3(2, 0, 3), V3(0, 0, 3)})
      n.points.AddNewPoint(p, 8);
    auto add = [&](Element<double>* e) {
      e->elemI = n.elements.count;
      Push(n.elements, e);
    };
    add(new Quad<double>(n.points, nullptr, Vec4<int>(0, 1, 2, 3)));
    add(new Quad<double>(n.points, nullptr, Vec4<int>(3, 2, 4, 5)));
    n.AllocPntTopo();
    right = new StandIn(static_cast<const Surface<double>*>(n.elements.items[0]));
    right->away = V3(0, -1, 0);
    left = new StandIn(static_cast<const Surface<double>*>(n.elements.items[1]));
    left->away = V3(0, 0, 1);
    Push(surfs, static_cast<OSur<double>*>(right));
    Push(surfs, static_cast<OSur<double>*>(left));
  }
  // Quad 0's edge from point 2 to point 3 is edge 2.
  REdg<double>& Make() {
    auto* e = new REdg<double>(offsets, corners);
    const int at = edges.count;
    Push(edges, static_cast<Edge<double>*>(e));
    e->Alloc(surfs, n.elements, EdgTopo{0, 0, 2}, at);
    return *e;
  }
  // Corners and offsets through the class operation, one size list per edge.
  void Round(const std::vector<std::vector<double>>& sizes, double tol = 1e-6) {
    DynamicArray<double> vals;
    DynamicArray<Interval> intr;
    for (const auto& list : sizes) {
      intr.Add(Interval(vals.count, int(list.size())), 4);
      for (double v : list) vals.Add(v, 8);
    }
    const FilletMode fillet;
    REdg<double>::AllocIsoRounds(edges, ArrIntrArr<double, DynamicArray<double>, DynamicArray<Interval>>(vals, intr),
                                 fillet, tol);
  }
};

TEST(REdg, SectionsRunIntoTheEdgeOnTheRightAndOutOfItOnTheLeft) {
  RightAngleEdge f;
  REdg<double>& e = f.Make();
  ASSERT_EQ(e.rightSur, f.right);
  ASSERT_EQ(e.leftSur, f.left);
  ASSERT_EQ(e.rightSecs.count, 2);
  ASSERT_EQ(e.leftSecs.count, 2);
  for (int i = 0; i < 2; ++i) {
    const Seg& r = *e.secSegs.items[e.rightSecs.start + i];
    const Seg& l = *e.secSegs.items[e.leftSecs.start + i];
    V3 rEnd, lStart;
    r.CalcCp(rEnd, r.Count() - 1);
    l.CalcCp(lStart, 0);
    EXPECT_EQ(rEnd, lStart) << i;
    // Sections belong to no point and to no segment of the object.
    for (const Seg* s : {&r, &l}) {
      EXPECT_EQ(s->id, -1);
      for (int k = 0; k < s->Count(); ++k) EXPECT_EQ(s->PC(k).pnt, -1);
    }
  }
}

TEST(REdg, AnEdgeWithoutSurfacesOnBothSidesHasNoSections) {
  RightAngleEdge f;
  delete f.surfs.items[1];
  f.surfs.items[1] = nullptr;
  REdg<double>& e = f.Make();
  EXPECT_EQ(e.secSegs.count, 0);
  EXPECT_EQ(e.rightSecs, Interval());
  EXPECT_EQ(e.leftSecs, Interval());
  f.Round({{1, 1}});
  EXPECT_EQ(f.corners.count, 0);
  e.AllocRails(f.n.elements);
  EXPECT_EQ(f.right->railCalls, 0);
}

TEST(REdg, AFilletBetweenPlanesAtARightAngleTrimsBothSidesByItsRadius) {
  for (double radius : {0.5, 1.0, 2.5}) {
    SCOPED_TRACE(radius);
    RightAngleEdge f;
    REdg<double>& e = f.Make();
    f.Round({{radius, radius}});
    ASSERT_EQ(e.cornIntr, Interval(0, 2));
    ASSERT_EQ(e.fwdOff.count, 2);
    ASSERT_EQ(e.revOff.count, 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(f.corners.items[i]->IsValid());
      EXPECT_NEAR(f.offsets.items[e.fwdOff.start + i], radius, 1e-9);
      EXPECT_NEAR(f.offsets.items[e.revOff.start + i], -radius, 1e-9);
    }
  }
}

TEST(REdg, SizesDecideWhetherTheEdgeIsRounded) {
  struct Case {
    const char* what;
    std::vector<double> sizes;
    int leftSections;  // -1 as many as the right side
    int corners;
    std::vector<double> fwd;
  } const cases[] = {
      {"a round tapering from 0 is still a round", {0, 1}, -1, 2, {0, 1}},
      {"a round tapering to 0", {1, 0}, -1, 2, {1, 0}},
      {"all sizes 0 round nothing", {0, 0}, -1, 0, {}},
      {"a size that is not a number cuts nothing there", {std::nan(""), 1}, -1, 2, {0, 1}},
      {"too few sizes", {1}, -1, 0, {}},
      {"too many sizes", {1, 1, 1}, -1, 0, {}},
      {"sides with different section counts have no pairs", {1, 1}, 3, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RightAngleEdge f;
    f.left->sectionCount = c.leftSections;
    REdg<double>& e = f.Make();
    f.Round({c.sizes});
    EXPECT_EQ(f.corners.count, c.corners);
    EXPECT_EQ(e.cornIntr.count, c.corners);
    ASSERT_EQ(e.fwdOff.count, int(c.fwd.size()));
    for (int i = 0; i < e.fwdOff.count; ++i) {
      EXPECT_NEAR(f.offsets.items[e.fwdOff.start + i], c.fwd[i], 1e-9);
      EXPECT_NEAR(f.offsets.items[e.revOff.start + i], -c.fwd[i], 1e-9);
    }
  }
}

TEST(REdg, CornersAndOffsetsOfManyEdgesOutgrowTheRoomGiven) {
  RightAngleEdge f;
  REdg<double>& a = f.Make();
  REdg<double>& b = f.Make();
  // Room for one corner and two values; each edge needs two and four.
  f.corners.ReAllocMem(1);
  f.offsets.ReAllocMem(2);
  const FilletMode fillet;
  DynamicArray<double> vals;
  for (double v : {1.0, 1.0}) vals.Add(v, 2);
  const IntrArr<double, DynamicArray<double>> sizes(Interval(0, 2), vals);
  a.AllocREdgRCornFast(sizes, fillet, 1e-6, 1);
  b.AllocREdgRCornFast(sizes, fillet, 1e-6, 1);
  ASSERT_EQ(f.corners.count, 4);
  EXPECT_EQ(a.cornIntr, Interval(0, 2));
  EXPECT_EQ(b.cornIntr, Interval(2, 2));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.corners.items[i]->index, i);
  ASSERT_EQ(f.offsets.count, 8);
  EXPECT_EQ(b.fwdOff, Interval(4, 2));
  EXPECT_EQ(b.revOff, Interval(6, 2));
  EXPECT_NEAR(f.offsets.items[5], 1, 1e-9);
  EXPECT_NEAR(f.offsets.items[7], -1, 1e-9);
  // A size list that lies outside its array is refused.
  REdg<double>& c = f.Make();
  c.AllocREdgRCornFast(IntrArr<double, DynamicArray<double>>(Interval(1, 2), vals), fillet, 1e-6, 1);
  EXPECT_EQ(c.cornIntr.count, 0);
}

TEST(REdg, RailsComeOnlyAfterCornersAndSpanAllOfBothSides) {
  RightAngleEdge f;
  f.right->rails = {{V3(0, -1, 0), V3(1, -1, 0)}, {V3(1, -1, 0), V3(2, -1, 0)}};
  f.left->rails = {{V3(0, 0, 1), V3(2, 0, 1)}};
  REdg<double>& e = f.Make();
  e.AllocRails(f.n.elements);
  EXPECT_EQ(e.railSegs.count, 0);
  EXPECT_EQ(e.rightRange, Interval());
  f.Round({{1, 1}});
  e.AllocRails(f.n.elements);
  EXPECT_EQ(e.railSegs.count, 3);
  EXPECT_EQ(e.rightRange, Interval(0, 2));
  EXPECT_EQ(e.leftRange, Interval(0, 1));
  Interval r, l;
  EXPECT_FALSE(e.CalcPatchRailsIntr(r, l));  // 2 right rails, 1 left
}

// Rails laid by hand: right rails along y = -1, left along z = 1, over the
// straight or curved edge seg.
struct HandRails {
  DynamicArray<double> offsets;
  Container<RCorn<double>> corners;
  REdg<double> e{offsets, corners};
  StandIn rightSur, leftSur;

  void AddRail(bool right, const V3& a, const V3& b) {
    EdgRail<double> r;
    r.seg = e.railSegs.count;
    Push(e.railSegs, static_cast<Seg*>(new LineSegment<double>(a, b)));
    (right ? e.rightRails : e.leftRails).Add(r, 4);
    (right ? e.rightRange : e.leftRange) = Interval(0, (right ? e.rightRails : e.leftRails).count);
  }
  void Sides() {
    e.rightSur = &rightSur;
    e.leftSur = &leftSur;
  }
};

TEST(REdg, StraightEdgeProjectsTheOuterRailEndsOntoItsEndRays) {
  struct Case {
    const char* what;
    double leftStart;  // x of the left rail's start
    int rightKind, leftKind;
  } const cases[] = {
      {"level ends", 1, 3, 3},
      {"level within 1e-10", 1 + 5e-11, 3, 3},
      {"the left rail starts farther along", 1.5, 0, 1},
      {"the left rail starts before the right one", 0.25, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandRails h;
    h.e.seg = new LineSegment<double>(V3(0, 0, 0), V3(4, 0, 0));
    h.AddRail(true, V3(1, -1, 0), V3(3, -1, 0));
    h.AddRail(false, V3(c.leftStart, 0, 1), V3(3, 0, 1));
    h.e.AllocRailsProjections();
    const EdgRail<double>& r = h.e.rightRails.items[0];
    const EdgRail<double>& l = h.e.leftRails.items[0];
    EXPECT_EQ(r.endPnt[0], V3(1, -1, 0));
    EXPECT_EQ(l.endPnt[1], V3(3, 0, 1));
    ExpectNear(r.edgFoot[0], V3(1, 0, 0));
    ExpectNear(l.edgFoot[0], V3(c.leftStart, 0, 0));
    ExpectNear(r.edgFoot[1], V3(3, 0, 0));
    // The matched point faces the other rail's end on the own end tangent.
    ExpectNear(r.matched[0], V3(c.leftStart, -1, 0));
    EXPECT_NEAR(r.matchedT[0], c.leftStart - 1, 1e-12);
    ExpectNear(l.matched[0], V3(1, 0, 1));
    EXPECT_EQ(r.endKind[0], c.rightKind);
    EXPECT_EQ(l.endKind[0], c.leftKind);
    EXPECT_EQ(r.endKind[1], 3);
    EXPECT_EQ(l.endKind[1], 3);
    V3 a, corner, b;
    ASSERT_TRUE(EdgRail<double>::CalcCorn(a, corner, b, r, l, *h.e.seg, e_Fwd));
    if (c.rightKind == 3) ExpectNear(corner, (V3(1, 0, 0) + V3(c.leftStart, 0, 0)) * 0.5);
  }
}

TEST(REdg, CurvedEdgeBetweenGridSurfacesKeepsOnlyTheEndPoints) {
  HandRails h;
  h.Sides();
  h.e.seg = Arch().release();
  h.e.seg->AllocLength(1e-10);
  h.AddRail(true, V3(0.5, 0, -1), V3(2.5, 0, -1));
  h.AddRail(false, V3(0.5, 0, 1), V3(2.5, 0, 1));
  h.e.AllocRailsProjections();
  for (const EdgRail<double>* r : {&h.e.rightRails.items[0], &h.e.leftRails.items[0]}) {
    EXPECT_EQ(r->endPnt[0].x, 0.5);
    EXPECT_EQ(r->endPnt[1].x, 2.5);
    for (int end : {0, 1}) {
      EXPECT_EQ(r->edgFoot[end], V3());
      EXPECT_EQ(r->matched[end], V3());
      EXPECT_EQ(r->matchedT[end], std::numeric_limits<double>::max());
      EXPECT_EQ(r->endKind[end], -1);
    }
  }
}

TEST(REdg, CurvedEdgeNextToAFlatSurfaceProjectsThatSide) {
  HandRails h;
  h.Sides();
  h.rightSur.flat = true;
  // A straight line as a cubic: curved to the kernel, straight to check.
  auto s = std::make_unique<BezierSegment<double>>();
  s->AllocP(4);
  for (int i = 0; i < 4; ++i) s->PM(i).AllocCp(V3(i * 4.0 / 3, 0, 0));
  s->AllocDefKnot(false);
  s->AllocLength(1e-10);
  h.e.seg = s.release();
  ASSERT_FALSE(h.e.seg->IsLSEG());
  h.AddRail(true, V3(1, -1, 0), V3(3, -1, 0));
  h.AddRail(false, V3(2, 0, 1), V3(3, 0, 1));
  h.e.AllocRailsProjections();
  const EdgRail<double>& r = h.e.rightRails.items[0];
  const EdgRail<double>& l = h.e.leftRails.items[0];
  ExpectNear(r.edgFoot[0], V3(1, 0, 0));
  ExpectNear(r.matched[0], V3(2, -1, 0));
  EXPECT_EQ(l.edgFoot[0], V3());  // the grid side keeps its own ends
  EXPECT_EQ(r.endKind[0], 0);
  EXPECT_EQ(l.endKind[0], 1);
  EXPECT_EQ(r.endKind[1], 3);
}

TEST(REdg, RailsThatNameNoSegmentAreNotProjected) {
  HandRails h;
  h.e.seg = new LineSegment<double>(V3(0, 0, 0), V3(4, 0, 0));
  h.AddRail(true, V3(1, -1, 0), V3(3, -1, 0));
  h.AddRail(false, V3(1, 0, 1), V3(3, 0, 1));
  h.e.leftRails.items[0].seg = 9;
  h.e.AllocRailsProjections();
  EXPECT_EQ(h.e.rightRails.items[0].endKind[0], -1);
  Interval r, l;
  ASSERT_TRUE(h.e.CalcPatchRailsIntr(r, l));
  h.e.rightRange = Interval(0, 3);  // more rails than the edge has
  EXPECT_FALSE(h.e.CalcPatchRailsIntr(r, l));
}

TEST(REdg, OuterRailsByEndAndSide) {
  HandRails h;
  for (int i = 0; i < 3; ++i) h.AddRail(true, V3(i, -1, 0), V3(i + 1, -1, 0));
  for (int i = 0; i < 2; ++i) h.AddRail(false, V3(i, 0, 1), V3(i + 1, 0, 1));
  h.e.rightRange = Interval(1, 2);
  struct Case {
    int end, side;
    bool right;
    int index;
  } const cases[] = {{0, 0, true, 1}, {1, 1, true, 2}, {0, 1, false, 0}, {1, 0, false, 1}};
  for (const Case& c : cases) {
    const EdgRail<double>* r = h.e.FindAcwEdgRailMP(static_cast<e_FwdRev>(c.end), static_cast<e_CwAcw>(c.side));
    EXPECT_EQ(r, &(c.right ? h.e.rightRails : h.e.leftRails).items[c.index]) << c.end << c.side;
  }
  h.e.leftRange = Interval();
  EXPECT_EQ(h.e.FindAcwEdgRailMP(e_Fwd, CwAcw_Acw), nullptr);
}

// Two edges of one quad surface meeting at its corner between edge 0 and
// edge 1, each with three right rails (and one left rail). Rail j of edge k
// runs from point 100k + 2j to 100k + 2j + 1.
struct RailCorner {
  Nurbs<double> n;
  DynamicArray<double> offsets;
  Container<RCorn<double>> corners;
  Container<OSur<double>> surfs;
  Container<Edge<double>> edges;
  REdg<double>* e[2] = {};

  RailCorner(int rev0, int rev1) {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) n.points.AddNewPoint(p, 4);
    Push(n.elements, static_cast<Element<double>*>(new Quad<double>(n.points, nullptr, Vec4<int>(0, 1, 2, 3))));
    auto* s = new StandIn(static_cast<const Surface<double>*>(n.elements.items[0]));
    Push(surfs, static_cast<OSur<double>*>(s));
    for (int k = 0; k < 2; ++k) {
      e[k] = new REdg<double>(offsets, corners);
      Push(edges, static_cast<Edge<double>*>(e[k]));
      e[k]->rightSur = s;
      for (int j = 0; j < 3; ++j) AddRail(*e[k], true, 100 * k + 2 * j);
      AddRail(*e[k], false, 100 * k + 50);
    }
    s->edgMap.items[0] = FwdEdgI{0, rev0};
    s->edgMap.items[1] = FwdEdgI{1, rev1};
  }
  static void AddRail(REdg<double>& edge, bool right, int p) {
    EdgRail<double> r;
    r.seg = edge.railSegs.count;
    auto* s = new LineSegment<double>(V3(p, 0, 0), V3(p + 1, 0, 0));
    for (int i = 0; i < 2; ++i) {
      s->PM(i).pnt = p + i;
      s->PM(i).state = 3;
    }
    Push(edge.railSegs, static_cast<Seg*>(s));
    auto& rails = right ? edge.rightRails : edge.leftRails;
    rails.Add(r, 4);
    (right ? edge.rightRange : edge.leftRange) = Interval(0, rails.count);
  }
  PRef<double>& Ref(int k, int rail, int end) { return e[k]->railSegs.items[rail]->PM(end); }
};

TEST(REdg, RailRangesAtASurfaceCornerLoseAtMostOneRailEach) {
  struct Case {
    const char* what;
    int rev0, rev1;
    // Rail of edge 0 and its end, rail of edge 1 and its end made to share
    // a point (-1: none); state 0 makes the slots differ.
    int rail0, end0, rail1, end1, state;
    Interval range0, range1;
  } const cases[] = {
      {"outermost rails already meet", 0, 0, 2, 1, 0, 0, 3, {0, 3}, {0, 3}},
      {"the second rails meet", 0, 0, 1, 1, 1, 0, 3, {0, 2}, {1, 2}},
      {"the third rails meet: still one each", 0, 0, 0, 1, 2, 0, 3, {0, 2}, {1, 2}},
      {"same point index in another buffer slot", 0, 0, 1, 1, 1, 0, 0, {0, 3}, {0, 3}},
      {"no rails meet", 0, 0, -1, 0, 0, 0, 3, {0, 3}, {0, 3}},
      {"both edges seen reversed", 1, 1, 1, 0, 1, 1, 3, {1, 2}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RailCorner f(c.rev0, c.rev1);
    if (c.rail0 >= 0) {
      PRef<double>& b = f.Ref(1, c.rail1, c.end1);
      b.pnt = 77;
      b.state = c.state;
      f.Ref(0, c.rail0, c.end0).pnt = 77;
    }
    REdg<double>::ConnectRailEndsCorn(f.edges, f.surfs);
    EXPECT_EQ(f.e[0]->rightRange, c.range0);
    EXPECT_EQ(f.e[1]->rightRange, c.range1);
    EXPECT_EQ(f.e[0]->leftRange, Interval(0, 1));
  }
}

TEST(REdg, RailEndsAtACornerNeedRailsOnBothSidesOfBothEdges) {
  RailCorner f(0, 0);
  f.Ref(0, 1, 1).pnt = 77;
  f.Ref(1, 1, 0).pnt = 77;
  f.e[1]->leftRange = Interval();
  f.e[0]->rightRails.items[2].seg = 40;  // names no segment: never matches
  REdg<double>::ConnectRailEndsCorn(f.edges, f.surfs);
  EXPECT_EQ(f.e[0]->rightRange, Interval(0, 3));
  f.e[1]->leftRange = Interval(0, 1);
  REdg<double>::ConnectRailEndsCorn(f.edges, f.surfs);
  EXPECT_EQ(f.e[0]->rightRange, Interval(0, 2));
}

// A strip of two rail pairs over the edge x in [0, 2]: right rails along
// (x, -1, 0), left rails along (x, 0, 1), each pair's rounds quarter-ish
// arcs through (x, 0, 0) at its two rail points.
struct Strip : HandRails {
  Points<double> pts;
  Container<Element<double>> out;
  NewPntCnt cnt;

  Strip() {
    e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
    for (int i = 0; i < 2; ++i) {
      AddRail(true, V3(i, -1, 0), V3(i + 1, -1, 0));
      AddRail(false, V3(i, 0, 1), V3(i + 1, 0, 1));
      e.roundIntrs.Add(Interval(e.roundSegs.count, 2), 2);
      for (int k = 0; k < 2; ++k) {
        auto* r = new BezierSegment<double>();
        r->AllocP(3);
        const double x = i + k;
        r->PM(0).AllocCp(V3(x, -1, 0));
        r->PM(1).AllocCp(V3(x, 0, 0));
        r->PM(2).AllocCp(V3(x, 0, 1));
        r->AllocDefKnot(false);
        Push(e.roundSegs, static_cast<Seg*>(r));
      }
    }
  }
  // The control points of edge edg of patch j, first to last.
  std::vector<const PRef<double>*> EdgRefs(int j, int edg) const {
    const Element<double>& p = *out.items[j];
    std::vector<const PRef<double>*> v;
    for (int i = 0; i < p.EdgPntCount(EdgTopo{j, 0, edg}); ++i) {
      PntTopo pt = p.FreshPT();
      p.CalcPT(pt, j, 0, edg, i);
      v.push_back(&p.PC(pt));
    }
    return v;
  }
};

TEST(REdg, PatchesOfConsecutiveRailPairsShareTheirCommonEdgePoints) {
  Strip s;
  s.e.AllocEdgPatch(s.cnt, s.out, s.pts, 4);
  ASSERT_EQ(s.e.patchRange, Interval(0, 2));
  ASSERT_EQ(s.out.count, 2);
  const auto a = s.EdgRefs(0, 1), b = s.EdgRefs(1, 3);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 2u);
  std::vector<int> pa, pb;
  for (const auto* r : a) pa.push_back(r->pnt);
  for (const auto* r : b) pb.push_back(r->pnt);
  std::sort(pa.begin(), pa.end());
  std::sort(pb.begin(), pb.end());
  EXPECT_EQ(pa, pb);
  for (int p : pa) EXPECT_GE(p, 0);
  // Both end edges of the strip are reachable for the corners.
  std::unique_ptr<ElemEdgRef<double>> last(s.e.CalcAcwRoundSeg(s.out, e_Rev));
  std::unique_ptr<ElemEdgRef<double>> first(s.e.CalcAcwRoundSeg(s.out, e_Fwd));
  ASSERT_TRUE(last && first);
  EXPECT_EQ(last->surfEdg, (SurfEdgTopo{1, 0, 1, 0}));
  EXPECT_EQ(first->surfEdg, (SurfEdgTopo{0, 0, 3, 0}));
  EXPECT_EQ(last->element, s.out.items[1]);
}

TEST(REdg, APairWithoutRoundsBreaksTheStrip) {
  Strip s;
  s.e.roundIntrs.items[0] = Interval();
  s.e.AllocEdgPatch(s.cnt, s.out, s.pts, 4);
  EXPECT_EQ(s.out.count, 1);
  EXPECT_EQ(s.e.patchRange, Interval(0, 1));
  // A round interval past the round segments builds nothing.
  Strip t;
  t.e.roundIntrs.items[1] = Interval(2, 5);
  t.e.AllocEdgPatch(t.cnt, t.out, t.pts, 4);
  EXPECT_EQ(t.out.count, 1);
  // Unequal rail ranges: no strip at all, no end edge.
  Strip u;
  u.e.leftRange = Interval(0, 1);
  u.e.AllocEdgPatch(u.cnt, u.out, u.pts, 4);
  EXPECT_EQ(u.out.count, 0);
  EXPECT_EQ(u.e.CalcAcwRoundSeg(u.out, e_Fwd), nullptr);
}

TEST(REdg, DrawDotsEveryRoundSegment) {
  Strip s;
  geom_test::RecordingViewport<double> vp;
  s.e.Draw(vp);
  EXPECT_FALSE(vp.pnts.empty());
  for (const auto& p : vp.pnts) {
    EXPECT_EQ(p.brush, 0);
    EXPECT_EQ(p.col, 1);
    EXPECT_TRUE(p.p.x >= 0 && p.p.x <= 2 && p.p.y <= 0 && p.p.z >= 0);
  }
  HandRails bare;
  geom_test::RecordingViewport<double> none;
  bare.e.Draw(none);
  EXPECT_TRUE(none.pnts.empty());
}

TEST(REdg, SectionRoundsNeedRailsOfEqualPointCounts) {
  Strip s;
  RoundOpt opt;
  s.e.roundIntrs.Reset();
  // Rails naming no output element: the surface operation rounds nothing.
  s.e.AllocEdgRoundsRefFSurEdg(s.out, opt);
  ASSERT_EQ(s.e.roundIntrs.count, 2);
  EXPECT_EQ(s.e.roundIntrs.items[0].count, 0);
  // A pair whose rails differ in point count is left without rounds, and
  // a rail naming no segment stops the walk.
  auto* cubic = Arch().release();
  delete s.e.railSegs.items[0];
  s.e.railSegs.items[0] = cubic;
  s.e.rightRails.items[1].seg = 99;
  s.e.AllocEdgRoundsRefFSurEdg(s.out, opt);
  EXPECT_EQ(s.e.roundIntrs.items[0], Interval());
  EXPECT_EQ(s.e.roundIntrs.items[1], Interval());
}

TEST(ElemEdgRef, FollowsTheElementsEdgeAndItsOutwardRays) {
  Points<double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) pts.AddNewPoint(p, 4);
  const Quad<double> quad(pts, nullptr, Vec4<int>(0, 1, 2, 3));
  FlatSurface<double> q(pts, quad);
  q.elemI = 0;
  ElemEdgRef<double> fwd(&q, SurfEdgTopo{0, 0, 1, CwAcw_Cw});
  EXPECT_EQ(fwd.segment, q.EdgSeg(EdgTopo{0, 0, 1}));
  EXPECT_EQ(fwd.reversed, 0);
  EXPECT_TRUE(fwd.IsSurfEdg());
  std::unique_ptr<SegRef<double>> rev(fwd.CloneRev());
  auto* r = dynamic_cast<ElemEdgRef<double>*>(rev.get());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reversed, 1);
  EXPECT_EQ(r->surfEdg.dir, 1);
  ElemEdgRef<double> unset(&q, SurfEdgTopo{0, 0, 1, -1});
  EXPECT_EQ(unset.reversed, 0);
  // Edge 1 runs (1,0) -> (1,1); outside is +x at both of its points.
  for (int i = 0; i < 2; ++i) {
    const BRay<double> a = fwd.CalcPerpOut(i), b = r->CalcPerpOut(1 - i);
    ExpectNear(a.dir, V3(1, 0, 0));
    ExpectNear(a.origin, V3(1, i, 0));
    ExpectNear(b.origin, a.origin);
  }
  EXPECT_EQ(fwd.CalcPerpOut(2).dir, V3());
  // The flat-face reference on the same edge with the quad's normal and
  // orientation points the same way as the quad itself.
  V3 n;
  ASSERT_TRUE(q.CalcSurfNorm(n));
  FlatSurEdgRef<double> flat(fwd.segment, 0, n, q.Orient());
  ExpectNear(flat.CalcPerpOut(0).dir, V3(1, 0, 0));
  ElemEdgRef<double> none(nullptr, SurfEdgTopo{0, 0, 1, 0});
  EXPECT_EQ(none.segment, nullptr);
  EXPECT_EQ(none.CalcPerpOut(0).dir, V3());
}


// Two flat output surfaces trimmed back from the edge (0,0,0)-(2,0,0) by 1:
// out 0 in z = 0 ending at y = -1 (its edge 2 is the right rail), out 1 in
// y = 0 starting at z = 1 (its edge 0 the left rail).
TEST(REdg, FlatSidesGetRoundsAndAStripBetweenTheirRails) {
  HandRails h;
  Points<double> pts;
  Container<Element<double>> out;
  for (const V3& p : {V3(0, -3, 0), V3(2, -3, 0), V3(2, -1, 0), V3(0, -1, 0), V3(0, 0, 1), V3(2, 0, 1), V3(2, 0, 3),
                      V3(0, 0, 3)})
    pts.AddNewPoint(p, 8);
  for (const Vec4<int>& q : {Vec4<int>(0, 1, 2, 3), Vec4<int>(4, 5, 6, 7)}) {
    const Quad<double> quad(pts, nullptr, q);
    auto* f = new FlatSurface<double>(pts, quad);
    f->elemI = out.count;
    Push(out, static_cast<Element<double>*>(f));
  }
  h.e.seg = new LineSegment<double>(V3(0, 0, 0), V3(2, 0, 0));
  h.AddRail(true, V3(0, -1, 0), V3(2, -1, 0));
  h.AddRail(false, V3(0, 0, 1), V3(2, 0, 1));
  h.e.rightRails.items[0].surfEdg = SurfEdgTopo{0, 0, 2, 1};
  h.e.leftRails.items[0].surfEdg = SurfEdgTopo{1, 0, 0, 0};
  h.e.AllocRailsProjections();
  ASSERT_EQ(h.e.rightRails.items[0].endKind[0], 3);

  RoundOpt opt;
  *dynamic_cast<EnumICell*>(static_cast<Tag*>(opt.TagAt(RoundOpt::kMode))->GetM())->IntM() = 0;
  h.e.AllocEdgRoundsRefFSurEdg(out, opt);
  ASSERT_EQ(h.e.roundIntrs.count, 1);
  ASSERT_EQ(h.e.roundIntrs.items[0].count, 2);
  // Each round runs from the right rail's end over the edge to the left's.
  for (int k = 0; k < 2; ++k) {
    const Seg& r = *h.e.roundSegs.items[h.e.roundIntrs.items[0].start + k];
    V3 a, b;
    r.CalcCp(a, 0);
    r.CalcCp(b, r.Count() - 1);
    ExpectNear(a, V3(2.0 * k, -1, 0));
    ExpectNear(b, V3(2.0 * k, 0, 1));
  }

  NewPntCnt cnt;
  h.e.AllocEdgPatch(cnt, out, pts, 4);
  ASSERT_EQ(h.e.patchRange, Interval(2, 1));
  const Element<double>& strip = *out.items[2];
  EXPECT_GE(strip.Type(), 6);
  // The strip's two long edges lie on the two rails.
  std::vector<V3> corners;
  for (int edg = 0; edg < 4; ++edg) {
    PntTopo pt = strip.FreshPT();
    strip.CalcPT(pt, 2, 0, edg, 0);
    V3 p;
    strip.CalcIsoPnt(p, pt);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    corners.push_back(p);
  }
  int onRight = 0, onLeft = 0;
  for (const V3& p : corners) {
    onRight += std::abs(p.y + 1) < 1e-9 && std::abs(p.z) < 1e-9;
    onLeft += std::abs(p.y) < 1e-9 && std::abs(p.z - 1) < 1e-9;
  }
  EXPECT_EQ(onRight, 2);
  EXPECT_EQ(onLeft, 2);
}


// A flat face's side reference, given the face's normal and orientation,
// leaves the face where the face itself says outwards, whichever way the
// face was built.
TEST(FlatSurEdgRef, AgreesWithTheFacesOwnOutwardRay) {
  Points<double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) pts.AddNewPoint(p, 4);
  DynamicArray<int> idx;
  for (int i : {0, 1, 2, 3}) idx.Add(i, 4);
  for (e_CwAcw orient : {CwAcw_Cw, CwAcw_Acw}) {
    SCOPED_TRACE(orient);
    FlatSurface<double> f(pts, new NurbsCurve<double>(pts, idx, true), orient);
    f.elemI = 0;
    V3 n;
    ASSERT_TRUE(f.CalcSurfNorm(n));
    for (int edg = 0; edg < f.EdgCount(0); ++edg) {
      FlatSurEdgRef<double> r(f.EdgSeg(EdgTopo{0, 0, edg}), 0, n, orient);
      PntTopo pt = f.FreshPT();
      f.CalcPT(pt, 0, 0, edg, 0);
      BRay<double> own;
      ASSERT_TRUE(f.CalcEdgIsoPerpOut(own, pt));
      const BRay<double> ref = r.CalcPerpOut(0);
      ExpectNear(ref.origin, own.origin);
      ExpectNear(ref.dir, own.dir);
    }
  }
}

}  // namespace
