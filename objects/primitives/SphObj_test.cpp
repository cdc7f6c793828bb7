/*
 * Checks the sphere object from its fields to its built points: the field order and defaults, the
 * empty result for unfinished or tiny input, the semi-axes, the links with the options and the
 * reading of older trees. Most build checks go through Circle, which fills the object's own circle
 * and then refreshes the object. Point counts and extents stand in for the shape, and tests that
 * need options put them into the global g_opt through OptGuard.
 */
#include "objects/primitives/SphObj.h"

#include <gtest/gtest.h>

#include <cmath>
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
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/CircTool.h"
#include "ui/panels/PanelMarkers.h"

namespace {

// Clears the global again when the scope ends, also when an ASSERT leaves the test early, so the
// next test starts without options.
struct OptGuard {
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// The name must exist in the cell, because the tag found is dereferenced unchecked.
Tag& TagIn(HCell& cell, const char* name) { return *static_cast<Tag*>(cell.TagAt(cell.FindTag(name))); }
HCell& OptionCell(const char* name) { return *static_cast<HCell*>(TagIn(*g_opt.Obj(), name).GetM()); }

// The largest |coordinate| of the object's points along each axis.
Vec3<double> Extent(const SphObj& o) {
  Vec3<double> e(0, 0, 0);
  for (int i = 0; i < o.polys->pnts.pnt.count; ++i) {
    const Vec3<double>& p = o.polys->pnts.pnt[i].pos;
    e = Vec3<double>(std::max(e.x, std::fabs(p.x)), std::max(e.y, std::fabs(p.y)), std::max(e.z, std::fabs(p.z)));
  }
  return e;
}

// A complete circle of the given mode, radii and depth.
void Circle(SphObj& o, int mode, double rA, double rB, int depthType, double depth) {
  CircTool& c = *o.CirT();
  c.ChangeMode(mode);
  c.ChangeRadiusA(rA);
  c.ChangeRadiusB(rB);
  c.SetTagInt(CsTool::kDepthType, depthType);
  SetDblAt(c, CsTool::kDepth, depth);
  c.SetTagInt(CsTool::kPhase, 1);
  // Refresh returns at once on an object that is not dirty, so the mark has to be set before it
  // for the build to run.
  o.Dirty();
  o.Refresh();
}

TEST(SphObj, FieldsAndAnswers) {
  SphObj o;
  EXPECT_STREQ(o.CellName(), "SphObj");
  EXPECT_EQ(o.BaseCellSKey(), BoolObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "BoolOpt", "CirT", "Sides", "ShowRad", "Pan"};
  ASSERT_EQ(o.TagCount(), 7);
  // The names are checked by position because the object finds its fields by index.
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]) << i;
  EXPECT_EQ(TagIntOf(o.TagAt(SphObj::kSides)), 4);
  EXPECT_EQ(TagIntOf(o.TagAt(SphObj::kShowRad)), 0);
  EXPECT_TRUE(o.IsTool());
  EXPECT_STREQ(o.StartNote(), "Create Sphere");
  EXPECT_EQ(o.Tool(), o.CirT());
  EXPECT_EQ(o.CSysOwner(), 0);
  // Never flat, whatever the circle's depth type.
  for (const int depthType : {0, 1}) {
    o.CirT()->SetTagInt(CsTool::kDepthType, depthType);
    EXPECT_FALSE(o.Is2d());
  }
  // Making the object from its key covers the registry path that a stored tree uses.
  std::unique_ptr<Cell> made(CreateByKey(SphObj::kCellSKey));
  EXPECT_NE(dynamic_cast<SphObj*>(made.get()), nullptr);
}

TEST(SphObj, NothingUntilTheCircleIsComplete) {
  SphObj o;
  o.CirT()->ChangeRadiusA(1);
  o.Dirty();
  o.Refresh();
  EXPECT_EQ(o.polys->pnts.pnt.count, 0);
  // The direct call must refuse as well: the radius is set but the phase is not, so the circle
  // does not count as complete.
  EXPECT_FALSE(o.AllocSph());
  EXPECT_EQ(o.polys->pols.count, 0);
}

// The semi-axes from the circle: the depth counts whenever it is not 0,
// also in 2D; radius B only when elliptic.
TEST(SphObj, SemiAxesFromTheCircle) {
  const struct {
    const char* what;
    int mode;
    double rA, rB;
    int depthType;
    double depth;
    Vec3<double> extent;
  } cases[] = {
      {"sphere", 0, 2, 5, 1, 0, {2, 2, 2}},
      {"elliptic, depth 0: symmetric about X", 3, 2, 1, 1, 0, {2, 1, 1}},
      {"depth in 3D", 0, 2, 5, 1, 3, {2, 2, 3}},
      {"depth left in 2D still shapes it", 3, 2, 1, 0, -4, {2, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SphObj o;
    Circle(o, c.mode, c.rA, c.rB, c.depthType, c.depth);
    // The default of 4 sides per quarter circle gives 16 points around and 7 rings between the two
    // poles: 7 * 16 + 2 = 114.
    ASSERT_EQ(o.polys->pnts.pnt.count, 114);
    const Vec3<double> e = Extent(o);
    // The tight tolerance works because whole quarters put points exactly on the axes, so the
    // largest coordinate is the semi-axis itself; a depth of -4 shows as 4.
    EXPECT_NEAR(e.x, c.extent.x, 1e-12);
    EXPECT_NEAR(e.y, c.extent.y, 1e-12);
    EXPECT_NEAR(e.z, c.extent.z, 1e-12);
    const auto faces = mesh_test::FacesOf(*o.polys);
    // Each edge used once in each direction means a closed surface with consistent winding; only
    // then does the sign of the volume below tell which way the faces look.
    EXPECT_TRUE(mesh_test::EdgesOnceEachWay(faces));
    // Facing out.
    EXPECT_GT(mesh_test::EnclosedVolume(faces), 0);
  }
  // A radius A below 1e-5 leaves the object empty.
  SphObj small;
  // 9e-6 lies just under the limit of 1e-5, and the phase is set, so the radius alone is what
  // stops the build.
  Circle(small, 0, 9e-6, 0, 0, 0);
  EXPECT_EQ(small.polys->pnts.pnt.count, 0);
}

TEST(SphObj, IniObjFollowsTheOptions) {
  // Declared before the object, so the object is destroyed first, while the options it is linked
  // with still exist.
  OptGuard opts;
  *TagIn(OptionCell("Sph"), "Sides").IntM() = 2;
  *TagIn(OptionCell("Sph"), "ShowRad").IntM() = 1;
  *TagIn(OptionCell("Sph"), "Mode").IntM() = 3;
  // The circle's depth is linked with no option.
  static_cast<DblCell*>(TagIn(OptionCell("Prim"), "Depth").GetM())->value = 1.5;
  SphObj o;
  o.IniObj();
  EXPECT_EQ(TagIntOf(o.TagAt(SphObj::kSides)), 2);
  EXPECT_EQ(TagIntOf(o.TagAt(SphObj::kShowRad)), 1);
  EXPECT_EQ(o.CirT()->Mode(), 3);
  EXPECT_EQ(o.CirT()->Depth(), 0);
  o.CirT()->ChangeRadiusA(1);
  o.CirT()->SetTagInt(CsTool::kPhase, 1);
  o.Dirty();
  o.Refresh();
  // With 2 sides per quarter there are 8 points around and 3 rings: 3 * 8 + 2 = 26.
  EXPECT_EQ(o.polys->pnts.pnt.count, 26);
  // The object's choice reaches the options once it has their focus.
  o.FocusOptTags();
  *static_cast<Tag*>(o.TagAt(SphObj::kSides))->IntDirt() = 1;
  o.Refresh();
  // With 1 side per quarter a single ring of 4 and the two poles remain, 6 points in all.
  EXPECT_EQ(o.polys->pnts.pnt.count, 6);
  g_opt.Obj()->Refresh();
  EXPECT_EQ(TagIn(OptionCell("Sph"), "Sides").Int(), 1);
  NumPanel& panel = *o.PanelM();
  std::vector<const Cell*> roots;
  for (int i = 0; i < panel.roots.count; ++i) roots.push_back(panel.roots.items[i]->root.Obj());
  const Cell* autoParent = TagIn(*g_opt.Obj(), "BoolAutoParent").Get();
  // The last four follow the order of the calls in PrimAddToolRoots; the first root is not added
  // by that function.
  EXPECT_EQ(roots, (std::vector<const Cell*>{autoParent, &o, o.CirT(), o.CirT()->WorkUcs(), g_opt.Obj()}));
}

std::vector<std::uint8_t> EnumField(const char* name, unsigned long long key, std::int32_t v, const char* ver) {
  return OneField(name, key, &v, sizeof v, ver);
}

// Older trees: the parent's name (5.5), the retired panel and the output
// kind (5.5103) are read and dropped; the fields around them still read.
TEST(SphObj, OlderTreesDropTheRetiredFields) {
  const std::uint8_t none = 0;
  const std::int32_t sides = 7;
  for (const char* v : {"5.500000", "5.510300"}) {
    SCOPED_TRACE(v);
    SphObj o;
    // Parsing "5.510300" gives the same double as the literal 5.5103 in the legacy table, so the
    // second pass runs exactly on the limit, which must still count as old.
    const double version = std::stod(v);
    const auto tree = FieldsTree({OneField("ParentName", StringCell::kCellSKey, &none, 0, v),
                                  OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                  EnumField("PolygonsNurbs", ec_PolysType::kCellSKey, 1, v),
                                  OneField("Sides", IntCell::kCellSKey, &sides, sizeof sides, v)});
    ASSERT_TRUE(ImportBytes(o, tree, version));
    // The default is 4, so 7 proves that the field was read although it comes after the dropped
    // ones.
    EXPECT_EQ(TagIntOf(o.TagAt(SphObj::kSides)), 7);
    EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  }
}

}  // namespace
