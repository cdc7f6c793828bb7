/*
 * Checks the cylinder object through its fields, its built geometry, its links with the options
 * and its reading of older trees. The geometry tests set fields, call Refresh and count points and
 * polygons. The options test needs a global options object first, which a guard creates and
 * releases around it.
 */
#include "objects/primitives/CylObj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/HostEditFixture_testutil.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/CircTool.h"
#include "ui/panels/PanelMarkers.h"

namespace {

// Declare it before the object under test: locals are destroyed in reverse order, so the object
// goes while the options it is linked with still exist. The destructor also runs when an ASSERT
// leaves the test early.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// The name must exist in the cell, since the lookup result is used unchecked.
Tag& TagIn(HCell& cell, const char* name) { return *static_cast<Tag*>(cell.TagAt(cell.FindTag(name))); }
HCell& OptionCell(const char* name) { return *static_cast<HCell*>(TagIn(*g_opt.Obj(), name).GetM()); }
int Walls(const CylObj& o) {
  int n = 0;
  // Counts the polygons whose mark is 8, which leaves out the caps: 8 sides per quarter give 4 x 8
  // = 32.
  for (int i = 0; i < o.polys->pols.count; ++i) n += o.polys->pols.items[i]->freezeMark == 8;
  return n;
}

TEST(CylObj, FieldsAndAnswers) {
  CylObj o;
  EXPECT_STREQ(o.CellName(), "CylObj");
  EXPECT_EQ(o.BaseCellSKey(), BoolObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "BoolOpt", "CirT", "Prim", "Sides", "Offset", "ShowDim", "Pan"};
  // An ASSERT, because the loop below would otherwise read tags that are not there.
  ASSERT_EQ(o.TagCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]) << i;
  EXPECT_EQ(TagIntOf(o.TagAt(CylObj::kPrim)), 0);
  EXPECT_EQ(TagIntOf(o.TagAt(CylObj::kSides)), 4);
  EXPECT_EQ(static_cast<const DblCell*>(o.TagAt(CylObj::kOffset)->Get())->value, 0.1);
  EXPECT_EQ(TagIntOf(o.TagAt(CylObj::kShowDim)), 0);
  EXPECT_TRUE(o.IsTool());
  EXPECT_STREQ(o.StartNote(), "Create Cylinder");
  EXPECT_EQ(o.Tool(), o.CirT());
  EXPECT_EQ(o.CSysOwner(), 0);
  // Creates the object by key, the way a stored tree does, and checks that the registry returns
  // this class.
  std::unique_ptr<Cell> made(CreateByKey(CylObj::kCellSKey));
  EXPECT_NE(dynamic_cast<CylObj*>(made.get()), nullptr);
}

// The object builds from its own fields without waiting for the circle:
// the depth only in 3D, towards -Z of its frame; radius A below 1e-5
// leaves it empty.
TEST(CylObj, DepthOnlyIn3DAndNothingWithoutARadius) {
  // The default 4 sides per quarter make a ring of 16 points. Flat, that is 16 points and 1
  // polygon, and the depth of 5 is ignored. With depth there are two rings, 32 points, and 16
  // walls plus 2 caps make 18 polygons. A radius of 9e-6 is just under the 1e-5 limit.
  const struct {
    int depthType;
    double depth, radius;
    int points, polygons;
  } cases[] = {{0, 5, 1, 16, 1}, {1, 2, 1, 32, 18}, {1, 2, 9e-6, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depthType << " " << c.depth << " " << c.radius);
    CylObj o;
    o.CirT()->SetTagInt(CsTool::kDepthType, c.depthType);
    SetDblAt(*o.CirT(), CsTool::kDepth, c.depth);
    o.CirT()->ChangeRadiusA(c.radius);
    // Refresh returns at once on a clean object, so the mark is set by hand to make sure it
    // builds.
    o.Dirty();
    o.Refresh();
    EXPECT_EQ(o.polys->pnts.pnt.count, c.points);
    EXPECT_EQ(o.polys->pols.count, c.polygons);
    if (c.polygons == 18) {
      // Points 0 to 15 are the first ring, so point 16 starts the far one, at minus the depth.
      EXPECT_EQ(o.polys->pnts.pnt[16].pos.z, -2);
      // In a closed mesh with faces turned consistently, each edge is used once in each direction;
      // a missing cap or a flipped wall would fail this.
      EXPECT_TRUE(mesh_test::EdgesOnceEachWay(mesh_test::FacesOf(*o.polys)));
    }
  }
}

TEST(CylObj, IniObjFollowsTheOptions) {
  OptGuard opts;
  *TagIn(OptionCell("Prim"), "DepthType").IntM() = 1;
  static_cast<DblCell*>(TagIn(OptionCell("Prim"), "Depth").GetM())->value = 1.5;
  *TagIn(OptionCell("Cyl"), "Sides").IntM() = 8;
  CylObj o;
  // The options were changed before this call, so the counts below show that linking brings their
  // values into the object.
  o.IniObj();
  o.CirT()->ChangeRadiusA(1);
  o.Refresh();
  EXPECT_EQ(Walls(o), 32);
  // With 32 points to a ring, index 32 is the first point of the far ring.
  EXPECT_EQ(o.polys->pnts.pnt[32].pos.z, -1.5);
  // The object's own choice reaches the options once it has their focus.
  o.FocusOptTags();
  *static_cast<Tag*>(o.TagAt(CylObj::kSides))->IntDirt() = 2;
  // No call to Dirty is needed here: the write through IntDirt is enough to make this Refresh
  // build again, now with 4 x 2 = 8 walls.
  o.Refresh();
  EXPECT_EQ(Walls(o), 8);
  // The options are refreshed before the check, so that the value chosen on the object has reached
  // them.
  g_opt.Obj()->Refresh();
  EXPECT_EQ(TagIn(OptionCell("Cyl"), "Sides").Int(), 2);
  NumPanel& panel = *o.PanelM();
  std::vector<const Cell*> roots;
  for (int i = 0; i < panel.roots.count; ++i) roots.push_back(panel.roots.items[i]->root.Obj());
  const Cell* autoParent = TagIn(*g_opt.Obj(), "BoolAutoParent").Get();
  // Compares addresses and order: the panel must point at this very object, its circle and its
  // work plane, not at equal copies.
  EXPECT_EQ(roots, (std::vector<const Cell*>{autoParent, &o, o.CirT(), o.CirT()->WorkUcs(), g_opt.Obj()}));
}

std::vector<std::uint8_t> EnumField(const char* name, unsigned long long key, std::int32_t v, const char* ver) {
  return OneField(name, key, &v, sizeof v, ver);
}

// Older trees: the parent's name (5.5), the retired panel and the output
// kind (5.5103) are read and dropped; the fields around them still read.
TEST(CylObj, OlderTreesDropTheRetiredFields) {
  // The retired name and panel are stored with a size of 0, so this byte only supplies a valid
  // address.
  const std::uint8_t none = 0;
  // The second version is the last one for which the legacy rows of the panel and the output kind
  // still apply.
  for (const char* v : {"5.500000", "5.510300"}) {
    SCOPED_TRACE(v);
    CylObj o;
    const double version = std::stod(v);
    const auto tree = FieldsTree({OneField("ParentName", StringCell::kCellSKey, &none, 0, v),
                                  OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                  EnumField("PolygonsNurbs", ec_PolysType::kCellSKey, 1, v),
                                  EnumField("Prim", ec_CylPrim::kCellSKey, 2, v)});
    ASSERT_TRUE(ImportBytes(o, tree, version));
    // "Prim" comes last in the tree, after the retired fields, so reading 2 and not the default 0
    // shows that they were stepped over correctly.
    EXPECT_EQ(TagIntOf(o.TagAt(CylObj::kPrim)), 2);
    EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  }
}

}  // namespace
