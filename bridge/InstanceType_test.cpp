/*
 * Checks the SHP3 type from its activation down to single normals, with a hook of its own
 * supplying the shapes. A fixture test writes its polygons as scene text, loads that into the
 * headless host and calls the type's callbacks with the host's access record. TestHook logs its
 * arguments in g_log, so the call count tells whether a mesh was loaded again or came from the
 * buffer. The hook, the options block and the log are globals, which is why the fixture sets them
 * up before each test and removes the hook and the options afterwards.
 */
#include "bridge/InstanceType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bridge/HostEditFixture_testutil.h"
#include "bridge/LwElements.h"
#include "bridge/PolygonServer_testutil.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "foundation/platform/TempHome_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "modeler/PolygonTypes.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/library/Lib.h"

namespace {

using bridge_test::Drawn;
using V3 = Vec3<double>;

// The test hook: "cube.s3d" a unit cube, "quad.s3d" one unit quad in the
// first two axes, "sliver.s3d" a triangle whose first corner has no normal
// followed by a good one, anything else does not load. Each shape placed
// by the instance's frame scaled by its size, as a plain fitting would.
struct HookLog {
  // Counts failed loads too, since the hook logs before it looks at the file name.
  int calls = 0;
  std::string root, folder, file;
  int kind = -1;
  // A copy, because the hook's argument is a local of LoadInstance and is gone when a test looks
  // at it.
  ShpInst inst;
} g_log;

// Corners are given in the shape's own unit coordinates. With size (2, 3, 4) and the frame at the
// origin, corner (1, 1, 0) lands on (2, 3, 0). The index array has room for eight corners; the
// shapes here use three or four.
void Place(Polys& out, const ShpInst& inst, std::initializer_list<V3> corners) {
  CSys<double> m = inst.placement;
  m.Scale2(inst.size);
  int idx[8];
  int n = 0;
  for (const V3& c : corners) {
    V3 w;
    m.CalcPntCsToWorld(w, c);
    idx[n++] = out.pnts.AddNewPoint(w, 8);
  }
  out.AddPol(idx, n, 8);
}

bool TestHook(const char* root, const char* folder, const char* file, e_LibType kind, const ShpInst& inst,
              Polys& out) {
  ++g_log.calls;
  g_log.root = root;
  g_log.folder = folder;
  g_log.file = file;
  g_log.kind = kind;
  g_log.inst = inst;
  const std::string f = file;
  if (f == "quad.s3d") {
    Place(out, inst, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  } else if (f == "cube.s3d") {
    // Two faces per axis, at 0 and at 1. The four corners run around the face as (0,0), (1,0),
    // (1,1), (0,1) in the other two axes; for a = 0 and side 1 they are (1,0,0), (1,1,0), (1,1,1)
    // and (1,0,1).
    for (int a = 0; a < 3; ++a)
      for (double side : {0.0, 1.0}) {
        V3 c[4];
        for (int k = 0; k < 4; ++k) {
          c[k][a] = side;
          c[k][(a + 1) % 3] = (k == 1 || k == 2) ? 1 : 0;
          c[k][(a + 2) % 3] = k >= 2 ? 1 : 0;
        }
        Place(out, inst, {c[0], c[1], c[2], c[3]});
      }
  } else if (f == "sliver.s3d") {
    // The three corners lie on one line, so the triangle has no area. It is placed first, so that
    // no earlier normal exists for it to take over.
    Place(out, inst, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
    Place(out, inst, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  } else {
    return false;
  }
  return true;
}

// One SHP3 polygon of a test scene: its corners and its tags.
struct ShpPoly {
  std::vector<V3> vertices;
  std::vector<std::pair<std::string, std::string>> tags;
};

// A scene of one layer holding the SHP3 polygons, each on points of its own.
std::string SceneOf(const std::vector<ShpPoly>& polys) {
  std::string pts, pls;
  // Numbers the points through the whole scene, not per polygon: after a first polygon of four
  // vertices, the second starts at point 4.
  int n = 0;
  for (const ShpPoly& s : polys) {
    pls += "poly \"SHP3\" \"Default\" 0 " + std::to_string(s.vertices.size());
    for (const V3& v : s.vertices) {
      pts += "p " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z) + " 0\n";
      pls += " " + std::to_string(n++);
    }
    pls += " " + std::to_string(s.tags.size()) + "\n";
    for (const auto& [code, text] : s.tags) pls += "tag \"" + code + "\" \"" + text + "\"\n";
  }
  return "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
         "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints " +
         std::to_string(n) + "\n" + pts + "polygons " + std::to_string(polys.size()) + "\n" + pls +
         "vmaps 0\nend\n";
}

// The 2 x 3 x 4 frame at the origin.
std::vector<V3> Frame(const V3& o = V3()) { return {o, o + V3(2, 0, 0), o + V3(0, 3, 0), o + V3(0, 0, 4)}; }

// Tests change or erase tags by position, so the order matters: SDIR is 0, PART is 1 and SLIB is
// 2.
ShpPoly Inst(const char* file, std::vector<V3> vertices = Frame()) {
  return ShpPoly{vertices, {{"SDIR", "F"}, {"PART", file}, {"SLIB", "2"}}};
}

class InstanceTypeTest : public HostEditFixture {
 protected:
  void SetUp() override {
    HostEditFixture::SetUp();
    g_log = HookLog{};
    // GetBufferedInstMesh gives no mesh without an options block, so every test that expects a
    // shape depends on this one.
    options = new OptLeg;
    instanceShapeLoad = &TestHook;
    data = Instance_Alloc(Access());
  }
  void TearDown() override {
    // Frees the container with all its meshes. A test that replaces data must free the earlier one
    // itself.
    Instance_Free(data);
    instanceShapeLoad = nullptr;
    options.ResetObj();
    HostEditFixture::TearDown();
  }
  static st_LWPolygonTypeAccess* Access() { return modeler::PolygonTypes::Access(); }
  modeler::Layer& L1() { return *host.scene.CurrentObject().FindLayer(1); }
  st_GCorePolygon* H(int i) {
    // The host's handle of a polygon is its id cast to a pointer; it is not the address of a
    // polygon and must not be dereferenced.
    return reinterpret_cast<st_GCorePolygon*>(static_cast<std::uintptr_t>(L1().polygons[i].id));
  }
  modeler::Polygon& Pol(int i) { return L1().polygons[i]; }
  // Writes straight into the scene, without an edit or a notice to the type, so only the test at
  // the next fetch can discover the move. SceneOf shares no points between polygons, so no other
  // polygon moves along.
  void MoveVertex(int pol, int vertex, const V3& to) {
    modeler::Point* p = host.scene.FindPoint(Pol(pol).points[vertex]);
    p->pos[0] = to.x;
    p->pos[1] = to.y;
    p->pos[2] = to.z;
  }
  Drawn Show(int i) { return bridge_test::DrawWire(&Instance_TstMesh, &Instance_Display, data, H(i), Access()); }
  st_LWGPolMeshInfo Render(int i) {
    st_LWGPolMeshInfo info{};
    // A value no shape here produces: a zero seen afterwards must have been written by
    // Instance_GenMesh.
    info.pointCount = 99;
    Instance_GenMesh(data, H(i), &info, Access());
    return info;
  }
  InstancesContainer& C() { return *static_cast<InstancesContainer*>(data); }
  // Looks into the container without a fetch, so it neither marks the entry used nor triggers a
  // load. Null means either no entry or an entry without a mesh.
  LWMesh* Mesh(int i) {
    for (int k = 0; k < C().handles.count; ++k)
      if (C().handles.items[k] == H(i)) return C().meshes.items[k];
    return nullptr;
  }

  void* data = nullptr;
};

// Expects the whole record cleared, vertsPerPoly included, which is 3 as soon as a mesh exists.
void ExpectNoMesh(const st_LWGPolMeshInfo& m) {
  EXPECT_EQ(m.vertsPerPoly, 0);
  EXPECT_EQ(m.polyCount, 0);
  EXPECT_EQ(m.pointCount, 0);
  EXPECT_EQ(m.points, nullptr);
  EXPECT_EQ(m.polys, nullptr);
  EXPECT_EQ(m.normals, nullptr);
  EXPECT_EQ(m.weightsPerPoint, 0);
}

// The box of a render mesh's points.
BBox<double> MeshBox(const st_LWGPolMeshInfo& m) {
  BBox<double> b;
  // Starts from the empty box; otherwise a box that does not touch the origin might be reported as
  // reaching it.
  b.SetEmpty();
  for (int i = 0; i < m.pointCount; ++i) b.AddPnt(V3(m.points[3 * i], m.points[3 * i + 1], m.points[3 * i + 2]));
  return b;
}

// Compares the callbacks one by one through the wanted record, then makes sure that freeing and
// refreshing accept null data, which is what a failed Instance_Alloc hands out.
TEST(InstanceTypeServer, ActivationAndTheHandlerRecord) {
  st_LWPolygonHandler want{};
  want.type = lwcode::kSHP3;
  want.flags = 1;
  want.display = &Instance_Display;
  want.genMesh = &Instance_GenMesh;
  want.tstMesh = &Instance_TstMesh;
  want.alloc = &Instance_Alloc;
  want.free = &Instance_Free;
  want.update = &Instance_Update;
  bridge_test::ExpectPolygonServer(&Activate_q_InstanceType, "Instance entity definition Plugin", want);
  Instance_Free(nullptr);
  EXPECT_EQ(Instance_Update(nullptr, 0, 1, nullptr), 0);
}

// Four edges make four moves and eight drawn points; two triangles with three points each make
// six, numbered 0 to 5. The normals are tested by absolute value, so either winding passes.
TEST_F(InstanceTypeTest, AQuadShapeGivesTwoTrianglesOfTheirOwnPointsAndFourEdges) {
  Load(SceneOf({Inst("quad.s3d", {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)})}));
  const Drawn d = Show(0);
  EXPECT_EQ(d.moves, 4);
  EXPECT_EQ(d.points.size(), 8u);
  EXPECT_EQ(d.badArgs, 0);
  const st_LWGPolMeshInfo m = Render(0);
  EXPECT_EQ(m.vertsPerPoly, 3);
  EXPECT_EQ(m.polyCount, 2);
  EXPECT_EQ(m.pointCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.polys[i], i);
  ASSERT_NE(m.normals, nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(std::fabs(m.normals[3 * i + 2]), 1.0f);
  EXPECT_EQ(m.weightsPerPoint, 0);
  EXPECT_EQ(m.weights, nullptr);
  // The arrays are the buffered mesh's own; one load for both calls.
  EXPECT_EQ(m.points, Mesh(0)->pnts.items);
  EXPECT_EQ(g_log.calls, 1);
}

// The frame runs from (1, 1, 1) to (3, 1, 1), (1, 4, 1) and (1, 1, 5), hence the size (2, 3, 4).
// The fifth vertex arrives as the one extra point.
TEST_F(InstanceTypeTest, TheFrameAndTagsReachTheShapeLoader) {
  ShpPoly s = Inst("cube.s3d", {V3(1, 1, 1), V3(3, 1, 1), V3(1, 4, 1), V3(1, 1, 5), V3(7, 8, 9)});
  s.tags = {{"SDIR", "Windows/Old"}, {"PART", "cube.s3d"}, {"SLIB", "-1"}, {"SCOR", "0.1 0.2 0.3 0.4"}};
  Load(SceneOf({s}));
  Show(0);
  ASSERT_EQ(g_log.calls, 1);
  EXPECT_EQ(g_log.root, "");  // no options tree: the root is empty
  EXPECT_EQ(g_log.folder, "Windows/Old");
  EXPECT_EQ(g_log.file, "cube.s3d");
  EXPECT_EQ(g_log.kind, 10);  // -1 read as the non-negative remainder
  const ShpInst& i = g_log.inst;
  EXPECT_EQ(i.placement.origin, V3(1, 1, 1));
  EXPECT_EQ(i.placement.I, V3(1, 0, 0));
  EXPECT_EQ(i.placement.K, V3(0, 0, 1));
  EXPECT_EQ(i.size, V3(2, 3, 4));
  ASSERT_EQ(i.pnts.count, 1);
  EXPECT_EQ(i.pnts.items[0], V3(7, 8, 9));
  // Kind 10 keeps no corner angles; a window does.
  EXPECT_EQ(i.corners, Vec4<double>());
  Pol(0).tags[lwcode::kSLIB] = "14";
  // A change of SLIB alone would keep the buffered mesh, so PART gets a trailing space to force a
  // load. The hook does not know that name and fails, but it has logged the kind and the corners
  // by then. Kind 14 arrives as 3, as -1 arrived as 10: both are remainders by 11.
  Pol(0).tags[lwcode::kPART] = "cube.s3d ";
  Show(0);
  EXPECT_EQ(g_log.kind, 3);
  EXPECT_EQ(g_log.inst.corners, Vec4<double>(0.1, 0.2, 0.3, 0.4));
}

TEST_F(InstanceTypeTest, TheFramePlacesAUnitCubeAsABox) {
  Load(SceneOf({Inst("cube.s3d"), Inst("cube.s3d", {V3(), V3(2, 0, 0), V3(0, 3, 0), V3(0, 0, 0)})}));
  const st_LWGPolMeshInfo m = Render(0);
  // Six quads, each split into two triangles.
  EXPECT_EQ(m.polyCount, 12);
  const BBox<double> b = MeshBox(m);
  EXPECT_EQ(b.min, V3(0, 0, 0));
  EXPECT_EQ(b.max, V3(2, 3, 4));
  // An axis without length: the cube comes out flat, not as a failure.
  const st_LWGPolMeshInfo flat = Render(1);
  ASSERT_GT(flat.polyCount, 0);
  EXPECT_EQ(g_log.inst.placement.K, V3(0, 0, 0));
  const BBox<double> f = MeshBox(flat);
  EXPECT_EQ(f.min.z, 0);
  EXPECT_EQ(f.max.z, 0);
  EXPECT_EQ(f.max.x, 2);
}

// The first three polygons lack the folder, the file name and the fourth vertex, so LoadInstance
// gives up before the hook. The fourth names a file the hook refuses: one call from Show and one
// from Render make the two counted below.
TEST_F(InstanceTypeTest, PolygonsThatNameNoShapeHaveNoMesh) {
  ShpPoly noDir = Inst("cube.s3d"), noPart = Inst("cube.s3d");
  noDir.tags.erase(noDir.tags.begin());
  noPart.tags.erase(noPart.tags.begin() + 1);
  Load(SceneOf({noDir, noPart, Inst("cube.s3d", {V3(), V3(1, 0, 0), V3(0, 1, 0)}), Inst("missing.s3d")}));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Show(i).points.empty());
    ExpectNoMesh(Render(i));
  }
  // Only the missing file reached the loader, and it is asked again at
  // every fetch.
  EXPECT_EQ(g_log.calls, 2);
  EXPECT_EQ(g_log.file, "missing.s3d");
}

TEST_F(InstanceTypeTest, ValidityFollowsTheFirstFourVerticesAndThePartName) {
  // Which change rebuilds a mesh, and whether a mesh existed before.
  struct Case {
    const char* what;
    int vertex;           // moved, or -1
    const char* tag;      // changed, or null
    const char* text;
    bool hadMesh, rebuilt;
  } cases[] = {
      {"nothing", -1, nullptr, nullptr, true, false},
      {"vertex 0", 0, nullptr, nullptr, true, true},
      {"vertex 3", 3, nullptr, nullptr, true, true},
      {"vertex 4", 4, nullptr, nullptr, true, false},
      {"PART", -1, "PART", "quad.s3d", true, true},
      {"SDIR", -1, "SDIR", "G", true, false},
      {"SLIB", -1, "SLIB", "5", true, false},
      {"SCOR", -1, "SCOR", "1 1 1 1", true, false},
      {"no mesh, nothing changed", -1, nullptr, nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<V3> v = Frame();
    v.push_back(V3(9, 9, 9));
    Load(SceneOf({Inst(c.hadMesh ? "cube.s3d" : "missing.s3d", v)}));
    // A new container for each case, since a polygon of the next scene may carry the same handle
    // as one of the last and would then find the old entry.
    Instance_Free(data);
    data = Instance_Alloc(Access());
    Show(0);
    const int before = g_log.calls;
    const LWMesh* mesh = Mesh(0);
    EXPECT_EQ(mesh != nullptr, c.hadMesh);
    if (c.vertex >= 0) MoveVertex(0, c.vertex, V3(0.5, 0.5, 0.5) + v[c.vertex]);
    if (c.tag) {
      const char* t = c.tag;
      Pol(0).tags[SDK_ID4(t[0], t[1], t[2], t[3])] = c.text;
    }
    // Asked before the next Show, which may delete the mesh this pointer refers to. The call count
    // after that Show must agree with the answer.
    EXPECT_EQ(C().CheckMeshValidity(H(0), Access(), mesh), !c.rebuilt);
    Show(0);
    EXPECT_EQ(g_log.calls, before + (c.rebuilt ? 1 : 0));
  }
}

// All four vertices move together, so the size stays (2, 3, 4) and only the origin shifts by 1
// along the first axis. Both the render mesh and the wire edges must follow.
TEST_F(InstanceTypeTest, AMovedFrameShowsTheShapeMoved) {
  Load(SceneOf({Inst("cube.s3d")}));
  const float before = Show(0).points[0][0];
  const std::vector<V3> moved = Frame(V3(1, 0, 0));
  for (int v = 0; v < 4; ++v) MoveVertex(0, v, moved[v]);
  const BBox<double> b = MeshBox(Render(0));
  EXPECT_EQ(b.min, V3(1, 0, 0));
  EXPECT_EQ(b.max, V3(3, 3, 4));
  EXPECT_EQ(Show(0).points[0][0], before + 1);
}

TEST_F(InstanceTypeTest, ARefreshKeepsTheEntriesUsedSinceTheLastOne) {
  Load(SceneOf({Inst("cube.s3d"), Inst("quad.s3d"), Inst("missing.s3d"), Inst("cube.s3d", Frame(V3(5, 0, 0)))}));
  for (int i = 0; i < 4; ++i) Show(i);
  // The polygon whose file is missing counts as well: its entry holds a null mesh.
  ASSERT_EQ(C().handles.count, 4);
  Instance_Update(data, 0, 1, Access());  // every entry was used: all stay
  EXPECT_EQ(C().handles.count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(C().used.items[k]);
  // The refresh above cleared all flags, so these two fetches alone decide what survives. A fetch
  // for rendering counts as much as one for display, and so does one that yields no mesh.
  Render(2);
  Show(0);
  // a = 0 or b other than 1 changes nothing.
  Instance_Update(data, 1, 0, Access());
  EXPECT_EQ(C().handles.count, 4);
  Instance_Update(data, 0, 1, Access());
  // Entries 1 and 3 go; entry 3 (the last) first moves into 1's place and
  // is examined there in turn.
  ASSERT_EQ(C().handles.count, 2);
  // The walk keeps entry 0 and drops entry 1. Polygon 3 moves into slot 1 and is dropped there
  // too, then polygon 2 moves in and stays, so the order is 0, 2.
  EXPECT_EQ(C().handles.items[0], H(0));
  EXPECT_EQ(C().handles.items[1], H(2));
  EXPECT_EQ(C().meshes.count, 2);
  EXPECT_EQ(C().used.count, 2);
  EXPECT_EQ(Mesh(3), nullptr);
  // The next display of a dropped polygon loads its shape again.
  const int calls = g_log.calls;
  Show(1);
  EXPECT_EQ(g_log.calls, calls + 1);
}

// The two conditions are taken away in turn: first the hook with the options present, then the
// options with the hook back. The log stays at 0 because neither case gets as far as calling the
// hook.
TEST_F(InstanceTypeTest, WithoutTheHookOrTheOptionsNothingShows) {
  Load(SceneOf({Inst("cube.s3d")}));
  instanceShapeLoad = nullptr;
  EXPECT_TRUE(Show(0).points.empty());
  ExpectNoMesh(Render(0));
  instanceShapeLoad = &TestHook;
  options.ResetObj();
  EXPECT_TRUE(Show(0).points.empty());
  ExpectNoMesh(Render(0));
  EXPECT_EQ(g_log.calls, 0);
  // Null data, null record arguments.
  Instance_Display(nullptr, H(0), nullptr, Access());
  Instance_GenMesh(nullptr, H(0), nullptr, Access());
  st_LWGPolMeshInfo info{};
  // Set beforehand to show that the record is cleared even when the type data is null.
  info.polyCount = 5;
  Instance_GenMesh(nullptr, H(0), &info, Access());
  ExpectNoMesh(info);
  EXPECT_EQ(Instance_TstMesh(nullptr, H(0), Access()), 1);
}

// The three polygons put the ".." in the file name, at the start of the folder and in the middle
// of it. A count of 0 shows that the names are refused before the hook is called, not by it.
TEST_F(InstanceTypeTest, InstancePathOutsideRoot) {
  ShpPoly up = Inst("../x.s3d"), dirUp = Inst("x.s3d"), inner = Inst("x.s3d");
  dirUp.tags[0].second = "../..";
  inner.tags[0].second = "F/../../G";
  Load(SceneOf({up, dirUp, inner}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Show(i).points.empty());
    ExpectNoMesh(Render(i));
  }
  EXPECT_EQ(g_log.calls, 0);
}

TEST_F(InstanceTypeTest, InstanceFirstNormalZero) {
  Load(SceneOf({Inst("sliver.s3d", {V3(), V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)})}));
  const st_LWGPolMeshInfo m = Render(0);
  ASSERT_EQ(m.polyCount, 2);
  // The sliver has no normal and nothing before it: zero. The good one
  // after it has its own.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(m.normals[k], 0.0f);
  for (int p = 3; p < 6; ++p) EXPECT_FLOAT_EQ(std::fabs(m.normals[3 * p + 2]), 1.0f);
  // Covers both triangles: the one without area must not leave a NaN from a division by its zero
  // length.
  for (int k = 0; k < 18; ++k) EXPECT_TRUE(std::isfinite(m.normals[k]));
}

// Calls LoadShape3D directly, without a host, options or hook. The good triangle comes first here,
// so all six normals must match its own; the second triangle's points lie on one line.
TEST(InstanceTypeMesh, ANormalMissingAfterTheFirstTakesThePreviousOne) {
  LwElements el;
  Polys placed(el);
  for (const V3& p : {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}) placed.pnts.AddNewPoint(p, 8);
  const int good[3] = {0, 2, 1}, sliver[3] = {2, 3, 4};
  placed.AddPol(good, 3, 4);
  placed.AddPol(sliver, 3, 4);
  LWMesh* m = InstancesContainer::LoadShape3D(placed);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->triCount, 2);
  for (int p = 0; p < 6; ++p) EXPECT_FLOAT_EQ(m->norms.items[3 * p + 2], m->norms.items[2]);
  EXPECT_FLOAT_EQ(std::fabs(m->norms.items[2]), 1.0f);
  // The triangle without area still contributes its outline: three edges from each polygon.
  EXPECT_EQ(m->edgeStarts.count, 6);
  // LoadShape3D hands the mesh to its caller; no container owns this one.
  delete m;
  Polys empty(el);
  EXPECT_EQ(InstancesContainer::LoadShape3D(empty), nullptr);
}

}  // namespace
