// The chain input's width and tangent handles, the move of its work plane's
// origin, the reading of an older file's retired fields, and its panel
// declaration with the enable conditions.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/ownership/Index.h"
#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Constr.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

using V3 = Vec3<double>;

void ExpectAt(const Hnd* h, const V3& p, double tol = 1e-12) {
  ASSERT_NE(h, nullptr);
  EXPECT_NEAR(h->pos.x, p.x, tol);
  EXPECT_NEAR(h->pos.y, p.y, tol);
  EXPECT_NEAR(h->pos.z, p.z, tol);
}

// A phased chain on the world-frame work plane through the given points,
// the last one active, refreshed once.
struct PhasedChain {
  explicit PhasedChain(std::initializer_list<V3> pts) {
    tool.WorkUcs()->Alloc(CSys<double>());
    tool.Refresh();
    tool.SetTagInt(CsTool::kPhase, 1);
    for (const V3& p : pts) tool.AddPnt(p);
    tool.ChangeIndex(tool.PointCount() - 1);
    tool.Refresh();
  }
  NetTool tool;
};

// An owner's band fields: its "Dist" plays the width, its "Locked" the side.
struct Band {
  Band(NetTool& tool, double width, int side) {
    SetDblAt(owner, NetTool::kDist, width);
    SetIntAt(owner, NetTool::kLocked, side);
    tool.SetWidth(*static_cast<Tag*>(owner.TagAt(NetTool::kDist)));
    tool.SetSide(*static_cast<Tag*>(owner.TagAt(NetTool::kLocked)));
  }
  double Width() const { return DblAt(owner, NetTool::kDist); }
  int Side() const { return owner.TagInt(NetTool::kLocked); }
  NetTool owner;
};

bool Observed(const BTool& tool, const Hnd* h) {
  for (int i = 0; i < tool.hnds.count; ++i)
    if (tool.hnds.items[i]->Obj() == h) return true;
  return false;
}

bool AllObservedAlive(const BTool& tool) {
  for (int i = 0; i < tool.hnds.count; ++i)
    if (!tool.hnds.items[i]->Obj()) return false;
  return true;
}

// ------------------------------------------------------------ width handle

TEST(NetToolHnds, WidthHandleSitsBesideTheFirstSegment) {
  // J = X x N = (0,-1,0) for a segment along +x on the horizontal plane.
  const struct {
    int side;
    V3 at;
  } cases[] = {{0, {2, -0.3, 0}}, {1, {2, 0.3, 0}}, {2, {2, -0.15, 0}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.side);
    PhasedChain c({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
    Band band(c.tool, 0.3, k.side);
    c.tool.RefreshWidthHnd();
    Hnd* h = c.tool.WidthHnd.Obj();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsCsHnd());
    EXPECT_TRUE(h->enabled);
    EXPECT_TRUE(Observed(c.tool, h));
    ExpectAt(h, k.at);
  }
  // A side the rule does not know leaves the handle where it was.
  PhasedChain c({{0, 0, 0}, {4, 0, 0}});
  Band band(c.tool, 0.3, 0);
  c.tool.RefreshWidthHnd();
  Hnd* h = c.tool.WidthHnd.Obj();
  SetIntAt(band.owner, NetTool::kLocked, 7);
  SetDblAt(band.owner, NetTool::kDist, 0.9);
  c.tool.RefreshWidthHnd();
  EXPECT_EQ(c.tool.WidthHnd.Obj(), h);  // made once
  ExpectAt(h, V3(2, -0.3, 0));
}

TEST(NetToolHnds, WidthHandleNeedsBothLinksAndTwoPoints) {
  PhasedChain onlyWidth({{0, 0, 0}, {4, 0, 0}});
  NetTool owner;
  onlyWidth.tool.SetWidth(*static_cast<Tag*>(owner.TagAt(NetTool::kDist)));
  onlyWidth.tool.Refresh();
  onlyWidth.tool.RefreshWidthHnd();
  EXPECT_EQ(onlyWidth.tool.WidthHnd.Obj(), nullptr);

  // One point: the handle is made but cannot be taken; the second point
  // enables and places it at the next refresh.
  PhasedChain one({{0, 0, 0}});
  Band band(one.tool, 0.5, 1);
  one.tool.RefreshWidthHnd();
  ASSERT_NE(one.tool.WidthHnd.Obj(), nullptr);
  EXPECT_FALSE(one.tool.WidthHnd->enabled);
  one.tool.AddPnt(V3(0, 2, 0));
  one.tool.Refresh();
  EXPECT_TRUE(one.tool.WidthHnd->enabled);
  // Along +y, X x N = (1,0,0); side 1 is the other way.
  ExpectAt(one.tool.WidthHnd.Obj(), V3(-0.5, 1, 0));

  // Reset takes the handle away with the chain.
  one.tool.Reset();
  EXPECT_EQ(one.tool.WidthHnd.Obj(), nullptr);
  EXPECT_TRUE(AllObservedAlive(one.tool));
}

TEST(NetToolHnds, DraggingTheWidthHandleSetsWidthAndSide) {
  const struct {
    int side;
    V3 to;
    double width;
    int sideAfter;
  } cases[] = {
      {0, {2, 0.5, 0}, 0.5, 1},   // across the line: the band changes side
      {2, {2, 0.5, 0}, 1.0, 2},   // centred: the handle marks half the band
      {1, {2, -0.4, 0}, 0.4, 0},  //
      {0, {3, -0.2, 1}, std::sqrt(0.2 * 0.2 + 1), 0},
      {1, {9, 0, 0}, 0.0, 0},  // on the line counts as side 0
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.side);
    PhasedChain c({{0, 0, 0}, {4, 0, 0}});
    Band band(c.tool, 0.3, k.side);
    c.tool.RefreshWidthHnd();
    band.owner.Refresh();
    ASSERT_FALSE(band.owner.TagAt(NetTool::kDist)->IsDirty());
    Hnd* h = c.tool.WidthHnd.Obj();
    ASSERT_NE(h, nullptr);
    c.tool.activeHnd = h;
    h->pos = k.to;
    ASSERT_TRUE(c.tool.DragWidthHnd());
    EXPECT_NEAR(band.Width(), k.width, 1e-12);
    EXPECT_EQ(band.Side(), k.sideAfter);
    // The owner learns of the new width.
    EXPECT_TRUE(band.owner.TagAt(NetTool::kDist)->IsDirty());
  }
}

TEST(NetToolHnds, WidthDragKeepsTheHandleWhereItWasPut) {
  // Dragged to either side, the next placement puts it back on the spot.
  for (const V3& to : {V3(1, 0.7, 0), V3(3, -0.25, 0)}) {
    PhasedChain c({{0, 0, 0}, {4, 0, 0}});
    Band band(c.tool, 0.3, 0);
    c.tool.RefreshWidthHnd();
    Hnd* h = c.tool.WidthHnd.Obj();
    c.tool.activeHnd = h;
    h->pos = to;
    c.tool.DragWidthHnd();
    c.tool.RefreshWidthHnd();
    ExpectAt(h, V3(2, to.y, 0));
  }
}

TEST(NetToolHnds, WidthDragRefusesWhatItCannotMeasure) {
  PhasedChain c({{0, 0, 0}, {4, 0, 0}});
  Band band(c.tool, 0.3, 0);
  c.tool.RefreshWidthHnd();
  Hnd* h = c.tool.WidthHnd.Obj();
  // Not the active handle: nothing.
  h->pos = V3(2, 5, 0);
  EXPECT_FALSE(c.tool.DragWidthHnd());
  EXPECT_EQ(band.Width(), 0.3);
  // A handle at no place leaves the owner's values as they were.
  c.tool.activeHnd = h;
  h->pos = V3(std::nan(""), 0, 0);
  EXPECT_TRUE(c.tool.DragWidthHnd());
  EXPECT_EQ(band.Width(), 0.3);
  EXPECT_EQ(band.Side(), 0);
  // A chain whose first segment has no length gives no direction: the
  // width is the distance from the first point, the side 0.
  PhasedChain zero({{1, 1, 0}, {1, 1, 0}});
  Band b2(zero.tool, 0.3, 1);
  zero.tool.RefreshWidthHnd();
  zero.tool.activeHnd = zero.tool.WidthHnd.Obj();
  zero.tool.WidthHnd->pos = V3(1, 3, 0);
  EXPECT_TRUE(zero.tool.DragWidthHnd());
  EXPECT_NEAR(b2.Width(), 2.0, 1e-12);
  EXPECT_EQ(b2.Side(), 0);
}

// ---------------------------------------------------------- tangent handles

void TurnTangent(NetTool& tool, int on) {
  tool.SetTagInt(NetTool::kTangent, on);
  tool.Refresh();
}

TEST(NetToolHnds, TangentHandlesAcrossTheEndPoints) {
  PhasedChain c({{0, 0, 0}, {10, 0, 0}});
  TurnTangent(c.tool, 1);
  ASSERT_EQ(c.tool.TanHnds.count, 4);
  Hnd** t = c.tool.TanHnds.items;
  ExpectAt(t[0], V3(0, -3, 0));
  ExpectAt(t[1], V3(0, 3, 0));
  ExpectAt(t[2], V3(10, 3, 0));
  ExpectAt(t[3], V3(10, -3, 0));
  const Hnd* first = c.tool.PointAt(0)->PntHnd.Obj();
  const Hnd* last = c.tool.PointAt(1)->PntHnd.Obj();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(t[i]->IsCsHnd());
    EXPECT_TRUE(Observed(c.tool, t[i]));
    const auto* pc = dynamic_cast<const PivConstr*>(t[i]->constraint.Obj());
    ASSERT_NE(pc, nullptr) << i;
    EXPECT_EQ(pc->pivotHnd.Obj(), i < 2 ? first : last) << i;
  }
  // Only the tangents can be taken while they are shown.
  EXPECT_FALSE(first->enabled);
  EXPECT_FALSE(last->enabled);

  // Each pair stays a straight line through its end point.
  const struct {
    int dragged;
    V3 to, partner;
  } drags[] = {{0, {1, -2, 0}, {-1, 2, 0}}, {1, {0, 4, 0}, {0, -4, 0}}, {3, {12, -1, 0}, {8, 1, 0}},
               {2, {10, 5, 1}, {10, -5, -1}}};
  for (const auto& d : drags) {
    SCOPED_TRACE(d.dragged);
    c.tool.activeHnd = t[d.dragged];
    t[d.dragged]->pos = d.to;
    ASSERT_TRUE(c.tool.MirrorTanHnd());
    ExpectAt(t[d.dragged ^ 1], d.partner);
    EXPECT_EQ(t[d.dragged ^ 1]->downPos, t[d.dragged ^ 1]->pos);
  }
  // A point handle is not a tangent handle.
  c.tool.ChangeIndex(0);
  EXPECT_FALSE(c.tool.MirrorTanHnd());

  // Off: the handles go and the points can be dragged again; on again: at
  // fresh positions.
  TurnTangent(c.tool, 0);
  EXPECT_EQ(c.tool.TanHnds.count, 0);
  EXPECT_TRUE(AllObservedAlive(c.tool));
  EXPECT_TRUE(first->enabled);
  EXPECT_TRUE(last->enabled);
  TurnTangent(c.tool, 1);
  ASSERT_EQ(c.tool.TanHnds.count, 4);
  ExpectAt(c.tool.TanHnds.items[0], V3(0, -3, 0));
  ExpectAt(c.tool.TanHnds.items[2], V3(10, 3, 0));
}

TEST(NetToolHnds, TangentFallsBackToOffWhereItCannotBeShown) {
  g_opt = new Opt;
  SetIntAt(*g_opt, g_opt->FindTag("AutoLock"), 0);
  {
    PhasedChain locked({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    locked.tool.Close();
    locked.tool.Refresh();
    ASSERT_EQ(locked.tool.TagInt(NetTool::kLocked), 1);
    PhasedChain one({{0, 0, 0}});
    for (NetTool* tool : {&locked.tool, &one.tool}) {
      TurnTangent(*tool, 1);
      EXPECT_EQ(tool->TagInt(NetTool::kTangent), 0);
      EXPECT_EQ(tool->TanHnds.count, 0);
      for (int i = 0; i < tool->PointCount(); ++i) EXPECT_TRUE(tool->PointAt(i)->PntHnd->enabled);
    }
    // Shown on an open chain, turned on again after locking: they go.
    PhasedChain open({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    TurnTangent(open.tool, 1);
    ASSERT_EQ(open.tool.TanHnds.count, 4);
    open.tool.Close();
    open.tool.Refresh();
    EXPECT_EQ(open.tool.TanHnds.count, 4);  // kept until "Tangent" changes
    TurnTangent(open.tool, 1);
    EXPECT_EQ(open.tool.TanHnds.count, 0);
    EXPECT_EQ(open.tool.TagInt(NetTool::kTangent), 0);
    EXPECT_TRUE(open.tool.PointAt(0)->PntHnd->enabled);
    EXPECT_TRUE(AllObservedAlive(open.tool));
  }
  g_opt.ResetObj();
}

TEST(NetToolHnds, TangentButtonOnlyOnAnOpenChain) {
  g_opt = new Opt;
  SetIntAt(*g_opt, g_opt->FindTag("AutoLock"), 0);
  {
    PhasedChain c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    c.tool.IniTangent();
    ASSERT_NE(c.tool.TanBut.Obj(), nullptr);
    c.tool.Dirty();
    c.tool.Refresh();
    EXPECT_TRUE(c.tool.TanBut->shown);
    // The last point on the first: lockable, not locked.
    c.tool.AddPnt(V3(0, 0, 0));
    c.tool.Refresh();
    ASSERT_TRUE(c.tool.IsLockable());
    EXPECT_FALSE(c.tool.TanBut->shown);
    c.tool.LockUnLock();
    c.tool.Refresh();
    ASSERT_EQ(c.tool.TagInt(NetTool::kLocked), 1);
    EXPECT_FALSE(c.tool.TanBut->shown);
    c.tool.DeleteLast();  // unlocks
    c.tool.Refresh();
    EXPECT_TRUE(c.tool.TanBut->shown);
  }
  g_opt.ResetObj();
}

// ---------------------------------------------------- work plane's origin

TEST(NetToolHnds, MovingThePlaneOriginKeepsThePointsInPlace) {
  const V3 world[] = {{1, 0, 0}, {3, 0, 0}, {3, 2, 0.5}};
  PhasedChain c({world[0], world[1], world[2]});
  const BRay<double> ray = c.tool.ToolRay();
  // The plane's corner moves by (1, -2) in its own x and y.
  c.tool.WorkUcs()->csys.origin = V3(1, -2, 0);
  c.tool.WorkUcsOriginModif(Vec2<double>(1, -2));
  EXPECT_TRUE(c.tool.IsDirty());
  c.tool.Refresh();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    V3 w;
    c.tool.PointAt(i)->CalcPosWorld(w);
    EXPECT_NEAR((w - world[i]).Len(), 0.0, 1e-12);
    ExpectAt(c.tool.PointAt(i)->PntHnd.Obj(), world[i]);
    EXPECT_NEAR((c.tool.PointAt(i)->Pos() - (world[i] - V3(1, -2, 0))).Len(), 0.0, 1e-12);
  }
  EXPECT_EQ(c.tool.ToolRay().origin.x, ray.origin.x - 1);
  EXPECT_EQ(c.tool.ToolRay().origin.y, ray.origin.y + 2);
  // The last segment and the lock test still see the same chain.
  EXPECT_NEAR(c.tool.DistanceLast(), std::sqrt(4.25), 1e-12);
}

// ---------------------------------------------------------- retired fields

std::vector<std::uint8_t> Bytes(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  c.Export(w);
  std::vector<std::uint8_t> b(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(b.data(), b.size());
  return b;
}

TEST(NetToolHnds, OldFilesRetiredFieldsAreReadAndDropped) {
  NetPnt oldPoint;
  static_cast<Vec3DCell*>(oldPoint.TagAt(NetPnt::kPos)->GetM())->value = V3(5, 6, 7);
  const std::vector<std::uint8_t> pointBytes = Bytes(oldPoint);
  const std::int32_t right = 1;
  const std::int32_t seven = 7;
  const double width = 0.75;
  const struct {
    const char* name;
    unsigned long long key;
    const void* value;
    std::size_t size;
  } fields[] = {
      {"Side", ec_LRC::kCellSKey, &right, 4},
      {"Width", DistCell::kCellSKey, &width, 8},
      {"PointI", IntCell::kCellSKey, &seven, 4},
      {"Point", NetPnt::kCellSKey, pointBytes.data(), pointBytes.size()},
      {"SingleAll", ec_SingleAll::kCellSKey, &right, 4},
  };
  for (int i = 0; i < 5; ++i) {
    const auto& f = fields[i];
    SCOPED_TRACE(f.name);
    NetTool tool;
    // Found by name and value class up to the version that retired them.
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.5, f.name, f.key, DBL_MAX), 1 + i);
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.5103, f.name, f.key, DBL_MAX), 1 + i);
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.5104, f.name, f.key, DBL_MAX), -1);
    EXPECT_EQ(tool.LegacyTagFindByVerNameKey(5.5, f.name, StringCell::kCellSKey, DBL_MAX), -1);
    SObject<LegacyTag> made;
    tool.AllocLegacyTag(1 + i, made);
    ASSERT_NE(made.Obj(), nullptr);
    EXPECT_STREQ(made->Name().Text(), f.name);
    EXPECT_EQ(made->Get()->CellSKey(), f.key);

    // An owner's band linked to the current "Width" and "Side" keeps its
    // values: the old ones of the same names go nowhere.
    Band band(tool, 0.3, 0);
    const std::vector<std::uint8_t> tree = OneField(f.name, f.key, f.value, f.size, "5.500000");
    MemBlock m;
    m.SetData(tree.data(), tree.size());
    MemBlockR r(m);
    ASSERT_TRUE(tool.Import(r, 5.5));
    EXPECT_EQ(tool.TagCount(), 28);
    EXPECT_EQ(tool.PointCount(), 0);
    EXPECT_EQ(band.Width(), 0.3);
    EXPECT_EQ(band.Side(), 0);
    EXPECT_EQ(tool.TagInt(NetTool::kLocked), 0);
  }
  NetTool tool;
  SObject<LegacyTag> none;
  tool.AllocLegacyTag(6, none);
  EXPECT_EQ(none.Obj(), nullptr);

  // All five in one list, followed by a current field: reading past the
  // retired values lands on it.
  std::vector<std::uint8_t> all = {6, 0, 0, 0};
  auto append = [&all](const std::vector<std::uint8_t>& one) { all.insert(all.end(), one.begin() + 4, one.end()); };
  for (const auto& f : fields) append(OneField(f.name, f.key, f.value, f.size, "5.500000"));
  append(OneDblField("Radius", DblCell::kCellSKey, 0.2, "5.500000"));
  MemBlock m;
  m.SetData(all.data(), all.size());
  MemBlockR r(m);
  ASSERT_TRUE(tool.Import(r, 5.5));
  EXPECT_EQ(tool.Radius(), 0.2);
  EXPECT_EQ(tool.PointCount(), 0);
}

// ------------------------------------------------------------------- panel

// The recording panel, keeping each control's path and a clone of its
// condition and button message, by label (by final name for hidden data).
class ChainPanel : public RecordingPanel {
 public:
  struct Decl {
    std::unique_ptr<TagPath> path;
    SObject<ConditionBase> condition;
    SObject<Cell> message;
  };

  void AddBoolControl(s_PanGenHelper& s, const TagPath& p, const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddBoolControl(s, p, label, c);
    Keep(label, p, c);
  }
  void AddDblControl(s_PanGenHelper& s, const TagPath& p, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override {
    RecordingPanel::AddDblControl(s, p, unit, limits, label, c);
    Keep(label, p, c);
    ranges[label] = {limits.value, limits.range.items[0], limits.range.items[limits.range.count - 1]};
  }
  void AddBtnControl(s_PanGenHelper& s, const TagPath& p, SObject<Cell>& action, const char* label,
                     const ConditionWrapper& c) override {
    RecordingPanel::AddBtnControl(s, p, action, label, c);
    Keep(label, p, c);
    if (action.Obj()) decls[label].message = action->Clone();
  }
  void AddHiddenDataControl(s_PanGenHelper& s, const TagPath& p) override {
    RecordingPanel::AddHiddenDataControl(s, p);
    const ConditionWrapper none;
    Keep(std::string("hidden ") + p.finalName, p, none);
  }

  bool Enabled(const std::string& label) {
    const ConditionBase* c = decls.at(label).condition.Obj();
    return c ? c->Condition(*this) : true;
  }
  // The cell the control's path lands on, and the field index there.
  std::pair<HCell*, int> Target(const std::string& label) {
    for (int i = 0; i < roots.count; ++i) {
      SSlave<HCell> holder;
      Index index;
      if (EvalPath(holder, index, *decls.at(label).path, *roots.items[i]->root.Obj()))
        return {holder.Obj(), index.value};
    }
    return {nullptr, -2};
  }

  std::map<std::string, Decl> decls;
  std::map<std::string, std::vector<double>> ranges;

 private:
  void Keep(const std::string& name, const TagPath& p, const ConditionWrapper& c) {
    Decl& d = decls[name];
    d.path = std::make_unique<TagPath>(p);
    if (!c.IsEmpty()) d.condition = c.CloneCondition();
  }
};

TEST(NetToolPanel, DeclaresTheChainControlsOnTheirFields) {
  g_opt = new Opt;
  {
    ChainPanel panel;
    s_PanGenHelper gen;
    NetTool::AddChainPanel(panel, gen);
    const std::vector<std::string> expected = {
        "Bool Locked Locked?",      "Bool AutoLock Auto Lock",  "Btn  Close act",      "Btn  Delete last act",
        "Separator",                "Dbl Dist Distance u1?",   "Dbl Angle Angle u2?", "Hidden Points"};
    EXPECT_EQ(panel.calls, expected);
    EXPECT_EQ(panel.ranges["Distance"], (std::vector<double>{0.0, 0.0, DBL_MAX}));
    EXPECT_EQ(panel.ranges["Angle"], (std::vector<double>{0.0, -std::numbers::pi, std::numbers::pi}));

    PhasedChain c({{0, 0, 0}, {1, 0, 0}});
    panel.AddTagsRootPath(c.tool, e_RootPathMode_Own);
    panel.AddTagsRootPath(*g_opt, e_RootPathMode_Shared);
    const struct {
      const char* label;
      HCell* cell;
      int index;
    } targets[] = {
        {"Locked", &c.tool, NetTool::kLocked},     {"Auto Lock", g_opt.Obj(), g_opt->FindTag("AutoLock")},
        {"Close", &c.tool, -1},                    {"Delete last", &c.tool, -1},
        {"Distance", &c.tool, NetTool::kDist},     {"Angle", &c.tool, NetTool::kAngle},
        {"hidden Points", &c.tool, NetTool::kPoints},
    };
    for (const auto& k : targets) {
      SCOPED_TRACE(k.label);
      const auto [cell, index] = panel.Target(k.label);
      EXPECT_EQ(cell, k.cell);
      EXPECT_EQ(index, k.index);
    }
    char text[64];
    std::snprintf(text, sizeof text, "NetTool(%llx)", NetTool::kCellSKey);
    EXPECT_STREQ(panel.decls.at("Close").path->text.Text(), text);
  }
  g_opt.ResetObj();
}

TEST(NetToolPanel, ButtonsSendTheirMessagesToTheTool) {
  ChainPanel panel;
  s_PanGenHelper gen;
  NetTool::AddChainPanel(panel, gen);
  PhasedChain c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  panel.AddTagsRootPath(c.tool, e_RootPathMode_Own);
  auto press = [&](const char* label) {
    const auto [cell, index] = panel.Target(label);
    ASSERT_EQ(cell, &c.tool);
    ASSERT_NE(panel.decls.at(label).message.Obj(), nullptr);
    cell->Processing(*panel.decls.at(label).message);
    c.tool.Refresh();
  };
  press("Close");
  EXPECT_EQ(c.tool.TagInt(NetTool::kLocked), 1);
  press("Delete last");
  EXPECT_EQ(c.tool.TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(c.tool.PointCount(), 3);
  press("Delete last");
  EXPECT_EQ(c.tool.PointCount(), 2);
}

TEST(NetToolPanel, EnableConditionsFollowTheChain) {
  g_opt = new Opt;
  SetIntAt(*g_opt, g_opt->FindTag("AutoLock"), 0);
  {
    ChainPanel panel;
    s_PanGenHelper gen;
    NetTool::AddChainPanel(panel, gen);
    const char* labels[] = {"Locked", "Auto Lock", "Close", "Delete last", "Distance", "Angle"};
    auto enabled = [&](NetTool& tool) {
      panel.roots.Reset();
      panel.AddTagsRootPath(tool, e_RootPathMode_Own);
      std::string s;
      for (const char* l : labels) s += panel.Enabled(l) ? '1' : '0';
      return s;
    };
    NetTool unphased;
    EXPECT_EQ(enabled(unphased), "011100");

    PhasedChain two({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(enabled(two.tool), "011110");
    two.tool.ChangeIndex(0);  // not the last point
    EXPECT_EQ(enabled(two.tool), "011100");

    // Three points with work-plane handles (mode 1).
    NetTool planar;
    planar.WorkUcs()->Alloc(CSys<double>());
    planar.IniMode(1);
    planar.SetTagInt(CsTool::kPhase, 1);
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}) planar.AddPnt(p);
    planar.ChangeIndex(2);
    planar.Refresh();
    EXPECT_EQ(enabled(planar), "011111");
    // Lockable: the last point on the first; then locked.
    planar.AddPnt(V3(0, 0, 0));
    planar.ChangeIndex(3);
    planar.Refresh();
    ASSERT_TRUE(planar.IsLockable());
    EXPECT_EQ(enabled(planar)[0], '1');
    planar.LockUnLock();
    planar.Refresh();
    ASSERT_FALSE(planar.IsLockable());
    EXPECT_EQ(enabled(planar)[0], '1');

    // No chain tool among the roots: the tool's controls are disabled.
    panel.roots.Reset();
    panel.AddTagsRootPath(*g_opt, e_RootPathMode_Shared);
    EXPECT_FALSE(panel.Enabled("Locked"));
    EXPECT_FALSE(panel.Enabled("Distance"));
    EXPECT_FALSE(panel.Enabled("Angle"));
  }
  g_opt.ResetObj();
}

}  // namespace
