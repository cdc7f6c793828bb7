// Making a 3D library shape from a scene object: the capture settings, the
// shape type by kind and parts, origin and size by library type, the
// normalised geometry and the placement back onto the scene; and the
// previews and thumbnails of 3D shapes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/ShpInst.h"
#include "tools/framework/GObj.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/library/Shape3D.h"
#include "tools/library/Shape3dSettings.h"
#include "tools/library/ShapeBuild_testutil.h"

namespace {

using mesh_test::FakeElements;
using namespace shape_test;

// A scene object over its own element model: polygons, and one part per
// listed box.
struct Scene {
  FakeElements el;
  GObj obj{el};
  Scene() { obj.polys = new Polys(el); }
  void Box(const V3& lo, const V3& hi) {
    Polys part(el);
    AddBox(part, lo, hi);
    AddBox(*obj.polys, lo, hi);
    obj.volumes.AddObject(part, false, 4, nullptr);
  }
  void Plane(const V3& lo, const V3& hi) {
    Polys part(el);
    AddFace(part, {lo, V3(hi.x, lo.y, lo.z), hi, V3(lo.x, hi.y, hi.z)});
    AddFace(*obj.polys, {lo, V3(hi.x, lo.y, lo.z), hi, V3(lo.x, hi.y, hi.z)});
    obj.volumes.AddObject(part, false, 4, nullptr);
  }
};

TEST(Shape3dSettings, ANewRecordHasNothingGiven) {
  const Shape3dSettings s;
  EXPECT_FALSE(s.base_set || s.startend_set || s.ground_set || s.pattern_set);
  EXPECT_GT(s.pattern_min, s.pattern_max);
  EXPECT_EQ(s.int_x.count + s.int_y.count + s.int_z.count, 0);
  EXPECT_EQ(s.pivots.count + s.outline_pnts.count + s.toolrect_pnts.count, 0);
}

TEST(Shape3DCreate, TheShapeTypeFollowsThePartsAndTheKind) {
  struct Case {
    const char* what;
    int boxes, planes, kind, type;
  } cases[] = {
      {"one closed box", 1, 0, 1, 0}, {"two boxes", 2, 0, 1, 1}, {"an open plane", 0, 1, 1, 2},
      {"a box and a plane", 1, 1, 1, 2}, {"kind 2", 1, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene sc;
    for (int b = 0; b < c.boxes; ++b) sc.Box(V3(3 * b, 0, 0), V3(3 * b + 1, 1, 1));
    for (int p = 0; p < c.planes; ++p) sc.Plane(V3(10, 0, 0), V3(11, 1, 0));
    Shape3D s(sc.el, e_LibType(2));
    CSys<double> placement;
    Shape3dSettings set;
    ASSERT_TRUE(s.CreateFromScene("/root", &sc.obj, nullptr, c.kind, 0, placement, CSys<double>(), set, false));
    EXPECT_EQ(s.shapeType, c.type);
    EXPECT_STREQ(s.root, "/root");
    EXPECT_TRUE(s.isLoaded);
  }
}

TEST(Shape3DCreate, KindZeroTakesOnePartByTheStepIndex) {
  Scene sc;
  for (int b = 0; b < 3; ++b) sc.Box(V3(3 * b, 0, 0), V3(3 * b + 1 + b, 1, 1));
  struct Case {
    int index, part, next;
  } cases[] = {{5, 2, 6}, {0, 0, 1}, {-1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Shape3D s(sc.el, e_LibType(2));
    CSys<double> placement;
    Shape3dSettings set;
    int index = c.index;
    ASSERT_TRUE(s.CreateFromScene("", &sc.obj, &index, 0, 0, placement, CSys<double>(), set, false));
    EXPECT_EQ(index, c.next);
    EXPECT_EQ(s.polys.pols.count, 6);
    EXPECT_EQ(s.shapeType, 0);
    // Part k is 1 + k wide.
    EXPECT_NEAR(s.size.x, 1 + c.part, 1e-12);
  }
}

TEST(Shape3DCreate, RefusalsAndTheMessage) {
  Scene empty;
  Shape3D s(empty.el, e_LibType(2));
  CSys<double> placement;
  Shape3dSettings set;
  EXPECT_FALSE(s.CreateFromScene("", &empty.obj, nullptr, 1, 0, placement, CSys<double>(), set, false));
  EXPECT_FALSE(s.CreateFromScene("", nullptr, nullptr, 1, 0, placement, CSys<double>(), set, false));
  Scene sc;
  sc.Box(V3(), V3(1, 1, 1));
  for (int kind : {-1, 3}) EXPECT_FALSE(s.CreateFromScene("", &sc.obj, nullptr, kind, 0, placement, CSys<double>(), set, false));
  // Library types 0, 1 and 10: refused after root, type and sub type.
  for (int type : {0, 1, 10}) {
    Shape3D t(sc.el, e_LibType(type));
    EXPECT_FALSE(t.CreateFromScene("/r", &sc.obj, nullptr, 1, 4, placement, CSys<double>(), set, false));
    EXPECT_STREQ(t.root, "/r");
    EXPECT_EQ(t.subType, 4);
    EXPECT_EQ(t.shapeType, 0);
  }
}

TEST(Shape3DCreateRegression, CreateFromSceneNoParts) {
  // Only instances, kind 0 with a part index: no parts to take the index
  // modulo; the instances are the shape.
  Scene sc;
  CSys<double> at;
  at.origin = V3(1, 1, 0);
  auto* inst = new ShpInst(at, V3(2, 2, 2), nullptr, nullptr, e_LibType(2), "F", "a.s3d");
  sc.obj.polys->insts.items = MoveItemToCont(sc.obj.polys->insts.items, sc.obj.polys->insts.count,
                                             sc.obj.polys->insts.capacity, inst, 4);
  Shape3D s(sc.el, e_LibType(2));
  CSys<double> placement;
  Shape3dSettings set;
  int index = 3;
  ASSERT_TRUE(s.CreateFromScene("", &sc.obj, &index, 0, 0, placement, CSys<double>(), set, false));
  EXPECT_EQ(index, 3);
  ASSERT_EQ(s.polys.insts.count, 1);
  ExpectNearV(s.size, V3(2, 2, 2));
  const ShpInst& n = *s.polys.insts.items[0];
  ExpectNearV(n.placement.origin, V3(0, 0, 0));
  ExpectNearV(n.size, V3(1, 1, 1));
  EXPECT_TRUE(s.IsPresetValid());
}

TEST(Shape3DCreate, AWindowTakesItsOpeningOutlineAndWallDepth) {
  Scene sc;
  sc.Box(V3(-0.5, -0.5, -0.3), V3(1.5, 2.5, 0));
  Shape3D s(sc.el, e_LibType(3));
  Shape3dSettings set;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 2, 0), V3(0, 2, 0)}) set.outline_pnts.Add(p, 4);
  set.base_set = true;
  set.base_hi = 0;
  set.base_lo = -0.3;
  CSys<double> placement;
  ASSERT_TRUE(s.CreateFromScene("", &sc.obj, nullptr, 1, 0, placement, CSys<double>(), set, false));
  ExpectNearV(s.size, V3(1, 2, 0.3));
  ASSERT_EQ(s.outline.count, 5);
  ExpectNearV(s.outline.items[2], V3(1, 1, 0));
  ExpectNearV(s.outline.items[4], s.outline.items[0]);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.outline.items[k].z, 0);
  // Front-back with the back given: the depth is the wall's.
  Shape3D fb(sc.el, e_LibType(3));
  set.base_lo = -0.25;
  ASSERT_TRUE(fb.CreateFromScene("", &sc.obj, nullptr, 1, 1, placement, CSys<double>(), set, false));
  EXPECT_NEAR(fb.size.z, 0.25, 1e-12);
  ExpectNearV(placement.origin, V3(0, 0, 0));
}

TEST(Shape3DCreate, AFencesPatternIsAFractionOfItsRunClampedToIt) {
  struct Case {
    double from, to, lo, hi;
  } cases[] = {{3, 5, 0.25, 0.75}, {1, 7, 0, 1}, {5, 3, 0.25, 0.75}};
  for (const Case& c : cases) {
    Scene sc;
    sc.Box(V3(2, 0, -0.1), V3(6, 1, 0.1));
    Shape3D s(sc.el, e_LibType(5));
    Shape3dSettings set;
    set.pattern_set = true;
    set.pattern_min = c.from;
    set.pattern_max = c.to;
    CSys<double> placement;
    ASSERT_TRUE(s.CreateFromScene("", &sc.obj, nullptr, 1, 0, placement, CSys<double>(), set, false));
    EXPECT_NEAR(s.patternRange.lo, c.lo, 1e-12);
    EXPECT_NEAR(s.patternRange.hi, c.hi, 1e-12);
    // The origin in the middle of the third axis.
    ExpectNearV(placement.origin, V3(2, 0, 0));
  }
  // Regression: a run without length keeps (0, 1).
  Scene sc;
  sc.Box(V3(2, 0, 0), V3(6, 1, 1));
  Shape3D s(sc.el, e_LibType(5));
  Shape3dSettings set;
  set.startend_set = true;
  set.startend_min = set.startend_max = 4;
  set.pattern_set = true;
  set.pattern_min = 3;
  set.pattern_max = 5;
  CSys<double> placement;
  ASSERT_TRUE(s.CreateFromScene("", &sc.obj, nullptr, 1, 0, placement, CSys<double>(), set, false));
  EXPECT_EQ(s.patternRange.lo, 0);
  EXPECT_EQ(s.patternRange.hi, 1);
  EXPECT_TRUE(AllFinite(s.polys));
}

TEST(Shape3DCreate, ThePlacementMapsTheShapeBackOntoTheScene) {
  Scene sc;
  sc.Box(V3(1, 2, 3), V3(3, 3, 3.5));
  sc.Box(V3(4, 2, 3), V3(4.5, 4, 4));
  CSys<double> tool;
  tool.origin = V3(0.5, 0, 1);
  tool.I = V3(0, 1, 0);
  tool.J = V3(-1, 0, 0);
  Shape3dSettings set;
  set.int_x.Add(Range<double>(2.5, 3), 2);
  set.pivots.Add(V3(2, 3, 5), 2);
  set.pivots.Add(V3(2, 4, 7), 2);
  Shape3D s(sc.el, e_LibType(8));
  CSys<double> placement;
  ASSERT_TRUE(s.CreateFromScene("", &sc.obj, nullptr, 1, 0, placement, tool, set, false));
  ASSERT_EQ(s.polys.pnts.pnt.count, sc.obj.polys->pnts.pnt.count);
  for (int i = 0; i < s.polys.pnts.pnt.count; ++i) {
    V3 back;
    placement.CalcPntCsToWorld(back, s.polys.pnts.pnt.items[i].pos);
    ExpectNearV(back, sc.obj.polys->pnts.pnt.items[i].pos, 1e-9);
  }
  // Normalised: the shape spans [0, 1] on every axis.
  BBox<double> b;
  s.polys.CalcBox(b);
  ExpectBox(b, V3(0, 0, 0), V3(1, 1, 1), 1e-12);
  // Tool x runs along world y from 2 to 4: the mark [2.5, 3] is [0.25, 0.5].
  ASSERT_EQ(s.intervals[0].count, 1);
  EXPECT_NEAR(s.intervals[0].items[0].lo, 0.25, 1e-12);
  EXPECT_NEAR(s.intervals[0].items[0].hi, 0.5, 1e-12);
  // The first pivot drops into the origin's plane, the second by as much.
  ASSERT_EQ(s.pivots.count, 2);
  EXPECT_NEAR(s.pivots.items[0].z, 0, 1e-12);
  EXPECT_NEAR(s.pivots.items[1].z, 2 / s.size.z, 1e-12);
}

// ------------------------------------------------- previews and thumbnails

class RecordingThumb : public BThumbDraw {
 public:
  struct Seg {
    V3 a, b;
    int colour;
  };
  std::vector<Seg> segs;
  std::vector<std::string> texts;
  void DRAW_LINE_SEG(const V3& a, const V3& b, int colour) override { segs.push_back({a, b, colour}); }
  void DRAW_TEXT(const char* text, const V3&, int) override { texts.push_back(text); }
};

TEST(Shape3DDraw, ThePreviewFitsTheShapeIntoTheUnitCube) {
  FakeElements el;
  Shape3D s(el, e_LibType(2));
  AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
  s.size = V3(2, 1, 0.5);
  Finish(s);
  FakeElements out;
  BBox<double> b;
  s.DrawGx(b, out);
  ExpectBox(b, V3(0, 0, 0), V3(1, 0.5, 0.25));
  ASSERT_EQ(out.calls.size(), 1u);
  EXPECT_EQ(out.calls[0].items.size(), 6u);
  // Points only: no polygon written, the box of the points all the same.
  Shape3D pts(el, e_LibType(2));
  pts.polys.pnts.AddNewPoint(V3(0.5, 0.25, 1), 2);
  pts.size = V3(4, 4, 2);
  BBox<double> pb;
  FakeElements out2;
  pts.DrawGx(pb, out2);
  // (0.5, 0.25, 1) at natural size (2, 1, 2), scaled by 1 / 4.
  ExpectBox(pb, V3(0.5, 0.25, 0.5), V3(0.5, 0.25, 0.5));
  ASSERT_EQ(out2.calls.size(), 1u);
  EXPECT_TRUE(out2.calls[0].items.empty());
  // Nothing at all: the box stays as it was.
  Shape3D none(el, e_LibType(2));
  BBox<double> kept;
  kept.Set2Pnt(V3(7, 7, 7), V3(8, 8, 8));
  none.DrawGx(kept, out2);
  ExpectBox(kept, V3(7, 7, 7), V3(8, 8, 8));
}

TEST(Shape3DDraw, AFrontBackWindowShowsItsLabelAndTwoRectangles) {
  FakeElements el;
  Shape3D s(el, e_LibType(3));
  AddBox(s.polys, V3(0, 0, -1), V3(1, 1, 0));
  s.subType = 1;
  Finish(s);
  EXPECT_STREQ(s.Label(), "front-back");
  RecordingViewport vp;
  CSys<double> m;
  m.Scale2(V3(2, 3, 0.5));
  s.drawShapeViewport(&vp, m);
  int frame = 0;
  for (const auto& l : vp.lines) frame += l.col == e_Col(2) ? 1 : 0;
  EXPECT_EQ(frame, 8);
  EXPECT_EQ(vp.crosses.size(), 4u);
  // Labels the table lacks are empty; types without labels have none.
  struct Case {
    int type, sub, pivots;
    const char* label;
  } cases[] = {{7, 12, 0, ""}, {7, 10, 0, "connect"}, {8, 0, 1, "1-pivot"}, {8, 0, 2, "2-pivot"},
               {8, 0, 0, ""},  {9, 1, 0, "wall"},     {4, 0, 0, "front"},   {2, 0, 0, nullptr}};
  for (const Case& c : cases) {
    Shape3D t(el, e_LibType(c.type));
    t.subType = c.sub;
    for (int k = 0; k < c.pivots; ++k) t.pivots.Add(V3(k, 0, 0), 2);
    if (c.label)
      EXPECT_STREQ(t.Label(), c.label);
    else
      EXPECT_EQ(t.Label(), nullptr);
  }
}

TEST(Shape3DDraw, AOnePivotElementShowsACrossAndNoPivotLine) {
  FakeElements el;
  Shape3D s(el, e_LibType(8));
  AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
  s.pivots.Add(V3(0.5, 0.5, 0), 2);
  Finish(s);
  RecordingViewport vp;
  s.DrawHelpersGx(vp);
  int pivotLines = 0;
  for (const auto& l : vp.lines) pivotLines += l.col == e_Col(5) ? 1 : 0;
  EXPECT_GT(pivotLines, 0);  // the cross, drawn as lines in the pivot colour
  RecordingThumb thumb;
  s.drawShapeThumb(thumb, true);
  for (const auto& seg : thumb.segs) EXPECT_NE(seg.colour, 15);
  ASSERT_EQ(thumb.texts.size(), 1u);
  EXPECT_EQ(thumb.texts[0], "1-pivot");
}

TEST(Shape3DDraw, AThumbnailIsCentredAcrossItsShorterSide) {
  FakeElements el;
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    // Type 8 looks along (0.857, 0, 0.514) and (0.16, 0.95, -0.27): a long
    // flat bar along x is wide, along y tall.
    Shape3D s(el, e_LibType(8));
    AddFace(s.polys, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    s.size = wide ? V3(10, 1, 0) : V3(1, 10, 0);
    Finish(s);
    RecordingThumb thumb;
    s.drawShapeThumb(thumb, false);
    EXPECT_EQ(thumb.segs.size(), 4u);
    EXPECT_EQ(thumb.scaleX, thumb.scaleY);
    if (wide) {
      EXPECT_EQ(thumb.offsetX, 0);
      EXPECT_GT(thumb.offsetY, 0);
    } else {
      EXPECT_GT(thumb.offsetX, 0);
      EXPECT_EQ(thumb.offsetY, 0);
    }
    // Scaled, the longer side fills the unit square.
    double hi = 0;
    for (const auto& seg : thumb.segs) hi = std::max({hi, seg.a.x * thumb.scaleX, seg.a.y * thumb.scaleY});
    EXPECT_NEAR(hi, 1, 1e-12);
  }
}

TEST(Shape3DDraw, AShapeWithoutPolygonsAndInstancesDrawsNothing) {
  FakeElements el;
  Shape3D s(el, e_LibType(5));
  s.outline.Add(V3(0, 0, 0), 2);
  s.outline.Add(V3(1, 0, 0), 2);
  s.pivots.Add(V3(0, 0, 0), 2);
  s.intervals[0].Add(Range<double>(0, 0.5), 2);
  RecordingViewport vp;
  s.DrawHelpersGx(vp);
  s.drawShapeViewport(&vp, CSys<double>());
  s.drawShapeViewport(nullptr, CSys<double>());
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.pnts.empty());
  EXPECT_TRUE(vp.crosses.empty());
  RecordingThumb thumb;
  s.drawShapeThumb(thumb, true);
  EXPECT_TRUE(thumb.segs.empty());
  EXPECT_TRUE(thumb.texts.empty());
}

TEST(Shape3DDraw, AFenceShowsItsRunPatternAndMarksInATopView) {
  FakeElements el;
  Shape3D s(el, e_LibType(5));
  AddBox(s.polys, V3(0, 0, -0.5), V3(1, 1, 0.5));
  s.patternRange = Range<double>(0.25, 0.75);
  s.intervals[0].Add(Range<double>(0, 0.25), 2);
  Finish(s);
  RecordingViewport vp;
  vp.pAxis = e_PAxis(6);
  CSys<double> m;
  m.Scale2(V3(4, 2, 0.2));
  s.drawShapeViewport(&vp, m);
  int pattern = 0, marks = 0;
  for (const auto& l : vp.lines) {
    if (l.col == e_Col(5) && l.a.y == 0 && l.b.y == 2) ++pattern;
    if (l.col == e_Col(1)) ++marks;
  }
  EXPECT_EQ(pattern, 2);
  EXPECT_EQ(marks, 1);
  ASSERT_EQ(vp.pnts.size(), 2u);
  EXPECT_NEAR(vp.pnts[1].x, 1, 1e-12);
  EXPECT_NEAR(vp.pnts[1].y, -10 * vp.PixSize(), 1e-12);
}

}  // namespace
