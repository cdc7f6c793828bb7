// The line stair object: its fields and set-up, its rebuild along the chain,
// its messages, its panel declaration and the trees older versions wrote.

#include "objects/stairs/LineStairObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/stairs/Stair.h"
#include "objects/stairs/StepsPanel.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/PanelMarkers.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using V3 = Vec3<double>;
using mesh_test::EdgesOnceEachWay;
using mesh_test::FacesOf;

// Gives a test an option tree of its own: g_opt holds a new Opt from here to the end of the scope,
// so settings one test changes do not reach the next.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// Finds a settings group of the option tree by name and returns it for writing. The index goes
// into TagAt unchecked, so the name has to be one the tree declares.
HCell& OptionCell(const char* name) {
  int serial = 0;
  return *static_cast<HCell*>(g_opt.Obj()->TagAt(Opt::StatTagFind980(name, serial))->GetM());
}
// Looks a field up by name inside a cell. The cast takes the field for a plain Tag, so this is for
// cells that hold the value themselves; linked chain fields are looked at through ExTag further
// down.
Tag& Named(HCell& c, const char* name) { return *static_cast<Tag*>(c.TagAt(c.FindTag(name))); }
Tag& FieldOf(HCell& c, int i) { return *static_cast<Tag*>(c.TagAt(i)); }
// Reads any number field through DblCell, the DistCell ones included, so one helper serves widths,
// depths and step heights.
double Dbl(const HCell& c, int i) { return static_cast<const DblCell*>(c.TagAt(i)->Get())->value; }
// Writes through GetDirt and so marks the field as edited. The rebuild looks at these marks: a
// dirty depth on the chain forces the height, other edits do not. Values written through GetM in
// the tests below are plain preparation.
void SetDirt(HCell& c, int i, double v) { static_cast<DblCell*>(FieldOf(c, i).GetDirt())->value = v; }
bool Force(LineStairObj& o) { return o.ForceHeightCell()->value; }

// The chain phased on the ground plane through the origin, the tool's
// frame at the origin along x (tool coordinates: x, -y, z), a handle at
// each point.
void Chain(NetTool& t, const std::vector<V3>& pts, bool locked = false) {
  // The default frame puts the chain's coordinates at the origin, which lets the tests compare
  // exported points with built ones without a transform.
  t.WorkUcs()->Alloc(CSys<double>());
  t.SetTagInt(CsTool::kPhase, 1);
  for (const V3& p : pts) t.AddPnt(p);
  t.Refresh();
  int i = 0;
  // Handles are matched to points by index, in the order the points were added, and placed after
  // the refresh so that these positions are the last ones written.
  for (const V3& p : pts) t.PointAt(i++)->PntHnd->pos = p;
  t.SetToolRay(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)));
  // The field is set directly instead of going through the close message, so a test can start from
  // a locked chain whatever its number of points.
  if (locked) t.SetTagInt(NetTool::kLocked, 1);
}

// An object set up from the options, on the given chain: 1.0 wide, on the
// left of the chain (the stair settings' defaults), in 3D.
struct Fx {
  // Declared ahead of the object on purpose: members are built in this order and destroyed in
  // reverse, so the options exist when IniObj links to them and are still there while the object
  // goes away.
  OptGuard opts;
  LineStairObj o;
  explicit Fx(const std::vector<V3>& pts, bool locked = false) {
    // IniObj comes first because it replaces the object's own initial side and width (2 and 0.3)
    // with the values of the stair settings; the chain is laid afterwards.
    o.IniObj();
    Chain(*o.NetT(), pts, locked);
    // Without this mark the first Refresh could find nothing to do, since a clean object is not
    // rebuilt.
    o.Dirty();
  }
  NetTool& Net() { return *o.NetT(); }
  StepsOpt& Steps() { return *o.Steps(); }
  double Depth() { return Net().Depth(); }
  double StepHeight() { return Steps().DblOf(StepsOpt::kStepHeight); }
  Polys& Out() { return *o.polys; }
};

// The distinct positions the polygons use, sorted.
std::vector<V3> PointSet(const Polys& p) {
  // Collects positions by way of the polygon corners instead of the point list, so points that no
  // polygon uses do not count. Null polygon slots are skipped.
  std::vector<V3> out;
  for (int i = 0; i < p.pols.count; ++i)
    if (const Pol* pol = p.pols.items[i])
      for (int k = 0; k < pol->corners.count; ++k) out.push_back(p.pnts.pnt.items[pol->corners.items[k]].pos);
  std::sort(out.begin(), out.end(), [](const V3& a, const V3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  });
  // After the sort, equal positions stand next to each other, and a point is kept only when it is
  // more than 1e-9 from the last one kept. Corners (0,0,0), (0,0,0) and (0,0,0.18) leave two
  // points.
  std::vector<V3> unique;
  for (const V3& v : out)
    if (unique.empty() || (v - unique.back()).Len() > 1e-9) unique.push_back(v);
  return unique;
}

// Looks for each point of a in b, but not the reverse: with equal sizes and both lists already
// freed of duplicates by PointSet, one direction is enough. The order of the points plays no part.
bool SamePointSets(const std::vector<V3>& a, const std::vector<V3>& b) {
  if (a.size() != b.size()) return false;
  for (const V3& p : a) {
    bool found = false;
    for (const V3& q : b) found = found || (p - q).Len() <= 1e-9;
    if (!found) return false;
  }
  return true;
}

// The list may contain null slots, so its count can be larger than the number of polygons; only
// filled slots are counted.
int PolygonCount(const Polys& p) {
  int n = 0;
  for (int i = 0; i < p.pols.count; ++i) n += p.pols.items[i] ? 1 : 0;
  return n;
}

// The stair as the line stair tool builds it: the builder on the same
// points, side, width and step definition, unforced, with the tool's
// orientation, its flat surfaces turned into polygons (the tool writes what
// is left as surfaces).
struct ToolBuild {
  // The fake elements and the height field stand before the stair because the builder is handed
  // references to both; in this order they are destroyed after it.
  mesh_test::FakeElements fake;
  // A height field separate from the chain's own depth, so that a height the builder writes back
  // during the unforced build does not change the object under test.
  Tag height{nullptr, "Depth", new DistCell};
  std::unique_ptr<Stair> stair;
  ToolBuild(LineStairObj& o, const VectorArray<V3, double>& pts, double depth) {
    stair = std::make_unique<Stair>(fake, FieldOf(o, StairObj::kSteps));
    NetTool& net = *o.NetT();
    static_cast<DistCell*>(height.GetM())->value = depth;
    // The tolerance comes from the same chain the points come from, and serves both the layout and
    // the build.
    const double tol = net.CalcThresh();
    const auto& railing = *static_cast<const RailingOpt*>(o.Steps()->TagAt(StepsOpt::kRailPreset)->Get());
    // No frame is passed, because the points are exported in the chain's own coordinates; the tool
    // itself passes its work plane's frame along with its points. A refused layout is reported as
    // a failure here, before the polygons are compared.
    EXPECT_TRUE(stair->AllocChain(pts, net.TagInt(NetTool::kSide), Dbl(net, NetTool::kWidth), depth, nullptr, tol));
    stair->BuildStair(false, height, CwAcw_Acw, railing, tol);
    // Until this call flat faces sit among the surfaces, where PolygonCount and PointSet would not
    // see them.
    stair->polys->FSurfToPolys();
  }
};

// Exports the chain's points in its own frame, without the optional outputs. An unlocked and a
// locked chain give the same list; the closing leg is up to the caller.
VectorArray<V3, double> Exported(NetTool& net) {
  VectorArray<V3, double> pts;
  EXPECT_TRUE(net.ExportChainCS(pts, nullptr, nullptr, nullptr));
  return pts;
}

// -------------------------------------------------------------- fields

TEST(LineStairObj, TenFieldsTheAnswersAndTheMessages) {
  // Neither options nor IniObj are used here, so what is checked is what the constructor alone
  // provides.
  LineStairObj o;
  EXPECT_STREQ(o.CellName(), "LineStairObj");
  EXPECT_EQ(o.BaseCellSKey(), StairObj::kCellSKey);
  EXPECT_EQ(LineStairObj::BaseCellSKeyStat(), StairObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "Steps", "NetT", "ForceHeight",
                         "ChainSide", "ChainWidth", "ShowDist", "ShowAng", "Pan"};
  // A key of 0 marks a field whose cell type is left unchecked; only its name and index are
  // compared.
  const unsigned long long keys[] = {0, 0, StepsOpt::kCellSKey, NetTool::kCellSKey, BoolCell::kCellSKey,
                                     ec_LRC::kCellSKey, DistCell::kCellSKey, IntCell::kCellSKey, IntCell::kCellSKey,
                                     NumPanel::kCellSKey};
  // Asserted, not just expected, because the loop below indexes the ten fields directly.
  ASSERT_EQ(o.TagCount(), 10);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(LineStairObj::StatTagFind(names[i]), i);
    if (keys[i]) {
      EXPECT_EQ(o.TagAt(i)->Get()->CellSKey(), keys[i]);
    }
  }
  // "Height" exists only in older trees, where it is forwarded to the chain's depth, so it must
  // not resolve to a current field.
  EXPECT_EQ(LineStairObj::StatTagFind("Height"), -1);
  // Allocating the fields a second time must not append another set: ten stay ten.
  o.AllocTags();
  EXPECT_EQ(o.TagCount(), 10);
  // Initial values.
  EXPECT_FALSE(Force(o));
  // Side 2 is centred. These are the object's own values; once IniObj has run, the stair settings
  // take their place.
  EXPECT_EQ(FieldOf(o, LineStairObj::kChainSide).Int(), 2);
  EXPECT_EQ(Dbl(o, LineStairObj::kChainWidth), 0.3);
  EXPECT_EQ(FieldOf(o, LineStairObj::kShowDist).Int(), 0);
  EXPECT_EQ(FieldOf(o, LineStairObj::kShowAng).Int(), 0);

  EXPECT_TRUE(o.IsTool());
  EXPECT_STREQ(o.StartNote(), "Create Stairs");
  EXPECT_EQ(o.Tool(), o.NetT());
  EXPECT_EQ(o.ToolM(), o.NetT());
  EXPECT_EQ(o.PanelM(), o.TagAt(LineStairObj::kPan)->Get());
  EXPECT_EQ(o.CSysOwner(), 0);
  // The step definition knows its chain from the start.
  EXPECT_EQ(o.Steps()->toolLink.Obj(), o.NetT());

  // An object made from its key alone must come with the link between step definition and chain
  // already in place, since nobody has called IniObj on it.
  std::unique_ptr<Cell> made(CreateByKey(LineStairObj::kCellSKey));
  auto* line = dynamic_cast<LineStairObj*>(made.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Steps()->toolLink.Obj(), line->NetT());
  struct Message {
    unsigned long long key;
    const char* name;
  } messages[] = {{LineStairObj_Close::kCellSKey, "LineStairObj_Close"},
                  {LineStairObj_DeleteLast::kCellSKey, "LineStairObj_DeleteLast"}};
  for (const Message& m : messages) {
    std::unique_ptr<Cell> c(CreateByKey(m.key));
    ASSERT_NE(c, nullptr) << m.name;
    EXPECT_STREQ(c->CellName(), m.name);
    EXPECT_EQ(c->BaseCellSKey(), Cell::kCellSKey);
  }
}

// DefaultTags puts back the side, width and display switches and also reaches into the chain and
// the step definition, while ForceHeight keeps its value. Each field is first moved off its
// default, so an untouched one would show.
TEST(LineStairObj, DefaultTagsLeavesForceHeight) {
  LineStairObj o;
  o.ForceHeightCell()->value = true;
  *FieldOf(o, LineStairObj::kChainSide).IntM() = 0;
  static_cast<DistCell*>(FieldOf(o, LineStairObj::kChainWidth).GetM())->value = 2.0;
  *FieldOf(o, LineStairObj::kShowDist).IntM() = 1;
  *FieldOf(o, LineStairObj::kShowAng).IntM() = 1;
  SetDblAt(*o.NetT(), CsTool::kDepth, 3.0);
  o.Steps()->SetDbl(StepsOpt::kStepDepth, 0.5);
  // Clears the dirty marks left by the preparation, so that the final IsDirty check can only be
  // satisfied by DefaultTags itself.
  o.Refresh();
  o.DefaultTags();
  EXPECT_TRUE(Force(o));
  EXPECT_EQ(FieldOf(o, LineStairObj::kChainSide).Int(), 2);
  EXPECT_EQ(Dbl(o, LineStairObj::kChainWidth), 0.3);
  EXPECT_EQ(FieldOf(o, LineStairObj::kShowDist).Int(), 0);
  EXPECT_EQ(FieldOf(o, LineStairObj::kShowAng).Int(), 0);
  EXPECT_EQ(o.NetT()->Depth(), 0.0);
  // The reset goes down into the nested step definition: the 0.5 stored above is back at 0.3.
  EXPECT_EQ(o.Steps()->DblOf(StepsOpt::kStepDepth), 0.3);
  EXPECT_TRUE(o.IsDirty());
}

// -------------------------------------------------------------- set-up

TEST(LineStairObj, IniObjLinksTheSharedSettingsAndSetsUpTheChain) {
  OptGuard opts;
  // The settings are changed before the object exists, and to values the object does not start
  // with: side 1 instead of 2, width 1.5 instead of 0.3, both switches on instead of off. Reading
  // them back therefore proves that IniObj took them over.
  HCell& stairs = OptionCell("Stairs");
  *Named(stairs, "ChainSide").IntM() = 1;
  static_cast<DistCell*>(Named(stairs, "ChainWidth").GetM())->value = 1.5;
  *Named(stairs, "ChainShowDist").IntM() = 1;
  *Named(stairs, "ChainShowAng").IntM() = 1;
  *Named(stairs, "HeightType").IntM() = 0;

  LineStairObj o;
  o.IniObj();
  NetTool& net = *o.NetT();
  EXPECT_EQ(FieldOf(o, LineStairObj::kChainSide).Int(), 1);
  EXPECT_EQ(Dbl(o, LineStairObj::kChainWidth), 1.5);
  EXPECT_EQ(FieldOf(o, LineStairObj::kShowDist).Int(), 1);
  EXPECT_EQ(FieldOf(o, LineStairObj::kShowAng).Int(), 1);
  // Each of the four is linked both ways with its setting.
  struct Link {
    int field;
    const char* setting;
  } links[] = {{LineStairObj::kChainSide, "ChainSide"},
               {LineStairObj::kChainWidth, "ChainWidth"},
               {LineStairObj::kShowDist, "ChainShowDist"},
               {LineStairObj::kShowAng, "ChainShowAng"}};
  for (const Link& l : links) {
    SCOPED_TRACE(l.setting);
    // Each end's synapser is asked for the other end, so a link made in one direction only fails.
    // Find takes an SSlave, hence the two temporaries.
    SSlave<Cell> mine, theirs;
    mine = &FieldOf(o, l.field);
    theirs = &Named(stairs, l.setting);
    ASSERT_NE(FieldOf(o, l.field).SynapserP(), nullptr);
    EXPECT_TRUE(FieldOf(o, l.field).SynapserP()->Find(theirs));
    ASSERT_NE(Named(stairs, l.setting).SynapserP(), nullptr);
    EXPECT_TRUE(Named(stairs, l.setting).SynapserP()->Find(mine));
  }
  // The same mode the line stair tool gives its chain, there named kNetModeStair.
  EXPECT_EQ(net.Mode(), 1);
  EXPECT_EQ(net.TagInt(CsTool::kDepthType), 0);
  ASSERT_NE(net.LockBut.Obj(), nullptr);

  // The chain's links: side, width and platform to the object, the step
  // snap to the shared switch and the object's own step depth.
  const auto bound = [&](int field) {
    // A linked field is an ExTag that stands for another field, and Bound names that field. A
    // plain or absent field gives null, which fails the comparisons below instead of casting
    // wrongly.
    const BTag* t = net.TagAt(field);
    return t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
  };
  EXPECT_EQ(bound(NetTool::kSide), &FieldOf(o, LineStairObj::kChainSide));
  EXPECT_EQ(bound(NetTool::kWidth), &FieldOf(o, LineStairObj::kChainWidth));
  EXPECT_EQ(bound(NetTool::kPlatform), &FieldOf(*o.Steps(), StepsOpt::kPlatf));
  EXPECT_EQ(bound(CsTool::kStep), &Named(stairs, "Snap"));
  EXPECT_EQ(bound(CsTool::kStepDist), &FieldOf(*o.Steps(), StepsOpt::kStepDepth));
  // Read on the chain, yet the answer is the object's 1: the value comes through the link.
  EXPECT_EQ(net.TagInt(NetTool::kSide), 1);

  // The three side buttons choose the object's side.
  struct Button {
    const char* label;
    int row, index;
  } expected[] = {{"left", 1, 0}, {"right", 2, 1}, {"cent", 3, 2}};
  // The index follows the side codes, 0 left, 1 right and 2 centred, while row and column only
  // place the button. All three have to share one field, or choosing one would not release the
  // others.
  for (const Button& b : expected) {
    SCOPED_TRACE(b.label);
    const UcsBut* found = nullptr;
    for (int i = 0; i < net.toolButtons.buttons.count; ++i)
      if (const UcsBut* u = net.toolButtons.buttons.items[i]; u && std::string(u->label.Text()) == b.label) found = u;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->row, b.row);
    EXPECT_EQ(found->column, 1);
    EXPECT_EQ(found->size, BUTSIZE_S);
    EXPECT_EQ(found->type, BUTTYPE_CHOICE);
    EXPECT_EQ(found->index, b.index);
    EXPECT_EQ(found->tag.Obj(), &FieldOf(o, LineStairObj::kChainSide));
  }

  // The panel's roots, in order.
  const NumPanel& panel = *o.PanelM();
  // The first four roots belong to this object alone. The options come last and are marked as
  // shared, because other objects use the same tree.
  const Cell* roots[] = {&o, &net, net.WorkUcs(), o.Steps(), g_opt.Obj()};
  ASSERT_EQ(panel.roots.count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(panel.roots.items[i]->root.Obj(), roots[i]) << i;
    EXPECT_EQ(panel.roots.items[i]->mode, i == 4 ? e_RootPathMode_Shared : e_RootPathMode_Own) << i;
  }
}

// -------------------------------------------------------------- rebuild

TEST(LineStairObj, TheHeightIsForcedOnlyAfterItsEdit) {
  Fx f({V3(0, 0, 0), V3(3, 0, 0)});
  f.o.Refresh();
  // Three metres at 0.3 make ten steps.
  const auto steps = [&] { return std::lround(f.Depth() / f.StepHeight()); };

  // An edit of the step height: the height follows.
  SetDirt(f.Steps(), StepsOpt::kStepHeight, 0.2);
  // The chain has ten steps, so a riser of 0.2 gives a height of 10 x 0.2 = 2.0.
  f.o.Refresh();
  EXPECT_FALSE(Force(f.o));
  EXPECT_NEAR(f.Depth(), 2.0, 1e-12);
  EXPECT_FALSE(f.o.IsDirty());
  // The rebuild has just written the depth itself. If that left the field dirty, the next refresh
  // would take it for an edit and force the height.
  EXPECT_FALSE(f.Net().IsTagDirty(CsTool::kDepth));

  // An edit of the height: the step height follows.
  SetDirt(f.Net(), CsTool::kDepth, 2.7);
  f.o.Refresh();
  EXPECT_TRUE(Force(f.o));
  EXPECT_EQ(f.Depth(), 2.7);
  // The number of steps stays at ten and the riser gives way: 2.7 / 10 = 0.27.
  EXPECT_NEAR(f.StepHeight(), 0.27, 1e-12);
  EXPECT_EQ(steps(), 10);

  // A height edited to 0 is replaced by steps x step height.
  SetDirt(f.Net(), CsTool::kDepth, 0.0);
  f.o.Refresh();
  EXPECT_TRUE(Force(f.o));
  // The riser is still 0.27 from the step before, so ten steps bring the height back to 2.7. The
  // edit counts as a height edit all the same, which is why ForceHeight stays true.
  EXPECT_NEAR(f.Depth(), 2.7, 1e-12);
  EXPECT_NEAR(f.StepHeight(), 0.27, 1e-12);

  // Any other edit: not forced, the height rewritten from the steps.
  SetDirt(f.o, LineStairObj::kChainWidth, 1.2);
  SetDirt(f.Steps(), StepsOpt::kStepHeight, 0.15);
  f.o.Refresh();
  EXPECT_FALSE(Force(f.o));
  // Ten steps of 0.15 make 1.5. The width edited in the same refresh does not turn this into a
  // height edit.
  EXPECT_NEAR(f.Depth(), 1.5, 1e-12);

  // Not dirty: nothing is rebuilt.
  f.o.ResetGeom();
  // ResetGeom empties the output without marking anything, so geometry found after the refresh
  // would mean that a clean object was rebuilt.
  f.o.Refresh();
  EXPECT_TRUE(f.o.IsEmpty());
}

// Every edge between two distinct positions (rounded to 1e-6) is shared by
// exactly two polygons: watertight, whichever way each polygon turns.
bool EdgesTwice(const std::vector<mesh_test::Face>& faces) {
  using Key = std::tuple<long long, long long, long long>;
  // Rounding to whole millionths lets corners that were computed along different ways meet in the
  // map: 0.27 and 0.2700000001 both become 270000.
  const auto key = [](const V3& p) {
    return Key(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6));
  };
  std::map<std::pair<Key, Key>, int> uses;
  for (const auto& f : faces)
    for (std::size_t k = 0; k < f.size(); ++k) {
      // The modulo joins the last corner to the first, so the closing edge is counted as well.
      Key a = key(f[k]), b = key(f[(k + 1) % f.size()]);
      // Two neighbouring corners at one position would be an edge of no length, which already
      // fails the mesh.
      if (a == b) return false;
      // Ordering the ends makes a-b and b-a one entry, so the direction of travel does not matter
      // here; EdgesOnceEachWay is the check that does mind it.
      if (b < a) std::swap(a, b);
      ++uses[{a, b}];
    }
  // One use means an open border, three or more mean that extra faces meet at the edge.
  for (const auto& [e, n] : uses)
    if (n != 2) return false;
  // A mesh without edges is refused, or an empty result would pass as watertight.
  return !uses.empty();
}

// The objects build with orientation 0 where the tools pass 1: the treads
// and undersides face as the tool's do, the walls the other way round, so
// the solid is watertight but not wound one way.
TEST(LineStairObj, TheStepsRiseEquallyToTheHeightAsOneWatertightSolid) {
  struct Case {
    const char* name;
    std::vector<V3> chain;
    double depth;
  } cases[] = {{"straight", {V3(0, 0, 0), V3(3, 0, 0)}, 1.8},
               {"turning", {V3(0, 0, 0), V3(3, 0, 0), V3(3, 2.4, 0)}, 2.4},
               {"down", {V3(0, 0, 0), V3(2.4, 1.2, 0)}, -1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fx f(c.chain);
    LineStairObj& o = f.o;
    NetTool& net = f.Net();
    // Editing the depth makes the height forced, so the risers are divided to reach exactly the
    // given value, also when it leads downwards.
    SetDirt(net, CsTool::kDepth, c.depth);
    o.Refresh();
    ASSERT_TRUE(Force(o));
    const std::vector<V3> pts = PointSet(*o.polys);
    ASSERT_FALSE(pts.empty());
    // Every point on a whole number of risers, from 0 to the height.
    const double h = o.Steps()->DblOf(StepsOpt::kStepHeight);
    // With the straight chain, 1.8 over ten steps gives h = 0.18 and n = 10. For the descending
    // chain n times h still has to give -1.2, whichever of the two carries the sign.
    const int n = int(std::lround(c.depth / h));
    EXPECT_NEAR(n * h, c.depth, 1e-12);
    double lo = 1e300, hi = -1e300;
    for (const V3& p : pts) {
      lo = std::min(lo, p.z);
      hi = std::max(hi, p.z);
      const double k = p.z / h;
      EXPECT_NEAR(k, std::round(k), 1e-9) << p.z;
    }
    // The chain lies at z = 0, so a descending stair spans -1.2 to 0 and a rising one 0 to its
    // height.
    EXPECT_NEAR(lo, std::min(0.0, c.depth), 1e-9);
    EXPECT_NEAR(hi, std::max(0.0, c.depth), 1e-9);
    const auto faces = FacesOf(*o.polys);
    EXPECT_TRUE(EdgesTwice(faces));
    EXPECT_FALSE(EdgesOnceEachWay(faces));
    EXPECT_EQ(o.polys->surfs.count, 0);
  }
}

TEST(LineStairObj, ALockedChainIsLaidOutBackToItsStart) {
  // (A 3 x 3 triangle is too small for a one metre stair on its inner side:
  // the layout refuses it.)
  const V3 a(0, 0, 0), b(6, 0, 0), c(6, 6, 0);
  Fx f({a, b, c}, true);
  f.o.Refresh();
  ASSERT_GT(PolygonCount(f.Out()), 0);
  VectorArray<V3, double> closed = Exported(f.Net());
  ASSERT_EQ(closed.count, 3);
  const V3 first = closed.items[0];
  // Repeating the first point closes the chain: a, b, c becomes a, b, c, a, which gives the
  // builder a third leg from c back to a. The tool's build does the same for a locked chain.
  closed.Add(first, 1);
  ToolBuild same(f.o, closed, f.Depth());
  EXPECT_EQ(PolygonCount(f.Out()), PolygonCount(*same.stair->polys));
  EXPECT_TRUE(SamePointSets(PointSet(f.Out()), PointSet(*same.stair->polys)));
  // The counter-check: the same three points without the closing leg must give another shape,
  // otherwise the comparison above would not show that the lock had any effect.
  ToolBuild open(f.o, Exported(f.Net()), f.Depth());
  EXPECT_FALSE(SamePointSets(PointSet(f.Out()), PointSet(*open.stair->polys)));
}

// Builds the same chain once through the object and once through ToolBuild and compares the
// results over different sides, step types and landing settings.
TEST(LineStairObj, BuildsThePolygonsTheLineStairToolBuilds) {
  struct Case {
    const char* name;
    std::vector<V3> chain;
    int side, type, platf;
  } cases[] = {{"straight, left, boxes", {V3(0, 0, 0), V3(3, 0, 0)}, 0, 0, 0},
               {"L, centred, slab", {V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0)}, 2, 1, 0},
               {"U, right, plates, corner landings",
                {V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0), V3(0, 2, 0)},
                1,
                2,
                1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fx f(c.chain);
    LineStairObj& o = f.o;
    NetTool& net = f.Net();
    *FieldOf(o, LineStairObj::kChainSide).IntDirt() = c.side;
    o.Steps()->SetInt(StepsOpt::kType, c.type);
    o.Steps()->SetInt(StepsOpt::kPlatf, c.platf);
    o.Refresh();
    ASSERT_FALSE(Force(o)) << "the first refresh follows the width's edit";
    // The first refresh has cleared the marks, so the step height is now the only edit. The height
    // follows the steps, the same unforced way in which ToolBuild runs the builder.
    SetDirt(*o.Steps(), StepsOpt::kStepHeight, 0.18);
    o.Refresh();
    ASSERT_FALSE(Force(o));
    ToolBuild tool(o, Exported(net), net.Depth());
    const Polys& mine = *o.polys;
    const Polys& theirs = *tool.stair->polys;
    EXPECT_GT(PolygonCount(mine), 0);
    // With nothing left as surfaces in the tool's result, both sides can be compared polygon by
    // polygon and point by point. The tool's polygons also wind consistently, while the object's
    // are only required to be watertight.
    if (theirs.surfs.count == 0) {
      EXPECT_EQ(PolygonCount(mine), PolygonCount(theirs));
      EXPECT_TRUE(SamePointSets(PointSet(mine), PointSet(theirs)));
      EXPECT_TRUE(EdgesOnceEachWay(FacesOf(theirs)));
      EXPECT_TRUE(EdgesTwice(FacesOf(mine)));
    } else {
      // The slab's twisted undersides stay surfaces in the tool; the object
      // makes polygons of them too.
      EXPECT_GT(PolygonCount(mine), PolygonCount(theirs));
      EXPECT_TRUE(EdgesTwice(FacesOf(mine)));
      const std::vector<V3> all = PointSet(mine);
      // Only one direction is checked: the tool's points must occur in the object's, which may
      // have more from the undersides that only the object turns into polygons.
      for (const V3& p : PointSet(theirs)) {
        bool found = false;
        for (const V3& q : all) found = found || (p - q).Len() <= 1e-9;
        EXPECT_TRUE(found);
      }
    }
  }
}

// Runs three step types against four rail settings, twelve combinations, each on a new object so
// that no setting carries over to the next.
TEST(LineStairObj, TheWorkingGeometryHoldsPolygonsAndCurvesButNoSurfaces) {
  for (int type = 0; type <= 2; ++type)
    for (int rail = 0; rail <= 3; ++rail) {
      SCOPED_TRACE(testing::Message() << "type " << type << " rail " << rail);
      Fx f({V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0)});
      f.Steps().SetInt(StepsOpt::kType, type);
      f.Steps().SetInt(StepsOpt::kRail, rail);
      f.Steps().SetInt(StepsOpt::kBeam, 2);
      f.o.Refresh();
      EXPECT_GT(PolygonCount(f.Out()), 0);
      EXPECT_EQ(f.Out().surfs.count, 0);
      // The rail lines of "Curve" and "Preset" stay curves.
      if (rail == 1) {
        EXPECT_GT(f.o.curs.curs.count, 0);
      }
    }
}

// A round rail made by the railing builder is tessellated with "SidesPerSeg";
// a stored count beyond what the stair tools allow is taken at that bound.
TEST(LineStairObj, TheSidesPerSegmentStayWithinTheToolsRange) {
  const auto polygons = [](int sides) {
    Fx f({V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0)});
    // Both settings are needed for the count to matter: the rail from the railing builder, and in
    // its preset the round profile.
    f.Steps().SetInt(StepsOpt::kRail, 3);
    auto& preset = *static_cast<HCell*>(FieldOf(f.Steps(), StepsOpt::kRailPreset).GetM());
    *FieldOf(preset, RailingOpt::kRailProfile).IntM() = 3;
    f.Steps().SetInt(StepsOpt::kSidesPerSeg, sides);
    f.o.Refresh();
    EXPECT_EQ(f.Out().surfs.count, 0);
    return PolygonCount(f.Out());
  };
  // The three counts must differ, or the comparisons with stored values below could not tell which
  // bound was applied.
  const int two = polygons(2), four = polygons(4), most = polygons(StairObj::kMaxSidesPerSeg);
  EXPECT_LT(two, four);
  EXPECT_LT(four, most);
  // Stored counts below 2 give the result of 2, and the largest int gives that of kMaxSidesPerSeg.
  struct Case {
    int stored, as;
  } cases[] = {{0, two}, {-7, two}, {1, two}, {std::numeric_limits<int>::max(), most}};
  for (const Case& c : cases) EXPECT_EQ(polygons(c.stored), c.as) << c.stored;
}

// Fx does not fit here, because it makes its options and calls IniObj in one go, and HeightType
// has to be 0 before IniObj reads it.
TEST(LineStairObj, A2DToolGivesOutlinesAndNoPolygons) {
  OptGuard opts;
  *Named(OptionCell("Stairs"), "HeightType").IntM() = 0;
  LineStairObj o;
  o.IniObj();
  Chain(*o.NetT(), {V3(0, 0, 0), V3(3, 0, 0)});
  o.Dirty();
  o.Refresh();
  EXPECT_EQ(PolygonCount(*o.polys), 0);
  EXPECT_GT(o.curs.curs.count, 0);
  // Drawn in the chain's frame.
  LwScene scene;
  ViewOf vp(2);
  o.Draw(vp, scene);
  EXPECT_FALSE(vp.lines.empty());
}

// An unusable chain must give empty output and leave height and step height as they were. NaN has
// a case of its own because it compares false with every number, so a test for "zero or less"
// would let it through.
TEST(LineStairObj, NothingIsBuiltFromAnUnusableChain) {
  struct Case {
    const char* name;
    std::vector<V3> chain;
    bool phased;
    double width;
  } cases[] = {{"not phased", {V3(0, 0, 0), V3(3, 0, 0)}, false, 1.0},
               {"one point", {V3(0, 0, 0)}, true, 1.0},
               {"coincident points", {V3(1, 1, 0), V3(1, 1, 0)}, true, 1.0},
               {"zero width", {V3(0, 0, 0), V3(3, 0, 0)}, true, 0.0},
               {"negative width", {V3(0, 0, 0), V3(3, 0, 0)}, true, -1.0},
               {"width not a number", {V3(0, 0, 0), V3(3, 0, 0)}, true, std::nan("")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fx f(c.chain);
    LineStairObj& o = f.o;
    NetTool& net = f.Net();
    if (!c.phased) net.SetTagInt(CsTool::kPhase, 0);
    SetDirt(o, LineStairObj::kChainWidth, c.width);
    // Taken before the refresh, to show afterwards that a refused layout has written nothing back.
    const double height = net.Depth(), stepHeight = o.Steps()->DblOf(StepsOpt::kStepHeight);
    o.Refresh();
    // Calls the layout directly as well, since Refresh alone does not tell whether it was refused
    // or never tried.
    EXPECT_FALSE(o.AllocLineStair());
    EXPECT_TRUE(o.IsEmpty());
    EXPECT_EQ(net.Depth(), height);
    EXPECT_EQ(o.Steps()->DblOf(StepsOpt::kStepHeight), stepHeight);
  }
}

// -------------------------------------------------------------- messages

TEST(LineStairObj, CloseAndDeleteLastReachTheChain) {
  OptGuard opts;
  const LineStairObj_Close close;
  const LineStairObj_DeleteLast deleteLast;
  const NetTool_Close other;
  // Close needs three points and leaves two as they are. Delete-last on a locked chain only opens
  // it and keeps all three; on an open chain it takes one away, 3 to 2. The chain's own
  // NetTool_Close is not a message the object acts on.
  struct Case {
    const char* name;
    int points;
    bool locked;
    const Cell* message;
    int pointsAfter;
    bool lockedAfter;
  } cases[] = {{"close on two points", 2, false, &close, 2, false},
               {"close on three", 3, false, &close, 3, true},
               {"delete-last on a locked chain", 3, true, &deleteLast, 3, false},
               {"delete-last on three", 3, false, &deleteLast, 2, false},
               {"another message", 3, false, &other, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineStairObj o;
    o.IniObj();
    const std::vector<V3> pts = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)};
    NetTool& net = *o.NetT();
    Chain(net, std::vector<V3>(pts.begin(), pts.begin() + c.points), c.locked);
    EXPECT_EQ(o.Processing(*c.message).Obj(), nullptr);
    EXPECT_EQ(net.PointCount(), c.pointsAfter);
    EXPECT_EQ(net.TagInt(NetTool::kLocked) != 0, c.lockedAfter);
  }
}

// -------------------------------------------------------------- panel

TEST(LineStairObjPanel, DeclaresTheSectionsAndTheStairControlsInOrder) {
  // RecordingPanel writes down each declared control as a string, so whole panels can be compared
  // as lists.
  RecordingPanel panel;
  LineStairObj_DeclarePanel(panel);
  // Runs one section's declaration on a panel of its own. The expected list is put together from
  // these, so the test fixes order and arguments of the sections without repeating their contents.
  const auto section = [](void (*declare)(NumPanel&, s_PanGenHelper&)) {
    RecordingPanel p;
    s_PanGenHelper gen;
    gen.parent = &p;
    declare(p, gen);
    return p.calls;
  };
  std::vector<std::string> expected =
      section([](NumPanel& p, s_PanGenHelper& g) { Ucs::AddSnapPanel(p, g, true, true); });
  for (const auto& c : section([](NumPanel& p, s_PanGenHelper& g) { AddStepsPanel(p, g, true, false); }))
    expected.push_back(c);
  for (const char* c : {"Group  Stairs 01", "Enum Side  k0 n3", "Dbl Width Width u1", "Enum DepthType  k0 n2",
                        "Dbl Depth Height u1?", "Group  Tool 01"})
    expected.push_back(c);
  for (const auto& c : section(&NetTool::AddChainPanel)) expected.push_back(c);
  for (const char* c : {"Separator", "Bool ShowDist Show Distance", "Bool ShowAng Show Angle"}) expected.push_back(c);
  EXPECT_EQ(panel.calls, expected);

  NumPanel& declaration = LineStairObj_GetNumPanel();
  // Two calls must return the same panel: there is one declaration for the class, and asking for
  // it does not add controls.
  EXPECT_EQ(&declaration, &LineStairObj_GetNumPanel());
  EXPECT_NE(dynamic_cast<LightWavePanel_LineStairObj*>(&declaration), nullptr);
  EXPECT_EQ(declaration.ChildCount(), 0);
}

// -------------------------------------------------------------- stored trees


TEST(LineStairObj, OlderTreesForwardTheHeightIntoTheChainAndDropThePanel) {
  {
    LineStairObj o;
    const char* v = "5.500000";
    const std::uint8_t none = 0;
    // A tree as version 5.5 stored it: the panel field without data, and the height as a field of
    // the object itself, which now has to land in the chain's depth.
    const auto tree = FieldsTree({OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                  OneDblField("Height", DistCell::kCellSKey, 2.5, v),
                                  OneDblField("ChainWidth", DistCell::kCellSKey, 1.25, v)});
    ASSERT_TRUE(ImportBytes(o, tree, 5.5));
    EXPECT_EQ(o.NetT()->Depth(), 2.5);
    EXPECT_EQ(Dbl(o, LineStairObj::kChainWidth), 1.25);
    // Dropping the stored panel must not cost the object its own one, which stays in place and
    // empty.
    EXPECT_NE(o.PanelM(), nullptr);
    EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  }
  LineStairObj o;
  // The answer depends on version, name and key together. "Height" as a DistCell is an old field
  // at 5.5 and 5.5103 but gives -1 at 5.6, and also at 5.5 when it comes with the key of an
  // IntCell.
  struct Case {
    double version;
    const char* name;
    unsigned long long key;
    int legacy;
  } cases[] = {{5.5, "Height", DistCell::kCellSKey, 2},        {5.5103, "Height", DistCell::kCellSKey, 2},
               {5.5, "Pan", ObjPanel::kCellSKey, 1},           {5.5, "ParentName", StringCell::kCellSKey, 0},
               {5.6, "Height", DistCell::kCellSKey, -1},        {5.5, "Height", IntCell::kCellSKey, -1},
               {2020.01, "Pan", NumPanel::kCellSKey, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.name);
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(c.version, c.name, c.key, DBL_MAX), c.legacy);
  }
}

// The values differ from those of a new object, so a field lost between Export and ImportByKey
// would show.
TEST(LineStairObj, StoredObjectReadsBackEqual) {
  LineStairObj src;
  Chain(*src.NetT(), {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}, true);
  SetDblAt(*src.NetT(), CsTool::kDepth, 1.5);
  *FieldOf(src, LineStairObj::kChainSide).IntM() = 1;
  src.Steps()->SetInt(StepsOpt::kType, 2);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(src.Export(w));
  MemBlockR r(m);
  std::unique_ptr<Cell> back(ImportByKey(LineStairObj::kCellSKey, r, 2020.01));
  ASSERT_NE(back, nullptr);
  auto& dst = static_cast<LineStairObj&>(*back);
  EXPECT_EQ(dst.NetT()->Depth(), 1.5);
  EXPECT_EQ(dst.NetT()->TagInt(NetTool::kLocked), 1);
  EXPECT_EQ(FieldOf(dst, LineStairObj::kChainSide).Int(), 1);
  EXPECT_EQ(dst.Steps()->IntOf(StepsOpt::kType), 2);
  // The link must lead to the chain of the new object, not to that of the source.
  EXPECT_EQ(dst.Steps()->toolLink.Obj(), dst.NetT());
}

}  // namespace
