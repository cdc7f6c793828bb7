// The handles of the construction-plane tools: depth, construction points,
// the work plane's origin and the ray value handle.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/math/VectorArray.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/curves/NurbsCurve.h"
#include "tools/framework/BoundValue_testutil.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/WrapPick_testutil.h"

namespace {

// The tolerance is absolute and applies to each axis separately. A failure is reported at these
// lines rather than at the caller's, so table tests need a trace to tell their rows apart.
void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Grip-only is derived from the disabled answer: a disabled handle is never grip-only, whatever
// the alignment. The row {false, 2} shows it, since alignment 2 alone would give true.
TEST(DepthHnd, DisabledFacingTheViewGripOnlyWhenOblique) {
  PlaneToolFixture f;
  DepthHnd d(Vec3<double>(), f.tool);
  struct Case {
    bool enabled;
    int alignment;
    bool disabled, gripOnly;
  } cases[] = {
      {true, 0, false, false}, {true, 1, true, false}, {true, 2, false, true},
      {false, 0, true, false}, {false, 2, true, false},
  };
  // One handle serves every row, so the enabled state has to be set again before the queries.
  for (const Case& c : cases) {
    d.SetEnabled(c.enabled);
    EXPECT_EQ(d.IsDisabledViewport(c.alignment), c.disabled) << c.enabled << " " << c.alignment;
    EXPECT_EQ(d.IsGripONLY(c.alignment), c.gripOnly) << c.enabled << " " << c.alignment;
  }
  EXPECT_TRUE(d.IsDepthHnd());
  EXPECT_TRUE(d.CanBeMoveByPivot());
  EXPECT_EQ(d.priority, 1);
}

TEST(DepthHnd, TheOtherKindsAnswerTheirAlignments) {
  PlaneToolFixture f;
  CsHnd grip(Vec3<double>(), f.tool, CsHnd::kGripOnly);
  OriginHnd o(Vec3<double>(), f.tool);
  // The grip-only answer of a CsHnd comes from its flag alone. At alignment 0 the handle is
  // disabled and still answers true, unlike a DepthHnd, while an OriginHnd answers false at each
  // of the three.
  for (int a : {0, 1, 2}) {
    EXPECT_EQ(grip.IsDisabledViewport(a), a == 0);
    EXPECT_TRUE(grip.IsGripONLY(a));
    EXPECT_EQ(o.IsDisabledViewport(a), a != 0);
    EXPECT_FALSE(o.IsGripONLY(a));
  }
  EXPECT_FALSE(CsHnd(Vec3<double>(), f.tool, 0).IsGripONLY(2));
  EXPECT_TRUE(f.pivot.IsPivot());
  // GetCsHndType returns the raw flag bits, so a caller has to mask them instead of comparing with
  // a single flag.
  EXPECT_EQ(f.pivot.GetCsHndType(), CsHnd::kPivot | CsHnd::kPlus);
  EXPECT_EQ(f.pivot.WorkUcs(), f.tool.WorkUcs());
}

// The snap lies at z 0.75 and the pivot at z 0, so the depth is 0.75. The handle returns to pivot
// + Z x depth, which drops the snap's y of 3.
TEST(DepthHnd, MoveInASideViewTakesTheHeightAboveThePivot) {
  PlaneToolFixture f;
  f.pivot.pos = Vec3<double>(1, 1, 0);
  // The pivot position was assigned directly, without a drag, so the tool's origin has to be
  // brought along by hand.
  f.tool.ToolCSysOriginModif(f.pivot.pos);
  DepthHnd d(f.pivot.pos, f.tool);
  ObserveHnd(f.tool, d);
  ViewOf side(0);
  PlainEvent ev;
  Aim(ev, side, Vec3<double>(5, 1, 0.75), Vec3<double>(-1, 0, 0), Vec3<double>(1, 3, 0.75));
  d.MoveHnd(ev);
  EXPECT_DOUBLE_EQ(f.tool.Depth(), 0.75);
  ExpectNear(d.pos, Vec3<double>(1, 1, 0.75));
  ExpectNear(d.downPos, d.pos);
  // A broken event never reaches the stored depth.
  ev.snapOut = Vec3<double>(kNaN, 0, kNaN);
  d.MoveHnd(ev);
  EXPECT_DOUBLE_EQ(f.tool.Depth(), 0.75);
}

// The three aims run on one handle, and each expects a depth different from the one before, so a
// move that did nothing would be noticed.
TEST(DepthHnd, MoveInPerspectiveFollowsTheEyeRayOrTheSnapFarAway) {
  PlaneToolFixture f;
  DepthHnd d(Vec3<double>(), f.tool);
  ObserveHnd(f.tool, d);
  ViewOf persp(6);
  PlainEvent ev;
  // An eye ray square to the depth axis still gives its height.
  Aim(ev, persp, Vec3<double>(0, -5, 0.4), Vec3<double>(0, 1, 0), Vec3<double>(7, 7, 7));
  d.MoveHnd(ev);
  EXPECT_NEAR(f.tool.Depth(), 0.4, 1e-12);
  // 300 pixels from the axis: the snapped position projected on the axis.
  Aim(ev, persp, Vec3<double>(3, -5, 0.4), Vec3<double>(0, 1, 0), Vec3<double>(3, 0, 0.9));
  d.MoveHnd(ev);
  EXPECT_NEAR(f.tool.Depth(), 0.9, 1e-12);
  // An eye ray along the axis defines no depth: 0.
  Aim(ev, persp, Vec3<double>(0, 0, 5), Vec3<double>(0, 0, -1), Vec3<double>(0, 0, 2));
  d.MoveHnd(ev);
  EXPECT_DOUBLE_EQ(f.tool.Depth(), 0.0);
}

// A bare tool has neither a pivot nor a work plane to measure from. Moving and refreshing must
// then leave depth and position as they were, and Draw reports false.
TEST(DepthHnd, NothingWithoutPivotOrPlane) {
  CsTool tool;
  DepthHnd d(Vec3<double>(4, 4, 4), tool);
  ViewOf side(0);
  PlainEvent ev;
  Aim(ev, side, Vec3<double>(), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 3));
  d.MoveHnd(ev);
  d.RefreshPos();
  EXPECT_DOUBLE_EQ(tool.Depth(), 0.0);
  ExpectNear(d.pos, Vec3<double>(4, 4, 4));
  RecordingViewport vp;
  EXPECT_FALSE(d.Draw(vp));
}

TEST(DepthHnd, DrawsADiamondObliqueAndTheTopEdgeOn) {
  PlaneToolFixture f;
  SetDblAt(f.tool, CsTool::kDepth, 2.0);
  DepthHnd d(Vec3<double>(), f.tool);
  ObserveHnd(f.tool, d);
  d.RefreshPos();
  ExpectNear(d.pos, Vec3<double>(0, 0, 2));
  ViewOf persp(7);
  ASSERT_TRUE(d.Draw(persp));
  // Four sides of the diamond and, last, the line down to the plane. The corners lie 0.08 from the
  // handle along the tool's X and Y.
  ASSERT_EQ(persp.lines.size(), 5u);
  ExpectNear(persp.lines[0].a, Vec3<double>(0.08, 0, 2));
  ExpectNear(persp.lines[0].b, Vec3<double>(0, -0.08, 2));  // Y = X x Z
  ExpectNear(persp.lines[4].b, Vec3<double>(0, 0, 0));  // the foot on the plane
  EXPECT_EQ(persp.lines[4].col, 0);
  // Seen edge-on, the top is a single line between the min and max corners of the button box,
  // lifted to the depth: (0, 0) and (3, 1) become (0, 0, 2) and (3, 1, 2).
  f.tool.buttonBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(3, 1));
  ViewOf side(0);
  ASSERT_TRUE(d.Draw(side));
  ASSERT_EQ(side.lines.size(), 1u);
  ExpectNear(side.lines[0].a, Vec3<double>(0, 0, 2));
  ExpectNear(side.lines[0].b, Vec3<double>(3, 1, 2));
  // Looking down the depth axis there is nothing to show, and Draw says so by returning false.
  ViewOf top(2);
  EXPECT_FALSE(d.Draw(top));
}

// Raising the plane by 0.5 takes 0.5 off the depth, 2.0 to 1.5, and lifts the pivot, the corner
// and the plane's origin by the same amount. The top stays at 0.5 + 1.5 = 2.
TEST(OriginHnd, MovingThePlaneUpLowersEveryDepth) {
  PlaneToolFixture f;
  SetDblAt(f.tool, CsTool::kDepth, 2.0);
  DepthHnd d(Vec3<double>(), f.tool);
  OriginHnd o(Vec3<double>(), f.tool);
  CsHnd corner(Vec3<double>(2, 1, 0), f.tool, 0);
  ObserveHnd(f.tool, d);
  ObserveHnd(f.tool, o);
  ObserveHnd(f.tool, corner);
  d.RefreshPos();
  // Copied before the move, because the handle's own position is recomputed below.
  const Vec3<double> top = d.pos;
  ViewOf side(0);
  PlainEvent ev;
  Aim(ev, side, Vec3<double>(5, 0, 0.5), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, 0.5));
  o.MoveHnd(ev);
  EXPECT_DOUBLE_EQ(f.tool.Depth(), 1.5);
  ExpectNear(corner.pos, Vec3<double>(2, 1, 0.5));
  ExpectNear(corner.downPos, Vec3<double>(2, 1, 0.5));
  ExpectNear(f.pivot.pos, Vec3<double>(0, 0, 0.5));
  ExpectNear(f.tool.WorkUcs()->csys.origin, Vec3<double>(0, 0, 0.5));
  // The tool's ray depends on the plane's origin, so its tag has to be marked for a refresh after
  // the move.
  EXPECT_TRUE(f.tool.TagAt(CsTool::kToolRayCs)->IsDirty());
  // The position is rebuilt from the new pivot and the new depth; only then does the comparison
  // prove that the two changes cancel out.
  d.RefreshPos();
  ExpectNear(d.pos, top);  // the top of the extrusion stays put
}

// Both moves are followed by one set of checks, which is enough because either of them taking
// effect would leave the depth, plane or pivot changed.
TEST(OriginHnd, NothingFacingThePlaneOrForABrokenEvent) {
  PlaneToolFixture f;
  SetDblAt(f.tool, CsTool::kDepth, 2.0);
  DepthHnd d(Vec3<double>(), f.tool);
  OriginHnd o(Vec3<double>(), f.tool);
  ObserveHnd(f.tool, d);
  ObserveHnd(f.tool, o);
  ViewOf top(2);
  PlainEvent ev;
  // The view direction is the plane's normal, so the drag defines no height and the snap's z of
  // 0.5 must be ignored.
  Aim(ev, top, Vec3<double>(0, 0, 5), Vec3<double>(0, 0, -1), Vec3<double>(0, 0, 0.5));
  o.MoveHnd(ev);
  ViewOf side(0);
  Aim(ev, side, Vec3<double>(5, 0, 0), Vec3<double>(-1, 0, 0), Vec3<double>(0, 0, kNaN));
  o.MoveHnd(ev);
  EXPECT_DOUBLE_EQ(f.tool.Depth(), 2.0);
  ExpectNear(f.tool.WorkUcs()->csys.origin, Vec3<double>());
  ExpectNear(f.pivot.pos, Vec3<double>());
}

// Rows with two flags pin the precedence: the plus wins over the double X bar, the double X bar
// over the Y bar, and the Y bar over the X bar. Had the double bar won in the first row, its line
// would sit at y -0.015 instead of 0.
TEST(CsHnd, SymbolByTheFirstFlagInOrder) {
  PlaneToolFixture f;
  struct Case {
    int flags;
    std::size_t lines, pnts;
    Vec3<double> a0, b0;
  } cases[] = {
      {CsHnd::kPlus | CsHnd::kDblBarX, 2, 0, {0.08, 0, 0}, {-0.08, 0, 0}},
      {CsHnd::kDblBarX | CsHnd::kBarY, 2, 0, {0.08, -0.015, 0}, {-0.08, -0.015, 0}},
      {CsHnd::kDblBarY, 2, 0, {0.015, -0.08, 0}, {0.015, 0.08, 0}},
      {CsHnd::kBarY | CsHnd::kBarX, 1, 0, {0, -0.06, 0}, {0, 0.06, 0}},
      {CsHnd::kBarX, 1, 0, {0.06, 0, 0}, {-0.06, 0, 0}},
      {CsHnd::kDirFirst, 0, 1, {}, {}},
  };
  for (const Case& c : cases) {
    CsHnd h(Vec3<double>(), f.tool, c.flags);
    ViewOf top(2);
    ASSERT_TRUE(h.Draw(top)) << c.flags;
    ASSERT_EQ(top.lines.size(), c.lines) << c.flags;
    EXPECT_EQ(top.pnts.size(), c.pnts) << c.flags;
    // The direction row draws a point and no line, so there is no first line to read.
    if (c.lines) {
      ExpectNear(top.lines[0].a, c.a0);
      ExpectNear(top.lines[0].b, c.b0);
    }
  }
  // In the side view the construction plane is seen edge-on, and even the plus is left out.
  ViewOf side(0);
  CsHnd h(Vec3<double>(), f.tool, CsHnd::kPlus);
  EXPECT_FALSE(h.Draw(side));
}

// The tool's X runs from the first end to the second, whichever of them is dragged. Here it is (1,
// 3) - (1, 1) = (0, 2), which normalizes to (0, 1).
TEST(CsHnd, DirectionEndsTurnTheToolXUnlessTheyCoincide) {
  PlaneToolFixture f;
  CsHnd first(Vec3<double>(1, 1, 0), f.tool, CsHnd::kDirFirst);
  CsHnd second(Vec3<double>(1, 3, 0), f.tool, CsHnd::kDirSecond);
  ObserveHnd(f.tool, first);
  ObserveHnd(f.tool, second);
  PlainEvent ev;
  ev.snapOut = Vec3<double>(1, 3, 0);  // a drag of the second end
  second.MoveHnd(ev);
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.I, Vec3<double>(0, 1, 0));
  // The left-handed frame: Y = X x Z.
  ExpectNear(cs.J, Vec3<double>(1, 0, 0));
  // Coinciding ends give a zero vector that cannot be normalized, so the previous X has to
  // survive.
  ev.snapOut = Vec3<double>(1, 1, 0);  // onto its partner: nothing turns
  second.MoveHnd(ev);
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.I, Vec3<double>(0, 1, 0));
  // The second end was really moved to (1, 1) by the last drag, so X is (1, 1) - (3, 3) = (-2,
  // -2), normalized.
  ev.snapOut = Vec3<double>(3, 3, 0);  // the first end moved: X points to the second
  first.MoveHnd(ev);
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.I, Vec3<double>(-1, -1, 0) * std::sqrt(0.5));
}

// Dragging the pivot from (0, 0) to (1, 2) shifts the other handles by that difference, not to
// that point: the corner goes from (2, 1) to (3, 3).
TEST(CsHnd, ThePivotCarriesEveryHandleAndTheToolOrigin) {
  PlaneToolFixture f;
  CsHnd corner(Vec3<double>(2, 1, 0), f.tool, 0);
  ObserveHnd(f.tool, corner);
  PlainEvent ev;
  ev.snapOut = Vec3<double>(1, 2, 0);
  f.pivot.MoveHnd(ev);
  ExpectNear(corner.pos, Vec3<double>(3, 3, 0));
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, Vec3<double>(1, 2, 0));
  ExpectNear(f.tool.ToolRay().origin, Vec3<double>(1, 2, 0));
}

TEST(RayHnd, SlidesToTheEyeRay) {
  PlaneToolFixture f;
  // The handle is bound to the tool's depth tag, so Depth() shows what the handle writes.
  Tag& value = *static_cast<Tag*>(f.tool.TagAt(CsTool::kDepth));
  SetDblAt(f.tool, CsTool::kDepth, 1.0);
  RayHnd r(BRay<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0)), value);
  ExpectNear(r.pos, Vec3<double>(1, 1, 0));
  EXPECT_TRUE(r.IsRayHnd());
  PlainEvent ev;
  // The eye ray passes 3 above the handle's ray and never meets it. The value is taken where the
  // two lines come closest, at y = 2.5.
  ev.ray = BRay<double>(Vec3<double>(5, 2.5, 3), Vec3<double>(-1, 0, 0));
  r.MoveHnd(ev);
  EXPECT_NEAR(f.tool.Depth(), 2.5, 1e-12);
  ExpectNear(r.pos, Vec3<double>(1, 2.5, 0));
  // An eye ray along the handle's ray moves nothing.
  ev.ray = BRay<double>(Vec3<double>(1, 9, 0), Vec3<double>(0, -1, 0));
  r.MoveHnd(ev);
  EXPECT_NEAR(f.tool.Depth(), 2.5, 1e-12);
  RecordingViewport vp;
  ASSERT_TRUE(r.Draw(vp));
  ASSERT_EQ(vp.lines.size(), 1u);
  ExpectNear(vp.lines[0].b, Vec3<double>(1, 0, 0));
}

// The fold's polygons (no planar forms kept), an open bent polyline
// (curve 0), a closed square (curve 1) and a flat square surface apart
// from the polygons, all in z = 0.
struct RayPicks : Fold {
  // The picks in the tests below address these shapes by index, so the order of the additions
  // matters: the open polyline must stay curve 0 and the square curve 1.
  RayPicks() {
    VectorArray<Vec3<double>, double> open, square;
    for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 2, 0)})
      open.Add(p, 4);
    for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(0, 3, 0), Vec3<double>(3, 3, 0),
                                  Vec3<double>(3, 0, 0)})
      square.Add(p, 4);
    obj.curs.AddPolyLine(open, false, -1, 2);
    obj.curs.AddPolyLine(square, true, -1, 2);
    // The surface's corners are appended to the polygons' own point array, and the loop refers to
    // them by the returned indices.
    Points<double>& pts = obj.polys->pnts;
    DynamicArray<int> idx;
    for (const Vec3<double>& p : {Vec3<double>(10, 0, 0), Vec3<double>(12, 0, 0), Vec3<double>(12, 2, 0),
                                  Vec3<double>(10, 2, 0)})
      idx.Add(pts.AddNewPoint(p, 4), 4);
    NurbsCurve<double> loop(pts, idx, true);
    Container<Surf<double>>& surfs = obj.polys->surfs;
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(pts, loop.segs)), 1);
  }
};

TEST(RayHnd, FromAPickLeavesTheGeometry) {
  RayPicks f;
  constexpr double kU = GeomPick<double>::kUnsetT;
  const Vec3<double> kX(1, 0, 0), kY(0, 1, 0);
  struct Case {
    const char* what;
    std::unique_ptr<GeomPick<double>> pick;
    Vec3<double> origin, dir;
  };
  // The start of the open line has the tangent +X, turned round to -X so that it leaves the curve.
  // The closed square's ends keep their plain tangents: +Y on its first segment and -X on its
  // last. The joint pick stays on segment 0 and so takes that segment's X, not the Y of the next.
  Case cases[] = {
      // Free ends of the open polyline point out of it.
      {"open start", std::make_unique<CurPick<double>>(0, 0, 0, kU), Vec3<double>(0, 0, 0), kX * -1.0},
      {"open end", std::make_unique<CurPick<double>>(0, 1, 1, kU), Vec3<double>(1, 2, 0), kY},
      // No defined ray: the tangent at the pick's parameter, or at the
      // picked control point, or at the middle without either.
      {"inner, middle", std::make_unique<CurPick<double>>(0, 0, -1, kU), Vec3<double>(0.5, 0, 0), kX},
      {"inner, joint", std::make_unique<CurPick<double>>(0, 0, 1, kU), Vec3<double>(1, 0, 0), kX},
      {"closed start", std::make_unique<CurPick<double>>(1, 0, 0, kU), Vec3<double>(0, 0, 0), kY},
      {"closed end", std::make_unique<CurPick<double>>(1, 3, 1, kU), Vec3<double>(0, 0, 0), kX * -1.0},
      // Polygon and surface edges: square out at the edge's middle,
      // whatever parameter the pick carried.
      {"polygon edge", std::make_unique<PolPick<double>>(0, 0, 0, -1, 0.1), Vec3<double>(0.5, 0, 0),
       kY * -1.0},
      {"polygon last edge", std::make_unique<PolPick<double>>(0, 0, 3, -1, kU), Vec3<double>(0, 0.5, 0),
       kX * -1.0},
      {"surface edge", std::make_unique<ESurPick<double>>(0, 0, 1, -1, kU), Vec3<double>(12, 1, 0), kX},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own value of 2, so the handle sits two units out: for the first polygon
    // edge at (0.5, -2, 0).
    tools_test::Bound value(2.0);
    RayHnd r(*c.pick, f.obj, *value.value, *value.type);
    EXPECT_TRUE(r.enabled);
    ExpectNear(r.ray.origin, c.origin);
    ExpectNear(r.ray.dir, c.dir);
    ExpectNear(r.pos, c.origin + c.dir * 2.0);
    ExpectNear(r.downPos, r.pos);
  }
}

// Each pick has an index outside its object, such as curve 7 of two, or names no edge at all. The
// constructor has to notice this before reading any geometry.
TEST(RayHnd, FromAPickNamingNothingIsDisabled) {
  RayPicks f;
  constexpr double kU = GeomPick<double>::kUnsetT;
  std::unique_ptr<GeomPick<double>> picks[] = {
      std::make_unique<CurPick<double>>(7, 0, 0, kU),  std::make_unique<CurPick<double>>(0, 5, -1, kU),
      std::make_unique<PolPick<double>>(0, 0, 9, -1, kU), std::make_unique<PolPick<double>>(8, 0, 0, -1, kU),
      std::make_unique<ESurPick<double>>(3, 0, 0, -1, kU), std::make_unique<ESurPick<double>>(0, 0, 6, -1, kU),
      std::make_unique<PolPick<double>>(0, 0, -1, -1, kU),  // a face, no edge
  };
  for (auto& p : picks) {
    tools_test::Bound value(2.0);
    RayHnd r(*p, f.obj, *value.value, *value.type);
    EXPECT_FALSE(r.enabled);
    // A zero origin plus a zero direction times 2 leaves the handle at the world origin.
    ExpectNear(r.pos, Vec3<double>());
  }
  // An object without polygons.
  GObj bare;
  tools_test::Bound value(1.0);
  // The same polygon edge gives a working handle on the fold, so the missing polygons alone
  // disable it here.
  RayHnd r(PolPick<double>(0, 0, 0, -1, kU), bare, *value.value, *value.type);
  EXPECT_FALSE(r.enabled);
}

}  // namespace
