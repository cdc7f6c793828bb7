// The curve shapes made from an object's curves, their previews in a
// viewport, their display curves and their thumbnails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/TestSys_testutil.h"
#include "tools/framework/GObj.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/library/Shape1D.h"
#include "tools/library/Shape2D.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;

void AddPolyLine(Curs& curs, std::initializer_list<V3> ps, bool closed) {
  VectorArray<V3, double> pts;
  for (const V3& p : ps) pts.Add(p, 8);
  curs.AddPolyLine(pts, closed, -1, 1);
}

// The first and last control points of a curve.
V3 Start(const Cur& c) { return c.segs.items[0]->PC(0).CalcCp(); }
V3 End(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[c.segs.count - 1];
  return s.PC(s.Count() - 1).CalcCp();
}

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

class ShapeCreate : public ::testing::Test {
 protected:
  SysScope sys;
  FakeElements el;
  GObj obj;
};

TEST_F(ShapeCreate, OneDimensionalTakesOneOpenCurveInTurn) {
  AddPolyLine(obj.curs, {V3(0, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 0)}, true);
  AddPolyLine(obj.curs, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}, false);
  Shape1D s(el);
  int index = 0;
  EXPECT_FALSE(s.CreateShape(&obj, &index, 0));
  EXPECT_EQ(sys->errors, std::vector<std::string>{"1D shape must be opened curve|"});
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(s.isLoaded);
  EXPECT_EQ(s.curs.curs.count, 0);
  ASSERT_TRUE(s.CreateShape(&obj, &index, 0));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(s.isLoaded);
  EXPECT_EQ(s.shapeType, 0);
  ASSERT_EQ(s.curs.curs.count, 1);
  // Aligned: the ends on the origin and the unit point of X.
  ExpectNear(Start(*s.curs.curs.items[0]), V3(0, 0, 0));
  ExpectNear(End(*s.curs.curs.items[0]), V3(1, 0, 0));
  EXPECT_TRUE(s.IsPresetValid());
  // The object's curves are copies: the object keeps its own.
  ExpectNear(End(*obj.curs.curs.items[1]), V3(2, 1, 0));
}

TEST_F(ShapeCreate, IndicesTakeTheNonNegativeRemainder) {
  AddPolyLine(obj.curs, {V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0)}, false);
  AddPolyLine(obj.curs, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 0, 0)}, true);
  for (int start : {-1, 3, -3}) {
    SCOPED_TRACE(start);
    Shape1D s(el);
    int index = start;
    // -1, 3 and -3 all name curve 1, the closed one.
    EXPECT_FALSE(s.CreateShape(&obj, &index, 1));
    EXPECT_EQ(index, start + 1);
  }
  Shape1D s(el);
  int index = -2;
  ASSERT_TRUE(s.CreateShape(&obj, &index, 1));
  // Freeform: the box fitted into the unit square, the extents kept.
  EXPECT_NEAR(s.size.x, 3, 1e-9);
  EXPECT_NEAR(s.size.y, 2, 1e-9);
  ExpectNear(End(*s.curs.curs.items[0]), V3(1, 1, 0));
}

TEST_F(ShapeCreate, TwoDimensionalSingleAndMultiple) {
  AddPolyLine(obj.curs, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 2, 0), V3(0, 0, 0)}, true);
  AddPolyLine(obj.curs, {V3(1, 1, 0), V3(2, 1, 0)}, false);
  AddPolyLine(obj.curs, {V3(1, 0.5, 0), V3(2, 0.5, 0), V3(2, 1, 0), V3(1, 0.5, 0)}, true);
  {
    Shape2D s(el);
    int index = 1;
    EXPECT_FALSE(s.CreateShape(&obj, &index, 0));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(s.CreateShape(&obj, &index, 1));
    EXPECT_FALSE(s.CreateShape(&obj, &index, 2));
    EXPECT_EQ(sys->errors,
              (std::vector<std::string>{"2D shape must be closed curve!|", "2D shape must have closed curves!|"}));
    index = 2;
    ASSERT_TRUE(s.CreateShape(&obj, &index, 0));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(s.curs.curs.count, 1);
    EXPECT_EQ(s.shapeType, 0);
  }
  // Multiple copies every closed curve once every curve is closed.
  obj.curs.curs.items[1]->closed = true;
  Shape2D m(el);
  int index = 0;
  ASSERT_TRUE(m.CreateShape(&obj, &index, 1));
  EXPECT_EQ(index, 0);
  ASSERT_EQ(m.curs.curs.count, 3);
  EXPECT_EQ(m.shapeType, 1);
  EXPECT_NEAR(m.size.x, 4, 1e-9);
  EXPECT_NEAR(m.size.y, 2, 1e-9);
  // The set's box became the unit square.
  BBox<double> box;
  m.curs.CalcBox(box);
  ExpectNear(box.min, V3(0, 0, 0));
  ExpectNear(box.max, V3(1, 1, 0));
}

TEST_F(ShapeCreate, NoCurvesInTheObject) {
  Shape1D a(el);
  Shape2D b(el);
  int index = 0;
  EXPECT_FALSE(a.CreateShape(&obj, &index, 0));
  EXPECT_FALSE(b.CreateShape(&obj, &index, 1));
  EXPECT_FALSE(a.CreateShape(nullptr, &index, 0));
  EXPECT_EQ(sys->errors.size(), 3u);
  EXPECT_EQ(sys->errors[1], "No curve in scene!|");
}

TEST_F(ShapeCreate, ViewportPreviewRectanglesAndLine) {
  AddPolyLine(obj.curs, {V3(0, 0, 1), V3(2, 0, 3), V3(2, 1, 2)}, false);
  AddPolyLine(obj.curs, {V3(5, 5, 0), V3(6, 5, 0), V3(6, 7, 0), V3(5, 5, 0)}, true);
  struct Case {
    int kind;
    int what;
    int index;
    std::vector<V3> corners;  // the rectangle's corners, or a line's two ends
  } cases[] = {
      // 1D: the indexed curve's box (its bottom at the smallest z), or the
      // line between its ends.
      {0, 1, 0, {V3(0, 0, 1), V3(2, 0, 1), V3(2, 1, 1), V3(0, 1, 1), V3(0, 0, 1)}},
      {0, 0, 2, {V3(0, 0, 1), V3(2, 1, 2)}},
      // 2D: the box of all curves, or of the indexed one.
      {1, 1, 0, {V3(0, 0, 0), V3(6, 0, 0), V3(6, 7, 0), V3(0, 7, 0), V3(0, 0, 0)}},
      {1, 0, -1, {V3(5, 5, 0), V3(6, 5, 0), V3(6, 7, 0), V3(5, 7, 0), V3(5, 5, 0)}},
      {0, 2, 0, {}},
      {1, 5, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " what " + std::to_string(c.what));
    RecordingViewport vp;
    int index = c.index;
    if (c.kind == 0) {
      Shape1D(el).drawShapeViewport(&vp, c.what, &obj, &index);
    } else {
      Shape2D(el).drawShapeViewport(&vp, c.what, &obj, &index);
    }
    EXPECT_EQ(index, c.index);
    ASSERT_EQ(vp.lines.size() + (c.corners.empty() ? 0 : 1), c.corners.size());
    for (size_t i = 0; i < vp.lines.size(); ++i) {
      ExpectNear(vp.lines[i].a, c.corners[i]);
      ExpectNear(vp.lines[i].b, c.corners[i + 1]);
      EXPECT_EQ(vp.lines[i].col, 1);
    }
  }
  // An object without curves draws nothing.
  GObj empty;
  RecordingViewport vp;
  int index = 0;
  Shape1D(el).drawShapeViewport(&vp, 1, &empty, &index);
  Shape2D(el).drawShapeViewport(&vp, 1, &empty, &index);
  EXPECT_TRUE(vp.lines.empty());
}

TEST(ShapeDisplay, DrawGxRegainsTheSourceProportions) {
  FakeElements el;
  auto* wood = new CMaterial;
  wood->value.SetString("Wood");
  el.materials.items = MoveItemToCont(el.materials.items, el.materials.count, el.materials.capacity, wood, 1);
  struct Case {
    V3 size;
    V3 corner;  // where the unit point (1, 1) lands
  } cases[] = {{V3(4, 2, 0), V3(1, 0.5, 0)}, {V3(1, 3, 0), V3(1.0 / 3, 1, 0)}, {V3(0, 0, 0), V3(1, 1, 0)},
               {V3(0, 2, 0), V3(1, 1, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.x);
    Shape2D s(el);
    AddPolyLine(s.curs, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 0, 0)}, true);
    s.size = c.size;
    FakeElements out;
    BBox<double> box;
    s.DrawGx(box, out);
    ASSERT_EQ(out.materials.count, 1);
    EXPECT_STREQ(out.materials.items[0]->value.Text(), "Wood");
    ASSERT_EQ(out.calls.size(), 1u);
    ASSERT_EQ(out.calls[0].items.size(), 1u);
    const std::vector<V3>& pts = out.calls[0].items[0];
    ASSERT_GE(pts.size(), 3u);
    ExpectNear(pts[2], c.corner);
    ExpectNear(box.max, c.corner);
    // The shape's own curves stay in the unit square.
    ExpectNear(End(*s.curs.curs.items[0]), V3(0, 0, 0));
  }
  // An empty shape writes nothing.
  Shape1D empty(el);
  FakeElements out;
  BBox<double> box;
  empty.DrawGx(box, out);
  EXPECT_TRUE(out.calls.empty());
}

TEST(ShapeDisplay, HelpersNameTheFileAndTheType) {
  FakeElements el;
  RecordingViewport vp;
  vp.pixBox.min = Vec2<int>(0, 0);
  vp.pixBox.max = Vec2<int>(300, 200);
  vp.pixBox.isSet = true;
  vp.pAxis = PAXIS_PZ;
  Shape2D s(el);
  s.id.file.SetString("ring.s2d");
  s.shapeType = 1;
  s.DrawHelpersGx(vp);
  Shape1D p(el);
  p.DrawHelpersGx(vp);
  // "m" at the origin, then the names 16 pixels below the top.
  ASSERT_EQ(vp.texts.size(), 3u);
  EXPECT_EQ(vp.texts[0].text, "m");
  EXPECT_EQ(vp.texts[1].text, "ring.s2d");
  EXPECT_EQ(vp.texts[2].text, "");
}

// A thumbnail target that keeps what it is asked to draw.
class RecordingThumb : public BThumbDraw {
 public:
  struct Text {
    std::string text;
    V3 at;
    int colour;
  };
  std::vector<std::pair<V3, V3>> lines;
  std::vector<int> colours;
  std::vector<Text> texts;
  void DRAW_LINE_SEG(const V3& a, const V3& b, int colour) override {
    lines.emplace_back(a, b);
    colours.push_back(colour);
  }
  void DRAW_TEXT(const char* text, const V3& at, int colour) override { texts.push_back({text, at, colour}); }
};

TEST(ShapeThumb, LettersScaleAndPieces) {
  FakeElements el;
  struct Case {
    int kind;
    int type;
    V3 size;
    const char* letter;
    double sx, sy, ox, oy;
  } cases[] = {
      {0, 0, V3(4, 2, 0), "a", 1, 0.5, 0, 0.25},  {0, 1, V3(2, 4, 0), "f", 0.5, 1, 0.25, 0},
      {1, 0, V3(3, 3, 0), "s", 1, 1, 0, 0},       {1, 1, V3(1, 2, 0), "m", 0.5, 1, 0.25, 0},
      {1, 2, V3(1, 2, 0), nullptr, 0.5, 1, 0.25, 0},
      // ThumbZeroSize: a source of no extent keeps scale 1 and offset 0.
      {0, 0, V3(0, 0, 0), "a", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.type));
    Shape1D s1(el);
    Shape2D s2(el);
    Shape& s = c.kind == 0 ? static_cast<Shape&>(s1) : s2;
    Curs& curs = c.kind == 0 ? s1.curs : s2.curs;
    // A two-point line, then a cubic of four control points.
    AddPolyLine(curs, {V3(0, 0, 0), V3(1, 0, 0)}, false);
    VectorArray<V3, double> cps;
    for (int k = 0; k < 4; ++k) cps.Add(V3(k / 3.0, k % 2, 0), 4);
    curs.AddNCur2(cps, nullptr, 3, false, -1, 1);
    s.shapeType = c.type;
    s.size = c.size;
    RecordingThumb t;
    t.scaleX = 7;
    s.drawShapeThumb(t, true);
    EXPECT_DOUBLE_EQ(t.scaleX, c.sx);
    EXPECT_DOUBLE_EQ(t.scaleY, c.sy);
    EXPECT_DOUBLE_EQ(t.offsetX, c.ox);
    EXPECT_DOUBLE_EQ(t.offsetY, c.oy);
    if (c.letter) {
      ASSERT_EQ(t.texts.size(), 1u);
      EXPECT_EQ(t.texts[0].text, c.letter);
      EXPECT_EQ(t.texts[0].at, V3(0, 1, 0));
      EXPECT_EQ(t.texts[0].colour, 10);
    } else {
      EXPECT_TRUE(t.texts.empty());
    }
    // 1D draws its last curve (8 lines of the cubic), 2D both (1 + 8).
    ASSERT_EQ(t.lines.size(), c.kind == 0 ? 8u : 9u);
    for (int col : t.colours) EXPECT_EQ(col, 3);
    ExpectNear(t.lines.back().second, V3(1, 1, 0));
  }
}

TEST(ShapeThumb, SegmentsWithoutPiecesDrawNothing) {
  Points<double> pts;
  Cur c(pts);
  c.MoveSegBB(new NurbsSegment<double>, 1);  // no control points at all
  VectorArray<V3, double> one;
  one.Add(V3(1, 1, 0), 1);
  auto* single = new NurbsSegment<double>;
  single->AllocSeg(one, nullptr, 3, false);  // one point, degree 0: 8 pieces of a point
  c.MoveSegBB(single, 1);
  RecordingThumb t;
  t.DRAW_CURVE(c);
  ASSERT_EQ(t.lines.size(), 8u);
  ExpectNear(t.lines[0].first, V3(1, 1, 0));
}

}  // namespace
