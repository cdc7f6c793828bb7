#include "geometry/cuts/BBtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "geometry/mesh/Pol.h"

namespace {

using V3 = Vec3<double>;

// Polygons given by their boxes: each a triangle spanning min to max.
struct Set {
  Points<double> pts;
  Container<Pol> pols;
  void Add(V3 lo, V3 hi) {
    const int b = pts.AddNewPoint(lo, 96);
    pts.AddNewPoint(hi, 96);
    pts.AddNewPoint(V3(lo.x, hi.y, lo.z), 96);
    const int idx[] = {b, b + 1, b + 2};
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, new Pol(pts, idx, 3), 32);
  }
  void AddEmptySlot() { pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, static_cast<Pol*>(nullptr), 4); }
};

std::vector<int> Sorted(const DynamicArray<int>& a) {
  std::vector<int> v(a.begin(), a.end());
  std::sort(v.begin(), v.end());
  return v;
}

// The polygon indices of the leaves below a node, depth first.
void Leaves(const BBtree<Pol>& n, std::vector<int>& out) {
  for (int c = 0; c < n.children.count; ++c) {
    const BBtree<Pol>* ch = n.children.items[c];
    if (ch->pol >= 0) {
      EXPECT_EQ(ch->children.count, 0);
      out.push_back(ch->pol);
    } else {
      Leaves(*ch, out);
    }
  }
}

std::vector<int> ChildPols(const BBtree<Pol>& n) {
  std::vector<int> v;
  for (int c = 0; c < n.children.count; ++c) v.push_back(n.children.items[c]->pol);
  return v;
}

TEST(BBtree, EmptyContainerGivesABareRootAndSilentQueries) {
  Set s;
  BBtree<Pol> t(s.pols);
  EXPECT_EQ(t.pol, -1);
  EXPECT_EQ(t.children.count, 0);
  EXPECT_EQ(t.bubble.axis, -1);
  DynamicArray<int> out;
  BBox<double> q;
  q.Set2Pnt(V3(-1e9, -1e9, -1e9), V3(1e9, 1e9, 1e9));
  t.CalculateOverlapedBBox(out, q, 1);
  t.CalculateOrthoEvent(out, BRay<double>(V3(0, 0, 0), V3(0, 0, -1)), 2, 1);
  t.CalculatePerspectiveEvent(out, BRay<double>(V3(0, 0, 0), V3(0, 0, -1)), V3(0, 0, 5), 1);
  double tol = 1;
  t.CalculateOverlapedAbscissa(out, V3(0, 0, 0), V3(1, 1, 1), tol);
  EXPECT_EQ(out.count, 0);
  // A container of empty slots only is empty too.
  s.AddEmptySlot();
  BBtree<Pol> t2(s.pols);
  EXPECT_EQ(t2.children.count, 0);
}

TEST(BBtree, SplitOnTheLongestAxisWithABandOfATenth) {
  // The whole box is 10 x 10 x 10: ties choose x. Band: 4 .. 6.
  Set s;
  s.Add(V3(0, 0, 0), V3(3.99, 10, 10));    // 0 low
  s.Add(V3(6.01, 0, 0), V3(10, 10, 10));   // 1 high
  s.Add(V3(0, 0, 0), V3(4, 1, 1));          // 2 touches the low limit: straddles
  s.Add(V3(6, 0, 0), V3(10, 1, 1));         // 3 touches the high limit: straddles
  BBtree<Pol> t(s.pols);
  EXPECT_EQ(ChildPols(t), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(t.box.min, V3(0, 0, 0));
  EXPECT_EQ(t.box.max, V3(10, 10, 10));
  EXPECT_EQ(t.bubble.axis, 6);
  EXPECT_NEAR(t.bubble.radius, std::sqrt(75.0), 1e-12);

  struct Tie {
    const char* name;
    V3 hi;  // the whole box from the origin
    int axis;
  };
  for (const Tie& c : {Tie{"x beats y and z", V3(5, 5, 5), 0}, Tie{"y beats z", V3(1, 5, 5), 1},
                       Tie{"z only when longest", V3(1, 1, 5), 2}}) {
    SCOPED_TRACE(c.name);
    Set u;
    V3 low = c.hi * 0.3, high = c.hi * 0.7;
    // Along the expected axis one polygon lies above the band (added first)
    // and one below; along every other axis both span the box, so a split
    // on another axis would leave them straddling in list order.
    V3 aHi = c.hi, bLo;
    aHi[c.axis] = low[c.axis];
    bLo[c.axis] = high[c.axis];
    u.Add(bLo, c.hi);
    u.Add(V3(0, 0, 0), aHi);
    BBtree<Pol> tt(u.pols);
    EXPECT_EQ(ChildPols(tt), (std::vector<int>{1, 0}));
    // With a third spanning all: the low leaf, the high leaf, then the
    // straddling one.
    u.Add(V3(0, 0, 0), c.hi);
    BBtree<Pol> t3(u.pols);
    EXPECT_EQ(ChildPols(t3), (std::vector<int>{1, 0, 2}));
  }
}

TEST(BBtree, SharedBoxesAllStraddleAndRebuildingChangesNothing) {
  Set s;
  for (int k = 0; k < 9; ++k) s.Add(V3(0, 0, 0), V3(2, 3, 4));
  BBtree<Pol> t(s.pols);
  EXPECT_EQ(ChildPols(t), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  t.InitializeBBtree(s.pols);
  EXPECT_EQ(t.children.count, 9);
}

TEST(BBtree, EveryPolygonInOneLeafAndQueriesMatchBruteForce) {
  Set s;
  unsigned seed = 7;
  auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 10000) / 100.0;
  };
  for (int k = 0; k < 200; ++k) {
    if (k % 37 == 5) {
      s.AddEmptySlot();
      continue;
    }
    V3 a(rnd(), rnd(), rnd());
    s.Add(a, a + V3(rnd() / 20, rnd() / 20, rnd() / 20));
  }
  BBtree<Pol> t(s.pols);
  std::vector<int> leaves;
  Leaves(t, leaves);
  std::sort(leaves.begin(), leaves.end());
  std::vector<int> filled;
  for (int i = 0; i < s.pols.count; ++i)
    if (s.pols.items[i]) filled.push_back(i);
  EXPECT_EQ(leaves, filled);

  // Each branch's box is the union of its leaves' boxes.
  std::function<void(const BBtree<Pol>&)> check = [&](const BBtree<Pol>& n) {
    std::vector<int> below;
    Leaves(n, below);
    BBox<double> u;
    u.SetEmpty();
    for (int p : below) u.AddBox(s.pols.items[p]->box);
    EXPECT_EQ(u.min, n.box.min);
    EXPECT_EQ(u.max, n.box.max);
    for (int c = 0; c < n.children.count; ++c)
      if (n.children.items[c]->pol < 0) check(*n.children.items[c]);
  };
  check(t);

  for (int q = 0; q < 50; ++q) {
    V3 a(rnd(), rnd(), rnd());
    BBox<double> box;
    box.Set2Pnt(a, a + V3(rnd() / 5, rnd() / 5, rnd() / 5));
    const double tol = q % 2 ? 0.5 : -0.1;
    DynamicArray<int> got;
    t.CalculateOverlapedBBox(got, box, tol);
    std::vector<int> want;
    for (int i : filled) {
      const BBox<double>& N = s.pols.items[i]->box;
      bool apart = false;
      for (int ax = 0; ax < 3; ++ax) apart = apart || N.min[ax] - tol > box.max[ax] || box.min[ax] - tol > N.max[ax];
      if (!apart) want.push_back(i);
    }
    EXPECT_EQ(Sorted(got), want) << q;
  }
}

// The most leaves any node holds directly.
int MostDirectLeaves(const BBtree<Pol>& n) {
  int here = 0, most = 0;
  for (int c = 0; c < n.children.count; ++c) {
    const BBtree<Pol>* ch = n.children.items[c];
    if (ch->pol >= 0)
      ++here;
    else
      most = std::max(most, MostDirectLeaves(*ch));
  }
  return std::max(here, most);
}

TEST(BBtree, ClosedSurfacesSplitTheirStraddlingPolygonsToo) {
  // A closed surface meets every middle band of the tree: a fifth of its
  // polygons straddle the root's. They must not hang off one node as a flat
  // list (each query would scan them; the sphere's root would hold some 400),
  // and queries still see every polygon.
  struct Surface {
    const char* name;
    std::function<V3(double u, double v)> at;  // u, v in 0..1
    int nv;
    // The most leaves a node may hold directly: the polygons round a pole
    // all hold the pole, so no band separates them.
    int mostLeaves;
  };
  const double pi = std::acos(-1.0);
  for (const Surface& c :
       {Surface{"sphere", [&](double u, double v) {
                  const double th = 2 * pi * u, ph = pi * v;
                  return V3(3 * std::sin(ph) * std::cos(th), 3 * std::sin(ph) * std::sin(th), 3 * std::cos(ph));
                },
                32, 64},
        // Strips spanning the whole length: every one straddles the band of
        // the longest axis, so the split has to come from another axis.
        Surface{"long tube", [&](double u, double v) {
                  const double th = 2 * pi * u;
                  return V3(40 * v, std::cos(th), std::sin(th));
                },
                1, 6}}) {
    SCOPED_TRACE(c.name);
    Set s;
    const int nu = 64, nv = c.nv;
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) {
        BBox<double> b;
        b.SetEmpty();
        for (int di = 0; di < 2; ++di)
          for (int dj = 0; dj < 2; ++dj) b.AddPnt(c.at(double(i + di) / nu, double(j + dj) / nv));
        s.Add(b.min, b.max);
      }
    BBtree<Pol> t(s.pols);
    EXPECT_LE(MostDirectLeaves(t), c.mostLeaves);
    std::vector<int> leaves;
    Leaves(t, leaves);
    std::sort(leaves.begin(), leaves.end());
    ASSERT_EQ(leaves.size(), std::size_t(s.pols.count));
    for (int i = 0; i < s.pols.count; ++i) EXPECT_EQ(leaves[i], i);

    for (int q = 0; q < 60; ++q) {
      const V3 a = c.at((q * 0.137) - std::floor(q * 0.137), (q * 0.291) - std::floor(q * 0.291));
      const double r = 0.05 + 0.4 * (q % 5);
      BBox<double> box;
      box.Set2Pnt(a - V3(r, r, r), a + V3(r, r, r * 0.5));
      const double tol = q % 3 == 0 ? 0.1 : q % 3 == 1 ? 0 : -0.01;
      DynamicArray<int> got, got2D;
      t.CalculateOverlapedBBox(got, box, tol);
      t.CalculateOverlapedBBox2D(got2D, box, 0, 2, tol);
      std::vector<int> want, want2D;
      for (int i = 0; i < s.pols.count; ++i) {
        const BBox<double>& N = s.pols.items[i]->box;
        bool apart[3];
        for (int ax = 0; ax < 3; ++ax) apart[ax] = N.min[ax] - tol > box.max[ax] || box.min[ax] - tol > N.max[ax];
        if (!apart[0] && !apart[1] && !apart[2]) want.push_back(i);
        if (!apart[0] && !apart[2]) want2D.push_back(i);
      }
      EXPECT_EQ(Sorted(got), want) << q;
      EXPECT_EQ(Sorted(got2D), want2D) << q;
    }
  }
}

TEST(BBtree, TouchingBoxesAndTheSignOfTheTolerance) {
  Set s;
  s.Add(V3(0, 0, 0), V3(1, 1, 1));
  BBtree<Pol> t(s.pols);
  BBox<double> q;
  q.Set2Pnt(V3(1, 0, 0), V3(2, 1, 1));  // shares the face x = 1
  DynamicArray<int> out;
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(out.count, 1);
  out.Reset();
  t.CalculateOverlapedBBox(out, q, -1e-9);
  EXPECT_EQ(out.count, 0);
  // Results append.
  out.Add(42, 1);
  t.CalculateOverlapedBBox(out, q, 0);
  EXPECT_EQ(Sorted(out), (std::vector<int>{0, 42}));
}

TEST(BBtree, PickQueries) {
  Set s;
  s.Add(V3(0, 0, -50), V3(1, 1, -49));   // 0: far down the Z axis
  s.Add(V3(0, 0, 30), V3(1, 1, 31));     // 1: up the Z axis
  s.Add(V3(5, 5, 0), V3(6, 6, 1));       // 2: elsewhere
  BBtree<Pol> t(s.pols);
  DynamicArray<int> out;
  // Top view (+Z): the ray at (0.5, 0.5) meets 0 and 1 wherever they lie.
  t.CalculateOrthoEvent(out, BRay<double>(V3(0.5, 0.5, 100), V3(0, 0, -1)), 2, 0.01);
  EXPECT_EQ(Sorted(out), (std::vector<int>{0, 1}));
  // Within the tolerance of the box edge, and just beyond it.
  out.Reset();
  t.CalculateOrthoEvent(out, BRay<double>(V3(1.005, 0.5, 0), V3(0, 0, -1)), 2, 0.01);
  EXPECT_EQ(Sorted(out), (std::vector<int>{0, 1}));
  out.Reset();
  t.CalculateOrthoEvent(out, BRay<double>(V3(1.02, 0.5, 0), V3(0, 0, -1)), 5, 0.01);
  EXPECT_EQ(out.count, 0);
  // Front view (+Y compares z and x): only polygon 2's z range holds 0.5.
  out.Reset();
  t.CalculateOrthoEvent(out, BRay<double>(V3(5.5, 0, 0.5), V3(0, -1, 0)), 1, 0.01);
  EXPECT_EQ(Sorted(out), (std::vector<int>{2}));

  // Perspective: an eye above polygon 2 looking straight down at it.
  out.Reset();
  t.CalculatePerspectiveEvent(out, BRay<double>(V3(5.5, 5.5, 10), V3(0, 0, -1)), V3(5.5, 5.5, 20), 0.01);
  EXPECT_EQ(Sorted(out), (std::vector<int>{2}));
  out.Reset();
  t.CalculatePerspectiveEvent(out, BRay<double>(V3(5.5, 5.5, 10), V3(1, 0, 0)), V3(5.5, 5.5, 20), 0.01);
  EXPECT_EQ(out.count, 0);

  // Segment: passing near the sphere of 2 only; a zero-length segment is a
  // point at b.
  out.Reset();
  double tol = 0.1;
  t.CalculateOverlapedAbscissa(out, V3(3, 5.5, 0.5), V3(8, 5.5, 0.5), tol);
  EXPECT_EQ(Sorted(out), (std::vector<int>{2}));
  out.Reset();
  t.CalculateOverlapedAbscissa(out, V3(0.5, 0.5, 30.5), V3(0.5, 0.5, 30.5), tol);
  EXPECT_EQ(Sorted(out), (std::vector<int>{1}));
}

}  // namespace
