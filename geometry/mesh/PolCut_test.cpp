#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/EventPick.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;

// The unit-less square (0,0)-(4,0)-(4,4)-(0,4) in the XY plane, points 0..3.
struct Square {
  Points<double> pts;
  std::unique_ptr<Pol> pol;
  Square() {
    for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}) pts.AddNewPoint(p, 4);
    const int idx[] = {0, 1, 2, 3};
    pol = std::make_unique<Pol>(pts, idx, 4);
    pol->Alloc2d();
  }
};

struct CutCase {
  const char* name;
  V3 a, b;
  // Expected (corner or -1, s, position) per cut, in recorded order.
  struct Cut {
    int corner;
    double s;
    V3 pos;
  };
  std::vector<Cut> cuts;
};

TEST(PolSegmentCut, CasesOnASquare) {
  const double tol = 1e-6;
  const CutCase cases[] = {
      {"crossing two opposite edges", V3(2, -1, 0), V3(2, 5, 0), {{-1, 0.5 / 3 * 1, V3(2, 0, 0)}, {-1, 5.0 / 6, V3(2, 4, 0)}}},
      {"along edge 0 and covering it", V3(-2, 0, 0), V3(6, 0, 0), {{0, 0.25, V3(0, 0, 0)}, {1, 0.75, V3(4, 0, 0)}}},
      {"ending exactly on corner 2", V3(2, 6, 0), V3(4, 4, 0), {{2, 1, V3(4, 4, 0)}}},
      {"wholly inside", V3(1, 1, 0), V3(3, 3, 0), {}},
      {"wholly outside", V3(5, 5, 0), V3(7, 9, 0), {}},
      {"from inside across edge 1", V3(2, 2, 0), V3(6, 2, 0), {{-1, 0.5, V3(4, 2, 0)}}},
  };
  Square sq;
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<PNTEDGPARAMPARAM> cuts;
    cuts.Add(PNTEDGPARAMPARAM{}, 1);  // emptied first
    EXPECT_EQ(sq.pol->intersectPolygonEdge(cuts, c.a, c.b, tol), !c.cuts.empty());
    ASSERT_EQ(cuts.count, static_cast<int>(c.cuts.size()));
    for (int k = 0; k < cuts.count; ++k) {
      const PNTEDGPARAMPARAM& r = cuts.items[k];
      EXPECT_EQ(r.corner, c.cuts[k].corner) << k;
      EXPECT_EQ(r.pnt, c.cuts[k].corner) << k;  // point k sits at corner k
      EXPECT_NEAR(r.tCut, c.cuts[k].s, 1e-9) << k;
      EXPECT_NEAR((r.pos - c.cuts[k].pos).Len(), 0, 1e-9) << k;
      EXPECT_GE(r.edge, 0);
    }
  }
}

TEST(PolSegmentCut, CornerRecordedOnceAndParametersOfEdges) {
  Square sq;
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  // The diagonal meets corners 0 and 2, each met by two edges.
  ASSERT_TRUE(sq.pol->intersectPolygonEdge(cuts, V3(-1, -1, 0), V3(5, 5, 0), 1e-6));
  ASSERT_EQ(cuts.count, 2);
  std::vector<int> corners = {cuts.items[0].corner, cuts.items[1].corner};
  std::sort(corners.begin(), corners.end());
  EXPECT_EQ(corners, (std::vector<int>{0, 2}));
  // A crossing between corners carries its edge parameter.
  ASSERT_TRUE(sq.pol->intersectPolygonEdge(cuts, V3(1, -1, 0), V3(1, 1, 0), 1e-6));
  ASSERT_EQ(cuts.count, 1);
  EXPECT_EQ(cuts.items[0].edge, 0);
  EXPECT_NEAR(cuts.items[0].tEdge, 0.25, 1e-12);
  EXPECT_NEAR(cuts.items[0].tCut, 0.5, 1e-12);
}

TEST(PolSegmentCut, NoPlanarFormOrNaNGivesNothing) {
  Square sq;
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(sq.pol->intersectPolygonEdge(cuts, V3(nan, 0, 0), V3(2, 5, 0), 1e-6));
  EXPECT_EQ(cuts.count, 0);
  sq.pol->plane.ResetObj();
  EXPECT_FALSE(sq.pol->intersectPolygonEdge(cuts, V3(2, -1, 0), V3(2, 5, 0), 1e-6));
}

TEST(PolPlaneCut, PlaneThroughOppositeCornersRecordsThoseTwo) {
  Square sq;
  CSys<double> plane;
  // The vertical plane through (0,0) and (4,4).
  plane.origin = V3(0, 0, 0);
  plane.K = V3(1, -1, 0).Unit();
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  ASSERT_TRUE(sq.pol->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
  ASSERT_EQ(cuts.count, 2);
  EXPECT_EQ(cuts.items[0].corner, 0);
  EXPECT_EQ(cuts.items[1].corner, 2);
  EXPECT_EQ(cuts.items[0].pnt, 0);
  EXPECT_EQ(cuts.items[1].pnt, 2);
  EXPECT_DOUBLE_EQ(cuts.items[0].tCut, 0);
  EXPECT_NEAR(std::fabs(cuts.items[1].tCut), std::sqrt(32.0), 1e-9);
}

TEST(PolPlaneCut, EdgeCrossingsAndMisses) {
  Square sq;
  CSys<double> plane;
  plane.origin = V3(1, 0, 0);
  plane.K = V3(2, 0, 0);  // not unit: the distances are scaled back
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  ASSERT_TRUE(sq.pol->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
  ASSERT_EQ(cuts.count, 2);
  EXPECT_EQ(cuts.items[0].edge, 0);
  EXPECT_NEAR(cuts.items[0].tEdge, 0.25, 1e-12);
  EXPECT_EQ(cuts.items[0].pnt, -1);
  EXPECT_EQ(cuts.items[1].edge, 2);
  EXPECT_NEAR(cuts.items[1].tEdge, 0.75, 1e-12);
  EXPECT_NEAR(std::fabs(cuts.items[1].tCut), 4, 1e-12);
  plane.origin = V3(9, 0, 0);
  EXPECT_FALSE(sq.pol->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
  EXPECT_EQ(cuts.count, 0);
}

TEST(PolLineTests, AbscissaEndsAndAxis) {
  Square sq;
  V3 out;
  // e = 1: the segment ends on the plane, inside the square.
  EXPECT_TRUE(sq.pol->intersectPolygonAbscissa(out, V3(2, 2, 3), V3(2, 2, 0), 1e-6));
  EXPECT_NEAR((out - V3(2, 2, 0)).Len(), 0, 1e-12);
  // e = 0: it starts there.
  EXPECT_FALSE(sq.pol->intersectPolygonAbscissa(out, V3(2, 2, 0), V3(2, 2, 3), 1e-6));
  // Beyond its end, and outside the square.
  EXPECT_FALSE(sq.pol->intersectPolygonAbscissa(out, V3(2, 2, 3), V3(2, 2, 1), 1e-6));
  EXPECT_NEAR(out.z, 0, 1e-12);
  EXPECT_FALSE(sq.pol->intersectPolygonAbscissa(out, V3(9, 2, 3), V3(9, 2, -1), 1e-6));
  // Running along the plane.
  EXPECT_FALSE(sq.pol->intersectPolygonAbscissa(out, V3(1, 1, 0), V3(3, 3, 0), 1e-6));

  EXPECT_TRUE(sq.pol->IntersectPolygonAxis(out, V3(1, 3, 7), V3(0, 0, -2), 1e-6));
  EXPECT_NEAR((out - V3(1, 3, 0)).Len(), 0, 1e-12);
  EXPECT_FALSE(sq.pol->IntersectPolygonAxis(out, V3(1, 3, 7), V3(1, 0, 0.0001), 1e-6));
}

TEST(PolLineTests, OpenSegmentCountsACornerOnce) {
  Square sq;
  // Across two opposite edges: 2; through corner 1 only from outside to
  // inside: 1 (its two edges meet there); ends inside: 1.
  EXPECT_EQ(sq.pol->intersectPolygonOpenEdge(V3(2, -1, 0), V3(2, 5, 0), 1e-6), 2);
  EXPECT_EQ(sq.pol->intersectPolygonOpenEdge(V3(6, -2, 0), V3(2, 2, 0), 1e-6), 1);
  EXPECT_EQ(sq.pol->intersectPolygonOpenEdge(V3(2, 2, 0), V3(6, 2, 0), 1e-6), 1);
  // An end lying on an edge is outside the open segment.
  EXPECT_EQ(sq.pol->intersectPolygonOpenEdge(V3(4, 2, 0), V3(6, 2, 0), 1e-6), 0);
  // The 2-D form agrees with the square's own count.
  Vec2<double> a, b;
  sq.pol->Plane()->frame.CalcPntWorldToCs(a, V3(2, -1, 0));
  sq.pol->Plane()->frame.CalcPntWorldToCs(b, V3(2, 5, 0));
  EXPECT_EQ(sq.pol->intersectPolygonOpenEdge2D(a, b, 1e-6, 1e-6),
            IntersectPolygonOpenEdge2D<double>(sq.pol->Plane()->corners, sq.pol->Plane()->edgeBoxes, a, b, 1e-6));
  double s = 0, t = 0;
  Vec2<double> p(0, 0), q(1, 0), r(0, 1), u(1, 1);
  EXPECT_FALSE(intersectLines2D_inside(s, t, p, q, r, u, 0, 0));  // parallel
}

// A scripted event: top view (+Z, axis 2), the viewport frame at the origin,
// recording every candidate it is offered.
class ScriptedEvent : public Event<double> {
 public:
  struct Offer {
    f_SnapMask bit;
    int item, ih, edg, edgPnt;
    double edgT;
    V3 pos, normal;
    const void* obj;
  };
  e_PAxis axis = PAXIS_PZ;
  V3 cursor;
  BRay<double> ray{V3(0, 0, 10), V3(0, 0, -1)};
  std::vector<Offer> offers;
  const BaseViewport<double>* vp = nullptr;
  bool persp = false;  // CalcPerspPntVpt answers (x, z) scaled by 2 when set

  void CalcPntVpt(V3& vpt, const V3& p) const override { vpt = V3(p.x, p.y, 0); }
  V3 CamPnt() const override { return V3(0, 0, 100); }
  e_PAxis PAxis() const override { return axis; }
  double PixSize() const override { return 0.01; }
  V3 EventVpt() const override { return cursor; }
  BRay<double> EventRay() const override { return ray; }
  const BaseViewport<double>* EventViewport() const override { return vp; }
  void CalcPerspPntVpt(V3& vpt, const V3& p) const override {
    vpt = persp ? V3(2 * p.x, 2 * p.z, 0) : V3(1e9, 1e9, 0);
  }
  bool AddSnapPnt(const SSlave<Hnd>&, f_SnapMask bit, GeomPick<double>* pick, const void* obj, const V3& pos,
                  const V3& normal) override {
    auto* pp = static_cast<PolPick<double>*>(pick);
    offers.push_back({bit, pp->item, pp->ih, pp->edg, pp->edgPnt, pp->edgT, pos, normal, obj});
    delete pick;
    return true;
  }
};

struct SnapFixture {
  Square sq;
  ScriptedEvent ev;
  SSlave<Hnd> hnd;
  SSlave<Wrap> obj;
  CSys<double> world;
  void Snap(V3 at, f_SnapMask mask = 0x8000 | 0x4000 | 0x1000) {
    ev.offers.clear();
    ev.cursor = at;
    ev.ray = BRay<double>(V3(at.x, at.y, 10), V3(0, 0, -1));
    sq.pol->CalcNearSnap(ev, hnd, obj, world, 7, mask, 0.25 * 0.25);
  }
};

TEST(PolSnap, CursorOnACornerOffersOnlyThatCorner) {
  SnapFixture f;
  f.Snap(V3(4.1, 3.9, 0));
  ASSERT_EQ(f.ev.offers.size(), 1u);
  const auto& o = f.ev.offers[0];
  EXPECT_EQ(o.bit, 0x8000);
  EXPECT_EQ(o.item, 7);
  EXPECT_EQ(o.ih, 0);
  EXPECT_EQ(o.edg, 2);
  EXPECT_EQ(o.edgPnt, 0);
  EXPECT_EQ(o.edgT, std::numeric_limits<double>::max());
  EXPECT_EQ(o.pos, V3(4, 4, 0));
  EXPECT_EQ(o.obj, static_cast<const void*>(&f.obj));
  // The square faces +Z, the ray looks down -Z: the normal stays +Z.
  EXPECT_NEAR((o.normal - V3(0, 0, 1)).Len(), 0, 1e-12);
}

TEST(PolSnap, EdgeThenFaceThenNothing) {
  SnapFixture f;
  f.Snap(V3(2, 0.1, 0));
  ASSERT_EQ(f.ev.offers.size(), 1u);
  EXPECT_EQ(f.ev.offers[0].bit, 0x4000);
  EXPECT_EQ(f.ev.offers[0].edg, 0);
  EXPECT_EQ(f.ev.offers[0].edgPnt, -1);
  EXPECT_NEAR(f.ev.offers[0].edgT, 0.5, 1e-12);

  f.Snap(V3(2, 2, 0));
  ASSERT_EQ(f.ev.offers.size(), 1u);
  EXPECT_EQ(f.ev.offers[0].bit, 0x1000);
  EXPECT_EQ(f.ev.offers[0].ih, -1);
  EXPECT_NEAR((f.ev.offers[0].pos - V3(2, 2, 0)).Len(), 0, 1e-12);

  f.Snap(V3(9, 9, 0));
  EXPECT_TRUE(f.ev.offers.empty());
  // Only the bits asked for: the corner is under the cursor but not asked.
  f.Snap(V3(4.1, 3.9, 0), 0x1000);
  EXPECT_TRUE(f.ev.offers.empty());
}

TEST(PolSnap, ABridgedPointIsOfferedOnceAndTheNormalFlipsTowardTheViewer) {
  // A square with a spike into its middle and back: point 4 visited twice.
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(2, 2, 0)}) pts.AddNewPoint(p, 5);
  const int idx[] = {0, 1, 4, 1, 2, 3};
  Pol pol(pts, idx, 6);
  ScriptedEvent ev;
  ev.cursor = V3(4, 0.05, 0);
  ev.ray = BRay<double>(V3(4, 0.05, -10), V3(0, 0, 1));  // looking up at the back
  SSlave<Hnd> hnd;
  SSlave<Wrap> obj;
  pol.CalcNearSnap(ev, hnd, obj, CSys<double>(), 0, 0x8000, 0.01);
  ASSERT_EQ(ev.offers.size(), 1u);
  EXPECT_EQ(ev.offers[0].edg, 3);  // its last candidate corner
  EXPECT_NEAR((ev.offers[0].normal - V3(0, 0, -1)).Len(), 0, 1e-12);
}

TEST(PolSnap, EachViewKindProjectsCornersItsOwnWay) {
  // The square stands in the plane y = 1 (x 0..4, z 0..4); the cursor sits
  // at the projection of corner (4, 1, 4) in each view.
  Points<double> pts;
  for (V3 p : {V3(0, 1, 0), V3(4, 1, 0), V3(4, 1, 4), V3(0, 1, 4)}) pts.AddNewPoint(p, 4);
  const int idx[] = {0, 1, 2, 3};
  Pol pol(pts, idx, 4);
  geom_test::RecordingViewport<double> vp;
  vp.frame.origin = V3(1, 5, 2);
  vp.frame.J = V3(0, 0, 1);
  vp.frame.K = V3(0, -1, 0);
  struct Case {
    const char* name;
    e_PAxis axis;
    V3 cursor;
  };
  const Case cases[] = {
      // +Y shows (x, z) with signs (1, 1) from the frame origin.
      {"+Y", PAXIS_PY, V3(4 - 1, 4 - 2, 0)},
      // -Y shows (x, z) with signs (1, -1).
      {"-Y", PAXIS_NY, V3(4 - 1, -(4 - 2), 0)},
      // A free view with a frame: the point in the frame (I = x, J = z).
      {"own frame", static_cast<e_PAxis>(7), V3(4 - 1, 4 - 2, 0)},
      // Perspective: the event's own projection.
      {"perspective", PAXIS_FREE, V3(8, 8, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEvent ev;
    ev.vp = &vp;
    ev.persp = true;
    ev.axis = c.axis;
    ev.cursor = c.cursor;
    ev.ray = BRay<double>(V3(4, -10, 4), V3(0, 1, 0));
    SSlave<Hnd> hnd;
    SSlave<Wrap> obj;
    pol.CalcNearSnap(ev, hnd, obj, CSys<double>(), 0, 0x8000, 0.01);
    ASSERT_EQ(ev.offers.size(), 1u);
    EXPECT_EQ(ev.offers[0].pos, V3(4, 1, 4));
    // Moved off by a pixel sized step beyond the radius: nothing.
    ev.offers.clear();
    ev.cursor = c.cursor + V3(0.2, 0, 0);
    pol.CalcNearSnap(ev, hnd, obj, CSys<double>(), 0, 0x8000, 0.01);
    EXPECT_TRUE(ev.offers.empty());
  }
}

}  // namespace
