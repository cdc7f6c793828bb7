// The rectangle input's output: its corners, the frame that maps the unit
// square onto them (world and tool-local forms), the planar UV frame, and
// the guides drawn into a recording viewport.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/UVMaps.h"
#include "options/OptLeg.h"
#include "tools/framework/CsHnd.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/RectTool_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

const V3 kQ(0.5, 0.25, 0);

// A rectangle laid out by clicks: in centre and corner modes one press at
// kQ and a drag of corner 1 by (dx, dy) along the tool axes; on a rotated
// base the base to kQ + dx I, then the height dy.
void Lay(RectFixture& f, double dx, double dy) {
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  if (f.tool.Mode() == RectTool::kModeRotBase) {
    const V3 b = kQ + cs.I * dx;
    f.Drag(b);
    f.Down(b);
    f.Drag(b + cs.J * dy);
    return;
  }
  f.Drag(kQ + cs.I * dx + cs.J * dy);
}

// The fixture seen from the view whose tool axes are the world's x and y.
void OnWorldAxes(RectFixture& f) {
  f.top.pAxis = static_cast<e_PAxis>(5);
  f.top.frame = CSys<double>();
  f.top.frame.AllocPAxisLeft(f.top.pAxis);
}

TEST(RectToolOutput, CentreRectangleOnTheWorldAxes) {
  RectFixture f(RectTool::kModeCentre);
  OnWorldAxes(f);
  f.Down(V3());
  const CSys<double> cs = f.Cs();
  ExpectNear(cs.I, V3(1, 0, 0));
  ExpectNear(cs.J, V3(0, 1, 0));
  f.Drag(V3(2, -1, 0));
  ASSERT_NEAR(f.tool.X(), 4, 1e-9);
  ASSERT_NEAR(f.tool.Y(), 2, 1e-9);

  VectorArray<V3, double> pts;
  ASSERT_TRUE(f.tool.CalcRectangle(pts));
  ASSERT_EQ(pts.count, 4);
  const V3 corners[4] = {V3(-2, -1, 0), V3(2, -1, 0), V3(2, 1, 0), V3(-2, 1, 0)};
  for (int i = 0; i < 4; ++i) ExpectNear(pts[i], corners[i]);

  struct Case {
    int hv;
    V3 origin, i, j;
  } cases[] = {{0, V3(-2, -1, 0), V3(4, 0, 0), V3(0, 2, 0)},
               {-1, V3(-2, -1, 0), V3(4, 0, 0), V3(0, 2, 0)},
               {1, V3(2, -1, 0), V3(0, 2, 0), V3(-4, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hv);
    f.tool.SetTagInt(CsTool::kOrientHV, c.hv);
    CSys<double> t;
    f.tool.CalcTransfCS(t, false);
    ExpectNear(t.origin, c.origin);
    ExpectNear(t.I, c.i);
    ExpectNear(t.J, c.j);
    ExpectNear(t.K, cs.K);
  }
}

// Over every mode, side and orientation: the corners run round a rectangle
// of sides X and Y, the transform's unit square lands on them (from c1 with
// "OrientHV" 1), and the tool-local form agrees with it through the tool
// system.
TEST(RectToolOutput, TransformMapsTheUnitSquareOntoTheCorners) {
  struct Case {
    int mode;
    double dx, dy;
  } cases[] = {{RectTool::kModeCentre, 2, -1},  {RectTool::kModeCentre, -1.5, 2},
               {RectTool::kModeCorner, 3, -2},  {RectTool::kModeCorner, 3, 2},
               {RectTool::kModeCorner, -3, 2},  {RectTool::kModeRotBase, 4, 1.5},
               {RectTool::kModeRotBase, 4, -1.5}};
  for (const Case& c : cases) {
    for (int hv : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " d " << c.dx << "," << c.dy << " hv " << hv);
      RectFixture f(c.mode);
      Lay(f, c.dx, c.dy);
      f.tool.SetTagInt(CsTool::kOrientHV, hv);
      const CSys<double> cs = f.Cs();
      VectorArray<V3, double> p;
      ASSERT_TRUE(f.tool.CalcRectangle(p));
      ASSERT_EQ(p.count, 4);
      const double x = f.tool.X(), y = f.tool.Y();
      EXPECT_NEAR((p[1] - p[0]).Len(), x, 1e-9);
      EXPECT_NEAR((p[2] - p[1]).Len(), y, 1e-9);
      EXPECT_NEAR((p[3] - p[2]).Len(), x, 1e-9);
      EXPECT_NEAR((p[0] - p[3]).Len(), y, 1e-9);
      EXPECT_NEAR((p[1] - p[0]).Dot(p[2] - p[1]), 0, 1e-9);

      CSys<double> t;
      f.tool.CalcTransfCS(t, true);
      const int r = hv;
      ExpectNear(t.origin, p[r]);
      ExpectNear(t.origin + t.I, p[(r + 1) % 4]);
      ExpectNear(t.origin + t.I + t.J, p[(r + 2) % 4]);
      ExpectNear(t.origin + t.J, p[(r + 3) % 4]);

      CSys<double> local, world;
      f.tool.CalcTransfCSysXY(local);
      cs.CalcCSysCsToWorld(world, local);
      if (hv == 0) {
        ExpectNear(world.origin, t.origin);
        ExpectNear(world.I, t.I);
        ExpectNear(world.J, t.J);
      }
      // The local K points away from the world K: the box hangs below.
      ExpectNear(world.K, cs.K * -1.0);
    }
  }
}

TEST(RectToolOutput, LocalTransformBySignAndDepth) {
  struct Case {
    int depthType;
    double depth, k;
  } cases[] = {{-1, 3, -1}, {0, 3, -1}, {1, 3, -3}, {1, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depthType << " " << c.depth);
    RectFixture f;
    SetDblAt(f.Size(), RectToolSize::kX, 4);
    SetDblAt(f.Size(), RectToolSize::kY, 2);
    SetDblAt(f.Size(), RectToolSize::kSignX, -1);
    f.tool.SetTagInt(CsTool::kDepthType, c.depthType);
    SetDblAt(f.tool, CsTool::kDepth, c.depth);
    // No rectangle yet: the local form needs none.
    CSys<double> cs;
    f.tool.CalcTransfCSysXY(cs);
    ExpectNear(cs.origin, V3(2, -1, 0));
    ExpectNear(cs.I, V3(-4, 0, 0));
    ExpectNear(cs.J, V3(0, 2, 0));
    ExpectNear(cs.K, V3(0, 0, c.k));
  }
}

// No rectangle: before any click, right after a first click (size 0), and
// with a zero height from outside. The outputs leave their targets alone.
TEST(RectToolOutput, NoRectangleLeavesTheOutputsAlone) {
  const V3 mark(7, 8, 9);
  auto expectUntouched = [&](RectTool& tool) {
    VectorArray<V3, double> pts;
    pts.Add(mark, 1);
    EXPECT_FALSE(tool.IsRectangle());
    EXPECT_FALSE(tool.CalcRectangle(pts));
    ASSERT_EQ(pts.count, 1);
    ExpectNear(pts[0], mark);
    CSys<double> t;
    t.origin = mark;
    tool.CalcTransfCS(t, false);
    ExpectNear(t.origin, mark);
    ExpectNear(t.I, V3(1, 0, 0));
    PlanarUVCS<double> uv;
    uv.origin = mark;
    st_UV_OPTIONS opt;
    opt.SizeU = opt.SizeV = 1;
    tool.CalcUvCSys(uv, opt, nullptr);
    ExpectNear(uv.origin, mark);
  };
  {
    RectFixture f;
    expectUntouched(f.tool);
  }
  {
    RectFixture f;
    f.Down(kQ);
    EXPECT_EQ(f.tool.X(), 0);
    expectUntouched(f.tool);
  }
  {
    RectFixture f(RectTool::kModeCentre);
    Lay(f, 2, -1);
    SetDblAt(f.Size(), RectToolSize::kY, 0);
    expectUntouched(f.tool);
    SetDblAt(f.Size(), RectToolSize::kY, std::numeric_limits<double>::quiet_NaN());
    expectUntouched(f.tool);
  }
}

// The box's depth: a set depth handle wins unless the caller asks for no
// depth; otherwise a library shape's depth scaled with the diagonal.
TEST(RectToolOutput, TransformDepth) {
  {
    RectFixture f(RectTool::kModeCentre);
    f.tool.SetTagInt(CsTool::kDepthType, 1);
    SetDblAt(f.tool, CsTool::kDepth, 2.5);
    Lay(f, 2, -1);
    ASSERT_NE(f.tool.depthHnd.Obj(), nullptr);
    const CSys<double> cs = f.Cs();
    CSys<double> t;
    f.tool.CalcTransfCS(t, false);
    ExpectNear(t.K, cs.K * 2.5);
    f.tool.CalcTransfCS(t, true);
    ExpectNear(t.K, cs.K);
  }
  struct Case {
    V3 shape;
    double k;
  } cases[] = {
      {V3(3, 4, 10), 10 * std::sqrt(20.0) / 5},  // X 4, Y 2 against a plan diagonal of 5
      {V3(3, 4, 0), 1},                          // a flat shape
  };
  for (const Case& c : cases) {
    RectFixture f(RectTool::kModeCentre);
    OneShape lib(c.shape);
    f.tool.shapeLib = &lib;
    Lay(f, 2, -1);
    const CSys<double> cs = f.Cs();
    CSys<double> t;
    f.tool.CalcTransfCS(t, false);
    ExpectNear(t.K, cs.K * c.k);
  }
}

// A shape of no plan size has no diagonal to scale its depth against.
TEST(RectToolOutput, RectTransfFlatShape) {
  RectFixture f(RectTool::kModeCentre);
  OneShape lib(V3(0, 0, 2));
  f.tool.shapeLib = &lib;
  Lay(f, 2, -1);
  const CSys<double> cs = f.Cs();
  CSys<double> t;
  f.tool.CalcTransfCS(t, false);
  EXPECT_TRUE(std::isfinite(t.K.x) && std::isfinite(t.K.y) && std::isfinite(t.K.z));
  ExpectNear(t.K, cs.K);
}

TEST(RectToolOutput, UvFrameStartsAtTheFixedCorner) {
  st_UV_OPTIONS opt;
  opt.SizeU = 1;
  opt.SizeV = 0.5;
  {
    RectFixture f(RectTool::kModeCentre);
    OnWorldAxes(f);
    f.Down(V3());
    f.Drag(V3(2, -1, 0));
    f.tool.FixCornIdx = 2;  // ignored: the centre stays in place here
    PlanarUVCS<double> uv;
    uv.pol = 5;
    f.tool.CalcUvCSys(uv, opt, nullptr);
    ExpectNear(uv.origin, V3(-2, -1, 0));
    ExpectNear(uv.pu, V3(-1, -1, 0));
    ExpectNear(uv.pv, V3(-2, -0.5, 0));
    EXPECT_EQ(uv.pol, 5);
    // In the tool's own coordinates, whose origin is the centre.
    const CSys<double> cs = f.Cs();
    f.tool.CalcUvCSys(uv, opt, &cs);
    ExpectNear(uv.origin, V3(-2, -1, 0));
    ExpectNear(uv.pu, V3(-1, -1, 0));
    ExpectNear(uv.pv, V3(-2, -0.5, 0));
  }
  {
    RectFixture f(RectTool::kModeCorner);
    OnWorldAxes(f);
    f.Down(V3());
    f.Drag(V3(4, -2, 0));
    // Dragging corner 0 keeps corner 2 in place.
    f.Down(f.Corner(0));
    f.Drag(f.Corner(0) - V3(0.5, 0, 0));
    ASSERT_EQ(f.tool.FixCornIdx, 2);
    PlanarUVCS<double> uv;
    f.tool.CalcUvCSys(uv, opt, nullptr);
    // From the fixed corner the axes run along the sides into the
    // rectangle, so its UV square covers it.
    ExpectNear(uv.origin, f.Corner(2));
    ExpectNear(uv.pu, f.Corner(2) + V3(-1, 0, 0));
    ExpectNear(uv.pv, f.Corner(2) + V3(0, -0.5, 0));
  }
}

int LinesOf(const RecordingViewport& vp, e_Col col) {
  int n = 0;
  for (const auto& l : vp.lines) n += l.col == col;
  return n;
}

int TextsOf(const RecordingViewport& vp, const std::string& text) {
  int n = 0;
  for (const auto& t : vp.texts) n += t.text == text;
  return n;
}

TEST(RectToolOutput, OutlineAndDimensions) {
  RectFixture f(RectTool::kModeCentre);
  Lay(f, 2, -1);
  {
    ViewOf vp(2);
    f.tool.DrawHelpers(vp, true, true);
    ASSERT_EQ(LinesOf(vp, 6), 4);
    VectorArray<V3, double> p;
    ASSERT_TRUE(f.tool.CalcRectangle(p));
    int k = 0;
    for (const auto& l : vp.lines) {
      if (l.col != 6) continue;
      ExpectNear(l.a, p[k]);
      ExpectNear(l.b, p[(k + 1) % 4]);
      ++k;
    }
    EXPECT_EQ(vp.texts.size(), 2u);
  }
  {
    ViewOf vp(2);
    f.tool.DrawHelpers(vp, false, false);
    EXPECT_TRUE(vp.lines.empty());
    EXPECT_TRUE(vp.texts.empty());
  }
  // A view that sees the work plane edge-on shows no side dimensions.
  bool found = false;
  for (int view = 0; view < 6; ++view) {
    ViewOf vp(view);
    if (!vp.IsUcsSide(f.tool.WorkUcs()->csys)) continue;
    found = true;
    f.tool.DrawHelpers(vp, false, true);
    EXPECT_TRUE(vp.texts.empty()) << view;
  }
  EXPECT_TRUE(found);

  // X = 0 from outside: no rectangle and no outline, but the height is
  // still dimensioned.
  SetDblAt(f.Size(), RectToolSize::kX, 0);
  f.Size().TagAt(RectToolSize::kX)->Dirty();
  f.tool.Dirty();
  f.tool.Refresh();
  ViewOf vp(2);
  f.tool.DrawHelpers(vp, true, true);
  EXPECT_EQ(LinesOf(vp, 6), 0);
  EXPECT_EQ(vp.texts.size(), 1u);
}

TEST(RectToolOutput, DepthDimension) {
  RectFixture f(RectTool::kModeCentre);
  f.tool.SetTagInt(CsTool::kDepthType, 1);
  SetDblAt(f.tool, CsTool::kDepth, 2.5);
  Lay(f, 2, -1);
  // Seen from the side the plane is edge-on: only the depth is dimensioned.
  for (int view = 0; view < 6; ++view) {
    ViewOf vp(view);
    if (!vp.IsUcsSide(f.tool.WorkUcs()->csys)) continue;
    f.tool.DrawHelpers(vp, false, true);
    EXPECT_EQ(vp.texts.size(), 1u) << view;
  }
}

TEST(RectToolOutput, FixedCornerMark) {
  RectFixture f(RectTool::kModeCorner);
  Lay(f, 3, -2);
  ASSERT_EQ(f.tool.FixCornIdx, 3);
  const CSys<double> cs = f.Cs();
  ViewOf vp(2);
  const double px = vp.PixSize();
  f.tool.DrawHelpers(vp, false, false);
  ASSERT_EQ(LinesOf(vp, 5), 2);
  // The centre lies along +I and -J from the fixed corner at kQ: the mark
  // sits two pixels outside, its ticks pointing inwards.
  const V3 b = kQ - cs.I * (2 * px) + cs.J * (2 * px);
  ExpectNear(vp.lines[0].a, b);
  ExpectNear(vp.lines[0].b, b + cs.I * (12 * px));
  ExpectNear(vp.lines[1].a, b);
  ExpectNear(vp.lines[1].b, b - cs.J * (12 * px));

  // Centre mode keeps no corner.
  RectFixture c(RectTool::kModeCentre);
  Lay(c, 3, -2);
  ViewOf vc(2);
  c.tool.DrawHelpers(vc, false, false);
  EXPECT_EQ(LinesOf(vc, 5), 0);
}

// Two arrows per orientation, each starting 80 pixels from its handle along
// its direction and 20 pixels long; none with "OrientHV" -1.
TEST(RectToolOutput, OrientationArrows) {
  struct Case {
    int mode, hv;
    bool fromCorner;  // direction between corners (else between edges)
    int a0, b0, start0, a1, b1, start1;
  } cases[] = {
      {RectTool::kModeCorner, 0, true, 0, 1, 1, 1, 0, 3},
      {RectTool::kModeCentre, 1, true, 0, 3, 2, 3, 0, 0},
      {RectTool::kModeRotBase, 0, true, 0, 1, 1, 1, 0, 3},
      {RectTool::kModeRotBase, 1, false, 0, 2, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.hv);
    RectFixture f(c.mode);
    Lay(f, 3, 2);
    f.tool.SetTagInt(CsTool::kOrientHV, c.hv);
    ViewOf vp(2);
    const double px = vp.PixSize();
    f.tool.DrawHelpers(vp, false, false);
    // Each arrow: its shaft and three lines of its head.
    std::vector<RecordingViewport::Line> arrows;
    for (const auto& l : vp.lines)
      if (l.col == 2) arrows.push_back(l);
    ASSERT_EQ(arrows.size(), 8u);
    const auto pos = [&](bool corner, int i) { return corner ? f.Corner(i) : f.Edge(i); };
    const int a[2] = {c.a0, c.a1}, b[2] = {c.b0, c.b1}, start[2] = {c.start0, c.start1};
    for (int k = 0; k < 2; ++k) {
      const V3 u = (pos(c.fromCorner, b[k]) - pos(c.fromCorner, a[k])).Unit();
      const V3 o = f.Edge(start[k]) + u * (80 * px);
      ExpectNear(arrows[4 * k].a, o);
      // The head's tip is the ray's end.
      ExpectNear(arrows[4 * k + 2].a, o + u * (20 * px));
    }
    EXPECT_TRUE(vp.texts.empty());
  }
  RectFixture f;
  Lay(f, 3, 2);
  f.tool.SetTagInt(CsTool::kOrientHV, -1);
  ViewOf vp(2);
  f.tool.DrawHelpers(vp, false, false);
  EXPECT_EQ(LinesOf(vp, 2), 0);
}

TEST(RectToolOutput, StepCountBesideEachArrow) {
  struct Case {
    int hv;
    double dist, x, y;
    const char* text;  // null: no count
  } cases[] = {
      {1, 0.5, 4, 2.9, "s 6"},
      {0, 0.5, 4.2, 2, "s 8"},
      {1, 0.0, 4, 2.9, nullptr},  // no steps to count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dist);
    StepFixture f(c.hv, c.dist);
    Lay(f, 2, -1);
    SetDblAt(f.Size(), RectToolSize::kX, c.x);
    SetDblAt(f.Size(), RectToolSize::kY, c.y);
    ViewOf vp(2);
    f.tool.DrawHelpers(vp, false, false);
    EXPECT_EQ(LinesOf(vp, 2), 8);
    if (c.text) {
      EXPECT_EQ(TextsOf(vp, c.text), 2);
      EXPECT_EQ(vp.texts.size(), 2u);
    } else {
      EXPECT_TRUE(vp.texts.empty());
    }
  }
  // "Step" off: arrows without counts.
  StepFixture f(1, 0.5);
  *static_cast<Tag&>(f.step).IntM() = 0;
  Lay(f, 2, -1);
  ViewOf vp(2);
  f.tool.DrawHelpers(vp, false, false);
  EXPECT_TRUE(vp.texts.empty());
}

}  // namespace
