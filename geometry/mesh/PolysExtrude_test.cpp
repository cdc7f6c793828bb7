/*
 * Checks the offset and extrusion operations of Polys on small hand-built meshes, comparing
 * counts, corner index lists and UVs with values worked out by hand. Points and polygons are
 * expected at the indexes their insertion order gives them, so reordering the setup calls changes
 * the expected numbers. Shells are judged by two kinds of helper: one counts directed edges to see
 * whether neighbouring faces agree, the other tests normals against a point inside the shell. The
 * surface tests first turn polygons into flat surfaces, then extrude those through a Remap that
 * ties the source points to the target's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/Remap.h"
#include "options/OptLeg.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

// Two squares over points 0..3 (z = 0) and 4..7 (z = 1), each with UVs.
void TwoSquares(Polys& s) {
  AddPolAt(s, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddXyUv(s, 0);
  AddPolAt(s, {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1), V3(0, 1, 1)});
  AddXyUv(s, 1);
}

// The offset wants one direction for each point of the whole set, not just for the points of
// listed polygons, so n has to match the current point count: 8 for the two squares, 16 once they
// have been offset.
VectorArray<Vec3<double>, double> Dirs(int n, const V3& d) {
  VectorArray<Vec3<double>, double> a;
  for (int i = 0; i < n; ++i) a.Add(d, n);
  return a;
}

}  // namespace

TEST(PolysOffset, CopiesListedPolygonsOntoMovedPoints) {
  FakeElements e;
  Polys s(e);
  TwoSquares(s);
  // Marks put on the source polygon before the call, so the checks further down can tell that the
  // copy took them from polygon 1.
  s.pols.items[1]->elemI = 4;
  s.pols.items[1]->material = 2;
  s.pols.items[1]->freezeMark = 0;
  // Builds the topology table before the offset; the check that it is still current afterwards
  // needs a table to start from.
  s.polTopo.AllocPntPolI();
  DynamicArray<int> sel;
  sel.Add(1, 1);
  DynamicArray<int> made;
  s.OffsetPolysUV(made, &sel, 2, Dirs(8, V3(0, 0, 1)));
  // Points of the unlisted square are copied too: 8 + 8 = 16, with the copy of point j at j + 8.
  ASSERT_EQ(s.pnts.pnt.count, 16);
  for (int j = 0; j < 8; ++j) {
    const V3 d = s.pnts.pnt.items[j + 8].pos - s.pnts.pnt.items[j].pos;
    EXPECT_EQ(d.z, 2);
  }
  ASSERT_EQ(made.count, 1);
  EXPECT_EQ(made.items[0], 2);
  // Polygon 1 runs over points 4..7, and its copy over the same points shifted by the old count of
  // 8.
  EXPECT_EQ(Corners(s, 2), (std::vector<int>{12, 13, 14, 15}));
  EXPECT_EQ(s.pols.items[2]->elemI, 4);
  EXPECT_EQ(s.pols.items[2]->material, 2);
  EXPECT_EQ(s.pols.items[2]->freezeMark, 0);
  // The UV list is copied (the values of the original corners).
  const UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
  ASSERT_NE(m.List(2), nullptr);
  EXPECT_EQ(m.List(2)->count, 4);
  // The topology stayed current and knows the copy.
  EXPECT_TRUE(s.IsPolTopoCurrent());
  DynamicArray<int> incid;
  // Edge 0 of the copy joins points 12 and 13. No other polygon runs between them, so a correct
  // table finds one polygon there.
  s.polTopo.PolEdgIncidPolys(PE{2, 0}, incid);
  EXPECT_EQ(incid.count, 1);
}

TEST(PolysOffset, AllPolygonsAndBadInput) {
  FakeElements e;
  Polys s(e);
  TwoSquares(s);
  DynamicArray<int> made;
  // Too few directions: nothing happens.
  s.OffsetPolysUV(made, nullptr, 1, Dirs(7, V3(1, 0, 0)));
  EXPECT_EQ(s.pnts.pnt.count, 8);
  EXPECT_EQ(made.count, 0);
  // All polygons; a listed index naming no polygon keeps made parallel.
  s.OffsetPolysUV(made, nullptr, 1, Dirs(8, V3(1, 0, 0)));
  EXPECT_EQ(made.count, 2);
  EXPECT_EQ(s.pols.count, 4);
  DynamicArray<int> sel;
  sel.Add(9, 2);
  sel.Add(0, 2);
  // Drops the two entries of the call before, so items 0 and 1 below belong to this call.
  made.count = 0;
  // The successful call above doubled the points from 8 to 16, so 16 directions are needed now.
  s.OffsetPolysUV(made, &sel, 1, Dirs(16, V3(1, 0, 0)));
  ASSERT_EQ(made.count, 2);
  // Entry j of made answers entry j of sel. Index 9 is beyond the 4 polygons and gets -1, which
  // keeps the copy of polygon 0 at place 1.
  EXPECT_EQ(made.items[0], -1);
  EXPECT_EQ(Corners(s, made.items[1]), (std::vector<int>{16, 17, 18, 19}));
}

// ------------------------------------------------------------ extrusion

namespace {

// Every directed edge of the listed polygons run once, and its reverse
// once: the faces close a shell turned one way round.
bool ClosedConsistent(const Polys& s) {
  // Counts how often each ordered pair of neighbouring corners occurs. An open border fails
  // because its reverse is absent, and two neighbours turned differently fail because they run
  // their shared edge the same way, giving a count of 2. Emptied polygon slots are skipped, and a
  // set without polygons passes, so callers check counts as well.
  std::map<std::pair<int, int>, int> runs;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p) continue;
    const int n = p->corners.count;
    // The modulo closes the ring: for a square, c = 3 pairs corner 3 with corner 0.
    for (int c = 0; c < n; ++c) ++runs[{p->corners.items[c], p->corners.items[(c + 1) % n]}];
  }
  for (const auto& [e, k] : runs) {
    const auto back = runs.find({e.second, e.first});
    if (k != 1 || back == runs.end() || back->second != 1) return false;
  }
  return true;
}

// No directed edge run twice: neighbours turn alike.
bool Consistent(const Polys& s) {
  // Weaker than ClosedConsistent: an edge with no reverse is accepted, which makes this the check
  // for shells with an open side.
  std::map<std::pair<int, int>, int> runs;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p) continue;
    const int n = p->corners.count;
    for (int c = 0; c < n; ++c)
      if (++runs[{p->corners.items[c], p->corners.items[(c + 1) % n]}] > 1) return false;
  }
  return true;
}

// Every polygon's normal points away from inside.
bool FacesOut(const Polys& s, const V3& inside) {
  // Meaningful only while inside lies behind the plane of every face, as the middle of a box does;
  // on a shape with a notch, a well-turned face could fail.
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p) continue;
    V3 n, c;
    p->CalculatePolCenter(c);
    // Written as a negated greater-than so that a dot product that is not a number fails too; a
    // test for <= 0 would let it pass.
    if (!s.FaceNormal(n, i) || !(n.Dot(c - inside) > 0)) return false;
  }
  return true;
}

// The corners run anticlockwise seen from +z, so the normal is +z. The flips and signs expected of
// the extrusions below rest on this order.
void Square(Polys& s, double x0) {
  AddPolAt(s, {V3(x0, 0, 0), V3(x0 + 1, 0, 0), V3(x0 + 1, 1, 0), V3(x0, 1, 0)});
}

}  // namespace

TEST(PolysExtrude, SquareMakesAClosedShellFacingOutEitherWay) {
  struct Case {
    double dist;
    bool baseFlipped, topFlipped;
  };
  // The square's normal is +z. At distance 1 the copy lies ahead of it and keeps its turn, while
  // the base must flip to face down. At -1 the copy lies below, so the base already faces out and
  // the copy flips instead.
  for (const Case& k : {Case{1, true, false}, Case{-1, false, true}}) {
    SCOPED_TRACE(k.dist);
    FakeElements e;
    Polys s(e);
    Square(s, 0);
    DynamicArray<int> tops, sides;
    s.ExtrudePolysUV(&tops, &sides, k.dist, nullptr, nullptr, false, nullptr, 0);
    ASSERT_EQ(tops.count, 1);
    ASSERT_EQ(sides.count, 4);
    // One base, one copy and four sides.
    EXPECT_EQ(s.pols.count, 6);
    EXPECT_EQ(s.pnts.pnt.count, 8);
    for (int j = 4; j < 8; ++j) EXPECT_EQ(s.pnts.pnt.items[j].pos.z, k.dist);
    // A flip keeps the first corner in place and reverses the others: 0, 1, 2, 3 becomes 0, 3, 2,
    // 1.
    const std::vector<int> base = k.baseFlipped ? std::vector<int>{0, 3, 2, 1} : std::vector<int>{0, 1, 2, 3};
    const std::vector<int> top = k.topFlipped ? std::vector<int>{4, 7, 6, 5} : std::vector<int>{4, 5, 6, 7};
    EXPECT_EQ(Corners(s, 0), base);
    EXPECT_EQ(Corners(s, tops.items[0]), top);
    EXPECT_TRUE(ClosedConsistent(s));
    EXPECT_TRUE(FacesOut(s, V3(0.5, 0.5, k.dist / 2)));
    EXPECT_TRUE(s.IsPolVolumeObj());
  }
}

TEST(PolysExtrude, RemoveBaseLeavesAnOpenShellOfTopAndSides) {
  FakeElements e;
  Polys s(e);
  Square(s, 0);
  s.pols.items[0]->material = 3;
  DynamicArray<int> tops, sides;
  s.ExtrudePolysUV(&tops, &sides, 2, nullptr, nullptr, true, nullptr, 0);
  EXPECT_EQ(s.pols.items[0], nullptr);  // the slot stays for the caller to shrink
  ASSERT_EQ(sides.count, 4);
  EXPECT_EQ(Corners(s, tops.items[0]), (std::vector<int>{4, 5, 6, 7}));
  // With the base gone, the bottom edges of the four sides have no reverse, so ClosedConsistent
  // would fail here by design.
  EXPECT_TRUE(Consistent(s));
  EXPECT_TRUE(FacesOut(s, V3(0.5, 0.5, 1)));
  // The sides carry the base's material even though the base itself has been removed.
  for (int q : sides) EXPECT_EQ(s.pols.items[q]->material, 3);
  EXPECT_TRUE(s.ShrinkPolNull());
  EXPECT_EQ(s.pols.count, 5);
}

TEST(PolysExtrude, SharedEdgeGetsNoSideQuad) {
  FakeElements e;
  Polys s(e);
  AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)});
  AddPolIdx(s, {0, 1, 4, 5});
  AddPolIdx(s, {1, 2, 3, 4});
  DynamicArray<int> tops, sides;
  s.ExtrudePolysUV(&tops, &sides, 1, nullptr, nullptr, false, nullptr, 0);
  EXPECT_EQ(tops.count, 2);
  // The two squares have 4 + 4 edges. Edge 1-4 is run once by each, and both runs are left out,
  // leaving 6.
  ASSERT_EQ(sides.count, 6);
  for (int q : sides) {
    const std::vector<int> c = Corners(s, q);
    // A side quad holds two base points and their two copies, so one standing on the shared edge
    // would contain both 1 and 4.
    const bool onShared = std::count(c.begin(), c.end(), 1) && std::count(c.begin(), c.end(), 4);
    EXPECT_FALSE(onShared) << q;
  }
  EXPECT_TRUE(ClosedConsistent(s));
  EXPECT_TRUE(FacesOut(s, V3(1, 0.5, 0.5)));
}

// Regression: an outline starting at a reflex corner turns the other way in
// its own planar frame; its side quads still join it consistently.
TEST(PolysExtrude, OutlineStartingAtAReflexCornerStaysConsistent) {
  FakeElements e;
  Polys s(e);
  AddPolAt(s, {V3(1, 1, 0), V3(0, 1, 0), V3(0, 2, 0), V3(2, 2, 0), V3(2, 0, 0), V3(1, 0, 0)});
  DynamicArray<int> sides;
  s.ExtrudePolysUV(nullptr, &sides, 1, nullptr, nullptr, false, nullptr, 0);
  EXPECT_EQ(sides.count, 6);
  EXPECT_TRUE(ClosedConsistent(s));
}

TEST(PolysExtrude, ListedPolygonsOnlyWithUvListsAndIdentity) {
  FakeElements e;
  Polys s(e);
  Square(s, 0);
  AddXyUv(s, 0);
  Square(s, 5);
  AddXyUv(s, 1);
  s.pols.items[1]->elemI = 7;
  DynamicArray<int> sel = Idx({1, 9});
  DynamicArray<int> tops, sides;
  VectorArray<Vec3<double>, double> up;
  // One direction for each of the 8 points in the set, although only the second square is
  // extruded.
  for (int j = 0; j < 8; ++j) up.Add(V3(0, 0, 1), 8);
  s.ExtrudePolysUV(&tops, &sides, 1, &sel, &up, false, nullptr, 0);
  ASSERT_EQ(tops.count, 2);
  EXPECT_EQ(tops.items[1], -1);  // the index naming no polygon
  EXPECT_EQ(sides.count, 4);
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{0, 1, 2, 3}));  // not listed: untouched
  const UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
  // The UV map keeps an entry for each polygon slot, new polygons included, so polygon indexes can
  // be used on it directly.
  EXPECT_EQ(m.pols.count, s.pols.count);
  EXPECT_TRUE(UvFollowsCorners(s, tops.items[0]));
  for (int q : sides) {
    ASSERT_NE(m.List(q), nullptr);
    EXPECT_EQ(m.List(q)->count, 4);
    EXPECT_EQ(s.pols.items[q]->elemI, 7);
  }
  EXPECT_TRUE(UvFollowsCorners(s, 1));  // the flip carried the base's UVs along
}

TEST(PolysExtrude, DegenerateInputNeverCrashes) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<V3> at;
    std::vector<int> ring;
  };
  const Case cases[] = {
      {"first corner repeated at the end", {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, {0, 1, 2, 0}},
      {"collinear", {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, {0, 1, 2}},
      {"coincident", {V3(1, 1, 1), V3(1, 1, 1), V3(1, 1, 1)}, {0, 1, 2}},
      {"not a number", {V3(0, 0, 0), V3(nan, 0, 0), V3(1, 1, 0)}, {0, 1, 2}},
      {"two corners", {V3(0, 0, 0), V3(1, 0, 0)}, {0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FakeElements e;
    Polys s(e);
    for (const V3& p : k.at) s.pnts.AddNewPoint(p, 4);
    ASSERT_GE(AddPolIdx(s, k.ring), 0);
    DynamicArray<int> sides;
    s.ExtrudePolysUV(nullptr, &sides, 1, nullptr, nullptr, false, nullptr, 0);
    // How many sides a degenerate ring yields is left open; what is held is that any side made has
    // four corners.
    for (int q : sides) {
      const std::vector<int> c = Corners(s, q);
      EXPECT_EQ(c.size(), 4u);
    }
    if (k.ring.size() < 3) {
      EXPECT_EQ(sides.count, 0);
    }
  }
  // Fewer directions than points: nothing happens.
  FakeElements e;
  Polys s(e);
  Square(s, 0);
  VectorArray<Vec3<double>, double> few;
  few.Add(V3(0, 0, 1), 1);
  DynamicArray<int> tops;
  s.ExtrudePolysUV(&tops, nullptr, 1, nullptr, &few, false, nullptr, 0);
  EXPECT_EQ(tops.count, 0);
  EXPECT_EQ(s.pols.count, 1);
  EXPECT_EQ(s.pnts.pnt.count, 4);
}

// ------------------------------------------------- extrusion of surfaces

namespace {

// Flat surfaces made from the set's polygons, which are then dropped.
void ToSurfaces(Polys& s) {
  s.PolysToFSurf(nullptr);
  DynamicArray<int> all;
  for (int i = 0; i < s.pols.count; ++i) all.Add(i, s.pols.count);
  // Nulling only empties the slots, so the shrink that follows is needed to bring the polygon
  // count down.
  s.SetPolNull(all);
  s.ShrinkPolNull();
}

// Every surface's normal points away from inside.
bool SurfacesFaceOut(const Polys& s, const V3& inside) {
  // Unlike FacesOut, an empty slot counts as a failure here, as does a surface without a normal or
  // centre.
  for (int i = 0; i < s.surfs.count; ++i) {
    const Surf<double>* f = s.surfs.items[i];
    V3 n, c;
    if (!f || !f->CalcNorm(n) || !f->CalcCenter(c) || !(n.Dot(c - inside) > 0)) return false;
  }
  return true;
}

}  // namespace

TEST(PolysExtrudeNurbs, SquareSurfaceGetsCopyWallsAndBaseFacingOut) {
  for (const double d : {1.0, -1.0}) {
    SCOPED_TRACE(d);
    FakeElements e;
    Polys s(e);
    Square(s, 0);
    ToSurfaces(s);
    ASSERT_EQ(s.surfs.count, 1);
    Polys out(e);
    Remap<double> remap(out.pnts, s.pnts, 0);
    DynamicArray<int> sel;
    s.ExtrudeNurbs(out, remap, sel, ThicknessMode_Auto, d);
    EXPECT_EQ(sel.count, 1);  // filled with every surface
    ASSERT_EQ(out.surfs.count, 1 + 4 + 1);
    // The four base points and their four moved copies, shared between the base, the walls and the
    // copy.
    EXPECT_EQ(out.pnts.pnt.count, 8);
    EXPECT_TRUE(SurfacesFaceOut(out, V3(0.5, 0.5, d / 2)));
  }
}

TEST(PolysExtrudeNurbs, ModesDecideTheBase) {
  // Two neighbours, only the first listed: its wall along the shared edge
  // stands on an edge the other surface has, so the extrusion fails.
  struct Case {
    e_ThicknessMode mode;
    bool both;
    int surfaces;
  };
  // The sums read copies + walls + bases. With both squares listed, the shared edge gets no wall,
  // so 8 edges give 6 walls. With one listed, all four of its edges get walls, the one along the
  // unlisted neighbour included.
  const Case cases[] = {
      {ThicknessMode_No, true, 2 + 6},       // never a base
      {ThicknessMode_Auto, true, 2 + 6 + 2},
      {ThicknessMode_Auto, false, 1 + 4},    // failed: no base
      {ThicknessMode_Yes, false, 1 + 4 + 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.mode << " " << k.both);
    FakeElements e;
    Polys s(e);
    AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)});
    AddPolIdx(s, {0, 1, 4, 5});
    AddPolIdx(s, {1, 2, 3, 4});
    ToSurfaces(s);
    Polys out(e);
    Remap<double> remap(out.pnts, s.pnts, 0);
    DynamicArray<int> sel = k.both ? Idx({0, 1}) : Idx({0});
    s.ExtrudeNurbs(out, remap, sel, k.mode, 0.5);
    EXPECT_EQ(out.surfs.count, k.surfaces);
  }
}

TEST(PolysExtrudeNurbs, RefusedInputChangesNothing) {
  FakeElements e;
  Polys s(e);
  Square(s, 0);
  ToSurfaces(s);
  Polys out(e);
  Polys other(e);
  DynamicArray<int> sel;
  {
    Remap<double> remap(out.pnts, s.pnts, 0);
    for (const double d : {5e-11, -5e-11, std::nan("")}) {
      s.ExtrudeNurbs(out, remap, sel, ThicknessMode_Yes, d);
      // An accepted call fills an empty list with every surface, so a list still empty shows the
      // distance was turned down before that step.
      EXPECT_EQ(sel.count, 0);
    }
  }
  {
    // A remap into other points than out's.
    Remap<double> remap(other.pnts, s.pnts, 0);
    s.ExtrudeNurbs(out, remap, sel, ThicknessMode_Yes, 1);
  }
  {
    // Here the target is the source set itself, which is refused even though the remap does match
    // the target's points.
    Remap<double> remap(s.pnts, s.pnts, 0);
    s.ExtrudeNurbs(s, remap, sel, ThicknessMode_Yes, 1);
  }
  EXPECT_EQ(out.surfs.count, 0);
  EXPECT_EQ(s.surfs.count, 1);
  EXPECT_EQ(other.pnts.pnt.count, 0);
}

TEST(PolysExtrude, BridgeOfAHoleGetsNoSideQuad) {
  FakeElements e;
  Polys s(e);
  // A 3 x 3 outline (points 0..3) with a 1 x 1 hole (4..7) bridged in over
  // 0-4, which the polygon runs there and back.
  AddPoints(s, {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0), V3(1, 1, 0), V3(2, 1, 0), V3(2, 2, 0),
                V3(1, 2, 0)});
  // The hole is run 4, 7, 6, 5, clockwise against the anticlockwise outline, so the filled area
  // stays on the same side all along the ring.
  ASSERT_EQ(AddPolIdx(s, {0, 4, 7, 6, 5, 4, 0, 1, 2, 3}), 0);
  DynamicArray<int> sides;
  s.ExtrudePolysUV(nullptr, &sides, 1, nullptr, nullptr, false, nullptr, 0);
  // The ring has 10 edges; the bridge takes two of them, 0 to 4 and 4 to 0, and neither gets a
  // wall.
  EXPECT_EQ(sides.count, 8);  // four outline walls, four hole walls
  for (int q : sides) {
    const std::vector<int> c = Corners(s, q);
    EXPECT_FALSE(std::count(c.begin(), c.end(), 0) && std::count(c.begin(), c.end(), 4)) << q;
  }
  // The bridge needs no walls to pass this: the base runs it in both directions, and so does the
  // copy, so each pairs its own bridge edges.
  EXPECT_TRUE(ClosedConsistent(s));
}

TEST(PolysExtrude, SideUvsStepAlongTheBand) {
  for (const int rowsAlong : {1, 0}) {
    SCOPED_TRACE(rowsAlong);
    FakeElements e;
    Polys s(e);
    Square(s, 0);
    AddXyUv(s, 0);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    uv.StretchMode = 3;
    DynamicArray<int> sides;
    s.ExtrudePolysUV(nullptr, &sides, 1, nullptr, nullptr, false, &uv, rowsAlong);
    // The call writes to the caller's options: StretchMode goes in as 3 and comes back as 1.
    EXPECT_EQ(uv.StretchMode, 1);
    ASSERT_EQ(sides.count, 4);
    const UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
    std::set<double> starts;
    for (int q : sides) {
      SCOPED_TRACE(q);
      const Pol& p = *s.pols.items[q];
      std::set<double> along;
      for (int c = 0; c < 4; ++c) {
        Vec2<double> v;
        ASSERT_TRUE(m.CornerUv(v, q, c));
        // rowsAlong picks the axis: with 1 the band advances in y and x spans from base to copy,
        // with 0 the two swap.
        const double across = rowsAlong ? v.x : v.y;
        along.insert(rowsAlong ? v.y : v.x);
        EXPECT_EQ(across, p.corners.items[c] < 4 ? 0 : 1);  // base 0, copy 1
      }
      // Four corners leave two distinct values because the base corner and the copied corner above
      // it share the same position along the band; the match is exact, without tolerance.
      ASSERT_EQ(along.size(), 2u);
      EXPECT_EQ(*along.rbegin() - *along.begin(), 1);
      starts.insert(*along.begin());
    }
    // The band does not wrap: the last quad runs from 3 to 4 and not back to 0, so its width is 1
    // like the others.
    EXPECT_EQ(starts, (std::set<double>{0, 1, 2, 3}));  // one step per edge round the band
    EXPECT_TRUE(UvFollowsCorners(s, 0));
  }
  // Without the make-map flag the sides keep empty entries.
  FakeElements e;
  Polys s(e);
  Square(s, 0);
  AddXyUv(s, 0);
  st_UV_OPTIONS off;
  DynamicArray<int> sides;
  s.ExtrudePolysUV(nullptr, &sides, 1, nullptr, nullptr, false, &off, 1);
  Vec2<double> v;
  for (int q : sides) EXPECT_FALSE(s.uvMaps.items[0]->CornerUv(v, q, 0));
}
