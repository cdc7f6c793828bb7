/*
 * Drives a PipeObj the way a modeller would and measures what it builds. The helpers write pipe
 * options into the object's fields and click points into its chain tool, then mark the object
 * dirty; Refresh turns this into polygons in o.polys, which are judged by counts, volume, closed
 * edges and ring centres. Further tests cover the chain's value kinds, the two messages, the links
 * IniObj makes and the import of older trees. The global options are shared state, so the tests
 * that need them install them through OptGuard before they make the object.
 */
#include "objects/primitives/PipeObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::FacesOf;
using V3 = Vec3<double>;

// Installs fresh global options for one test and drops them at its end, also when an ASSERT leaves
// early. Declare it before the object: locals are destroyed in reverse order, so the object goes
// while the options it is linked with still exist.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// The name must exist in the cell: the result of FindTag goes straight into TagAt.
Tag& TagIn(HCell& cell, const char* name) { return *static_cast<Tag*>(cell.TagAt(cell.FindTag(name))); }
HCell& OptionCell(const char* name) { return *static_cast<HCell*>(TagIn(*g_opt.Obj(), name).GetM()); }
// Writes through IntDirt, so that the field counts as changed. The value kind of the chain follows
// a changed "Mode", not just its present value.
void SetPipeInt(PipeObj& o, int field, int v) { *static_cast<Tag*>(o.Pipe()->TagAt(field))->IntDirt() = v; }
void SetPipeDbl(PipeObj& o, int field, double v) {
  static_cast<DblCell*>(static_cast<Tag*>(o.Pipe()->TagAt(field))->GetDirt())->value = v;
}

// Clicks the chain on the ground plane, as a modeller would.
void Click(PipeObj& o, std::initializer_list<V3> pts) {
  NetTool& t = *o.NetT();
  // The work plane is allocated once, so a second Click on the same object continues in the same
  // frame.
  if (!t.WorkUcs()->valid) t.WorkUcs()->Alloc(CSys<double>());
  t.Refresh();
  t.SetTagInt(CsTool::kPhase, 1);
  for (const V3& p : pts) t.AddPnt(p);
  // Makes the point clicked last the active one.
  t.ChangeIndex(t.PointCount() - 1);
  t.Refresh();
  // The chain was changed directly on the tool, so the object has to be told; without this its
  // Refresh may find nothing to do.
  o.Dirty();
}

void Rebuild(PipeObj& o) {
  o.Dirty();
  o.Refresh();
}

// The mean of the first n points. It relies on the builder writing the rings in path order, the
// start first; a square section has n = 4.
V3 RingCentre(const PipeObj& o, int n) {
  V3 c;
  for (int i = 0; i < n; ++i) c = c + o.polys->pnts.pnt[i].pos;
  return c * (1.0 / n);
}

TEST(PipeObj, FieldsAndAnswers) {
  PipeObj o;
  EXPECT_STREQ(o.CellName(), "PipeObj");
  EXPECT_EQ(o.BaseCellSKey(), BoolObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "BoolOpt", "NetT", "Pipe", "Pan"};
  // The position in the list is the field index, so this also guards kNetT = 3, kPipe = 4 and kPan
  // = 5.
  ASSERT_EQ(o.TagCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]) << i;
  EXPECT_EQ(o.TagAt(PipeObj::kNetT)->Get()->CellSKey(), NetTool::kCellSKey);
  EXPECT_EQ(o.TagAt(PipeObj::kPipe)->Get()->CellSKey(), PipeObjOpt::kCellSKey);
  EXPECT_EQ(o.TagAt(PipeObj::kPan)->Get()->CellSKey(), NumPanel::kCellSKey);
  EXPECT_TRUE(o.IsTool());
  EXPECT_STREQ(o.StartNote(), "Create Pipe");
  EXPECT_EQ(o.Tool(), o.NetT());
  EXPECT_EQ(o.ToolM(), o.NetT());
  EXPECT_EQ(o.PanelM(), o.TagAt(PipeObj::kPan)->Get());
  EXPECT_EQ(o.CSysOwner(), 0);
  // Creation by key works for registered classes; the object and both of its messages have to be
  // among them.
  for (const auto key : {PipeObj::kCellSKey, PipeObj_Close::kCellSKey, PipeObj_DeleteLast::kCellSKey}) {
    std::unique_ptr<Cell> made(CreateByKey(key));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CellSKey(), key);
  }
}

TEST(PipeObj, NewObjectHasNoWidthUntilDefaulted) {
  PipeObj o;
  Click(o, {V3(0, 0, 0), V3(2, 0, 0)});
  EXPECT_EQ(DblAt(*o.Pipe(), PipeObj::kWidth), 0.0);
  o.Refresh();
  EXPECT_TRUE(o.IsEmpty());
  e_PipeFault f = PipeFault_None;
  // The return value and the fault are separate answers: true says the chain could be exported,
  // the fault says that a width of 0 built nothing.
  EXPECT_TRUE(o.AllocPipe(&f));
  EXPECT_EQ(f, PipeFault_Width);
  EXPECT_TRUE(o.IsEmpty());

  o.DefaultTags();
  EXPECT_DOUBLE_EQ(DblAt(*o.Pipe(), PipeObj::kWidth), 0.1);
  // The defaulted chain is clicked again.
  o.NetT()->Reset();
  Click(o, {V3(0, 0, 0), V3(2, 0, 0)});
  Rebuild(o);
  EXPECT_FALSE(o.IsEmpty());
}

// A square pipe along an L-shaped chain: a closed solid facing out whose
// volume is the section's area times the path's length (the mitred corner
// takes what it gives).
TEST(PipeObj, SquarePipeIsAClosedSolidOfSectionTimesLength) {
  PipeObj o;
  SetPipeDbl(o, PipeObj::kWidth, 0.2);
  Click(o, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)});
  o.Refresh();
  // Three path points with a ring of four corners give 12 points. Two segments of four sides and
  // two end caps give 10 polygons.
  ASSERT_EQ(o.polys->pnts.pnt.count, 12);
  EXPECT_EQ(o.polys->pols.count, 10);
  const auto faces = FacesOf(*o.polys);
  // An edge met once in each direction means that two faces share it with the same orientation: no
  // hole and no flipped face.
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  // The section is 0.04 and the path 2 + 2 = 4 long, so 0.16 is expected; the positive sign shows
  // that the faces point outwards.
  EXPECT_NEAR(EnclosedVolume(faces), 0.2 * 0.2 * 4, 1e-9);
  // Always polygons, whatever the global output kind, the map named "1".
  EXPECT_EQ(o.polys->surfs.count, 0);
}

TEST(PipeObj, BuildsPolygonsWithMapOneWhateverTheGlobalOutput) {
  OptGuard opts;
  *TagIn(*g_opt.Obj(), "PolygonsNurbs").IntM() = 1;
  *TagIn(OptionCell("PrimUV"), "Active").IntM() = 1;
  PipeObj o;
  // Links the object's fields with the global options, so those have to be installed and set by
  // now. The width is written afterwards, on the linked field.
  o.IniObj();
  SetPipeDbl(o, PipeObj::kWidth, 0.2);
  Click(o, {V3(0, 0, 0), V3(2, 0, 0)});
  o.Refresh();
  // One segment has four sides and two caps.
  EXPECT_EQ(o.polys->pols.count, 6);
  EXPECT_EQ(o.polys->surfs.count, 0);
  ASSERT_EQ(o.polys->uvMaps.count, 1);
  EXPECT_STREQ(o.polys->uvMaps.items[0]->name.Text(), "1");
}

TEST(PipeObj, RefusedInputLeavesTheGeometryEmpty) {
  // The table holds two kinds of refusal. With fewer than two distinct points the chain is not
  // exported and AllocPipe answers false; with a bad width the export succeeds, the answer is true
  // and the fault comes from the builder.
  struct Case {
    const char* name;
    std::vector<V3> pts;
    double width;
    bool exported;
    e_PipeFault fault;
  } cases[] = {
      {"no points", {}, 0.2, false, PipeFault_FewPoints},
      {"one point", {V3(1, 0, 0)}, 0.2, false, PipeFault_FewPoints},
      {"coincident clicks", {V3(1, 0, 0), V3(1, 0, 0)}, 0.2, false, PipeFault_FewPoints},
      {"negative width", {V3(0, 0, 0), V3(2, 0, 0)}, -0.2, true, PipeFault_Width},
      {"NaN width", {V3(0, 0, 0), V3(2, 0, 0)}, std::nan(""), true, PipeFault_NotFinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipeObj o;
    SetPipeDbl(o, PipeObj::kWidth, c.width);
    NetTool& t = *o.NetT();
    t.WorkUcs()->Alloc(CSys<double>());
    t.SetTagInt(CsTool::kPhase, 1);
    // The points are added without Click, which with an empty list would ask the tool for index
    // -1.
    for (const V3& p : c.pts) t.AddPnt(p);
    Rebuild(o);
    EXPECT_TRUE(o.IsEmpty());
    // Refresh does not hand the fault out, so the build is called once more to read it.
    e_PipeFault f = PipeFault_None;
    EXPECT_EQ(o.AllocPipe(&f), c.exported);
    EXPECT_EQ(f, c.fault);
    EXPECT_TRUE(o.IsEmpty());
  }
}

TEST(PipeObj, ModeGivesTheChainHandlesTheirValueKind) {
  ec_ValAdjust one;
  *one.IntM() = 1;
  // Reference cells, filled the same way for both kinds, so the test compares with them and needs
  // no numbers of its own.
  ValType weight, radius;
  weight.SetWeightDirt(one);
  radius.SetRadiusDirt(one);
  PipeObj o;
  // Held by reference over all steps, so it also shows that the tool keeps one value-kind cell and
  // changes it in place.
  const ValType& vt = *static_cast<const ValType*>(o.NetT()->TagAt(NetTool::kToolValType)->Get());
  struct Step {
    int mode;
    const ValType* want;
  } steps[] = {{1, &weight}, {2, &radius}, {0, nullptr}, {2, &radius}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    SetPipeInt(o, PipeObj::kMode, s.mode);
    o.Refresh();
    if (s.want) {
      EXPECT_EQ(vt.Type(), s.want->Type());
      EXPECT_EQ(vt.Adjust(), s.want->Adjust());
      EXPECT_EQ(vt.Range(), s.want->Range());
    } else {
      // -1 in all three marks a handle without a value.
      EXPECT_EQ(vt.Type(), -1);
      EXPECT_EQ(vt.Adjust(), -1);
      EXPECT_EQ(vt.Range(), -1);
    }
  }
  // Without a difference here the comparisons above could not tell a weight from a radius.
  EXPECT_NE(weight.Type(), radius.Type());
}

// The first ring of a square pipe is centred on the path's first point.
TEST(PipeObj, OffsetModes) {
  const auto build = [](int ofsMode, double offset) {
    auto o = std::make_unique<PipeObj>();
    SetPipeDbl(*o, PipeObj::kWidth, 0.2);
    SetPipeInt(*o, PipeObj::kOfsMode, ofsMode);
    SetPipeDbl(*o, PipeObj::kOffset, offset);
    Click(*o, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)});
    o->Refresh();
    return o;
  };
  // The offset is set but its mode is off, so the points must equal those of a pipe with no offset
  // at all.
  const auto off = build(0, 0.5);
  const auto none = build(0, 0);
  ASSERT_EQ(off->polys->pnts.pnt.count, 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(off->polys->pnts.pnt[i].pos, none->polys->pnts.pnt[i].pos) << i;
  const V3 start = RingCentre(*off, 4);

  const auto moved = build(1, 0.5);
  ASSERT_EQ(moved->polys->pnts.pnt.count, 12);
  // The chain is shifted as a whole, so the centre of the first ring lies exactly the offset, 0.5,
  // from where it was.
  EXPECT_NEAR((RingCentre(*moved, 4) - start).Len(), 0.5, 1e-9);

  // Handle: the clicked ends stay the path's ends, the shifted chain
  // between them.
  const auto handle = build(2, 0.5);
  // The shifted chain is added between the clicked ends, so there are more rings than the three of
  // the plain path.
  EXPECT_GT(handle->polys->pnts.pnt.count, 12);
  // The first ring has not moved, as the path still begins at the first click.
  EXPECT_NEAR((RingCentre(*handle, 4) - start).Len(), 0, 1e-9);
  EXPECT_TRUE(EdgesOnceEachWay(FacesOf(*handle->polys)));

  // Handle with no offset is off.
  const auto handle0 = build(2, 0);
  // With nothing to shift, no extra rings may appear between the ends: 3 rings of 4 points, as
  // without the mode.
  ASSERT_EQ(handle0->polys->pnts.pnt.count, 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(handle0->polys->pnts.pnt[i].pos, none->polys->pnts.pnt[i].pos) << i;
}

TEST(PipeObj, CloseAndDeleteLastMessages) {
  PipeObj o;
  SetPipeDbl(o, PipeObj::kWidth, 0.2);
  Click(o, {V3(0, 0, 0), V3(2, 0, 0)});
  NetTool& t = *o.NetT();
  // Two points enclose nothing, so the message leaves the chain open.
  o.Processing(PipeObj_Close());
  EXPECT_EQ(t.TagInt(NetTool::kLocked), 0);

  t.AddPnt(V3(2, 2, 0));
  t.Refresh();
  o.Processing(PipeObj_Close());
  EXPECT_EQ(t.TagInt(NetTool::kLocked), 1);
  Rebuild(o);
  // Closed: 12 side quads, no cap.
  EXPECT_EQ(o.polys->pols.count, 12);
  EXPECT_TRUE(EdgesOnceEachWay(FacesOf(*o.polys)));

  // On a closed chain the first message opens it and keeps the three points; the next one takes a
  // point off.
  o.Processing(PipeObj_DeleteLast());
  EXPECT_EQ(t.TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(t.PointCount(), 3);
  o.Processing(PipeObj_DeleteLast());
  EXPECT_EQ(t.PointCount(), 2);
  // Another cell is no message.
  o.Processing(NetTool_DeleteLast());
  EXPECT_EQ(t.PointCount(), 2);
}

TEST(PipeObj, IniObjLinksOptionsButtonsAndPanelRoots) {
  OptGuard opts;
  // Both values are set in the global options before IniObj, so finding them in the object proves
  // the links: the width through "Pipe", the radius through "PipeRadius" into the chain tool.
  SetDblAt(OptionCell("Pipe"), PipeObj::kWidth, 0.3);
  static_cast<DblCell*>(TagIn(*g_opt.Obj(), "PipeRadius").GetM())->value = 0.25;
  PipeObj o;
  o.IniObj();
  EXPECT_DOUBLE_EQ(DblAt(*o.Pipe(), PipeObj::kWidth), 0.3);
  EXPECT_DOUBLE_EQ(o.NetT()->Radius(), 0.25);

  // The three path buttons in column 2 beside the lock button.
  const Container<UcsBut>& buts = o.NetT()->toolButtons.buttons;
  struct Want {
    const char* label;
    int row, index;
  } wants[] = {{"Line", 1, 0}, {"Cur", 2, 1}, {"Rnd", 3, 2}};
  const Tag* mode = static_cast<const Tag*>(o.Pipe()->TagAt(PipeObj::kMode));
  for (const Want& w : wants) {
    SCOPED_TRACE(w.label);
    const UcsBut* found = nullptr;
    for (int i = 0; i < buts.count; ++i)
      if (buts.items[i] && std::string(buts.items[i]->label.Text()) == w.label) found = buts.items[i];
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->row, w.row);
    EXPECT_EQ(found->column, 2);
    EXPECT_EQ(found->size, BUTSIZE_S);
    EXPECT_EQ(found->type, BUTTYPE_CHOICE);
    EXPECT_EQ(found->index, w.index);
    // The button holds the object's own "Mode" field and not a copy, so a click on it changes the
    // object.
    EXPECT_EQ(found->tag.Obj(), mode);
  }

  NumPanel& panel = *o.PanelM();
  std::vector<const Cell*> roots;
  for (int i = 0; i < panel.roots.count; ++i) roots.push_back(panel.roots.items[i]->root.Obj());
  const Cell* autoParent = TagIn(*g_opt.Obj(), "BoolAutoParent").Get();
  // Compares addresses, in order. Panel paths are looked up from these roots, so the object, its
  // chain tool and the work plane have to be among them.
  EXPECT_EQ(roots, (std::vector<const Cell*>{autoParent, &o, o.NetT(), o.NetT()->WorkUcs(), g_opt.Obj()}));
}

// The payload is the bare 32-bit integer, the form in which the old output kind is stored here.
std::vector<std::uint8_t> EnumBytes(const char* name, unsigned long long key, std::int32_t v, const char* ver) {
  return OneField(name, key, &v, sizeof v, ver);
}

TEST(PipeObj, OlderTreesDropThePanelAndOutputKind) {
  {
    PipeObj o;
    const char* v = "5.500000";
    const std::uint8_t none = 0;
    const auto tree = FieldsTree(
        {OneField("Pan", ObjPanel::kCellSKey, &none, 0, v), EnumBytes("PolygonsNurbs", ec_PolysType::kCellSKey, 1, v)});
    ASSERT_TRUE(ImportBytes(o, tree, 5.5));
    // The old panel field was in the tree, yet the object still has a panel of its own class, with
    // no children.
    EXPECT_NE(dynamic_cast<NumPanel*>(o.PanelM()), nullptr);
    EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  }
  PipeObj o;
  struct Case {
    double version;
    const char* name;
    unsigned long long key;
    // The expected index in the list of retired fields, or -1 when the field is not a retired one.
    // The same names are found at 5.5 and no longer at 5.6.
    int legacy;
  } cases[] = {{5.5, "PolygonsNurbs", ec_PolysType::kCellSKey, 2}, {5.5, "Pan", ObjPanel::kCellSKey, 1},
               {5.5, "ParentName", StringCell::kCellSKey, 0},       {5.6, "PolygonsNurbs", ec_PolysType::kCellSKey, -1},
               {5.6, "Pan", ObjPanel::kCellSKey, -1},              {2020.01, "Pan", NumPanel::kCellSKey, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.name);
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(c.version, c.name, c.key, DBL_MAX), c.legacy);
  }
}

}  // namespace
