// Profile zones over a snap object with a bent rail of three line curves
// (straight on at (1,0), a 5-degree turn at (2,0)) and a flat unit square in
// z = 0 running anticlockwise seen from +z.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/BoundValue_testutil.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ProfileZone.h"
#include "tools/framework/ValType.h"
#include "tools/legacy/ProfileHPick.h"
#include "tools/snap/Snap.h"

namespace {

using V3 = Vec3<double>;
constexpr double kU = GeomPick<double>::kUnsetT;
const double kTurn = 5 * std::numbers::pi / 180;

// Holds both kinds of rail geometry: curves 0 to 2 form the bent line and surface 0 is the square.
// Its own picking finds nothing, since the tests hand their picks to the zone directly.
class ProfileSnap : public Snap {
 public:
  ProfileSnap() {
    const V3 lines[][2] = {
        {V3(0, 0, 0), V3(1, 0, 0)},
        {V3(1, 0, 0), V3(2, 0, 0)},
        {V3(2, 0, 0), V3(2 + std::cos(kTurn), std::sin(kTurn), 0)},
    };
    // Each line goes in as a curve of its own, so curve and link indices agree when the curves are
    // picked in order from 0.
    for (const auto& l : lines) {
      VectorArray<V3, double> pts;
      pts.Add(l[0], 2);
      pts.Add(l[1], 2);
      curs.AddPolyLine(pts, false, -1, 4);
    }
    polys = new Polys(elem);
    Points<double>& pts = polys->pnts;
    DynamicArray<int> idx;
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) idx.Add(pts.AddNewPoint(p, 4), 4);
    NurbsCurve<double> loop(pts, idx, true);
    polys->surfs.items = MoveItemToCont(polys->surfs.items, polys->surfs.count, polys->surfs.capacity,
                                        static_cast<Surf<double>*>(new FSurf<double>(pts, loop.segs)), 1);
    // This has to follow the storing of the surface, because the zone finds the surfaces at an
    // edge through this topology.
    polys->surfTopo.AllocPntSurfI();
    polys->surfTopo.AllocEdges();
  }
  bool PickGeom(Container<GeomPick<double>>&, f_SnapMask, const BEvent&) override { return false; }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }

  QuadElem elem;
};

// The order of the members matters: tool is built from snap. Zones refer to tool and to kind's
// type, so a zone must not outlive the fixture.
struct ProfileFixture : ::testing::Test {
  ProfileSnap snap;
  ProfileTool tool{snap};
  tools_test::Bound kind{0.0};

  ProfileFixture() { kind.SetType(ValType::kDistance); }
  // A zone over the curves first .. last, picked in that order.
  std::unique_ptr<ProfileZone> Rail(int first, int last) {
    auto z = std::make_unique<ProfileZone>(tool, CurPick<double>(first, 0, -1, kU), *kind.type);
    // Each further pick has to extend the chain at its end. With first = 0, curve 2 must come back
    // as link 2.
    for (int c = first + 1; c <= last; ++c) EXPECT_EQ(z->AddPick(CurPick<double>(c, 0, -1, kU)), c - first);
    return z;
  }
  // The unchecked cast relies on the zone making its vertices from a ProfileHPick prototype.
  static ProfileHPick& V(const SSlave<PosHPick>& v) { return static_cast<ProfileHPick&>(*v.Obj()); }
  static ProfileHPick& Start(ProfileZone& z) { return V(z.chain.items[0]->start); }
  static ProfileHPick& EndOf(ProfileZone& z, int link) { return V(z.chain.items[link]->end); }
};

using ProfileZone_ = ProfileFixture;

TEST_F(ProfileZone_, RailEndsInterpolateTheVerticesBetween) {
  // Set before the picks are made, because AddPick applies the placement itself and no separate
  // refresh is then needed.
  tool.SetPlacement(ProfHndPlace_RailEnds);
  auto z = Rail(0, 2);
  ASSERT_EQ(z->chain.count, 3);
  EXPECT_TRUE(Start(*z).hnd->enabled);
  EXPECT_FALSE(EndOf(*z, 0).hnd->enabled);
  EXPECT_FALSE(EndOf(*z, 1).hnd->enabled);
  EXPECT_TRUE(EndOf(*z, 2).hnd->enabled);
  // The handles edit the radius (a distance kind).
  *Start(*z).hnd->value.ValueP() = 1.0;
  Start(*z).SetAngle(10);
  EndOf(*z, 2).SetRadius(3.0);
  EndOf(*z, 2).SetAngle(40);
  // Inactive inner vertices count as radius 0 whatever they hold.
  EndOf(*z, 0).SetRadius(9.0);
  VectorArray<Vec2<double>, double> out;
  ASSERT_TRUE(z->ExportRadAng(out));
  ASSERT_EQ(out.count, 4);
  // Three steps lead from (1, 10) to (3, 40), so each adds 2/3 to the radius and 10 to the angle.
  // The 9 set on an inner vertex leaves no trace.
  const double radius[] = {1, 5.0 / 3, 7.0 / 3, 3};
  const double angle[] = {10, 20, 30, 40};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(out[i].x, radius[i], 1e-12);
    EXPECT_NEAR(out[i].y, angle[i], 1e-12);
  }
}

TEST_F(ProfileZone_, ANewVertexStartsWithItsNeighboursValues) {
  auto z = Rail(0, 0);
  EndOf(*z, 0).SetRadius(2.0);
  EndOf(*z, 0).SetAngle(5.0);
  Start(*z).SetRadius(8.0);
  // Curve 1 joins at the end of link 0, so its new vertex takes 2 and 5 from there and not the 8
  // held at the start.
  ASSERT_EQ(z->AddPick(CurPick<double>(1, 0, -1, kU)), 1);
  EXPECT_DOUBLE_EQ(EndOf(*z, 1).Radius(), 2.0);
  EXPECT_DOUBLE_EQ(EndOf(*z, 1).Angle(), 5.0);
}

TEST_F(ProfileZone_, AZeroRadiusAtEitherEndExportsNothing) {
  struct Case {
    const char* what;
    double first, last;
    bool ok;
  };
  const Case cases[] = {{"both set", 1, 2, true}, {"last zero", 1, 0, false}, {"first zero", 0, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tool.SetPlacement(ProfHndPlace_RailEnds);
    auto z = Rail(0, 1);
    Start(*z).SetRadius(c.first);
    EndOf(*z, 1).SetRadius(c.last);
    VectorArray<Vec2<double>, double> out;
    EXPECT_EQ(z->ExportRadAng(out), c.ok);
    // Two links have three vertices. The middle one is off and gets filled in, so the two ends
    // alone decide whether the export succeeds.
    EXPECT_EQ(out.count, c.ok ? 3 : 0);
  }
  // An empty chain (a pick naming no segment) exports nothing either.
  ProfileZone none(tool, CurPick<double>(7, 0, -1, kU), *kind.type);
  VectorArray<Vec2<double>, double> out;
  EXPECT_FALSE(none.ExportRadAng(out));
}

TEST_F(ProfileZone_, CornerPlacementDisablesStraightJointsOnly) {
  tool.SetPlacement(ProfHndPlace_Corners);
  auto z = Rail(0, 2);
  EXPECT_FALSE(EndOf(*z, 0).hnd->enabled);  // straight on at (1,0)
  EXPECT_TRUE(EndOf(*z, 1).hnd->enabled);   // 5 degrees at (2,0)
  // Corner placement does not write to the rail's two ends, so they are still on from before.
  EXPECT_TRUE(Start(*z).hnd->enabled);
  EXPECT_TRUE(EndOf(*z, 2).hnd->enabled);
  // Everything back on with placement 0.
  tool.SetPlacement(ProfHndPlace_All);
  // The zone reads the placement when it refreshes, so a refresh has to follow the change.
  z->RefreshPlacement();
  EXPECT_TRUE(EndOf(*z, 0).hnd->enabled);
}

TEST_F(ProfileZone_, AnyRailEdgeRemovesTheWholeZone) {
  auto z = Rail(0, 2);
  e_Bool verdict = -1;
  // RemPick answers without altering the chain, which is why one zone can be asked about all three
  // edges in turn and still export three picks afterwards.
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    // The parameter 0.5 differs from the unset one in the chain's picks, which shows that the
    // match is by edge and not by the pick as a whole.
    const CurPick<double> p(c, 0, -1, 0.5);
    EXPECT_EQ(z->CalcPickUsability(p, verdict), PickUsability_InZone);
    EXPECT_EQ(z->RemPick(p), 0);
  }
  // Free although it has index 0 like the first curve, because it names an edge of a surface.
  const ESurPick<double> other(0, 0, 0, -1, 0.5);
  EXPECT_EQ(z->CalcPickUsability(other, verdict), PickUsability_Free);
  EXPECT_EQ(z->RemPick(other), -1);
  Container<GeomPick<double>> picks;
  EXPECT_TRUE(z->ExportPicks(picks));
  EXPECT_EQ(picks.count, 3);
  VectorArray<V3, double> cps;
  EXPECT_TRUE(z->ExportCP(cps));
  // Two control points for each of three lines; the joints are not merged.
  EXPECT_EQ(cps.count, 6);
  // The discarded prototype's and unused vertices' handles are not kept:
  // one live handle per stored vertex.
  EXPECT_EQ(z->hnds.count, z->vertices.count);
}

TEST_F(ProfileZone_, ASurfaceEdgeRailTurnsToTheOutwardSideOfTheView) {
  // Edge 0 runs (0,0)-(1,0); the square lies on its +y side, so its
  // outward side is -y. Viewed along d, d x t must point outward.
  ProfileZone z(tool, ESurPick<double>(0, 0, 0, -1, kU), *kind.type);
  ASSERT_EQ(z.chain.count, 1);
  struct Case {
    const char* what;
    e_PAxis axis;
    V3 start;
  };
  const Case cases[] = {
      {"+z: d x t is +y, turned", static_cast<e_PAxis>(2), V3(1, 0, 0)},
      {"-z: d x t is -y, kept", static_cast<e_PAxis>(5), V3(0, 0, 0)},
      {"+x: along the edge, kept", static_cast<e_PAxis>(0), V3(0, 0, 0)},
      {"free view, kept", static_cast<e_PAxis>(6), V3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Export appends, so each case starts with an empty rail.
    Container<BaseSegment<double>> rail;
    ASSERT_TRUE(z.ExportRailNSeg(rail, c.axis));
    ASSERT_EQ(rail.count, 1);
    V3 p;
    // The first control point shows the direction: a kept rail starts at (0,0,0), a turned one at
    // (1,0,0).
    rail.items[0]->CalcCp(p, 0);
    EXPECT_NEAR((p - c.start).Len(), 0, 1e-12);
  }
}

}  // namespace
