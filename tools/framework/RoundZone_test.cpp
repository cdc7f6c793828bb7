// Round zones and their ray handles over a snap object with a few open
// polylines and two flat squares meeting square-on along the y axis.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "cells/values/EnumCells.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/BoundValue_testutil.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/RoundZone.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/snap/Snap.h"

namespace {

using V3 = Vec3<double>;
constexpr double kU = GeomPick<double>::kUnsetT;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Curve 0: (-2,0)-(-1,0), its end leaving along +x. Curve 1: (0,2)-(0,1),
// its end leaving along -y. Curve 2: (2,0)-(1,0), its end leaving along -x
// (straight against curve 0's). Curve 3: (10,0)-(11,0)-(12,0), straight.
// Curve 4: (20,0)-(21,0)-(20.5,0), turning back. Surface 0: the square
// (0,0,0)..(1,1,0) in z = 0; surface 1: the square in x = 0 sharing the
// edge (0,0,0)-(0,1,0).
class RoundSnap : public Snap {
 public:
  RoundSnap() {
    const V3 lines[][3] = {
        {V3(-2, 0, 0), V3(-1, 0, 0), V3()},
        {V3(0, 2, 0), V3(0, 1, 0), V3()},
        {V3(2, 0, 0), V3(1, 0, 0), V3()},
        {V3(10, 0, 0), V3(11, 0, 0), V3(12, 0, 0)},
        {V3(20, 0, 0), V3(21, 0, 0), V3(20.5, 0, 0)},
    };
    for (int i = 0; i < 5; ++i) {
      VectorArray<V3, double> pts;
      for (int k = 0; k < (i < 3 ? 2 : 3); ++k) pts.Add(lines[i][k], 4);
      curs.AddPolyLine(pts, false, -1, 4);
    }
    polys = new Polys(elem);
    AddSquare({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    AddSquare({V3(0, 1, 0), V3(0, 0, 0), V3(0, 0, 1), V3(0, 1, 1)});
  }
  void AddSquare(std::initializer_list<V3> corners) {
    Points<double>& pts = polys->pnts;
    DynamicArray<int> idx;
    for (const V3& p : corners) idx.Add(pts.AddNewPoint(p, 8), 4);
    NurbsCurve<double> loop(pts, idx, true);
    Container<Surf<double>>& surfs = polys->surfs;
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(pts, loop.segs)), 2);
  }
  bool PickGeom(Container<GeomPick<double>>&, f_SnapMask, const BEvent&) override { return false; }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }

  QuadElem elem;
};

struct RoundFixture : ::testing::Test {
  RoundSnap snap;
  EditTool tool{snap};
  ec_RoundMode roundMode;
  tools_test::Bound radiusKind{0.0};
  tools_test::Bound rayKind{0.0};

  RoundFixture() { *roundMode.IntM() = 0; }
  std::unique_ptr<RoundZone> Make(e_FilletHndMode mode, const GeomPick<double>& a, const GeomPick<double>& b) {
    return std::make_unique<RoundZone>(tool, roundMode, mode, a, b, *radiusKind.type, *rayKind.type);
  }
  // A drag of ray handle h to the eye ray straight down through p.
  static void DragTo(Hnd& h, const V3& p) {
    PlainEvent ev;
    ev.ray = BRay<double>(p + V3(0, 0, 5), V3(0, 0, -1));
    h.MoveHnd(ev);
  }
};

using RoundZone_ = RoundFixture;

TEST_F(RoundZone_, ANewEndsZoneSetsRay0DistToOneAndLeavesRay1Dist) {
  auto z = Make(FilletHndMode_Ends, CurPick<double>(0, 0, 1, kU), CurPick<double>(1, 0, 1, kU));
  EXPECT_DOUBLE_EQ(z->Ray0Dist(), 1.0);
  EXPECT_DOUBLE_EQ(z->Ray1Dist(), 0.0);
  EXPECT_DOUBLE_EQ(z->Radius(), 0.0);
  ASSERT_NE(z->rayHndA.Obj(), nullptr);
  ASSERT_NE(z->rayHndB.Obj(), nullptr);
  // Each ray leaves its curve end along the curve, the handle one unit out.
  const auto& a = static_cast<const RayHnd&>(*z->rayHndA);
  const auto& b = static_cast<const RayHnd&>(*z->rayHndB);
  ExpectNear(a.ray.origin, V3(-1, 0, 0));
  ExpectNear(a.ray.dir, V3(1, 0, 0));
  ExpectNear(b.ray.origin, V3(0, 1, 0));
  ExpectNear(b.ray.dir, V3(0, -1, 0));
  ExpectNear(a.pos, V3(0, 0, 0));
  ExpectNear(b.pos, V3(0, 0, 0));
  // Radius and both rays, in the zone's and in the tool's lists.
  EXPECT_EQ(z->hnds.count, 3);
  EXPECT_EQ(tool.hnds.count, 3);
}

TEST_F(RoundZone_, DraggingARayHandleSetsTheRadiusByTheRoundMode) {
  // Rays at 90 degrees, the radius handle at the corner (0,0): d = 1 from
  // either curve end; the drag puts the handle a quarter out (v = 0.25).
  const double half = std::numbers::pi / 4;
  struct Case {
    const char* what;
    int roundMode;
    int curveB;
    bool dragB;
    double radius;
  };
  const Case cases[] = {
      {"fillet", 0, 1, false, 0.75 * std::tan(half)},
      {"fillet, dragging the other handle", 0, 1, true, 0.75 * std::tan(half)},
      {"chamfer", 1, 1, false, 0.75 * 2 * std::sin(half)},
      {"blend leaves the radius", 2, 1, false, 7.0},
      {"opposite rays leave the radius", 0, 2, false, 7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *roundMode.IntM() = c.roundMode;
    auto z = Make(FilletHndMode_Ends, CurPick<double>(0, 0, 1, kU), CurPick<double>(c.curveB, 0, 1, kU));
    *z->radiusHnd->value.ValueP() = 7.0;
    Hnd& h = c.dragB ? *z->rayHndB : *z->rayHndA;
    const auto& ray = static_cast<const RayHnd&>(h).ray;
    DragTo(h, ray.origin + ray.dir * 0.25);
    EXPECT_NEAR(z->Ray0Dist(), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(z->Ray1Dist(), 0.0);  // stored, edited by no handle
    EXPECT_NEAR(z->Radius(), c.radius, 1e-12);
  }
}

TEST_F(RoundZone_, CornerAndEdgeZonesPlaceTheRadiusHandle) {
  auto corner = Make(FilletHndMode_Corner, CurPick<double>(3, 0, 1, kU), CurPick<double>(3, 1, 0, kU));
  EXPECT_EQ(corner->rayHndA.Obj(), nullptr);
  ExpectNear(corner->radiusHnd->pos, V3(11, 0, 0));
  ExpectNear(corner->radiusHnd->downPos, V3(11, 0, 0));
  // The edge (0,1)-(0,0) of surface 1 runs along the shared edge.
  auto edge = Make(FilletHndMode_Edge, ESurPick<double>(0, 0, 3, -1, kU), ESurPick<double>(1, 0, 0, -1, kU));
  ExpectNear(edge->radiusHnd->pos, V3(0, 0.5, 0));
  EXPECT_EQ(edge->hnds.count, 1);
}

TEST_F(RoundZone_, ThreshAngleByMode) {
  struct Case {
    const char* what;
    e_FilletHndMode mode;
    std::unique_ptr<GeomPick<double>> a, b;
    double angle;
  };
  Case cases[] = {
      {"straight on", FilletHndMode_Corner, std::make_unique<CurPick<double>>(3, 0, 1, kU),
       std::make_unique<CurPick<double>>(3, 1, 0, kU), 0.0},
      {"turning back", FilletHndMode_Corner, std::make_unique<CurPick<double>>(4, 0, 1, kU),
       std::make_unique<CurPick<double>>(4, 1, 0, kU), std::numbers::pi},
      {"square surfaces", FilletHndMode_Edge, std::make_unique<ESurPick<double>>(0, 0, 3, -1, kU),
       std::make_unique<ESurPick<double>>(1, 0, 0, -1, kU), std::numbers::pi / 2},
      {"ends have none", FilletHndMode_Ends, std::make_unique<CurPick<double>>(0, 0, 1, kU),
       std::make_unique<CurPick<double>>(1, 0, 1, kU), std::numeric_limits<double>::max()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Make(c.mode, *c.a, *c.b)->CalcThreshAngle(), c.angle, 1e-12);
  }
}

TEST_F(RoundZone_, PicksBelongToTheZoneOnlyAtTheRoundedEnd) {
  // The corner of curve 3 at (11,0): segment 0's end and segment 1's start.
  auto z = Make(FilletHndMode_Corner, CurPick<double>(3, 0, 1, kU), CurPick<double>(3, 1, 0, kU));
  struct Case {
    const char* what;
    CurPick<double> pick;
    e_PickUsability verdict;
    int rem;
  };
  const Case cases[] = {
      {"near the corner by parameter", CurPick<double>(3, 0, -1, 0.9), PickUsability_InZone, 0},
      {"the corner's point", CurPick<double>(3, 1, 0, kU), PickUsability_InZone, 0},
      {"the other end of a zoned segment", CurPick<double>(3, 0, -1, 0.1), PickUsability_Free, 0},
      {"the other end by its point", CurPick<double>(3, 1, 1, kU), PickUsability_Free, 0},
      {"neither parameter nor point", CurPick<double>(3, 0, -1, kU), PickUsability_Free, 0},
      {"another curve", CurPick<double>(0, 0, 1, kU), PickUsability_Free, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e_Bool verdict = -1;
    EXPECT_EQ(z->CalcPickUsability(c.pick, verdict), c.verdict);
    EXPECT_EQ(z->RemPick(c.pick), c.rem);
  }
  auto edge = Make(FilletHndMode_Edge, ESurPick<double>(0, 0, 3, -1, kU), ESurPick<double>(1, 0, 0, -1, kU));
  e_Bool verdict = -1;
  EXPECT_EQ(edge->CalcPickUsability(ESurPick<double>(0, 0, 3, -1, 0.2), verdict), PickUsability_InZone);
  EXPECT_EQ(edge->CalcPickUsability(ESurPick<double>(0, 0, 2, -1, 0.2), verdict), PickUsability_Free);
  Container<GeomPick<double>> picks;
  EXPECT_TRUE(edge->ExportPicks(picks));
  EXPECT_EQ(picks.count, 2);
  VectorArray<V3, double> cps;
  EXPECT_FALSE(edge->ExportCP(cps));
  EXPECT_EQ(cps.count, 0);
}

TEST_F(RoundZone_, PicksNamingNothingGiveQuietZones) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (e_FilletHndMode mode : {FilletHndMode_Ends, FilletHndMode_Corner, FilletHndMode_Edge}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<RoundZone> z;
    if (mode == FilletHndMode_Edge) {
      z = Make(mode, ESurPick<double>(9, 0, 0, -1, kU), ESurPick<double>(0, 0, 7, -1, kU));
    } else {
      z = Make(mode, CurPick<double>(9, 0, 1, kU), CurPick<double>(0, 5, 0, kU));
    }
    EXPECT_EQ(z->CalcThreshAngle(), std::numeric_limits<double>::max());
    ExpectNear(z->radiusHnd->pos, V3());
    RecordingViewport vp;
    z->Draw(vp, 0, 0);
    EXPECT_TRUE(vp.lines.empty());
    EXPECT_TRUE(vp.pnts.empty());
    if (mode == FilletHndMode_Ends) {
      ASSERT_NE(z->rayHndA.Obj(), nullptr);
      EXPECT_FALSE(z->rayHndA->enabled);
      EXPECT_FALSE(z->rayHndB->enabled);
    }
  }
  // A drag with an eye ray of NaN leaves the ray value; the radius follows
  // that value as on any drag: (d - v) tan(45 degrees) with d = v = 1.
  auto z = Make(FilletHndMode_Ends, CurPick<double>(0, 0, 1, kU), CurPick<double>(1, 0, 1, kU));
  *z->radiusHnd->value.ValueP() = 7.0;
  PlainEvent ev;
  ev.ray = BRay<double>(V3(kNaN, 0, 5), V3(0, 0, -1));
  z->rayHndA->MoveHnd(ev);
  EXPECT_DOUBLE_EQ(z->Ray0Dist(), 1.0);
  EXPECT_NEAR(z->Radius(), 0.0, 1e-12);
}

}  // namespace
