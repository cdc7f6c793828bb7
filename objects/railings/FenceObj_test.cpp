// The fence object: its fields, and the layout routine that stands columns
// on the chain points and fits panels between their faces, with the step
// values it writes back.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

#include "cells/Tag.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/railings/FenceObj.h"
#include "options/DistCell.h"
#include "tools/library/Shape3D.h"
#include "tools/library/ShapeBuild_testutil.h"
#include "tools/sketch/NetTool.h"
#include "options/sets/objects/railings/FenceObjOpt.h"
#include "cells/values/ScalarCells.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibFolder_testutil.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/OptFields.h"
#include "tools/library/LibFileFactory.h"
#include "tools/snap/Ucs.h"
#include "tools/framework/UcsBut.h"
#include "options/Opt.h"
#include "ui/panels/NumPanel.h"

namespace {

using V3 = Vec3<double>;
using V4 = Vec4<double>;

// A shape of the library type with unit boxes over the given first-axis
// cuts (one box per part), its size and pattern range.
Shape3D* MakeShape(Elements& el, int type, const V3& size, std::initializer_list<double> cuts, double s = 0,
                   double e = 1) {
  auto* shape = new Shape3D(el, e_LibType(type));
  shape->size = size;
  shape->patternRange = Range<double>{s, e};
  const double* c = cuts.begin();
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) shape_test::AddBox(shape->polys, V3(c[k], 0, 0), V3(c[k + 1], 1, 1));
  shape_test::Finish(*shape);
  return shape;
}

// The boxes placed (six faces each), told apart by their height: columns
// reach colTop, panels less.
struct Boxes {
  int columns = 0, panels = 0;
  BBox<double> columnBox, panelBox;
  std::vector<BBox<double>> all;
};

Boxes Read(const Polys& p, double colTop) {
  Boxes b;
  b.columnBox.SetEmpty();
  b.panelBox.SetEmpty();
  for (int i = 0; i + 5 < p.pols.count; i += 6) {
    BBox<double> box;
    box.SetEmpty();
    for (int k = i; k < i + 6; ++k)
      for (int c : p.pols.items[k]->corners) box.AddPnt(p.pnts.pnt[c].pos);
    b.all.push_back(box);
    if (std::fabs(box.max.z - colTop) < 1e-9) {
      ++b.columns;
      b.columnBox.AddPnt(box.min);
      b.columnBox.AddPnt(box.max);
    } else {
      ++b.panels;
      b.panelBox.AddPnt(box.min);
      b.panelBox.AddPnt(box.max);
    }
  }
  return b;
}

struct Fixture {
  mesh_test::FakeElements el;
  Shape3D* column = MakeShape(el, 6, V3(0.2, 1.2, 0.2), {0, 1});
  Shape3D* panel = MakeShape(el, 5, V3(1, 1, 0.05), {0, 1});
  Tag dist{nullptr, "FenceStepDist", new DistCell};
  Tag offset{nullptr, "FenceStepOffset", new DistCell};
  ~Fixture() {
    delete column;
    delete panel;
  }
  double Dist() { return static_cast<DistCell*>(dist.GetM())->value; }
  double Offset() { return static_cast<DistCell*>(offset.GetM())->value; }
};

VectorArray<V4, double> Chain(std::initializer_list<V3> pts) {
  VectorArray<V4, double> c;
  for (const V3& p : pts) c.Add(V4(p.x, p.y, p.z, 0), 8);
  return c;
}

TEST(FenceLayout, Cases) {
  struct Case {
    const char* name;
    std::initializer_list<V3> pts;
    bool start, end, last;
    int columns, panels;
    double panelLo, panelHi;  // x extent of the panels
  } cases[] = {
      // One panel of four copies (3.8 over X 1) from one column face to the
      // next, and both columns.
      {"two points", {V3(0, 0, 0), V3(4, 0, 0)}, true, true, false, 2, 4, 0.1, 3.9},
      // The closing point is the first: no end column on top of it.
      {"closed square", {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(0, 0, 0)}, true, true, false, 4, 16, 0,
       4},
      // Only the last panel, the column at its start and the end column.
      {"last segment",
       {V3(0, 0, 0), V3(4, 0, 0), V3(8, 0, 0), V3(12, 0, 0), V3(16, 0, 0)},
       true,
       true,
       true,
       2,
       4,
       12.1,
       15.9},
      // No column at the first point; every other point gets one.
      {"start off", {V3(0, 0, 0), V3(4, 0, 0), V3(8, 0, 0)}, false, true, false, 2, 8, 0.1, 7.9},
      // A segment of no length builds nothing; the others are built.
      {"zero segment", {V3(0, 0, 0), V3(0, 0, 0), V3(4, 0, 0)}, true, true, false, 2, 4, 0.1, 3.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    FenceObj fence(f.el);
    auto chain = Chain(c.pts);
    SObject<VectorArray<V3, double>> ends;
    fence.AllocFence(f.dist, f.offset, chain, ends, f.column, f.panel, 0, 0, c.start, c.end, c.last, 0);
    const Boxes b = Read(*fence.polys.Obj(), 1.2);
    EXPECT_EQ(b.columns, c.columns);
    EXPECT_EQ(b.panels, c.panels);
    EXPECT_NEAR(b.panelBox.min.x, c.panelLo, 1e-9);
    EXPECT_NEAR(b.panelBox.max.x, c.panelHi, 1e-9);
    // Along a straight chain the copies run from one column's face to the
    // next without a gap or an overlap: their lengths add up to the span
    // between the faces.
    if (c.pts.size() != 5 || c.last) {
      double along = 0;
      for (const BBox<double>& box : b.all)
        if (std::fabs(box.max.z - 1.2) > 1e-9) along += box.max.x - box.min.x;
      const int segments = c.last ? 1 : static_cast<int>(c.pts.size()) - 1 - (c.name[0] == 'z');
      EXPECT_NEAR(along, segments * 3.8, 1e-9);
    }
    EXPECT_NEAR(f.Dist(), 1, 1e-12);
    EXPECT_NEAR(f.Offset(), 0.2, 1e-12);
  }
}

// Heights: 0 keeps the shape's own; a set height scales the shape to it.
TEST(FenceLayout, Heights) {
  Fixture f;
  delete f.panel;
  f.panel = MakeShape(f.el, 5, V3(1, 2, 0.05), {0, 1});
  FenceObj fence(f.el);
  auto chain = Chain({V3(0, 0, 0), V3(4, 0, 0)});
  SObject<VectorArray<V3, double>> ends;
  fence.AllocFence(f.dist, f.offset, chain, ends, f.column, f.panel, 0, 1.0, true, true, false, 0);
  const Boxes b = Read(*fence.polys.Obj(), 1.2);
  EXPECT_EQ(b.columns, 2);
  EXPECT_NEAR(b.panelBox.max.z, 1.0, 1e-12);
}

// The step values of a panel with a pattern from 0.2 to 0.8 of X = 2, and
// a segment of the snapped length gets three unstretched repetitions.
TEST(FenceLayout, StepValuesAndUnstretchedRepeats) {
  Fixture f;
  delete f.panel;
  f.panel = MakeShape(f.el, 5, V3(2, 1, 0.05), {0, 0.2, 0.8, 1}, 0.2, 0.8);
  FenceObj fence(f.el);
  const double len = 0.2 + 0.8 + 3 * 1.2;
  auto chain = Chain({V3(0, 0, 0), V3(len, 0, 0)});
  SObject<VectorArray<V3, double>> ends;
  fence.AllocFence(f.dist, f.offset, chain, ends, f.column, f.panel, 0, 0, true, true, false, 0);
  EXPECT_NEAR(f.Dist(), 1.2, 1e-12);
  EXPECT_NEAR(f.Offset(), 1.0, 1e-12);
  const Boxes b = Read(*fence.polys.Obj(), 1.2);
  EXPECT_EQ(b.columns, 2);
  // Start, three repeats, end.
  ASSERT_EQ(b.panels, 5);
  int repeats = 0;
  for (const BBox<double>& box : b.all)
    if (std::fabs(box.max.z - 1.2) > 1e-9 && std::fabs(box.max.x - box.min.x - 1.2) < 1e-9) ++repeats;
  EXPECT_EQ(repeats, 3);
  EXPECT_NEAR(b.panelBox.min.x, 0.1, 1e-9);
  EXPECT_NEAR(b.panelBox.max.x, len - 0.1, 1e-9);
}

// Tangent end directions turn the end columns only; the panels keep the
// segment's direction.
TEST(FenceLayout, TangentEndDirectionsTurnTheEndColumns) {
  Fixture f;
  FenceObj fence(f.el);
  auto chain = Chain({V3(0, 0, 0), V3(4, 0, 0)});
  SObject<VectorArray<V3, double>> ends;
  ends = new VectorArray<V3, double>;
  ends->Add(V3(1, 0, 0), 2);
  ends->Add(V3(1, 0, 0), 2);
  fence.AllocFence(f.dist, f.offset, chain, ends, f.column, f.panel, 0, 0, true, true, false, 0);
  const Boxes b = Read(*fence.polys.Obj(), 1.2);
  ASSERT_EQ(b.columns, 2);
  // Columns turned to run along y, centred on their points.
  EXPECT_NEAR(b.columnBox.min.y, -0.1, 1e-9);
  EXPECT_NEAR(b.columnBox.max.y, 0.1, 1e-9);
  EXPECT_NEAR(b.panelBox.min.x, 0.1, 1e-9);
  EXPECT_NEAR(b.panelBox.max.x, 3.9, 1e-9);
}

// Without a panel: step distance 0, offset the column's X; without either
// shape only the step values change; fewer than two points change nothing.
TEST(FenceLayout, MissingShapesAndShortChains) {
  Fixture f;
  FenceObj fence(f.el);
  auto chain = Chain({V3(0, 0, 0), V3(4, 0, 0)});
  SObject<VectorArray<V3, double>> ends;
  fence.AllocFence(f.dist, f.offset, chain, ends, f.column, nullptr, 0, 0, true, true, false, 0);
  EXPECT_EQ(f.Dist(), 0);
  EXPECT_NEAR(f.Offset(), 0.2, 1e-12);
  EXPECT_EQ(Read(*fence.polys.Obj(), 1.2).columns, 2);

  // A shape that is not loaded is left out but still gives its step values.
  FenceObj other(f.el);
  f.panel->isLoaded = false;
  f.column->isLoaded = false;
  other.AllocFence(f.dist, f.offset, chain, ends, f.column, f.panel, 0, 0, true, true, false, 0);
  EXPECT_EQ(other.polys->pols.count, 0);
  EXPECT_NEAR(f.Dist(), 1, 1e-12);
  EXPECT_NEAR(f.Offset(), 0.2, 1e-12);

  static_cast<DistCell*>(f.dist.GetM())->value = 7;
  auto one = Chain({V3(0, 0, 0)});
  other.AllocFence(f.dist, f.offset, one, ends, f.column, f.panel, 0, 0, true, true, false, 0);
  EXPECT_EQ(f.Dist(), 7);
}

// Shape instances instead of polygons: one record per fitting.
TEST(FenceLayout, InstancesMode) {
  Fixture f;
  FenceObj fence(f.el);
  auto chain = Chain({V3(0, 0, 0), V3(4, 0, 0)});
  SObject<VectorArray<V3, double>> ends;
  fence.AllocFence(f.dist, f.offset, chain, ends, f.column, f.panel, 0, 0, true, true, false, 1);
  EXPECT_EQ(fence.polys->pols.count, 0);
  EXPECT_EQ(fence.polys->insts.count, 3);
}

TEST(FenceObjFields, NamesAndClass) {
  FenceObj o;
  EXPECT_STREQ(o.CellName(), "FenceObj");
  const char* names[] = {"SetSuggest", "UV", "NetT", "Data", "LastSeg", "Terrain", "Pan"};
  ASSERT_EQ(o.TagCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(o.FindTag(names[i]), i) << names[i];
  EXPECT_NE(o.NetT(), nullptr);
  EXPECT_NE(o.Data(), nullptr);
  EXPECT_STREQ(o.StartNote(), "Create Fence");
  EXPECT_TRUE(o.IsTool());
  EXPECT_EQ(o.ToolM(), o.NetT());
}

}  // namespace

namespace {

// A dirty "EnabledCol" sets the chain's "Start" and "End" to its value.
TEST(FenceObjRefresh, ColumnSwitchSetsStartAndEnd) {
  FenceObj o;
  NetTool* tool = o.NetT();
  ASSERT_NE(tool, nullptr);
  HCell& data = *o.Data();
  Tag* col = static_cast<Tag*>(data.TagAt(data.FindTag("EnabledCol")));
  auto startEnd = [&]() {
    const auto* s = static_cast<const Tag*>(tool->TagAt(NetTool::kStart));
    const auto* e = static_cast<const Tag*>(tool->TagAt(NetTool::kEnd));
    return std::pair<int, int>(s->Int(), e->Int());
  };
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    static_cast<BoolCell*>(col->GetM())->value = on;
    col->Dirty();
    o.Refresh();
    EXPECT_EQ(startEnd(), std::make_pair(int(on), int(on)));
    EXPECT_FALSE(col->IsDirty());
  }
}

}  // namespace

namespace {

// The stored fence's own build: its chain clicked, its two library views
// choosing a panel of X 1 and a column of X 0.2 saved by the shape writer.
class FenceObjBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    maker = OldLibFile::InstalledMaker();
    elementsMaker = OldLibFile::InstalledElementsMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    OldLibFile::InstallElementsMaker(&kLibElementsMaker);
    Save(5, "panel.s3d", V3(1, 1, 0.05));
    Save(6, "post.s3d", V3(0.2, 1, 0.2));
    g_lib = new Lib(f.PresetTag());
  }
  void TearDown() override {
    g_lib.ResetObj();
    OldLibFile::InstallMaker(maker);
    OldLibFile::InstallElementsMaker(elementsMaker);
  }
  void Save(int type, const char* file, const V3& size) {
    mesh_test::FakeElements el;
    Shape3D s(el, e_LibType(type));
    shape_test::AddBox(s.polys, V3(0, 0, 0), V3(1, 1, 1));
    shape_test::Finish(s);
    s.size = size;
    f.MakeDir(type, "F");
    ASSERT_TRUE(s.SaveFile(f.File(type, "F", file).c_str()));
  }
  static void Choose(FenceObj& o, int view, const char* file) {
    auto* v = dynamic_cast<LibTypeView*>(SubCellAt(*o.Data(), view));
    ASSERT_NE(v, nullptr);
    v->Choice()->SetDir("F");
    v->Choice()->SetFile(file);
  }
  static void Click(FenceObj& o, std::initializer_list<V3> pts) {
    NetTool& t = *o.NetT();
    if (!t.WorkUcs()->valid) t.WorkUcs()->Alloc(CSys<double>());
    t.Refresh();
    t.SetTagInt(CsTool::kPhase, 1);
    for (const V3& p : pts) t.AddPnt(p);
    t.ChangeIndex(t.PointCount() - 1);
    t.Refresh();
  }
  static double Step(FenceObj& o, const char* name) {
    HCell& d = *o.Data();
    const auto* c = dynamic_cast<const DblCell*>(static_cast<Tag*>(d.TagAt(d.FindTag(name)))->Get());
    return c ? c->value : -1;
  }

  LibFolder f;
  OldLibFile::Maker maker = nullptr;
  const OldLibFile::ElementsMaker* elementsMaker = nullptr;
};

// Both views chosen: two columns and four panel copies, the step values
// written into the object's own fence settings; a part switched off is
// left out and the other still built.
TEST_F(FenceObjBuild, FromItsChainAndLibraryViews) {
  struct Case {
    bool panel, column;
    int faces;
    double dist, offset;
  };
  const Case cases[] = {
      {true, true, 6 * (2 + 4), 1.0, 0.2},
      {false, true, 6 * 2, 0.0, 0.2},
      {true, false, 6 * 4, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.panel << c.column);
    FenceObj o;
    Choose(o, 5, "panel.s3d");
    Choose(o, 8, "post.s3d");
    HCell& d = *o.Data();
    static_cast<BoolCell*>(static_cast<Tag*>(d.TagAt(d.FindTag("EnabledFen")))->GetM())->value = c.panel;
    static_cast<BoolCell*>(static_cast<Tag*>(d.TagAt(d.FindTag("EnabledCol")))->GetM())->value = c.column;
    Click(o, {V3(0, 0, 0), V3(4, 0, 0)});
    o.Dirty();
    o.Refresh();
    EXPECT_EQ(o.polys->pols.count, c.faces);
    EXPECT_DOUBLE_EQ(Step(o, "FenceStepDist"), c.dist);
    EXPECT_DOUBLE_EQ(Step(o, "FenceStepOffset"), c.offset);
  }
}

// Without a chain of two points the object builds nothing.
TEST_F(FenceObjBuild, OnePointBuildsNothing) {
  FenceObj o;
  Choose(o, 5, "panel.s3d");
  Choose(o, 8, "post.s3d");
  Click(o, {V3(0, 0, 0)});
  o.Dirty();
  o.Refresh();
  EXPECT_EQ(o.polys->pols.count, 0);
}

}  // namespace

namespace {

// The set-up links "Data" to the options' "Fence" (a value stored there is
// the object's), puts the chain's lock, step, start, end and tangent
// buttons up, and gives the panel its four roots.
TEST(FenceObjIni, LinksOptionsButtonsAndPanelRoots) {
  g_opt = new Opt;
  {
    HCell& fence = *static_cast<HCell*>(static_cast<Tag*>(g_opt->TagAt(g_opt->FindTag("Fence")))->GetM());
    static_cast<DblCell*>(static_cast<Tag*>(fence.TagAt(fence.FindTag("FenceStepDist")))->GetM())->value = 0.7;
    FenceObj o;
    o.IniObj();
    HCell& d = *o.Data();
    const auto* dist = dynamic_cast<const DblCell*>(static_cast<Tag*>(d.TagAt(d.FindTag("FenceStepDist")))->Get());
    ASSERT_NE(dist, nullptr);
    EXPECT_DOUBLE_EQ(dist->value, 0.7);
    std::set<std::string> labels;
    const Container<UcsBut>& buts = o.NetT()->toolButtons.buttons;
    for (int i = 0; i < buts.count; ++i)
      if (buts.items[i]) labels.insert(buts.items[i]->label.Text());
    for (const char* want : {"LCK", "step", "start", "end", "TAN"}) EXPECT_EQ(labels.count(want), 1u) << want;
    EXPECT_EQ(o.PanelM()->roots.count, 4);
  }
  g_opt.ResetObj();
}

}  // namespace
