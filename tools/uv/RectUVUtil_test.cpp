// The rectangle UV utility: a drawn rectangle is the UV square (corners to
// corners, affine between), the three ways of choosing polygons and their
// tolerances, a second mapping that rewrites only what it maps, turning to
// the plane with every UV map following, the material given and the one
// kept to, refusals, and the panel.

#include "tools/uv/RectUVUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/OptLeg.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/But.h"
#include "tools/modify/CutTest_testutil.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"
#include "tools/uv/UvTest_testutil.h"

namespace {

using namespace uv_test;
using V3 = Vec3<double>;

class RectUVTest : public UvTest {
 protected:
  void SetUp() override {
    UvTest::SetUp();
    util.reset(dynamic_cast<RectUVUtil*>(CreateByKey(RectUVUtil::kCellSKey)));
    ASSERT_NE(util, nullptr);
  }
  RectTool& Tool() { return *util->RecT(); }
  // A rectangle dragged in the top view from corner a to corner b.
  void Drag(const V3& a, const V3& b) {
    cut_test::RectDrawer d;
    d.Draw(Tool(), scene, a, b);
  }
  // The UV frame of the drawn rectangle, in world coordinates.
  PlanarUVCS<double> Frame() {
    st_UV_OPTIONS o;
    o.SizeU = Tool().X();
    o.SizeV = Tool().Y();
    PlanarUVCS<double> f;
    Tool().CalcUvCSys(f, o, nullptr);
    return f;
  }
  void Map(UvMesh& mesh, int type, const char* map = "UV") {
    SetRectUVInt("UvMode", type);
    util->UvMapPointerDirtSynap()->value.SetString(map);
    util->Modify(mesh.wrap, 0, scene);
  }
  // The work plane is the one under polygon i of mesh's object.
  void PickPolygon(UvMesh& mesh, int i) {
    WorkPlaneSnapping(true);
    Tool().WorkUcs()->SetObjPick(mesh.obj, PolPick<double>(i, 0, -1, -1, GeomPick<double>::kUnsetT));
  }

  std::unique_ptr<RectUVUtil> util;
};

// The normal of the drawn rectangle's work plane.
V3 PlaneNormal(RectTool& t) { return t.WorkUcs()->csys.K; }

TEST_F(RectUVTest, TheRectangleIsTheUvSquareWhateverItsSize) {
  struct Case {
    int mode;  // 0 from the centre, 1 from a corner
    V3 a, b;
  } cases[] = {
      {1, V3(0, 0, 0), V3(1, 1, 0)},    {1, V3(-0.5, -0.5, 0), V3(0.5, 0.75, 0)},
      {1, V3(1, 2, 0), V3(7, 2.5, 0)},  {1, V3(3, 3, 0), V3(1, 0.5, 0)},  // dragged back to the lower left
      {0, V3(2, 1, 0), V3(2.25, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b.x);
    SetUp();
    Tool().ChangeMode(c.mode);
    Drag(c.a, c.b);
    const PlanarUVCS<double> f = Frame();
    const V3 opposite = f.pu + f.pv - f.origin;
    // The frame's four corners are the rectangle's.
    VectorArray<V3, double> rect;
    ASSERT_TRUE(Tool().CalcRectangle(rect));
    for (const V3& q : {f.origin, f.pu, f.pv, opposite}) {
      double nearest = 1e300;
      for (int k = 0; k < rect.count; ++k) nearest = std::min(nearest, (rect.items[k] - q).Len());
      EXPECT_LT(nearest, 1e-9);
    }
    const V3 u = f.pu - f.origin, v = f.pv - f.origin;
    // The rectangle itself, a point inside and two outside.
    UvMesh mesh(scene, {{f.origin, f.pu, opposite, f.pv},
                        {f.origin + u * 0.25 + v * 0.75, f.origin - u * 0.5, f.origin + v * 2.0}});
    Map(mesh, RectUVUtil::kModePlane);
    const auto* square = mesh.elems.Of(0);
    const auto* tri = mesh.elems.Of(1);
    ASSERT_NE(square, nullptr);
    ASSERT_NE(tri, nullptr);
    const auto& s = square->uv.at("UV");
    ExpectUv(s[0], {0, 0}, 1e-9);
    ExpectUv(s[1], {1, 0}, 1e-9);
    ExpectUv(s[2], {1, 1}, 1e-9);
    ExpectUv(s[3], {0, 1}, 1e-9);
    const auto& t = tri->uv.at("UV");
    ExpectUv(t[0], {0.25, 0.75}, 1e-9);
    ExpectUv(t[1], {-0.5, 0}, 1e-9);
    ExpectUv(t[2], {0, 2}, 1e-9);
  }
}

// UVs of corners shared by two mapped polygons agree: the mapping is one
// affine map, so neighbours meet without a seam.
TEST_F(RectUVTest, NeighboursAgreeOnTheirSharedCorners) {
  Drag(V3(0, 0, 0), V3(2, 1, 0));
  UvMesh mesh(scene, {{V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)},
                      {V3(1, 0, 0), V3(3, 0, 0), V3(3, 1, 0), V3(1, 1, 0)}});
  Map(mesh, RectUVUtil::kModePlane);
  const auto& a = mesh.elems.Of(0)->uv.at("UV");
  const auto& b = mesh.elems.Of(1)->uv.at("UV");
  EXPECT_EQ(*a[1], *b[0]);
  EXPECT_EQ(*a[2], *b[3]);
}

TEST_F(RectUVTest, ProjectionMapsWhatFacesThePlaneWithinTheAngle) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  const double up = PlaneNormal(Tool()).z > 0 ? 1 : -1;
  const double tilt = [](double deg) { return std::tan(deg * std::numbers::pi / 180); }(0.5);
  const double steep = std::tan(2 * std::numbers::pi / 180);
  // A square at height z tilted by t about the y axis, facing the plane
  // (its normal within the tilt of the plane's) or away from it.
  const auto tilted = [&](double z, double t, bool toward) {
    Face f{V3(0, 0, z), V3(1, 0, z + t), V3(1, 1, z + t), V3(0, 1, z)};
    if (toward != (up > 0)) std::swap(f[1], f[3]);
    return f;
  };
  // 0 faces the plane, 1 faces away, 2 a wall, 3 tilted half a degree, 4
  // tilted two degrees, 5 tilted half a degree away: all above the plane.
  const std::vector<Face> faces = {
      Floor(2, up > 0),      Floor(3, up < 0),       {V3(5, 0, 0), V3(5, 1, 0), V3(5, 1, 1), V3(5, 0, 1)},
      tilted(4, tilt, true), tilted(5, steep, true), tilted(6, tilt, false),
  };
  struct Case {
    bool back;
    std::vector<int> mapped;
  } cases[] = {{false, {0, 3}}, {true, {0, 1, 3, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.back);
    // Turning to the plane is not done for projection.
    SetRectUVInt("Align", 1);
    SetRectUVInt("Back", c.back ? 1 : 0);
    UvMesh mesh(scene, faces);
    Map(mesh, RectUVUtil::kModeProject);
    EXPECT_EQ(mesh.elems.Elems(), c.mapped);
    EXPECT_EQ(mesh.elems.removed, c.mapped);
    for (int e : c.mapped) EXPECT_EQ(mesh.elems.Of(e)->corners, faces[e]);
  }
}

TEST_F(RectUVTest, PlaneWithoutAPickedPolygonTakesOnlyWhatLiesExactlyInIt) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  UvMesh mesh(scene, {Floor(0),
                      Floor(1e-9),
                      Floor(-1e-9, false, 2),
                      Floor(0, false, 4),
                      {V3(6, 0, 0), V3(6, 1, 0), V3(6, 1, 1), V3(6, 0, 1)}});
  Map(mesh, RectUVUtil::kModePlane);
  // Facing does not matter in the plane; the wall touching it is not in it.
  EXPECT_EQ(mesh.elems.Elems(), (std::vector<int>{0, 3}));
  EXPECT_EQ(util->outlines.count, 2);
}

TEST_F(RectUVTest, APickedPolygonSetsThePlaneToleranceAndIsAlwaysMapped) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  // The picked unit square has the diagonal sqrt(2): with 0.01 the
  // tolerance is about 0.014.
  UvMesh mesh(scene, {Floor(0), Floor(0.01, true, 2), Floor(0.02, true, 4)});
  PickPolygon(mesh, 0);
  util->Refresh();
  Map(mesh, RectUVUtil::kModePlane);
  EXPECT_EQ(mesh.elems.Elems(), (std::vector<int>{0, 1}));
}

TEST_F(RectUVTest, PolygonTypeMapsOnlyThePolygonPickedOnThisWrap) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  UvMesh mesh(scene, {Floor(0), Floor(0, true, 2)});
  // No picked polygon: nothing at all.
  Map(mesh, RectUVUtil::kModePolygon);
  EXPECT_EQ(mesh.elems.writes, 0);
  EXPECT_TRUE(mesh.elems.removed.empty());

  // Picked on another node's object: nothing either.
  UvMesh other(scene, {Floor(0), Floor(0, true, 2)});
  PickPolygon(other, 1);
  Map(mesh, RectUVUtil::kModePolygon);
  EXPECT_EQ(mesh.elems.writes, 0);

  PickPolygon(mesh, 1);
  Map(mesh, RectUVUtil::kModePolygon);
  EXPECT_EQ(mesh.elems.Elems(), (std::vector<int>{1}));
  EXPECT_EQ(mesh.elems.removed, (std::vector<int>{1}));
}

TEST_F(RectUVTest, TheMappingButtonsShowOnlyOnAPolygonPickedPlane) {
  ASSERT_NE(util->polBut.Obj(), nullptr);
  UvMesh mesh(scene, {Floor(0)});
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  util->Dirty();
  util->Refresh();
  for (SSlave<But>* b : {&util->polBut, &util->planeBut, &util->projBut}) EXPECT_FALSE(b->Obj()->shown);
  PickPolygon(mesh, 0);
  util->Dirty();
  util->Refresh();
  for (SSlave<But>* b : {&util->polBut, &util->planeBut, &util->projBut}) EXPECT_TRUE(b->Obj()->shown);
}

TEST_F(RectUVTest, ASecondMappingRewritesOnlyWhatItMapsAndOtherMapsStay) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  UvMesh mesh(scene, {Floor(0), Floor(1, true, 2)});
  const Uvs old = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
  const Uvs other = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}, {0.7, 0.8}};
  mesh.elems.inUv = {{"UV", {{0, old}, {1, old}}}, {"Other", {{0, other}}}};
  Map(mesh, RectUVUtil::kModePlane);
  ASSERT_EQ(mesh.elems.Elems(), (std::vector<int>{0}));
  ExpectUv(mesh.elems.Of(0)->uv.at("UV")[2], {1, 1});
  for (int c = 0; c < 4; ++c) ExpectUv(mesh.elems.Of(0)->uv.at("Other")[c], other[c]);

  // The rectangle typed twice as wide: the same polygon gets new UVs, the
  // other is still not written.
  auto* size = dynamic_cast<RectToolSize*>(UtilUV("UvSize")->GetM());
  static_cast<DblCell*>(size->TagAt(RectToolSize::kX)->GetDirt())->value = 2;
  Tool().Refresh();
  ASSERT_EQ(Tool().X(), 2);
  Map(mesh, RectUVUtil::kModePlane);
  EXPECT_EQ(mesh.elems.Elems(), (std::vector<int>{0, 0}));
  ExpectUv(mesh.elems.Of(0)->uv.at("UV")[2], {0.5, 1});
}

TEST_F(RectUVTest, TurningToThePlaneKeepsEveryMapOnItsCorners) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  const bool up = PlaneNormal(Tool()).z > 0;
  // Facing away from the plane, with UVs of its own in another map.
  const Face away = Floor(0, !up);
  UvMesh mesh(scene, {away});
  Uvs own;
  for (const V3& p : away) own.push_back({p.x + 10, p.y + 20});
  mesh.elems.inUv = {{"Other", {{0, own}}}};
  SetRectUVInt("Align", 1);
  Map(mesh, RectUVUtil::kModePlane);
  const auto* w = mesh.elems.Of(0);
  ASSERT_NE(w, nullptr);
  // Turned: its corner order differs, and each corner keeps its UVs.
  EXPECT_NE(w->corners, away);
  const V3 e1 = w->corners[1] - w->corners[0], e2 = w->corners[w->corners.size() - 1] - w->corners[0];
  const double z = e1.x * e2.y - e1.y * e2.x;
  EXPECT_EQ(z > 0, up);
  for (size_t c = 0; c < w->corners.size(); ++c) {
    SCOPED_TRACE(c);
    ExpectUv(w->uv.at("Other")[c], {w->corners[c].x + 10, w->corners[c].y + 20});
    EXPECT_TRUE(w->uv.at("UV")[c].has_value());
  }
}

TEST_F(RectUVTest, AppliedMaterialsAndTheMaterialFilter) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  const V3 brick(0.8, 0.2, 0.1), wood(0.5, 0.25, 1);
  const auto make = [&](UvMesh& m) {
    m.SetMaterial({0}, "Brick", brick);
    m.SetMaterial({1}, "Wood", wood);
  };
  struct Case {
    const char* name;
    bool apply, only;
    const char* onlyName;
    Vec3<double> onlyColour;
    std::vector<int> mapped;
    int material;  // of the written polygons, -2: as read
  } cases[] = {
      {"plain", false, false, "", {}, {0, 1, 2}, -2},
      {"apply Glass", true, false, "", {}, {-1, -1, -1}, 2},
      {"only Wood", false, true, "Wood", wood, {1}, -2},
      {"only a Wood of another colour: filters nothing", false, true, "Wood", brick, {0, 1, 2}, -2},
      {"only Wood, apply Glass", true, true, "Wood", wood, {-1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UvMesh mesh(scene, {Floor(0), Floor(0, true, 2), Floor(0, true, 4)});
    make(mesh);
    static_cast<BoolCell*>(util->TagAt(UVUtil::kApply)->GetM())->value = c.apply;
    static_cast<BoolCell*>(util->TagAt(UVUtil::kOnly)->GetM())->value = c.only;
    CMaterial* glass = util->ApplyMatDirtSynap();
    glass->value.SetString("Glass");
    glass->color = V3(0, 1, 1);
    CMaterial* only = util->OnlyMatDirtSynap();
    only->value.SetString(c.onlyName);
    only->color = c.onlyColour;
    Map(mesh, RectUVUtil::kModePlane);
    EXPECT_EQ(mesh.elems.Elems(), c.mapped);
    for (const auto& w : mesh.elems.written) {
      if (c.material == -2) {
        EXPECT_EQ(w.material, mesh.elems.MatI(w.elem));
      } else {
        EXPECT_EQ(w.material, c.material);
      }
    }
    // Every mapped polygon's source went, whether or not it became new.
    EXPECT_EQ(mesh.elems.removed.size(), c.mapped.size());
    if (c.apply) {
      ASSERT_EQ(mesh.elems.materials.count, 3);
      EXPECT_STREQ(mesh.elems.materials.items[2]->NameP(), "Glass");
    }
  }
}

TEST_F(RectUVTest, AFilterMismatchOnThePickedPolygonWritesNothing) {
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  UvMesh mesh(scene, {Floor(0), Floor(0, true, 2)});
  mesh.SetMaterial({0}, "Brick", V3(1, 0, 0));
  mesh.SetMaterial({1}, "Wood", V3(0, 1, 0));
  static_cast<BoolCell*>(util->TagAt(UVUtil::kOnly)->GetM())->value = true;
  CMaterial* only = util->OnlyMatDirtSynap();
  only->value.SetString("Wood");
  only->color = V3(0, 1, 0);
  PickPolygon(mesh, 0);
  Map(mesh, RectUVUtil::kModePolygon);
  EXPECT_EQ(mesh.elems.writes, 0);
  EXPECT_TRUE(mesh.elems.removed.empty());
}

TEST_F(RectUVTest, NoRectangleNoPolygonsOrANonNumberChangeNothing) {
  // Not drawn yet.
  UvMesh mesh(scene, {Floor(0)});
  Map(mesh, RectUVUtil::kModePlane);
  EXPECT_EQ(mesh.elems.writes, 0);

  // Drawn, but a side of zero or not a number.
  Drag(V3(0, 0, 0), V3(1, 1, 0));
  auto* size = dynamic_cast<RectToolSize*>(UtilUV("UvSize")->GetM());
  ASSERT_NE(size, nullptr);
  for (double x : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
    util_test::SetDbl(*size, RectToolSize::kX, x);
    Map(mesh, RectUVUtil::kModePlane);
    EXPECT_EQ(mesh.elems.writes, 0);
  }
  util_test::SetDbl(*size, RectToolSize::kX, 1);

  // An object without polygons.
  UvMesh empty(scene, {});
  Map(empty, RectUVUtil::kModePlane);
  EXPECT_EQ(empty.elems.writes, 0);

  EXPECT_TRUE(Errors().empty());
  // A rectangle corner that is not a number.
  for (auto& h : Tool().CornHnd) h->pos.x = std::numeric_limits<double>::quiet_NaN();
  Map(mesh, RectUVUtil::kModePlane);
  EXPECT_EQ(mesh.elems.writes, 0);
  EXPECT_TRUE(mesh.elems.removed.empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Rectangle is not a number!"});
}

TEST_F(RectUVTest, PanelRowsAndTheirConditions) {
  util_test::PathPanel panel;
  RectUVUtil_DeclarePanel(panel);
  const std::vector<std::string> own = {
      "Group  Rect UV 11",
      "Enum UvMode Mapping Type k0 n3",
      "Dbl DistPerc Plane Thresh u3?",
      "Dbl Angle Project Angle u2?",
      "Bool Back Back Projection?",
      "Bool Align Align Polygons?",
      "Separator",
      "Enum Mode Rect Mode k0 n3",
      "Popup UvSize ",
      "Dbl X Size U u1",
      "Dbl Y Size V u1",
      "Separator",
      "Bool ShowDim Show Dimension",
  };
  ASSERT_GE(panel.calls.size(), own.size());
  EXPECT_EQ(std::vector<std::string>(panel.calls.end() - own.size(), panel.calls.end()), own);
  // The material rows with "Prefer" come before.
  EXPECT_NE(std::find(panel.calls.begin(), panel.calls.end(), "Bool Only Prefer"), panel.calls.end());

  NumPanel& pan = *util->PanelM();
  struct Case {
    int mode;
    bool thresh, angle, back, align;
  } cases[] = {{0, false, false, false, true}, {1, true, false, false, true}, {2, false, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetRectUVInt("UvMode", c.mode);
    EXPECT_EQ(panel.Enabled("Plane Thresh", pan), c.thresh);
    EXPECT_EQ(panel.Enabled("Project Angle", pan), c.angle);
    EXPECT_EQ(panel.Enabled("Back Projection", pan), c.back);
    EXPECT_EQ(panel.Enabled("Align Polygons", pan), c.align);
  }
  // The size rows name the options' size, which the rectangle follows.
  const auto* size = static_cast<const HCell*>(UtilUV("UvSize")->Get());
  EXPECT_EQ(panel.Resolve("Size U", pan), size->TagAt(RectToolSize::kX)->Get());
  EXPECT_EQ(panel.Resolve("Size V", pan), size->TagAt(RectToolSize::kY)->Get());
}

TEST_F(RectUVTest, FieldsNotesAndTheEditFlag) {
  const char* names[] = {"SetSuggest", "UvMapPointer", "UvMaps",    "Apply", "Only",
                         "ApplyMat",   "OnlyMat",      "Materials", "RecT",  "Pan"};
  ASSERT_EQ(util->TagCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(std::string(util->TagAt(i)->Name().Text()), names[i]);
  EXPECT_TRUE(util->IsTool());
  EXPECT_EQ(util->Tool(), util->RecT());
  EXPECT_STREQ(util->StartNote(), "Rect UV");
  EXPECT_EQ(util->ModifyFlag(), 20);
  util->outlines.items = MoveItemToCont(util->outlines.items, util->outlines.count, util->outlines.capacity,
                                        new VectorArray<V3, double>(), 4);
  util->ResetDrawBuff();
  EXPECT_EQ(util->outlines.count, 0);
}

}  // namespace
