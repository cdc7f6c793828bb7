#include "objects/base/DocObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/mesh/QuadElem.h"
#include "options/Opt.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"

namespace {

using V3 = Vec3<double>;

// Records labels at their world points as well.
class LabelViewport : public RecordingViewport {
 public:
  struct Label {
    V3 p;
    std::string text;
  };
  std::vector<Label> labels;

  void DRAW_TEXT(const V3& p, const char* text, e_Col) override { labels.push_back({p, text ? text : ""}); }
  void DRAW_INT(const V3& p, int n, e_Col) override { labels.push_back({p, std::to_string(n)}); }

  bool Empty() const { return labels.empty() && lines.empty() && pnts.empty() && texts.empty() && worldTexts.empty(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Label& l : labels) out.push_back(l.text);
    return out;
  }
  int Count(const std::string& text) const {
    return static_cast<int>(std::count_if(labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; }));
  }
};

Tag& Field(HCell& c, const char* name) { return *static_cast<Tag*>(c.TagAt(c.FindTag(name))); }

// A document object over three input points, with a polyline, a cubic with
// a knot of multiplicity 3 at 1 (knots 0 0 0 0 1 1 1 2 2 2 2) and a square
// polygon, and the options' "Doctor" set it reads.
class DocObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const V3& p : {V3{0, 0, 0}, V3{4, 0, 0}, V3{4, 4, 0}}) elements.inPnts.Add(p, 4);
    obj = std::make_unique<DocObj>(elements, opt);

    VectorArray<V3, double> line;
    for (const V3& p : {V3{0, 0, 0}, V3{1, 0, 0}, V3{1, 2, 0}}) line.Add(p, 4);
    obj->curs.AddPolyLine(line, false, 0, 4);
    VectorArray<V3, double> cps;
    for (int i = 0; i < 7; ++i) cps.Add(V3{double(i), double(i % 2), 0}, 8);
    obj->curs.AddNCur2(cps, nullptr, 3, false, 0, 4);
    cubic = dynamic_cast<NurbsSegment<double>*>(obj->curs.curs.items[1]->SegM().items[0]);
    ASSERT_NE(cubic, nullptr);
    ASSERT_EQ(cubic->knot.count, 11);
    const double knots[11] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 11; ++i) cubic->knot.items[i] = knots[i];

    Polys& p = *obj->polys.Obj();
    for (const V3& v : {V3{0, 0, 0}, V3{2, 0, 0}, V3{2, 2, 0}, V3{0, 2, 0}}) p.pnts.AddNewPoint(v, 4);
    const int square[4] = {0, 1, 2, 3};
    ASSERT_TRUE(p.AddPol(square, 4, 4));

    vp.pAxis = static_cast<e_PAxis>(2);
    vp.pixSize = 0.01;
  }

  HCell& Doctor() { return *static_cast<HCell*>(Field(opt, "Doctor").GetM()); }
  void Set(const char* name, int v) { *Field(Doctor(), name).IntMP() = v; }
  void Draw() { obj->Draw(vp, scene); }

  QuadElem elements;
  Opt opt;
  std::unique_ptr<DocObj> obj;
  NurbsSegment<double>* cubic = nullptr;
  LabelViewport vp;
  LwScene scene;
};

TEST_F(DocObjTest, FieldsAndAnswers) {
  EXPECT_STREQ(obj->CellName(), "DocObj");
  ASSERT_EQ(obj->TagCount(), 3);
  EXPECT_STREQ(obj->TagAt(0)->Name().Text(), "SetSuggest");
  EXPECT_STREQ(obj->TagAt(1)->Name().Text(), "UV");
  EXPECT_STREQ(obj->TagAt(2)->Name().Text(), "Data");
  // "Data" is the options' field itself, not a copy.
  EXPECT_EQ(obj->TagAt(2)->Get(), &Doctor());
  EXPECT_FALSE(obj->Build(0.01));
  EXPECT_TRUE(obj->IsBuild());
  EXPECT_FALSE(obj->IsModify());
  EXPECT_FALSE(obj->IsLinkMe());
  std::unique_ptr<Cell> made(CreateByKey(DocObj::kCellSKey));
  ASSERT_NE(dynamic_cast<DocObj*>(made.get()), nullptr);
  // The registry's object is bound to nothing and draws nothing.
  static_cast<DocObj*>(made.get())->Draw(vp, scene);
  EXPECT_TRUE(vp.Empty());
}

TEST_F(DocObjTest, EverySettingOffDrawsNothing) {
  for (int i = 0; i < Doctor().TagCount(); ++i) *static_cast<Tag*>(Doctor().TagAt(i))->IntMP() = 0;
  Set("DivCount", 5);
  Draw();
  EXPECT_TRUE(vp.Empty());
}

TEST_F(DocObjTest, PointLabelsGiveIndicesOrCoordinates) {
  struct Case {
    const char* field;
    int mode;
    std::vector<V3> points;  // the points labelled, in order
  };
  std::vector<V3> curvePoints;
  for (int i = 0; i < obj->curs.pnts->pnt.count; ++i) curvePoints.push_back(obj->curs.pnts->pnt.items[i].pos);
  ASSERT_EQ(curvePoints.size(), 10u);
  const Case cases[] = {
      {"ElemPntIPos", 1, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}},
      {"CursPntIPos", 2, curvePoints},
      {"SurfPntIPos", 1, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    LabelViewport v;
    Set(c.field, c.mode);
    obj->Draw(v, scene);
    Set(c.field, 0);
    ASSERT_EQ(v.labels.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const V3& p = c.points[i];
      char coords[128];
      std::snprintf(coords, sizeof coords, "%f %f %f", p.x, p.y, p.z);
      EXPECT_EQ(v.labels[i].text, c.mode == 1 ? std::to_string(i) : std::string(coords));
      EXPECT_EQ(v.labels[i].p, p);
    }
  }
}

TEST_F(DocObjTest, NumbersOfCurvesPolygonsAndSegments) {
  Set("Curs", 1);
  Set("Polys", 1);
  Draw();
  EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"c0", "c1", "p0"}));
  EXPECT_EQ(vp.labels[2].p, (V3{1, 1, 0}));  // the square's centre

  // Segment numbers replace the curve numbers: the polyline's two, the
  // cubic's one, each at its segment's middle.
  Set("CurSegI", 1);
  vp.labels.clear();
  Draw();
  EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"p0", "s0", "s1", "s0"}));
  EXPECT_EQ(vp.labels[1].p, (V3{0.5, 0, 0}));
  EXPECT_EQ(vp.labels[2].p, (V3{1, 1, 0}));
}

// Edge labels sit inside the polygon, 15 pixels from each edge's middle.
TEST_F(DocObjTest, EdgeLabelsNormalsAndTangents) {
  Set("SurfEdgI", 1);
  Draw();
  ASSERT_EQ(vp.Texts(), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
  const V3 at[4] = {{1, 0.15, 0}, {1.85, 1, 0}, {1, 1.85, 0}, {0.15, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(vp.labels[k].p.x, at[k].x, 1e-12);
    EXPECT_NEAR(vp.labels[k].p.y, at[k].y, 1e-12);
  }

  // Normals and tangents: one 50-pixel ray per edge from its middle.
  struct Case {
    int mode;
    V3 dir0;  // direction of edge 0's ray
  } cases[] = {{2, {0, 0, 1}}, {3, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Set("SurfEdgI", c.mode);
    LabelViewport v;
    v.pAxis = vp.pAxis;
    v.pixSize = vp.pixSize;
    obj->Draw(v, scene);
    ASSERT_EQ(v.lines.size(), 4u);
    EXPECT_EQ(v.lines[0].a, (V3{1, 0, 0}));
    const V3 d = v.lines[0].b - v.lines[0].a;
    EXPECT_NEAR(d.x, c.dir0.x * 0.5, 1e-12);
    EXPECT_NEAR(d.y, c.dir0.y * 0.5, 1e-12);
    EXPECT_NEAR(d.z, c.dir0.z * 0.5, 1e-12);
    EXPECT_TRUE(v.labels.empty());
  }
}

// Every distinct knot of the cubic once, a repeated one with its
// multiplicity; the polyline's lines have no knot labels.
TEST_F(DocObjTest, RepeatedKnotIsLabelledOnce) {
  Set("Knots", 1);
  Draw();
  EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"4x0.00", "3x1.00", "4x2.00"}));
  ASSERT_EQ(vp.pnts.size(), 3u);
  V3 atOne;
  cubic->CalcPnt(atOne, 1.0);
  EXPECT_EQ(vp.labels[1].p, atOne);
  EXPECT_EQ(vp.pnts[1], atOne);
}

TEST_F(DocObjTest, IsoMarksNeedAtLeastOneDivision) {
  struct Case {
    int mode;
    int divisions;
    bool drawn;
  } cases[] = {{1, 0, false}, {2, 0, false}, {3, -2, false}, {1, 1, true}, {2, 2, true}, {3, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.divisions);
    Set("Iso", c.mode);
    Set("DivCount", c.divisions);
    LabelViewport v;
    obj->Draw(v, scene);
    EXPECT_EQ(!v.Empty(), c.drawn);
  }
}

// Derivative lines start on the cubic, at model scale.
TEST_F(DocObjTest, DerivativeLinesFollowTheCubic) {
  Set("Iso", 2);
  Set("DivCount", 1);
  Draw();
  ASSERT_FALSE(vp.lines.empty());
  EXPECT_EQ(vp.lines.size(), vp.pnts.size());
  for (std::size_t i = 0; i < vp.lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vp.lines[i].b, vp.pnts[i]);  // each line's end is marked
    EXPECT_GE(vp.lines[i].a.x, 0.0);
    EXPECT_LE(vp.lines[i].a.x, 6.0);
  }
  // The start point is the curve's own point at 0; the first derivative
  // there points at the second control point, three times the first leg.
  EXPECT_EQ(vp.lines[0].a, (V3{0, 0, 0}));
  EXPECT_NEAR(vp.lines[0].b.x, 3.0, 1e-9);
  EXPECT_NEAR(vp.lines[0].b.y, 3.0, 1e-9);
}

// A flat surface, a square from (10, 0) to (12, 2), gets its number and its
// edge labels inside it like a polygon.
TEST_F(DocObjTest, FlatSurfaceNumberAndEdges) {
  Polys& p = *obj->polys.Obj();
  p.pols.Reset();
  DynamicArray<int> idx;
  for (const V3& v : {V3{10, 0, 0}, V3{12, 0, 0}, V3{12, 2, 0}, V3{10, 2, 0}}) idx.Add(p.pnts.AddNewPoint(v, 4), 4);
  NurbsCurve<double> loop(p.pnts, idx, true);
  p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(p.pnts, loop.segs)), 1);
  Set("Polys", 1);
  Draw();
  ASSERT_EQ(vp.Texts(), (std::vector<std::string>{"f0"}));
  EXPECT_NEAR(vp.labels[0].p.x, 11, 1e-12);
  EXPECT_NEAR(vp.labels[0].p.y, 1, 1e-12);

  Set("Polys", 0);
  Set("SurfEdgI", 1);
  vp.labels.clear();
  Draw();
  ASSERT_EQ(vp.Texts(), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
  for (const auto& l : vp.labels) {
    SCOPED_TRACE(l.text);
    EXPECT_GT(l.p.x, 10.1);
    EXPECT_LT(l.p.x, 11.9);
    EXPECT_GT(l.p.y, 0.1);
    EXPECT_LT(l.p.y, 1.9);
  }
}

// Binding "Data" elsewhere takes the field out of the old target's partner
// list, so the old options no longer reach the object.
TEST_F(DocObjTest, SetDataMovesTheBinding) {
  Tag& old = Field(opt, "Doctor");
  ASSERT_NE(old.SynapserP(), nullptr);
  const int before = old.SynapserP()->entries.count;
  Opt other;
  Tag& now = Field(other, "Doctor");
  obj->SetData(now);
  EXPECT_EQ(old.SynapserP()->entries.count, before - 1);
  EXPECT_EQ(obj->TagAt(DocObj::kData)->Get(), now.Get());
  *Field(*static_cast<HCell*>(now.GetM()), "Curs").IntMP() = 1;
  Draw();
  EXPECT_EQ(vp.Texts(), (std::vector<std::string>{"c0", "c1"}));
}

}  // namespace
