#include <gtest/gtest.h>

#include <set>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/FSurf.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

constexpr double kTol = 1e-9;

// The square [a, b] x [a, b] at z = 0, anticlockwise seen from +z.
std::vector<int> SquarePoints(Polys& s, double a, double b) {
  return AddPoints(s, {{a, a, 0}, {b, a, 0}, {b, b, 0}, {a, b, 0}});
}

int AddSquare(Polys& s, double a, double b) { return AddPolIdx(s, SquarePoints(s, a, b)); }

void AddRing(Container<DynamicArray<int>>& holes, const std::vector<int>& ring) {
  holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, new DynamicArray<int>(Idx(ring)), 4);
}

bool Holds(const Polys& s, int pol, const std::vector<int>& ring) {
  const std::vector<int> c = Corners(s, pol);
  const std::set<int> have(c.begin(), c.end());
  for (int i : ring)
    if (!have.count(i)) return false;
  return true;
}

// A flat surface of one closed polyline loop over new points of s.
int AddFlatSquare(Polys& s, double a, double b) {
  auto* f = new FSurf<double>(s.pnts);
  f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                  new NurbsCurve<double>(s.pnts, Idx(SquarePoints(s, a, b)), true), 1);
  f->RefreshBoxRecur();
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(f), 4);
  return s.surfs.count - 1;
}

NurbsCurve<double>* SquareCurve(Polys& s, double a, double b) {
  auto* c = new NurbsCurve<double>(s.pnts, Idx(SquarePoints(s, a, b)), true);
  c->RefreshBoxRecur();
  return c;
}

}  // namespace

TEST(PolysHoles, HolesGoToTheOutlineThatHoldsThem) {
  // Outline A (0..10) around hole H1 (1..9) around outline B (2..8) around
  // hole H2 (3..7) around outline C (4..6).
  for (bool nesting : {false, true}) {
    SCOPED_TRACE(nesting ? "with nesting" : "without nesting");
    FakeElements e;
    Polys s(e);
    const int a = AddSquare(s, 0, 10);
    const int b = AddSquare(s, 2, 8);
    const int c = AddSquare(s, 4, 6);
    const std::vector<int> h1 = SquarePoints(s, 1, 9), h2 = SquarePoints(s, 3, 7);
    Container<DynamicArray<int>> holes;
    // The inner ring first: the enclosing one must still come first to A.
    AddRing(holes, h2);
    AddRing(holes, h1);
    DynamicArray<int> list = Idx({a, b, c});
    s.AddPolysHoles(list, holes, nesting, CSys<double>(), kTol);
    // A takes H1; H2 lies in H1 and is no hole of A.
    EXPECT_EQ(s.pols.items[a]->corners.count, 10);
    EXPECT_TRUE(Holds(s, a, h1));
    EXPECT_FALSE(Holds(s, a, h2));
    EXPECT_EQ(s.CalculatePolygonArea(a), 100 - 64);
    if (nesting) {
      // B lies in one ring and goes; C lies in two and stays, without holes.
      EXPECT_EQ(s.pols.items[b], nullptr);
      ASSERT_NE(s.pols.items[c], nullptr);
      EXPECT_EQ(s.pols.items[c]->corners.count, 4);
    } else {
      // H2, passed over by A, is still free for B.
      ASSERT_NE(s.pols.items[b], nullptr);
      EXPECT_TRUE(Holds(s, b, h2));
      EXPECT_EQ(s.CalculatePolygonArea(b), 36 - 16);
      EXPECT_EQ(s.pols.items[c]->corners.count, 4);
    }
    EXPECT_EQ(s.pols.count, 3);
    for (int i : {a, b, c}) {
      if (s.pols.items[i]) {
        EXPECT_EQ(s.pols.items[i]->Plane(), nullptr);
      }
    }
  }
}

TEST(PolysHoles, RingsAnOutlineNeverTakes) {
  FakeElements e;
  Polys s(e);
  const int a = AddSquare(s, 0, 10);
  const int a2 = AddSquare(s, 0.5, 9.5);
  // The same box as A's (a ring of other points on A's corners), a ring
  // outside, and one inside both outlines.
  const std::vector<int> same = SquarePoints(s, 0, 10);
  const std::vector<int> outside = SquarePoints(s, 20, 30);
  const std::vector<int> inside = SquarePoints(s, 2, 3);
  Container<DynamicArray<int>> holes;
  AddRing(holes, same);
  AddRing(holes, outside);
  AddRing(holes, inside);
  DynamicArray<int> list = Idx({a, a2});
  s.AddPolysHoles(list, holes, false, CSys<double>(), kTol);
  EXPECT_FALSE(Holds(s, a, same));
  EXPECT_FALSE(Holds(s, a, outside));
  EXPECT_TRUE(Holds(s, a, inside));
  // Taken by A already: not offered to A2.
  EXPECT_EQ(s.pols.items[a2]->corners.count, 4);
  EXPECT_EQ(std::vector<int>(holes.items[0]->begin(), holes.items[0]->end()), same);
}

TEST(PolysHoles, HoleRingRunsAgainstItsOutline) {
  FakeElements e;
  Polys s(e);
  const int a = AddSquare(s, 0, 4);
  AddXyUv(s, a);
  const std::vector<int> ring = SquarePoints(s, 1, 3);  // same turn as A
  Container<DynamicArray<int>> holes;
  AddRing(holes, ring);
  DynamicArray<int> list = Idx({a, 17, -1});  // indices naming no polygon are passed over
  s.AddPolysHoles(list, holes, true, CSys<double>(), kTol);
  EXPECT_EQ(std::vector<int>(holes.items[0]->begin(), holes.items[0]->end()),
            (std::vector<int>{ring[0], ring[3], ring[2], ring[1]}));
  EXPECT_EQ(s.CalculatePolygonArea(a), 16 - 4);
  EXPECT_FALSE(s.IsPolTopoCurrent());
  // The outline's UVs stay with its points; the hole's corners have none.
  const UVMap<Polys, Pol, double>& m = *s.uvMaps.items[0];
  const DynamicArray<int>& l = *m.List(a);
  const Pol& p = *s.pols.items[a];
  ASSERT_EQ(l.count, p.corners.count);
  for (int c = 0; c < p.corners.count; ++c) {
    const V3& q = s.pnts.pnt.items[p.corners.items[c]].pos;
    if (p.corners.items[c] < 4) {
      ASSERT_GE(l.items[c], 0);
      EXPECT_EQ(m.values.items[l.items[c]].x, q.x);
      EXPECT_EQ(m.values.items[l.items[c]].y, q.y);
    } else {
      EXPECT_EQ(l.items[c], -1);
    }
  }
}

TEST(PolysHoles, FlatSurfacesTakeHoleCurvesAsLoops) {
  for (bool nesting : {false, true}) {
    SCOPED_TRACE(nesting ? "with nesting" : "without nesting");
    FakeElements e;
    Polys s(e);
    const int big = AddFlatSquare(s, 0, 10);
    const int small = AddFlatSquare(s, 2, 8);
    Container<NurbsCurve<double>> holes;
    NurbsCurve<double>* around = SquareCurve(s, 1, 9);
    NurbsCurve<double>* far = SquareCurve(s, 20, 21);
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, far, 2);
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, around, 2);
    DynamicArray<int> list = Idx({big, small});
    s.AddFSurfsHoles(list, holes, nesting, PAXIS_PZ, kTol);
    // The big surface takes the ring around the small one; the far ring
    // stays where it was.
    const auto* f = static_cast<const FSurf<double>*>(s.surfs.items[0]);
    ASSERT_EQ(f->loops.count, 2);
    EXPECT_EQ(f->loops.items[1], around);
    EXPECT_EQ(holes.items[0], far);
    EXPECT_EQ(holes.items[1], nullptr);
    if (nesting) {
      // The small one lies in one hole: removed, the slots closed up.
      EXPECT_EQ(s.surfs.count, 1);
    } else {
      ASSERT_EQ(s.surfs.count, 2);
      EXPECT_EQ(static_cast<const FSurf<double>*>(s.surfs.items[1])->loops.count, 1);
    }
  }
}

// Many holes in one outline, scattered unevenly and listed out of order,
// so that most holes are tied to another hole rather than to the outline:
// the ring each outline ends with is pinned, corner by corner.
TEST(PolysHoles, ManyHolesGiveThePinnedRing) {
  for (bool nesting : {false, true}) {
    SCOPED_TRACE(nesting ? "with nesting" : "without nesting");
    FakeElements e;
    Polys s(e);
    const int outer = AddSquare(s, 0, 12);
    // A polygon inside the large hole below: an island, no part of the ring.
    const int island = AddPolAt(s, {{9.3, 9.3, 0}, {10.2, 9.3, 0}, {10.2, 10.2, 0}, {9.3, 10.2, 0}});
    Container<DynamicArray<int>> holes;
    for (int k = 0; k < 15; ++k) {
      const int i = (k * 7) % 15;  // out of order
      const double x = 0.8 + 2.7 * (i % 4) + 0.3 * ((i * 7) % 3);
      const double y = 0.7 + 2.7 * (i / 4) + 0.2 * ((i * 5) % 4);
      const double w = 0.7 + 0.1 * (i % 3);
      if (i % 5 == 2)
        AddRing(holes, AddPoints(s, {{x, y, 0}, {x + w, y + 0.1, 0}, {x + 0.4, y + w, 0}}));
      else
        AddRing(holes, AddPoints(s, {{x, y, 0}, {x + w, y, 0}, {x + w, y + w, 0}, {x, y + w, 0}}));
    }
    AddRing(holes, SquarePoints(s, 9, 10.5));
    DynamicArray<int> list = Idx({outer, island});
    s.AddPolysHoles(list, holes, nesting, CSys<double>(), kTol);
    // Every hole is reached: the outline, each hole once, and each of the
    // 16 jumpers walked there and back.
    const std::vector<int> ring = {
        0,  8,  11, 31, 33, 32, 31, 11, 10, 27, 30, 37, 36, 35, 34, 37, 30, 29, 28, 27, 10, 9,  57, 60, 59,
        58, 57, 9,  8,  0,  1,  13, 12, 45, 44, 43, 42, 45, 12, 14, 38, 41, 65, 68, 67, 66, 65, 41, 40, 39,
        38, 14, 13, 1,  2,  17, 16, 50, 52, 51, 50, 16, 15, 49, 48, 47, 46, 49, 15, 18, 26, 25, 24, 23, 26,
        18, 17, 2,  3,  21, 20, 19, 63, 62, 61, 64, 63, 19, 22, 53, 56, 55, 54, 53, 22, 21, 3};
    EXPECT_EQ(Corners(s, outer), ring);
    if (nesting) {
      EXPECT_EQ(s.pols.items[island], nullptr);
    } else {
      ASSERT_NE(s.pols.items[island], nullptr);
      EXPECT_EQ(Corners(s, island), (std::vector<int>{4, 5, 6, 7}));
    }
  }
}
