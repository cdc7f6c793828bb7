// The cut utility base: registration, the five buttons and their rules,
// the tolerance, the refusals and the message, the cut itself on the closed
// box (subtract, intersect, 3D and 2D slices) with its volumes, the drawing
// of the sliced polygon and the "Cutting" panel section.

#include "tools/modify/CutUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "foundation/math/BBox.h"
#include "geometry/mesh/Curs.h"
#include "options/sets/tools/modify/CutUtilOpt.h"
#include "tools/framework/WrapPick_testutil.h"
#include "tools/modify/ArcCutUtil.h"
#include "tools/modify/CutTest_testutil.h"
#include "tools/modify/KnifeUtil.h"
#include "tools/modify/LineCutUtil.h"
#include "tools/modify/PointCutUtil.h"
#include "tools/modify/RectCutUtil.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/RectTool.h"

// (Outside the file's anonymous namespace: its registry factory is not
// called here.)
// A cut whose curves, closure and flatness the test sets; its tool is a
// rectangle tool (a construction-plane tool with a work plane).
class TestCut : public CutUtilFrame {
  ZARVO_CELL_CLASS(TestCut, CutUtil)
  ZARVO_CELL_FIELDS()

 public:
  TestCut() {
    AllocTagsOf(kFields);
    IniPanel();
    IniUtil();
  }
  bool CalcCutCurs(Curs& c) override {
    if (!defined) return false;
    for (const auto& line : lines) {
      VectorArray<Vec3<double>, double> p;
      for (const Vec3<double>& q : line) p.Add(q, 4);
      c.AddPolyLine(p, closed, -1, 1);
    }
    return true;
  }
  bool IsClosedCut() const override { return closed; }
  bool IsFlat() const override { return flat; }
  bool IsLinear() const override { return linear; }
  CsTool& Cs() { return *static_cast<CsTool*>(ToolM()); }

  bool defined = true, closed = true, flat = true, linear = true;
  std::vector<std::vector<Vec3<double>>> lines;

 protected:
  NumPanel& Declaration() const override {
    static RecordingPanel none;
    return none;
  }
};

constexpr FieldDesc kTestCutFields[] = {SubField<RectTool>("RectT"), UtilPanField()};
constinit const FieldTable TestCut::kFields{&Choice::kFields, kTestCutFields};
ZARVO_CELL_CREATE(TestCut)

namespace {

using namespace util_test;
using namespace cut_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;

// A square of side 1 around the z axis at height z.
std::vector<V3> Square(double z) { return {{-0.5, -0.5, z}, {0.5, -0.5, z}, {0.5, 0.5, z}, {-0.5, 0.5, z}}; }

using CutUtilTest = UtilTest;

TEST_F(CutUtilTest, RegisteredAbstractBaseAndItsConcreteCuts) {
  EXPECT_EQ(CutUtil::kCellSKey, Crc64Const("CutUtil"));
  EXPECT_EQ(CutUtil::BaseCellSKeyStat(), Util::kCellSKey);
  EXPECT_EQ(CreateByKey(CutUtil::kCellSKey), nullptr);
  struct Kind {
    unsigned long long key;
    const char* name;
    std::vector<std::string> fields;
    const char* note;  // null: none
    int roots;         // of the panel
  } kinds[] = {{LineCutUtil::kCellSKey, "LineCutUtil", {"SetSuggest", "NetT", "Pan"}, "Line Cut", 4},
               {RectCutUtil::kCellSKey, "RectCutUtil", {"SetSuggest", "RectT", "Size", "Pan"}, "Rect Cut", 4},
               {PointCutUtil::kCellSKey, "PointCutUtil", {"SetSuggest", "PointT", "Pan"}, nullptr, 2},
               {KnifeUtil::kCellSKey, "KnifeUtil", {"SetSuggest", "VecT", "Pan"}, "Knife", 4},
               {ArcCutUtil::kCellSKey, "ArcCutUtil", {"SetSuggest", "ArcT", "Pan"}, "Arc Cut", 4},
               {CircCutUtil::kCellSKey, "CircCutUtil", {"SetSuggest", "CircT", "Pan"}, "Circle Cut", 4}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<Cell> c(CreateByKey(k.key));
    auto* u = dynamic_cast<CutUtil*>(c.get());
    ASSERT_NE(u, nullptr);
    EXPECT_STREQ(u->CellName(), k.name);
    EXPECT_EQ(u->BaseCellSKey(), CutUtil::kCellSKey);
    ASSERT_EQ(u->TagCount(), int(k.fields.size()));
    for (int i = 0; i < u->TagCount(); ++i) EXPECT_STREQ(u->TagAt(i)->Name().Text(), k.fields[i].c_str());
    EXPECT_TRUE(u->IsTool());
    if (k.note) {
      EXPECT_STREQ(u->StartNote(), k.note);
    } else {
      EXPECT_EQ(u->StartNote(), nullptr);
    }
    EXPECT_EQ(u->ToolM(), u->TagAt(1)->GetM());
    EXPECT_EQ(u->PanelM(), u->TagAt(u->TagCount() - 1)->GetM());
    // A cut rewrites geometry whatever the shared edit mode says.
    MeshMode(false);
    EXPECT_EQ(u->UtilMode(), Util::kUtilModeMesh);
    // The panel resolves from the utility, its tool, its work plane and the
    // options.
    const NumPanel& panel = *u->PanelM();
    ASSERT_EQ(panel.roots.count, k.roots);
    EXPECT_EQ(panel.roots.items[0]->root.Obj(), u);
    EXPECT_EQ(panel.roots.items[k.roots - 1]->root.Obj(), g_opt.Obj());
    if (k.roots == 4) {
      EXPECT_EQ(panel.roots.items[1]->root.Obj(), u->ToolM());
    }
    // The five cut buttons, after the tool's own.
    EXPECT_NE(u->butSlc.Obj(), nullptr);
    EXPECT_NE(u->but3D.Obj(), nullptr);
  }
  int serial = 0;
  EXPECT_EQ(CutUtilOpt::StatTagFind808("CutMode", serial), 0);
  EXPECT_EQ(serial, 792);
  EXPECT_EQ(CutUtilOpt::StatTagFind808("ArcShowAng", serial), 16);
  EXPECT_EQ(serial, 808);
  EXPECT_EQ(CutUtilOpt::StatTagFind808("Cut", serial), -1);
  const std::pair<const char*, int> rect[] = {{"Pan", 3}, {"Size", 2}, {"RectT", 1}, {"SetSuggest", 0}, {"X", -1}};
  for (const auto& [name, i] : rect) EXPECT_EQ(RectCutUtil::StatTagFind1225(name, serial), i) << name;
}

TEST_F(CutUtilTest, TheFiveButtonsSitInTheToolsGroupOnTheCutOptions) {
  TestCut u;
  const ButGroup& g = *u.Cs().buttons.DefaultGrp();
  std::vector<std::string> cells;
  for (int i = 0; i < g.count; ++i)
    cells.push_back(std::string(g.items[i]->Name()) + " " + std::to_string(g.items[i]->cell.min.x) + "," +
                    std::to_string(g.items[i]->cell.min.y));
  EXPECT_EQ(cells, (std::vector<std::string>{"2D 2,0", "3D 3,0", "Slc 1,2", "Sub 2,2", "Int 3,2"}));
  // Once only.
  u.IniUtil();
  EXPECT_EQ(g.count, 5);
  Press(u.Cs(), *u.butSub.Obj());
  EXPECT_EQ(CutOptInt("CutMode"), CutUtil::kCutSub);
  Press(u.Cs(), *u.but3D.Obj());
  EXPECT_EQ(CutOptInt("SlcType"), CutUtil::kSlice3D);
  // Without options there is nothing to bind them to.
  g_opt.ResetObj();
  TestCut bare;
  EXPECT_EQ(bare.butSlc.Obj(), nullptr);
  bare.Dirty();
  bare.Refresh();
}

TEST_F(CutUtilTest, ButtonRulesShowWhatFitsAndCorrectTheSliceType) {
  Fold fold;
  struct Case {
    bool closed, flat, onPolygon;
    int cutMode, slcType;
    const char* shown;  // Slc Sub Int 2D 3D
    int slcAfter;
  } cases[] = {
      // Closed and flat: every mode; off a polygon the 2D slice has
      // nothing to lie on, so it becomes 3D.
      {true, true, false, 0, 0, "11100", 1},
      {true, true, false, 0, 1, "11100", 1},
      {true, true, true, 0, 0, "11111", 0},
      {true, true, true, 0, 1, "11111", 1},
      // "Sub" or "Int" on a polygon: no slice choice.
      {true, true, true, 1, 0, "11100", 0},
      {true, true, true, 2, 1, "11100", 1},
      // Open: the slice alone; the stored mode is left for Modify.
      {false, true, false, 1, 0, "10000", 1},
      {false, true, true, 2, 0, "10000", 0},
      // Not flat: a 3D slice has no normal to follow.
      {false, false, false, 0, 1, "10000", 0},
      {false, false, true, 0, 1, "10000", 0},
      {true, false, true, 1, 0, "10000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.closed << c.flat << c.onPolygon << " mode " << c.cutMode << " slc "
                                    << c.slcType);
    TestCut u;
    u.closed = c.closed;
    u.flat = c.flat;
    u.Cs().WorkUcs()->Alloc(CSys<double>());
    if (c.onPolygon) u.Cs().WorkUcs()->SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    SetCut("CutMode", c.cutMode);
    SetCut("SlcType", c.slcType);
    u.Dirty();
    u.Refresh();
    EXPECT_EQ(Shown(u), c.shown);
    EXPECT_EQ(CutOptInt("SlcType"), c.slcAfter);
    EXPECT_EQ(CutOptInt("CutMode"), c.cutMode);
    EXPECT_FALSE(u.IsDirty());
  }
}

TEST_F(CutUtilTest, RefreshDoesNothingWhileClean) {
  TestCut u;
  u.Dirty();
  u.Refresh();
  SetCut("SlcType", 0);
  u.closed = false;
  u.Refresh();
  EXPECT_EQ(CutOptInt("SlcType"), 0);
  EXPECT_EQ(Shown(u), "11100");
}

TEST_F(CutUtilTest, ToleranceIsATenThousandthOfTheDiagonalAndNeverBelowTheSmallest) {
  const auto box = [](double half) {
    BBox<double> b;
    b.Set2Pnt(V3(-half, -half, -half), V3(half, half, half));
    return b;
  };
  // A diagonal of 20 and one of 1e-7.
  const double h20 = 10 / std::sqrt(3.0), h7 = 0.5e-7 / std::sqrt(3.0);
  EXPECT_NEAR(CutUtil::CutTolerance(box(h20)), 0.002, 1e-15);
  EXPECT_EQ(CutUtil::CutTolerance(box(h7)), 1e-10);
  EXPECT_EQ(CutUtil::CutTolerance(BBox<double>()), 1e-10);
  BBox<double> bad = box(1);
  bad.max.x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(CutUtil::CutTolerance(bad), 1e-10);
  bad.max.x = std::numeric_limits<double>::infinity();
  EXPECT_EQ(CutUtil::CutTolerance(bad), 1e-10);
  // A hundredth of the shortest edge when that is finer, never below the
  // smallest.
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, double> edges[] = {{inf, 0.002}, {1.0, 0.002}, {0.1, 0.001}, {1e-3, 1e-5}, {1e-12, 1e-10},
                                             {std::numeric_limits<double>::quiet_NaN(), 0.002}};
  for (const auto& [edge, tol] : edges) EXPECT_NEAR(CutUtil::CutTolerance(box(h20), edge), tol, 1e-15) << edge;
  EXPECT_EQ(CutUtil::CutTolerance(BBox<double>(), 1e-3), 1e-10);
}

// With the tolerance a ten-thousandth of the box's diagonal alone, the
// points of a sliver of the top face narrower than that were welded and the
// boolean kept the wrong parts.
TEST_F(CutUtilTest, CutToleranceStaysBelowTheFinestEdge) {
  const double h = 10, y0 = 0.3, y1 = 0.3 + 1e-3;
  // The box from -h to h, its top split along y0 and y1, the side faces
  // at x = -h and x = h taking those points on their top edges.
  const std::vector<Face> box = {
      {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}},
      {{-h, -h, h}, {h, -h, h}, {h, y0, h}, {-h, y0, h}},
      {{-h, y0, h}, {h, y0, h}, {h, y1, h}, {-h, y1, h}},
      {{-h, y1, h}, {h, y1, h}, {h, h, h}, {-h, h, h}},
      {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}},
      {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}},
      {{-h, -h, -h}, {-h, -h, h}, {-h, y0, h}, {-h, y1, h}, {-h, h, h}, {-h, h, -h}},
      {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, y1, h}, {h, y0, h}, {h, -h, h}},
  };
  ASSERT_NEAR(EnclosedVolume(box), 8000, 1e-9);
  ASSERT_TRUE(EdgesOnceEachWay(box));
  MeshNode node(scene, box, false);
  TestCut u;
  u.lines = {Square(0)};
  SetCut("CutMode", CutUtil::kCutSub);
  u.Cs().WorkUcs()->Alloc(CSys<double>());
  u.Modify(node.wrap, 0, scene);
  std::vector<Face> faces;
  std::vector<bool> gone(box.size(), false);
  for (const auto& c : node.elems.calls) {
    if (c.kind == 'R') gone[c.elem] = true;
    if (c.kind == 'P') faces.insert(faces.end(), c.items.begin(), c.items.end());
  }
  for (size_t i = 0; i < box.size(); ++i)
    if (!gone[i]) faces.push_back(box[i]);
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 8000 - 2 * h, 1e-9);
}

TEST_F(CutUtilTest, AWrapThatCannotBeEditedIsToldOncePerChoice) {
  TestCut u;
  u.lines = {Square(0)};
  for (const int kind : {Wrap::kKindGObj, Wrap::kKindNone}) {
    SCOPED_TRACE(kind);
    scene.BeginChoice(0, SSlave<Choice>());
    const size_t before = Errors().size();
    BoxNode box(scene, kind);
    u.Modify(box.wrap, 0, scene);
    u.Modify(box.wrap, 0, scene);
    ASSERT_EQ(Errors().size(), before + 1);
    EXPECT_EQ(Errors().back(), "Mesh is not editable!");
    EXPECT_EQ(host.journal.messages.back().line2, "Cut tools works only with Editable Mesh or ZARVO Objects!");
    EXPECT_TRUE(box.Calls().empty());
  }
}

// The cut of the box by the test cut's curves, in the XY work plane
// through the origin unless given; the node's faces afterwards.
struct CutRun {
  CutRun(LwScene& scene, TestCut& u, const CSys<double>& plane = CSys<double>()) : box(scene) {
    u.Cs().WorkUcs()->Alloc(plane);
    u.Modify(box.wrap, 0, scene);
    faces = box.Result();
  }
  BoxNode box;
  std::vector<Face> faces;
};

// "Sub" once passed the intersection's mode and "Int" the subtraction's.
TEST_F(CutUtilTest, CutSubIsSubtraction) {
  TestCut u;
  u.lines = {Square(0)};
  SetCut("CutMode", CutUtil::kCutSub);
  CutRun run(scene, u);
  EXPECT_NEAR(EnclosedVolume(run.faces), 8 - 2, 1e-9);
  int hole = 0;
  for (const Face& f : run.faces) {
    bool inner = true;
    for (const V3& p : f) inner = inner && std::fabs(p.x) <= 0.5 + 1e-9 && std::fabs(p.y) <= 0.5 + 1e-9;
    hole += inner;
  }
  EXPECT_EQ(hole, 4);  // the hole's four walls, nothing of the prism kept
}

TEST_F(CutUtilTest, ThreeDSliceAlongALineLeavesTwoPiecesThatAddUpToTheBox) {
  TestCut u;
  u.closed = false;
  u.lines = {{V3(-3, 0, 0), V3(3, 0, 0)}};
  SetCut("SlcType", CutUtil::kSlice3D);
  CutRun run(scene, u);
  std::vector<int> removed = run.box.Removed();
  std::sort(removed.begin(), removed.end());
  // The faces the plane y = 0 crosses.
  EXPECT_EQ(removed, (std::vector<int>{0, 1, 4, 5}));
  // Nothing added, nothing lost: the surface still closes the box, and
  // every sliced face's pieces add up to the face.
  EXPECT_TRUE(EdgesOnceEachWay(run.faces));
  EXPECT_NEAR(EnclosedVolume(run.faces), 8, 1e-9);
  EXPECT_NEAR(TotalArea(run.faces), 24, 1e-9);
  const std::vector<Face> left = SlabY(run.faces, -1, 0), right = SlabY(run.faces, 0, 1);
  EXPECT_EQ(left.size() + right.size(), run.faces.size());
  EXPECT_NEAR(VolumeOpenInY(left), 4, 1e-9);
  EXPECT_NEAR(VolumeOpenInY(right), 4, 1e-9);
}

TEST_F(CutUtilTest, TwoDSliceOnTheTopFaceCutsOnlyThatFace) {
  Fold fold;
  TestCut u;
  u.closed = false;
  u.lines = {{V3(-1, -1, 1), V3(0, 0.5, 1), V3(1, 0, 1)}};
  SetCut("SlcType", CutUtil::kSlice2D);
  u.Cs().WorkUcs()->SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
  CSys<double> top;
  top.origin = V3(0, 0, 1);
  CutRun run(scene, u, top);
  const std::vector<int> removed = run.box.Removed();
  EXPECT_NE(std::find(removed.begin(), removed.end(), 1), removed.end());
  // The top splits in two pieces that cover it; its neighbours are written
  // again whole (taking the new corner on their edges), nothing else.
  double area = 0;
  int pieces = 0;
  for (const auto& c : run.box.elems.calls)
    if (c.kind == 'P')
      for (const Face& f : c.items) {
        bool top = true;
        for (const V3& p : f) top = top && std::fabs(p.z - 1) < 1e-12;
        if (top) {
          area += Area(f);
          ++pieces;
        } else {
          EXPECT_NEAR(Area(f), 4, 1e-12);
        }
      }
  EXPECT_EQ(pieces, 2);
  EXPECT_NEAR(area, 4, 1e-9);
  EXPECT_TRUE(EdgesOnceEachWay(run.faces));
  EXPECT_NEAR(EnclosedVolume(run.faces), 8, 1e-9);
}

TEST_F(CutUtilTest, AnOpenCutAskedToSubtractSlicesAndFallsBackToSlice) {
  for (const int mode : {CutUtil::kCutSub, CutUtil::kCutInt}) {
    SCOPED_TRACE(mode);
    TestCut u;
    u.closed = false;
    u.lines = {{V3(-3, 0, 0), V3(3, 0, 0)}};
    SetCut("CutMode", mode);
    SetCut("SlcType", CutUtil::kSlice2D);
    CutRun run(scene, u);
    EXPECT_EQ(CutOptInt("CutMode"), CutUtil::kCutSlice);
    EXPECT_TRUE(CutOptTag("CutMode")->IsDirty());
    // Swept, whatever "SlcType" held: the sides are split, the box kept.
    EXPECT_EQ(run.box.Removed().size(), 4u);
    EXPECT_NEAR(EnclosedVolume(run.faces), 8, 1e-9);
  }
}

TEST_F(CutUtilTest, NothingIsCutWithoutACutOrForAModeOutOfRange) {
  struct Case {
    const char* name;
    void (*spoil)(TestCut&);
    const char* message;  // null: none
  } cases[] = {
      {"no cut defined", [](TestCut& u) { u.defined = false; }, nullptr},
      {"a mode outside 0 to 2", [](TestCut&) { SetCut("CutMode", 3); }, nullptr},
      {"a negative mode", [](TestCut&) { SetCut("CutMode", -1); }, nullptr},
      {"no curve", [](TestCut& u) { u.lines.clear(); }, "Cut curve has no length!"},
      {"a curve of one point", [](TestCut& u) { u.lines = {{V3(0.2, 0, 0)}}; }, "Cut curve has no length!"},
      {"coincident points", [](TestCut& u) { u.lines = {{V3(0.2, 0, 0), V3(0.2, 0, 0)}}; }, "Cut curve has no length!"},
      {"a work plane that is no number",
       [](TestCut& u) { u.Cs().WorkUcs()->csys.K.z = std::numeric_limits<double>::quiet_NaN(); },
       "Cut curve is not a number!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sys->messageShown = false;
    SetCut("CutMode", CutUtil::kCutSub);
    TestCut u;
    u.lines = {Square(0)};
    u.Cs().WorkUcs()->Alloc(CSys<double>());
    c.spoil(u);
    const size_t before = Errors().size();
    BoxNode box(scene);
    u.Modify(box.wrap, 0, scene);
    EXPECT_TRUE(box.Calls().empty());
    if (c.message) {
      ASSERT_EQ(Errors().size(), before + 1);
      EXPECT_EQ(Errors().back(), c.message);
    } else {
      EXPECT_EQ(Errors().size(), before);
    }
  }
}

TEST_F(CutUtilTest, AnEmptyMeshIsToldAndLeftAlone) {
  TestCut u;
  u.lines = {Square(0)};
  MeshNode empty(scene, {}, false);
  u.Modify(empty.wrap, 0, scene);
  EXPECT_TRUE(empty.Calls().empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors().back(), "No polygons in scene!");
}

TEST_F(CutUtilTest, DrawsThePolygonA2DSliceCutsAndNothingElse) {
  Fold fold;
  struct Case {
    bool flat, onPolygon;
    int cutMode, slcType;
    bool drawn;
  } cases[] = {{true, true, 0, 0, true},   {false, true, 0, 0, false}, {true, false, 0, 0, false},
               {true, true, 1, 0, false},  {true, true, 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flat << c.onPolygon << c.cutMode << c.slcType);
    TestCut u;
    u.flat = c.flat;
    u.Cs().WorkUcs()->Alloc(CSys<double>());
    if (c.onPolygon) u.Cs().WorkUcs()->SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    SetCut("CutMode", c.cutMode);
    SetCut("SlcType", c.slcType);
    RecordingViewport vp;
    u.Draw(vp, scene);
    int outline = 0;
    for (const auto& l : vp.lines) outline += l.col == static_cast<e_Col>(2);
    EXPECT_EQ(outline, c.drawn ? 4 : 0);
  }
}

TEST_F(CutUtilTest, TheCuttingSectionAndItsConditions) {
  Fold fold;
  PathPanel panel;
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::AddCutPanel(panel, gen);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Group  Cutting 11", "Enum CutMode Cut Mode k0 n3",
                                                   "Enum SlcType Slice Mode k0 n2?",
                                                   "Int CurDiv Curve Division 1..2147483647?"}));
  TestCut u;
  NumPanel& own = *u.PanelM();
  EXPECT_EQ(panel.Resolve("Cut Mode", own), CutOptTag("CutMode")->Get());
  EXPECT_EQ(panel.Resolve("Slice Mode", own), CutOptTag("SlcType")->Get());
  EXPECT_EQ(panel.Resolve("Curve Division", own), CutOptTag("CurDiv")->Get());
  EXPECT_TRUE(panel.Enabled("Cut Mode", own));
  // "Slice Mode": a slice on a polygon's work plane only.
  EXPECT_FALSE(panel.Enabled("Slice Mode", own));
  u.Cs().WorkUcs()->SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
  EXPECT_TRUE(panel.Enabled("Slice Mode", own));
  SetCut("CutMode", CutUtil::kCutInt);
  EXPECT_FALSE(panel.Enabled("Slice Mode", own));
  // "Curve Division": only where there is a curve to divide.
  EXPECT_FALSE(panel.Enabled("Curve Division", own));
  u.linear = false;
  EXPECT_TRUE(panel.Enabled("Curve Division", own));
  // A panel without a work plane or a cut among its roots: both disabled.
  RecordingPanel bare;
  EXPECT_FALSE(panel.Enabled("Slice Mode", bare));
  EXPECT_FALSE(panel.Enabled("Curve Division", bare));
}

// Each display switch of the options' "Cut" brings its tool's dimension
// texts into the drawing, and only its own utility's.
TEST_F(CutUtilTest, TheShowSwitchesBringTheToolsDimensions) {
  const auto size = [](CsTool& tool, int field, double v) {
    static_cast<DblCell*>(static_cast<HCell*>(tool.TagAt(16)->GetM())->TagAt(field)->GetM())->value = v;
  };
  RectDrawer drawer;
  const std::vector<std::function<std::unique_ptr<CutUtil>()>> makers = {
      [&] {
        auto u = std::make_unique<RectCutUtil>();
        drawer.Draw(*u->RectT(), scene, V3(0, 0, 0), V3(1, 2, 0));
        return std::unique_ptr<CutUtil>(std::move(u));
      },
      [] {
        auto u = std::make_unique<LineCutUtil>();
        PlaceChain(*u->NetT(), {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
        return std::unique_ptr<CutUtil>(std::move(u));
      },
      [&] {
        auto u = std::make_unique<ArcCutUtil>();
        PlaceFrame(*u->ArcT(), V3(), V3(1, 0, 0));
        size(*u->ArcT(), 0, 1);
        size(*u->ArcT(), 1, 1);
        u->ArcT()->Dirty();
        u->ArcT()->Refresh();
        return std::unique_ptr<CutUtil>(std::move(u));
      },
      [&] {
        auto u = std::make_unique<CircCutUtil>();
        PlaceFrame(*u->CircT(), V3(), V3(1, 0, 0));
        size(*u->CircT(), 0, 1);
        u->CircT()->Dirty();
        u->CircT()->Refresh();
        return std::unique_ptr<CutUtil>(std::move(u));
      },
  };
  const char* const switches[] = {"RectShowDim", "LineShowDist", "LineShowAng",
                                  "ArcShowDim",  "ArcShowAng",   "CircShowDim"};
  const int owner[] = {0, 1, 1, 2, 2, 3};
  const auto texts = [&](size_t m) {
    std::unique_ptr<CutUtil> u = makers[m]();
    RecordingViewport vp;
    u->Draw(vp, scene);
    return vp.texts.size();
  };
  std::vector<size_t> off;
  for (size_t m = 0; m < makers.size(); ++m) off.push_back(texts(m));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(switches[i]);
    static_cast<BoolCell*>(CutOptTag(switches[i])->GetM())->value = true;
    for (size_t m = 0; m < makers.size(); ++m) {
      if (int(m) == owner[i]) {
        EXPECT_GT(texts(m), off[m]);
      } else {
        EXPECT_EQ(texts(m), off[m]);
      }
    }
    static_cast<BoolCell*>(CutOptTag(switches[i])->GetM())->value = false;
  }
}

}  // namespace
