/*
 * Tests the box object from its fields to the polygons in a host layer. The first tests build from
 * the object's own fields and compare points, polygons and volumes; others link it to an options
 * root, read trees of older versions, and store and reload it. The last one writes into an empty
 * layer and reads the result back from there. A typical geometry check sets fields, makes sure the
 * object is dirty, calls Refresh and then looks at the polygon set. The options root is a global,
 * so tests that need it create and clear it through a guard.
 */
#include "objects/primitives/BoxObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/HostEditFixture_testutil.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "options/sets/objects/primitives/BoxObjOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/sketch/RectTool.h"
#include "ui/panels/PanelMarkers.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::Face;
using V3 = Vec3<double>;

// The options root for one test.
struct OptGuard {
  // The tests declare the guard before the object, so a linked object is destroyed first, while
  // the options still exist.
  OptGuard() { g_opt = new Opt; }
  ~OptGuard() { g_opt.ResetObj(); }
};

// The name must exist in the cell, since the result is dereferenced without a test.
Tag& TagIn(HCell& cell, const char* name) { return *static_cast<Tag*>(cell.TagAt(cell.FindTag(name))); }
HCell& OptionCell(const char* name) { return *static_cast<HCell*>(TagIn(*g_opt.Obj(), name).GetM()); }
int Prim(BoxObj& o) { return TagIntOf(o.Data()->TagAt(BoxObj::kPrim)); }
// Writing through IntDirt makes the object dirty, so the next Refresh builds with the new
// primitive.
void SetPrim(BoxObj& o, int v) { *TagIn(*o.Data(), "Prim").IntDirt() = v; }

SSlave<GObj> See(GObj& o) {
  SSlave<GObj> s;
  s = &o;
  return s;
}

TEST(BoxObj, FieldsAndAnswers) {
  BoxObj o;
  EXPECT_STREQ(o.CellName(), "BoxObj");
  EXPECT_EQ(o.BaseCellSKey(), BoolObj::kCellSKey);
  const char* names[] = {"SetSuggest", "UV", "BoolOpt", "RecT", "Size", "Data", "Pan"};
  // A key of 0 leaves the value's class unchecked: only the name and index of "SetSuggest" and
  // "BoolOpt" are tested here.
  const unsigned long long keys[] = {0, UVOpt::kCellSKey, 0, RectTool::kCellSKey, PopupRectToolSize::kCellSKey,
                                     BoxObjOpt::kCellSKey, NumPanel::kCellSKey};
  ASSERT_EQ(o.TagCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(BoxObj::StatTagFind(names[i]), i);
    if (keys[i]) {
      EXPECT_EQ(o.TagAt(i)->Get()->CellSKey(), keys[i]);
    }
  }
  // "Prim" is a field of "Data" now, so the object's own table must not find it; only the legacy
  // table accepts it at the top level.
  EXPECT_EQ(BoxObj::StatTagFind("Prim"), -1);
  EXPECT_TRUE(o.IsTool());
  EXPECT_STREQ(o.StartNote(), "Create Box");
  EXPECT_EQ(o.Tool(), o.RecT());
  EXPECT_EQ(o.ToolM(), o.RecT());
  EXPECT_EQ(o.PanelM(), o.TagAt(BoxObj::kPan)->Get());
  EXPECT_EQ(o.CSysOwner(), 0);
  EXPECT_EQ(o.elements, &o.hostElements);
  // The box options' defaults: from a corner, horizontal, a box, no
  // dimensions.
  for (const auto& [name, v] : std::map<std::string, int>{{"Mode", 1}, {"OrientHV", 0}, {"Prim", 0}, {"ShowDim", 0}})
    EXPECT_EQ(TagIn(*o.Data(), name.c_str()).Int(), v) << name;
  // Creation by key is the way a stored tree makes the object, so this checks that the class is
  // registered.
  std::unique_ptr<Cell> made(CreateByKey(BoxObj::kCellSKey));
  EXPECT_NE(dynamic_cast<BoxObj*>(made.get()), nullptr);
}

// Before IniObj the object builds from its own fields: the rectangle's size
// (1 x 1), its depth only in 3D.
TEST(BoxObj, DepthTypeZeroBuildsOneFlatPolygonWhateverTheDepth) {
  struct Case {
    int depthType;
    double depth;
    int points, polygons;
    double volume;
  } cases[] = {{0, 5, 4, 1, 0}, {1, 5, 8, 6, 5}, {1, -2, 8, 6, 2}, {1, 1e-6, 4, 1, 0}};
  // The rectangle is 1 x 1, so the volume equals the depth without its sign: 5 gives 5 and -2
  // gives 2. In the last case a depth of 1e-6 still counts as flat, with 4 points and one polygon,
  // although the type is 3D.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depthType << " " << c.depth);
    BoxObj o;
    o.RecT()->SetTagInt(CsTool::kDepthType, c.depthType);
    SetDblAt(*o.RecT(), CsTool::kDepth, c.depth);
    // Marked by hand, so that Refresh builds whether or not the setters above marked the object.
    o.Dirty();
    o.Refresh();
    ASSERT_EQ(o.polys->pnts.pnt.count, c.points);
    EXPECT_EQ(o.polys->pols.count, c.polygons);
    EXPECT_TRUE(o.polys->surfs.count == 0);
    for (int i = 0; i < o.polys->pols.count; ++i) EXPECT_EQ(o.polys->pols.items[i]->sketchColor, -1);
    if (c.polygons == 6) {
      // Points 0 to 3 lie in the rectangle, so point 4 is the first at the far end and carries the
      // depth with its sign.
      EXPECT_EQ(o.polys->pnts.pnt[4].pos.z, c.depth);
      EXPECT_NEAR(EnclosedVolume(mesh_test::FacesOf(*o.polys)), c.volume, 1e-12);
    }
  }
}

TEST(BoxObj, OnlyBoxAndPyramidBuild) {
  struct Case {
    int prim;
    bool built;
    int polygons;
  } cases[] = {{0, true, 6}, {1, true, 5}, {2, false, 0}, {3, false, 0}, {-1, false, 0}};
  // A box has 6 polygons and a pyramid 5, its base and four sides. The values 2, 3 and -1 must
  // build nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prim);
    BoxObj o;
    o.RecT()->SetTagInt(CsTool::kDepthType, 1);
    SetDblAt(*o.RecT(), CsTool::kDepth, 1);
    // What an earlier primitive left goes with the reset.
    SetPrim(o, 0);
    o.Refresh();
    SetPrim(o, c.prim);
    o.Refresh();
    EXPECT_EQ(o.polys->pols.count, c.polygons);
    // Called again only for its answer. The polygons are counted before this line, because the
    // call builds once more without a reset.
    EXPECT_EQ(o.AllocBox(), c.built);
    if (!c.built) {
      EXPECT_TRUE(o.IsEmpty());
    }
  }
}

TEST(BoxObj, DataFollowsTheOptionsAndAnObjectThatIsNotDirtyKeepsItsGeometry) {
  OptGuard opts;
  // The options a new box starts from: a pyramid, 3 x 2, in 3D of depth
  // 0.5, vertical, UV maps on.
  *TagIn(OptionCell("Box"), "Prim").IntM() = 1;
  *TagIn(OptionCell("Box"), "OrientHV").IntM() = 1;
  // These option values differ from what a new object holds by itself (a horizontal 1 x 1 box), so
  // finding them after IniObj shows that the links work.
  SetDblAt(OptionCell("RectSize"), RectToolSize::kX, 3);
  SetDblAt(OptionCell("RectSize"), RectToolSize::kY, 2);
  *TagIn(OptionCell("Prim"), "DepthType").IntM() = 1;
  static_cast<DblCell*>(TagIn(OptionCell("Prim"), "Depth").GetM())->value = 0.5;
  *TagIn(OptionCell("PrimUV"), "Active").IntM() = 1;

  BoxObj o;
  o.IniObj();
  EXPECT_TRUE(o.initialised);
  EXPECT_EQ(Prim(o), 1);
  EXPECT_EQ(o.RecT()->TagInt(CsTool::kOrientHV), 1);
  EXPECT_EQ(o.RecT()->X(), 3);
  EXPECT_EQ(o.RecT()->Y(), 2);
  o.Refresh();
  ASSERT_EQ(o.polys->pnts.pnt.count, 9);
  EXPECT_EQ(o.polys->pols.count, 5);
  // The apex is the last point, above the centre at the depth of 0.5. Corner 3 lies at half of 3 x
  // 2, which is (1.5, 1), so the rectangle is centred on the origin.
  EXPECT_EQ(o.polys->pnts.pnt[8].pos, V3(0, 0, 0.5));
  EXPECT_EQ(o.polys->pnts.pnt[3].pos, V3(1.5, 1, 0));
  ASSERT_EQ(o.polys->uvMaps.count, 1);
  EXPECT_STREQ(o.polys->uvMaps.items[0]->name.Text(), "1");
  EXPECT_FALSE(o.IsDirty());

  // Not dirty: no rebuild.
  o.ResetGeom();
  // The geometry was emptied without marking the object, so polygons would come back here if
  // Refresh ignored the mark.
  o.Refresh();
  EXPECT_TRUE(o.IsEmpty());

  // The box chosen in the object reaches the options.
  o.FocusOptTags();
  SetPrim(o, 0);
  EXPECT_TRUE(o.IsDirty());
  o.Refresh();
  EXPECT_EQ(o.polys->pols.count, 6);
  // The link also works from object to options; the options root is refreshed before its value is
  // read.
  g_opt.Obj()->Refresh();
  EXPECT_EQ(TagIn(OptionCell("Box"), "Prim").Int(), 0);
}

TEST(BoxObj, IniObjGivesThePanelItsRoots) {
  OptGuard opts;
  BoxObj o;
  o.IniObj();
  NumPanel& panel = *o.PanelM();
  std::vector<const Cell*> roots;
  for (int i = 0; i < panel.roots.count; ++i) roots.push_back(panel.roots.items[i]->root.Obj());
  const Cell* autoParent = TagIn(*g_opt.Obj(), "BoolAutoParent").Get();
  // The order is part of the check: "BoolAutoParent" is already there when the box adds the
  // object, the work plane and the options.
  EXPECT_EQ(roots, (std::vector<const Cell*>{autoParent, &o, o.RecT()->WorkUcs(), g_opt.Obj()}));
  EXPECT_EQ(panel.roots.items[3]->mode, e_RootPathMode_Shared);
  // The rectangle's DEF and FIX buttons are there.
  EXPECT_NE(o.RecT()->butDef.Obj(), nullptr);
  EXPECT_NE(o.RecT()->butFix.Obj(), nullptr);
}

// Makes one stored field with a 32-bit value. The version is passed as text here, while the import
// takes it as a number.
std::vector<std::uint8_t> EnumField(const char* name, unsigned long long key, std::int32_t v, const char* ver) {
  return OneField(name, key, &v, sizeof v, ver);
}

TEST(BoxObj, OlderTreesForwardThePrimitiveAndDropTheRest) {
  // 5.5: the primitive at the top level lands in "Data".
  {
    BoxObj o;
    ASSERT_TRUE(ImportBytes(o, FieldsTree({EnumField("Prim", ec_BoxPrim::kCellSKey, 1, "5.500000")}), 5.5));
    EXPECT_EQ(Prim(o), 1);
    o.RecT()->SetTagInt(CsTool::kDepthType, 1);
    SetDblAt(*o.RecT(), CsTool::kDepth, 1);
    o.Refresh();
    // Five polygons show that the forwarded value arrived where AllocBox reads it, not just that
    // the tree was accepted.
    EXPECT_EQ(o.polys->pols.count, 5);
  }
  // 5.5103: the retired panel, output kind and tessellation are read and
  // dropped; the fields around them still read.
  {
    BoxObj o;
    const char* v = "5.510300";
    const std::uint8_t none = 0;
    // The retired panel is stored with no content, and the two dropped values differ from their
    // declared defaults of 0. "Prim" comes last, so it is read only if the entries before it were
    // consumed correctly.
    const auto tree = FieldsTree({OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                                  EnumField("PolygonsNurbs", ec_PolysType::kCellSKey, 1, v),
                                  OneDblField("FreezeErr", DistCell::kCellSKey, 0.25, v),
                                  EnumField("Prim", ec_BoxPrim::kCellSKey, 1, v)});
    ASSERT_TRUE(ImportBytes(o, tree, 5.5103));
    EXPECT_EQ(Prim(o), 1);
    // The old "Pan" entry must not take the place of the present panel, which has the same field
    // name but another class.
    EXPECT_NE(dynamic_cast<NumPanel*>(o.PanelM()), nullptr);
    EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  }
  // What matches which declaration, by version, name and value class.
  BoxObj o;
  // The numbers run through the base's legacy entries first: "ParentName" is 0, so this class's
  // four follow as 1 to 4. A result of -1 means no match, as for version 5.6, which is past
  // 5.5103, or for a "Prim" stored with another value class.
  struct Case {
    double version;
    const char* name;
    unsigned long long key;
    int legacy;
  } cases[] = {{5.5, "Prim", ec_BoxPrim::kCellSKey, 4},    {5.5103, "FreezeErr", DistCell::kCellSKey, 3},
               {5.4, "PolygonsNurbs", ec_PolysType::kCellSKey, 2}, {5.5, "Pan", ObjPanel::kCellSKey, 1},
               {5.5, "ParentName", StringCell::kCellSKey, 0}, {5.6, "Prim", ec_BoxPrim::kCellSKey, -1},
               {5.5, "Prim", IntCell::kCellSKey, -1},        {2020.01, "Pan", NumPanel::kCellSKey, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.name);
    EXPECT_EQ(o.LegacyTagFindByVerNameKey(c.version, c.name, c.key, DBL_MAX), c.legacy);
    // The lookup by name alone takes no class key, so the case that fails only because of its
    // class cannot be asked there.
    if (c.key != IntCell::kCellSKey) {
      EXPECT_EQ(o.LegacyTagFindByVerName(c.version, c.name, DBL_MAX), c.legacy);
    }
  }
}

TEST(BoxObj, StoredObjectReadsBackEqual) {
  BoxObj src;
  // The values set from here on differ from a new object's, so equality after reading cannot come
  // from the constructor.
  SetPrim(src, 1);
  *TagIn(*src.Data(), "ShowDim").IntM() = 1;
  SetDblAt(*src.Size(), RectToolSize::kX, 4);
  src.RecT()->SetTagInt(CsTool::kDepthType, 1);
  SetDblAt(*src.RecT(), CsTool::kDepth, -0.5);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(src.Export(w));
  MemBlockR r(m);
  std::unique_ptr<Cell> back(ImportByKey(BoxObj::kCellSKey, r, 2020.01));
  ASSERT_NE(back, nullptr);
  auto& dst = static_cast<BoxObj&>(*back);
  // Covers "RecT", "Size" and "Data", indices 3 to 5; the panel is left out of the comparison.
  for (int i = BoxObj::kRecT; i <= BoxObj::kData; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(dst.TagAt(i)->Get()->IsEqual(*src.TagAt(i)->Get()));
  }
  EXPECT_EQ(Prim(dst), 1);
  EXPECT_EQ(dst.RecT()->Depth(), -0.5);
}

// Written into an empty headless-host layer as a build writes it.
class BoxObjOnHostLayer : public HostEditFixture {
 protected:
  // Takes the object through a whole build: the layer's mesh is added, the geometry refreshed, and
  // Write is called between BuildBegin and BuildEnd before the edit is closed.
  void WriteIntoEmptyLayer(BoxObj& o, bool withNurbs) {
    Load(
        "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
        "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 0\npolygons 0\nvmaps 0\nend\n");
    LwScene scene;
    Wrap node(scene, See(o));
    o.hostElements.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    o.Dirty();
    o.Refresh();
    // The patches are added after Refresh, whose reset would otherwise remove them. They come from
    // a box of their own, 1 x 1 x 1, whatever size the object has.
    if (withNurbs) {
      ec_BoxPrim box;
      *box.IntM() = 0;
      o.AllocBoxNurbs(box, 1, 1, 1, -1);
    }
    o.hostElements.BuildBegin(node);
    o.Write();
    o.hostElements.BuildEnd();
    Done();
    op = nullptr;
  }
  const modeler::Layer& L1() { return *host.scene.CurrentObject().FindLayer(1); }
  // Polygons in the layer refer to points by id, so the positions are collected first; polygons of
  // another type are passed over.
  std::vector<Face> Faces(std::uint32_t type) {
    std::map<modeler::Id, V3> at;
    for (const modeler::Point& p : L1().points) at[p.id] = V3(p.pos[0], p.pos[1], p.pos[2]);
    std::vector<Face> out;
    for (const modeler::Polygon& pol : L1().polygons) {
      if (pol.type != type) continue;
      out.emplace_back();
      for (const modeler::Id id : pol.points) out.back().push_back(at[id]);
    }
    return out;
  }
};

TEST_F(BoxObjOnHostLayer, WritesAClosedBoxFacingOutThenItsSurfaces) {
  BoxObj o;
  SetDblAt(*o.Size(), RectToolSize::kX, 2);
  SetDblAt(*o.Size(), RectToolSize::kY, 3);
  o.RecT()->SetTagInt(CsTool::kDepthType, 1);
  SetDblAt(*o.RecT(), CsTool::kDepth, 0.5);
  WriteIntoEmptyLayer(o, true);
  const std::uint32_t face = SDK_ID4('F', 'A', 'C', 'E');
  const std::vector<Face> faces = Faces(face);
  ASSERT_EQ(faces.size(), 6u);
  // An edge met once in each direction means that no side is open and that neighbouring faces
  // agree in their winding.
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 2 * 3 * 0.5, 1e-12);
  // Polygons first, then the six patches.
  ASSERT_EQ(L1().polygons.size(), 12u);
  // Positions 0 to 5 must be faces and 6 to 11 patches, which is the order Write sends them in.
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(L1().polygons[i].type == face, i < 6) << i;
}

}  // namespace
