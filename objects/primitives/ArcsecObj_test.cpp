/*
 * Checks the arc-section object without a host: its fields and defaults, the geometry it builds,
 * the import of older trees and the rows of its panel. Most geometry tests set fields by name, use
 * Arc to make the arc valid, call Refresh and count polygons or corners. The options test also
 * needs a live options root, which OptGuard supplies, and has to fill it before IniObj links the
 * object to it. Import tests build a small tree in memory and look at where its values arrive.
 */
#include "objects/primitives/ArcsecObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/HostEditFixture_testutil.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/primitives/ArcsecObjOpt.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/ArcTool.h"
#include "ui/panels/PanelMarkers.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps a global options root alive for one scope. Declare it before the object under test, so
// that the object, destroyed first, never outlives the options it is linked to.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// The name has to be one of the cell's fields, as the lookup's result is used unchecked.
Tag& TagIn(HCell& cell, const char* name) { return *static_cast<Tag*>(cell.TagAt(cell.FindTag(name))); }
HCell& OptionCell(const char* name) { return *static_cast<HCell*>(TagIn(*g_opt.Obj(), name).GetM()); }
double Dbl(HCell& cell, const char* name) { return static_cast<const DblCell*>(TagIn(cell, name).Get())->value; }
void SetDbl(HCell& cell, const char* name, double v) { static_cast<DblCell*>(TagIn(cell, name).GetDirt())->value = v; }

// A valid arc: radius 1, a quarter turn, placed.
void Arc(ArcsecObj& o, double angle = kPi / 2) {
  // Radius and angle alone don't make the arc valid; the phase has to be 1 too. The closing Dirty
  // makes the next Refresh build.
  ArcTool& arc = *o.ArcT();
  SetDbl(*arc.Size(), "Radius", 1);
  SetDbl(*arc.Size(), "Angle", angle);
  arc.SetTagInt(CsTool::kPhase, 1);
  o.Dirty();
}

TEST(ArcsecObj, FieldsAndDefaults) {
  ArcsecObj o;
  EXPECT_STREQ(o.CellName(), "ArcsecObj");
  EXPECT_EQ(o.BaseCellSKey(), BoolObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "BoolOpt", "ArcT", "Data", "Pan"};
  // Three fields come from the base and three from the object, which is why kArcT is 3.
  ASSERT_EQ(o.TagCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]) << i;
  for (const auto& [name, v] :
       std::map<std::string, int>{{"Mode", 2}, {"Sides", 4}, {"Invert", 0}, {"ShowDim", 0}, {"ShowAng", 0}})
    EXPECT_EQ(TagIn(*o.Data(), name.c_str()).Int(), v) << name;
  EXPECT_EQ(Dbl(*o.Data(), "InvRad"), 1.0);
  EXPECT_STREQ(o.StartNote(), "Create Arc");
  EXPECT_EQ(o.Tool(), o.ArcT());
  EXPECT_EQ(o.CSysOwner(), 0);
  std::unique_ptr<Cell> made(CreateByKey(ArcsecObj::kCellSKey));
  EXPECT_NE(dynamic_cast<ArcsecObj*>(made.get()), nullptr);
}

TEST(ArcsecObj, SectorRingAndInvalidArc) {
  // With the default 4 sides a quarter turn has 5 arc points. The sector adds the centre, giving
  // 6; the ring has a second arc of 5, giving 10.
  const struct {
    const char* what;
    int invert;
    double invRad;
    bool valid;
    int points;  // of the one flat face
  } cases[] = {
      {"a sector whatever the width", 0, 0.5, true, 6},
      {"a ring of width 0.5", 1, 0.5, true, 10},
      {"no valid arc", 0, 0.5, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArcsecObj o;
    *TagIn(*o.Data(), "Invert").IntM() = c.invert;
    SetDbl(*o.Data(), "InvRad", c.invRad);
    if (c.valid) Arc(o);
    // Marks the case without an arc dirty as well. Otherwise Refresh could return early, and the
    // object would be empty for the wrong reason.
    o.Dirty();
    o.Refresh();
    if (!c.valid) {
      EXPECT_TRUE(o.IsEmpty());
      EXPECT_FALSE(o.AllocArcsec());
      continue;
    }
    ASSERT_EQ(o.polys->pols.count, 1);
    EXPECT_EQ(o.polys->pols.items[0]->corners.count, c.points);
  }
}

TEST(ArcsecObj, DepthOnlyIn3DAndTheOptionsAfterIniObj) {
  OptGuard opts;
  *TagIn(OptionCell("Arcsec"), "Sides").IntM() = 2;
  *TagIn(OptionCell("Prim"), "DepthType").IntM() = 1;
  SetDbl(OptionCell("Prim"), "Depth", 0.5);
  ArcsecObj o;
  // The options are changed before this call, so the 2 sides and the depth of 0.5 can only have
  // come through the links.
  o.IniObj();
  EXPECT_EQ(TagIn(*o.Data(), "Sides").Int(), 2);
  Arc(o);
  o.Refresh();
  // 2 sides per quarter: 3 arc points; a sector with depth has n + 3 faces.
  EXPECT_EQ(o.polys->pols.count, 6);
  // Only the type changes. The depth stays 0.5, yet one flat face is left.
  o.ArcT()->SetTagInt(CsTool::kDepthType, 0);
  o.Dirty();
  o.Refresh();
  EXPECT_EQ(o.polys->pols.count, 1);
}

std::vector<std::uint8_t> EnumField(const char* name, unsigned long long key, std::int32_t v, const char* ver) {
  return OneField(name, key, &v, sizeof v, ver);
}

// 5.5103: the sides, ring switch and width go into "Data", the depth into
// the arc; the panel and output kind are read and dropped. A 5.6 tree with
// the same names skips them.
TEST(ArcsecObj, OlderTreesForwardTheirFields) {
  // Gives the empty "Pan" field a valid address; its size is passed as 0.
  const std::uint8_t none = 0;
  for (const char* v : {"5.510300", "5.600000"}) {
    SCOPED_TRACE(v);
    ArcsecObj o;
    const auto tree = FieldsTree({OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                  EnumField("PolygonsNurbs", ec_PolysType::kCellSKey, 1, v),
                                  OneDblField("PrimDepth", DistCell::kCellSKey, 0.75, v),
                                  OneIntField("Sides", 6, v), OneIntField("Invert", 1, v),
                                  OneDblField("InvRad", DistCell::kCellSKey, 0.25, v)});
    ASSERT_TRUE(ImportBytes(o, tree, std::stod(v)));
    // The limit is inclusive: 5.5103 still forwards its values, while 5.6 leaves the defaults of 4
    // sides, no ring, width 1.0 and depth 0.
    const bool old = std::stod(v) <= 5.5103;
    EXPECT_EQ(TagIn(*o.Data(), "Sides").Int(), old ? 6 : 4);
    EXPECT_EQ(TagIn(*o.Data(), "Invert").Int(), old ? 1 : 0);
    EXPECT_EQ(Dbl(*o.Data(), "InvRad"), old ? 0.25 : 1.0);
    EXPECT_EQ(o.ArcT()->Depth(), old ? 0.75 : 0.0);
    EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  }
}

// The panel: the arc-section group with "Sides" from 1 and "Inverted
// Radius" only for a ring, the arc's controls, the display switches.
TEST(ArcsecObjPanel, DeclaresItsGroupAndRules) {
  RecordingPanel panel;
  ArcsecObj_DeclarePanel(panel);
  // Finds the first call with exactly this text. A missing one is reported and gives -1 without
  // ending the test, so the position checks after it may fail as well.
  const auto at = [&](const std::string& call) {
    for (size_t i = 0; i < panel.calls.size(); ++i)
      if (panel.calls[i] == call) return static_cast<int>(i);
    ADD_FAILURE() << "no " << call;
    return -1;
  };
  const int group = at("Group  Arc Section 01");
  // Consecutive positions show that the three rows follow the heading with nothing in between.
  EXPECT_EQ(at("Int Sides Sides 1..2147483647"), group + 1);
  EXPECT_EQ(at("Bool Invert Inverted Mode"), group + 2);
  EXPECT_EQ(at("Dbl InvRad Inverted Radius u1?"), group + 3);
  const int sep = at("Separator");
  // Only a lower bound, because the arc's own controls stand between the ring width and the
  // separator and their number isn't fixed here.
  EXPECT_GT(sep, group + 3);
  EXPECT_EQ(at("Bool ShowDim Show Dimension"), sep + 1);
  EXPECT_EQ(at("Bool ShowAng Show Angle"), sep + 2);
  // Equal addresses show that both calls return the one static panel.
  EXPECT_EQ(&ArcsecObj_GetNumPanel(), &ArcsecObj_GetNumPanel());
}

}  // namespace
