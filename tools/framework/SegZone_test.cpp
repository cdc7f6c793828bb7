// Segment zones and the segment tool over a snap object with one curve of
// two line segments, a flat unit-square surface and a square polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/Hnd.h"
#include "cells/Tag.h"
#include "tools/framework/ValType.h"
#include "tools/framework/SegZone.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/legacy/HndParam.h"
#include "tools/snap/Snap.h"

namespace {

using V3 = Vec3<double>;
constexpr double kUnset = GeomPick<double>::kUnsetT;

// Curve 0: (0,0)-(1,0)-(2,0). Surface 0: the square (5,0)..(6,1), one
// loop of four line segments. Polygon 0: the square (10,0)..(11,1).
class EdgeSnap : public Snap {
 public:
  EdgeSnap() {
    const int c = curs.AddEmptyCur(-1, -1, 4);
    curs.AddLineSeg(c, V3(0, 0, 0), V3(1, 0, 0), 4);
    curs.AddLineSeg(c, V3(1, 0, 0), V3(2, 0, 0), 4);
    polys = new Polys(elem);
    Polys& ps = *polys;
    DynamicArray<int> loop;
    for (const V3& p : {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0)}) loop.Add(ps.pnts.AddNewPoint(p, 8), 4);
    auto* f = new FSurf<double>(ps.pnts);
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    new NurbsCurve<double>(ps.pnts, loop, true), 1);
    f->RefreshBoxRecur();
    ps.surfs.items = MoveItemToCont(ps.surfs.items, ps.surfs.count, ps.surfs.capacity, static_cast<Surf<double>*>(f), 1);
    int corners[4];
    int k = 0;
    for (const V3& p : {V3(10, 0, 0), V3(11, 0, 0), V3(11, 1, 0), V3(10, 1, 0)}) corners[k++] = ps.pnts.AddNewPoint(p, 8);
    ps.pols.items = MoveItemToCont(ps.pols.items, ps.pols.count, ps.pols.capacity, new Pol(ps.pnts, corners, 4), 1);
  }
  bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask, const BEvent&) override {
    for (auto& p : under) out.items = MoveItemToCont(out.items, out.count, out.capacity, p->Clone(), 4);
    return !under.empty();
  }
  bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask m, BEvent& ev) override { return PickGeom(out, m, ev); }

  QuadElem elem;
  std::vector<std::unique_ptr<GeomPick<double>>> under;
};

Container<GeomPick<double>> One(const GeomPick<double>& p) {
  Container<GeomPick<double>> c;
  c.items = MoveItemToCont(c.items, c.count, c.capacity, p.Clone(), 2);
  return c;
}

struct SegFixture : ::testing::Test {
  EdgeSnap snap;
  SegTool tool{snap};

  SegValZone& Z(int i) { return *static_cast<SegValZone*>(tool.zones.items[i]); }
  void Add(const GeomPick<double>& p) {
    tool.strokeMode = ZoneStroke_Undecided;
    tool.ProcessingPicksToZones(One(p));
  }
  void SetValue(int zone, double v) { *Z(zone).hnd->value.ValueP() = v; }
};

using SegTool_ = SegFixture;

TEST_F(SegTool_, PicksCurveSegmentsAndSurfaceEdgesAsDistanceZones) {
  EXPECT_EQ(tool.PickMask(), 0x410);
  EXPECT_EQ(tool.PickMaskCtrl(), 0);
  const auto* kind = dynamic_cast<const ValType*>(tool.DistValTypeTag().Get());
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->Type(), ValType::kDistance);
  EXPECT_EQ(kind->Adjust(), 0);

  struct Case {
    const char* name;
    std::unique_ptr<GeomPick<double>> pick;
    V3 handle;
    int endPnt;
  };
  Case cases[] = {
      {"curve segment near its end", std::make_unique<CurPick<double>>(0, 1, -1, 0.9), V3(1.5, 0, 0), 1},
      {"curve segment without a parameter", std::make_unique<CurPick<double>>(0, 0, -1, kUnset), V3(0.5, 0, 0), 0},
      {"surface edge", std::make_unique<ESurPick<double>>(0, 0, 1, -1, kUnset), V3(6, 0.5, 0), 0},
      {"polygon edge", std::make_unique<PolPick<double>>(0, 0, 2, -1, kUnset), V3(10.5, 1, 0), 0},
  };
  int zones = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Add(*c.pick);
    ASSERT_EQ(tool.zones.count, ++zones);
    SegValZone& z = Z(zones - 1);
    ASSERT_NE(z.hnd.Obj(), nullptr);
    EXPECT_NEAR((z.hnd->pos - c.handle).Len(), 0, 1e-12);
    EXPECT_EQ(z.pick->EdgPntI(), c.endPnt);
    EXPECT_EQ(tool.hnds.count, zones);
  }
  // Faces and control points are refused.
  Add(ESurPick<double>(0, -1, -1, -1, kUnset));
  Add(CurPick<double>(0, -1, 1, kUnset));
  EXPECT_EQ(tool.zones.count, zones);
}

TEST_F(SegTool_, TheSameEdgeTwiceInOneRemoveStrokeDeletesItsZoneOnce) {
  Add(CurPick<double>(0, 0, -1, kUnset));
  Add(CurPick<double>(0, 1, -1, kUnset));
  Container<GeomPick<double>> twice;
  for (int i = 0; i < 2; ++i)
    twice.items = MoveItemToCont(twice.items, twice.count, twice.capacity,
                                 static_cast<GeomPick<double>*>(new CurPick<double>(0, 0, -1, 0.3)), 2);
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(twice);
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Remove);
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(Z(0).pick->EdgI(), 1);
  EXPECT_EQ(tool.hnds.count, 1);
}

TEST_F(SegTool_, TheTwoSidesOfASurfaceEdgeAreOneZone) {
  // The same edge named through a reversed copy of its points: a second
  // flat surface sharing the edge from (6,0) to (6,1).
  Polys& ps = *snap.polys;
  DynamicArray<int> loop;
  loop.Add(1, 4);  // (6,0)
  loop.Add(ps.pnts.AddNewPoint(V3(7, 0, 0), 8), 4);
  loop.Add(ps.pnts.AddNewPoint(V3(7, 1, 0), 8), 4);
  loop.Add(2, 4);  // (6,1)
  auto* f = new FSurf<double>(ps.pnts);
  f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                  new NurbsCurve<double>(ps.pnts, loop, true), 1);
  f->RefreshBoxRecur();
  ps.surfs.items = MoveItemToCont(ps.surfs.items, ps.surfs.count, ps.surfs.capacity, static_cast<Surf<double>*>(f), 1);

  Add(ESurPick<double>(0, 0, 1, -1, kUnset));
  e_Bool verdict = -1;
  EXPECT_EQ(Z(0).CalcPickUsability(ESurPick<double>(1, 0, 3, -1, kUnset), verdict), PickUsability_InZone);
  EXPECT_EQ(Z(0).CalcPickUsability(ESurPick<double>(1, 0, 0, -1, kUnset), verdict), PickUsability_Free);
  EXPECT_EQ(Z(0).CalcPickUsability(CurPick<double>(0, 1, -1, kUnset), verdict), PickUsability_Free);
}

TEST_F(SegTool_, OffsetParametersZeroOnlyTinyCurveDistances) {
  Add(CurPick<double>(0, 1, -1, kUnset));
  Add(ESurPick<double>(0, 0, 2, -1, kUnset));
  Add(CurPick<double>(0, 0, -1, kUnset));
  Add(PolPick<double>(0, 0, 0, -1, kUnset));
  SetValue(0, 1e-9);
  SetValue(1, 1e-9);
  SetValue(2, -2.5);
  SetValue(3, 4.0);
  DynamicArray<int> ids;
  DynamicArray<double> dist;
  Container<HndParam> edges;
  ASSERT_TRUE(tool.ExportOffsetParam(ids, dist, edges, 1e-6));
  ASSERT_EQ(ids.count, 2);
  ASSERT_EQ(dist.count, 2);
  EXPECT_EQ(dist[0], -2.5);
  EXPECT_EQ(dist[1], 0.0);  // below the tolerance
  ASSERT_EQ(edges.count, 1);  // the polygon edge exports nothing
  EXPECT_EQ(edges.items[0]->value, 1e-9);
  ASSERT_NE(edges.items[0]->pick.object, nullptr);
  EXPECT_EQ(edges.items[0]->pick.object->EdgI(), 2);
}

TEST_F(SegTool_, OffsetParametersOfNoZonesAndOfASegmentNoLongerThere) {
  DynamicArray<int> ids;
  DynamicArray<double> dist;
  Container<HndParam> edges;
  EXPECT_FALSE(tool.ExportOffsetParam(ids, dist, edges, 1e-6));
  EXPECT_EQ(dist.count, 2);
  Add(CurPick<double>(0, 1, -1, kUnset));
  SetValue(0, 3.0);
  snap.curs.curs.items[0]->segs.DeleteLast();  // the picked segment is gone
  EXPECT_FALSE(tool.ExportOffsetParam(ids, dist, edges, 1e-6));
  ASSERT_EQ(dist.count, 1);
  EXPECT_EQ(dist[0], 0.0);
}

// ---------------------------------------------------------------- drawing

class IntViewport : public RecordingViewport {
 public:
  void DRAW_INT(const Vec3<double>& p, int n, e_Col) override { ints.push_back({p, n}); }
  std::vector<std::pair<V3, int>> ints;
};

TEST_F(SegTool_, TheIndexSitsBehindThePickedEndAgainstTheSegment) {
  Add(CurPick<double>(0, 1, -1, 0.9));  // aligned to the end point (2,0)
  Add(CurPick<double>(0, 0, -1, 0.1));  // the start point (0,0)
  IntViewport vp;
  vp.pixSize = 0.01;
  Z(0).Draw(vp, DrawZone_Index, 0);
  Z(1).Draw(vp, DrawZone_Index, 1);
  ASSERT_EQ(vp.ints.size(), 2u);
  EXPECT_NEAR((vp.ints[0].first - V3(2.2, 0, 0)).Len(), 0, 1e-12);
  EXPECT_NEAR((vp.ints[1].first - V3(-0.2, 0, 0)).Len(), 0, 1e-12);
  EXPECT_EQ(vp.ints[1].second, 1);
  // Reversing turns the first zone's pick to the segment's start.
  Z(0).ReversePicks();
  EXPECT_EQ(Z(0).pick->EdgPntI(), 0);
  V3 cp;
  ASSERT_TRUE(Z(0).CalcEndCp(cp));
  EXPECT_EQ(cp, V3(1, 0, 0));
}

TEST_F(SegTool_, AZoneOfANonEdgePickDrawsAndExportsNothing) {
  SegZone z(tool, ESurPick<double>(0, -1, -1, -1, kUnset));
  IntViewport vp;
  z.Draw(vp, DrawZone_Index | DrawZone_Arrow, 0);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.ints.empty());
  Container<GeomPick<double>> picks;
  EXPECT_FALSE(z.ExportPicks(picks));
  EXPECT_EQ(picks.count, 0);
  VectorArray<V3, double> cps;
  z.ExportCP(cps);
  EXPECT_EQ(cps.count, 0);
  V3 cp;
  EXPECT_FALSE(z.CalcEndCp(cp));
  EXPECT_EQ(z.RemPick(ESurPick<double>(0, 0, 0, -1, kUnset)), 1);
}

TEST_F(SegTool_, AZoneDrawsItsEdgeAndExportsItsControlPoints) {
  Add(ESurPick<double>(0, 0, 0, -1, kUnset));
  Add(PolPick<double>(0, 0, 1, -1, kUnset));
  RecordingViewport vp;
  Z(0).Draw(vp, 0, 0);
  Z(1).Draw(vp, 0, 1);
  EXPECT_FALSE(vp.lines.empty());
  VectorArray<V3, double> cps;
  Z(0).ExportCP(cps);
  Z(1).ExportCP(cps);
  ASSERT_EQ(cps.count, 4);
  EXPECT_EQ(cps[0], V3(5, 0, 0));
  EXPECT_EQ(cps[1], V3(6, 0, 0));
  EXPECT_EQ(cps[2], V3(11, 0, 0));
  EXPECT_EQ(cps[3], V3(11, 1, 0));
}

}  // namespace
