// The arc sketch server: the curve of each arc kind, the sector a boolean
// that needs an area closes, the panel values, and builds on the headless
// host's mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/ArcServer.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircleServer.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V = Vec3<double>;
constexpr double kPi = std::numbers::pi;

void ExpectNear(const V& a, const V& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

V EndOf(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[c.segs.count - 1];
  V p;
  s.CalcPnt(p, s.EndT());
  return p;
}

V StartOf(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[0];
  V p;
  s.CalcPnt(p, s.StartT());
  return p;
}

// A tool with its size: radius 2, a half turn.
struct SizedArc {
  SizedArc(bool spiral, int depthType, double depth, double radiusEnd) {
    ArcToolSize& s = *tool.Size();
    SetDblAt(s, 0, 2.0);
    SetDblAt(s, 1, kPi);
    SetIntAt(s, 2, spiral ? 1 : 0);
    SetDblAt(s, 3, radiusEnd);
    tool.SetTagInt(CsTool::kDepthType, depthType);
    SetDblAt(tool, CsTool::kDepth, depth);
  }
  ArcTool tool;
};

TEST(ArcServerCurve, EachKindOfArc) {
  struct Case {
    const char* name;
    bool spiral;
    int depthType;
    double depth, radiusEnd;
    bool plain;      // the same curve as the plain arc
    double endRadius, endHeight;
  } cases[] = {
      {"2D arc", false, 0, 1.0, 0.5, true, 2.0, 0.0},
      {"3D without depth: a plain arc, not a helix", false, 1, 0.0, 0.5, true, 2.0, 0.0},
      {"3D helix", false, 1, 1.5, 0.5, false, 2.0, 1.5},
      {"2D spiral to half the radius, no height", true, 0, 1.5, 0.5, false, 1.0, 0.0},
      {"3D spiral", true, 1, 1.5, 0.5, false, 1.0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SizedArc a(c.spiral, c.depthType, c.depth, c.radiusEnd);
    Curs curs;
    const int i = AddArcToolCurve(curs, a.tool, 7);
    ASSERT_EQ(i, 0);
    const Cur& cur = *curs.curs.items[i];
    EXPECT_EQ(cur.SketchColor(), 7);
    EXPECT_FALSE(cur.closed);
    ExpectNear(StartOf(cur), V(2, 0, 0), 1e-9);
    const V end = EndOf(cur);
    EXPECT_NEAR(std::hypot(end.x, end.y), c.endRadius, 1e-6);
    EXPECT_NEAR(end.z, c.endHeight, 1e-9);
    if (c.plain) {
      Curs plain;
      plain.AddArc(2.0, kPi, 7, 1);
      const Cur& p = *plain.curs.items[0];
      ASSERT_EQ(cur.segs.count, p.segs.count);
      for (int s = 0; s < cur.segs.count; ++s) EXPECT_EQ(cur.segs.items[s]->Count(), p.segs.items[s]->Count());
    }
    if (c.endHeight == 0.0) {
      for (int k = 0; k < curs.pnts->pnt.count; ++k) EXPECT_EQ(curs.pnts->pnt.items[k].pos.z, 0.0) << k;
    }
  }
}

TEST(ArcServerCurve, ASectorClosesTheArcThroughTheCentre) {
  Curs curs;
  const int i = curs.AddArc(1.0, kPi / 2, 3, 1);
  ASSERT_EQ(i, 0);
  const int arcSegs = curs.curs.items[i]->segs.count;
  ASSERT_TRUE(CloseArcSector(curs, i, V(0, 0, 0)));
  const Cur& c = *curs.curs.items[i];
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.segs.count, arcSegs + 2);
  // The arc, a line from its end to the centre, a line back to its start.
  const BaseSegment<double>& toCentre = *c.segs.items[arcSegs];
  const BaseSegment<double>& back = *c.segs.items[arcSegs + 1];
  EXPECT_EQ(toCentre.Count(), 2);
  EXPECT_EQ(back.Count(), 2);
  V p;
  toCentre.CalcCp(p, 0);
  ExpectNear(p, V(0, 1, 0), 1e-12);
  toCentre.CalcCp(p, 1);
  ExpectNear(p, V(0, 0, 0), 1e-12);
  back.CalcCp(p, 1);
  ExpectNear(p, V(1, 0, 0), 1e-12);
  // Locked: the last line ends on the arc's own start point.
  EXPECT_EQ(back.Pnt(1), c.segs.items[0]->Pnt(0));
  // Nothing to close.
  Curs none;
  EXPECT_FALSE(CloseArcSector(none, 0, V()));
}

TEST(ArcServerCurve, OnlyABooleanThatNeedsAnAreaClosesTheOutline) {
  struct Case {
    int geometry, mode;
    bool area;
  } cases[] = {{0, 0, false}, {0, 1, true},  {0, 2, true},  {0, 3, false}, {0, 4, false},
               {1, 0, false}, {1, 1, false}, {1, 2, true},  {1, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geometry * 10 + c.mode);
    EXPECT_EQ(CurBooleanNeedsArea(c.geometry, c.mode), c.area);
  }
}

// ------------------------------------------------------- through the host

class ArcServerHost : public SketchHostTest {
 protected:
  st_ArcData& Arc() { return Rec<st_ArcData>(); }
  void* Get(unsigned long cid) { return GetArc(record.instance, cid); }
  int SetInt(unsigned long cid, int v) { return SetArc(record.instance, cid, &v); }
  int SetDbl(unsigned long cid, double v) { return SetArc(record.instance, cid, &v); }
  int GetInt(unsigned long cid) { return *static_cast<const int*>(Get(cid)); }
  // The half circle of the script: start (0,0), end dragged to (2,0), the
  // arc's point clicked at (1,1).
  void HalfCircle() {
    Down(0, 0);
    Adjust(2, 0);
    Down(1, 1);
  }
};

TEST_F(ArcServerHost, ClicksAndDragsWriteOneOpenArc) {
  ASSERT_EQ(Activate(&Activate_q_ArcTool), 0);
  // The first click alone is no arc: nothing is written.
  Down(0, 0);
  Build();
  EXPECT_TRUE(Curves().empty());
  EXPECT_EQ(PointCount(), 0);
  EXPECT_EQ(record.test(record.instance), 0);
  // The first drag carries the end (the press's pending marks are settled
  // before it, so its refresh does not put the end back on the start).
  Adjust(2, 0);
  ExpectNear(Arc().Tool().Slot(ArcTool::kEnd)->pos, V(2, 0, 0), 1e-12);
  Down(1, 1);
  EXPECT_NEAR(Arc().Tool().Radius(), 1.0, 1e-9);
  Build();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  // Open: it does not end on its first point.
  const auto& pts = curves[0]->points;
  ASSERT_GE(pts.size(), 3u);
  EXPECT_NE(pts[0], pts[pts.size() - 1]);
}

// Arcs through their three clicks (start, end dragged, a point half way
// round); 359.9 degrees (whose end would lie a fifth of a pixel from its
// start) and three half turns typed: every piece of the written
// curve turns at most a quarter, no control point lies farther than
// r sqrt 2 from the centre, and 200 points along each piece lie on the
// circle within 1e-12.
TEST_F(ArcServerHost, ArcsThroughThreeClicksSplitAtMostEveryQuarterTurn) {
  const double deg = kPi / 180;
  const V c(0.3, -0.2, 0);
  const double r = 1.25;
  const auto at = [&](double a) { return c + V(std::cos(a), std::sin(a), 0) * r; };
  for (const double a : {89 * deg, 90 * deg, 91 * deg, 179.9 * deg, kPi, 359.9 * deg, 3 * kPi}) {
    SCOPED_TRACE(a / deg);
    ASSERT_EQ(Activate(&Activate_q_ArcTool), 0);
    const double clicked = a > 1.9 * kPi ? kPi : a;
    Down(at(0).x, at(0).y);
    Adjust(at(clicked).x, at(clicked).y);
    Down(at(clicked / 2).x, at(clicked / 2).y);
    if (clicked != a) {
      ASSERT_EQ(SetDbl(kArcCtlAngle, a), XPSET_REDRAW);
    }
    ASSERT_NEAR(Arc().Tool().Radius(), r, 1e-12);
    ASSERT_NEAR(std::fabs(Arc().Tool().Angle()), a, 1e-9);
    Build();
    ASSERT_EQ(Arc().newCurs->curs.count, 1);
    const Cur& cur = *Arc().newCurs->curs.items[0];
    EXPECT_EQ(cur.segs.count, static_cast<int>(std::ceil(a / (kPi / 2) - 1e-9)));
    for (int j = 0; j < cur.segs.count; ++j) {
      const BaseSegment<double>& seg = *cur.segs.items[j];
      for (int k = 0; k < seg.Count(); ++k) {
        V cp;
        seg.CalcCp(cp, k);
        EXPECT_LE((cp - c).Len(), r * std::sqrt(2.0) + 1e-12);
      }
      for (int i = 0; i < 200; ++i) {
        V p;
        seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * i / 199);
        EXPECT_NEAR((p - c).Len(), r, 1e-12);
      }
    }
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(ArcServerHost, PanelValues) {
  ASSERT_EQ(Activate(&Activate_q_ArcTool), 0);
  ArcTool& tool = Arc().Tool();
  // The 2D/3D choice keeps the non-negative remainder.
  struct Case {
    int set, stored;
  } cases[] = {{3, 1}, {2, 0}, {1, 1}, {0, 0}, {-3, 1}, {-2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(SetInt(kArcCtlDepthType, c.set), XPSET_REDRAW);
    EXPECT_EQ(tool.TagInt(CsTool::kDepthType), c.stored);
    EXPECT_EQ(GetInt(kArcCtlDepthType), c.stored);
    // The depth shows only in 3D.
    EXPECT_EQ(Get(kArcCtlDepth) != nullptr, c.stored == 1);
  }
  // The 2D/3D choice and the depth live in the options.
  EXPECT_EQ(SetDbl(kArcCtlDepth, 1.5), XPSET_REDRAW);
  EXPECT_EQ(SketchSetField("Arc", "DepthType")->Int(), 0);
  EXPECT_EQ(static_cast<const DblCell*>(SketchSetField("Arc", "Depth")->Get())->value, 1.5);
  // The end radius shows only for a spiral.
  EXPECT_EQ(Get(kArcCtlRadiusEnd), nullptr);
  EXPECT_EQ(SetInt(kArcCtlSpiral, 1), XPSET_REDRAW);
  EXPECT_EQ(SetDbl(kArcCtlRadiusEnd, 0.5), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<const double*>(Get(kArcCtlRadiusEnd)), 0.5);
  // Mode through the tool; a value that is not a number changes nothing.
  EXPECT_EQ(SetInt(kArcCtlMode, 2), XPSET_REDRAW);
  EXPECT_EQ(tool.Mode(), 2);
  EXPECT_EQ(SetDbl(kArcCtlRadius, NAN), XPSET_NOTHING);
  EXPECT_EQ(SetArc(record.instance, kArcCtlRadius, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetInt(0x8fff, 1), XPSET_NOTHING);
  // No centre before the first click; then the click in work-plane terms,
  // and a typed centre moves the tool's origin.
  EXPECT_EQ(Get(kArcCtlCentre), nullptr);
  Down(1, 2);
  const double* at = static_cast<const double*>(Get(kArcCtlCentre));
  ASSERT_NE(at, nullptr);
  const Ucs& ucs = *tool.WorkUcs();
  V world;
  ucs.csys.CalcPntCsToWorld(world, V(at[0], at[1], at[2]));
  ExpectNear(world, V(1, 2, 0), 1e-9);
  const double moved[3] = {at[0] + 1, at[1], at[2]};
  EXPECT_EQ(SetArc(record.instance, kArcCtlCentre, const_cast<double*>(moved)), XPSET_REDRAW);
  CSys<double> cs;
  ASSERT_TRUE(tool.CalcToolCSys(cs));
  V expected;
  ucs.csys.CalcPntCsToWorld(expected, V(moved[0], moved[1], moved[2]));
  ExpectNear(cs.origin, expected, 1e-9);
}

}  // namespace

namespace {

class ArcServerBoolean : public SketchHostTest {};

TEST_F(ArcServerBoolean, CurveAddWritesTheArcAsAClosedSector) {
  // The target: a circle of radius 1 about (10,0,0), drawn by the circle
  // server and kept.
  ASSERT_EQ(Activate(&Activate_q_CircleTool), 0);
  Down(10, 0);
  Adjust(11, 0);
  Build();
  ASSERT_EQ(Curves().size(), 1u);
  funcs.done(record.instance);
  record.instance = nullptr;

  *SketchPrimField("CurBoolean")->IntM() = 1;
  ASSERT_EQ(Activate(&Activate_q_ArcTool), 0);
  Down(0, 0);
  Adjust(2, 0);
  Down(1, 1);
  Build();
  EXPECT_EQ(SketchPrimField("CurBoolean")->Int(), 1);
  // The circle and the sector, each closed; the sector runs through the
  // arc's centre.
  int sectors = 0;
  for (const modeler::Polygon* p : Curves()) {
    const auto& ids = p->points;
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], ids[ids.size() - 1]);
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const modeler::Point* pt = host.scene.FindPoint(ids[k]);
      if (pt && std::fabs(pt->pos[0] - 1) < 1e-9 && std::fabs(pt->pos[1]) < 1e-9) {
        ++sectors;
        break;
      }
    }
  }
  EXPECT_EQ(sectors, 1);
}

}  // namespace
