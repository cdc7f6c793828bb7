// The n-gon roof object: its fields, the values older trees kept on it,
// its option links, and the roof it builds once its circle is complete.

#include "objects/roofs/NGonRoofObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/roofs/NGonRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

namespace {

constexpr double kPi = std::numbers::pi;

class NGonRoofObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
  }
  static HCell* OptionSet(const char* name) {
    int serial = 0;
    return dynamic_cast<HCell*>(static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980(name, serial)))->GetM());
  }
  static int IntIn(HCell& c, int i) { return static_cast<Tag*>(c.TagAt(i))->Int(); }
  // The circle input complete, of radius r about its origin.
  static void Complete(NGonRoofObj& o, double r) {
    CircTool& c = *o.CirT();
    if (c.WorkUcs()) c.WorkUcs()->Alloc(CSys<double>());
    c.ChangeRadiusA(r);
    c.ChangeRadiusB(r);
    c.SetTagInt(CsTool::kPhase, 1);
  }
};

TEST_F(NGonRoofObjTest, FieldsAndAnswers) {
  NGonRoofObj o;
  const char* const names[] = {"SetSuggest", "UV", "BoolOpt", "CirT", "Data", "Roof", "Pan"};
  ASSERT_EQ(o.TagCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(NGonRoofObj::StatTagFind(names[i]), i);
  }
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kMode), 0);
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kTipEdge), 0);
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kSides), 8);
  EXPECT_STREQ(o.CellName(), "NGonRoofObj");
  EXPECT_STREQ(o.StartNote(), "Create Roof");
  EXPECT_TRUE(o.IsTool());
  EXPECT_EQ(o.CSysOwner(), 0);
  EXPECT_EQ(o.Tool(), o.CirT());
  // Changed values come back with the defaults.
  *static_cast<Tag*>(o.Data()->TagAt(NGonRoofObj::kSides))->IntM() = 5;
  o.DefaultTags();
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kSides), 8);
  // A boolean mode other than off makes the object a modifier.
  EXPECT_FALSE(o.IsModify());
  *static_cast<Tag*>(static_cast<HCell*>(static_cast<Tag*>(o.TagAt(BoolObj::kBoolOpt))->GetM())->TagAt(0))->IntM() = 1;
  EXPECT_TRUE(o.IsModify());
}

// A tree of 5.51 with the tip or edge choice, the sides and the slope on
// the object: they land in "Data" and "Roof"; the retired panel is dropped.
TEST_F(NGonRoofObjTest, OlderRoofsForwardTheirValues) {
  const char* v = "5.510000";
  const std::uint8_t none = 0;
  const std::int32_t edge = 1, sides = 5;
  const auto tree = FieldsTree({OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                OneField("TipEdge", ec_RoofTipEdge::kCellSKey, &edge, 4, v),
                                OneField("Sides", IntCell::kCellSKey, &sides, 4, v),
                                OneDblField("SideSlope", DblCell::kCellSKey, 0.3, v)});
  NGonRoofObj o;
  ASSERT_TRUE(ImportBytes(o, tree, 5.51));
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kTipEdge), 1);
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kSides), 5);
  EXPECT_EQ(DblAt(*o.Roof(), 1), 0.3);
  EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  EXPECT_EQ(o.LegacyTagFindByVerName(5.6, "Sides", DBL_MAX), -1);
}

TEST_F(NGonRoofObjTest, IniObjLinksDataRoofAndTheRoofUvFields) {
  SetIntAt(*OptionSet("NGonRoof"), NGonRoofObj::kSides, 6);
  SetDblAt(*OptionSet("Roof"), 1, 0.5);
  SetIntAt(*OptionSet("RoofUV"), 0, 1);  // "Active"
  NGonRoofObj o;
  o.IniObj();
  EXPECT_TRUE(o.initialised);
  EXPECT_EQ(IntIn(*o.Data(), NGonRoofObj::kSides), 6);
  EXPECT_EQ(DblAt(*o.Roof(), 1), 0.5);
  st_UV_OPTIONS uv;
  o.FillUvOptions(uv);
  EXPECT_EQ(uv.Active, 1);
}

// No roof before the circle is complete; then the default roof: eight
// triangles to the apex tan(45 degrees) x 1 above the centre and the base.
TEST_F(NGonRoofObjTest, TheRoofWaitsForTheCircle) {
  NGonRoofObj o;
  EXPECT_FALSE(o.AllocNGonRoof());
  EXPECT_EQ(o.polys->pols.count, 0);
  Complete(o, 1);
  EXPECT_TRUE(o.AllocNGonRoof());
  ASSERT_EQ(o.polys->pols.count, 9);
  EXPECT_EQ(o.polys->pnts.pnt.count, 9);
  EXPECT_NEAR(o.polys->pnts.pnt[8].pos.z, 1, 1e-12);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(std::hypot(o.polys->pnts.pnt[i].pos.x, o.polys->pnts.pnt[i].pos.y), 1, 1e-12);
  // "Edge" with 4 sides: corners at (+-1, +-1).
  *static_cast<Tag*>(o.Data()->TagAt(NGonRoofObj::kTipEdge))->IntM() = 1;
  *static_cast<Tag*>(o.Data()->TagAt(NGonRoofObj::kSides))->IntM() = 4;
  o.ResetGeom();
  EXPECT_TRUE(o.AllocNGonRoof());
  ASSERT_EQ(o.polys->pnts.pnt.count, 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(std::fabs(o.polys->pnts.pnt[i].pos.x), 1, 1e-12);
    EXPECT_NEAR(std::fabs(o.polys->pnts.pnt[i].pos.y), 1, 1e-12);
  }
  // A radius of 0 completes the circle but builds nothing.
  o.ResetGeom();
  o.CirT()->ChangeRadiusA(0);
  EXPECT_TRUE(o.AllocNGonRoof());
  EXPECT_EQ(o.polys->pols.count, 0);
}

}  // namespace
