// Surface zones and the surface-pick tool over a snap object holding a row
// of host polygons: 0 and 1 share an edge, 1 and 2 share an edge, 3 stands
// apart.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/SurfZone.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/snap/Snap.h"

namespace {

using V3 = Vec3<double>;

class RowSnap : public Snap {
 public:
  RowSnap() {
    polys = new Polys(elem);
    Polys& ps = *polys;
    for (int x = 0; x <= 3; ++x) {
      ps.pnts.AddNewPoint(V3(x, 0, 0), 16);
      ps.pnts.AddNewPoint(V3(x, 1, 0), 16);
    }
    for (int i = 0; i < 3; ++i) Add({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    const int a = ps.pnts.AddNewPoint(V3(9, 0, 0), 4), b = ps.pnts.AddNewPoint(V3(10, 0, 0), 4),
              c = ps.pnts.AddNewPoint(V3(10, 1, 0), 4);
    Add({a, b, c});
  }
  void Add(std::vector<int> corners) {
    Container<Pol>& pols = polys->pols;
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity,
                                new Pol(polys->pnts, corners.data(), static_cast<int>(corners.size())), 4);
  }
  bool PickGeom(Container<GeomPick<double>>&, f_SnapMask, const BEvent&) override { return false; }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }
  QuadElem elem;
};

PolPick<double> Face(int pol) { return PolPick<double>(pol, -1, -1, -1, GeomPick<double>::kUnsetT); }

Container<GeomPick<double>> Faces(std::initializer_list<int> pols) {
  Container<GeomPick<double>> c;
  for (int p : pols)
    c.items = MoveItemToCont(c.items, c.count, c.capacity, static_cast<GeomPick<double>*>(new PolPick<double>(Face(p))), 4);
  return c;
}

struct SurfFixture : ::testing::Test {
  RowSnap snap;
  PickSurfTool tool{snap};

  void Click(std::initializer_list<int> pols) {
    tool.strokeMode = ZoneStroke_Undecided;
    tool.ProcessingPicksToZones(Faces(pols));
  }
  // The polygons of every zone, zone by zone.
  std::vector<std::vector<int>> Groups() {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < tool.zones.count; ++i) {
      DynamicArray<int> items;
      static_cast<SurfZone*>(tool.zones.items[i])->ExportSurfI(items);
      out.emplace_back(items.begin(), items.end());
    }
    return out;
  }
};

using PickSurfTool_ = SurfFixture;

TEST_F(PickSurfTool_, SingleModeKeepsOnlyTheLatestPick) {
  EXPECT_EQ(tool.PickMask(), 0x1080);
  tool.SetPickMode(1);
  for (int p : {0, 1, 3, 2}) {
    SCOPED_TRACE(p);
    Click({p});
    EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{p}}));
  }
}

TEST_F(PickSurfTool_, APickJoiningTwoGroupsMergesThem) {
  Click({0});
  Click({2});
  Click({3});
  EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{0}, {2}, {3}}));
  Click({1});  // joins 0's zone, which then merges into 2's
  EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{2, 0, 1}, {3}}));
}

TEST_F(PickSurfTool_, ConnectedPicksOfOneBatchFormOneGroup) {
  Click({0, 1, 2, 3});
  EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{0, 1, 2}, {3}}));
  // Removing the only pick of a zone deletes it; a middle pick of a zone is
  // replaced by the last one.
  Click({3, 0});
  EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{2, 1}}));
}

TEST_F(PickSurfTool_, EdgesAndPicksOfNoFaceAreRefused) {
  e_Bool verdict = -1;
  EXPECT_EQ(tool.AddPickToZones(PolPick<double>(0, 0, 1, -1, 0.5), verdict, 1), -1);
  EXPECT_EQ(tool.AddPickToZones(CurPick<double>(0, 0, -1, 0.5), verdict, 1), -1);
  EXPECT_EQ(tool.zones.count, 0);
}

TEST_F(PickSurfTool_, RemovingTheFirstPickMovesTheHandleToTheNewFirst) {
  Tag kind(nullptr, "Kind", new ValType);
  *static_cast<Tag*>(static_cast<ValType*>(kind.GetM())->TagAt(ValType::kType))->IntM() = ValType::kDistance;
  SurfZone z(tool, Face(0), kind);
  ASSERT_NE(z.hnd.Obj(), nullptr);
  EXPECT_EQ(z.hnd->pos, V3(0.5, 0.5, 0));
  EXPECT_EQ(z.AddPick(Face(3)), -1);  // not connected
  EXPECT_EQ(z.AddPick(Face(1)), 1);
  EXPECT_EQ(z.AddPick(Face(2)), 2);
  e_Bool verdict = -1;
  EXPECT_EQ(z.CalcPickUsability(Face(2), verdict), PickUsability_InZone);
  EXPECT_EQ(z.CalcPickUsability(Face(3), verdict), PickUsability_Free);
  EXPECT_EQ(z.RemPick(Face(0)), 2);
  EXPECT_EQ(z.hnd->pos, V3(2.5, 0.5, 0));
  EXPECT_EQ(z.RemPick(Face(0)), -1);
  EXPECT_EQ(z.RemPick(Face(2)), 1);
  EXPECT_EQ(z.RemPick(Face(1)), 0);

  Tag none(nullptr, "None", new ValType);
  *static_cast<Tag*>(static_cast<ValType*>(none.GetM())->TagAt(ValType::kType))->IntM() = -1;
  SurfZone plain(tool, Face(0), none);
  EXPECT_EQ(plain.hnd.Obj(), nullptr);
}

TEST_F(PickSurfTool_, ZonesDrawTheirPolygons) {
  Click({0, 1});
  RecordingViewport vp;
  tool.Draw(vp, true, false);
  EXPECT_GE(vp.lines.size(), 8u);
}

}  // namespace
