/*
 * Tests the polygon type through its host callbacks, on surfaces that the mirror writes into a
 * modeler scene. A test usually writes a grid or a flat surface, edits the polygon's tags or
 * points by hand, then draws or renders it and looks at the cached description behind the result.
 * Show goes through the mesh test and so notices edits; Render does not, and returns whatever is
 * cached or builds what is missing. The last fixture adds an options tree in a temporary home and
 * counts how often drawing loads it.
 */
#include "bridge/NurbSurfaceType.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/BridgeTests_testutil.h"
#include "bridge/HostEditFixture_testutil.h"
#include "bridge/LWChunkString.h"
#include "bridge/LwElements.h"
#include "bridge/LwPol.h"
#include "bridge/PolygonServer_testutil.h"
#include "bridge/PackedNumbers.h"
#include "cells/Tag.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/platform/TempHome_testutil.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/NurbsFreeze.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/PolygonTypes.h"
#include "modeler/SceneFile.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/library/Lib.h"

namespace {

using bridge_test::Packed;
using bridge_test::Put;
using bridge_test::TheWrap;

using P3 = Vec3<double>;

std::string Reals(std::initializer_list<double> v) {
  LWChunkString t;
  for (double x : v) PackReal(t, x);
  return t.Text();
}

using bridge_test::Drawn;

// One object with an empty layer 1, which L1() dereferences without a test.
const char* const kEmptyScene =
    "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
    "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 0\npolygons 0\nvmaps 0\nend\n";

// A U x V grid over [0, U-1] x [0, V-1] with a bump, given knot vectors.
NurbsSurface<double>* GridSurface(Points<double>& pts, int nu, int nv, const std::vector<double>& ku, int du,
                                  const std::vector<double>& kv, int dv) {
  auto* s = new NurbsSurface<double>(pts);
  s->knotU.ReAlloc(static_cast<int>(ku.size()));
  s->knotU.degree = du;
  for (std::size_t i = 0; i < ku.size(); ++i) s->knotU.items[i] = ku[i];
  s->knotV.ReAlloc(static_cast<int>(kv.size()));
  s->knotV.degree = dv;
  for (std::size_t i = 0; i < kv.size(); ++i) s->knotV.items[i] = kv[i];
  ObjectGrid<PntPw<double>>& net = s->net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nu, nv);
  // Points are added with V fastest, so point a * nv + b belongs to net(a, b). Only the control
  // point at (1, 1) is raised, which is the middle of a 3 x 3 grid.
  for (int a = 0; a < nu; ++a)
    for (int b = 0; b < nv; ++b) {
      const P3 p{static_cast<double>(a), static_cast<double>(b), (a == 1 && b == 1) ? 1.0 : 0.0};
      net(a, b).AllocCpPnt(p, pts.AddNewPoint(p, nu * nv));
    }
  return s;
}

class NurbSurfaceTypeTest : public HostEditFixture {
 protected:
  // The scene is loaded before the type data is made; TearDown frees the data before the base
  // fixture goes.
  void SetUp() override {
    HostEditFixture::SetUp();
    Load(kEmptyScene);
    data = NurbSurface_Alloc(Access());
  }
  void TearDown() override {
    NurbSurface_Free(data);
    HostEditFixture::TearDown();
  }

  static st_LWPolygonTypeAccess* Access() { return modeler::PolygonTypes::Access(); }
  // The handle is the polygon's id cast to a pointer. The same value is the key of the type's
  // table, so Desc can look entries up by id.
  static st_GCorePolygon* H(modeler::Id id) {
    return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(id));
  }
  modeler::Layer& L1() { return *host.scene.CurrentObject().FindLayer(1); }
  modeler::Polygon& Pol(modeler::Id id) { return *host.scene.FindPolygon(id); }

  // Writes the surface through the mirror; the new polygon's id.
  modeler::Id Write(Surf<double>& s, Points<double>& pts) {
    LwElements w;
    w.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    w.BuildBegin(TheWrap());
    Container<Surf<double>> one;
    Put(one, &s, 1);
    w.WriteSurfaces(one, pts);
    one.items[0] = nullptr;  // not owned here
    Done();
    op = nullptr;
    EXPECT_FALSE(L1().polygons.empty());
    // The new polygon is taken to be the last one of the layer.
    return L1().polygons.back().id;
  }
  modeler::Id WriteGrid(int nu, int nv, const std::vector<double>& ku, int du, const std::vector<double>& kv,
                        int dv) {
    Points<double> pts;
    NSurf<double> g(pts, GridSurface(pts, nu, nv, ku, du, kv, dv));
    return Write(g, pts);
  }
  // The plain 3 x 3 biquadratic grid.
  modeler::Id Grid3() { return WriteGrid(3, 3, {0, 0, 0, 1, 1, 1}, 2, {0, 0, 0, 1, 1, 1}, 2); }
  // A square with a square hole, each loop of four lines.
  modeler::Id SquareWithHole() {
    // The outer loop runs counter-clockwise around an area of 16, the hole clockwise around an
    // area of 1.
    Points<double> pts;
    const P3 at[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
    for (const P3& p : at) pts.AddNewPoint(p, 8);
    FSurf<double> f(pts);
    for (int l = 0; l < 2; ++l) {
      NurbsCurve<double>* c = f.AddEmptyCurM(2);
      // The modulo closes each loop: in the second one, k = 3 joins point 7 back to point 4.
      for (int k = 0; k < 4; ++k) c->MoveSegBB(new NurbsSegment<double>(pts, 4 * l + k, 4 * l + (k + 1) % 4), 4);
      c->RefreshClosed();
    }
    return Write(f, pts);
  }

  // The mesh test is passed along with the display call, so a tag or point changed since the last
  // drawing takes effect here.
  Drawn Show(modeler::Id id) {
    return bridge_test::DrawWire(&NurbSurface_TstMesh, &NurbSurface_Display, data, H(id), Access());
  }
  st_LWGPolMeshInfo Render(modeler::Id id) {
    st_LWGPolMeshInfo info{};
    // A leftover value, so that ExpectNoMesh also proves that the callback clears the record when
    // it has no mesh.
    info.pointCount = 99;
    NurbSurface_GenMesh(data, H(id), &info, Access());
    return info;
  }

  st_NurbSurfaceInstance& Instance() { return *static_cast<st_NurbSurfaceInstance*>(data); }
  // Null until a mesh was first asked for; an unreadable polygon has an entry too, with an empty
  // mesh.
  NurbsSurfacePolygonDesc* Desc(modeler::Id id) {
    auto* pair = Instance().table.FindP(H(id));
    return pair ? &pair->value : nullptr;
  }

  void* data = nullptr;
};

void ExpectNoMesh(const st_LWGPolMeshInfo& m) {
  EXPECT_EQ(m.vertsPerPoly, 0);
  EXPECT_EQ(m.polyCount, 0);
  EXPECT_EQ(m.pointCount, 0);
  EXPECT_EQ(m.points, nullptr);
  EXPECT_EQ(m.polys, nullptr);
  EXPECT_EQ(m.normals, nullptr);
  EXPECT_EQ(m.weightsPerPoint, 0);
  EXPECT_EQ(m.weightIndices, nullptr);
  EXPECT_EQ(m.weights, nullptr);
}

TEST_F(NurbSurfaceTypeTest, AGridIsDrawnAndRenderedFromOneCachedMesh) {
  const modeler::Id id = Grid3();
  // Drawing builds the mesh, so the render below has to come from the same cache entry.
  const Drawn d = Show(id);
  EXPECT_GT(d.moves, 0);
  ASSERT_FALSE(d.points.empty());
  const st_LWGPolMeshInfo m = Render(id);
  const NurbsFreeze<float>* mesh = Desc(id)->mesh.Obj();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(m.vertsPerPoly, 4);
  // Each of the two knot intervals between control-point peaks gets the
  // default 16 steps: 33 x 33 points.
  EXPECT_EQ(m.pointCount, 33 * 33);
  // 33 points a side leave 32 quads a side.
  EXPECT_EQ(m.polyCount, 32 * 32);
  // The arrays are the cached mesh's own.
  EXPECT_EQ(m.points, reinterpret_cast<const float*>(mesh->pnts.items));
  EXPECT_EQ(m.polys, mesh->pols.items);
  EXPECT_EQ(m.normals, reinterpret_cast<const float*>(mesh->norms.items));
  EXPECT_EQ(m.weightsPerPoint, 4);
  EXPECT_EQ(m.weights, mesh->srcW.items);
  // Each index must name a point of the same mesh.
  for (int i = 0; i < m.polyCount * 4; ++i) ASSERT_LT(m.polys[i], m.pointCount);
  // The grid's corners are on the surface; the bump lifts its middle.
  float top = 0;
  for (int i = 0; i < m.pointCount; ++i) top = std::max(top, m.points[3 * i + 2]);
  // The raised control point has height 1 and weight 0.5 in each direction at the middle, so the
  // surface peaks near 0.5 * 0.5 = 0.25.
  EXPECT_GT(top, 0.1f);
  EXPECT_LT(top, 1.0f);
  // The cached mesh is handed over again, not rebuilt.
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  EXPECT_EQ(Render(id).points, m.points);
  EXPECT_EQ(Show(id).points, d.points);
}

TEST_F(NurbSurfaceTypeTest, AFlatSurfaceIsTriangulatedInsideItsOuterLoop) {
  const modeler::Id id = SquareWithHole();
  const Drawn d = Show(id);
  EXPECT_EQ(d.moves, 2);  // one polyline per loop
  const st_LWGPolMeshInfo m = Render(id);
  ASSERT_EQ(m.vertsPerPoly, 3);
  ASSERT_GT(m.polyCount, 0);
  // Absolute triangle areas are summed, so a triangle laid over the hole or over another one would
  // push the total above 15.
  double area = 0;
  for (int t = 0; t < m.polyCount; ++t) {
    const float* a = m.points + 3 * m.polys[3 * t];
    const float* b = m.points + 3 * m.polys[3 * t + 1];
    const float* c = m.points + 3 * m.polys[3 * t + 2];
    area += 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
  }
  EXPECT_NEAR(area, 16.0 - 1.0, 1e-4);
  // Building folds whole curves into the checksum while IsValid folds single points; this holds
  // only if both give the same sum.
  EXPECT_TRUE(Instance().IsValid(*Desc(id), Access(), H(id)));
}

TEST_F(NurbSurfaceTypeTest, ACheckOtherThanTheVertexCountShowsNothing) {
  const modeler::Id id = Grid3();
  // The grid has 9 vertices, so a readable count of 8 differs.
  Pol(id).tags[kTagCHCK] = Packed({8});
  EXPECT_TRUE(Show(id).points.empty());
  ExpectNoMesh(Render(id));
  EXPECT_FALSE(Instance().IsValid(*Desc(id), Access(), H(id)));
  // A vertex deleted by hand: the stored count no longer matches.
  const modeler::Id other = Grid3();
  // Here CHCK still says 9 while 8 vertices are left.
  Pol(other).points.pop_back();
  EXPECT_TRUE(Show(other).points.empty());
  ExpectNoMesh(Render(other));
}

TEST_F(NurbSurfaceTypeTest, WithoutCheckTheSurfaceShowsButIsRebuiltAfterEveryTest) {
  const modeler::Id id = Grid3();
  // AllocMesh accepts a missing CHCK but IsValid does not, so the surface shows and yet fails each
  // mesh test.
  Pol(id).tags.erase(kTagCHCK);
  const Drawn first = Show(id);
  EXPECT_FALSE(first.points.empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
    // The entry stays in the table; only its mesh is gone, and the next drawing fills it again
    // with the same points.
    EXPECT_EQ(Desc(id)->mesh.Obj(), nullptr);
    EXPECT_EQ(Show(id).points, first.points);
  }
  // Without CHCK, control points past the vertices give no mesh.
  Pol(id).points.pop_back();
  // Eight vertices are left for a grid of 3 * 3 = 9.
  EXPECT_TRUE(Show(id).points.empty());
}

TEST_F(NurbSurfaceTypeTest, AnUnclampedKnotVectorClosesItsDirection) {
  // The same 4 x 3 net, cubic in U: clamped, then uniform (unclamped).
  const std::vector<double> kv = {0, 0, 0, 1, 1, 1};
  struct Case {
    const char* why;
    std::vector<double> ku;
    bool closed;
  } cases[] = {{"0, 0, 0, 0 ...: open", {0, 0, 0, 0, 1, 1, 1, 1}, false},
               {"0, 1, 2, 3 ...: closed", {0, 1, 2, 3, 4, 5, 6, 7}, true}};
  std::vector<int> outlines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Four points of degree 3 take 8 knots, three points of degree 2 take 6.
    const modeler::Id id = WriteGrid(4, 3, c.ku, 3, kv, 2);
    Show(id);
    const NurbsFreeze<float>* mesh = Desc(id)->mesh.Obj();
    ASSERT_NE(mesh, nullptr);
    // What the mesher gives for the same net with the closed flag set as
    // expected.
    Points<float> none;
    NurbsSurface<float> ref(none);
    ref.knotU.ReAlloc(8);
    ref.knotU.degree = 3;
    for (int i = 0; i < 8; ++i) ref.knotU.items[i] = static_cast<float>(c.ku[i]);
    ref.knotV.ReAlloc(6);
    ref.knotV.degree = 2;
    for (int i = 0; i < 6; ++i) ref.knotV.items[i] = static_cast<float>(kv[i]);
    AllocObjGridFnc(ref.net.rows, ref.net.nU, ref.net.nV, ref.net.capU, ref.net.capV, 4, 3);
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 3; ++b)
        ref.net(a, b).pw = Vec4<float>{static_cast<float>(a), static_cast<float>(b),
                                       (a == 1 && b == 1) ? 1.0f : 0.0f, 1.0f};
    ref.closedU = c.closed;
    // The reference goes through the same mesher with the 16 divisions the options default to, so
    // a difference can come only from what was read from the tags or from the closed flag.
    NurbsFreeze<float> want;
    want.AllocNSurf(ref, 16, true, true);
    EXPECT_EQ(mesh->outlines.count, want.outlines.count);
    ASSERT_EQ(mesh->pnts.count, want.pnts.count);
    // Exact comparison is possible because the coordinates, weights and knots are small whole
    // numbers, which floats hold without rounding.
    for (int i = 0; i < want.pnts.count; ++i) ASSERT_EQ(mesh->pnts.items[i], want.pnts.items[i]) << i;
    outlines.push_back(mesh->outlines.count);
  }
  EXPECT_NE(outlines[0], outlines[1]);  // the case tells the two apart
}

TEST_F(NurbSurfaceTypeTest, StoredKindsAndEmptyFlatSurfaces) {
  // Kind 0 and kind 7 are grids.
  const modeler::Id seven = Grid3();
  // Only the kind changes; the 3 x 3 counts still fit the knots and weights already stored.
  Pol(seven).tags[kTagNURB] = Packed({7, 3, 3});
  Show(seven);
  EXPECT_EQ(Render(seven).vertsPerPoly, 4);
  EXPECT_TRUE(Instance().IsValid(*Desc(seven), Access(), H(seven)));

  // A flat surface of no loops: an empty mesh, checksum 0, and valid.
  const modeler::Id flat = SquareWithHole();
  // Kind 1 with no loops. CHCK is left alone and still matches the vertices, which IsValid
  // requires.
  Pol(flat).tags[kTagNURB] = Packed({1, 0});
  EXPECT_TRUE(Show(flat).points.empty());
  ExpectNoMesh(Render(flat));
  // Nothing was folded, so the stored sum and the one IsValid computes are both 0.
  EXPECT_EQ(Desc(flat)->checksum, 0u);
  EXPECT_TRUE(Instance().IsValid(*Desc(flat), Access(), H(flat)));
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(flat)));
  EXPECT_NE(Desc(flat)->mesh.Obj(), nullptr);  // kept, empty
}

TEST_F(NurbSurfaceTypeTest, AMovedGridVertexRebuildsTheMeshAKnotChangeDoesNot) {
  const modeler::Id id = Grid3();
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));  // no entry yet
  const Drawn first = Show(id);
  const NurbsFreeze<float>* before = Desc(id)->mesh.Obj();
  EXPECT_NE(Desc(id)->checksum, 0u);
  // Degrees and knots are not compared.
  Pol(id).tags[kTagNKNT] = Packed({1}) + Reals({0, 0, 0.5, 1, 1}) + Packed({2}) + Reals({0, 0, 0, 1, 1, 1});
  // The new U text is well formed, degree 1 with 3 + 1 + 1 = 5 knots, so the mesh is kept because
  // knots are not compared and not because reading failed.
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  EXPECT_EQ(Desc(id)->mesh.Obj(), before);

  // Vertex 4 is net(1, 1), as 1 * 3 + 1 = 4.
  host.scene.FindPoint(Pol(id).points[4])->pos[2] = 3;  // the middle control point
  EXPECT_TRUE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
  EXPECT_EQ(Desc(id)->mesh.Obj(), nullptr);
  const st_LWGPolMeshInfo m = Render(id);  // mesh generation rebuilds it
  ASSERT_NE(Desc(id)->mesh.Obj(), nullptr);
  float top = 0;
  for (int i = 0; i < m.pointCount; ++i) top = std::max(top, m.points[3 * i + 2]);
  // The rebuild also picks up the knots changed above. With U of degree 1 the raised point has
  // full weight at the middle of U and half in V, so the peak is about 3 * 0.5 = 1.5; the old
  // knots would give only 3 * 0.25 = 0.75.
  EXPECT_GT(top, 1.0f);
  EXPECT_NE(Show(id).points, first.points);
  EXPECT_FALSE(Instance().CheckAndMarkForRefresh(Access(), H(id)));
}

TEST_F(NurbSurfaceTypeTest, UnreadableSurfacesShowNothing) {
  const std::string nan = Reals({std::numeric_limits<double>::quiet_NaN()});
  // Each case breaks one tag of an otherwise good surface. The flat surface has 16 vertices, two
  // for each of its 8 segments: a last segment of 3 points would need 17, and 9 segments exceed
  // the 16 / 2 that can fit. The 4 x 3 grid would need 12 vertices of 9, and degree 3 over three
  // points is not below the point count.
  struct Case {
    const char* why;
    bool flat;
    std::uint32_t tag;
    std::string text;  // "-" removes the tag
  } cases[] = {
      {"no NURB", false, kTagNURB, "-"},
      {"no NKNT", false, kTagNKNT, "-"},
      {"no NWGT", false, kTagNWGT, "-"},
      {"malformed CHCK", false, kTagCHCK, ""},
      {"grid past the vertices", false, kTagNURB, Packed({0, 4, 3})},
      {"a huge U count over no V", false, kTagNURB, Packed({0, 0x7FFFFFFFu, 0})},
      {"U degree 4", false, kTagNKNT, Packed({4}) + Reals({0, 0, 0, 1, 1, 1})},
      {"U degree 3 of three points", false, kTagNKNT, Packed({3}) + Reals({0, 0, 0, 0, 1, 1, 1})},
      {"decreasing knots", false, kTagNKNT, Packed({2}) + Reals({0, 0, 0, 1, 0, 1}) + Packed({2}) +
                                                Reals({0, 0, 0, 1, 1, 1})},
      {"NaN weight", false, kTagNWGT, "!!!!" + nan + "!!!!"},
      {"weights run short", false, kTagNWGT, "!!!!!!!!"},
      {"flat loop past the vertices", true, kTagNURB, Packed({1, 2, 4, 2, 2, 2, 2, 4, 2, 2, 2, 3})},
      {"flat segment of degree 0", true, kTagNKNT, Packed({0}) + Reals({0, 0, 1, 1})},
      {"flat loop of too many segments", true, kTagNURB, Packed({1, 1, 9})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new polygon for each case, so no cached mesh or edited tag carries over.
    const modeler::Id id = c.flat ? SquareWithHole() : Grid3();
    if (c.text == "-")
      Pol(id).tags.erase(c.tag);
    else
      Pol(id).tags[c.tag] = c.text;
    // An empty drawing alone would not show that the render record is cleared as well, so both are
    // checked.
    EXPECT_TRUE(Show(id).points.empty());
    ExpectNoMesh(Render(id));
  }
}

// The scene of the zarvo-modeler test of this type: a bilinear grid and a
// flat square written by the mirror; saved where ZARVO_SURFACES_SCENE says
// when that is set.
using NurbSurfaceScene = NurbSurfaceTypeTest;

TEST_F(NurbSurfaceScene, TheMirrorWritesTheScriptScene) {
  {
    Points<double> pts;
    // Bilinear: two points of degree 1 take the four knots 0, 0, 1, 1 in each direction.
    NSurf<double> g(pts, GridSurface(pts, 2, 2, {0, 0, 1, 1}, 1, {0, 0, 1, 1}, 1));
    g.sketchColor = 3;
    Write(g, pts);
  }
  SquareWithHole();
  ASSERT_EQ(L1().polygons.size(), 2u);
  // Four grid points and eight loop points. Neighbouring segments share their corner points, so
  // the flat polygon adds 8 points although it lists 16 vertices.
  EXPECT_EQ(L1().points.size(), 12u);
  // Both show before anything is changed.
  for (const modeler::Polygon& p : L1().polygons) EXPECT_FALSE(Show(p.id).points.empty());
  if (const char* path = std::getenv("ZARVO_SURFACES_SCENE")) {
    std::string error;
    ASSERT_TRUE(modeler::SaveSceneFile(host.scene, path, error)) << error;
  }
}

TEST(NurbSurfaceServer, ActivationAndTheHandlerRecord) {
  // Fields not set below stay zero in the expected record.
  st_LWPolygonHandler want{};
  want.type = SDK_ID4('Q', 'S', 'U', 'R');
  want.flags = 1;
  want.display = &NurbSurface_Display;
  want.genMesh = &NurbSurface_GenMesh;
  want.tstMesh = &NurbSurface_TstMesh;
  want.alloc = &NurbSurface_Alloc;
  want.free = &NurbSurface_Free;
  want.update = &NurbSurface_Update;
  bridge_test::ExpectPolygonServer(&Activate_q_NurbSurfaceType, "Nurbs surface definition Plugin", want);
  // Freeing null data must do nothing, since a failed allocation hands the host a null.
  NurbSurface_Free(nullptr);
  st_LWGPolMeshInfo info{};
  // Null data still has to reset the record, so the 7 must turn into 0.
  info.pointCount = 7;
  EXPECT_EQ(NurbSurface_GenMesh(nullptr, nullptr, &info, nullptr), 0);
  EXPECT_EQ(info.pointCount, 0);
}

// ------------------------------------------------------- options loading

class NurbSurfaceOptionsTest : public NurbSurfaceTypeTest {
 protected:
  void SetUp() override {
    // Checked first, since the options path and the files written below depend on the temporary
    // home.
    ASSERT_TRUE(temp.Ready());
    NurbSurfaceTypeTest::SetUp();
    host.settings.systemId = 7;
    // Fresh options and a fresh root, so each test starts with a tree that has not been read.
    options = new OptLeg;
    g_opt = new Opt;
    Path<char> p;
    ASSERT_TRUE(sys.ObjDefer()->PathToOptionsCfg(p, false));
    // The tree file sits beside the options file, under the same path with a "g" appended.
    treePath = std::string(p.Text()) + "g";
  }
  void TearDown() override {
    NurbSurfaceTypeTest::TearDown();
    // The globals are emptied so that a later test does not draw with this one's options; g_lib is
    // emptied too, although SetUp does not fill it.
    options.ResetObj();
    g_opt.ResetObj();
    g_lib.ResetObj();
  }
  // Looks the tag up through the current g_opt on each call, so a value read after a load is the
  // live one.
  Tag& Fix() {
    int serial = 0;
    return *static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980("Fix", serial)));
  }
  void WriteTree(const std::vector<std::uint8_t>& bytes) {
    // The directory may not exist yet when a test writes its file before saving any options.
    std::filesystem::create_directories(std::filesystem::path(treePath).parent_path());
    std::ofstream f(treePath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  TempHome temp{"surface-type"};
  std::string treePath;
};

TEST_F(NurbSurfaceOptionsTest, WithoutATreeFileEveryMeshLoadsTheOptions) {
  const modeler::Id a = Grid3();
  const modeler::Id b = Grid3();
  // The count runs on across tests, so only its growth is compared.
  const unsigned before = LoadOptionsCount();
  Show(a);
  Show(b);
  // A missing file leaves the tree marked as not loaded, so the second drawing tries again: one
  // load for each Show.
  EXPECT_EQ(LoadOptionsCount(), before + 2);
  EXPECT_FALSE(g_opt->IsLoaded());
}

TEST_F(NurbSurfaceOptionsTest, ADamagedTreeFileKeepsTheLiveRootUntilTheNextActivation) {
  const modeler::Id a = Grid3();
  const modeler::Id b = Grid3();
  // The good file a later activation finds: Fix 2.
  *Fix().IntM() = 2;
  ASSERT_EQ(SaveOptions(options, g_opt), 1);
  // The saved bytes are kept because the junk overwrites the same path; they are put back further
  // down.
  std::vector<std::uint8_t> good;
  {
    std::ifstream f(treePath, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(f), {});
  }
  std::vector<std::uint8_t> junk(5000);
  // A fixed seed makes the junk the same in each run; the unsigned product wraps around by
  // definition.
  std::uint32_t x = 12345;
  for (auto& c : junk) {
    x = x * 1103515245u + 12345u;
    c = static_cast<std::uint8_t>(x >> 24);
  }
  const std::int32_t members = 97;  // a plausible count, then nonsense
  std::memcpy(junk.data(), &members, 4);
  WriteTree(junk);

  *Fix().IntM() = 1;
  // The file says 2 and memory says 1 from here on, so the value of Fix tells which of them is in
  // effect.
  Opt* live = g_opt.Obj();
  const unsigned before = LoadOptionsCount();
  Show(a);
  Show(b);
  // The failed load neither replaced the root object nor changed its values.
  EXPECT_EQ(g_opt.Obj(), live);
  EXPECT_EQ(Fix().Int(), 1);
  EXPECT_EQ(LoadOptionsCount(), before + 1);  // tried once

  // A good file in its place is not read by the type...
  WriteTree(good);
  // This drawing asks for a mesh and so reaches the options check, which does not try the file a
  // second time.
  Show(a);
  EXPECT_EQ(Fix().Int(), 1);
  EXPECT_EQ(LoadOptionsCount(), before + 1);
  // ... but by the next activation's load; the type loads no more.
  LoadOptions(options, g_opt);
  // The good tree is read into the existing root object, so pointers to it stay good.
  EXPECT_EQ(g_opt.Obj(), live);
  EXPECT_EQ(Fix().Int(), 2);
  EXPECT_TRUE(g_opt->IsLoaded());
  Show(b);
  // The explicit load accounts for the second count; the drawing adds none, as the tree is now
  // loaded.
  EXPECT_EQ(LoadOptionsCount(), before + 2);
}

}  // namespace
