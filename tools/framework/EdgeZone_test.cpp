// Edge zones, the edge switches and the edge tool over two quads sharing an
// edge and a curve of two segments; the dormant single-edge zone over a snap
// object with one square surface.

#include <gtest/gtest.h>

#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/EdgeZone.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/snap/Snap.h"

namespace {

using nurbs_test::AddElem;
using V3 = Vec3<double>;
constexpr double kUnset = GeomPick<double>::kUnsetT;

// Quads 0 and 1 of TwoQuads, and curve 2 of two line segments from (0,3)
// over (1,3) to (2,3).
struct QuadsAndCurve : nurbs_test::TwoQuads {
  QuadsAndCurve() {
    DynamicArray<int> idx;
    for (int x = 0; x < 3; ++x) idx.Add(n.points.AddNewPoint(V3(x, 3, 0), 4), 4);
    AddElem(n, new NurbsCurve<double>(n.points, idx, false));
    n.elements.items[2]->RefreshBox();
    n.AllocPntTopo();
  }
};

PolPick<double> QuadEdg(int quad, int edg) { return PolPick<double>(quad, 0, edg, 0, kUnset); }
CurPick<double> CurSeg(int seg) { return CurPick<double>(2, seg, -1, kUnset); }

// Takes the picks.
Container<GeomPick<double>> Picks(std::initializer_list<GeomPick<double>*> ps) {
  Container<GeomPick<double>> c;
  for (GeomPick<double>* p : ps) c.items = MoveItemToCont(c.items, c.count, c.capacity, p, 4);
  return c;
}

void Stroke(EdgeTool& tool, std::initializer_list<GeomPick<double>*> ps) {
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(Picks(ps));
}

EdgesZone& Z0(EdgeTool& tool) { return *static_cast<EdgesZone*>(tool.zones.items[0]); }

std::vector<int> Elems(const EdgesZone& z) {
  std::vector<int> out;
  for (int i = 0; i < z.edges.count; ++i) out.push_back(z.edges.items[i].elem);
  return out;
}

TEST(EdgesZone, AddsEachEdgeOnceAndRemovesByFillingTheHole) {
  QuadsAndCurve q;
  EdgeTool tool(q.n);
  EdgesZone z(tool);
  const PolPick<double> a = QuadEdg(0, 1), b = QuadEdg(1, 2);
  const CurPick<double> c = CurSeg(1);
  const ESurPick<double> face(0, -1, -1, -1, kUnset);
  e_Bool verdict = -1;
  EXPECT_EQ(z.AddPick(face), -1);
  EXPECT_EQ(z.AddPick(a), 0);
  EXPECT_EQ(z.AddPick(b), 1);
  EXPECT_EQ(z.AddPick(c), 2);
  EXPECT_EQ(z.AddPick(QuadEdg(0, 1)), -1);  // already held
  EXPECT_EQ(z.edges.items[2], (SurfEdgTopo{2, 0, 1, -1}));  // a segment is island 0 of its curve
  EXPECT_EQ(z.CalcPickUsability(c, verdict), PickUsability_InZone);
  EXPECT_EQ(z.CalcPickUsability(CurSeg(0), verdict), PickUsability_Free);
  EXPECT_EQ(z.CalcPickUsability(face, verdict), PickUsability_Free);
  EXPECT_EQ(z.RemPick(face), -1);
  EXPECT_EQ(z.RemPick(CurSeg(0)), -1);
  EXPECT_EQ(z.RemPick(a), 2);
  EXPECT_EQ(Elems(z), (std::vector<int>{2, 1}));  // the last took the hole
  EXPECT_EQ(z.RemPick(b), 1);
  EXPECT_EQ(z.RemPick(c), 0);
  Container<GeomPick<double>> out;
  EXPECT_TRUE(z.ExportPicks(out));
  EXPECT_EQ(out.count, 0);
}

TEST(EdgesZone, ExportsThePointsAlongEachEdgeAndDrawsEach) {
  QuadsAndCurve q;
  EdgeTool tool(q.n);
  Stroke(tool, {QuadEdg(0, 0).Clone(), CurSeg(1).Clone()});
  ASSERT_EQ(tool.zones.count, 1);
  VectorArray<Vec3<double>, double> pts;
  EXPECT_TRUE(Z0(tool).ExportCP(pts));
  ASSERT_EQ(pts.count, 4);
  // Quad 0's edge 0 runs from point 0 to point 1; segment 1 from (1,3) to (2,3).
  EXPECT_EQ(pts[0], V3(0, 0, 0));
  EXPECT_EQ(pts[1], V3(1, 0, 0));
  EXPECT_EQ(pts[2], V3(1, 3, 0));
  EXPECT_EQ(pts[3], V3(2, 3, 0));
  RecordingViewport vp;
  Z0(tool).Draw(vp, 0, 0);
  EXPECT_FALSE(vp.lines.empty());
  for (const auto& l : vp.lines) EXPECT_EQ(l.col, 1);

  // An entry naming an element the object lacks adds and draws nothing.
  Z0(tool).edges.Add(SurfEdgTopo{9, 0, 0, -1}, 4);
  pts.count = 0;
  EXPECT_TRUE(Z0(tool).ExportCP(pts));
  EXPECT_EQ(pts.count, 4);

  // Without a NURBS object there is nothing to export.
  EdgeTool noObject;
  EdgesZone empty(noObject);
  EXPECT_FALSE(empty.ExportCP(pts));
}

TEST(EdgeTool, TheSameEdgeTwiceInOneAddingStrokeIsStoredOnce) {
  QuadsAndCurve q;
  EdgeTool tool(q.n);
  const PolPick<double> a = QuadEdg(1, 3);
  Stroke(tool, {a.Clone(), a.Clone(), CurSeg(0).Clone()});
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(Z0(tool).edges.count, 2);
  // A later stroke on a new edge adds to the first zone; one on a held edge
  // removes it.
  Stroke(tool, {QuadEdg(0, 2).Clone()});
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(Z0(tool).edges.count, 3);
  Stroke(tool, {a.Clone()});
  EXPECT_EQ(Z0(tool).edges.count, 2);
}

TEST(EdgeTool, PickMasksFollowTheSwitches) {
  struct Case {
    int cur, sur;  // -1: not linked
    f_SnapMask mask, ctrl;
  };
  const Case cases[] = {
      {-1, -1, 0x4410, 0x1080}, {1, 1, 0x4410, 0x1080}, {0, 1, 0x4400, 0x1080},
      {1, 0, 0x10, 0},          {0, 0, 0, 0},           {0, -1, 0x4400, 0x1080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cur " << c.cur << " sur " << c.sur);
    QuadsAndCurve q;
    EdgeTool tool(q.n);
    Tag cur(nullptr, "CurEdg", new IntCell), sur(nullptr, "SurEdg", new IntCell);
    static_cast<IntCell*>(cur.GetM())->value = c.cur;
    static_cast<IntCell*>(sur.GetM())->value = c.sur;
    ASSERT_NE(tool.Select(), nullptr);
    if (c.cur >= 0) tool.Select()->SetCurEdg(cur);
    if (c.sur >= 0) tool.Select()->SetSurEdg(sur);
    EXPECT_EQ(tool.PickMask(), c.mask);
    EXPECT_EQ(tool.PickMaskCtrl(), c.ctrl);
  }
}

TEST(EdgeTool, SwitchingAKindOffDropsItsEdgesAtTheNextRefresh) {
  QuadsAndCurve q;
  EdgeTool tool(q.n);
  Tag cur(nullptr, "CurEdg", new IntCell), sur(nullptr, "SurEdg", new IntCell);
  static_cast<IntCell*>(cur.GetM())->value = 1;
  static_cast<IntCell*>(sur.GetM())->value = 1;
  tool.Select()->SetCurEdg(cur);
  tool.Select()->SetSurEdg(sur);
  tool.Refresh();
  Stroke(tool, {CurSeg(0).Clone(), QuadEdg(0, 1).Clone(),
                CurSeg(1).Clone(), QuadEdg(1, 0).Clone()});
  ASSERT_EQ(Z0(tool).edges.count, 4);
  tool.Refresh();
  EXPECT_EQ(Z0(tool).edges.count, 4);  // nothing switched yet

  static_cast<IntCell*>(cur.GetM())->value = 0;
  cur.Dirty();
  tool.Refresh();
  EXPECT_EQ(Elems(Z0(tool)), (std::vector<int>{1, 0}));

  // A zone of curve segments only lives on, empty.
  static_cast<IntCell*>(cur.GetM())->value = 1;
  cur.Dirty();
  tool.Refresh();
  tool.zones.Reset();
  Stroke(tool, {CurSeg(0).Clone()});
  ASSERT_EQ(tool.zones.count, 1);
  static_cast<IntCell*>(cur.GetM())->value = 0;
  cur.Dirty();
  tool.Refresh();
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(Z0(tool).edges.count, 0);

  // Surface edges off keeps the curve segments.
  tool.zones.Reset();
  static_cast<IntCell*>(cur.GetM())->value = 1;
  Stroke(tool, {CurSeg(1).Clone(), QuadEdg(0, 3).Clone()});
  static_cast<IntCell*>(sur.GetM())->value = 0;
  sur.Dirty();
  tool.Refresh();
  EXPECT_EQ(Elems(Z0(tool)), (std::vector<int>{2}));
}

TEST(EdgeTool, SelectAllTakesEveryEdgeOnce) {
  QuadsAndCurve q;
  EdgeTool tool(q.n);
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingAllToZones();
  ASSERT_EQ(tool.zones.count, 1);
  // Every edge of both quads and both curve segments, each once.
  EXPECT_EQ(Z0(tool).edges.count, 10);
}

// In the top view a click near an edge picks it, a plain click inside a
// quad picks nothing, and a constrained one picks the quad's edges.
TEST(EdgeTool, ClicksPickEdgesAndAConstrainedClickInAQuadPicksItsEdges) {
  QuadsAndCurve q;
  EdgeTool tool(q.n);
  LwScene scene;
  RecordingViewport top;
  top.pAxis = static_cast<e_PAxis>(2);
  top.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &top;
  auto clickAt = [&](double x, double y, std::uint32_t flags) {
    ev.flags = flags;
    ev.ray = BRay<double>(Vec3<double>(x, y, 10), Vec3<double>(0, 0, -1));
    ev.CalcPntVpt(ev.eventVpt, Vec3<double>(x, y, 0));
    ev.downVpt = ev.eventVpt;
    tool.MouseDown(ev, scene);
    tool.MouseUp(ev, scene);
  };
  clickAt(0.5, 0.5, 0);
  EXPECT_EQ(tool.zones.count, 0);
  clickAt(0.5, 0.0, 0);  // quad 0's edge 0
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(Z0(tool).edges.count, 1);
  EXPECT_EQ(Z0(tool).edges.items[0], (SurfEdgTopo{0, 0, 0, -1}));
  clickAt(1.5, 3.0, 0);  // segment 1 of the curve
  EXPECT_EQ(Z0(tool).edges.count, 2);
  tool.zones.Reset();
  clickAt(1.5, 0.5, BEvent::kFlagConstrain);  // inside quad 1
  ASSERT_EQ(tool.zones.count, 1);
  EXPECT_EQ(Elems(Z0(tool)), (std::vector<int>{1, 1, 1, 1}));
}

// A snap object with one flat surface, the square (0,0)..(2,1) (edge 0 from
// (0,0) to (2,0)).
class SquareSnap : public Snap {
 public:
  SquareSnap() {
    polys = new Polys(elem);
    Polys& ps = *polys;
    DynamicArray<int> loop;
    for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}) loop.Add(ps.pnts.AddNewPoint(p, 8), 4);
    auto* f = new FSurf<double>(ps.pnts);
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    new NurbsCurve<double>(ps.pnts, loop, true), 1);
    f->RefreshBoxRecur();
    ps.surfs.items =
        MoveItemToCont(ps.surfs.items, ps.surfs.count, ps.surfs.capacity, static_cast<Surf<double>*>(f), 1);
  }
  bool PickGeom(Container<GeomPick<double>>&, f_SnapMask, const BEvent&) override { return false; }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }
  QuadElem elem;
};

TEST(EdgZone, HalfTheEdgeAsRayAndRemovesOnlyItsOwnEdge) {
  SquareSnap snap;
  EditTool tool(snap);
  Tag kindTag(nullptr, "Kind", new ValType);
  const ESurPick<double> e0(0, 0, 0, -1, 0.5), e1(0, 0, 1, -1, kUnset);
  EdgZone z(tool, e0, kindTag);
  EXPECT_DOUBLE_EQ(z.RayVal(), 1.0);  // half of the edge of length 2
  ASSERT_NE(z.hnd.Obj(), nullptr);
  EXPECT_EQ(tool.hnds.count, 1);
  z.DefaultTags();
  EXPECT_DOUBLE_EQ(z.RayVal(), 1.0);
  e_Bool verdict = -1;
  EXPECT_EQ(z.CalcPickUsability(e0, verdict), PickUsability_InZone);
  EXPECT_EQ(z.CalcPickUsability(e1, verdict), PickUsability_Free);
  EXPECT_EQ(z.RemPick(e0), 0);
  EXPECT_EQ(z.RemPick(e1), -1);
  EXPECT_EQ(z.RemPick(CurPick<double>(0, 0, -1, kUnset)), -1);
  Container<GeomPick<double>> out;
  EXPECT_TRUE(z.ExportPicks(out));
  ASSERT_EQ(out.count, 1);
  EXPECT_TRUE(out.items[0]->IsESurfPick());
  EXPECT_EQ(out.items[0]->ItemI(), 0);
  EXPECT_EQ(out.items[0]->EdgI(), 0);
  EXPECT_EQ(out.items[0]->EdgT(), 0.5);
  VectorArray<Vec3<double>, double> pts;
  EXPECT_FALSE(z.ExportCP(pts));
  RecordingViewport vp;
  z.Draw(vp, 0, 0);
  EXPECT_EQ(vp.lines.size(), 1u);

  // Without a snap object: no handle, no ray, nothing is its edge.
  EditTool bare;
  EdgZone none(bare, e0, kindTag);
  EXPECT_EQ(none.hnd.Obj(), nullptr);
  EXPECT_EQ(none.RayVal(), 0.0);
  EXPECT_EQ(none.RemPick(e0), -1);
}

}  // namespace
