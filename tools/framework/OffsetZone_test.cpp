// Offset zones and the offset tool over strips of quads folded along their
// shared edges, with a curve of two segments beside them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Quad.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/OffsetZone.h"
#include "tools/framework/ToolEvent_testutil.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;
constexpr double kUnset = GeomPick<double>::kUnsetT;
constexpr double kDeg = M_PI / 180;

// A strip of quads over a profile in the plane y = 0 (each quad from one
// profile point to the next, one unit deep along y), turning by the given
// angles (degrees) at its inner edges; then a curve of two line segments at
// y = 5. Quad k is element k; the curve is element turns.size() + 1.
struct Strip {
  N n;
  int curve = -1;
  explicit Strip(std::vector<double> turns) {
    std::vector<V3> prof{V3(0, 0, 0)};
    double dir = 0;
    prof.push_back(V3(1, 0, 0));
    for (double t : turns) {
      dir += t * kDeg;
      prof.push_back(prof.back() + V3(std::cos(dir), 0, std::sin(dir)));
    }
    std::vector<int> a, b;
    for (const V3& p : prof) a.push_back(n.points.AddNewPoint(p, 8));
    for (const V3& p : prof) b.push_back(n.points.AddNewPoint(p + V3(0, 1, 0), 8));
    for (size_t k = 0; k + 1 < prof.size(); ++k)
      AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(a[k], a[k + 1], b[k + 1], b[k])));
    DynamicArray<int> idx;
    for (int x = 0; x < 3; ++x) idx.Add(n.points.AddNewPoint(V3(x, 5, 0), 4), 4);
    curve = n.elements.count;
    AddElem(n, new NurbsCurve<double>(n.points, idx, false));
    for (int i = 0; i < n.elements.count; ++i) n.elements.items[i]->RefreshBox();
    n.AllocPntTopo();
  }
  // Quad k's edge that quad k + 1 shares (edge 1: corner 1 to corner 2),
  // and the same edge seen from quad k + 1 (edge 3: corner 3 to corner 0).
  static PolPick<double> Left(int k) { return PolPick<double>(k, 0, 1, 0, kUnset); }
  static PolPick<double> Right(int k) { return PolPick<double>(k + 1, 0, 3, 0, kUnset); }
  static PolPick<double> Open(int k) { return PolPick<double>(k, 0, 0, 0, kUnset); }
  CurPick<double> Seg(int s) const { return CurPick<double>(curve, s, -1, kUnset); }
};

Container<GeomPick<double>> Picks(std::initializer_list<GeomPick<double>*> ps) {
  Container<GeomPick<double>> c;
  for (GeomPick<double>* p : ps) c.items = MoveItemToCont(c.items, c.count, c.capacity, p, 4);
  return c;
}

void Stroke(OffsetTool& tool, std::initializer_list<GeomPick<double>*> ps) {
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(Picks(ps));
}

// Quad 0's edge shared with quad 1, and quad 1's, both with their
// element's orientation.
struct SurfEdgeTopoPair {
  SurfEdgTopo a, b;
};
SurfEdgeTopoPair SharedEdges(const N& n) {
  SurfEdgeTopoPair e{{0, 0, 1, static_cast<int>(n.elements.items[0]->Orient())},
                     {1, 0, 3, static_cast<int>(n.elements.items[1]->Orient())}};
  return e;
}

OffsetZone& Z(OffsetTool& tool, int i) { return *static_cast<OffsetZone*>(tool.zones.items[i]); }

struct Thresh {
  Tag tag{nullptr, "AngleThresh", new DblCell};
  void Set(double deg) {
    static_cast<DblCell*>(tag.GetM())->value = deg * kDeg;
    tag.Dirty();
  }
};

OffsetTool MakeTool(N& n) { return OffsetTool(n, 0x4410, 0, ec_ValRange()); }

TEST(OffsetZone, AZoneHoldsBothSidesOfItsEdgeAndTheirAngles) {
  Strip s({90});
  OffsetTool tool(s.n, 0x4410, 0, ec_ValRange());
  EXPECT_EQ(tool.PickMask(), 0x4410);
  EXPECT_EQ(tool.PickMaskCtrl(), 0);
  Stroke(tool, {Strip::Left(0).Clone()});
  ASSERT_EQ(tool.zones.count, 1);
  const OffsetZone& z = Z(tool, 0);
  EXPECT_EQ(z.edge, (SurfEdgTopo{0, 0, 1, static_cast<int>(s.n.elements.items[0]->Orient())}));
  EXPECT_EQ(z.sharedEdge.elem, 1);
  EXPECT_EQ(z.sharedEdge.edg, 3);
  EXPECT_NEAR(z.angles.lo, M_PI / 2, 1e-12);
  EXPECT_NEAR(z.angles.hi, M_PI / 2, 1e-12);
  ASSERT_NE(z.hnd.Obj(), nullptr);
  EXPECT_EQ(z.hnd->pos, V3(1, 0.5, 0));  // the middle of the edge
  EXPECT_EQ(tool.hnds.count, 1);

  // The other side of the edge is the same zone: a stroke on it removes it.
  e_Bool verdict = -1;
  EXPECT_EQ(Z(tool, 0).CalcPickUsability(Strip::Right(0), verdict), PickUsability_InZone);
  EXPECT_EQ(Z(tool, 0).RemPick(Strip::Open(0)), -1);
  Stroke(tool, {Strip::Right(0).Clone()});
  EXPECT_EQ(tool.zones.count, 0);
}

TEST(OffsetTool, WithTheThresholdLinkedOnlySharedEdgesSteepEnoughArePicked) {
  struct Case {
    const char* name;
    double turn;   // degrees at the inner edge
    double thresh;  // degrees; -1: exactly the edge's largest angle
    int pick;      // 0 the shared edge, 1 an open edge, 2 a curve segment
    bool usable;
  };
  const Case cases[] = {
      {"steep shared edge", 90, 1, 0, true},
      {"at the threshold", 30, -1, 0, true},
      {"below the threshold", 30, 31, 0, false},
      {"flat shared edge", 0, 1, 0, false},
      {"folded back onto itself", 180, 179.9, 0, true},
      {"open edge", 90, 0, 1, false},
      {"curve segment", 90, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strip s({c.turn});
    OffsetTool tool = MakeTool(s.n);
    Thresh t;
    double thresh = c.thresh * kDeg;
    if (c.thresh < 0) {
      const SurfEdgeTopoPair e = SharedEdges(s.n);
      thresh = s.n.CalcShaEdgesAngleRange(e.a, e.b).hi;
    }
    t.Set(thresh / kDeg);
    static_cast<DblCell*>(t.tag.GetM())->value = thresh;
    tool.SetAngleThresh(t.tag);
    GeomPick<double>* p = c.pick == 0   ? Strip::Left(0).Clone()
                          : c.pick == 1 ? Strip::Open(0).Clone()
                                        : s.Seg(0).Clone();
    EXPECT_EQ(OffsetZone::IsUsablePick(s.n, thresh, *p), c.usable);
    Stroke(tool, {p});
    EXPECT_EQ(tool.zones.count, c.usable ? 1 : 0);
  }
}

TEST(OffsetTool, AnUnusablePickNextToAZoneIsClaimedAndChangesNothing) {
  Strip s({90, 90});
  OffsetTool tool = MakeTool(s.n);
  Thresh t;
  t.Set(45);
  tool.SetAngleThresh(t.tag);
  Stroke(tool, {Strip::Left(0).Clone()});
  ASSERT_EQ(tool.zones.count, 1);
  e_Bool verdict = -1;
  EXPECT_EQ(Z(tool, 0).CalcPickUsability(Strip::Open(1), verdict), PickUsability_Unusable);
  EXPECT_EQ(verdict, 1);
  verdict = -1;
  EXPECT_EQ(Z(tool, 0).CalcPickUsability(Strip::Left(1), verdict), PickUsability_Free);
  EXPECT_EQ(verdict, 0);
  // Only unusable picks: nothing added, nothing removed.
  Stroke(tool, {Strip::Open(1).Clone(), s.Seg(1).Clone()});
  EXPECT_EQ(tool.zones.count, 1);
  // Unlinked, the zones do not judge.
  OffsetTool free = MakeTool(s.n);
  Stroke(free, {Strip::Left(0).Clone()});
  verdict = -1;
  EXPECT_EQ(Z(free, 0).CalcPickUsability(Strip::Open(1), verdict), PickUsability_Free);
  EXPECT_EQ(verdict, -1);
}

TEST(OffsetTool, RaisingTheThresholdDropsTheZonesBelowItLoweringDropsNone) {
  Strip s({30, 90, 60});  // inner edges of 30, 90 and 60 degrees
  OffsetTool tool = MakeTool(s.n);
  Thresh t;
  t.Set(10);
  tool.SetAngleThresh(t.tag);
  Stroke(tool, {Strip::Left(0).Clone(), Strip::Left(1).Clone(), Strip::Left(2).Clone()});
  ASSERT_EQ(tool.zones.count, 3);
  tool.Refresh();
  t.tag.Refresh();
  EXPECT_EQ(tool.zones.count, 3);

  t.Set(45);
  tool.Refresh();
  t.tag.Refresh();
  ASSERT_EQ(tool.zones.count, 2);
  // The 30-degree zone went, the last zone took its place.
  EXPECT_EQ(Z(tool, 0).edge.elem, 2);
  EXPECT_EQ(Z(tool, 1).edge.elem, 1);
  EXPECT_EQ(tool.hnds.count, 2);

  t.Set(5);
  tool.Refresh();
  EXPECT_EQ(tool.zones.count, 2);

  // A changed value that the option never reports leaves the zones.
  static_cast<DblCell*>(t.tag.GetM())->value = 80 * kDeg;
  t.tag.Refresh();
  tool.Refresh();
  EXPECT_EQ(tool.zones.count, 2);
}

TEST(OffsetTool, ExportParamSelGivesOneValuePerParameterPointOfEachEdge) {
  Strip s({90});
  OffsetTool tool = MakeTool(s.n);
  Stroke(tool, {Strip::Left(0).Clone(), s.Seg(1).Clone(), Strip::Open(1).Clone()});
  ASSERT_EQ(tool.zones.count, 3);
  Z(tool, 0).SetValues(0.25);
  Z(tool, 1).SetValues(-1.5);
  Z(tool, 2).SetValues(2.0);
  EtpParamSel<double> sel;
  tool.ExportParamSel(sel);
  ASSERT_EQ(sel.edges.count, 3);
  ASSERT_EQ(sel.items.count, 3);
  EXPECT_EQ(sel.edges.items[1], (SurfEdgTopo{s.curve, 0, 1, -1}));
  const std::vector<double> want{0.25, 0.25, -1.5, -1.5, 2.0, 2.0};
  ASSERT_EQ(sel.params.count, static_cast<int>(want.size()));
  for (int i = 0; i < sel.params.count; ++i) EXPECT_EQ(sel.params.items[i], want[i]) << i;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sel.items.items[i].edge, i);
    EXPECT_EQ(sel.items.items[i].reserved, -1);
    EXPECT_EQ(sel.items.items[i].intr.start, 2 * i);
    EXPECT_EQ(sel.items.items[i].intr.count, 2);
  }
  VectorArray<Vec3<double>, double> pts;
  EXPECT_TRUE(Z(tool, 1).ExportCP(pts));
  ASSERT_EQ(pts.count, 2);
  EXPECT_EQ(pts[0], V3(1, 5, 0));
  EXPECT_EQ(pts[1], V3(2, 5, 0));
  // The curve's neighbour is none: the angle range stays empty.
  EXPECT_EQ(Z(tool, 1).sharedEdge.elem, -1);
  EXPECT_GT(Z(tool, 1).angles.lo, Z(tool, 1).angles.hi);
}

// With "EditAllSketch" on, a value set from the panel reaches only the
// zones on elements of the selected sketch colour.
TEST(OffsetTool, APanelValueReachesOnlyTheSelectedSketchColour) {
  Strip s({90, 90});
  s.n.elements.items[0]->sketchColor = 3;
  s.n.elements.items[1]->sketchColor = 5;
  OffsetTool tool = MakeTool(s.n);
  Stroke(tool, {Strip::Left(0).Clone(), Strip::Left(1).Clone(), s.Seg(0).Clone()});
  ASSERT_EQ(tool.zones.count, 3);
  EXPECT_EQ(Z(tool, 0).CalcSketchColor(), 3);
  EXPECT_EQ(Z(tool, 1).CalcSketchColor(), 5);
  EXPECT_EQ(Z(tool, 2).CalcSketchColor(), -1);
  Tag all(nullptr, "EditAllSketch", new IntCell);
  static_cast<IntCell*>(all.GetM())->value = 1;
  tool.SetEditAllSketch(all);
  tool.Refresh();
  tool.selColor = 1;  // the second colour present: 5
  tool.SetValues(0.5);
  EXPECT_EQ(Z(tool, 0).Offset(), 0.0);
  EXPECT_EQ(Z(tool, 1).Offset(), 0.5);
  EXPECT_EQ(Z(tool, 2).Offset(), 0.0);
}

TEST(OffsetZone, AZoneOfANonEdgePickHasNothingToDrawOrExport) {
  Strip s({90});
  OffsetTool tool = MakeTool(s.n);
  const ESurPick<double> face(0, -1, -1, -1, kUnset);
  const PolPick<double> missing(7, 0, 1, 0, kUnset);  // no element 7
  for (const GeomPick<double>* p : std::initializer_list<const GeomPick<double>*>{&face, &missing}) {
    e_Bool verdict = -1;
    const int z = tool.AddPickToZones(*p, verdict, 1);
    EXPECT_EQ(z, tool.zones.count - 1);
  }
  Stroke(tool, {Strip::Left(0).Clone()});
  ASSERT_EQ(tool.zones.count, 3);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    OffsetZone& z = Z(tool, i);
    EXPECT_FALSE(z.HasEdg());
    EXPECT_EQ(z.hnd.Obj(), nullptr);
    EXPECT_EQ(z.CalcSketchColor(), -1);
    VectorArray<Vec3<double>, double> pts;
    EXPECT_TRUE(z.ExportCP(pts));
    EXPECT_EQ(pts.count, 0);
    RecordingViewport vp;
    z.Draw(vp, 0, i);
    EXPECT_TRUE(vp.lines.empty());
    EXPECT_EQ(z.RemPick(face), -1);
  }
  EtpParamSel<double> sel;
  tool.ExportParamSel(sel);
  EXPECT_EQ(sel.edges.count, 1);
  EXPECT_EQ(sel.items.count, 1);
  EXPECT_EQ(sel.items.items[0].edge, 0);
  EXPECT_EQ(sel.params.count, 2);
  // The zone box sees only the real edge.
  BBox<double>& box = tool.ZonesBoxDefer();
  EXPECT_EQ(box.min, V3(1, 0, 0));
  EXPECT_EQ(box.max, V3(1, 1, 0));
}

}  // namespace
