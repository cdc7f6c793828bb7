// The drag tool over a stand-in snapping object holding one open NURBS
// curve, one closed curve, a line, a square polygon and a NURBS surface,
// which answers each pick mask with the picks a test sets: where the
// handle goes, its constraint for each option, the weight it loads and
// what Shift-drag then changes.

#include "tools/modify/DragTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/Opt.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/SketchServer.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Snap.h"

namespace {

using V3 = Vec3<double>;
// Given as the edge parameter of picks that name a point or an interior, so they are not taken for
// positions along an edge.
constexpr double kUnset = GeomPick<double>::kUnsetT;

// Curves 0 (open cubic, weight 2 at control point 1), 1 (closed) and 2 (a
// line from (0, 0, 0) to (2, 0, 0)); polygon 0, the unit square at z = 1;
// surface 0, a 3 x 3 net at z = 3 with weight 4 at (1, 1).
class StubSnap : public Snap {
 public:
  explicit StubSnap(Elements& e) : Snap(e) {
    VectorArray<Vec3<double>, double> cps;
    // Curves 0 and 1 share these four points and differ in weights and closing, so the tests can
    // compare an open and a closed curve point by point.
    for (const V3& p : {V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(3, 1, 0)}) cps.Add(p, 4);
    DynamicArray<double> w;
    for (double x : {1.0, 2.0, 1.0, 1.0}) w.Add(x, 4);
    curs.AddNCur2(cps, &w, 3, false, -1, 4);
    curs.AddNCur2(cps, nullptr, 3, true, -1, 4);
    curs.AddLine(V3(0, 0, 0), V3(2, 0, 0), -1, 4);
    Polys& ps = *polys;
    DynamicArray<int> sq;
    for (const V3& p : {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)}) sq.Add(ps.pnts.AddNewPoint(p, 4), 4);
    ps.AddPol(sq, 2);
    // Net point (i, j) lies at (i, j, 3), so a test can read the expected position straight from
    // the indices it picks.
    DynamicGrid<int> g;
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g.rows[i][j] = ps.pnts.AddNewPoint(V3(i, j, 3), 9);
    auto* ns = new NurbsSurface<double>(ps.pnts);
    ns->AllocGrid(g);
    ns->AllocEdg();
    // The net has to be allocated before a weight can be changed in it. The 4 differs from the
    // curve's 2, so a loaded weight shows which pick it came from.
    ns->net.rows[1][1].ChangeWeight(4.0);
    ps.surfs.items = MoveItemToCont(ps.surfs.items, ps.surfs.count, ps.surfs.capacity,
                                    static_cast<Surf<double>*>(new NSurf<double>(ps.pnts, ns)), 2);
  }
  bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent&) override {
    // The literals have to equal the curve and polygon masks in DragTool.cpp; any other mask is
    // answered with the surface picks.
    const std::vector<std::unique_ptr<GeomPick<double>>>& from = mask == 0x48 ? cur : mask == 0xD000 ? pol : surf;
    // Hands out clones, so the stub keeps its own picks and answers the next press with the same
    // ones.
    for (const auto& p : from) out.items = MoveItemToCont(out.items, out.count, out.capacity, p->Clone(), 4);
    return !from.empty();
  }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }

  std::vector<std::unique_ptr<GeomPick<double>>> cur, pol, surf;
};

// Control point p in segment 0 of curve c.
GeomPick<double>* CurCp(int c, int p) { return new CurPick<double>(c, 0, p, kUnset); }
GeomPick<double>* PolCorner(int corner) { return new PolPick<double>(0, 0, corner, 0, kUnset); }
// The -1 values name neither edge nor corner, which sends the pick to the tool's interior case.
// The foot must be set, or the tool would pass the pick over.
GeomPick<double>* PolInside(const V3& foot) {
  auto* p = new PolPick<double>(0, 0, -1, -1, kUnset);
  p->foot = foot;
  return p;
}
GeomPick<double>* SurfCp(int u, int v) {
  auto* p = new GSurPick<double>;
  p->item = 0;
  p->cpU = u;
  p->cpV = v;
  return p;
}

class DragToolTest : public ::testing::Test {
 protected:
  // The options have to exist before SetCtrl, which dereferences the field it looks up. New ones
  // for each test keep one test's "DragCtrl" from reaching the next.
  void SetUp() override { g_opt = new Opt; }
  void TearDown() override { g_opt.ResetObj(); }

  void SetCtrl(int c) { *SketchSetField("Modify", "DragCtrl")->IntM() = c; }
  // A mouse-down at p (free view, no viewport) with the stub's picks.
  void Down(const V3& p = V3(9, 9, 9)) {
    // The default (9, 9, 9) lies on none of the stub's geometry, so a handle found elsewhere was
    // placed by a pick. The answer checked below is the same when no handle is made, so tests look
    // at Handle() themselves.
    ev.snapOut = p;
    ev.ray.origin = p;
    ASSERT_EQ(tool.MouseDown(ev, scene), MOUSE_CS_FIRST);
  }
  // Null both without a handle and for a handle that is free, so tests that expect null check the
  // handle separately where it matters.
  const RayConstr* Ray() const {
    return tool.Handle() ? dynamic_cast<const RayConstr*>(tool.Handle()->constraint.Obj()) : nullptr;
  }

  // The order counts: the snapping object is built over the elements and the tool over the
  // snapping object, and destruction runs backwards, so the tool goes first.
  mesh_test::FakeElements el;
  StubSnap snap{el};
  DragTool tool{snap};
  PlainEvent ev;
  LwScene scene;
};

TEST_F(DragToolTest, OrthoYRunsAlongYThroughThePickedPointWhateverWasPicked) {
  // The kind selects the stub list that takes over the row's pick, and with it which of the tool's
  // three pick calls returns it.
  struct Case {
    const char* name;
    GeomPick<double>* pick;
    int kind;  // 0 curve, 1 polygon, 2 surface
    V3 at;
  } cases[] = {
      {"curve control point", CurCp(0, 2), 0, V3(2, 0, 0)},
      {"curve end", CurCp(0, 0), 0, V3(0, 0, 0)},
      {"polygon corner", PolCorner(2), 1, V3(1, 1, 1)},
      {"polygon interior", PolInside(V3(0.25, 0.5, 1)), 1, V3(0.25, 0.5, 1)},
      {"surface control point", SurfCp(2, 1), 2, V3(2, 1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset drops the picks and handle of the previous row, and the cleared lists leave this row's
    // pick as the only one.
    tool.Reset();
    snap.cur.clear();
    snap.pol.clear();
    snap.surf.clear();
    (c.kind == 0 ? snap.cur : c.kind == 1 ? snap.pol : snap.surf).emplace_back(c.pick);
    SetCtrl(DragTool::kCtrlOrthoY);
    Down();
    ASSERT_NE(tool.Handle(), nullptr);
    EXPECT_TRUE(tool.IsPhased());
    EXPECT_EQ(tool.Handle()->pos, c.at);
    ASSERT_NE(Ray(), nullptr);
    EXPECT_EQ(Ray()->ray.origin, c.at);
    // The curve end has a tangent and the polygon interior a normal, yet the chosen axis stands in
    // every row.
    EXPECT_EQ(Ray()->ray.dir, V3(0, 1, 0));
  }
}

TEST_F(DragToolTest, ADirectionOnlyWhereThePickHasOne) {
  // Each row pairs a pick with an option. Tan needs a curve or an edge position, so a polygon's
  // interior and its bare corner give none, while perp in the interior has the polygon's normal.
  struct Case {
    const char* name;
    GeomPick<double>* pick;
    int kind;
    int ctrl;
    bool constrained;
  } cases[] = {
      {"tan on a polygon interior", PolInside(V3(0.5, 0.5, 1)), 1, DragTool::kCtrlTan, false},
      {"perp on a polygon interior: the normal", PolInside(V3(0.5, 0.5, 1)), 1, DragTool::kCtrlPerp, true},
      {"tan at an open curve's first control point", CurCp(0, 0), 0, DragTool::kCtrlTan, true},
      {"tan at a closed curve's first control point", CurCp(1, 0), 0, DragTool::kCtrlTan, false},
      {"tan at an inner control point", CurCp(0, 1), 0, DragTool::kCtrlTan, false},
      {"tan at a polygon corner", PolCorner(1), 1, DragTool::kCtrlTan, false},
  };
  // Confirms the premise of the closed-curve row: were the segment open, its first control point
  // would have a tangent.
  ASSERT_TRUE(snap.curs.curs.items[1]->segs.items[0]->closed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tool.Reset();
    snap.cur.clear();
    snap.pol.clear();
    (c.kind == 0 ? snap.cur : snap.pol).emplace_back(c.pick);
    SetCtrl(c.ctrl);
    Down();
    ASSERT_NE(tool.Handle(), nullptr);
    EXPECT_EQ(Ray() != nullptr, c.constrained);
  }
  // The normal of the square and the tangent at the curve start.
  tool.Reset();
  snap.cur.clear();
  snap.pol.clear();
  snap.pol.emplace_back(PolInside(V3(0.5, 0.5, 1)));
  SetCtrl(DragTool::kCtrlPerp);
  Down();
  ASSERT_NE(Ray(), nullptr);
  // The square lies in the plane z = 1, so its normal runs along Z. The absolute value leaves open
  // which way the corner order makes it point.
  EXPECT_NEAR(std::fabs(Ray()->ray.dir.z), 1.0, 1e-12);
  tool.Reset();
  snap.pol.clear();
  snap.cur.emplace_back(CurCp(0, 0));
  SetCtrl(DragTool::kCtrlTan);
  Down();
  ASSERT_NE(Ray(), nullptr);
  EXPECT_EQ(Ray()->ray.origin, V3(0, 0, 0));
  // An open cubic leaves its first control point towards the second, here from (0, 0, 0) to (1, 1,
  // 0), so the unit tangent is 1/√2 in x and in y.
  EXPECT_NEAR(Ray()->ray.dir.x, 1 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(Ray()->ray.dir.y, 1 / std::sqrt(2.0), 1e-9);
}

TEST_F(DragToolTest, ANurbsControlPointLoadsItsWeightAndShiftDragChangesIt) {
  // Both picks name the one control point with an unusual weight: 2 on the curve, 4 on the
  // surface. The pointer stays usable in the loop because the stub owns the pick and gives the
  // tool a clone.
  for (GeomPick<double>* p : {CurCp(0, 1), SurfCp(1, 1)}) {
    SCOPED_TRACE(p->IsCurPick() ? "curve" : "surface");
    tool.Reset();
    snap.cur.clear();
    snap.surf.clear();
    (p->IsCurPick() ? snap.cur : snap.surf).emplace_back(p);
    Down();
    ASSERT_NE(tool.DragValType(), nullptr);
    EXPECT_EQ(tool.DragValType()->Type(), ValType::kWeight);
    const double loaded = tool.DragVal();
    EXPECT_DOUBLE_EQ(loaded, p->IsCurPick() ? 2.0 : 4.0);
    const V3 at = tool.Handle()->pos;
    ev.flags = BEvent::kFlagShift;
    // Moving 40 to the right in the viewport raises the weight.
    ev.downVpt = Vec2<double>(0, 0);
    ev.eventVpt = Vec2<double>(40, 0);
    // The cursor also goes to a distant point, so a handle that moved instead of editing its value
    // would be noticed.
    ev.snapOut = ev.ray.origin = V3(5, 5, 5);
    tool.MouseMove(ev, scene);
    EXPECT_GT(tool.DragVal(), loaded);
    EXPECT_EQ(tool.Handle()->pos, at);
    // The event is shared by both rounds, so Shift is released before the next press.
    ev.flags = 0;
  }
}

TEST_F(DragToolTest, ALineEndLoadsNoWeightSoShiftDragMovesTheHandle) {
  snap.cur.emplace_back(CurCp(2, 1));
  Down();
  EXPECT_EQ(tool.Handle()->pos, V3(2, 0, 0));
  // -1 is what the press writes into the kind before it looks at picks; a line end loads nothing
  // over it.
  EXPECT_EQ(tool.DragValType()->Type(), -1);
  ev.flags = BEvent::kFlagShift;
  ev.snapOut = ev.ray.origin = V3(5, 6, 7);
  tool.MouseMove(ev, scene);
  EXPECT_EQ(tool.Handle()->pos, V3(5, 6, 7));
}

// The stub keeps its earlier picks, so each press sees more: first the curve, then two corners as
// well, then also the surface. Corner 3 at (0, 1, 1) wins over corner 1 because it comes later in
// the same list.
TEST_F(DragToolTest, TheHandleSitsAtTheLastSurfaceElsePolygonElseCurvePick) {
  snap.cur.emplace_back(CurCp(0, 2));
  Down();
  EXPECT_EQ(tool.Handle()->pos, V3(2, 0, 0));
  tool.Reset();
  snap.pol.emplace_back(PolCorner(1));
  snap.pol.emplace_back(PolCorner(3));
  Down();
  EXPECT_EQ(tool.Handle()->pos, V3(0, 1, 1));
  tool.Reset();
  snap.surf.emplace_back(SurfCp(0, 2));
  Down();
  EXPECT_EQ(tool.Handle()->pos, V3(0, 2, 3));
  // All picks of the last press are kept, although only one of them placed the handle.
  EXPECT_EQ(tool.curPicks.count, 1);
  EXPECT_EQ(tool.polPicks.count, 2);
  EXPECT_EQ(tool.surfPicks.count, 1);
}

TEST_F(DragToolTest, ReleaseDropsTheHandleAndKeepsThePicks) {
  snap.pol.emplace_back(PolCorner(0));
  Down();
  EXPECT_EQ(tool.MouseUp(ev, scene), MOUSE_NOTHING);
  EXPECT_FALSE(tool.IsPhased());
  EXPECT_EQ(tool.polPicks.count, 1);
  // A move without a handle does nothing.
  EXPECT_EQ(tool.MouseMove(ev, scene), MOUSE_NOTHING);
  tool.Reset();
  EXPECT_EQ(tool.polPicks.count, 0);
}

TEST_F(DragToolTest, NothingPickedGivesAFreeHandleAtTheCursorAndNoNumberGivesNone) {
  Down(V3(4, 5, 6));
  ASSERT_NE(tool.Handle(), nullptr);
  EXPECT_EQ(tool.Handle()->pos, V3(4, 5, 6));
  // The option is still perp, but with nothing picked no direction was found, so the handle is
  // free.
  EXPECT_EQ(Ray(), nullptr);
  tool.Reset();
  snap.pol.emplace_back(PolCorner(0));
  Down(V3(std::nan(""), 0, 0));
  EXPECT_EQ(tool.Handle(), nullptr);
  // The stub did offer a corner; the count of 0 shows that the press gave up before picking.
  EXPECT_EQ(tool.polPicks.count, 0);
}

TEST_F(DragToolTest, TheToolHasAFixedSystemAndNoneOfItsOwn) {
  CSys<double> cs;
  // The answer is false although the axes are filled in, so both are checked.
  EXPECT_FALSE(tool.CalcToolCSys(cs));
  EXPECT_EQ(cs.I, V3(1, 0, 0));
  EXPECT_EQ(cs.J, V3(0, 0, 1));
  EXPECT_EQ(cs.K, V3(0, 1, 0));
  EXPECT_EQ(cs.origin, V3(0, 0, 0));
  EXPECT_EQ(tool.MouseHover(ev), MOUSE_NOTHING);
}

}  // namespace
