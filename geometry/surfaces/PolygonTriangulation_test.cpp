#include "geometry/surfaces/PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/containers/BStack.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Points.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

DynamicArray<int> Ints(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 4);
  return a;
}

std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

VectorArray<V2, double> Pts(std::initializer_list<V2> v) {
  VectorArray<V2, double> a;
  for (const V2& p : v) a.Add(p, 4);
  return a;
}

VectorArray<V2, double> RegularNGon(int n) {
  VectorArray<V2, double> a;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * std::numbers::pi * k / n;
    a.Add(V2(std::cos(t), std::sin(t)), n);
  }
  return a;
}

// The next number of a seeded sequence, uniform in [0, 1).
double NextUnit(std::uint64_t& seed) {
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>(seed >> 11) / 9007199254740992.0;
}

DynamicArray<int> Iota(int n, int first = 0) {
  DynamicArray<int> a;
  for (int k = 0; k < n; ++k) a.Add(first + k, n);
  return a;
}

double SignedArea(const V2& a, const V2& b, const V2& c) { return 0.5 * (b - a).Cross2D(c - a); }

TEST(JoinIslandsFnc, BridgesAtTheFirstSharedPoint) {
  DynamicArray<int> contour = Ints({1, 2, 3, 4});
  const DynamicArray<int> island = Ints({7, 3, 8});
  JoinIslandsFnc(contour, IntrArr<int, DynamicArray<int>>(Interval(0, 3), island));
  EXPECT_EQ(Vec(contour), (std::vector<int>{1, 2, 3, 8, 7, 3, 4}));

  DynamicArray<int> empty;
  JoinIslandsFnc(empty, IntrArr<int, DynamicArray<int>>(Interval(1, 2), island));
  EXPECT_EQ(Vec(empty), (std::vector<int>{3, 8}));

  DynamicArray<int> apart = Ints({1, 2});
  JoinIslandsFnc(apart, IntrArr<int, DynamicArray<int>>(Interval(0, 3), Ints({5, 6, 7})));
  EXPECT_EQ(Vec(apart), (std::vector<int>{1, 2}));
}

struct Split {
  std::vector<std::vector<int>> byPos, byPoint;
};

Split RunConvert(const DynamicArray<V2>& pts, const DynamicArray<int>& idx, int maxN, int mode,
                 bool acw) {
  Container<DynamicArray<int>> byPoint, byPos;
  ConvertPolygon2(byPoint, byPos, pts, idx, maxN, mode, acw);
  Split s;
  EXPECT_EQ(byPoint.count, byPos.count);
  for (int i = 0; i < byPos.count; ++i) {
    s.byPos.push_back(Vec(*byPos.items[i]));
    s.byPoint.push_back(Vec(*byPoint.items[i]));
  }
  return s;
}

TEST(ConvertPolygon2, HexagonIntoTwoQuads) {
  const VectorArray<V2, double> hex = RegularNGon(6);
  const Split s = RunConvert(hex, Iota(6, 10), 4, 0, true);
  EXPECT_EQ(s.byPos, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4, 5}}));
  EXPECT_EQ(s.byPoint, (std::vector<std::vector<int>>{{10, 11, 12, 13}, {10, 13, 14, 15}}));
  // With room for all six corners the hexagon stays whole.
  EXPECT_EQ(RunConvert(hex, Iota(6), 6, 0, true).byPos, (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5}}));
}

TEST(ConvertPolygon2, ConcaveLShapeSplitsAtItsReflexCorner) {
  const VectorArray<V2, double> ell = Pts({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const Split s = RunConvert(ell, Iota(6), 4, 0, true);
  EXPECT_EQ(s.byPos, (std::vector<std::vector<int>>{{0, 1, 2, 3}, {0, 3, 4, 5}}));
  // Clockwise, the same outline reversed also splits into two convex quads.
  const VectorArray<V2, double> cw = Pts({{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}});
  const Split r = RunConvert(cw, Iota(6), 4, 0, false);
  ASSERT_EQ(r.byPos.size(), 2u);
  for (const auto& piece : r.byPos) EXPECT_EQ(piece.size(), 4u);
}

TEST(ConvertPolygon2, EveryModeCoversTheAreaWithConvexPieces) {
  const VectorArray<V2, double> poly =
      Pts({{0, 0}, {4, 0}, {4, 3}, {3, 1}, {2, 3}, {1, 1}, {0, 3}});  // a comb with two notches
  double whole = 0;
  for (int k = 1; k + 1 < poly.count; ++k) whole += SignedArea(poly[0], poly[k], poly[k + 1]);
  for (int mode : {0, 1, 2}) {
    for (int maxN : {3, 4, 5}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " maxN " << maxN);
      const Split s = RunConvert(poly, Iota(poly.count), maxN, mode, true);
      double area = 0;
      for (const auto& piece : s.byPos) {
        ASSERT_GE(piece.size(), 3u);
        ASSERT_LE(piece.size(), static_cast<size_t>(maxN));
        const int n = static_cast<int>(piece.size());
        for (int i = 0; i < n; ++i) {  // convex and anticlockwise
          const V2 a = poly[piece[i]], b = poly[piece[(i + 1) % n]], c = poly[piece[(i + 2) % n]];
          EXPECT_GE((b - a).Cross2D(c - b), -1e-12);
        }
        for (int i = 1; i + 1 < n; ++i) area += SignedArea(poly[piece[0]], poly[piece[i]], poly[piece[i + 1]]);
      }
      EXPECT_NEAR(area, whole, 1e-9);
    }
  }
}

TEST(ConvertPolygon2, DegenerateInputEmitsNothing) {
  EXPECT_TRUE(RunConvert(Pts({{0, 0}, {1, 0}}), Iota(2), 4, 0, true).byPos.empty());
  EXPECT_TRUE(RunConvert(Pts({}), Iota(0), 4, 0, true).byPos.empty());
  // More point indices than positions: refused rather than read past the end.
  EXPECT_TRUE(RunConvert(Pts({{0, 0}, {1, 0}, {0, 1}}), Iota(5), 4, 0, true).byPos.empty());
  EXPECT_TRUE(RunConvert(RegularNGon(5), Iota(5), 2, 0, true).byPos.empty());
}

TEST(NGonRatio, ScoresOfRegularAndSkewPieces) {
  const VectorArray<V2, double> sq = Pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const DynamicArray<int> work = Iota(4);
  EXPECT_EQ(NGonRatioUniform(sq, work, Interval(0, 4)), std::numeric_limits<double>::max());
  EXPECT_EQ(NGonRatioQUADTRI_90DEG(sq, work, Interval(0, 4)), std::numeric_limits<double>::max());
  // The triangle (0,0), (1,0), (1,1): corners 45, 90 and 45 degrees, off
  // the regular 60 by 15, 30 and 15.
  EXPECT_NEAR(NGonRatioUniform(sq, work, Interval(0, 3)), 3 / (std::numbers::pi / 3), 1e-12);
  EXPECT_EQ(NGonRatioQUADTRI_90DEG(sq, work, Interval(0, 3)), std::numeric_limits<double>::max());
  EXPECT_EQ(NGonRatioUniform(sq, work, Interval(0, 0)), std::numeric_limits<double>::max());
  // Pieces wrap around the end of the work list.
  EXPECT_DOUBLE_EQ(NGonRatioUniform(sq, work, Interval(3, 3)), NGonRatioUniform(sq, work, Interval(0, 3)));
}

struct Tris {
  std::vector<Vec3<int>> byPoint, byPos;
};

Tris RunTriple(const VectorArray<V2, double>& pts, const DynamicArray<int>& idx, bool acw) {
  DynamicArray<Vec3<int>> byPoint, byPos;
  TriplePolygon(&byPoint, &byPos, pts, idx, acw);
  EXPECT_EQ(byPoint.count, byPos.count);
  return {std::vector<Vec3<int>>(byPoint.begin(), byPoint.end()),
          std::vector<Vec3<int>>(byPos.begin(), byPos.end())};
}

double TrisArea(const VectorArray<V2, double>& pts, const std::vector<Vec3<int>>& byPos) {
  double a = 0;
  for (const Vec3<int>& t : byPos) a += SignedArea(pts[t.x], pts[t.y], pts[t.z]);
  return a;
}

TEST(TriplePolygon, ConvexNGonGivesNMinusTwoTriangles) {
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const VectorArray<V2, double> ngon = RegularNGon(n);
    const Tris t = RunTriple(ngon, Iota(n, 100), true);
    EXPECT_EQ(t.byPos.size(), static_cast<size_t>(n - 2));
    EXPECT_NEAR(TrisArea(ngon, t.byPos), 0.5 * n * std::sin(2 * std::numbers::pi / n), 1e-12);
    for (size_t i = 0; i < t.byPos.size(); ++i) {
      EXPECT_GT(SignedArea(ngon[t.byPos[i].x], ngon[t.byPos[i].y], ngon[t.byPos[i].z]), 0);
      EXPECT_EQ(t.byPoint[i], Vec3<int>(t.byPos[i].x + 100, t.byPos[i].y + 100, t.byPos[i].z + 100));
    }
  }
  // Clockwise input gives clockwise triangles.
  VectorArray<V2, double> cw = RegularNGon(7);
  cw.Reverse();
  const Tris t = RunTriple(cw, Iota(7), false);
  EXPECT_EQ(t.byPos.size(), 5u);
  EXPECT_NEAR(TrisArea(cw, t.byPos), -0.5 * 7 * std::sin(2 * std::numbers::pi / 7), 1e-12);
}

TEST(TriplePolygon, CollinearCornerAndConcaveOutline) {
  const VectorArray<V2, double> sq = Pts({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
  const Tris t = RunTriple(sq, Iota(5), true);
  EXPECT_EQ(t.byPos.size(), 3u);
  EXPECT_NEAR(TrisArea(sq, t.byPos), 4, 1e-12);
  const VectorArray<V2, double> ell = Pts({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const Tris l = RunTriple(ell, Iota(6), true);
  EXPECT_EQ(l.byPos.size(), 4u);
  EXPECT_NEAR(TrisArea(ell, l.byPos), 3, 1e-12);
  for (const Vec3<int>& tri : l.byPos) EXPECT_GT(SignedArea(ell[tri.x], ell[tri.y], ell[tri.z]), 0);
}

TEST(TriplePolygon, HoleJoinedByABridge) {
  // Outer square anticlockwise, the hole clockwise, joined at point 0 and 4.
  VectorArray<V2, double> pts = Pts({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0},
                                     {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}});
  const DynamicArray<int> idx = Ints({0, 1, 2, 3, 0, 4, 5, 6, 7, 4});
  const Tris t = RunTriple(pts, idx, true);
  EXPECT_EQ(t.byPos.size(), 8u);
  EXPECT_NEAR(TrisArea(pts, t.byPos), 12, 1e-12);
}

TEST(TriplePolygon, DegenerateInputGivesNothing) {
  EXPECT_TRUE(RunTriple(Pts({{0, 0}, {1, 0}}), Iota(2), true).byPos.empty());
  EXPECT_TRUE(RunTriple(Pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), Iota(4), true).byPos.empty());
  EXPECT_TRUE(RunTriple(Pts({{0, 0}, {1, 0}, {0, 1}}), Iota(4), true).byPos.empty());
  // Either output may be left out.
  DynamicArray<Vec3<int>> only;
  TriplePolygon<double>(nullptr, &only, RegularNGon(5), Iota(5), true);
  EXPECT_EQ(only.count, 3);
  TriplePolygon<double>(nullptr, nullptr, RegularNGon(5), Iota(5), true);
}

// A bridge closing at the first corner leaves two corners of one point, one
// of them not a number, so their "ear" passes the turn test; closing it
// again once removed the same corner twice.
TEST(TriplePolygon, BridgeClosingOnTwoCopiesOfOnePointEndsTheWalk) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const VectorArray<V2, double> pts = Pts({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {nan, 0.5}});
  const Tris t = RunTriple(pts, Ints({0, 1, 2, 2, 2}), false);
  ASSERT_EQ(t.byPos.size(), 2u);
  EXPECT_EQ(t.byPos[0], Vec3<int>(4, 0, 1));
  EXPECT_EQ(t.byPos[1], Vec3<int>(3, 4, 3));
}

// Rings long enough for the ear test's box tree: a comb with deep teeth, a
// star of sharp spikes (half its corners reflex, the ears long and thin), a
// wobbly circle, and a square with a hole bridged in (the bridge's two
// points repeat). An ear passed that a remaining corner spoils makes
// triangles overlap, so the areas no longer add up to the ring's.
template <class T>
VectorArray<Vec2<T>, T> LargeRing(int kind) {
  VectorArray<Vec2<T>, T> a;
  const auto add = [&](double x, double y) { a.Add(Vec2<T>(T(x), T(y)), 64); };
  const double pi = std::numbers::pi;
  switch (kind) {
    case 0:  // comb: 30 teeth of height 10 over a spine of height 1
      for (int i = 0; i < 30; ++i) {
        add(2 * i, 1);
        add(2 * i + 0.5, 11 - 0.1 * i);
        add(2 * i + 1, 11 - 0.1 * i);
        add(2 * i + 1.5, 1);
      }
      add(60, 0);
      add(0, 0);
      for (int i = 0; i < a.count / 2; ++i) std::swap(a.items[i], a.items[a.count - 1 - i]);  // anticlockwise
      break;
    case 1:  // star of 60 spikes
      for (int i = 0; i < 120; ++i) {
        const double r = i % 2 ? 3 : 100, t = 2 * pi * i / 120;
        add(r * std::cos(t), r * std::sin(t));
      }
      break;
    case 2:  // wobbly circle of 500 corners
      for (int i = 0; i < 500; ++i) {
        const double r = 100 + 0.1 * ((i * 7919) % 13 - 6), t = 2 * pi * i / 500;
        add(r * std::cos(t), r * std::sin(t));
      }
      break;
    default:  // square of 4 x 20 corners, hole of 4 x 10 bridged from (0, 0) to (5, 5)
      for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 20; ++i) {
          const double u = i * 1.0;
          const double xy[4][2] = {{u, 0}, {20, u}, {20 - u, 20}, {0, 20 - u}};
          add(xy[s][0], xy[s][1]);
        }
      add(0, 0);
      for (int s = 0; s < 4; ++s)
        for (int i = 0; i < 10; ++i) {
          const double u = i * 1.0;
          const double xy[4][2] = {{5, 5 + u}, {5 + u, 15}, {15, 15 - u}, {15 - u, 5}};  // clockwise
          add(xy[s][0], xy[s][1]);
        }
      add(5, 5);
      break;
  }
  return a;
}

template <class T>
double RingArea(const VectorArray<Vec2<T>, T>& pts) {
  double a = 0;
  for (int i = 0; i < pts.count; ++i) {
    const Vec2<T>& p = pts.items[i];
    const Vec2<T>& q = pts.items[(i + 1) % pts.count];
    a += 0.5 * (double(p.x) * double(q.y) - double(q.x) * double(p.y));
  }
  return a;
}

template <class T>
void ExpectLargeRingsCoveredOnce() {
  for (int kind = 0; kind < 4; ++kind)
    for (const bool acw : {true, false}) {
      SCOPED_TRACE(testing::Message() << "ring " << kind << (acw ? " anticlockwise" : " clockwise"));
      VectorArray<Vec2<T>, T> pts = LargeRing<T>(kind);
      if (!acw) pts.Reverse();
      const int m = pts.count;
      // The bridged square names its repeated corners by one point each.
      DynamicArray<int> idx = Iota(m);
      if (kind == 3) {
        for (int i = 0; i < m; ++i)
          for (int j = 0; j < i; ++j)
            if (pts.items[i].x == pts.items[j].x && pts.items[i].y == pts.items[j].y) idx.items[i] = idx.items[j];
      }
      DynamicArray<Vec3<int>> byPoint, byPos;
      TriplePolygon<T>(&byPoint, &byPos, pts, idx, acw);
      const double want = RingArea(pts);
      double sum = 0, plain = 0;
      for (const Vec3<int>& t : byPos) {
        ASSERT_TRUE(t.x >= 0 && t.x < m && t.y >= 0 && t.y < m && t.z >= 0 && t.z < m);
        const auto at = [&](int i) { return Vec2<double>(pts.items[i].x, pts.items[i].y); };
        const double a = SignedArea(at(t.x), at(t.y), at(t.z));
        sum += a;
        plain += std::fabs(a);
      }
      // No triangle turns the wrong way, and none overlaps another.
      const double tol = (sizeof(T) == 4 ? 1e-5 : 1e-11) * std::fabs(want);
      EXPECT_NEAR(std::fabs(sum), plain, tol);
      EXPECT_LE(plain, std::fabs(want) + tol);
      EXPECT_LE(byPos.count, m - 2);
      if (sizeof(T) == 4) continue;
      // In double every ring is covered whole. (In float a sliver whose
      // corner's cosine rounds to 1 is dropped as a spike.)
      EXPECT_NEAR(sum, want, tol);
      // The bridged square may close its bridge with one triangle for three
      // corners.
      if (kind != 3) {
        EXPECT_EQ(byPos.count, m - 2);
      }
    }
}

TEST(TriplePolygon, LargeRingsAreCoveredOnce) {
  ExpectLargeRingsCoveredOnce<double>();
  ExpectLargeRingsCoveredOnce<float>();
}

// Corners that are not finite in a long ring: the ears beside them are
// tested against the whole ring, the others pass them over; the walk ends
// and every triangle names corners of the ring.
TEST(TriplePolygon, LargeRingWithACornerThatIsNotANumber) {
  VectorArray<V2, double> pts = LargeRing<double>(2);
  pts.items[100] = V2(std::numeric_limits<double>::quiet_NaN(), 0);
  pts.items[300].y = std::numeric_limits<double>::infinity();
  const Tris t = RunTriple(pts, Iota(pts.count), true);
  EXPECT_FALSE(t.byPos.empty());
  EXPECT_LE(t.byPos.size(), static_cast<size_t>(pts.count - 2));
  for (const Vec3<int>& tri : t.byPos) {
    ASSERT_TRUE(tri.x >= 0 && tri.x < pts.count && tri.y >= 0 && tri.y < pts.count && tri.z >= 0 &&
                tri.z < pts.count);
  }
}

// The walk as it is defined, with the ear test over the whole ring: the
// reference for the pruned ear tests.
template <class T>
std::vector<Vec3<int>> PlainWalk(const VectorArray<Vec2<T>, T>& pts, const DynamicArray<int>& idx, bool acw) {
  std::vector<Vec3<int>> out;
  const int m = idx.count;
  if (m <= 2) return out;
  BStack<int> ring(idx.items, m);
  BStack<int>* cur = &ring;
  int left = m, steps = 0;
  while (left > 0 && steps <= m) {
    BStack<int>* prev = cur->previous;
    BStack<int>* next = cur->next;
    ++steps;
    const Vec2<T>& p = pts.items[prev->index];
    const Vec2<T>& c = pts.items[cur->index];
    const Vec2<T>& n = pts.items[next->index];
    const T t = (c - p).Cross2D(n - c);
    if (std::fabs(t) <= T(1e-10) || (t > T(0)) != acw || TriangleIntersectWithRestPolygon(cur, pts, nullptr, acw)) {
      cur = next;
      continue;
    }
    BStack<int>* after = next->next;
    if (prev->value == after->value) {
      out.push_back({prev->index, cur->index, next->index});
      if (after == prev || after == cur) break;
      cur->DeleteItem();
      next->DeleteItem();
      after->DeleteItem();
      left -= 3;
      cur = prev;
      steps = 0;
      continue;
    }
    const T a = Angle3pnt2D(p, c, n);
    if (a == T(0)) {
      BStack<int>* on = next;
      cur->DeleteItem();
      --left;
      cur = on;
    } else if (a > std::numbers::pi_v<T> - T(0.001)) {
      cur = next;
    } else {
      out.push_back({prev->index, cur->index, next->index});
      cur->DeleteItem();
      --left;
      cur = prev;
      steps = 0;
    }
  }
  return out;
}

template <class T>
void ExpectPlainWalk(const std::vector<Vec2<double>>& ring, const std::vector<int>& ids, bool acw) {
  VectorArray<Vec2<T>, T> pts;
  DynamicArray<int> idx;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    pts.Add(Vec2<T>(T(ring[i].x), T(ring[i].y)), 64);
    idx.Add(ids[i], 64);
  }
  const std::vector<Vec3<int>> want = PlainWalk<T>(pts, idx, acw);
  DynamicArray<Vec3<int>> got;
  TriplePolygon<T>(nullptr, &got, pts, idx, acw);
  ASSERT_EQ(static_cast<std::size_t>(got.count), want.size());
  for (int i = 0; i < got.count; ++i) ASSERT_EQ(got.items[i], want[static_cast<std::size_t>(i)]) << i;
}

// A hole of three corners bridged into the ring from corner `from`: the
// ring runs to it, round the hole from its first corner and back.
void BridgeIn(std::vector<Vec2<double>>& ring, std::vector<int>& ids, int from, const std::vector<Vec2<double>>& hole) {
  std::vector<Vec2<double>> r(ring.begin(), ring.begin() + from + 1);
  std::vector<int> i(ids.begin(), ids.begin() + from + 1);
  int id = 0;
  for (const int k : ids) id = std::max(id, k + 1);
  for (std::size_t k = 0; k <= hole.size(); ++k) {
    r.push_back(hole[k % hole.size()]);
    i.push_back(id + static_cast<int>(k % hole.size()));
  }
  r.insert(r.end(), ring.begin() + from, ring.end());
  i.insert(i.end(), ids.begin() + from, ids.end());
  ring = r;
  ids = i;
}

// Rings that make long runs of thin ears from one corner (a ring clipped
// from its first corner fans out from its second), with corners set where
// a pruned ear test could miss them. Every one gives the plain walk's
// triangles, in float and double, either way round.

// The ring as given, anticlockwise, and reversed about its first corner.
template <class T>
void ExpectPlainWalkBothWays(const std::vector<Vec2<double>>& ring, const std::vector<int>& ids, const char* what) {
  for (const bool acw : {true, false}) {
    SCOPED_TRACE(testing::Message() << what << (acw ? " anticlockwise" : " clockwise"));
    std::vector<Vec2<double>> r = ring;
    std::vector<int> i = ids;
    if (!acw) {
      std::reverse(r.begin() + 1, r.end());
      std::reverse(i.begin() + 1, i.end());
    }
    ExpectPlainWalk<T>(r, i, acw);
  }
}
template <class T>
void ExpectFansMatchThePlainWalk() {
  const double pi = std::numbers::pi;
  std::uint64_t seed = 12345;
  const auto rnd = [&] { return NextUnit(seed) - 0.5; };
  // Circles: smooth, wobbly, on a coarse grid (repeated points, collinear
  // runs), with a corner that is not finite.
  struct Circle {
    const char* what;
    int n;
    double wobble, grid;
    bool nan;
  };
  const Circle circles[] = {{"smooth", 1000, 0, 0, false},
                            {"wobbly", 1500, 0.3, 0, false},
                            {"coarse", 600, 0.3, 0.5, false},
                            {"not finite", 400, 0.2, 0, true}};
  for (const Circle& c : circles) {
    std::vector<Vec2<double>> ring;
    std::vector<int> ids;
    for (int i = 0; i < c.n; ++i) {
      const double a = 2 * pi * i / c.n, r = 100 + c.wobble * rnd() * (2 * pi * 100 / c.n);
      Vec2<double> q(r * std::cos(a), r * std::sin(a));
      if (c.grid > 0) q = Vec2<double>(std::round(q.x / c.grid) * c.grid, std::round(q.y / c.grid) * c.grid);
      int id = i;
      for (int j = 0; j < i; ++j)
        if (ring[static_cast<std::size_t>(j)] == q) id = ids[static_cast<std::size_t>(j)];
      ring.push_back(q);
      ids.push_back(id);
    }
    if (c.nan) ring[static_cast<std::size_t>(c.n / 3)].x = std::numeric_limits<double>::quiet_NaN();
    ExpectPlainWalkBothWays<T>(ring, ids, c.what);
  }
  // An arc of a circle through the fan's apex (0, 0), so the apex sees one
  // corner, (-128, 0), straight along -x: the edge from the apex to it lies
  // on a boundary between direction buckets. A hole corner just across that
  // edge spoils, within the in-triangle test's 1e-10 band, the ear on the
  // other side (which is clipped first); one twice as far does not; one
  // 1e-7 from the apex, inside that ear, spoils it from nearer than the
  // legs' shortest length for directions.
  struct Arc {
    const char* what;
    std::vector<Vec2<double>> hole;
  };
  const int n = 512, k = n / 2 + 1;  // corner k is (-128, 0)
  const double inEar = pi + pi / (2 * n);
  const Vec2<double> nearApex(1e-7 * std::cos(inEar), 1e-7 * std::sin(inEar));
  const Arc arcs[] = {{"no hole", {}},
                      {"across the edge, within the band", {{-64, 0.5e-10}, {-65, 1}, {-63, 1}}},
                      {"across the edge, beyond the band", {{-64, 2e-10}, {-65, 1}, {-63, 1}}},
                      {"near the apex", {nearApex, nearApex + Vec2<double>(-0.5, 0.5), nearApex + Vec2<double>(0, 0.5)}}};
  for (const Arc& a : arcs)
    for (const bool mirror : {false, true}) {
      SCOPED_TRACE(testing::Message() << "arc, " << a.what << (mirror ? ", mirrored" : ""));
      std::vector<Vec2<double>> ring;
      std::vector<int> ids;
      for (int i = 0; i < n; ++i) {
        const double phi = 2 * pi * (i - 1) / n;
        ring.push_back(i == k ? Vec2<double>(-128, 0) : Vec2<double>(-64 + 64 * std::cos(phi), 64 * std::sin(phi)));
        ids.push_back(i);
      }
      ring[1] = Vec2<double>(0, 0);
      if (!a.hole.empty()) BridgeIn(ring, ids, n / 4, a.hole);
      if (mirror)
        for (Vec2<double>& q : ring) q.y = -q.y;
      ExpectPlainWalk<T>(ring, ids, !mirror);
    }
}

TEST(TriplePolygon, FansMatchThePlainWalk) {
  ExpectFansMatchThePlainWalk<double>();
  ExpectFansMatchThePlainWalk<float>();
}

// Faces of a wobbly circle around a grid of holes, each hole bridged in from
// the ring corner nearest its first corner: long bridged rings whose walk
// zigzags between chains, so that the fans of previous and of next corners
// are indexed over their regions (the chain ahead, the corners of the
// region besides it, those near the fan's corner). Fine; with many holes,
// the inner ones behind the outer ones, so that regions hold corners
// besides their chains; snapped to a coarse grid (repeated points,
// collinear runs, corners on the fans' edges); with tiny holes, whose
// corners lie within the in-triangle test's band of ears that pass them;
// with holes touching the outline at its corners (points of their own at
// the outline corners' places, which spoil the ears through those places);
// and with corners that are not finite. Every one gives the plain walk's
// triangles, in float and double, either way round.
template <class T>
void ExpectBridgedFacesMatchThePlainWalk() {
  const double pi = std::numbers::pi;
  struct Face {
    const char* what;
    int n, grid, per;
    double snap, tiny;
    int touch;  // a touching hole at every touch-th outline corner, 0: none
    bool nan;
  };
  const Face faces[] = {// Chains of about 100 corners or more between
                        // bridges, or 4096 corners in all: fans over
                        // regions answer many ears.
                        {"fine", 1200, 3, 40, 0, 0, 0, false},
                        {"many holes, long ring", 2800, 6, 40, 0, 0, 0, false},
                        {"coarse, few holes", 1000, 2, 60, 0.5, 0, 0, false},
                        {"tiny holes, long ring", 3700, 3, 40, 0, 1e-10, 0, false},
                        {"touching holes, few", 1000, 1, 30, 0, 0, 200, false},
                        {"not finite, few holes", 800, 2, 20, 0, 0, 0, true},
                        // Shorter chains, or below the size for the fans
                        // over regions: the grid alone answers.
                        {"many holes", 900, 6, 12, 0, 0, 0, false},
                        {"coarse", 1000, 4, 24, 0.5, 0, 0, false},
                        {"tiny holes", 1000, 3, 30, 0, 1e-10, 0, false},
                        {"touching holes", 1000, 3, 30, 0, 0, 23, false},
                        {"not finite", 800, 3, 20, 0, 0, 0, true},
                        {"small", 50, 1, 50, 0, 0, 0, false},
                        {"small, many holes", 160, 3, 10, 0, 0, 0, false},
                        {"small, coarse", 120, 2, 16, 0.5, 0, 0, false},
                        {"small, tiny holes", 100, 1, 20, 0, 1e-10, 0, false},
                        {"small, touching holes", 120, 1, 30, 0, 0, 17, false},
                        {"small, not finite", 100, 2, 12, 0, 0, 0, true}};
  std::uint64_t seed = 777;
  const auto rnd = [&] { return NextUnit(seed) - 0.5; };
  for (const Face& f : faces) {
    const auto snap = [&](Vec2<double> q) {
      return f.snap > 0 ? Vec2<double>(std::round(q.x / f.snap) * f.snap, std::round(q.y / f.snap) * f.snap) : q;
    };
    std::vector<Vec2<double>> ring;
    std::vector<int> ids;
    for (int i = 0; i < f.n; ++i) {
      const double a = 2 * pi * i / f.n, r = 100 + 0.2 * rnd() * (2 * pi * 100 / f.n);
      const Vec2<double> q = snap(Vec2<double>(r * std::cos(a), r * std::sin(a)));
      if (!ring.empty() && ring.back() == q) continue;
      ring.push_back(q);
      ids.push_back(i);
    }
    std::vector<std::vector<Vec2<double>>> holes;
    const double cell = 120.0 / f.grid;
    for (int h = 0; h < f.grid * f.grid; ++h) {
      const double cx = -60 + cell * (h % f.grid + 0.5) + 0.1 * rnd() * cell;
      const double cy = -60 + cell * (h / f.grid + 0.5) + 0.1 * rnd() * cell;
      std::vector<Vec2<double>> hole;
      for (int i = 0; i < f.per; ++i) {
        const double a = -2 * pi * i / f.per, r = cell * 0.3;
        const Vec2<double> q = snap(Vec2<double>(cx + r * std::cos(a), cy + r * std::sin(a)));
        if (hole.empty() || !(hole.back() == q)) hole.push_back(q);
      }
      holes.push_back(hole);
    }
    if (f.tiny > 0)
      for (int h = 0; h < 40; ++h) {
        const double a = 2 * pi * (h + 0.5 * rnd()) / 40, r = 70 + 25 * (rnd() + 0.5);
        const Vec2<double> c(r * std::cos(a), r * std::sin(a));
        holes.push_back({c, c + Vec2<double>(0, -f.tiny), c + Vec2<double>(-f.tiny, -0.5 * f.tiny)});
      }
    if (f.touch > 0)
      for (std::size_t i = 0; i < ring.size(); i += static_cast<std::size_t>(f.touch)) {
        const Vec2<double> in = ring[i] * (1 - 1e-4);
        holes.push_back({ring[i], in + Vec2<double>(-ring[i].y, ring[i].x) * 1e-4, in * (1 - 1e-4)});
      }
    // Each hole from the ring corner nearest its first corner (but not at
    // its place).
    for (std::vector<Vec2<double>>& hole : holes) {
      std::size_t from = ring.size();
      for (std::size_t i = 0; i < ring.size(); ++i)
        if (!(ring[i] == hole[0]) &&
            (from == ring.size() || (ring[i] - hole[0]).LenSq() < (ring[from] - hole[0]).LenSq()))
          from = i;
      BridgeIn(ring, ids, static_cast<int>(from), hole);
    }
    if (f.nan) {
      ring[ring.size() / 3].x = std::numeric_limits<double>::quiet_NaN();
      ring[2 * ring.size() / 3].y = std::numeric_limits<double>::infinity();
    }
    ExpectPlainWalkBothWays<T>(ring, ids, f.what);
  }
}

// Rings on a coarse grid with square and triangular holes bridged in, as
// laid and turned: corners fall on ears' edges (within rounding, once
// turned) and, in rings of the tree's size, on the grid's cell bounds,
// where the grid's search must reach a little beyond each band of the ear
// to find the corners the in-triangle test counts. An outline has fewest
// to fewest + spread corners and up to holeCount holes; every bridged ring
// has fewer than below corners when below is set.
template <class T>
void ExpectCoarseRingsMatchThePlainWalk(int fewest, int spread, int holeCount, std::size_t below = 0) {
  const double pi = std::numbers::pi;
  std::uint64_t seed = 0;
  const auto rnd = [&] { return NextUnit(seed); };
  for (int layout = 0; layout < 100; ++layout) {
    seed = static_cast<std::uint64_t>(layout);
    const double g = 4 + std::floor(16 * rnd());
    const int n = fewest + static_cast<int>(spread * rnd());
    std::vector<Vec2<double>> ring;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * pi * i / n, r = g * (0.8 + 0.2 * rnd());
      const Vec2<double> q(std::round(4 * r * std::cos(a)) / 4, std::round(4 * r * std::sin(a)) / 4);
      // Repeated places keep points of their own now and then.
      if (!ring.empty() && ring.back() == q && rnd() < 0.7) continue;
      ring.push_back(q);
      ids.push_back(i);
    }
    const int holes = 1 + static_cast<int>(holeCount * rnd());
    for (int h = 0; h < holes; ++h) {
      // Some holes start at the place of an outline corner.
      const Vec2<double> c = rnd() < 0.3 ? ring[static_cast<std::size_t>(rnd() * static_cast<double>(ring.size()))]
                                         : Vec2<double>(std::round((rnd() - 0.5) * g), std::round((rnd() - 0.5) * g));
      const double e = 1 + std::floor(3 * rnd());
      std::vector<Vec2<double>> hole = {c, c + Vec2<double>(0, e), c + Vec2<double>(e, e)};
      if (rnd() < 0.5) hole.push_back(c + Vec2<double>(e, 0));
      // From the nearest ring corner not at its first corner's place.
      std::size_t from = ring.size();
      for (std::size_t i = 0; i < ring.size(); ++i)
        if (!(ring[i] == c) && (from == ring.size() || (ring[i] - c).LenSq() < (ring[from] - c).LenSq())) from = i;
      if (from == ring.size()) continue;
      BridgeIn(ring, ids, static_cast<int>(from), hole);
    }
    if (below > 0) {
      ASSERT_LT(ring.size(), below);
    }
    ExpectPlainWalkBothWays<T>(ring, ids, "coarse");
    // Turned (as a face's frame may turn it): the grid's lines become
    // rounded, so corners lie on ears' edges only within rounding.
    for (const double turn : {pi / 4, pi / 6}) {
      std::vector<Vec2<double>> turned;
      for (const Vec2<double>& q : ring)
        turned.emplace_back(q.x * std::cos(turn) - q.y * std::sin(turn), q.x * std::sin(turn) + q.y * std::cos(turn));
      ExpectPlainWalkBothWays<T>(turned, ids, "coarse, turned");
    }
    if (testing::Test::HasFailure()) return;
  }
}

// A small bridged ring: two holes in a wobbly circle, above the size that
// gets the grid.
void TwoHoleRing(std::vector<Vec2<double>>& ring, std::vector<int>& ids) {
  const double pi = std::numbers::pi;
  ring.clear();
  ids.clear();
  for (int i = 0; i < 40; ++i) {
    const double a = 2 * pi * i / 40, r = 10 + 0.3 * std::sin(7.0 * i);
    ring.emplace_back(r * std::cos(a), r * std::sin(a));
    ids.push_back(i);
  }
  for (const Vec2<double> c : {Vec2<double>(-4, 1), Vec2<double>(3, -2)}) {
    std::vector<Vec2<double>> hole;
    for (int i = 0; i < 8; ++i) hole.push_back(c + Vec2<double>(2 * std::cos(-pi * i / 4), 2 * std::sin(-pi * i / 4)));
    std::size_t from = 0;
    for (std::size_t i = 1; i < ring.size(); ++i)
      if ((ring[i] - hole[0]).LenSq() < (ring[from] - hole[0]).LenSq()) from = i;
    BridgeIn(ring, ids, static_cast<int>(from), hole);
  }
}

// The small bridged ring with one corner that is not a number, in turn at
// every place: the ears at that corner have boxes only of their other
// corners, and the quick tests before the grid's must not take any other
// box for them.
template <class T>
void ExpectBridgedRingsWithACornerNotANumberMatchThePlainWalk() {
  std::vector<Vec2<double>> ring;
  std::vector<int> ids;
  TwoHoleRing(ring, ids);
  ASSERT_GE(ring.size(), 48u);
  for (std::size_t k = 0; k < ring.size(); ++k) {
    std::vector<Vec2<double>> r = ring;
    r[k].x = std::numeric_limits<double>::quiet_NaN();
    ExpectPlainWalkBothWays<T>(r, ids, "not a number");
    if (testing::Test::HasFailure()) return;
  }
}

// Bridged rings that get no grid and are searched through the box tree
// instead: coordinates too large for the grid's bounds on rounding, and no
// corner finite at all.
template <class T>
void ExpectBridgedRingsWithoutAGridMatchThePlainWalk() {
  std::vector<Vec2<double>> ring;
  std::vector<int> ids;
  TwoHoleRing(ring, ids);
  const double huge = sizeof(T) == sizeof(float) ? 1e17 : 1e120;
  std::vector<Vec2<double>> large;
  for (const Vec2<double>& q : ring) large.emplace_back(q.x * huge, q.y * huge);
  ExpectPlainWalkBothWays<T>(large, ids, "too large for the grid");
  std::vector<Vec2<double>> none(ring.size(), Vec2<double>(std::numeric_limits<double>::quiet_NaN(), 0));
  ExpectPlainWalkBothWays<T>(none, ids, "no corner finite");
}

TEST(TriplePolygon, BridgedRingsWithoutAGridMatchThePlainWalk) {
  ExpectBridgedRingsWithoutAGridMatchThePlainWalk<double>();
  ExpectBridgedRingsWithoutAGridMatchThePlainWalk<float>();
}

TEST(TriplePolygon, BridgedRingsWithACornerNotANumberMatchThePlainWalk) {
  ExpectBridgedRingsWithACornerNotANumberMatchThePlainWalk<double>();
  ExpectBridgedRingsWithACornerNotANumberMatchThePlainWalk<float>();
}

// Layout 41, turned by a quarter of a right angle, has a corner at the
// place of an ear's corner on a cell bound: found only with the margins.
TEST(TriplePolygon, CoarseBridgedRingsMatchThePlainWalk) {
  ExpectCoarseRingsMatchThePlainWalk<double>(48, 120, 8);
  ExpectCoarseRingsMatchThePlainWalk<float>(48, 120, 8);
}

// Rings under the tree's size of 48 corners (at most 31 and two holes of
// four, each bridged in with two corners more: 43 in all) walk the ring
// itself, with an in-triangle test of their own.
TEST(TriplePolygon, CoarseSmallRingsMatchThePlainWalk) {
  ExpectCoarseRingsMatchThePlainWalk<double>(4, 28, 2, 48);
  ExpectCoarseRingsMatchThePlainWalk<float>(4, 28, 2, 48);
}

// A slice of a disc around its corner at the origin, which the walk clips
// from the slice's last arc corner on, each ear a thin triangle from the
// origin to two arc corners: one long run around the origin, its fans over
// regions spanning tens of degrees of the arc. A hole bridged in from the
// origin (so that its corners lie outside the arc's run of positions) sits
// near the arc, where a wide fan's region reaches beyond the chord between
// its outermost arc corners: found only if the search of the region covers
// the whole sector, not just the triangle of the arc's ends. A lobe of 500
// corners below the slice makes the ring long enough for the fans.
template <class T>
void ExpectFanRegionsMatchThePlainWalk() {
  const double pi = std::numbers::pi;
  struct Slice {
    const char* what;
    double step;          // degrees between arc corners
    double holeR, holeA;  // the hole's outer corner: radius and angle in degrees
    double turn;          // degrees the whole slice is turned by
  };
  // The first fan reaches from 90 degrees down to 70 at steps of 2.5, a
  // chord of its ends 98.5 from the origin; turned so that the hole lies
  // along x, across the grid's narrow columns, whose corners are passed
  // over beyond a row's reach in x. At steps of 5 the walk's fans are
  // wider.
  const Slice slices[] = {{"beyond the ends' chord, mid-fan", 2.5, 99.5, 80, -80},
                          {"beyond the ends' chord, off the middle", 2.5, 99.8, 76, -76},
                          {"beyond the ends' chord, near an end", 2.5, 99.5, 85, -85},
                          {"beyond the ends' chord, not turned", 2.5, 99.5, 80, 0},
                          {"near the arc, wide fans", 5, 97, 62.5, 0},
                          {"half way out", 5, 50, 62.5, 0}};
  for (const Slice& sl : slices) {
    SCOPED_TRACE(sl.what);
    const auto at = [&](double r, double deg) {
      const double a = (deg + sl.turn) * std::numbers::pi / 180;
      return Vec2<double>(r * std::cos(a), r * std::sin(a));
    };
    std::vector<Vec2<double>> ring;
    std::vector<int> ids;
    const auto add = [&](Vec2<double> q) {
      ids.push_back(static_cast<int>(ring.size()));
      ring.push_back(q);
    };
    const int arc = static_cast<int>(std::lround(100 / sl.step));
    add(at(100, 100));  // the last arc corner, where the walk starts
    add(Vec2<double>(0, 0));
    for (int i = 1; i < 500; ++i) {  // the lobe: a half circle from (0, 0) down to (100, 0)
      const double a = pi + pi * i / 500;
      const Vec2<double> q(50 + 50 * std::cos(a), 50 * std::sin(a));
      add(at(q.Len(), std::atan2(q.y, q.x) * 180 / pi));
    }
    for (int i = 0; i < arc; ++i) add(at(100, i * sl.step));
    const double r = sl.holeR, a = sl.holeA, w = 0.3 * sl.step;
    BridgeIn(ring, ids, 1, {at(r, a), at(r - 0.5, a - w), at(r - 0.5, a + w)});  // clockwise
    ExpectPlainWalkBothWays<T>(ring, ids, sl.what);
  }
}

TEST(TriplePolygon, FanRegionsMatchThePlainWalk) {
  ExpectFanRegionsMatchThePlainWalk<double>();
  ExpectFanRegionsMatchThePlainWalk<float>();
}

TEST(TriplePolygon, BridgedFacesMatchThePlainWalk) {
  ExpectBridgedFacesMatchThePlainWalk<double>();
  ExpectBridgedFacesMatchThePlainWalk<float>();
}

TEST(CalcPolNormShiftFnc, FirstUsableCorner) {
  Points<double> pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)}) pts.AddNewPoint(p, 5);
  V3 n;
  EXPECT_TRUE(CalcPolNormShiftFnc(pts, Ints({1, 2, 3, 4, 0}), n));  // corner 1 is straight, 2 is used
  EXPECT_NEAR(n.z, 1, 1e-12);
  EXPECT_TRUE(CalcPolNormShiftFnc(pts, Ints({0, 4, 3, 2, 1}), n));
  EXPECT_NEAR(n.z, -1, 1e-12);
  EXPECT_FALSE(CalcPolNormShiftFnc(pts, Ints({0, 1, 2}), n));
  EXPECT_FALSE(CalcPolNormShiftFnc(pts, Ints({}), n));
  EXPECT_TRUE(CalcPolNormShiftFnc(pts, Ints({99, 0, 1, 3}), n));  // the bad corner is passed over
  EXPECT_NEAR(n.z, 1, 1e-12);
}

}  // namespace
