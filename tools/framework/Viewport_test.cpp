/*
 * Checks projections, drawing and host set-up of viewports by comparing recorded output with
 * numbers worked out by hand. In the first tests the shared drawing code ends in the overrides of
 * TestViewport, which store lines, points and texts in vectors. Those tests set the axis, frame,
 * pixel size and box directly before drawing, and clear the vectors between drawings because they
 * otherwise keep growing. The host tests instead run LwViewport through the wire callbacks of a
 * headless host and read the operations back from its journal. They share the global options
 * holder, and one also the global scene, so the order of set-up and reset matters there.
 */
#include "tools/framework/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/math/BBox.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/mesh/Pol.h"
#include "modeler/Host.h"
#include "tools/framework/GObj.h"
#include "modeler/WireRecord.h"
#include "options/OptLeg.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

// A viewport that records its primitives and may know its box, as a
// viewport working in pixels would.
class TestViewport : public Viewport {
 public:
  struct Line {
    Vec3<double> a, b;
    e_Col col;
  };
  struct Text {
    Vec2<int> p;
    std::string text;
    int anchor;
  };
  std::vector<Line> lines;
  std::vector<Vec3<double>> pnts;
  std::vector<Text> texts;
  std::vector<Vec2<int>> pixPnts;
  // Answered by IsBox. Axis clipping and the grids draw nothing while it is false, even when
  // vptBox holds a box; the pixel conversions go by vptBox alone, so their test leaves this flag
  // off.
  bool knowsBox = false;

  void DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) override { lines.push_back({a, b, col}); }
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize, e_Col) override { pnts.push_back(p); }
  void DRAW_TEXT_PIX(const Vec2<int>& p, const char* text, e_Col, int anchor) override {
    // A null text is stored as an empty string, because constructing std::string from a null
    // pointer is undefined.
    texts.push_back({p, text ? text : "", anchor});
  }
  void DRAW_PNT_PIX(const Vec2<int>& p, e_BrushSize, e_Col) override { pixPnts.push_back(p); }
  // These answers are constants, so expected line counts and texts do not depend on options loaded
  // elsewhere.
  int NurbsDiv() const override { return 1; }
  int WghtDigits() const override { return 3; }
  int KnotDigits() const override { return 2; }
  // Answers true without writing the scale, so the caller goes on with the value it already had in
  // the reference.
  bool CalcObjPixScale(double&, const Vec3<double>&) override { return true; }
  bool IsBox() const override { return knowsBox; }
};

// Compares each component with an absolute tolerance. The checks do not stop the test, so a wrong
// vector reports all its differing components at once.
void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// ---------------------------------------------------------------- projections

TEST(Viewport, UnknownViewLeavesOutputsUnchanged) {
  TestViewport vp;
  ASSERT_EQ(vp.PAxis(), -1);
  // The outputs start with values no projection of these inputs would give, so an output that was
  // zeroed or overwritten shows up.
  Vec2<double> v(7, 8);
  vp.CalcPntWorldToVpt(v, Vec3<double>(1, 2, 3));
  EXPECT_EQ(v, Vec2<double>(7, 8));
  BRay<double> out(Vec3<double>(4, 5, 6), Vec3<double>(0, 1, 0));
  vp.ProjectRayWorldToView(out, BRay<double>(Vec3<double>(1, 2, 3), Vec3<double>(1, 0, 0)));
  EXPECT_EQ(out.origin, Vec3<double>(4, 5, 6));
  EXPECT_EQ(out.dir, Vec3<double>(0, 1, 0));
}

TEST(Viewport, WorldToViewportFollowsTheAxisTables) {
  TestViewport vp;
  // The offset from the frame origin is (1, 2, 3). With three different sizes each expected pair
  // tells both the axis and its sign: {3, 2} is +Z and +Y, {1, -3} is +X and -Z. Forgetting to
  // subtract the origin would give 4 and 3 in the first view.
  vp.frame.origin = Vec3<double>(1, 1, 1);
  const Vec3<double> p(2, 3, 4);
  // Screen x and y of each axis view, from the table of views.
  const Vec2<double> want[6] = {{3, 2}, {1, 3}, {-1, 2}, {-3, 2}, {1, -3}, {1, 2}};
  for (int v = 0; v < 6; ++v) {
    SCOPED_TRACE(v);
    vp.pAxis = static_cast<e_PAxis>(v);
    Vec2<double> out;
    vp.CalcPntWorldToVpt(out, p);
    EXPECT_EQ(out, want[v]);
  }
}

TEST(Viewport, FreeViewsProjectOntoTheFramePlane) {
  TestViewport vp;
  // View 7 projects in parallel along the frame's normal, so the depth of 5 has no effect. The
  // perspective view below needs camRay as well, since it projects along the line from the eye
  // through the point.
  vp.pAxis = static_cast<e_PAxis>(7);
  vp.frame = CSys<double>();  // XY plane at the origin
  Vec2<double> out;
  vp.CalcPntWorldToVpt(out, Vec3<double>(2, 3, 5));
  EXPECT_EQ(out, Vec2<double>(2, 3));
  // Perspective: seen from (0, 0, 10), (1, 1, 5) lands at twice its size.
  vp.pAxis = PAXIS_FREE;
  vp.camRay.origin = Vec3<double>(0, 0, 10);
  // The eye is 10 from the plane and 5 from the point, so the offset grows by 10 / 5 = 2.
  vp.CalcPntWorldToVpt(out, Vec3<double>(1, 1, 5));
  EXPECT_NEAR(out.x, 2, 1e-12);
  EXPECT_NEAR(out.y, 2, 1e-12);
  // A point level with the eye sends a ray parallel to the plane: the point
  // itself is expressed in the frame.
  vp.CalcPntWorldToVpt(out, Vec3<double>(3, 4, 10));
  EXPECT_EQ(out, Vec2<double>(3, 4));

  BRay<double> r;
  // The start (1, 1, 5) lands at (2, 2, 0). The tip, start plus direction, is (1, 1, 0); it lies
  // in the plane and stays there. The projected direction is the difference (-1, -1, 0) made a
  // unit vector, so projecting the direction alone would be wrong in perspective.
  vp.ProjectRayWorldToView(r, BRay<double>(Vec3<double>(1, 1, 5), Vec3<double>(0, 0, -5)));
  ExpectNear(r.origin, Vec3<double>(2, 2, 0));
  ExpectNear(r.dir, Vec3<double>(-1, -1, 0).Unit());
}

TEST(Viewport, AxisViewRayDropsTheDepth) {
  TestViewport vp;
  vp.pAxis = PAXIS_NY;
  BRay<double> r;
  // This view looks along Y, so the origin loses its 2 and the direction (0, 5, 0) loses
  // everything. Normalising must leave that zero vector alone, or the result would be NaN.
  vp.ProjectRayWorldToView(r, BRay<double>(Vec3<double>(1, 2, 3), Vec3<double>(0, 5, 0)));
  EXPECT_EQ(r.origin, Vec3<double>(1, 0, 3));
  EXPECT_EQ(r.dir, Vec3<double>());  // a zero direction stays zero
}

TEST(Viewport, PixelsWithAndWithoutBox) {
  TestViewport vp;
  vp.pixSize = 0.5;
  // Without a box, 3.9 / 0.5 = 7.8 is cut toward zero to 7, and -7.8 to -7; y is not flipped.
  EXPECT_EQ(vp.CalcPntVptToPix(Vec2<double>(3.9, -3.9)), Vec2<int>(7, -7));
  vp.vptBox.Set2Pnt(Vec2<double>(-50, -25), Vec2<double>(50, 25));  // 200 x 100 pixels
  // With a box, pixels count from its top left corner and y runs down: x = (0 + 50) / 0.5 = 100, y
  // = (25 - 0) / 0.5 = 50.
  EXPECT_EQ(vp.CalcPntVptToPix(Vec2<double>(0, 0)), Vec2<int>(100, 50));
  EXPECT_EQ(vp.CalcPntVptToPix(Vec2<double>(-50, 25)), Vec2<int>(0, 0));
  Vec3<double> w;
  vp.CalcPntPixToWorld(w, 0, 0);
  EXPECT_EQ(w, Vec3<double>(-50, 25, 0));
  // The margin is in viewport units, not pixels: 50 - 5 = 45 and -25 + 5 = -20. A margin of 5
  // pixels would have given 47.5.
  EXPECT_EQ(vp.CalcVptLimit(Vec2<double>(60, -30), 5), Vec2<double>(45, -20));
}

TEST(Viewport, PixelsOutOfRangeAreClampedAndNaNIsZero) {
  TestViewport vp;
  // Dividing 1 by this size gives 1e300. Converting a double outside the range of int, or a NaN,
  // is undefined in C++, so the clamp and the NaN check must come before the conversion.
  vp.pixSize = 1e-300;
  const Vec2<int> big = vp.CalcPntVptToPix(Vec2<double>(1, -1));
  EXPECT_EQ(big.x, std::numeric_limits<int>::max());
  EXPECT_EQ(big.y, std::numeric_limits<int>::min());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(vp.CalcPntVptToPix(Vec2<double>(nan, nan)), Vec2<int>(0, 0));
}

// The answers are 1 for a plane facing the view, 0 for one seen edge-on and 2 for anything
// between. K, the plane's normal, decides it, and its sign does not matter.
TEST(Viewport, AlignmentOfAPlaneToTheView) {
  TestViewport vp;
  CSys<double> flat;  // normal along Z
  CSys<double> wall;
  wall.AllocPAxisLeft(PAXIS_PX);  // normal along X
  CSys<double> oblique;
  oblique.K = Vec3<double>(1, 0, 1).Unit();
  vp.pAxis = PAXIS_PZ;
  EXPECT_EQ(vp.CalcAlignment(flat), 1);
  EXPECT_EQ(vp.CalcAlignment(wall), 0);
  EXPECT_EQ(vp.CalcAlignment(oblique), 2);
  vp.pAxis = PAXIS_NZ;  // looking the other way still faces the plane
  EXPECT_EQ(vp.CalcAlignment(flat), 1);
  // The free views answer 2 for each plane, even one that happens to face the eye, so a caller
  // cannot take 2 to mean that the plane is tilted.
  for (int v : {6, 7}) {
    vp.pAxis = static_cast<e_PAxis>(v);
    for (const CSys<double>* cs : {&flat, &wall, &oblique}) EXPECT_EQ(vp.CalcAlignment(*cs), 2);
  }
}

// ---------------------------------------------------------------- primitives

TEST(Viewport, ArrowShaftAndHeadByPixels) {
  TestViewport vp;
  vp.pixSize = 0.1;
  const BRay<double> ray(Vec3<double>(0, 0, 0), Vec3<double>(10, 0, 0));
  const Vec3<double> up(0, 0, 1);
  vp.DRAW_ARROW(ray, up, 20, 10, 0);
  ASSERT_EQ(vp.lines.size(), 4u);
  ExpectNear(vp.lines[0].b, Vec3<double>(8, 0, 0));  // head 20 pixels long
  EXPECT_NEAR((vp.lines[1].a - vp.lines[1].b).Len(), 1.0, 1e-12);  // 10 pixels wide
  ExpectNear(vp.lines[2].a, Vec3<double>(10, 0, 0));
  vp.lines.clear();
  // The two sizes drop different parts: a length of 1 pixel leaves out the shaft, while a width of
  // 2 pixels further down leaves out the three head lines.
  vp.DRAW_ARROW(ray, up, 1, 10, 0);
  EXPECT_EQ(vp.lines.size(), 3u);  // no shaft
  vp.lines.clear();
  vp.DRAW_ARROW(ray, up, 20, 2, 0);
  EXPECT_EQ(vp.lines.size(), 1u);  // no head
  vp.lines.clear();
  // An arrow without direction shrinks to its origin. NaN compares unequal to everything, so the
  // exact comparison would also catch a division by the zero length.
  vp.DRAW_ARROW(BRay<double>(Vec3<double>(1, 2, 3), Vec3<double>()), up, 20, 10, 0);
  for (const auto& l : vp.lines) {
    EXPECT_EQ(l.a, Vec3<double>(1, 2, 3));
    EXPECT_EQ(l.b, Vec3<double>(1, 2, 3));
  }
}

TEST(Viewport, Arrow3DTiesGoToX) {
  TestViewport vp;
  vp.pixSize = 1;
  // All components are equal, so no axis is the longest; the tie counts as X and the heads are
  // built from the other two, Y and Z. The 8 lines are two arrows of four, which puts the cross
  // sides of the heads at 1 and 5.
  vp.DRAW_ARROW3D(BRay<double>(Vec3<double>(), Vec3<double>(10, 10, 10)), 2, 4, 0);
  ASSERT_EQ(vp.lines.size(), 8u);
  // Heads across unit(d x Y) and unit(d x Z): the first head side has no Y
  // component change... its cross with Y is perpendicular to Y.
  const Vec3<double> d = Vec3<double>(1, 1, 1).Unit();
  const Vec3<double> s1 = vp.lines[1].b - vp.lines[1].a, s2 = vp.lines[5].b - vp.lines[5].a;
  ExpectNear(s1.Unit(), CrossRight(d, Vec3<double>(0, 1, 0)).Unit());
  ExpectNear(s2.Unit(), CrossRight(d, Vec3<double>(0, 0, 1)).Unit());
}

TEST(Viewport, TextGoesThroughPixels) {
  TestViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 1;
  // No box is set and a pixel is one unit, so pixel and viewport coordinates agree. Moving up by 4
  // lowers y, 3 - 4 = -1, because pixel y runs down; moving right gives 5 + 4 = 9.
  vp.DRAW_TEXT_UP(Vec3<double>(-5, 3, 0), 4, "a", 0);
  vp.DRAW_TEXT_RIGHT(Vec3<double>(-5, 3, 0), 4, "b", 0);
  ASSERT_EQ(vp.texts.size(), 2u);
  // View 2 shows -X to the right: x = 5, y = 3 in viewport coordinates.
  EXPECT_EQ(vp.texts[0].p, Vec2<int>(5, -1));
  EXPECT_EQ(vp.texts[1].p, Vec2<int>(9, 3));
  EXPECT_EQ(vp.texts[0].anchor, 8);
}

// ---------------------------------------------------------------- geometry

TEST(Viewport, CircleBoxAndDots) {
  TestViewport vp;
  // Division counts below 1 are taken as 1. A circle has 4 * n + 1 lines, starting on the frame's
  // J axis; the last one returns to the start even though the quarters already end there.
  for (int n : {0, -3, 1}) {
    SCOPED_TRACE(n);
    vp.lines.clear();
    vp.DRAW_CIRC(CSys<double>(), 2, n, 0);
    ASSERT_EQ(vp.lines.size(), 5u);  // four quarters and the closing line
    ExpectNear(vp.lines[0].a, Vec3<double>(0, 2, 0));
    ExpectNear(vp.lines[0].b, Vec3<double>(2, 0, 0));
    ExpectNear(vp.lines[4].b, Vec3<double>(0, 2, 0));
  }
  vp.lines.clear();
  BBox<double> flat;
  flat.Set2Pnt(Vec3<double>(0, 0, 1), Vec3<double>(2, 3, 1));
  vp.DRAW_BOX(CSys<double>(), flat, 0);
  ASSERT_EQ(vp.lines.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vp.lines[i].a, vp.lines[i + 4].a);
    EXPECT_EQ(vp.lines[i].b, vp.lines[i + 4].b);
  }

  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 1;
  // The line is 10 pixels long on screen, so with a step of 3 the next dot would fall at 12, past
  // the end. A step longer than the line still leaves the dot at its start.
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-10, 0, 0), 3, 0, 0);
  EXPECT_EQ(vp.pixPnts.size(), 4u);  // 0, 3, 6, 9
  vp.pixPnts.clear();
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-10, 0, 0), 20, 0, 0);
  EXPECT_EQ(vp.pixPnts.size(), 1u);
  vp.pixPnts.clear();
  // A step below one pixel: the walk would never end; the first dot only.
  vp.DRAW_LINE_DOT_SCR(Vec3<double>(0, 0, 0), Vec3<double>(-10, 0, 0), 0, 0, 0);
  EXPECT_EQ(vp.pixPnts.size(), 1u);
}

TEST(Viewport, SegmentEndHalfOfAPickedLine) {
  Curs curs;
  curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), -1, 4);
  TestViewport vp;
  const Cur& cur = *curs.curs.items[0];
  const BaseSegment<double>& seg = *cur.segs.items[0];
  // Halfway between the middle and the end of the parameter range, so the pick lies well inside
  // the later half whatever range the segment uses.
  const double late = (seg.MidT() + seg.EndT()) / 2;
  // The picked half is marked at the segment's middle and at its end, with a line between them:
  // (1, 0, 0) and (2, 0, 0) of a segment from 0 to 2.
  vp.DRAW_NSEGEND(curs, CurPick<double>(0, 0, -1, late), 0);
  ASSERT_EQ(vp.pnts.size(), 2u);
  ExpectNear(vp.pnts[0], Vec3<double>(1, 0, 0));
  ExpectNear(vp.pnts[1], Vec3<double>(2, 0, 0));
  ASSERT_EQ(vp.lines.size(), 1u);
  // A pick naming no curve draws nothing.
  vp.DRAW_NSEGEND(curs, CurPick<double>(3, 0, -1, late), 0);
  EXPECT_EQ(vp.pnts.size(), 2u);
}

TEST(Viewport, CollisionShapesOfInstances) {
  ShpInst inst;
  inst.placement.origin = Vec3<double>(10, 0, 0);
  inst.size = Vec3<double>(2, 4, 6);
  struct {
    int type;
    size_t lines;
  } cases[] = {{0, 0}, {4, 0}, {1, 3 * 33}, {2, 8}, {3, 2 * 33}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TestViewport vp;
    inst.colType = c.type;
    vp.DRAW_INST_COL(inst, 0);
    EXPECT_EQ(vp.lines.size(), c.lines);
  }
  TestViewport vp;
  inst.colType = 3;
  // For type 3 the scale acts on the radius alone. The base of 2 x 4 has a half diagonal of
  // sqrt(20) / 2, which doubles to sqrt(20) around (11, 2), while the circles stay at heights 0
  // and 6.
  inst.colScale = 2;
  vp.DRAW_INST_COL(inst, 0);
  const double r = std::sqrt(20.0);  // half the base diagonal, doubled
  ExpectNear(vp.lines[0].a, Vec3<double>(11, 2 + r, 0));
  ExpectNear(vp.lines[33].a, Vec3<double>(11, 2 + r, 6));  // the top circle
  vp.lines.clear();
  inst.colType = 2;
  // For type 2 the scale acts on all three sizes about the centre (11, 2, 3). The half sizes (1,
  // 2, 3) become (0.5, 1, 1.5), so the corner is (10.5, 1, 1.5) and the top lies at 3 + 1.5 = 4.5.
  inst.colScale = 0.5;
  vp.DRAW_INST_COL(inst, 0);
  ExpectNear(vp.lines[0].a, Vec3<double>(10.5, 1, 1.5));
  ExpectNear(vp.lines[4].a, Vec3<double>(10.5, 1, 4.5));
}

TEST(Viewport, AxisClippedToTheBox) {
  TestViewport vp;
  vp.knowsBox = true;
  vp.pAxis = PAXIS_NZ;  // screen x +X, y +Y
  vp.frame.AllocPAxisLeft(PAXIS_NZ);
  vp.pixSize = 0.01;
  vp.vptBox.Set2Pnt(Vec2<double>(-1, -1), Vec2<double>(1, 1));
  // At y = 0.5 the axis crosses just the left and right sides of the box. Each crossing gets a
  // label, the plus sign going first and to the end the direction points at.
  vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 0.5, 0), Vec3<double>(1, 0, 0), "X", 2, 3);
  ASSERT_EQ(vp.texts.size(), 2u);
  EXPECT_EQ(vp.texts[0].text, "+X");
  EXPECT_EQ(vp.texts[1].text, "-X");
  // Kept 10 pixels inside the box: the far end at x = 0.9.
  EXPECT_EQ(vp.texts[0].p, vp.CalcPntVptToPix(Vec2<double>(0.9, 0.5)));
  // Through a corner: three crossings, nothing drawn.
  vp.texts.clear();
  vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 0, 0), Vec3<double>(1, 1, 0), "D", 2, 3);
  EXPECT_TRUE(vp.texts.empty());
  // Without a known box, nothing.
  vp.knowsBox = false;
  vp.DRAW_AXIS_SCRBOX(Vec3<double>(0, 0.5, 0), Vec3<double>(1, 0, 0), "X", 2, 3);
  EXPECT_TRUE(vp.texts.empty());
}

TEST(Viewport, PickedPieceOfAnObject) {
  QuadElem elem;  // an element model with nothing in it; outlives the object
  GObj obj;
  obj.curs.AddLine(Vec3<double>(0, 0, 0), Vec3<double>(0, 4, 0), -1, 4);
  TestViewport vp;
  // No polygon set yet: polygon and surface picks draw nothing.
  vp.DRAW_PICKSEG(obj, PolPick<double>(0, 0, 0, -1, GeomPick<double>::kUnsetT), 0);
  EXPECT_TRUE(vp.lines.empty());
  obj.polys = new Polys(elem);
  Points<double>& pts = obj.polys->pnts;
  // The point list may already hold points, so the corner indexes count from its present size
  // instead of from 0.
  const int base = pts.pnt.count;
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0)})
    pts.AddNewPoint(p, 4);
  const int corners[3] = {base, base + 1, base + 2};
  Container<Pol>& pols = obj.polys->pols;
  // The array is assigned back from the call, since adding an item may have to move it to a larger
  // one.
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, new Pol(pts, corners, 3), 1);

  // With the parameter left unset the pick stands for the whole segment, not for one half of it.
  vp.DRAW_PICKSEG(obj, CurPick<double>(0, 0, -1, GeomPick<double>::kUnsetT), 0);
  ASSERT_EQ(vp.lines.size(), 1u);
  ExpectNear(vp.lines[0].b, Vec3<double>(0, 4, 0));
  vp.lines.clear();
  // The last edge wraps to the first point.
  vp.DRAW_PICKSEG(obj, PolPick<double>(0, 0, 2, -1, GeomPick<double>::kUnsetT), 0);
  ASSERT_EQ(vp.lines.size(), 1u);
  EXPECT_EQ(vp.lines[0].a, Vec3<double>(1, 1, 0));
  EXPECT_EQ(vp.lines[0].b, Vec3<double>(0, 0, 0));
  vp.lines.clear();
  // Picks naming nothing the object has draw nothing.
  vp.DRAW_PICKSEG(obj, PolPick<double>(0, 0, 3, -1, GeomPick<double>::kUnsetT), 0);
  vp.DRAW_PICKSEG(obj, CurPick<double>(1, 0, -1, GeomPick<double>::kUnsetT), 0);
  vp.DRAW_PICKSEG(obj, ESurPick<double>(), 0);
  EXPECT_TRUE(vp.lines.empty());
}

TEST(Viewport, CurveChainSamplesEveryJointTwice) {
  Curs curs;
  VectorArray<Vec3<double>, double> pts;
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(1, 1, 0)})
    pts.Add(p, 4);
  curs.AddPolyLine(pts, false, -1, 4);
  TestViewport vp;
  const Container<BaseSegment<double>>& segs = curs.curs.items[0]->segs;
  ASSERT_EQ(segs.count, 2);
  // Each of the two segments gives both its ends, four points in a row and so three lines. The
  // middle line joins the end of the first segment to the equal start of the second.
  vp.DRAW_CUR(segs, false, 0);
  ASSERT_EQ(vp.lines.size(), 3u);
  EXPECT_EQ(vp.lines[1].a, vp.lines[1].b);  // the joint, zero length
  // In a frame: every point taken as local and drawn in world.
  vp.lines.clear();
  CSys<double> cs;
  cs.origin = Vec3<double>(0, 0, 5);
  vp.DRAW_CUR(segs, true, cs, 0);
  ASSERT_EQ(vp.lines.size(), 3u);
  EXPECT_EQ(vp.lines[2].b, Vec3<double>(1, 1, 5));
}

TEST(Viewport, CoordinateSystemSymbols) {
  TestViewport vp;
  vp.pAxis = PAXIS_NZ;
  vp.pixSize = 0.1;
  CSys<double> cs;
  // The symbol is 10 pixels long, 10 * 0.1 = 1 unit on each axis. The Z axis is drawn too,
  // although this view looks straight along it.
  vp.DRAW_CSYS(cs, 4, 10);
  ASSERT_EQ(vp.lines.size(), 3u);
  ASSERT_EQ(vp.texts.size(), 3u);
  EXPECT_EQ(vp.texts[0].text, "x");
  ExpectNear(vp.lines[0].b, Vec3<double>(1, 0, 0));
  ExpectNear(vp.lines[2].b, Vec3<double>(0, 0, 1));
  EXPECT_EQ(vp.lines[0].col, 4);
  // The work plane's axes run 1000 pixels beyond both ends.
  vp.lines.clear();
  // Just X and Y are drawn here. 1000 pixels are 100 units, so X runs from -100 to 1 + 100 = 101.
  vp.DRAW_UCS(cs, 4, 10);
  ASSERT_EQ(vp.lines.size(), 2u);
  ExpectNear(vp.lines[0].a, Vec3<double>(-100, 0, 0));
  ExpectNear(vp.lines[0].b, Vec3<double>(101, 0, 0));
}

// ---------------------------------------------------------------- dimensions

TEST(Viewport, AngleDimensions) {
  TestViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  vp.DRAW_ANGLE(Vec3<double>(5, 0, 0), Vec3<double>(), Vec3<double>(0, 5, 0), 3);
  // Eight lines are as many as it takes to join the nine points that CalculateArcPnts fills.
  EXPECT_EQ(vp.lines.size(), 8u);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "90.00");

  Vec3<double> text, armA, armB, pts[9];
  const Vec3<double> c(1, 1, 0);
  // The arms point in opposite directions, so their unit vectors cancel and there is no bisector
  // to place the text or bend the arc. The text then falls on the centre, and the arc folds into a
  // path from one arm to the centre and on to the other, with the spare points repeating the ends.
  const double a = CalculateAngleDimPos(text, armA, armB, Vec3<double>(6, 1, 0), c, Vec3<double>(-4, 1, 0), 0);
  EXPECT_NEAR(a, M_PI, 1e-12);
  EXPECT_EQ(text, c);
  CalculateArcPnts(pts, c, armA, armB);
  EXPECT_EQ(pts[4], c);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(pts[k], pts[0]);
  for (int k = 5; k <= 7; ++k) EXPECT_EQ(pts[k], pts[8]);
}

TEST(Viewport, DistanceSeenEndOnDrawsNothing) {
  TestViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  // The view drops Z, so both calls have a length of zero on screen, though the first points are 5
  // apart in space. The test is on the projected length.
  vp.DRAW_DISTANCE(Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 5), nullptr);
  vp.DRAW_DISTANCE(Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 0), nullptr);
  EXPECT_TRUE(vp.texts.empty());
  // The side point pushes the text 25 pixels to the other side of the line.
  const Vec3<double> side(1, -1, 0);
  vp.DRAW_DISTANCE(Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), &side);
  ASSERT_EQ(vp.texts.size(), 1u);
  Vec2<double> at;
  // The side point lies below the line, so the text goes above its middle (1, 0, 0) by 25 * 0.01 =
  // 0.25.
  vp.CalcPntWorldToVpt(at, Vec3<double>(1, 0.25, 0));
  EXPECT_EQ(vp.texts[0].p, vp.CalcPntVptToPix(at));
}

TEST(Viewport, GridNeedsThreePixelSteps) {
  TestViewport vp;
  vp.knowsBox = true;
  vp.pAxis = PAXIS_PZ;
  vp.frame.AllocPAxisLeft(PAXIS_PZ);
  vp.vptBox.Set2Pnt(Vec2<double>(-1, -1), Vec2<double>(1, 1));
  Ucs ucs;
  ucs.valid = true;
  const double step = 0.2;  // the default grid unit
  // The step covers 2.9 pixels here and 3 in the second round; three pixels are already enough to
  // draw.
  vp.pixSize = step / 2.9;
  vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
  vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.pnts.empty());
  vp.pixSize = step / 3;
  vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
  // 11 x 11 grid points; the marked column and row get ticks.
  EXPECT_EQ(vp.pnts.size(), 100u);
  EXPECT_EQ(vp.lines.size(), 22u);
  for (const auto& l : vp.lines) EXPECT_EQ(l.col, 6);
  // A viewport that does not know its box draws no grid.
  vp.knowsBox = false;
  vp.lines.clear();
  vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
  EXPECT_TRUE(vp.lines.empty());
}

TEST(Viewport, AxisOfCoincidentPointsIsAPoint) {
  TestViewport vp;
  // A zero length gives no direction to extend the axis in, so one line from the point to itself
  // is expected.
  vp.DRAW_AXIS(Vec3<double>(1, 2, 3), Vec3<double>(1, 2, 3), 0);
  ASSERT_EQ(vp.lines.size(), 1u);
  EXPECT_EQ(vp.lines[0].a, Vec3<double>(1, 2, 3));
  EXPECT_EQ(vp.lines[0].b, Vec3<double>(1, 2, 3));
}

// ---------------------------------------------------------------- host viewport

class LwViewportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options = new OptLeg;
    access.moveTo = &modeler::WireMove;
    access.lineTo = &modeler::WireLine;
    access.circle = &modeler::WireCircle;
    access.text = &modeler::WireText;
  }
  void TearDown() override { options.ResetObj(); }
  // Opens a journal entry before refreshing the viewport, so that what is drawn lands in it. The
  // result refers to the live list: tests keep it, draw more and watch it grow. Take it anew after
  // another call.
  const std::vector<modeler::DrawOp>& Draw(int axis, double pxScale) {
    access.axis = axis;
    access.pxScale = pxScale;
    host.journal.BeginDraw("test", axis, pxScale);
    vp.RefreshDraw(&access, nullptr);
    return host.journal.draws.back().ops;
  }
  // A mouse-down of the headless host at pos in its current view.
  st_LWToolEvent Click(double x, double y, double z) {
    // Builds the event from the host's own eye and pixel size, so the pick direction is the true
    // ray from the eye to pos. The position must differ from the eye, or the length is zero.
    // Screen right is -X and down is -Y; port axis -1 stands for perspective.
    const modeler::View& v = host.settings.view;
    st_LWToolEvent ev{};
    ev.cursor[0] = x, ev.cursor[1] = y, ev.cursor[2] = z;
    const double d[3] = {x - v.eye[0], y - v.eye[1], z - v.eye[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) ev.pickDir[k] = d[k] / len;
    ev.viewDir[2] = 1;
    ev.pixelRight[0] = -v.pixel;
    ev.pixelDown[1] = -v.pixel;
    ev.portAxis = -1;
    return ev;
  }
  modeler::Host host;
  st_LWWireDrawAccess access{};
  LwViewport vp;
};

TEST_F(LwViewportTest, NewViewportAndZeroPixelScale) {
  EXPECT_EQ(vp.PixSize(), 1.0 / 6300);
  EXPECT_EQ(vp.CSysC().I, Vec3<double>(1, 0, 0));
  EXPECT_EQ(vp.CSysC().J, Vec3<double>(0, 0, 1));
  EXPECT_EQ(vp.CSysC().K, Vec3<double>(0, 1, 0));
  EXPECT_EQ(vp.PAxis(), -1);
  // A pixel scale of zero is ignored and the initial size stays. The host's axis -1 becomes view
  // 6, the perspective view, whereas a viewport not yet refreshed has -1 itself.
  Draw(-1, 0);
  EXPECT_EQ(vp.PixSize(), 1.0 / 6300);
  EXPECT_EQ(vp.PAxis(), 6);
  // Perspective without a snapping engine keeps the initial frame.
  EXPECT_EQ(vp.CSysC().J, Vec3<double>(0, 0, 1));
  Draw(1, 0.5);
  EXPECT_EQ(vp.PixSize(), 0.5);
  CSys<double> top;
  top.AllocPAxisLeft(PAXIS_PY);
  EXPECT_EQ(vp.CSysC(), top);
}

TEST_F(LwViewportTest, PointMarkersByBrush) {
  const auto& ops = Draw(2, 0.01);
  // A marker is a move followed by a circle, so brush b is found at 2 * b and 2 * b + 1. The radii
  // are 5, 10, 20 and 40 pixels at 0.01 each.
  for (int b = 0; b <= 4; ++b) vp.DRAW_PNT(Vec3<double>(1, 2, 3), b, 6);
  ASSERT_EQ(ops.size(), 8u);  // brush 4 draws nothing
  const double radius[4] = {0.05, 0.1, 0.2, 0.4};
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(ops[2 * b].kind, modeler::DrawOp::kMove);
    EXPECT_EQ(ops[2 * b].arg, 1);  // colour 6: pen style 1
    EXPECT_EQ(ops[2 * b + 1].kind, modeler::DrawOp::kCircle);
    EXPECT_EQ(ops[2 * b + 1].radius, radius[b]);
    EXPECT_EQ(ops[2 * b + 1].arg, 101);
  }
}

TEST_F(LwViewportTest, PenStyleAndTextPlacement) {
  const auto& ops = Draw(2, 0.5);
  struct {
    e_Col col;
    int style;
  } cases[] = {{0, 1}, {6, 1}, {1, 0}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    const size_t at = ops.size();
    vp.DRAW_LINE(Vec3<double>(), Vec3<double>(1, 0, 0), c.col);
    ASSERT_EQ(ops.size(), at + 2);
    EXPECT_EQ(ops[at].arg, c.style);
    EXPECT_EQ(ops[at + 1].kind, modeler::DrawOp::kLine);
  }
  const size_t at = ops.size();
  // View 2 shows -X to the right, yet the text moves along +X.
  vp.DRAW_TEXT_RIGHT(Vec3<double>(1, 1, 1), 4, "r", 1);
  vp.DRAW_TEXT_UP(Vec3<double>(1, 1, 1), 4, "u", 1);
  ASSERT_EQ(ops.size(), at + 4);
  EXPECT_EQ(ops[at].pos[0], 3.0f);
  EXPECT_EQ(ops[at].pos[1], 1.0f);
  EXPECT_EQ(ops[at + 1].text, "r");
  EXPECT_EQ(ops[at + 2].pos[1], 3.0f);
  // Pixel-placed text is invisible on the host.
  vp.DRAW_TEXT_PIX(Vec2<int>(1, 1), "p", 1, 8);
  EXPECT_EQ(ops.size(), at + 4);
}

TEST_F(LwViewportTest, FirstPerspectiveClickUsesTheStoredEyeDistance) {
  const st_LWToolEvent ev = Click(0, 0, 0);
  vp.RefreshDown(&ev);
  // One click gives a single ray, which cannot locate the eye, so the stored distance is used
  // unchanged. It is kept in pixels: 997.6312 * 0.01 places the eye about 9.976 before the scene.
  EXPECT_EQ(options->ViewportDepth, 997.6312);
  ExpectNear(vp.CamRay().origin, Vec3<double>(0, 0, -997.6312 * 0.01));
  ExpectNear(vp.CamRay().dir, Vec3<double>(0, 0, -1));
  EXPECT_EQ(vp.PixSize(), 0.01);
  ExpectNear(vp.CSysC().I, Vec3<double>(-1, 0, 0));
  ExpectNear(vp.CSysC().J, Vec3<double>(0, 1, 0));
}

TEST_F(LwViewportTest, TwoClicksFindTheEye) {
  const st_LWToolEvent a = Click(0, 0, 0), b = Click(3, 0, 0);
  vp.RefreshDown(&a);
  vp.RefreshDown(&b);
  // The two rays meet at the true eye, 10 units away, and 10 / 0.01 makes 1000 pixels. That
  // replaces the stored distance for later clicks.
  EXPECT_NEAR(options->ViewportDepth, 1000, 1e-9);
  ExpectNear(vp.CamRay().origin, Vec3<double>(0, 0, -10), 1e-9);
  // The frame's origin is the click's foot on the camera ray: the click.
  ExpectNear(vp.CSysC().origin, Vec3<double>(3, 0, 0), 1e-9);
}

TEST_F(LwViewportTest, CloseRaysOrAPanKeepTheEyeDistance) {
  const st_LWToolEvent a = Click(0, 0, 0), near = Click(0.5, 0, 0);
  vp.RefreshDown(&a);
  // Nearly parallel rays fix their meeting point poorly, so the pair is not used to measure the
  // distance.
  vp.RefreshDown(&near);  // about 0.05 rad apart
  EXPECT_EQ(options->ViewportDepth, 997.6312);
  st_LWToolEvent panned = Click(3, 0, 0);
  // A pixel size that differs between the clicks means the view changed, so their rays need not
  // start from the same eye.
  panned.pixelRight[0] *= 1.5;  // zoomed between the clicks
  vp.RefreshDown(&panned);
  EXPECT_EQ(options->ViewportDepth, 997.6312);
  // A host reporting no pixel vector: default size, frame kept.
  const CSys<double> before = vp.CSysC();
  st_LWToolEvent none = Click(1, 0, 0);
  none.pixelRight[0] = 0;
  vp.RefreshDown(&none);
  EXPECT_EQ(vp.PixSize(), 1.0 / 6300);
  EXPECT_EQ(vp.CSysC().I, before.I);
  // The pixel size serves as a divisor for the distance, so a zero pixel vector must not get
  // through to the stored option.
  EXPECT_TRUE(std::isfinite(options->ViewportDepth));
}

// A host viewport that records the point markers it is asked to draw.
class CrossRecordingLwViewport : public LwViewport {
 public:
  void DRAW_PNT(const Vec3<double>& p, e_BrushSize brush, e_Col col) override {
    crosses.push_back(p);
    // Still forwards to the base, so recording does not change what the host is asked to draw.
    LwViewport::DRAW_PNT(p, brush, col);
  }
  std::vector<Vec3<double>> crosses;
};

TEST_F(LwViewportTest, PerspectiveDrawWithAnEngineTakesTheFrameOfTheLastDown) {
  lw_scene = new LwScene;
  // The scene's event links the viewport of its last mouse-down.
  LwViewport down;
  st_LWToolEvent a = Click(3, 0, 0);
  lw_scene->event.Down(&a, &down);
  ASSERT_EQ(lw_scene->event.Vpt(), &down);
  const CSys<double> downFrame = down.CSysC();
  // If the two frames were equal, the cases below could not tell a taken frame from a kept one.
  ASSERT_FALSE(downFrame == vp.CSysC());

  CSnap snap;
  SnapRes& res = snap.snapRes;
  res.snapPnts.items = MoveItemToCont(res.snapPnts.items, res.snapPnts.count, res.snapPnts.capacity,
                                      new SnapPnt(Vec3<double>(1, 2, 3), 0), 1);
  struct Case {
    const char* name;
    int axis;
    CSnap* engine;
    bool takesDownFrame;
    bool drawsResult;
  } cases[] = {
      {"perspective without engine", -1, nullptr, false, false},
      {"axis view with engine", 2, &snap, false, true},
      {"perspective with engine, no best point", -1, &snap, true, false},
      {"perspective with engine", -1, &snap, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new viewport for each case, so that a frame taken in one does not carry over to the next.
    CrossRecordingLwViewport view;
    const CSys<double> before = view.CSysC();
    // The best value is an index into the snap points: 0 names the point added above and -1 names
    // none.
    res.best.value = c.drawsResult ? 0 : -1;
    access.axis = c.axis;
    access.pxScale = 0.01;
    host.journal.BeginDraw("test", c.axis, 0.01);
    view.RefreshDraw(&access, c.engine);
    if (c.takesDownFrame) {
      EXPECT_EQ(view.CSysC(), downFrame);
    } else if (c.axis == -1) {
      EXPECT_EQ(view.CSysC(), before);
    }
    // The engine's best point is marked at the end of the set-up.
    EXPECT_EQ(view.crosses.size(), c.drawsResult ? 1u : 0u);
  }

  // Without a scene, or before any mouse-down, the frame is kept.
  lw_scene = new LwScene;
  LwViewport fresh;
  const CSys<double> before = fresh.CSysC();
  access.axis = -1;
  fresh.RefreshDraw(&access, &snap);
  EXPECT_EQ(fresh.CSysC(), before);
  lw_scene.ResetObj();
  fresh.RefreshDraw(&access, &snap);
  EXPECT_EQ(fresh.CSysC(), before);
}

}  // namespace
