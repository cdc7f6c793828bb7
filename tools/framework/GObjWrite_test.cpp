/*
 * Runs GObj::WriteLegacy against a fake host mesh that logs removals ('R'), polygon writes ('P')
 * and surface writes ('S'). In the CubeTarget tests, the target holds a unit cube as its volume
 * and obj supplies the operand, both on the same fake, so their calls share one log. Apply replays
 * that log over the cube's faces, and Volume and EdgesPaired judge the mesh that results. Rounds
 * that cut the cube must clear the log, reset obj and rebuild the target before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
using Face = std::vector<V3>;
// EdgesPaired rounds positions to this same step.
constexpr double kTol = 1e-6;

// The enclosed volume of the faces by fans from each face's first corner
// (exact for planar faces, bridged holes included); positive when they
// face out.
double Volume(const std::vector<Face>& faces) {
  // Each fan triangle adds a determinant equal to six times the signed volume of its tetrahedron
  // with the origin, hence the division by 6. For the unit cube, each face gives 2 * area 1 *
  // distance 0.5 = 1, so six faces give 6 / 6 = 1.
  double v = 0;
  for (const Face& f : faces)
    for (std::size_t k = 1; k + 1 < f.size(); ++k) {
      const V3 &a = f[0], &b = f[k], &c = f[k + 1];
      v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
    }
  return v / 6;
}

// Every edge (by rounded positions) is run exactly as often one way as the
// other: the faces close a volume and are wound alike.
bool EdgesPaired(const std::vector<Face>& faces) {
  // Rounding lets corners computed along different paths match: 0.25 and 0.2500000001 both give
  // 250000.
  auto key = [](const V3& p) {
    return std::make_tuple(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6));
  };
  std::map<std::pair<decltype(key(V3())), decltype(key(V3()))>, int> runs;
  for (const Face& f : faces)
    for (std::size_t k = 0; k < f.size(); ++k) {
      const auto a = key(f[k]), b = key(f[(k + 1) % f.size()]);
      // Corners that round to the same place form no edge.
      if (a == b) continue;
      ++runs[{a, b}];
    }
  for (const auto& [e, n] : runs) {
    // Counts are compared rather than required to be 1, because the bridge to a hole is run both
    // ways within one face.
    const auto back = runs.find({e.second, e.first});
    if (back == runs.end() || back->second != n) return false;
  }
  // An empty mesh must not pass as closed.
  return !runs.empty();
}

// The unit cube centred at the origin as the target's one volume, its
// faces host elements 100 + f (0 bottom, 1 top, 2 y-, 3 y+, 4 x-, 5 x+).
struct CubeTarget : ::testing::Test {
  // Declared before target and obj, which are constructed on it and must be destroyed first.
  FakeElements e;
  GObj target{e};
  GObj obj{e};
  std::vector<Face> cubeFaces;
  // Also called by hand between rounds. It appends to cubeFaces, so clear that first, or the old
  // cube's faces stay in the list and are counted too.
  void SetUp() override {
    Polys cube(e);
    cuts_test::AddTaggedBox(cube, V3(-0.5, -0.5, -0.5), V3(0.5, 0.5, 0.5), 100);
    for (int i = 0; i < cube.pols.count; ++i) {
      Face f;
      for (const int c : cube.pols.items[i]->corners) f.push_back(cube.pnts.pnt[c].pos);
      cubeFaces.push_back(f);
    }
    target.volumes.AddObject(cube, false, 4, nullptr);
  }
  // The host faces once the calls are applied: the cube's faces less the
  // removed ones, plus every written polygon. False when a removal follows
  // a write.
  bool Apply(std::vector<Face>& faces) const {
    bool written = false, ordered = true;
    std::vector<bool> gone(cubeFaces.size(), false);
    std::vector<Face> added;
    for (const auto& call : e.calls) {
      if (call.kind == 'R') {
        ordered = ordered && !written;
        if (call.elem >= 100 && call.elem < 106) gone[call.elem - 100] = true;
      } else {
        // A write with no items does not count, so a removal may still follow it. Surface writes
        // count for the order, but their items are not added to the faces.
        written = written || !call.items.empty();
        if (call.kind == 'P')
          for (const Face& f : call.items) added.push_back(f);
      }
    }
    // Appends to faces, so the caller passes an empty vector.
    for (std::size_t i = 0; i < cubeFaces.size(); ++i)
      if (!gone[i]) faces.push_back(cubeFaces[i]);
    faces.insert(faces.end(), added.begin(), added.end());
    return ordered;
  }
  void Square(double half) {
    obj.curs.AddPolyLine(Pts({{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}), true, 1, 4);
  }
};

TEST_F(CubeTarget, SubtractingTheExtrudedSquareBoresAHoleAndRemovesFirst) {
  for (const int reduce : {0, 1}) {
    SCOPED_TRACE(reduce);
    e.calls.clear();
    obj.ResetGeom();
    Square(0.25);
    obj.WriteLegacy(RTBOOL_Subtract, true, 0.01, reduce, &target, CSys<double>(), false, kTol, nullptr);
    std::vector<Face> faces;
    EXPECT_TRUE(Apply(faces));
    EXPECT_TRUE(EdgesPaired(faces));
    // The square of side 0.5 is extruded through the whole cube, so 0.5 * 0.5 * 1 = 0.25 is bored
    // out of 1.
    EXPECT_NEAR(Volume(faces), 0.75, 1e-9);
    bool surfaces = false;
    for (const auto& call : e.calls) surfaces = surfaces || call.kind == 'S';
    EXPECT_EQ(surfaces, reduce == 0) << "reduce writes polygons only";
    // A fresh volume for the next round: the last one keeps its cuts.
    target.volumes.FreeVolumes();
    cubeFaces.clear();
    SetUp();
  }
}

TEST_F(CubeTarget, OpenCurvesTakePartOnlyWhenTheyCanBeClosed) {
  struct Case {
    const char* name;
    std::vector<V3> line;
    double volume;
  };
  // The L closes into a right triangle with legs of 0.5, so its area of 0.125 is cut through
  // height 1. A two-point line encloses nothing, so no solid is subtracted and the volume stays 1.
  const Case cases[] = {
      {"an open L closes into a triangle", {{-0.25, -0.25, 0}, {0.25, -0.25, 0}, {0.25, 0.25, 0}}, 1 - 0.125},
      {"a two-point line stays out", {{-0.25, -0.25, 0}, {0.25, 0.25, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    obj.ResetGeom();
    VectorArray<V3, double> pts;
    for (const V3& p : c.line) pts.Add(p, 4);
    obj.curs.AddPolyLine(pts, false, 1, 4);
    obj.WriteLegacy(RTBOOL_Subtract, true, 0.01, 0, &target, CSys<double>(), false, kTol, nullptr);
    std::vector<Face> faces;
    EXPECT_TRUE(Apply(faces));
    EXPECT_NEAR(Volume(faces), c.volume, 1e-9);
    EXPECT_TRUE(EdgesPaired(faces));
    target.volumes.FreeVolumes();
    cubeFaces.clear();
    SetUp();
  }
}

TEST_F(CubeTarget, AddWithExtrusionSlicesTheCubeAndWritesOnlyItsPieces) {
  struct Case {
    const char* name;
    bool sliceLines;
    double z;  // of the square
    std::vector<int> removed;
  };
  // The extruded outline passes through both bottom (100) and top (101), whatever height it starts
  // from. Without extrusion the outline cuts only the face it lies in, so it is drawn at z = 0.5,
  // on the top.
  const Case cases[] = {
      {"sliced by the extruded square", false, 0, {100, 101}},
      {"sliced by the square itself", true, 0.5, {101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    obj.ResetGeom();
    obj.curs.AddPolyLine(
        Pts({{-0.25, -0.25, c.z}, {0.25, -0.25, c.z}, {0.25, 0.25, c.z}, {-0.25, 0.25, c.z}}), true, 1, 4);
    // Union with extrusion goes through the target's slicing calls, which get no result set to
    // fill, so the final writes in WriteLegacyInto carry no items.
    obj.WriteLegacy(RTBOOL_Union, true, 0.01, 0, &target, CSys<double>(), c.sliceLines, kTol, nullptr);
    std::vector<int> removed;
    for (const auto& call : e.calls)
      if (call.kind == 'R') removed.push_back(call.elem);
    // The order among the removals is not part of the check.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, c.removed);
    std::vector<Face> faces;
    EXPECT_TRUE(Apply(faces));
    // The cube is only imprinted: still closed, still of volume 1.
    EXPECT_TRUE(EdgesPaired(faces));
    EXPECT_NEAR(Volume(faces), 1, 1e-9);
    target.volumes.FreeVolumes();
    cubeFaces.clear();
    SetUp();
  }
}

// The empty target gets past the null check, so write calls may still be logged; what matters is
// that they carry no items and nothing is removed.
TEST_F(CubeTarget, ExtrusionWithoutVolumesLeavesTheMeshAlone) {
  GObj empty(e);
  for (const int mode : {1, 2, 3, 4}) {
    SCOPED_TRACE(mode);
    e.calls.clear();
    obj.ResetGeom();
    Square(0.25);
    obj.WriteLegacy(static_cast<e_RTBOOL>(mode), true, 0.01, 0, &empty, CSys<double>(), false, kTol, nullptr);
    for (const auto& call : e.calls) {
      EXPECT_NE(call.kind, 'R');
      EXPECT_TRUE(call.items.empty());
    }
  }
}

TEST_F(CubeTarget, NullTargetOrUnknownModeWritesNothing) {
  struct Case {
    int mode;
    bool withTarget;
  };
  // Modes 1, 2 and 4 are valid and fail only for want of a target; 5, -1 and 99 have one but lie
  // outside the range. The target is never cut here, so the cube needs no rebuilding.
  const Case cases[] = {{1, false}, {2, false}, {4, false}, {5, true}, {-1, true}, {99, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    e.calls.clear();
    obj.ResetGeom();
    // Gives obj something to write, so an empty log shows the early return and not an empty
    // operand.
    cuts_test::AddBox(*obj.polys, V3(0, 0, 0), V3(1, 1, 1));
    obj.WriteLegacy(static_cast<e_RTBOOL>(c.mode), false, 0.01, 0, c.withTarget ? &target : nullptr, CSys<double>(),
                    false, kTol, nullptr);
    EXPECT_TRUE(e.calls.empty());
  }
}

TEST(GObjWriteLegacy, OffWritesPolygonsThenSurfacesOnFreshPoints) {
  FakeElements e;
  GObj obj(e);
  Polys& p = *obj.polys;
  cuts_test::AddTaggedBox(p, V3(0, 0, 0), V3(1, 1, 1), 100);
  for (int i = 0; i < p.pnts.pnt.count; ++i) {
    // Marks the points as already known to the host, so the final loop proves that the write reset
    // them.
    p.pnts.pnt.items[i].state = PntStateInput;
    p.pnts.pnt.items[i].link = i;
  }
  // A flat surface over the bottom square, on the same points.
  Container<BaseSegment<double>> edges;
  p.pols.items[0]->ExportEdges(edges, false);
  p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity,
                                 static_cast<Surf<double>*>(new FSurf<double>(p.pnts, edges)), 1);
  // With RTBOOL_None the null target and reduce = 1 are both ignored, so the surface is still
  // written.
  obj.WriteLegacy(RTBOOL_None, false, 0.01, 1, nullptr, CSys<double>(), false, kTol, nullptr);
  ASSERT_EQ(e.calls.size(), 2u);
  EXPECT_EQ(e.calls[0].kind, 'P');
  EXPECT_EQ(e.calls[0].items.size(), 6u);
  EXPECT_EQ(e.calls[1].kind, 'S');
  EXPECT_EQ(e.calls[1].items.size(), 1u);
  for (int i = 0; i < p.pnts.pnt.count; ++i) {
    EXPECT_EQ(p.pnts.pnt[i].state, PntStateNew);
    EXPECT_EQ(p.pnts.pnt[i].link, -1);
  }
}

TEST(GObjWriteLegacy, ReduceMergesCoplanarNeighboursBeforeWriting) {
  // Two quads side by side added where there is no volume: the operand
  // comes through unchanged, merged into one with reduce on.
  struct Case {
    int reduce;
    std::vector<char> kinds;
    std::size_t polygons;
  };
  // With reduce on, WriteLegacyInto returns after the polygon write, hence no 'S'.
  const Case cases[] = {{0, {'P', 'S'}, 2}, {1, {'P'}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduce);
    FakeElements e;
    GObj obj(e), target(e);
    Polys& p = *obj.polys;
    for (const V3& v : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)})
      p.pnts.AddNewPoint(v, 8);
    // The quads share the edge between points 1 and 4, which the merge removes.
    const int q0[] = {0, 1, 4, 5}, q1[] = {1, 2, 3, 4};
    p.AddPol(q0, 4, 4);
    p.AddPol(q1, 4, 4);
    obj.WriteLegacy(RTBOOL_Union, false, 0.01, c.reduce, &target, CSys<double>(), false, kTol, nullptr);
    std::vector<char> kinds;
    for (const auto& call : e.calls) kinds.push_back(call.kind);
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_FALSE(e.calls.empty());
    EXPECT_EQ(e.calls[0].items.size(), c.polygons);
    double area = 0;
    for (const Face& f : e.calls[0].items)
      for (std::size_t k = 0; k < f.size(); ++k)
        area += f[k].x * f[(k + 1) % f.size()].y - f[(k + 1) % f.size()].x * f[k].y;
    // The shoelace sum gives twice the area. Two unit quads or one merged 2 x 1 rectangle both
    // give 2, so the merge neither loses nor doubles area; fabs accepts either winding.
    EXPECT_NEAR(std::fabs(area) / 2, 2, 1e-12);
  }
}

}  // namespace
