// The legacy primitive builder: its answers, its outline curves and how its
// writer puts the build into the layer, plainly or against the layer's
// volumes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "bridge/BridgeTests_testutil.h"
#include "bridge/HostEditFixture_testutil.h"
#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/ClosedFaces_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/legacy/PrimObj.h"

namespace {

using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;
using mesh_test::Face;
using mesh_test::FacesOf;
using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
constexpr double kTol = 1e-6;

TEST(PrimObj, AllocSliceCurveCopiesOneCurveOntoItsOwnPoints) {
  FakeElements e;
  Curs from;
  from.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}}), false, 3, 4);
  from.AddPolyLine(Pts({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}), true, 5, 4);
  PrimObj b(e, true);
  EXPECT_TRUE(b.outline);
  for (const int bad : {-1, 2, 99}) b.AllocSliceCurve(from, bad);
  EXPECT_EQ(b.curs.curs.count, 0);
  b.AllocSliceCurve(from, 1);
  ASSERT_EQ(b.curs.curs.count, 1);
  const Cur& c = *b.curs.curs.items[0];
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.segs.count, 3);
  EXPECT_EQ(c.sketchColor, 5);
  // The copy stands on the builder's points: moving the source changes it
  // not.
  for (int i = 0; i < from.pnts->pnt.count; ++i) from.pnts->pnt.items[i].pos = V3(9, 9, 9);
  V3 p;
  c.segs.items[0]->CalcCp(p, 0);
  EXPECT_EQ(p.z, 1);
}

// The unit cube centred at the origin as the target's one volume, faces
// host elements 100 + f (0 bottom, 1 top, 2 y-, 3 y+, 4 x-, 5 x+).
struct PrimObjOnCube : ::testing::Test {
  FakeElements e;
  GObj target{e};
  void SetUp() override {
    Polys cube(e);
    cuts_test::AddTaggedBox(cube, V3(-0.5, -0.5, -0.5), V3(0.5, 0.5, 0.5), 100);
    target.volumes.AddObject(cube, false, 4, nullptr);
  }
  std::vector<int> Removed() const {
    std::vector<int> r = e.removed;
    std::sort(r.begin(), r.end());
    return r;
  }
  // A square outline of the given half size at height z.
  void Outline(PrimObj& b, double half, double z) {
    Curs c;
    c.AddPolyLine(Pts({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}), true, 1, 4);
    b.AllocSliceCurve(c, 0);
  }
};

TEST_F(PrimObjOnCube, OutlineModesSliceOrCutTheVolumes) {
  struct Case {
    const char* name;
    e_RTBOOL mode;
    double z;
    bool onPolygon;
    std::vector<int> removed;
  };
  const Case cases[] = {
      // Extruded through the cube: imprinted on bottom and top.
      {"slice, extruded", RTBOOL_Union, 0, false, {100, 101}},
      // Laid on the top face: only that face is cut.
      {"slice on the picked polygon", RTBOOL_Union, 0.5, true, {101}},
      // A square hole bored through bottom and top.
      {"sub", RTBOOL_Subtract, 0, false, {100, 101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    e.removed.clear();
    PrimObj b(e, true);
    Outline(b, 0.25, c.z);
    b.Draw(true, c.mode, 0.01, 0, &target, CSys<double>(), c.onPolygon, kTol, nullptr);
    EXPECT_EQ(Removed(), c.removed);
    bool polygons = false;
    for (const auto& call : e.calls) polygons = polygons || (call.kind == 'P' && !call.items.empty());
    EXPECT_TRUE(polygons);
    target.volumes.FreeVolumes();
    SetUp();
  }
}

TEST_F(PrimObjOnCube, NothingIsWrittenWithoutATargetOrForAModeOutOfRange) {
  for (const int mode : {1, 2, 5, -1}) {
    SCOPED_TRACE(mode);
    e.calls.clear();
    PrimObj b(e, true);
    Outline(b, 0.25, 0);
    b.Draw(true, static_cast<e_RTBOOL>(mode), 0.01, 0, mode == 5 || mode == -1 ? &target : nullptr, CSys<double>(), false,
           kTol, nullptr);
    EXPECT_TRUE(e.calls.empty());
  }
}

TEST_F(PrimObjOnCube, ModeOffWritesTheBuildersPolygonsAsNewGeometry) {
  PrimObj b(e, true);
  Outline(b, 0.25, 0);
  cuts_test::AddBox(*b.polys, V3(2, 2, 2), V3(3, 3, 3));
  b.Draw(true, RTBOOL_None, 0.01, 0, &target, CSys<double>(), false, kTol, nullptr);
  EXPECT_TRUE(e.removed.empty());
  ASSERT_FALSE(e.calls.empty());
  EXPECT_EQ(e.calls[0].kind, 'P');
  EXPECT_EQ(e.calls[0].items.size(), 6u);
}

TEST(PrimObj, IsNeverAToolAndBuildsOnItsOwn) {
  FakeElements e;
  PrimObj b(e);
  LwScene scene;
  CSys<double> cs;
  cs.origin = V3(7, 7, 7);
  EXPECT_EQ(b.Mouse(scene), 0);
  EXPECT_FALSE(b.CalcObjCSys(cs));
  EXPECT_EQ(cs.origin, V3(7, 7, 7));
  EXPECT_TRUE(b.IsBuild());
  EXPECT_FALSE(b.IsModify());
  EXPECT_FALSE(b.IsLinkMe());
  EXPECT_FALSE(b.outline);
}

// The layer: a 2 x 2 x 2 box centred at the origin as its one volume, its
// faces host elements 100 + f (0 bottom, 1 top, 2 y-, 3 y+, 4 x-, 5 x+).
// The work plane lies at z = 3, above the box and outside its bounding
// sphere (radius sqrt 3).
struct PrimObjOnBox : ::testing::Test {
  FakeElements e;
  GObj layer{e};
  std::vector<Face> boxFaces;
  CSys<double> plane;

  void SetUp() override {
    plane.origin = V3(0, 0, 3);
    Fresh();
  }
  // A new box volume, the record emptied (a boolean leaves its cuts in
  // the volume).
  void Fresh() {
    e.calls.clear();
    e.removed.clear();
    layer.volumes.FreeVolumes();
    Polys box(e);
    cuts_test::AddTaggedBox(box, V3(-1, -1, -1), V3(1, 1, 1), 100);
    boxFaces = FacesOf(box);
    layer.volumes.AddObject(box, false, 4, nullptr);
  }
  // The flat build: a square outline of side 2 * half in the work plane.
  static void Outline(PrimObj& b, double half, double z) {
    b.curs.AddPolyLine(Pts({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}), true, 1, 4);
  }
  // The solid build: a 1 x 1 bar from z = -2 to 2, through the box, facing
  // out.
  static void Bar(PrimObj& b) { cuts_test::AddBox(*b.polys, V3(-0.5, -0.5, -2), V3(0.5, 0.5, 2)); }

  std::vector<int> Removed() const {
    std::vector<int> r = e.removed;
    std::sort(r.begin(), r.end());
    return r;
  }
  // The layer's faces once the record is applied: the box's faces less the
  // removed ones, plus every written polygon. False when a removal follows
  // a write (the pieces would stand on points already gone).
  bool Apply(std::vector<Face>& faces) const {
    bool written = false, ordered = true;
    std::vector<bool> gone(boxFaces.size(), false);
    std::vector<Face> added;
    for (const auto& call : e.calls) {
      if (call.kind == 'R') {
        ordered = ordered && !written;
        if (call.elem >= 100 && call.elem < 106) gone[call.elem - 100] = true;
        continue;
      }
      written = written || !call.items.empty();
      if (call.kind == 'P') added.insert(added.end(), call.items.begin(), call.items.end());
    }
    for (std::size_t i = 0; i < boxFaces.size(); ++i)
      if (!gone[i]) faces.push_back(boxFaces[i]);
    faces.insert(faces.end(), added.begin(), added.end());
    return ordered;
  }
  bool WroteSurfaces() const {
    for (const auto& call : e.calls)
      if (call.kind == 'S') return true;
    return false;
  }
};

TEST_F(PrimObjOnBox, WritesByItsFirstArgumentModeAndFlatFlag) {
  const std::vector<int> none, topBottom = {100, 101}, all = {100, 101, 102, 103, 104, 105};
  struct Case {
    bool boolean;
    int mode;
    bool flat;
    std::vector<int> removed;
    double volume;  // of the layer afterwards; NAN: not asserted
  };
  const Case cases[] = {
      // Plain: the bar goes in beside the box (8 + 4); an outline alone
      // has no polygons to write.
      {false, 0, false, none, 12},
      {false, 2, false, none, 12},
      {false, 3, true, none, 8},
      {true, 0, false, none, 12},
      {true, 0, true, none, 8},
      // The bar against the box.
      {true, 1, false, topBottom, 10},
      {true, 2, false, topBottom, 6},
      {true, 3, false, all, 2},
      // The outline, extruded through the box: imprinted (slice), bored,
      // or the box cut down to the prism.
      {true, 1, true, topBottom, 8},
      {true, 2, true, topBottom, 6},
      {true, 3, true, all, 2},
      // The cut: what it keeps is the engine's business; it touches the
      // crossed faces only.
      {true, 4, false, topBottom, NAN},
      {true, 4, true, topBottom, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "boolean " << c.boolean << " mode " << c.mode << " flat " << c.flat);
    Fresh();
    PrimObj b(e, c.flat);
    if (c.flat)
      Outline(b, 0.5, 3);
    else
      Bar(b);
    b.Draw(c.boolean, static_cast<e_RTBOOL>(c.mode), 0.01, 0, &layer, plane, false, kTol, nullptr);
    EXPECT_EQ(Removed(), c.removed);
    std::vector<Face> faces;
    EXPECT_TRUE(Apply(faces));
    if (std::isnan(c.volume)) continue;
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    EXPECT_NEAR(EnclosedVolume(faces), c.volume, 1e-9);
  }
}

TEST_F(PrimObjOnBox, PlainWriteMakesEveryPointNewEvenPointsFromTheHost) {
  for (const bool boolean : {false, true}) {
    SCOPED_TRACE(boolean);
    Fresh();
    PrimObj b(e);
    Bar(b);
    Points<double>& pts = b.polys->pnts;
    for (int i = 0; i < pts.pnt.count; ++i) {
      pts.pnt.items[i].state = PntStateInput;
      pts.pnt.items[i].link = i;
    }
    // The first argument false writes plainly whatever the mode says.
    b.Draw(false, boolean ? RTBOOL_None : RTBOOL_Subtract, 0.01, 0, &layer, plane, false, kTol, nullptr);
    if (boolean) {
      PrimObj again(e);
      Bar(again);
      for (int i = 0; i < again.polys->pnts.pnt.count; ++i) again.polys->pnts.pnt.items[i].state = PntStateHost;
      again.Draw(true, RTBOOL_None, 0.01, 0, nullptr, plane, false, kTol, nullptr);
      for (int i = 0; i < again.polys->pnts.pnt.count; ++i)
        EXPECT_EQ(again.polys->pnts.pnt[i].state, PntStateNew);
    }
    for (int i = 0; i < pts.pnt.count; ++i) {
      EXPECT_EQ(pts.pnt[i].state, PntStateNew);
      EXPECT_EQ(pts.pnt[i].link, -1);
      EXPECT_EQ(pts.pnt[i].host, nullptr);
    }
    EXPECT_TRUE(e.removed.empty());
    ASSERT_FALSE(e.calls.empty());
    EXPECT_EQ(e.calls[0].kind, 'P');
    EXPECT_EQ(e.calls[0].items.size(), 6u);
  }
}

// The outline in the work plane, however far above the box, is moved down
// to the lowest point of the volumes' bounding sphere and extruded up to its
// highest: the hole goes through.
TEST_F(PrimObjOnBox, FlatOutlineAboveTheBoxBoresThroughIt) {
  for (const double z : {3.0, 40.0}) {
    SCOPED_TRACE(z);
    Fresh();
    plane.origin = V3(0, 0, z);
    PrimObj b(e, true);
    Outline(b, 0.5, z);
    b.Draw(true, RTBOOL_Subtract, 0.01, 0, &layer, plane, false, kTol, nullptr);
    EXPECT_EQ(Removed(), (std::vector<int>{100, 101}));
    std::vector<Face> faces;
    EXPECT_TRUE(Apply(faces));
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    EXPECT_NEAR(EnclosedVolume(faces), 8 - 2, 1e-9);
    // The hole's four walls stand at +-0.5 and run from the bottom to the
    // top of the box.
    int walls = 0;
    for (const Face& f : faces) {
      double lo = 9, hi = -9;
      bool inner = true;
      for (const V3& p : f) {
        inner = inner && std::fabs(p.x) <= 0.5 + 1e-9 && std::fabs(p.y) <= 0.5 + 1e-9;
        lo = std::min(lo, p.z);
        hi = std::max(hi, p.z);
      }
      walls += inner && std::fabs(lo + 1) < 1e-9 && std::fabs(hi - 1) < 1e-9;
    }
    EXPECT_EQ(walls, 4);
  }
  // The slice extrudes the object's own curves: they are left where the
  // extrusion started, at the sphere's lowest point.
  Fresh();
  plane.origin = V3(0, 0, 3);
  PrimObj b(e, true);
  Outline(b, 0.5, 3);
  b.Draw(true, RTBOOL_Union, 0.01, 0, &layer, plane, false, kTol, nullptr);
  V3 p;
  b.curs.curs.items[0]->segs.items[0]->CalcCp(p, 0);
  EXPECT_NEAR(p.z, -std::sqrt(3.0), 1e-12);
}

TEST_F(PrimObjOnBox, OpenOutlineIsClosedByAStraightSegmentAndStaysClosed) {
  PrimObj b(e, true);
  b.curs.AddPolyLine(Pts({{-0.5, -0.5, 3}, {0.5, -0.5, 3}, {0.5, 0.5, 3}}), false, 1, 4);
  b.Draw(true, RTBOOL_Subtract, 0.01, 0, &layer, plane, false, kTol, nullptr);
  const Cur& c = *b.curs.curs.items[0];
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.segs.count, 3);
  std::vector<Face> faces;
  EXPECT_TRUE(Apply(faces));
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  // A triangular hole of area 0.5 through the height of 2.
  EXPECT_NEAR(EnclosedVolume(faces), 8 - 1, 1e-9);
}

// Laid on the top face, the poly-line slice splits that face and writes its
// pieces, nothing else: the layer keeps its volume and its area.
TEST_F(PrimObjOnBox, PolyLineSliceOnlySplitsTheLayersPolygons) {
  PrimObj b(e, true);
  Outline(b, 0.5, 1);
  b.Draw(true, RTBOOL_Union, 0.01, 0, &layer, plane, true, kTol, nullptr);
  EXPECT_EQ(Removed(), std::vector<int>{101});
  double area = 0;
  for (const auto& call : e.calls) {
    if (call.kind != 'P') continue;
    for (const Face& f : call.items) {
      for (const V3& p : f) EXPECT_NEAR(p.z, 1, 1e-12);
      for (std::size_t k = 0; k < f.size(); ++k)
        area += f[k].x * f[(k + 1) % f.size()].y - f[(k + 1) % f.size()].x * f[k].y;
    }
  }
  EXPECT_NEAR(area / 2, 4, 1e-9);
  std::vector<Face> faces;
  EXPECT_TRUE(Apply(faces));
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 8, 1e-9);
}

TEST_F(PrimObjOnBox, FlatShapeWithoutVolumesWritesNothing) {
  GObj empty(e);
  for (const int mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    e.calls.clear();
    PrimObj b(e, true);
    Outline(b, 0.5, 3);
    b.Draw(true, static_cast<e_RTBOOL>(mode), 0.01, 1, &empty, plane, false, kTol, nullptr);
    for (const auto& call : e.calls) {
      EXPECT_NE(call.kind, 'R');
      EXPECT_TRUE(call.items.empty());
    }
  }
}

TEST_F(PrimObjOnBox, ReduceWritesPolygonsOnly) {
  for (const int reduce : {0, 1}) {
    SCOPED_TRACE(reduce);
    Fresh();
    PrimObj b(e, true);
    Outline(b, 0.5, 3);
    b.Draw(true, RTBOOL_Subtract, 0.01, reduce, &layer, plane, false, kTol, nullptr);
    EXPECT_EQ(WroteSurfaces(), reduce == 0);
    std::vector<Face> faces;
    EXPECT_TRUE(Apply(faces));
    EXPECT_NEAR(EnclosedVolume(faces), 6, 1e-9);
  }
}

// Two quads whose normals lie 0.01 rad apart, added where there is no
// volume: the objects' write-back merges them, the legacy builder (a
// thousandth of a radian) keeps both.
TEST(PrimObj, ReduceMergesOnlyWhatLiesWithinAThousandthOfARadian) {
  const double fold = 0.01;
  const auto fill = [fold](GObj& o) {
    Polys& p = *o.polys;
    const double dz = std::sin(fold);
    for (const V3& v : {V3(0, 0, 0), V3(1, 0, 0), V3(1 + std::cos(fold), 0, dz), V3(1 + std::cos(fold), 1, dz),
                        V3(1, 1, 0), V3(0, 1, 0)})
      p.pnts.AddNewPoint(v, 8);
    const int q0[] = {0, 1, 4, 5}, q1[] = {1, 2, 3, 4};
    p.AddPol(q0, 4, 4);
    p.AddPol(q1, 4, 4);
  };
  FakeElements e;
  GObj none(e);
  PrimObj b(e);
  fill(b);
  b.Draw(true, RTBOOL_Union, 0.01, 1, &none, CSys<double>(), false, kTol, nullptr);
  ASSERT_FALSE(e.calls.empty());
  EXPECT_EQ(e.calls.back().items.size(), 2u);
  e.calls.clear();
  GObj o(e);
  fill(o);
  o.WriteLegacy(RTBOOL_Union, false, 0.01, 1, &none, CSys<double>(), false, kTol, nullptr);
  ASSERT_FALSE(e.calls.empty());
  EXPECT_EQ(e.calls.back().items.size(), 1u);
}

// The writer on a headless-host layer holding the 2 x 2 x 2 box: the layer
// is read into the mirror, its volumes built, and the build written back
// inside one mesh edit.
class PrimObjOnHostLayer : public HostEditFixture {
 protected:
  void SetUp() override {
    HostEditFixture::SetUp();
    std::string text =
        "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Box\"\nactive 1 1 1 0\n"
        "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 8\n";
    for (int k = 0; k < 8; ++k)
      text += "p " + std::to_string(k & 1 ? 1 : -1) + " " + std::to_string(k & 2 ? 1 : -1) + " " +
              std::to_string(k & 4 ? 1 : -1) + " 0\n";
    text += "polygons 6\n";
    for (const auto& f : cuts_test::kBoxFaces)
      text += "poly \"FACE\" \"Default\" 0 4 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
              std::to_string(f[2]) + " " + std::to_string(f[3]) + " 0\n";
    text += "vmaps 0\nend\n";
    Load(text);
    elems.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    layer.AllocVolumesUV(true, false);
    plane.origin = V3(0, 0, 3);
  }
  void Draw(PrimObj& b, bool boolean, e_RTBOOL mode) {
    elems.BuildBegin(bridge_test::TheWrap());
    b.Draw(boolean, mode, 0.01, 0, &layer, plane, false, kTol, nullptr);
    elems.BuildEnd();
    Done();
    op = nullptr;
  }
  // The layer's faces, and their corners as point ids.
  std::vector<Face> Faces(std::vector<std::vector<modeler::Id>>* ids = nullptr) {
    const modeler::Layer& l = *host.scene.CurrentObject().FindLayer(1);
    std::map<modeler::Id, V3> at;
    for (const modeler::Point& p : l.points) at[p.id] = V3(p.pos[0], p.pos[1], p.pos[2]);
    std::vector<Face> out;
    for (const modeler::Polygon& pol : l.polygons) {
      out.emplace_back();
      if (ids) ids->emplace_back(pol.points.begin(), pol.points.end());
      for (const modeler::Id id : pol.points) out.back().push_back(at[id]);
    }
    return out;
  }
  std::size_t PointCount() { return host.scene.CurrentObject().FindLayer(1)->points.size(); }

  LwElements elems;
  GObj layer{elems};
  CSys<double> plane;
};

TEST_F(PrimObjOnHostLayer, SubtractedSquareLeavesAClosedBoxWithAHole) {
  PrimObj b(elems, true);
  b.curs.AddPolyLine(Pts({{-0.5, -0.5, 3}, {0.5, -0.5, 3}, {0.5, 0.5, 3}, {-0.5, 0.5, 3}}), true, 1, 4);
  Draw(b, true, RTBOOL_Subtract);
  std::vector<std::vector<modeler::Id>> ids;
  const std::vector<Face> faces = Faces(&ids);
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 8 - 2, 1e-9);
  // The pieces share their points: every edge once each way by point ids
  // too, on the box's eight corners and the hole's eight.
  std::map<std::pair<modeler::Id, modeler::Id>, int> runs;
  for (const auto& f : ids)
    for (std::size_t k = 0; k < f.size(); ++k) ++runs[{f[k], f[(k + 1) % f.size()]}];
  for (const auto& [edge, n] : runs) {
    EXPECT_EQ(n, 1);
    EXPECT_EQ(runs.count({edge.second, edge.first}), 1u);
  }
  EXPECT_EQ(PointCount(), 16u);
}

TEST_F(PrimObjOnHostLayer, PlainWriteAddsNewPointsBesideThoseItRead) {
  PrimObj b(elems);
  // The layer's own box, read from the host, written plainly.
  b.polys->AddFromElem(false, true, false, false);
  ASSERT_EQ(b.polys->pols.count, 6);
  Draw(b, false, RTBOOL_Subtract);
  const std::vector<Face> faces = Faces();
  EXPECT_EQ(faces.size(), 12u);
  EXPECT_EQ(PointCount(), 16u);
  EXPECT_NEAR(EnclosedVolume(faces), 2 * 8, 1e-9);
}

}  // namespace
