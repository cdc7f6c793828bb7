#include "geometry/mesh/PolHoles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/mesh/CreateJumpers.h"
#include "geometry/mesh/HoleOutlineClear.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Ring = std::vector<V2>;

constexpr double kTol = 1e-6;

// Builds the loops from rings of positions in z = 0; every corner is a new
// point unless the position names one already made (shared corners).
struct Shape {
  Points<double> pts;
  std::vector<std::vector<int>> loops;

  Shape() = default;
  explicit Shape(const std::vector<Ring>& rings) {
    for (const Ring& r : rings) Add(r);
  }

  int PointOf(const V2& p) {
    for (int i = 0; i < pts.pnt.count; ++i)
      if (pts.pnt.items[i].pos.x == p.x && pts.pnt.items[i].pos.y == p.y) return i;
    return pts.AddNewPoint(V3(p.x, p.y, 0), 16);
  }
  void Add(const Ring& r) {
    std::vector<int> l;
    for (const V2& p : r) l.push_back(PointOf(p));
    loops.push_back(l);
  }
  Container<DynamicArray<int>> Loops() const {
    Container<DynamicArray<int>> c;
    for (const auto& l : loops) {
      DynamicArray<int>* d = c.AddEmptyM(4);
      for (int i : l) d->Add(i, 4);
    }
    return c;
  }
  V2 At(int i) const { return {pts.pnt.items[i].pos.x, pts.pnt.items[i].pos.y}; }
};

Ring Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

double Area(const Shape& s, const std::vector<int>& ring) {
  double a = 0;
  for (size_t i = 0; i < ring.size(); ++i) a += s.At(ring[i]).Cross2D(s.At(ring[(i + 1) % ring.size()]));
  return a / 2;
}

std::vector<int> Corners(const Pol& p) { return {p.corners.items, p.corners.items + p.corners.count}; }

// Proper crossing of two segments that share no end point.
bool Crosses(const V2& a, const V2& b, const V2& p, const V2& q) {
  auto side = [](const V2& o, const V2& u, const V2& v) { return (u - o).Cross2D(v - o); };
  const double d1 = side(a, b, p), d2 = side(a, b, q), d3 = side(p, q, a), d4 = side(p, q, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Everything a bridged ring over `s` with the holes `holes` (indices into
// s.loops, the outline being loop 0) must satisfy.
void ExpectBridged(const Shape& s, const Pol& pol, const std::vector<int>& holes) {
  const std::vector<int> ring = Corners(pol);
  const std::vector<int>& outline = s.loops[0];
  size_t want = outline.size();
  std::set<int> all(outline.begin(), outline.end());
  double area = std::fabs(Area(s, outline));
  for (int h : holes) {
    want += s.loops[h].size() + 2;
    all.insert(s.loops[h].begin(), s.loops[h].end());
    area -= std::fabs(Area(s, s.loops[h]));
  }
  // A hole touching the outline in a point needs no bridge: the ring passes
  // that point twice, once on each loop.
  size_t shared = 0;
  {
    std::map<int, int> seen;
    for (int i : outline) ++seen[i];
    for (int h : holes)
      for (int i : s.loops[h]) shared += seen[i]++ > 0 ? 1 : 0;
  }
  EXPECT_EQ(ring.size(), want - 2 * shared);
  EXPECT_EQ(std::set<int>(ring.begin(), ring.end()), all);
  EXPECT_NEAR(std::fabs(Area(s, ring)), area, 1e-9);

  // Bridges: undirected edges walked twice, once each way.
  const int n = static_cast<int>(ring.size());
  std::map<std::pair<int, int>, std::vector<int>> byEdge;
  for (int e = 0; e < n; ++e) {
    const int a = ring[e], b = ring[(e + 1) % n];
    EXPECT_NE(a, b) << "zero-length edge " << e;
    byEdge[{std::min(a, b), std::max(a, b)}].push_back(e);
  }
  std::set<std::pair<int, int>> loopEdges;
  for (size_t l = 0; l < s.loops.size(); ++l)
    for (size_t i = 0; i < s.loops[l].size(); ++i) {
      const int a = s.loops[l][i], b = s.loops[l][(i + 1) % s.loops[l].size()];
      loopEdges.insert({std::min(a, b), std::max(a, b)});
    }
  size_t bridges = 0;
  for (const auto& [edge, uses] : byEdge) {
    if (loopEdges.count(edge)) {
      EXPECT_EQ(uses.size(), 1u);
      continue;
    }
    ++bridges;
    ASSERT_EQ(uses.size(), 2u) << edge.first << "-" << edge.second;
    EXPECT_NE(ring[uses[0]], ring[uses[1]]) << "a bridge is walked back the other way";
    for (int e : uses) EXPECT_TRUE(pol.IsJumperEdg(e)) << e;
    for (size_t l = 0; l < s.loops.size(); ++l)
      for (size_t i = 0; i < s.loops[l].size(); ++i) {
        const int a = s.loops[l][i], b = s.loops[l][(i + 1) % s.loops[l].size()];
        if (a == edge.first || a == edge.second || b == edge.first || b == edge.second) continue;
        EXPECT_FALSE(Crosses(s.At(edge.first), s.At(edge.second), s.At(a), s.At(b)))
            << "bridge " << edge.first << "-" << edge.second << " crosses " << a << "-" << b;
      }
  }
  EXPECT_EQ(bridges + shared, holes.size());
}

TEST(PolHoles, OneSquareHoleIsJoinedByItsShortestConnection) {
  Shape s;
  s.Add(Rect(0, 0, 10, 10));
  s.Add(Rect(6, 6, 8, 8));
  Container<DynamicArray<int>> loops = s.Loops();
  Pol pol(s.pts, loops, kTol);
  ExpectBridged(s, pol, {1});
  // The outline corner (10, 10) meets the hole corner (8, 8).
  const std::vector<int> ring = Corners(pol);
  const int o = s.loops[0][2], h = s.loops[1][2];
  bool found = false;
  for (size_t e = 0; e < ring.size(); ++e)
    found = found || (ring[e] == o && ring[(e + 1) % ring.size()] == h);
  EXPECT_TRUE(found);
  EXPECT_EQ(pol.Plane(), nullptr);
}

TEST(PolHoles, SquareHoleGivesTheWholeRingOfTheSimplestLayout) {
  // Outline O0..O3, hole H0..H3 given turning against it: the bridge
  // O2-H0 is walked once each way and the ring starts at O0.
  Shape s;
  s.Add(Rect(0, 0, 10, 10));
  s.Add({{8, 8}, {8, 6}, {6, 6}, {6, 8}});
  Container<DynamicArray<int>> loops = s.Loops();
  Pol pol(s.pts, loops, 1e-10);
  const std::vector<int>& o = s.loops[0];
  const std::vector<int>& h = s.loops[1];
  EXPECT_EQ(Corners(pol), (std::vector<int>{o[0], o[1], o[2], h[0], h[1], h[2], h[3], h[0], o[2], o[3]}));
}

TEST(PolHoles, LayoutsOfHolesBridgeIntoOneRing) {
  struct Case {
    std::string what;
    std::vector<Ring> rings;
  };
  const std::vector<Case> cases = {
      {"three holes in a row", {Rect(0, 0, 30, 10), Rect(2, 2, 8, 8), Rect(12, 2, 18, 8), Rect(22, 2, 28, 8)}},
      {"a grid of four", {Rect(0, 0, 20, 20), Rect(2, 2, 8, 8), Rect(12, 2, 18, 8), Rect(2, 12, 8, 18),
                          Rect(12, 12, 18, 18)}},
      {"a long hole and a small one past its end", {Rect(0, 0, 10, 40), Rect(1, 1, 9, 38), Rect(4, 38.5, 6, 39.5)}},
      {"a hole in the shadow of a reflex corner",
       {{{0, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}, Rect(14, 14, 16, 18)}},
      {"a triangle hole near corner 0", {Rect(0, 0, 10, 10), {{1, 1}, {2, 1}, {1, 2}}}},
      {"the hole given turning like the outline", {Rect(0, 0, 10, 10), {{3, 3}, {3, 6}, {6, 6}, {6, 3}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s(c.rings);
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, loops, kTol);
    std::vector<int> holes;
    for (size_t h = 1; h < c.rings.size(); ++h) holes.push_back(static_cast<int>(h));
    ExpectBridged(s, pol, holes);
  }
}

TEST(PolHoles, HoleHiddenFromTheOutlineHangsFromTheHoleAroundIt) {
  Shape s;
  s.Add(Rect(0, 0, 20, 20));
  // A C-shaped hole whose cavity (open by a slot to the left) holds the
  // second hole; no outline corner sees into the cavity.
  s.Add({{2, 10.5}, {2, 18}, {18, 18}, {18, 2}, {2, 2}, {2, 9.5}, {4, 9.5}, {4, 4}, {16, 4}, {16, 16},
         {4, 16}, {4, 10.5}});
  s.Add(Rect(8, 8, 12, 12));
  Container<DynamicArray<int>> loops = s.Loops();
  Pol pol(s.pts, loops, kTol);
  ExpectBridged(s, pol, {1, 2});
  const std::set<int> c(s.loops[1].begin(), s.loops[1].end()), inner(s.loops[2].begin(), s.loops[2].end());
  const std::vector<int> ring = Corners(pol);
  bool hung = false;
  for (size_t e = 0; e < ring.size(); ++e)
    hung = hung || (c.count(ring[e]) && inner.count(ring[(e + 1) % ring.size()]));
  EXPECT_TRUE(hung);
}

TEST(PolHoles, HoleTurningLikeTheOutlineIsReversedInPlace) {
  // The square outline whole, or walked in unit steps (40 corners), where
  // a few holes are first judged together; a hole touching an outline edge
  // from inside, or a tolerance below 0, sends them back one by one, and the
  // hole must still be reversed once only.
  Ring fine;
  for (const Ring& side : {Ring{{0, 0}, {10, 0}}, Ring{{10, 0}, {10, 10}}, Ring{{10, 10}, {0, 10}}, Ring{{0, 10}, {0, 0}}})
    for (int k = 0; k < 10; ++k) fine.push_back(side[0] + (side[1] - side[0]) * (k / 10.0));
  struct Case {
    std::string what;
    Ring outline;
    std::vector<Ring> others;  // holes beside it, all kept
    double tol;
    bool bridged;  // a tolerance below 0 keeps no hole here; the turn still counts
  };
  const std::vector<Case> cases = {
      {"alone", Rect(0, 0, 10, 10), {}, kTol, true},
      {"in a walked outline", fine, {Rect(7, 7, 8, 8)}, kTol, true},
      {"beside a hole touching an outline edge", fine, {Rect(7, 7, 8, 8), Rect(8.2, 0, 8.8, 1)}, kTol, true},
      {"with a tolerance below 0", fine, {Rect(7, 7, 8, 8)}, -1e-9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s;
    s.Add(c.outline);
    s.Add(Rect(3, 3, 6, 6));  // same turn as the outline
    for (const Ring& o : c.others) s.Add(o);
    Container<DynamicArray<int>> loops = s.Loops();
    Container<DynamicArray<int>> none;
    Pol pol(s.pts, none, kTol);
    EXPECT_EQ(pol.AllocPol(loops, c.tol), c.bridged);
    const std::vector<int> hole(loops.items[1]->begin(), loops.items[1]->end());
    EXPECT_EQ(hole, (std::vector<int>{s.loops[1][0], s.loops[1][3], s.loops[1][2], s.loops[1][1]}));
    // Walked inside the ring, the hole runs against the outline.
    EXPECT_LT(Area(s, s.loops[0]) * Area(s, hole), 0);
    std::vector<int> kept(s.loops.size() - 1);
    for (std::size_t h = 0; h < kept.size(); ++h) kept[h] = static_cast<int>(h) + 1;
    if (c.bridged) ExpectBridged(s, pol, kept);
  }
}

TEST(PolHoles, HoleTouchingTheOutlineSharesItsPoint) {
  Shape s;
  s.Add(Rect(0, 0, 10, 10));
  s.Add({{10, 10}, {8, 6}, {6, 8}});  // a corner on the outline corner (10, 10)
  Container<DynamicArray<int>> loops = s.Loops();
  Pol pol(s.pts, loops, kTol);
  EXPECT_TRUE(pol.corners.count > 0);
  ExpectBridged(s, pol, {1});
  // The shared point is passed twice, so its two visits pair up the loops.
  const std::vector<int> ring = Corners(pol);
  EXPECT_EQ(std::count(ring.begin(), ring.end(), s.loops[0][2]), 2);
}

TEST(PolHoles, DegenerateHolesAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string what;
    Ring hole;
    bool ok;  // the answer of AllocPol
  };
  const std::vector<Case> cases = {
      {"two points", {{3, 3}, {5, 5}}, true},
      {"one point", {{3, 3}}, true},
      {"three points on a line", {{2, 2}, {4, 4}, {6, 6}}, true},
      {"a sliver thinner than tol", {{2, 2}, {8, 2}, {8, 2 + 1e-8}, {2, 2 + 1e-8}}, true},
      {"a corner that is not a number", {{3, 3}, {nan, 5}, {5, 5}}, false},
      {"an infinite corner", {{3, 3}, {std::numeric_limits<double>::infinity(), 5}, {5, 5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s;
    s.Add(Rect(0, 0, 10, 10));
    s.Add(c.hole);
    s.Add(Rect(6, 6, 8, 8));  // a sound hole beside it still goes in
    Container<DynamicArray<int>> loops = s.Loops();
    Container<DynamicArray<int>> none;
    Pol pol(s.pts, none, kTol);
    EXPECT_EQ(pol.AllocPol(loops, kTol), c.ok);
    ExpectBridged(s, pol, {2});
  }
}

TEST(PolHoles, AHoleCornerNotFiniteAtAnyPlaceDropsTheHole) {
  // Holes of a few corners, so that the corner falls in the pairs of the
  // hole's walk and in the corners left after them, under an outline of 4
  // corners (each hole judged alone) and one of 32 (judged together).
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (const int outlineCorners : {4, 32})
    for (int m = 3; m <= 9; ++m)
      for (int at = 0; at < m; ++at)
        for (const double v : bad) {
          SCOPED_TRACE(::testing::Message() << outlineCorners << " outline corners, hole of " << m << ", corner " << at
                                            << " " << v);
          Ring outline;
          const int side = outlineCorners / 4;
          for (int k = 0; k < side; ++k) outline.push_back({10.0 * k / side, 0});
          for (int k = 0; k < side; ++k) outline.push_back({10, 10.0 * k / side});
          for (int k = 0; k < side; ++k) outline.push_back({10 - 10.0 * k / side, 10});
          for (int k = 0; k < side; ++k) outline.push_back({0, 10 - 10.0 * k / side});
          Ring hole;
          for (int k = 0; k < m; ++k) {
            const double a = -2 * 3.141592653589793 * k / m;
            hole.push_back({3.5 + std::cos(a), 3.5 + std::sin(a)});
          }
          hole[static_cast<std::size_t>(at)].x = v;
          Shape s;
          s.Add(outline);
          s.Add(hole);
          s.Add(Rect(6, 6, 8, 8));  // a sound hole beside it still goes in
          Container<DynamicArray<int>> loops = s.Loops();
          Container<DynamicArray<int>> none;
          Pol pol(s.pts, none, kTol);
          EXPECT_FALSE(pol.AllocPol(loops, kTol));
          ExpectBridged(s, pol, {2});
        }
}

TEST(PolHoles, HolesOutsideTheirOutlineAreDroppedAndReported) {
  // Bridged in, such a hole made the ring cross itself. Each case keeps a
  // sound hole beside it, which still goes in.
  // The L, or a triangle whose long edge's box covers every hole near it,
  // so that only the edge itself tells the corners apart.
  const Ring l = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}};
  const Ring slanted = {{0, 0}, {20, 0}, {0, 20}};
  // The L walked in steps of 2.5 (32 corners): a hole clear of it is judged
  // by a walk that passes over most of its edges by their boxes.
  Ring fineL;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const V2 a = l[i], b = l[(i + 1) % l.size()];
    const int steps = static_cast<int>((b - a).Len() / 2.5);
    for (int k = 0; k < steps; ++k) fineL.push_back(a + (b - a) * (double(k) / steps));
  }
  // The triangle with its short edges walked so (17 corners) and its long
  // edge whole: from a hole near it, the edge the walk must count starts
  // far left of the hole.
  Ring fineSlanted;
  for (int k = 0; k < 8; ++k) fineSlanted.push_back({2.5 * k, 0});
  fineSlanted.push_back({20, 0});
  for (int k = 0; k < 8; ++k) fineSlanted.push_back({0, 20 - 2.5 * k});
  struct Case {
    std::string what;
    const Ring& outline;
    Ring hole;
    bool ok;  // the answer of AllocPol
  };
  const std::vector<Case> cases = {
      {"beside the outline", l, Rect(22, 2, 24, 4), false},
      {"touching an outline edge from outside", l, Rect(10, 2, 12, 4), false},
      {"around the outline", l, Rect(-5, -5, 15, 15), false},
      {"in the notch of the L", l, Rect(12, 2, 14, 4), false},
      {"half out across an edge", l, Rect(9, 2, 11, 4), false},
      {"touching an outline edge from inside", l, Rect(8, 0, 9, 1), true},
      {"inside, near the slanted edge", slanted, Rect(8, 8, 9.5, 9.5), true},
      {"beyond the slanted edge", slanted, Rect(11, 11, 12, 12), false},
      {"across the slanted edge, its first corner inside", slanted, Rect(9, 9, 11, 11), false},
      {"across the slanted edge, its first corner outside", slanted, {{11, 11}, {9, 11}, {9, 9}, {11, 9}}, false},
      {"touching the slanted edge from inside", slanted, Rect(8, 8, 10, 10), true},
      {"in the notch of the finely walked L", fineL, Rect(12, 2, 14, 4), false},
      {"inside the finely walked L, above its notch", fineL, Rect(15, 14, 17, 16), true},
      {"inside the finely walked L, left of its notch", fineL, Rect(6, 2, 8, 4), true},
      {"across a step of the finely walked L", fineL, Rect(9, 5, 11, 6), false},
      {"inside the finely walked triangle, near its long edge", fineSlanted, Rect(7, 7, 8, 8), true},
      {"beyond the long edge of the finely walked triangle", fineSlanted, Rect(11, 11, 12, 12), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s;
    s.Add(c.outline);
    s.Add(c.hole);
    s.Add(Rect(2, 12, 4, 14));
    Container<DynamicArray<int>> loops = s.Loops();
    Container<DynamicArray<int>> none;
    Pol pol(s.pts, none, kTol);
    EXPECT_EQ(pol.AllocPol(loops, kTol), c.ok);
    if (c.ok)
      ExpectBridged(s, pol, {1, 2});
    else
      ExpectBridged(s, pol, {2});
  }
}

// Regression: with a negative tolerance an edge of a long outline can lie
// in no band of heights, and the bands' count of edges wrapped round, so
// their list was made too short and filled past its end. The staircase has
// level edges at every height; each call runs on a thread of its own, whose
// kept arrays are new, so the sanitizer sees such a write.
TEST(PolHoles, NegativeToleranceKeepsTheOutlineBandsInTheirList) {
  Ring outline = {{0, 0}, {20, 0}};
  for (int k = 1; k < 20; ++k) {
    outline.push_back({21.0 - k, double(k)});
    outline.push_back({20.0 - k, double(k)});
  }
  outline.push_back({1, 20});
  outline.push_back({0, 20});
  for (double tol = -0.25; tol > -50; tol *= 1.25) {
    SCOPED_TRACE(tol);
    Shape s;
    s.Add(outline);
    s.Add({{3, 3}, {3, 5}, {5, 5}, {5, 3}});
    std::vector<int> ring;
    std::thread([&] {
      Container<DynamicArray<int>> loops = s.Loops();
      Pol pol(s.pts, loops, tol);
      ring = Corners(pol);
    }).join();
    // The outline stays whole whether or not the hole goes in.
    const std::set<int> got(ring.begin(), ring.end());
    for (int i : s.loops[0]) EXPECT_EQ(got.count(i), 1u) << i;
    for (int i : ring) EXPECT_TRUE(i >= 0 && i < s.pts.pnt.count) << i;
  }
}

TEST(PolHoles, RepeatedAndUnknownPointsInAHole) {
  Shape s;
  s.Add(Rect(0, 0, 10, 10));
  s.Add(Rect(6, 6, 8, 8));
  Container<DynamicArray<int>> loops = s.Loops();
  // The same point listed twice in a row, and a hole naming a point the
  // container lacks.
  DynamicArray<int>& h = *loops.items[1];
  h.Add(h.items[3], 1);
  DynamicArray<int>* bad = loops.AddEmptyM(1);
  bad->Add(1, 1);
  bad->Add(999, 1);
  bad->Add(2, 1);
  Pol pol(s.pts, loops, kTol);
  ExpectBridged(s, pol, {1});
}

// Whichever way the loops end (bridged, every hole left out, an outline
// without a plane or not finite), the box and bubble are those of the ring
// the polygon keeps, as a polygon made from that ring gets them.
TEST(PolHoles, APolygonFromLoopsHasTheBoxOfTheRingItKeeps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string what;
    std::vector<Ring> loops;
  };
  const std::vector<Case> cases = {
      {"one loop", {Rect(0, 0, 10, 10)}},
      {"a hole bridged in", {Rect(0, 0, 10, 10), Rect(6, 6, 8, 8)}},
      {"a hole without area left out", {Rect(0, 0, 10, 10), {{2, 2}, {3, 3}, {4, 4}}}},
      {"a hole outside left out", {Rect(0, 0, 10, 10), Rect(20, 20, 22, 22)}},
      {"an outline not finite", {{{0, 0}, {10, 0}, {10, 10}, {nan, 10}}, Rect(6, 6, 8, 8)}},
      {"an outline reaching infinity",
       {{{0, 0}, {10, 0}, {10, 10}, {-std::numeric_limits<double>::infinity(), 10}}, Rect(6, 6, 8, 8)}},
      {"an outline on a line", {{{0, 0}, {5, 0}, {10, 0}}, Rect(6, 6, 8, 8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s(c.loops);
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, loops, kTol);
    ASSERT_GE(pol.corners.count, 2);
    const Pol ring(s.pts, pol.corners.items, pol.corners.count);
    ASSERT_TRUE(ring.box.isSet);
    EXPECT_TRUE(pol.box.isSet);
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(same(pol.box.min[k], ring.box.min[k])) << k;
      EXPECT_TRUE(same(pol.box.max[k], ring.box.max[k])) << k;
    }
    EXPECT_TRUE(same(pol.bubble.radius, ring.bubble.radius));
  }
}

// A bridged ring's box keeps the bits a polygon made from that ring gets,
// down to the sign of a zero side: the first corner of the least (greatest)
// value in ring order gives it, whichever zeros come later.
TEST(PolHoles, ABridgedBoxKeepsTheSignsOfItsZeros) {
  struct Case {
    std::string what;
    std::vector<V3> outline, hole;
  };
  const double z = 0.0, m = -0.0;
  const std::vector<Case> cases = {
      {"+0 before -0",
       {{z, m, z}, {10, z, m}, {10, 10, z}, {m, 10, m}},
       {{4, 4, m}, {4, 6, z}, {6, 6, m}, {6, 4, z}}},
      {"-0 before +0",
       {{m, z, m}, {10, m, z}, {10, 10, m}, {z, 10, z}},
       {{4, 4, z}, {4, 6, m}, {6, 6, z}, {6, 4, m}}},
      {"zeros only in the hole",
       {{-5, -5, m}, {10, -5, z}, {10, 10, m}, {-5, 10, z}},
       {{m, m, m}, {z, 6, z}, {6, 6, m}, {6, z, z}}},
      {"all of one sign", {{m, m, m}, {10, m, m}, {10, 10, m}, {m, 10, m}}, {{4, 4, m}, {4, 6, m}, {6, 6, m}, {6, 4, m}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Points<double> pts;
    Container<DynamicArray<int>> loops;
    for (const std::vector<V3>* ring : {&c.outline, &c.hole}) {
      DynamicArray<int>* d = loops.AddEmptyM(2);
      for (const V3& p : *ring) d->Add(pts.AddNewPoint(p, 8), 8);
    }
    Pol pol(pts, loops, kTol);
    ASSERT_EQ(pol.corners.count, 10);
    const Pol ring(pts, pol.corners.items, pol.corners.count);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(std::signbit(pol.box.min[k]), std::signbit(ring.box.min[k])) << k;
      EXPECT_EQ(std::signbit(pol.box.max[k]), std::signbit(ring.box.max[k])) << k;
      EXPECT_EQ(pol.box.min[k], ring.box.min[k]) << k;
      EXPECT_EQ(pol.box.max[k], ring.box.max[k]) << k;
    }
  }
}

// Holes judged together against a star of 32 corners (concave between its
// points) answer for their first corner what the point-in-ring walk
// answers, wherever their heights fall among the outline's and each
// other's: inside, in the notches, beyond every side, level with corners.
TEST(PolHoles, HolesJudgedTogetherAgreeWithTheWalkOfEachCorner) {
  Ring star;
  for (int i = 0; i < 32; ++i) {
    const double a = 2 * 3.141592653589793 * i / 32, r = i % 2 ? 60 : 100;
    star.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
  }
  const struct {
    std::string what;
    std::vector<V2> at;  // the holes' first corners
  } cases[] = {
      {"a column through the notches", {{0, -95}, {0, -70}, {0, -30}, {0, 0}, {0, 30}, {0, 59}, {0, 70}, {0, 99}}},
      {"a row at one height", {{-99, 0}, {-70, 0}, {-20, 0}, {20, 0}, {70, 0}, {99, 0}, {130, 0}, {-130, 0}}},
      {"level with corners", {{star[3].x - 3, star[3].y}, {star[5].x, star[5].y + 1}, {-star[7].x, star[7].y},
                              {star[9].x + 5, star[9].y}, {star[12].x, star[12].y - 4}}},
      {"outside every side", {{0, 140}, {0, -140}, {140, 50}, {-140, -50}, {90, 90}, {-90, -90}}},
      {"sixteen at random heights", {}},
  };
  std::uint64_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<V2> at = c.at;
    while (at.empty() || (c.what[0] == 's' && at.size() < 16)) at.push_back({next() * 240 - 120, next() * 240 - 120});
    Shape t({star});
    for (const V2& p : at) t.Add(Rect(p.x, p.y, p.x + 1, p.y + 1));
    Container<DynamicArray<int>> loops = t.Loops();
    PolPlane outline(t.pts, *loops.items[0], true, true, false, nullptr, false);
    ASSERT_FALSE(outline.IsEmpty());
    std::vector<std::unique_ptr<PolPlane>> holes;
    std::vector<PolPlane*> list;
    for (int l = 1; l < loops.count; ++l) {
      holes.push_back(std::make_unique<PolPlane>(t.pts, *loops.items[l], false, true, false, &outline.frame,
                                                 outline.orient));
      list.push_back(holes.back().get());
    }
    signed char leaves[kMostHoles];
    ASSERT_TRUE(LeavesWhenClearAll(outline, list.data(), static_cast<int>(list.size()), kTol, leaves));
    int judged = 0;
    for (std::size_t h = 0; h < list.size(); ++h) {
      if (leaves[h] < 0) continue;
      ++judged;
      const V2 p = list[h]->corners.items[0];
      EXPECT_EQ(leaves[h] > 0, IsPntInPolygonFnc<double>(p, outline.corners, kTol) == InOutEdge_Out)
          << "hole " << h << " at " << at[h].x << ", " << at[h].y;
    }
    EXPECT_GT(judged, 0);
  }
}

TEST(PolHoles, RefusedOutlinesAndOutlinesWithoutAPlane) {
  Shape s;
  s.Add(Rect(0, 0, 10, 10));
  s.Add(Rect(6, 6, 8, 8));
  {
    Container<DynamicArray<int>> none;
    Pol pol(s.pts, none, kTol);
    EXPECT_EQ(pol.corners.count, 0);
  }
  {
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, loops, kTol);
    const std::vector<int> before = Corners(pol);
    loops.items[0]->count = 1;  // one corner: refused, nothing changes
    EXPECT_FALSE(pol.AllocPol(loops, kTol));
    EXPECT_EQ(Corners(pol), before);
  }
  {
    // An outline point that is not a number: no hole can be measured
    // against it; the outline stays and the answer says the hole is lost.
    Shape n;
    n.Add({{0, 0}, {10, 0}, {10, 10}, {std::numeric_limits<double>::quiet_NaN(), 10}});
    n.Add(Rect(6, 6, 8, 8));
    Container<DynamicArray<int>> loops = n.Loops();
    Container<DynamicArray<int>> none;
    Pol pol(n.pts, none, kTol);
    EXPECT_FALSE(pol.AllocPol(loops, kTol));
    EXPECT_EQ(Corners(pol), n.loops[0]);
  }
}

}  // namespace

namespace {

TEST(PolHoles, UnreachableHolesLeaveTheOutlineWhole) {
  // An outline corner that is not a number cannot be measured against, so
  // no hole is reached: the routine says so and still hands back the whole
  // outline rather than the empty part it walked.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Shape s;
  s.Add({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}});
  s.Add(Rect(2, 2, 4, 4));
  s.Add(Rect(6, 6, 8, 8));
  DynamicArray<int> outline, h0, h1;
  for (int i : s.loops[0]) outline.Add(i, 4);
  for (int i : s.loops[1]) h0.Add(i, 4);
  for (int i : s.loops[2]) h1.Add(i, 4);
  PolPlane form(s.pts, outline, true, true, false, nullptr, false);
  Container<PolPlane> holes;
  holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity,
                               new PolPlane(s.pts, h0, false, true, false, &form.frame, form.orient), 2);
  holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity,
                               new PolPlane(s.pts, h1, false, true, false, &form.frame, form.orient), 2);
  Pol2DIHWrap<double, Points<double>> wrap;
  wrap.points = &s.pts;
  wrap.outline = &form;
  wrap.holes = &holes;
  wrap.normal = V3(0, 0, 1);
  DynamicArray<int> out;
  DynamicArray<HConnect<double>> records;

  // Sound first: both holes go in.
  EXPECT_TRUE(IhToLwPolFnc(out, records, wrap, false, kTol));
  EXPECT_EQ(out.count, 5 + 4 + 4 + 4);

  // A middle corner, and the last of the odd count (checked apart from the
  // pairs before it).
  for (const int c : {2, 4}) {
    SCOPED_TRACE(c);
    const V2 kept = form.corners.items[c];
    form.corners.items[c] = V2(nan, 5);
    EXPECT_FALSE(IhToLwPolFnc(out, records, wrap, false, kTol));
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), s.loops[0]);
    for (const HConnect<double>& r : records) EXPECT_FALSE(r.IsConnected());
    form.corners.items[c] = kept;
  }

  // Without holes the ring is the outline.
  Container<PolPlane> empty;
  wrap.holes = &empty;
  EXPECT_TRUE(IhToLwPolFnc(out, records, wrap, true, kTol));
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), s.loops[0]);
}

TEST(PolHoles, AlignmentReversesARingFortyFiveDegreesOff) {
  Points<double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0)}) pts.AddNewPoint(p, 8);
  struct Case {
    std::string what;
    std::vector<int> ring;
    V3 normal;
    std::vector<int> want;
  };
  const double s = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {"agrees", {0, 1, 2, 3}, V3(0, 0, 1), {0, 1, 2, 3}},
      {"opposite", {0, 1, 2, 3}, V3(0, 0, -1), {0, 3, 2, 1}},
      // The plain alignment keeps this one; here 45 degrees already flips.
      {"exactly 45 degrees", {0, 1, 2, 3}, V3(0, s, s), {0, 3, 2, 1}},
      {"first corners on a line turn first", {0, 1, 2, 3, 4}, V3(0, 0, -1), {4, 0, 1, 2, 3}},
      {"then flip", {0, 1, 2, 3, 4}, V3(0, 0, 1), {4, 3, 2, 1, 0}},
      {"no normal anywhere", {0, 1, 4}, V3(0, 0, 1), {0, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DynamicArray<int> ring;
    for (int i : c.ring) ring.Add(i, 4);
    AlignPolNormFnc<double, Points<double>>(pts, ring, c.normal);
    EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()), c.want);
  }
}

}  // namespace

namespace {

// The jumper walk run on a polygon made from the first ring, with the
// other rings laid into its frame as holes.
void LegacyBridge(Shape& s, Pol& pol, Container<DynamicArray<int>>& loops) {
  ASSERT_TRUE(pol.AllocPol(loops.items[0]->items, loops.items[0]->count));
  pol.Alloc2d();
  Container<PolPlane> holes;
  for (int l = 1; l < loops.count; ++l)
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity,
                                 new PolPlane(s.pts, *loops.items[l], false, true, false, &pol.Plane()->frame,
                                              pol.Plane()->orient),
                                 4);
  pol.AddPolHolesLegacy(holes, kTol);
}

TEST(PolHolesJumpers, LayoutsOfHolesBridgeIntoOneRing) {
  struct Case {
    std::string what;
    std::vector<Ring> rings;
  };
  const std::vector<Case> cases = {
      {"one hole", {Rect(0, 0, 10, 10), Rect(6, 6, 8, 8)}},
      {"three holes in a row", {Rect(0, 0, 30, 10), Rect(2, 2, 8, 8), Rect(12, 2, 18, 8), Rect(22, 2, 28, 8)}},
      {"a grid of four", {Rect(0, 0, 20, 20), Rect(2, 2, 8, 8), Rect(12, 2, 18, 8), Rect(2, 12, 8, 18),
                          Rect(12, 12, 18, 18)}},
      {"a hole hidden in the cavity of another",
       {Rect(0, 0, 20, 20),
        {{2, 10.5}, {2, 18}, {18, 18}, {18, 2}, {2, 2}, {2, 9.5}, {4, 9.5}, {4, 4}, {16, 4}, {16, 16}, {4, 16},
         {4, 10.5}},
        Rect(8, 8, 12, 12)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shape s(c.rings);
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, nullptr, 0);
    LegacyBridge(s, pol, loops);
    std::vector<int> holes;
    for (size_t h = 1; h < c.rings.size(); ++h) holes.push_back(static_cast<int>(h));
    ExpectBridged(s, pol, holes);
    EXPECT_EQ(pol.Plane(), nullptr);
  }
}

TEST(PolHolesJumpers, AnOutlinePointPassedTwiceStartsNoJumper) {
  // Two triangles meeting in M = (5, 5); M is the outline point nearest to
  // the hole, but the outline passes it twice.
  Shape s;
  s.Add({{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}});
  s.Add(Rect(1.5, 4.5, 2.5, 5.5));
  Container<DynamicArray<int>> loops = s.Loops();
  Pol pol(s.pts, nullptr, 0);
  LegacyBridge(s, pol, loops);
  const std::vector<int> ring = Corners(pol);
  ASSERT_EQ(ring.size(), 6u + 4u + 2u);
  const int m = s.loops[0][1];
  EXPECT_EQ(std::count(ring.begin(), ring.end(), m), 2);
  const std::set<int> hole(s.loops[1].begin(), s.loops[1].end());
  for (size_t e = 0; e < ring.size(); ++e) {
    const int a = ring[e], b = ring[(e + 1) % ring.size()];
    if (hole.count(a) != hole.count(b)) {
      EXPECT_TRUE(a != m && b != m) << a << "-" << b;
    }
  }
}

TEST(PolHolesJumpers, WithoutHolesTheOutlineStaysAsItWas) {
  Shape s;
  s.Add(Rect(0, 0, 10, 10));
  DynamicArray<int> outline;
  for (int i : s.loops[0]) outline.Add(i, 4);
  PolPlane form(s.pts, outline, true, true, false, nullptr, false);
  DynamicArray<int> out;
  Container<PolPlane> none;
  AddPolHolesTemplate(out, form, none, kTol);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), s.loops[0]);
}

TEST(PolHolesJumpers, OpenSegmentsCrossOnlyAwayFromTheirEnds) {
  struct Case {
    std::string what;
    V2 p0, p1, q0, q1;
    bool cross;
  };
  const std::vector<Case> cases = {
      {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"off centre", {0, 0}, {4, 0}, {1, -1}, {1, 3}, true},
      {"meeting at an end", {0, 0}, {2, 0}, {2, 0}, {3, 5}, false},
      {"a T on the end", {0, 0}, {2, 0}, {1, 0}, {1, 5}, false},
      {"within 1e-4 of an end", {0, 0}, {1, 0}, {0.99995, -1}, {0.99995, 1}, false},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
      {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IntersectOpenEdges(c.p0, c.p1, c.q0, c.q1), c.cross);
    EXPECT_EQ(IntersectOpenEdges(c.q0, c.q1, c.p0, c.p1), c.cross);
  }
}

}  // namespace

namespace {

// Random layouts of an outline with holes, from a seed: a star-shaped
// outline of n corners and k small star-shaped holes set apart inside it.
// With `coarse` every coordinate is rounded to whole units, so corners
// repeat, edges line up and distances tie, which is where a pruned search
// is most likely to choose differently from the plain one.
struct Layout {
  int n, k;
  bool coarse;
  std::uint64_t seed;
};

struct Rng {
  std::uint64_t s;
  double U() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

void MakeLayout(Shape& s, const Layout& l) {
  Rng r{l.seed};
  const double pi = 3.141592653589793;
  const double big = 40.0 + l.n / 4.0;
  auto snap = [&](double v) { return l.coarse ? std::round(v) : v; };
  Ring outline;
  for (int i = 0; i < l.n; ++i) {
    const double a = 2 * pi * (i + 0.5 * r.U()) / l.n;
    const double rad = big * (0.75 + 0.25 * r.U());
    outline.push_back({snap(rad * std::cos(a)), snap(rad * std::sin(a))});
  }
  s.Add(outline);
  std::vector<std::pair<V2, double>> placed;
  const double hr = big * 0.6 / (1.0 + std::sqrt(static_cast<double>(l.k)));
  for (int h = 0, tries = 0; h < l.k && tries < 50 * l.k; ++tries) {
    const double a = 2 * pi * r.U(), d = (0.7 * big - hr) * std::sqrt(r.U());
    const V2 c(d * std::cos(a), d * std::sin(a));
    bool apart = true;
    for (const auto& [q, rq] : placed) apart = apart && (q - c).Len() > rq + hr * 1.05;
    if (!apart) continue;
    const int m = 3 + static_cast<int>(r.U() * 6);
    Ring hole;
    for (int i = 0; i < m; ++i) {
      const double b = -2 * pi * (i + 0.5 * r.U()) / m;  // clockwise
      const double rad = hr * (0.5 + 0.5 * r.U());
      hole.push_back({snap(c.x + rad * std::cos(b)), snap(c.y + rad * std::sin(b))});
    }
    s.Add(hole);
    placed.push_back({c, hr});
    ++h;
  }
}

// FNV-1a over 32-bit words.
struct Fnv {
  std::uint64_t h = 1469598103934665603ULL;
  void Word(std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
      h *= 1099511628211ULL;
    }
  }
  void Ring(const Pol& p) {
    Word(p.corners.count);
    for (int i : p.corners) Word(i);
  }
  void Tris(const DynamicArray<Vec3<int>>& t) {
    Word(t.count);
    for (const Vec3<int>& v : t) {
      Word(v.x);
      Word(v.y);
      Word(v.z);
    }
  }
};

// The rings and triangles of both bridging methods on one shape.
std::uint64_t RingsAndTriangles(Shape& s) {
  Fnv f;
  for (int method = 0; method < 2; ++method) {
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, nullptr, 0);
    if (method == 0) {
      f.Word(pol.AllocPol(loops, kTol));
    } else {
      LegacyBridge(s, pol, loops);
    }
    f.Ring(pol);
    DynamicArray<Vec3<int>> byPoint, byCorner;
    pol.CalcTriple(&byPoint, &byCorner);
    f.Tris(byPoint);
    f.Tris(byCorner);
  }
  return f.h;
}

std::uint64_t RingsAndTriangles(const Layout& l) {
  Shape s;
  MakeLayout(s, l);
  return RingsAndTriangles(s);
}

TEST(PolHoles, RandomLayoutsKeepTheirRingsAndTriangles) {
  // Recorded from the plain searches (every edge and every corner tested),
  // before the crossing and ear tests were pruned.
  struct Case {
    Layout layout;
    std::uint64_t want;
  };
  const std::vector<Case> cases = {
      {{8, 0, false, 1}, 0xfd232b65c74057c2ULL},
      {{12, 1, false, 2}, 0xd63d5a99ce68f089ULL},
      {{12, 1, true, 3}, 0xe62e6c1033b44042ULL},
      {{20, 3, false, 4}, 0xa64da6d3d654d0beULL},
      {{20, 3, true, 5}, 0x388838f7dba21bcaULL},
      {{40, 5, false, 6}, 0x483ae490a7ec5191ULL},
      {{40, 5, true, 7}, 0x6a8198abd3cda12eULL},
      {{60, 10, false, 8}, 0x576434adcb8807bbULL},
      {{60, 10, true, 9}, 0xfd76534de241096ULL},
      {{100, 2, false, 10}, 0x5f0bc322e17c662ULL},
      {{100, 20, false, 11}, 0xe4eb08ae6946686dULL},
      {{100, 20, true, 12}, 0x97c133486af848eeULL},
      {{200, 30, false, 13}, 0xd647a7b765ec7526ULL},
      {{200, 30, true, 14}, 0xa2427ef53006f877ULL},
      {{300, 50, false, 15}, 0x7dcf25c007849117ULL},
      {{300, 50, true, 16}, 0x59c09da37d243879ULL},
      {{500, 0, false, 17}, 0xa60473f9563ed42aULL},
      {{500, 0, true, 18}, 0xc06627be6496baaaULL},
      {{800, 60, false, 19}, 0x3cbf8a7be293f147ULL},
      {{800, 60, true, 20}, 0x1ad7344337fc921eULL},
      {{1500, 100, false, 21}, 0x2eb6dde59fe76e27ULL},
      {{1500, 100, true, 22}, 0x8e1182c458899abdULL},
      {{30, 8, true, 23}, 0xbd8d8672f32a2741ULL},
      {{16, 4, true, 24}, 0xc232c67351a7d53aULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout.seed);
    const std::uint64_t got = RingsAndTriangles(c.layout);
    EXPECT_EQ(got, c.want) << "now {{" << c.layout.n << ", " << c.layout.k << ", "
                           << (c.layout.coarse ? "true" : "false") << ", " << c.layout.seed << "}, 0x"
                           << std::hex << got << "ULL},";
  }
}

// Wobbly circles: an outline of n corners around holes of `per` corners on
// a jittered g x g grid, the inner holes hidden from the outline behind the
// outer ones, so that most tries fail on an earlier connection; holes of 32
// corners or more get the nearest-corner trees. Wobble 0 (fine), 1 (snapped
// to a quarter, so points repeat and edges line up) or 2 (rough).
void MakeHoleGrid(Shape& s, int n, int k, int per, int wobble, std::uint64_t seed) {
  Rng r{seed};
  const double pi = 3.141592653589793;
  const double amp = wobble == 2 ? 0.6 : 0.2;
  const auto snap = [&](V2 p, double q) { return wobble == 1 ? V2(std::round(p.x * q) / q, std::round(p.y * q) / q) : p; };
  Ring outline;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n;
    const double rr = 100 + (r.U() - 0.5) * amp * (2 * pi * 100 / n);
    const V2 p = snap(V2(rr * std::cos(a), rr * std::sin(a)), 1);
    if (outline.empty() || !(outline.back().x == p.x && outline.back().y == p.y)) outline.push_back(p);
  }
  while (outline.size() > 1 && outline.back().x == outline.front().x && outline.back().y == outline.front().y)
    outline.pop_back();
  s.Add(outline);
  int g = 1;
  while (g * g < k) ++g;
  const double cell = 120.0 / g;
  for (int h = 0; h < k; ++h) {
    const double cx = -60 + cell * (h % g + 0.5) + (r.U() - 0.5) * 0.3 * cell;
    const double cy = -60 + cell * (h / g + 0.5) + (r.U() - 0.5) * 0.3 * cell;
    const double rad = cell * (0.2 + 0.15 * r.U());
    Ring hole;
    for (int i = 0; i < per; ++i) {
      const double a = -2 * pi * i / per;
      const double rr = rad + (r.U() - 0.5) * amp * (2 * pi * rad / per);
      const V2 p = snap(V2(cx + rr * std::cos(a), cy + rr * std::sin(a)), 4);
      if (!hole.empty() && hole.back().x == p.x && hole.back().y == p.y) continue;
      hole.push_back(p);
    }
    if (hole.size() >= 3) s.Add(hole);
  }
}

TEST(PolHoles, HiddenHoleGridsKeepTheirRingsAndTriangles) {
  // Recorded from the searches that tried every hidden hole from every
  // corner and searched each hole's corners from scratch.
  struct Case {
    int n, k, per, wobble;
    std::uint64_t seed, want;
  };
  const std::vector<Case> cases = {
      {1000, 49, 40, 0, 7939, 0x96ff4f148987e338ULL}, {500, 4, 200, 0, 7947, 0xe78e102720a24952ULL},
      {400, 16, 40, 1, 7963, 0x5188a30d09feb606ULL},  {300, 36, 20, 1, 7971, 0xa52c007927676d8cULL},
      {1000, 49, 40, 2, 8011, 0x6c51e445a9f1466eULL}, {200, 9, 40, 2, 7995, 0x586a1de1b93b5ed0ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    Shape s;
    MakeHoleGrid(s, c.n, c.k, c.per, c.wobble, c.seed);
    const std::uint64_t h = RingsAndTriangles(s);
    EXPECT_EQ(h, c.want) << std::hex << h;
  }
}

// Coarse layouts (coordinates on a grid of 1 or 1/2): holes touch the
// outline and each other, bridges share points, and the ear test must turn
// down ears that would cut across a bridge at a repeated point. The ring's
// triangles turn one way, and they are the same whether
// the ring's point indices are compact or far apart (the repeated points
// are found either way) and after larger and smaller rings were clipped on
// the thread.
void MakeCoarseLayout(Shape& s, std::uint64_t seed) {
  Rng r{seed * 7919 + 13};
  const double pi = 3.141592653589793;
  const int n = 20 + static_cast<int>(r.U() * 60), k = 1 + static_cast<int>(r.U() * 8);
  const double q = r.U() < 0.5 ? 1 : 2;
  const double big = 10 + r.U() * 10;
  const auto snap = [&](double v) { return std::round(v * q) / q; };
  const auto add = [&](const Ring& ring) {
    Ring clean;
    for (const V2& p : ring)
      if (clean.empty() || !(clean.back().x == p.x && clean.back().y == p.y)) clean.push_back(p);
    s.Add(clean);
  };
  Ring outline;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * pi * i / n, rad = big * (0.8 + 0.2 * r.U());
    outline.push_back({snap(rad * std::cos(a)), snap(rad * std::sin(a))});
  }
  add(outline);
  for (int h = 0; h < k; ++h) {
    const double a = 2 * pi * r.U(), d = big * 0.6 * std::sqrt(r.U()), hr = big * (0.1 + 0.2 * r.U());
    const int m = 3 + static_cast<int>(r.U() * 12);
    Ring hole;
    for (int i = 0; i < m; ++i) {
      const double b = -2 * pi * i / m;
      hole.push_back({snap(d * std::cos(a) + hr * std::cos(b)), snap(d * std::sin(a) + hr * std::sin(b))});
    }
    add(hole);
  }
}

TEST(PolHoles, NegativeTolerancesKeepTheirRingsAndTriangles) {
  // Recorded before the grid's crossing tests shared their parts per
  // segment, the rows of seeds 68 and 255 since from the plain search (the
  // grid's walk had been narrowed by the negative pad and missed edges the
  // tries cross). A negative tolerance gives a negative pad, under which no
  // box test may be made: the coarse layouts change their rings when one is.
  // kind 0: a snapped hole grid (n, k, per); 1: a coarse random layout (n, k).
  struct Case {
    int kind, n, k, per;
    std::uint64_t seed;
    double tol;
    std::uint64_t want;
  };
  const std::vector<Case> cases = {
      {1, 160, 22, 0, 68, -1, 0xcce10d043eeee3c3ULL},      {1, 260, 37, 0, 153, -0.3, 0x5c9ef6b1b5036ca3ULL},
      {1, 380, 55, 0, 255, -1, 0x4a29e9e23198750cULL},     {1, 660, 97, 0, 493, -0.1, 0x26765bbd30961c99ULL},
      {0, 180, 9, 10, 124, -0.3, 0xb6f916a94a8a1fb7ULL},   {0, 320, 36, 14, 341, -0.1, 0x2649129f8cb813e8ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.n << " seed " << c.seed << " tol " << c.tol);
    Shape s;
    if (c.kind == 0)
      MakeHoleGrid(s, c.n, c.k, c.per, 1, c.seed);
    else
      MakeLayout(s, {c.n, c.k, true, c.seed});
    Fnv f;
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, nullptr, 0);
    f.Word(pol.AllocPol(loops, c.tol));
    f.Ring(pol);
    DynamicArray<Vec3<int>> byPoint, byCorner;
    pol.CalcTriple(&byPoint, &byCorner);
    f.Tris(byPoint);
    f.Tris(byCorner);
    EXPECT_EQ(f.h, c.want) << std::hex << f.h;
  }
}

TEST(PolHoles, CoarseBridgedRingsGiveTheSameTrianglesWhateverTheirIndices) {
  for (const std::uint64_t seed : {2, 4, 6, 7, 8, 10, 13, 14, 16, 19}) {
    SCOPED_TRACE(seed);
    Shape s;
    MakeCoarseLayout(s, seed);
    Container<DynamicArray<int>> loops = s.Loops();
    Pol pol(s.pts, loops, kTol);
    DynamicArray<Vec3<int>> wantByPoint, wantByPos;
    pol.CalcTriple(&wantByPoint, &wantByPos);
    ASSERT_TRUE(pol.plane.Obj());
    ASSERT_GE(pol.corners.count, 48);
    const auto& flat = pol.plane->corners;
    const bool acw = pol.plane->orient;
    const auto area = [&](const Vec3<int>& t) {
      const Vec2<double>&a = flat.items[t.x], &b = flat.items[t.y], &c = flat.items[t.z];
      return 0.5 * ((b - a).x * (c - a).y - (b - a).y * (c - a).x);
    };
    // The holes may overlap one another here, so the ring need not be
    // covered whole; but no triangle turns against the others.
    double sum = 0, plain = 0;
    for (const Vec3<int>& t : wantByPos) {
      sum += area(t);
      plain += std::fabs(area(t));
    }
    EXPECT_GT(wantByPos.count, 0);
    EXPECT_NEAR(std::fabs(sum), plain, 1e-9 * plain);

    DynamicArray<int> spread(pol.corners);
    for (int& i : spread) i = i * 40009 - 1000000;
    DynamicArray<Vec3<int>> byPoint, byPos;
    TriplePolygon<double>(&byPoint, &byPos, flat, spread, acw);
    ASSERT_EQ(byPos.count, wantByPos.count);
    for (int t = 0; t < byPos.count; ++t) {
      EXPECT_EQ(byPos.items[t], wantByPos.items[t]) << t;
      const Vec3<int>& w = wantByPoint.items[t];
      EXPECT_EQ(byPoint.items[t], Vec3<int>(w.x * 40009 - 1000000, w.y * 40009 - 1000000, w.z * 40009 - 1000000));
    }
    byPos.Reset();
    TriplePolygon<double>(nullptr, &byPos, flat, pol.corners, acw);
    ASSERT_EQ(byPos.count, wantByPos.count);
    for (int t = 0; t < byPos.count; ++t) EXPECT_EQ(byPos.items[t], wantByPos.items[t]) << t;
  }
}

// The bridging test of a connection decides crossings by the orientation of
// the ends, so it holds at any scale: a layout shrunk to micrometres or
// nanometres (where the edges' cross products fall below any fixed
// parallel bound) and a tolerance of zero (where the meeting point found by
// intersecting lines misses both edges by rounding) still gives bridges
// that cross no edge.
TEST(PolHoles, BridgesCrossNoEdgeAtAnyScaleOrTolerance) {
  struct Case {
    int n, k, per, wobble;
  };
  const Case layouts[] = {{400, 16, 40, 0}, {300, 36, 20, 0}, {200, 9, 40, 2}, {120, 9, 12, 0}, {300, 25, 16, 2}};
  for (const Case& c : layouts)
    for (std::uint64_t seed = 10; seed < 14; ++seed)
      for (double scale : {1.0, 1e-6, 1e-9})
        for (double tol : {0.0, 1e-6 * scale}) {
          SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.per << " wobble " << c.wobble
                                          << " seed " << seed << " scale " << scale << " tol " << tol);
          Shape s;
          MakeHoleGrid(s, c.n, c.k, c.per, c.wobble, seed);
          for (int i = 0; i < s.pts.pnt.count; ++i) s.pts.pnt.items[i].pos *= scale;
          auto loops = s.Loops();
          Pol pol(s.pts, loops, tol);
          std::vector<int> holes;
          for (size_t h = 1; h < s.loops.size(); ++h) holes.push_back(static_cast<int>(h));
          ExpectBridged(s, pol, holes);
          double area = std::fabs(Area(s, s.loops[0]));
          for (int h : holes) area -= std::fabs(Area(s, s.loops[h]));
          EXPECT_NEAR(std::fabs(Area(s, Corners(pol))), area, 1e-12 * std::fabs(Area(s, s.loops[0])));
        }
}

// A shape's loops as the search reads them: the outline's planar form, the
// holes' forms in its frame, and the wrap over them.
struct ShapeWrap {
  static std::vector<DynamicArray<int>> Rings(const Shape& s) {
    std::vector<DynamicArray<int>> rings(s.loops.size());
    for (std::size_t l = 0; l < s.loops.size(); ++l)
      for (int i : s.loops[l]) rings[l].Add(i, 4);
    return rings;
  }
  std::vector<DynamicArray<int>> rings;
  PolPlane form;
  Container<PolPlane> holes;
  Pol2DIHWrap<double, Points<double>> wrap;

  explicit ShapeWrap(Shape& s) : rings(Rings(s)), form(s.pts, rings[0], true, true, false, nullptr, false) {
    for (std::size_t l = 1; l < rings.size(); ++l)
      holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity,
                                   new PolPlane(s.pts, rings[l], false, true, false, &form.frame, form.orient), 4);
    wrap.points = &s.pts;
    wrap.outline = &form;
    wrap.holes = &holes;
    wrap.normal = V3(0, 0, 1);
  }
};

// The connection search as the algorithm states it, with none of the
// shortcuts: for each corner every hole in the order of its box circle,
// its nearest corner by a scan, and the crossing test over every edge and
// connection (the routine without its grid).
void PlainConnections(DynamicArray<HConnect<double>>& recs, const Pol2DIHWrap<double, Points<double>>& poly,
                      double tol) {
  using Rec = HConnect<double>;
  const int holes = poly.HoleCount();
  recs.ReAlloc(holes);
  for (int h = 0; h < holes; ++h) {
    Rec& r = recs.items[h];
    r = Rec();
    r.length = std::numeric_limits<double>::max();
    const PolPlane& f = poly.Loop(h + 1);
    bool usable = !f.IsEmpty() && f.corners.count >= 2;
    for (int c = 0; usable && c < f.corners.count; ++c) usable = f.corners.items[c].IsFinite();
    if (!usable) {
      r.flags = Rec::Unusable;
      continue;
    }
    BBox2D<double> box;
    box.SetPntArray(f.corners.items, f.corners.count);
    r.centre = (box.min + box.max) * 0.5;
    r.radius = (r.centre - box.min).Len();
    r.radius2 = r.radius * r.radius;
  }
  const auto search = [&](int from, int j) {
    const V2& p = poly.Pos(from, j);
    for (Rec& r : recs) r.flags &= ~Rec::Checked;
    for (int h; (h = Rec::FindNearestUncheckedHoleBB(recs, from, p)) >= 0;) {
      Rec& r = recs.items[h];
      r.flags |= Rec::Checked;
      int c = -1;
      double d = 0;
      for (int k = 0; k < poly.CornerCount(h + 1); ++k) {
        const double dk = (poly.Pos(h + 1, k) - p).Len();
        if (c < 0 || dk < d) {
          c = k;
          d = dk;
        }
      }
      if (r.IsConnected() && r.length <= d) continue;
      const int pb = poly.PointAt(h + 1, c);
      if (Rec::IsConnectedPnt(recs, pb, poly)) continue;
      if (IhToLwPol_IsEdgeABIntersectPolFnc(poly, recs, poly.PointAt(from, j), pb, p, poly.Pos(h + 1, c), d, tol))
        continue;
      r.fromLoop = from;
      r.fromCorner = j;
      r.toLoop = h + 1;
      r.toCorner = c;
      r.length = d;
      return;
    }
  };
  for (int j = 0; j < poly.CornerCount(0); ++j)
    if (!Rec::IsConnectedPnt(recs, poly.PointAt(0, j), poly)) search(0, j);
  for (;;) {
    int k = 0;
    while (k < holes && !(recs.items[k].IsConnected() && !(recs.items[k].flags & Rec::Expanded))) ++k;
    if (k == holes) break;
    recs.items[k].flags |= Rec::Expanded;
    for (int l = 0; l < poly.CornerCount(k + 1); ++l)
      if (!Rec::IsConnectedPnt(recs, poly.PointAt(k + 1, l), poly)) search(k + 1, l);
  }
}

// An outline of about 115 corners with a narrow slot cut into it from the
// top, and one hole beside the slot. The slot's wall on the hole's side is
// one long edge, so the corners of the far wall, densely set, lie nearer to
// the hole than any corner that sees it: each of their tries fails on that
// one edge alone. `shift` (0 to 3) moves the hole.
void MakeSlotLayout(Shape& s, int shift) {
  const double pi = 3.141592653589793;
  Ring outline, hole;
  const auto run = [&](V2 a, V2 b, double step) {
    const int steps = std::max(1, static_cast<int>(std::ceil((b - a).Len() / step)));
    for (int k = 0; k < steps; ++k) outline.push_back(a + (b - a) * (static_cast<double>(k) / steps));
  };
  run({0, 0}, {60, 0}, 2);
  run({60, 0}, {60, 30}, 2);
  run({60, 30}, {21, 30}, 2);
  run({21, 30}, {21, 8}, 100);  // the slot's near wall, one edge
  run({21, 8}, {20, 8}, 100);
  run({20, 8}, {20, 30}, 1);
  run({20, 30}, {0, 30}, 2);
  run({0, 30}, {0, 0}, 2);
  const V2 c(23.5 + 0.3 * shift, 19 - shift);
  for (int i = 0; i < 8; ++i) {
    const double a = -2 * pi * (i + 0.5) / 8;
    hole.push_back(c + V2(1.5 * std::cos(a), 1.5 * std::sin(a)));
  }
  s.Add(outline);
  s.Add(hole);
}

// A square outline on whole units, its sides broken at random points (so
// corners lie in line), crowded with small rectangles, triangles and
// rectangles with midpoints on the same grid, up to W^2 / 12 of them: they
// overlap, touch and share points. So many holes wait at once in a corner's
// search that its queue of them outgrows the short sorted list.
void MakeCrowdedSquares(Shape& s, std::uint64_t seed) {
  Rng r{seed * 104729 + 7};
  const int w = 8 + static_cast<int>(r.U() * 30);
  const auto step = [&] { return 1 + static_cast<int>(r.U() * 3); };
  Ring outline;
  for (int x = 0; x < w; x += step()) outline.push_back({double(x), 0});
  for (int y = 0; y < w; y += step()) outline.push_back({double(w), double(y)});
  for (int x = w; x > 0; x -= step()) outline.push_back({double(x), double(w)});
  for (int y = w; y > 0; y -= step()) outline.push_back({0, double(y)});
  s.Add(outline);
  const int k = 1 + static_cast<int>(r.U() * (w * w / 12 + 1));
  for (int h = 0; h < k; ++h) {
    const double x = static_cast<int>(r.U() * (w - 1)), y = static_cast<int>(r.U() * (w - 1));
    const double dx = 1 + static_cast<int>(r.U() * 3), dy = 1 + static_cast<int>(r.U() * 3);
    const int kind = static_cast<int>(r.U() * 3);
    if (kind == 0)
      s.Add({{x, y}, {x, y + dy}, {x + dx, y + dy}, {x + dx, y}});
    else if (kind == 1)
      s.Add({{x, y}, {x + dx * 0.5, y + dy}, {x + dx, y}});
    else
      s.Add({{x, y}, {x, y + dy * 0.5}, {x, y + dy}, {x + dx * 0.5, y + dy}, {x + dx, y + dy}, {x + dx, y}});
  }
}

// A square outline and square holes walked at unit steps on whole units,
// the holes large enough for corner trees: from most corners two or more
// corners of a hole lie at exactly the same distance, so the nearest is
// the lower of them only by the tie rule. Some holes touch or share sides.
void MakeWalkedSquares(Shape& s, std::uint64_t seed) {
  Rng r{seed * 7919 + 3};
  const auto walk = [](Ring& ring, V2 a, V2 b) {
    const int n = static_cast<int>(std::fabs(b.x - a.x) + std::fabs(b.y - a.y));
    for (int k = 0; k < n; ++k) ring.push_back(a + (b - a) * (static_cast<double>(k) / n));
  };
  const double w = 30 + static_cast<int>(r.U() * 20);
  Ring outline;
  walk(outline, {-w, -w}, {w, -w});
  walk(outline, {w, -w}, {w, w});
  walk(outline, {w, w}, {-w, w});
  walk(outline, {-w, w}, {-w, -w});
  s.Add(outline);
  const int k = 2 + static_cast<int>(r.U() * 5);
  for (int h = 0; h < k; ++h) {
    const double side = 8 + static_cast<int>(r.U() * 8);
    const double x = std::round((r.U() - 0.5) * (2 * w - side - 4)) - side / 2;
    const double y = std::round((r.U() - 0.5) * (2 * w - side - 4)) - side / 2;
    Ring hole;
    walk(hole, {x, y}, {x, y + side});
    walk(hole, {x, y + side}, {x + side, y + side});
    walk(hole, {x + side, y + side}, {x + side, y});
    walk(hole, {x + side, y}, {x, y});
    s.Add(hole);
  }
}

// One hole, a tall box whose bottom is a single edge, over a notch in the
// outline's bottom side. Corner 0 lies straight below the box's lower left
// corner, and the corner after the notch straight below its lower right one,
// nearer by a hair (a part in 10^9 of the length, well inside the rounding
// margin of the length tests), so that it takes the connection; the notch's
// corner between them is too far. The rest of the outline, walked at unit
// steps, lies farther off.
void MakeHairLayout(Shape& s, int hair) {
  Ring outline{{0, 0}, {3, -1}, {6, 1e-8 * hair}};
  for (int x = 7; x <= 30; ++x) outline.push_back({double(x), 0});
  for (int y = 1; y <= 60; ++y) outline.push_back({30, double(y)});
  for (int x = 29; x >= -24; --x) outline.push_back({double(x), 60});
  for (int y = 59; y >= 0; --y) outline.push_back({-24, double(y)});
  for (int x = -23; x <= -1; ++x) outline.push_back({double(x), 0});
  s.Add(outline);
  Ring hole;
  for (int y = 10; y < 40; ++y) hole.push_back({0, double(y)});
  for (int x = 0; x < 6; ++x) hole.push_back({double(x), 40});
  for (int y = 40; y >= 10; --y) hole.push_back({6, double(y)});
  s.Add(hole);
}

// The connections IhToLwPolFnc makes, with its grids, trees, groups,
// hints and runs of certified corners, are those of the plain search, on
// layouts large enough for every shortcut: hidden holes on grids (fine,
// snapped so that points repeat and edges line up, rough), holes with
// corner trees, many holes in groups, coarse stars whose holes touch each
// other and the outline, and the same shrunk to micrometres with a
// tolerance of zero; square holes walked at unit steps, whose nearest
// corners tie; and single holes too small for the grid, whose plain tests
// pass over blocks of corners and edges.
TEST(PolHoles, ConnectionsAreThoseOfThePlainSearch) {
  struct Case {
    std::string what;
    // 0 hole grid (n, k, per, wobble), 1 random layout (n, k, coarse in
    // wobble), 2 one hole beside a slot, 3 coarse layout of seed 6 seed + n,
    // 4 crowded squares of seed seed + n, 5 walked squares of seed seed + n,
    // 6 one hole a hair of seed nearer from a later corner
    int kind;
    int n, k, per, wobble;
    double scale, tol;
  };
  const std::vector<Case> cases = {
      {"hidden holes", 0, 160, 25, 10, 0, 1, kTol},
      {"snapped hidden holes", 0, 140, 36, 8, 1, 1, kTol},
      {"rough hidden holes", 0, 120, 20, 12, 2, 1, kTol},
      {"holes with trees", 0, 150, 16, 40, 0, 1, kTol},
      {"snapped holes with trees", 0, 200, 9, 48, 1, 1, kTol},
      {"large holes", 0, 400, 4, 150, 0, 1, kTol},
      {"rough large holes", 0, 300, 9, 80, 2, 1, kTol},
      {"many small holes", 0, 100, 49, 5, 0, 1, 1e-10},
      {"many snapped holes", 0, 100, 49, 6, 1, 1, 0},
      {"stars", 1, 120, 30, 0, 0, 1, kTol},
      {"coarse stars", 1, 160, 40, 0, 1, 1, kTol},
      {"coarse stars, few", 1, 60, 12, 0, 1, 1, kTol},
      {"coarse stars, wide tolerance", 1, 160, 40, 0, 1, 1, 0.05},
      {"snapped holes, wide tolerance", 0, 140, 36, 8, 1, 1, 0.02},
      {"hidden holes, wide tolerance", 0, 160, 25, 10, 0, 1, 0.3},
      {"shrunk hidden holes, tolerance 0", 0, 160, 25, 10, 2, 1e-6, 0},
      {"shrunk holes with trees", 0, 150, 16, 40, 1, 1e-6, 1e-12},
      {"one hole in blocks", 0, 60, 1, 40, 0, 1, kTol},
      {"one snapped hole in blocks, tolerance 0", 0, 70, 1, 50, 1, 1, 0},
      {"one rough hole in blocks", 0, 50, 1, 60, 2, 1, 1e-10},
      {"one coarse star hole in blocks", 1, 100, 1, 0, 1, 1, kTol},
      {"one hole beside a slot, in blocks", 2, 0, 1, 0, 0, 1, kTol},
      {"one hole beside a slot, in blocks, tolerance 0", 2, 0, 1, 0, 0, 1, 0},
      // A negative tolerance lets a try through where it only touches an
      // edge or a connection, but never where it crosses one; the grid's
      // walk must still visit every cell the try passes through.
      {"hidden holes, tolerance -1e-6", 0, 160, 25, 10, 0, 1, -1e-6},
      {"snapped hidden holes, tolerance -1e-3", 0, 140, 36, 8, 1, 1, -1e-3},
      {"rough hidden holes, tolerance -0.1", 0, 120, 20, 12, 2, 1, -0.1},
      {"snapped holes with trees, tolerance -1", 0, 200, 9, 48, 1, 1, -1},
      {"many snapped holes, tolerance -1e-3", 0, 100, 49, 6, 1, 1, -1e-3},
      {"coarse stars, tolerance -1e-6", 1, 160, 40, 0, 1, 1, -1e-6},
      {"coarse stars, tolerance -0.1", 1, 160, 40, 0, 1, 1, -0.1},
      {"coarse stars, few, tolerance -1", 1, 60, 12, 0, 1, 1, -1},
      {"stars, tolerance -1e-3", 1, 120, 30, 0, 0, 1, -1e-3},
      {"one coarse star hole in blocks, tolerance -1", 1, 100, 1, 0, 1, 1, -1},
      {"one hole beside a slot, in blocks, tolerance -0.1", 2, 0, 1, 0, 0, 1, -0.1},
      {"coarse layouts, tolerance -0.1", 3, 35, 0, 0, 0, 1, -0.1},
      {"coarse layouts, tolerance -1", 3, 35, 0, 0, 0, 1, -1},
      {"coarse layouts, tolerance not a number", 3, 35, 0, 0, 0, 1, std::nan("")},
      {"crowded squares", 4, 39, 0, 0, 0, 1, kTol},
      {"crowded squares, tolerance 0", 4, 150, 0, 0, 0, 1, 0},
      {"crowded squares, tolerance 1e-10", 4, 183, 0, 0, 0, 1, 1e-10},
      {"crowded squares, tolerance -1e-6", 4, 515, 0, 0, 0, 1, -1e-6},
      // Holes hidden by connections over runs of corners, the runs ending
      // at the last corner whose box was tested and no further.
      {"crowded squares, hidden runs", 4, 266, 0, 0, 0, 1, kTol},
      {"crowded squares, hidden runs, tolerance -1e-6", 4, 73, 0, 0, 0, 1, -1e-6},
      {"walked squares", 5, 0, 0, 0, 0, 1, kTol},
      {"walked squares, tolerance 0", 5, 10, 0, 0, 0, 1, 0},
      {"walked squares, tolerance -1e-6", 5, 20, 0, 0, 0, 1, -1e-6},
      // Two corners of a hole tie as the nearest from a run of corners, and
      // an edge stops the try to one of them but not to the other: the run
      // ends where the one left open is the nearest by the tie rule.
      {"walked squares, ties one of them blocked", 5, 1080, 0, 0, 0, 1, kTol},
      {"walked squares, ties one of them blocked, tolerance -1e-6", 5, 2486, 0, 0, 0, 1, -1e-6},
      // A connection hides the corners that can be the nearest from a block
      // of corners only where it hides the box of all of them.
      {"walked squares, a block hidden, tolerance -1e-6", 5, 31, 0, 0, 0, 1, -1e-6},
      // A run hidden by another hole's connection ends when that one moves.
      {"walked squares, hidden by a connection that moves, tolerance -1e-6", 5, 45, 0, 0, 0, 1, -1e-6},
      // A corner nearer than the connection by less than the rounding
      // margin still takes it: a run passed over as too far stops there.
      {"one hole nearer by a hair", 6, 0, 1, 0, 0, 1, kTol},
      {"one hole nearer by a hair, tolerance 0", 6, 0, 1, 0, 0, 1, 0},
      // Many holes of many corners: tries are passed over along runs of
      // corners walled off by the holes' own far sides and their
      // neighbours'.
      {"walled holes", 0, 120, 36, 32, 0, 1, kTol},
      {"rough walled holes, tolerance 0", 0, 100, 36, 36, 2, 1, 0},
      {"snapped walled holes, tolerance -1e-3", 0, 100, 36, 48, 1, 1, -1e-3},
      {"shrunk walled holes", 0, 100, 36, 32, 0, 1e-6, 1e-12},
      // Few holes of many corners: a failed try is followed along the next
      // corners, which are passed over while the same reason stops them (too
      // far, at an end, behind a connection or an edge), the nearest corner
      // drawn from near sets of up to 16 corners.
      {"few large holes", 0, 600, 9, 120, 0, 1, kTol},
      {"few snapped large holes", 0, 500, 4, 160, 1, 1, kTol},
      {"few rough large holes, tolerance 0", 0, 500, 9, 110, 2, 1, 0},
      {"few large holes, wide tolerance", 0, 600, 9, 120, 0, 1, 0.3},
      {"few snapped large holes, tolerance -1e-3", 0, 500, 4, 160, 1, 1, -1e-3},
      {"few shrunk large holes", 0, 600, 9, 120, 2, 1e-6, 1e-12},
      // Rough holes of few corners: a try stopped by a connection is
      // followed while the connection hides every corner of the near set
      // that can be the nearest, and from some corner on it no longer hides
      // one of them, which takes the connection.
      {"rough holes of 40 corners, tolerance 1e-10", 0, 106, 6, 40, 2, 1, 1e-10},
      {"shrunk rough holes of 32 corners, tolerance -1e-9", 0, 152, 9, 32, 2, 1e-6, -1e-9},
      // Long loops: the grid files each cell's edges in runs of a loop, and
      // a try passes over a run lying wholly on one side of its segment. A
      // negative tolerance turns away edges nearer than it to that side, but
      // a run that only grazes across the line is still walked: a try that
      // cuts a sliver off a hole crosses it.
      {"fine snapped outline, few holes, scaled up", 0, 800, 4, 100, 1, 1e6, 1e-4},
      {"fine outline, few holes, tolerance -1", 0, 800, 9, 100, 0, 1, -1},
      {"fine rough outline, few holes, tolerance -2", 0, 800, 9, 80, 2, 1, -2},
  };
  for (const Case& c : cases)
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << c.what << " seed " << seed);
      Shape s;
      if (c.kind == 0)
        MakeHoleGrid(s, c.n, c.k, c.per, c.wobble, seed * 7 + static_cast<std::uint64_t>(c.n));
      else if (c.kind == 2)
        MakeSlotLayout(s, static_cast<int>(seed));
      else if (c.kind == 3)
        MakeCoarseLayout(s, 6 * seed + static_cast<std::uint64_t>(c.n));
      else if (c.kind == 4)
        MakeCrowdedSquares(s, seed + static_cast<std::uint64_t>(c.n));
      else if (c.kind == 5)
        MakeWalkedSquares(s, seed + static_cast<std::uint64_t>(c.n));
      else if (c.kind == 6)
        MakeHairLayout(s, static_cast<int>(seed));
      else
        MakeLayout(s, {c.n, c.k, c.wobble == 1, seed * 13 + static_cast<std::uint64_t>(c.k)});
      for (int i = 0; i < s.pts.pnt.count; ++i) s.pts.pnt.items[i].pos *= c.scale;
      const ShapeWrap w(s);
      ASSERT_FALSE(w.form.IsEmpty());
      DynamicArray<HConnect<double>> plain, got;
      PlainConnections(plain, w.wrap, c.tol);
      DynamicArray<int> ring;
      IhToLwPolFnc(ring, got, w.wrap, false, c.tol);
      ASSERT_EQ(got.count, plain.count);
      int connected = 0;
      for (int h = 0; h < got.count; ++h) {
        SCOPED_TRACE(h);
        const HConnect<double>&g = got.items[h], &w = plain.items[h];
        connected += w.IsConnected();
        EXPECT_EQ(g.fromLoop, w.fromLoop);
        EXPECT_EQ(g.fromCorner, w.fromCorner);
        EXPECT_EQ(g.toLoop, w.toLoop);
        EXPECT_EQ(g.toCorner, w.toCorner);
        EXPECT_EQ(g.length, w.length);
      }
      // Most holes are reached, many of them only from other holes.
      EXPECT_GT(connected, got.count / 2);
    }
}

// Many holes of many corners, where tries are passed over along runs of
// corners walled off from a hole, on layouts whose plain search costs too
// much to run here: the connections (ends and lengths) hash to those the
// plain search (PlainConnections) made.
TEST(PolHoles, WalledRunsKeepTheConnectionsOfThePlainSearch) {
  struct Case {
    int n, k, per, wobble;
    std::uint64_t seed;
    double tol;
    std::uint64_t want;
  };
  const std::vector<Case> cases = {
      // A wall's run takes a near set as it is only as far as the near run
      // reaches.
      {166, 36, 33, 2, 187, 0.05, 0x3c3f8b7816fc6991ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.per << " wobble " << c.wobble << " seed "
                                    << c.seed << " tol " << c.tol);
    Shape s;
    MakeHoleGrid(s, c.n, c.k, c.per, c.wobble, c.seed);
    const ShapeWrap w(s);
    ASSERT_FALSE(w.form.IsEmpty());
    DynamicArray<HConnect<double>> got;
    DynamicArray<int> ring;
    IhToLwPolFnc(ring, got, w.wrap, false, c.tol);
    Fnv f;
    f.Word(got.count);
    for (const HConnect<double>& r : got) {
      std::int64_t bits = 0;
      std::memcpy(&bits, &r.length, sizeof bits);
      f.Word(r.fromLoop);
      f.Word(r.fromCorner);
      f.Word(r.toLoop);
      f.Word(r.toCorner);
      f.Word(bits);
    }
    EXPECT_EQ(f.h, c.want) << std::hex << f.h;
  }
}

}  // namespace

namespace {

// The jumpers of one shape (loop 0 the outline, the rest holes), read back
// from the marks.
struct Jumped {
  Points<double>* pts = nullptr;
  std::unique_ptr<Pol> pol;
  Container<DynamicArray<int>> loops;
  Container<PolPlane> holes;
  DynamicArray<int> outlineMark;
  DynamicArray2D<int, 1, 1> holeMark;
  DynamicArray<Vec2<int>> ends;
  int count = 0;
  std::vector<std::pair<V2, V2>> segs;  // per jumper its two ends
  std::vector<int> by;                  // per hole the jumper that connects it, -1 none

  const PolPlane& Outline() const { return *pol->Plane(); }
};

void Jump(Shape& s, Jumped& j, double tol) {
  j.loops = s.Loops();
  j.pol = std::make_unique<Pol>(s.pts, nullptr, 0);
  ASSERT_TRUE(j.pol->AllocPol(j.loops.items[0]->items, j.loops.items[0]->count));
  j.pol->Alloc2d();
  const PolPlane& o = j.Outline();
  for (int l = 1; l < j.loops.count; ++l)
    j.holes.items = MoveItemToCont(j.holes.items, j.holes.count, j.holes.capacity,
                                   new PolPlane(s.pts, *j.loops.items[l], false, true, false, &o.frame, o.orient), 4);
  for (int i = 0; i < o.corners.count; ++i) j.outlineMark.Add(-1, 4);
  j.holeMark.ReAllocMem(j.holes.count);
  for (int h = 0; h < j.holes.count; ++h) {
    j.holeMark.Add(h, -1, 1, 1);
    j.holeMark.itemCounts[h] = 0;
    for (int c = 0; c < j.holes.items[h]->corners.count; ++c) j.holeMark.Add(h, -1, 4, 1);
  }
  j.count = CreateJumpers(o, j.holes, j.outlineMark, j.holeMark, j.ends, tol);
  ASSERT_EQ(j.ends.count, j.count);
  // Each jumper marks exactly one corner of each loop it joins.
  j.segs.assign(static_cast<std::size_t>(j.count), {});
  j.by.assign(static_cast<std::size_t>(j.holes.count), -1);
  std::vector<int> marks(static_cast<std::size_t>(j.count), 0);
  for (int c = 0; c < o.corners.count; ++c)
    if (const int m = j.outlineMark.items[c]; m >= 0) {
      ASSERT_LT(m, j.count);
      EXPECT_EQ(j.ends.items[m].x, -1);
      j.segs[static_cast<std::size_t>(m)].first = o.corners.items[c];
      ++marks[static_cast<std::size_t>(m)];
    }
  for (int h = 0; h < j.holes.count; ++h)
    for (int c = 0; c < j.holeMark.Count(h); ++c)
      if (const int m = j.holeMark(h, c); m >= 0) {
        ASSERT_LT(m, j.count);
        const Vec2<int>& e = j.ends.items[m];
        ASSERT_TRUE(e.x == h || e.y == h) << "jumper " << m << " marks hole " << h;
        (e.x == h ? j.segs[static_cast<std::size_t>(m)].first : j.segs[static_cast<std::size_t>(m)].second) =
            j.holes.items[h]->corners.items[c];
        ++marks[static_cast<std::size_t>(m)];
      }
  for (int m = 0; m < j.count; ++m) {
    EXPECT_EQ(marks[static_cast<std::size_t>(m)], 2) << "jumper " << m;
    const Vec2<int>& e = j.ends.items[m];
    const int joined = e.x < 0 ? e.y : e.x;
    ASSERT_TRUE(joined >= 0 && joined < j.holes.count);
    EXPECT_EQ(j.by[static_cast<std::size_t>(joined)], -1) << "hole " << joined << " connected twice";
    j.by[static_cast<std::size_t>(joined)] = m;
    // A jumper between holes hangs from a hole connected before it.
    if (e.x >= 0) {
      EXPECT_GE(j.by[static_cast<std::size_t>(e.y)], 0) << "jumper " << m;
    }
  }
}

// Whether the segment fails the tests a jumper must pass.
bool Blocked(const Jumped& j, const V2& a, const V2& b, double tol) {
  if (IntersectPolygonOpenEdge2D<double>(j.Outline().corners, j.Outline().edgeBoxes, a, b, tol) > 0) return true;
  for (const auto& [p, q] : j.segs)
    if (IntersectOpenEdges(a, b, p, q)) return true;
  for (int h = 0; h < j.holes.count; ++h)
    if (IntersectPolygonOpenEdge2D<double>(j.holes.items[h]->corners, j.holes.items[h]->edgeBoxes, a, b, tol) > 0)
      return true;
  return false;
}

bool Finite(const V2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Every jumper passes the tests and, where its ends are finite, crosses no
// loop edge and no other jumper; and the search stopped only when no hole
// left out has a jumper to take: from a free outline corner (one the
// outline passes once) or from a free corner of a connected hole, every
// segment to a free corner of it is blocked.
void ExpectJumpersSound(const Jumped& j, double tol) {
  const PolPlane& o = j.Outline();
  std::vector<std::pair<V2, V2>> edges;
  for (const PolPlane* f : {&o}) {
    for (int c = 0; c < f->corners.count; ++c)
      edges.push_back({f->corners.items[c], f->corners.items[(c + 1) % f->corners.count]});
  }
  for (int h = 0; h < j.holes.count; ++h) {
    const PolPlane& f = *j.holes.items[h];
    for (int c = 0; c < f.corners.count; ++c) edges.push_back({f.corners.items[c], f.corners.items[(c + 1) % f.corners.count]});
  }
  const auto shares = [](const V2& a, const V2& b, const V2& p, const V2& q) {
    return a == p || a == q || b == p || b == q;
  };
  for (std::size_t m = 0; m < j.segs.size(); ++m) {
    const auto& [a, b] = j.segs[m];
    EXPECT_EQ(IntersectPolygonOpenEdge2D<double>(o.corners, o.edgeBoxes, a, b, tol), 0) << "jumper " << m;
    for (int h = 0; h < j.holes.count; ++h)
      EXPECT_EQ(IntersectPolygonOpenEdge2D<double>(j.holes.items[h]->corners, j.holes.items[h]->edgeBoxes, a, b, tol), 0)
          << "jumper " << m << " hole " << h;
    for (std::size_t k = 0; k < j.segs.size(); ++k)
      if (k != m) {
        EXPECT_FALSE(IntersectOpenEdges(a, b, j.segs[k].first, j.segs[k].second)) << m << " " << k;
      }
    if (!Finite(a) || !Finite(b)) continue;
    for (const auto& [p, q] : edges)
      if (Finite(p) && Finite(q) && !shares(a, b, p, q)) {
        EXPECT_FALSE(Crosses(a, b, p, q)) << "jumper " << m;
      }
    for (std::size_t k = 0; k < j.segs.size(); ++k) {
      const auto& [p, q] = j.segs[k];
      if (k != m && Finite(p) && Finite(q) && !shares(a, b, p, q)) {
        EXPECT_FALSE(Crosses(a, b, p, q)) << m << " " << k;
      }
    }
  }
  const DynamicArray<int>& ring = *o.ring;
  for (int m = 0; m < j.holes.count; ++m) {
    if (j.by[static_cast<std::size_t>(m)] >= 0 || j.holes.items[m]->corners.count == 0) continue;
    const PolPlane& hm = *j.holes.items[m];
    for (int c = 0; c < hm.corners.count; ++c) {
      if (j.holeMark(m, c) >= 0) continue;
      const V2& pc = hm.corners.items[c];
      for (int k = 0; k < o.corners.count; ++k)
        if (j.outlineMark.items[k] < 0 && std::count(ring.begin(), ring.end(), ring.items[k]) == 1) {
          EXPECT_TRUE(Blocked(j, o.corners.items[k], pc, tol)) << "hole " << m << " could reach the outline";
        }
      for (int b = 0; b < j.holes.count; ++b) {
        if (j.by[static_cast<std::size_t>(b)] < 0) continue;
        for (int d = 0; d < j.holes.items[b]->corners.count; ++d)
          if (j.holeMark(b, d) < 0) {
            EXPECT_TRUE(Blocked(j, pc, j.holes.items[b]->corners.items[d], tol))
                << "hole " << m << " could reach hole " << b;
          }
      }
    }
  }
}

// Square holes in the cells of a g x g grid, listed in a shuffled order;
// with `enclosed` every cell holds a second, smaller square inside the
// first (a hole in a hole); with `framed` all of them lie inside one large
// square hole.
void MakeSquares(Shape& s, int g, bool enclosed, bool framed, std::uint64_t seed) {
  Rng r{seed};
  s.Add(Rect(0, 0, 4.0 * g + 4, 4.0 * g + 4));
  std::vector<Ring> rings;
  if (framed) rings.push_back(Rect(1, 1, 4.0 * g + 3, 4.0 * g + 3));
  for (int i = 0; i < g * g; ++i) {
    const double x = 2 + 4.0 * (i % g) + r.U() * 0.4, y = 2 + 4.0 * (i / g) + r.U() * 0.4;
    rings.push_back(Rect(x + 0.3, y + 0.3, x + 3.3, y + 3.3));
    if (enclosed) rings.push_back(Rect(x + 1.2, y + 1.1, x + 2.3, y + 2.4));
  }
  for (std::size_t i = rings.size(); i > 1; --i) std::swap(rings[i - 1], rings[static_cast<std::size_t>(r.U() * i)]);
  for (const Ring& ring : rings) s.Add(ring);
}

TEST(PolHolesJumpers, EveryReachableHoleIsConnectedWithoutCrossings) {
  struct Case {
    std::string what;
    int g;
    bool enclosed, framed;
    bool whole;  // every hole is reached
  };
  // One jumper per corner can use up the corners a hole needs (a square in
  // a square has only the one around it to go to), so only the small grids
  // are reached whole.
  const std::vector<Case> cases = {
      {"a grid", 6, false, false, true},      {"a grid in a hole", 6, false, true, true},
      {"a large grid", 14, false, false, false}, {"holes in holes", 5, true, false, false},
      {"holes in holes in a hole", 4, true, true, false},
  };
  for (const Case& c : cases)
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << c.what << " seed " << seed);
      Shape s;
      MakeSquares(s, c.g, c.enclosed, c.framed, seed);
      Jumped j;
      Jump(s, j, kTol);
      if (c.whole) {
        EXPECT_EQ(j.count, j.holes.count);
      }
      ExpectJumpersSound(j, kTol);
    }
  // Wobbly holes hidden behind each other, and squares of which some have
  // a corner that is not a number: whatever is left out has no jumper to
  // take.
  for (std::uint64_t seed = 30; seed < 36; ++seed) {
    SCOPED_TRACE(testing::Message() << "hidden holes seed " << seed);
    Shape s;
    MakeHoleGrid(s, 200 + 50 * static_cast<int>(seed % 3), 16 + static_cast<int>(seed % 4) * 9, 6 + static_cast<int>(seed % 5) * 4,
                 static_cast<int>(seed % 3), seed);
    Jumped j;
    Jump(s, j, kTol);
    ExpectJumpersSound(j, kTol);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::uint64_t seed = 40; seed < 44; ++seed) {
    SCOPED_TRACE(testing::Message() << "corners not a number, seed " << seed);
    Shape s;
    MakeSquares(s, 5, seed % 2 == 1, false, seed);
    Rng r{seed};
    for (int k = 0; k < 3; ++k) {
      const std::size_t l = 1 + static_cast<std::size_t>(r.U() * (s.loops.size() - 1));
      s.pts.pnt.items[s.loops[l][static_cast<std::size_t>(r.U() * s.loops[l].size())]].pos.x = nan;
    }
    Jumped j;
    Jump(s, j, kTol);
    ExpectJumpersSound(j, kTol);
  }
}

}  // namespace
