#include "foundation/math/PlanarPredicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <numbers>
#include <vector>

#include "foundation/containers/BStack.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/EarTest.h"
#include "foundation/math/VectorArray.h"

namespace {

using V3 = Vec3<double>;

TEST(CalcSurfNormFnc, RightHandNormalOfThreePoints) {
  V3 n;
  EXPECT_TRUE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(5, 0, 0), V3(0, 2, 0), 0.001));
  EXPECT_EQ(n, V3(0, 0, 1));
  EXPECT_TRUE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(0, 2, 0), V3(5, 0, 0), 0.001));
  EXPECT_EQ(n, V3(0, 0, -1));
}

TEST(CalcSurfNormFnc, RefusesDegenerateCornersWithoutWriting) {
  const V3 keep(7, 7, 7);
  struct Case {
    const char* name;
    V3 a, b, c;
  } cases[] = {
      {"collinear", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
      {"turning back", {0, 0, 0}, {1, 0, 0}, {-2, 0, 0}},
      {"zero leg", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {"within tol", {0, 0, 0}, {1, 0, 0}, {1, 0.0005, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3 n = keep;
    EXPECT_FALSE(CalcSurfNormFnc(n, c.a, c.b, c.c, 0.001));
    EXPECT_EQ(n, keep);
  }
  Vec3<float> nf;
  EXPECT_TRUE(CalcSurfNormFnc<float>(nf, {0, 0, 0}, {1, 0, 0}, {1, 0.01f, 0}, 0.001f));
  EXPECT_EQ(nf, Vec3<float>(0, 0, 1));
}

// The normal as defined: the angle of the unit legs against the limits,
// then the unit cross product and its length test.
template <class T>
bool NormalByTheAngle(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol) {
  const Vec3<T> u = (b - a).Unit(), v = (c - a).Unit();
  const T g = u.Angle(v);
  if (tol >= g || g >= std::numbers::pi_v<T> - tol) return false;
  n = CrossRight(u, v).Unit();
  return n.Len() >= T(1e-5f);
}

// Corners opened to just inside, on and just outside both limits, at
// several scales and tolerances (out-of-range ones included), legs of zero
// length and values not finite: the answer and the normal written are
// those of the angle itself.
template <class T>
void NormalAgreesWithTheAngleAtTheLimits() {
  const T pi = std::numbers::pi_v<T>;
  const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
  const T eps = std::numeric_limits<T>::epsilon();
  std::vector<T> offsets = {0, eps, -eps, 4 * eps, -4 * eps, T(1e-3), T(-1e-3), T(0.2), T(-0.2)};
  for (T d = T(1e-12); d < T(1e-2); d *= 10) {
    offsets.push_back(d);
    offsets.push_back(-d);
  }
  const T tols[] = {T(0.001), 0, T(-1), T(1.2), T(2), nan};
  const T scales[] = {T(1), sizeof(T) == 8 ? T(1e-150) : T(1e-18), sizeof(T) == 8 ? T(1e150) : T(1e18)};
  int written = 0;
  for (const T tol : tols)
    for (const T scale : scales)
      for (const T limit : {tol, pi - tol, pi / 2})
        for (const T off : offsets) {
          const T g = limit + off;
          const Vec3<T> a(T(0.3) * scale, T(-0.7) * scale, T(0.1) * scale);
          const Vec3<T> b = a + Vec3<T>(T(2), T(1), 0) * scale;
          const Vec3<T> leg = Vec3<T>(std::cos(g), std::sin(g), 0);
          // The second leg at angle g from the first, in their plane.
          const Vec3<T> e1 = Vec3<T>(2, 1, 0).Unit(), e2 = CrossRight(Vec3<T>(0, 0, 1), e1);
          const Vec3<T> c = a + (e1 * leg.x + e2 * leg.y) * (T(3) * scale);
          Vec3<T> want(7, 7, 7), got(7, 7, 7);
          const bool w = NormalByTheAngle(want, a, b, c, tol);
          const bool r = CalcSurfNormFnc(got, a, b, c, tol);
          ASSERT_EQ(r, w) << "tol " << tol << " scale " << scale << " angle " << g;
          EXPECT_EQ(got, want) << "tol " << tol << " scale " << scale << " angle " << g;
          written += r;
        }
  EXPECT_GT(written, 0);
  for (const Vec3<T>& odd : {Vec3<T>(nan, 0, 0), Vec3<T>(inf, 1, 0), Vec3<T>(0, 0, 0)}) {
    Vec3<T> want(7, 7, 7), got(7, 7, 7);
    const Vec3<T> o(0, 0, 0), x(1, 0, 0);
    EXPECT_EQ(CalcSurfNormFnc(got, o, x, odd, T(0.001)), NormalByTheAngle(want, o, x, odd, T(0.001)));
    EXPECT_EQ(got.x == got.x, want.x == want.x);
  }
}

TEST(CalcSurfNormFnc, AgreesWithTheAngleOfTheLegsAtTheLimits) {
  NormalAgreesWithTheAngleAtTheLimits<double>();
  NormalAgreesWithTheAngleAtTheLimits<float>();
}

}  // namespace

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

DynamicArray<V2> Poly(std::initializer_list<V2> pts) {
  DynamicArray<V2> a;
  for (const V2& p : pts) a.Add(p, 4);
  return a;
}

TEST(IsPntInPolygonFnc, InsideOutsideAndTheToleranceBand) {
  const DynamicArray<V2> square = Poly({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const Vec4<V2> quad({0, 0}, {2, 0}, {2, 2}, {0, 2});
  DynamicArray<V2> shared = Poly({{9, 9}, {0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const IntrArr<V2, DynamicArray<V2>> loop(Interval(1, 4), shared);
  struct Case {
    const char* name;
    V2 p;
    double tol;
    e_InOutEdge want;
  } cases[] = {
      {"inside", {1, 1}, 0.01, InOutEdge_In},
      {"right of it", {3, 1}, 0.01, InOutEdge_Out},
      {"left of it", {-1, 1}, 0.01, InOutEdge_Out},
      {"above it", {1, 3}, 0.01, InOutEdge_Out},
      {"on an edge, no band", {1, 0}, 0, InOutEdge_Edge},
      {"inside the band", {1, 1.995}, 0.01, InOutEdge_Edge},
      {"outside the band", {1, 2.02}, 0.01, InOutEdge_Out},
      {"vertex, tol 0", {2, 2}, 0, InOutEdge_Edge},
      {"vertex, tiny tol", {0, 2}, 1e-300, InOutEdge_Edge},
      {"vertex, wide tol", {2, 0}, 0.5, InOutEdge_Edge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPntInPolygonFnc(c.p, square, c.tol), c.want);
    EXPECT_EQ(IsPntInPolygonFnc(c.p, quad, c.tol), c.want);
    EXPECT_EQ(IsPntInPolygonFnc(c.p, loop, c.tol), c.want);
  }
  EXPECT_EQ(IsPntInPolygonFnc(V2(0, 0), DynamicArray<V2>(), 1.0), InOutEdge_Out);
  EXPECT_EQ(IsPntInPolygonFnc<float>({1, 1}, Vec4<Vec2<float>>({0, 0}, {2, 0}, {2, 2}, {0, 2}), 0.01f),
            InOutEdge_In);
}

// The scan line through a vertex where the boundary passes on upwards
// counted both edges there, so a point far outside read as inside.
TEST(IsPntInPolygonFnc, ScanLineThroughAVertexCountsItOnce) {
  const DynamicArray<V2> tri = Poly({{0, 0}, {2, 1}, {0, 2}});
  EXPECT_EQ(IsPntInPolygonFnc(V2(-1, 1), tri, 1e-10), InOutEdge_Out);
  EXPECT_EQ(IsPntInPolygonFnc(V2(0.5, 1), tri, 1e-10), InOutEdge_In);
  // A vertex that only touches the scan line (apex and bottom) adds nothing.
  const DynamicArray<V2> diamond = Poly({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
  EXPECT_EQ(IsPntInPolygonFnc(V2(-3, 1), diamond, 1e-10), InOutEdge_Out);
  EXPECT_EQ(IsPntInPolygonFnc(V2(-3, -1), diamond, 1e-10), InOutEdge_Out);
  EXPECT_EQ(IsPntInPolygonFnc(V2(0, 0), diamond, 1e-10), InOutEdge_In);
  // The scan line from (-1, 0) runs through the left corner (-0.5, 0), where
  // the boundary passes on; with both ends counted it read as inside.
  const DynamicArray<V2> house = Poly({{0, -1}, {2, -1}, {2, 1}, {0, 1}, {-0.5, 0}});
  EXPECT_EQ(IsPntInPolygonFnc(V2(-1, 0), house, 0.01), InOutEdge_Out);
  EXPECT_EQ(IsPntInPolygonFnc(V2(1, 0), house, 0.01), InOutEdge_In);
}

TEST(IsPntInPolygonFnc, UnitSquareAtAHundredth) {
  const DynamicArray<V2> sq = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(IsPntInPolygonFnc(V2(0.5, 0.5), sq, 0.01), InOutEdge_In);
  EXPECT_EQ(IsPntInPolygonFnc(V2(0.5, 0.005), sq, 0.01), InOutEdge_Edge);
  EXPECT_EQ(IsPntInPolygonFnc(V2(2, 0.5), sq, 0.01), InOutEdge_Out);
  EXPECT_EQ(IsPntInPolygonFnc(V2(-0.5, 0.5), sq, 0.01), InOutEdge_Out);
}

TEST(CalcAcwOrient2dFnc, WholePolygonsAndIndexLists) {
  const DynamicArray<V2> sq = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const DynamicArray<V2> rev = Poly({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  EXPECT_TRUE(CalcAcwOrient2dFnc(sq));
  EXPECT_FALSE(CalcAcwOrient2dFnc(rev));
  EXPECT_TRUE(CalcAcwOrient2dFnc(Poly({{0, 0}, {1, 0}})));  // too few to turn
  // A concave L still turns anticlockwise as a whole.
  EXPECT_TRUE(CalcAcwOrient2dFnc(Poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})));

  DynamicArray<int> idx;
  EXPECT_FALSE(CalcAcwOrient2dFnc(sq, idx));  // no shortcut for an empty list
  for (int k : {3, 2, 1, 0}) idx.Add(k, 4);
  EXPECT_FALSE(CalcAcwOrient2dFnc(sq, idx));
  idx.Reverse();
  EXPECT_TRUE(CalcAcwOrient2dFnc(sq, idx));
  DynamicArray<int> all;
  for (int k : {9, 0, 1, 2, 3}) all.Add(k, 5);
  EXPECT_TRUE(CalcAcwOrient2dFnc(sq, IntrArr<int, DynamicArray<int>>(Interval(1, 4), all)));
  EXPECT_FALSE(CalcAcwOrient2dFnc(sq, IntrArr<int, DynamicArray<int>>(Interval(1, 0), all)));
}

// The turning sum as it is defined: unit edges (an edge of length 1e-10 or
// less a zero vector), each corner's angle added or taken away by the sign
// of the unit edges' cross product.
bool TurnsAnticlockwise(const DynamicArray<V2>& p) {
  const int n = p.count;
  const auto unit = [](const V2& d) {
    const double len = d.Len();
    return len <= 1e-10 ? V2() : V2(d.x / len, d.y / len);
  };
  double sum = 0;
  for (int j = 0; j < n; ++j) {
    const V2 d1 = unit(p.items[(j + 1) % n] - p.items[j]);
    const V2 d2 = unit(p.items[(j + 2) % n] - p.items[(j + 1) % n]);
    const double c = d1.Cross2D(d2);
    if (c > 0) sum += d1.Angle(d2);
    if (c < 0) sum -= d1.Angle(d2);
  }
  return sum > 0;
}

// Rings whose turning a shortcut could misjudge: runs of nearly straight
// corners, figure-eights that turn not at all, rings crossing themselves,
// tiny and huge coordinates, both ways round; and two built to tell a
// shortcut from the walk:
// - a circle with spikes out and back to within a unit of rounding, each
//   tip's turn of about pi on the side its unit edges give, against the
//   side of the edges' own cross product;
// - a diamond that turns only at the ends of edges exactly 1e-10 long (no
//   turn at all, as those edges vanish) or just longer.
TEST(CalcAcwOrient2dFnc, AgreesWithTheTurningSumOnAwkwardRings) {
  std::uint64_t seed = 99;
  const auto rnd = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  const double pi = std::numbers::pi;
  const auto check = [](DynamicArray<V2> p, bool want) {
    for (const bool reverse : {false, true}) {
      SCOPED_TRACE(reverse ? "reversed" : "as built");
      if (reverse) p.Reverse();
      EXPECT_EQ(CalcAcwOrient2dFnc(p), TurnsAnticlockwise(p));
      if (!reverse) {
        EXPECT_EQ(CalcAcwOrient2dFnc(p), want);
      }
    }
  };
  for (int kind = 0; kind < 6; ++kind)
    for (int trial = 0; trial < 40; ++trial) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " trial " << trial);
      DynamicArray<V2> p;
      const double scale = std::pow(10.0, -4 + 10 * rnd());
      // Stars {2r+1 / r} and squares walked r times (edges along the axes)
      // turn r times round.
      const int rounds = 1 + trial % 4;
      const int n = kind == 4   ? 2 * rounds + 1
                    : kind == 5 ? 4 * rounds
                                : 3 + static_cast<int>(rnd() * (trial % 4 == 0 ? 3000 : 60));
      const double turn = rnd() * 2 * pi;
      for (int i = 0; i < n; ++i) {
        const double a = 2 * pi * i / n;
        V2 q(std::cos(a), std::sin(a));
        if (kind == 4) q = V2(std::cos(turn + a * rounds), std::sin(turn + a * rounds));
        if (kind == 5) q = V2((i + 1) % 4 < 2 ? 1 : -1, i % 4 < 2 ? 1 : -1);
        if (kind == 1) q = V2(a, 1e-13 * std::sin(40 * a) * (rnd() - 0.5));  // nearly straight
        if (kind == 1 && i == n - 1) q = V2(pi, -1);                         // and back
        if (kind == 2) q = V2(std::sin(a), std::sin(2 * a) * (0.5 + 0.01 * (rnd() - 0.5)));  // figure-eight
        if (kind == 3) q = V2(rnd() - 0.5, rnd() - 0.5);                     // crossing itself
        p.Add(q * scale, n);
      }
      for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "as built");
        if (reverse) p.Reverse();
        EXPECT_EQ(CalcAcwOrient2dFnc(p), TurnsAnticlockwise(p));
      }
    }
  // Spikes out from a circle and back to within a unit of rounding: each
  // spike's base turns about pi right, and its tip, whose edges' own cross
  // product is exactly 0, turns about pi to the side its unit edges give.
  // Tips all turning left leave the circle's own turn of 2 pi left (taking
  // them as no turn, or as right turns, would turn the ring right); tips
  // all turning right turn it right.
  const auto unit = [](const V2& d) { return V2(d.x / d.Len(), d.y / d.Len()); };
  for (const int side : {-1, 1}) {
    SCOPED_TRACE(testing::Message() << "spikes turning " << (side > 0 ? "left" : "right"));
    DynamicArray<V2> p;
    int spikes = 0;
    for (int i = 0; i < 400 && spikes < 40; ++i) {
      const double a = 2 * pi * i / 400;
      const V2 base(std::cos(a), std::sin(a)), tip = base * 1.5;
      bool found = false;
      for (const double dx : {-1.0, 0.0, 1.0})
        for (const double dy : {-1.0, 0.0, 1.0}) {
          const V2 back(dx == 0 ? base.x : std::nextafter(base.x, 2 * dx), dy == 0 ? base.y : std::nextafter(base.y, 2 * dy));
          const V2 e1 = tip - base, e2 = back - tip;
          if (found || e1.Cross2D(e2) != 0 || !(unit(e1).Cross2D(unit(e2)) * side > 0)) continue;
          found = true;
          p.Add(base, 64);
          p.Add(tip, 64);
          p.Add(back, 64);
          ++spikes;
        }
    }
    ASSERT_EQ(spikes, 40);
    check(p, side > 0);
  }
  for (const double x : {std::nextafter(1e-10, 0.0), 1e-10, std::nextafter(1e-10, 1.0)}) {
    SCOPED_TRACE(testing::Message() << "diamond, edges " << x);
    DynamicArray<V2> p;
    for (const V2& q : {V2(-1, x), V2(-1, 0), V2(-x, -1), V2(0, -1), V2(1, -x), V2(1, 0), V2(x, 1), V2(0, 1)})
      p.Add(q, 8);
    check(p, x > 1e-10);
  }
}

// Small rings walked two corners at a time leave one or two corners over at
// the end, where the ring closes. A spike whose tip's edges have an exact
// zero cross product turns by pi to the side its unit edges give; taken as
// a corner the count can decide, it would turn by pi the other way. Two
// spikes turning left on a circle turning left leave it turning left; were
// both tips counted, it would turn right. So the spikes are put at every
// two places of rings of every small size, and the rings turned round, so
// that the tips fall on every place of the walk, both on the same or on
// different lanes: wherever they fall, the walk must see that it cannot
// count them, and answer as the turning sum does. A repeated corner (a zero
// edge) must be seen alike.
TEST(CalcAcwOrient2dFnc, SeesUncountableCornersAtEveryPlaceOfSmallRings) {
  const double pi = std::numbers::pi;
  const auto unit = [](const V2& d) { return V2(d.x / d.Len(), d.y / d.Len()); };
  // Corner i of n on the unit circle, with a spike out and back to within a
  // unit of rounding of it when `spike`, its tip turning to `side`. (Not
  // every base has such a point beside it: the base moves a little along the
  // circle until it has.)
  const auto lay = [&](DynamicArray<V2>& p, int i, int n, bool spike, int side) {
    if (!spike) {
      const double a = 2 * pi * (i + 0.3) / n;
      p.Add(V2(std::cos(a), std::sin(a)), n + 4);
      return true;
    }
    for (int t = 0; t < 500; ++t) {
      const double a = 2 * pi * (i + 0.1 + 0.8 * std::fmod(0.618034 * t, 1.0)) / n;
      const V2 base(std::cos(a), std::sin(a)), tip = base * 1.5;
      for (const double dx : {-1.0, 0.0, 1.0})
        for (const double dy : {-1.0, 0.0, 1.0}) {
          const V2 back(dx == 0 ? base.x : std::nextafter(base.x, 2 * dx),
                        dy == 0 ? base.y : std::nextafter(base.y, 2 * dy));
          if ((tip - base).Cross2D(back - tip) != 0 || !(unit(tip - base).Cross2D(unit(back - tip)) * side > 0))
            continue;
          p.Add(base, n + 4);
          p.Add(tip, n + 4);
          p.Add(back, n + 4);
          return true;
        }
    }
    return false;
  };
  for (int n = 3; n <= 9; ++n)
    for (const int side : {-1, 1})
      for (int at = 0; at < n; ++at)
        for (int at2 = at + 1; at2 < n; ++at2) {
          SCOPED_TRACE(testing::Message() << n << " corners, spikes at " << at << " and " << at2 << " turning "
                                          << side);
          DynamicArray<V2> p;
          for (int i = 0; i < n; ++i) ASSERT_TRUE(lay(p, i, n, i == at || i == at2, side));
          ASSERT_EQ(TurnsAnticlockwise(p), side > 0);
          for (int r = 0; r < p.count; ++r) {
            DynamicArray<V2> q;
            for (int i = 0; i < p.count; ++i) q.Add(p.items[(i + r) % p.count], p.count);
            EXPECT_EQ(CalcAcwOrient2dFnc(q), side > 0) << "turned by " << r;
          }
        }
  for (int n = 3; n <= 9; ++n)
    for (int at = 0; at < n; ++at) {
      SCOPED_TRACE(testing::Message() << n << " corners, corner " << at << " twice");
      for (const int side : {-1, 1}) {
        DynamicArray<V2> z;
        for (int i = 0; i < n; ++i) {
          const double a = 2 * pi * i / n * side;
          z.Add(V2(std::cos(a), std::sin(a)), n + 1);
          if (i == at) z.Add(V2(std::cos(a), std::sin(a)), n + 1);
        }
        EXPECT_EQ(CalcAcwOrient2dFnc(z), side > 0);
      }
    }
}

TEST(CalculateArrayACWvalue, SignedTurningOfAnOpenPolyline) {
  VectorArray<V2, double> pts;
  for (V2 p : {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)}) pts.Add(p, 4);
  EXPECT_NEAR(CalculateArrayACWvalue(pts), std::numbers::pi, 1e-12);  // two left quarter turns
  pts.Reverse();
  EXPECT_NEAR(CalculateArrayACWvalue(pts), -std::numbers::pi, 1e-12);
  VectorArray<V2, double> back;
  for (V2 p : {V2(0, 0), V2(1, 0), V2(0, 0)}) back.Add(p, 3);
  EXPECT_NEAR(CalculateArrayACWvalue(back), -std::numbers::pi, 1e-12);  // a reversal counts -pi
}

TEST(Angle3pnt2D, AngleAtTheMiddlePoint) {
  EXPECT_NEAR(Angle3pnt2D(V2(1, 0), V2(0, 0), V2(0, 1)), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(Angle3pnt2D(V2(-1, 0), V2(0, 0), V2(1, 0)), std::numbers::pi, 1e-12);
  EXPECT_EQ(Angle3pnt2D(V2(0, 0), V2(0, 0), V2(1, 0)), -1.0);
}

TEST(ProjectionPntToEdgAxis, ParameterInTheViewPlane) {
  V3 out;
  // Seen along +Z (view 2) the z coordinates do not count.
  EXPECT_DOUBLE_EQ(ProjectionPntToEdgAxis(out, V3(1, 5, 100), V3(0, 0, 0), V3(4, 0, 8), PAXIS_PZ), 0.25);
  EXPECT_EQ(out, V3(1, 0, 2));
  EXPECT_EQ(ProjectionPntToEdgAxis(out, V3(9, 0, 0), V3(0, 0, 0), V3(4, 0, 0), PAXIS_PZ), 1.0);
  EXPECT_EQ(out, V3(4, 0, 0));
  EXPECT_EQ(ProjectionPntToEdgAxis(out, V3(-9, 0, 0), V3(0, 0, 0), V3(4, 0, 0), PAXIS_PZ), 0.0);
  EXPECT_EQ(out, V3(0, 0, 0));
  // Seen along +X only y and z count: an edge along x is a point there.
  EXPECT_EQ(ProjectionPntToEdgAxis(out, V3(2, 0, 0), V3(0, 0, 0), V3(4, 0, 0), PAXIS_PX), 0.0);
  EXPECT_EQ(out, V3(0, 0, 0));
}

TEST(IsZeroPntInPol2dFnc, SnapsToVerticesAndEdgesThenCountsCrossings) {
  struct Case {
    const char* name;
    Vec4<V2> quad;
    bool want;
    int edge, pnt;
  } cases[] = {
      {"at vertex 2", {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}}, true, 2, 0},
      {"at vertex 0", {{0, 0}, {1, -1}, {1, 1}, {-1, 1}}, true, 0, 0},
      {"on edge 1", {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}}, true, 1, 0},
      {"inside", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true, -1, -1},
      {"outside", {{1, -1}, {3, -1}, {3, 1}, {1, 1}}, false, -1, -1},
      // Edge 1 passes on upwards through the vertex (2, 0) on the axis.
      {"axis through a vertex", {{-1, -1}, {1, -1}, {2, 0}, {-1, 1}}, true, -1, -1},
      // The quad only touches the axis at (5, 0): the origin lies above it.
      {"axis touching a vertex", {{-1, -3}, {3, -3}, {5, 0}, {2, -1}}, false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int edge = 7, pnt = 7;
    EXPECT_EQ(IsZeroPntInPol2dFnc(edge, pnt, c.quad, 1e-6), c.want);
    EXPECT_EQ(edge, c.edge);
    EXPECT_EQ(pnt, c.pnt);
  }
}

TEST(IsPntInTriangleFnc, BoundaryBandOfOneTenBillionth) {
  // a, b, c clockwise; the edge a -> b is the y axis from 0 to 1.
  const V2 a(0, 0), b(0, 1), c(1, 0);
  struct Case {
    const char* name;
    V2 p;
    bool want;
  } cases[] = {
      {"inside", {0.2, 0.2}, true},
      {"on the edge", {0, 0.5}, true},
      {"1e-11 outside", {-1e-11, 0.5}, true},
      {"1e-9 outside", {-1e-9, 0.5}, false},
      {"beyond the hypotenuse", {0.6, 0.6}, false},
      {"corner", {1, 0}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(IsPntInTriangleFncCw(k.p, a, b, c), k.want);
    EXPECT_EQ(IsPntInTriangleFncAcw(k.p, a, c, b), k.want);
    EXPECT_EQ(IsPntInTriangleFnc(k.p, a, b, c, false), k.want);
    EXPECT_EQ(IsPntInTriangleFnc(k.p, a, c, b, true), k.want);
  }
  // The wrong winding puts every interior point outside some edge.
  EXPECT_FALSE(IsPntInTriangleFncCw(V2(0.2, 0.2), a, c, b));
  EXPECT_TRUE(IsPntOnTriangleEdgFnc(V2(0.5, 0.5001), a, b, c, 1e-3));
  EXPECT_FALSE(IsPntOnTriangleEdgFnc(V2(0.2, 0.2), a, b, c, 1e-3));
}

TEST(CalcAcwOrient2dFnc, TurningOfTheCorners) {
  EXPECT_TRUE(CalcAcwOrient2dFnc(Vec3<V2>({0, 0}, {1, 0}, {0, 1})));
  EXPECT_FALSE(CalcAcwOrient2dFnc(Vec3<V2>({0, 0}, {0, 1}, {1, 0})));
  EXPECT_FALSE(CalcAcwOrient2dFnc(Vec3<V2>({0, 0}, {1, 0}, {2, 0})));
  EXPECT_FALSE(CalcAcwOrient2dFnc(Vec3<V2>({1, 1}, {1, 1}, {1, 1})));
}

// A ring of positions with ids; the apex is node `apex` along next.
struct Ring {
  DynamicArray<V2> pos;
  DynamicArray<int> ids;
  BStack<int>* head = nullptr;

  Ring(std::initializer_list<V2> p, std::initializer_list<int> id) {
    for (const V2& q : p) pos.Add(q, 8);
    for (int i : id) ids.Add(i, 8);
    head = new BStack<int>(ids.items, ids.count);
  }
  ~Ring() { delete head; }
  const BStack<int>* Node(int k) const {
    const BStack<int>* n = head;
    while (k-- > 0) n = n->next;
    return n;
  }
};

TEST(TriangleIntersectWithRestPolygon, CornersInsideTheEarSpoilIt) {
  // Anticlockwise, reflex at (2, 1).
  Ring r({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {10, 11, 12, 13, 14});
  EXPECT_TRUE(TriangleIntersectWithRestPolygon(r.Node(1), r.pos, nullptr, true));
  EXPECT_TRUE(TriangleIntersectWithRestPolygon(r.Node(0), r.pos, nullptr, true));
  EXPECT_FALSE(TriangleIntersectWithRestPolygon(r.Node(2), r.pos, nullptr, true));
  DynamicArray<int> hits;
  EXPECT_TRUE(TriangleIntersectWithRestPolygon(r.Node(1), r.pos, &hits, true));
  ASSERT_EQ(hits.count, 1);
  EXPECT_EQ(hits[0], 13);
  hits.Reset();
  EXPECT_FALSE(TriangleIntersectWithRestPolygon(r.Node(2), r.pos, &hits, true));
  EXPECT_EQ(hits.count, 0);
  // A corner sharing the next corner's id is ignored even inside.
  Ring s({{0, 0}, {4, 0}, {4, 4}, {3, 1}, {0, 4}}, {10, 11, 12, 12, 14});
  EXPECT_FALSE(TriangleIntersectWithRestPolygon(s.Node(1), s.pos, nullptr, true));
}

TEST(TriangleIntersectWithRestPolygon, BridgeCopyOfTheApex) {
  // Ear (0,0), (2,0), (2,2); node 4 is a copy of the apex whose neighbour
  // (node 5) lies inside the apex angle, beyond the triangle.
  Ring into({{0, 0}, {2, 0}, {2, 2}, {5, 5}, {2, 0}, {-8, 10}}, {0, 1, 2, 3, 1, 4});
  EXPECT_TRUE(TriangleIntersectWithRestPolygon(into.Node(1), into.pos, nullptr, true));
  Ring away({{0, 0}, {2, 0}, {2, 2}, {5, 5}, {2, 0}, {4, -3}}, {0, 1, 2, 3, 1, 4});
  EXPECT_FALSE(TriangleIntersectWithRestPolygon(away.Node(1), away.pos, nullptr, true));
}

// EarHoldsFar against the in-triangle test it stands for, on points at and
// around the band of 1e-10 beyond each edge of a tilted ear, at scales
// where the rounding of the sides dwarfs the band, in both turns.
template <class T>
void EarHoldsFarMatchesTheTriangleTest() {
  using P = Vec2<T>;
  const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
  for (const double scale : {1e-9, 1e-3, 1.0, 1e6, 1e12, 1e15}) {
    for (const double shift : {0.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " shift " << shift);
      const auto at = [&](double x, double y) { return P(T((x + shift) * scale), T((y + shift) * scale)); };
      // Anticlockwise; the apex in the middle.
      const P tri[3] = {at(0, 0), at(3, 0.7), at(1.1, 2.3)};
      std::vector<P> probes = {at(1.2, 1.0), P(nan, tri[0].y), P(tri[1].x, nan), P(inf, tri[0].y),
                               P(-inf, -inf)};
      for (int e = 0; e < 3; ++e) {
        const P& u = tri[e];
        const P& v = tri[(e + 1) % 3];
        const double ex = double(v.x) - double(u.x), ey = double(v.y) - double(u.y);
        const double len = std::sqrt(ex * ex + ey * ey);
        // Outward normal of an anticlockwise ring: the edge turned clockwise.
        const double nx = ey / len, ny = -ex / len;
        for (const double t : {-0.01, 0.0, 0.37, 1.0, 1.01}) {
          for (const double d : {0.0, 0.5e-10, 0.99e-10, 1.01e-10, 2e-10, 1e-7, 1e-3, 0.3}) {
            for (const double side : {1.0, -1.0}) {
              const double x = double(u.x) + t * ex + side * d * nx, y = double(u.y) + t * ey + side * d * ny;
              probes.push_back(P(T(x), T(y)));
              // The same point in units of the ear's size, where the band
              // is a fraction of the coordinates' spacing.
              probes.push_back(P(T(double(u.x) + t * ex + side * d * scale * nx),
                                 T(double(u.y) + t * ey + side * d * scale * ny)));
            }
          }
        }
      }
      DynamicArray<P> pos;
      for (const P& q : tri) pos.Add(q, 3);
      const int ids[3] = {0, 1, 2};
      BStack<int> ring(ids, 3);
      for (const bool acw : {true, false}) {
        // The clockwise ear walks the same corners backwards.
        EarTriangle<T> ear(ring.next, pos);
        if (!acw) std::swap(ear.a, ear.c);
        for (const P& q : probes)
          EXPECT_EQ(EarHoldsFar(ear, q, acw), IsPntInTriangleFnc(q, ear.a, ear.apex, ear.c, acw))
              << q.x << ", " << q.y << (acw ? " acw" : " cw");
      }
    }
  }
}

TEST(EarHoldsFar, MatchesTheTriangleTestAroundTheBand) {
  EarHoldsFarMatchesTheTriangleTest<double>();
  EarHoldsFarMatchesTheTriangleTest<float>();
}

TEST(BRay2, IntersectRayRay) {
  double t1 = 7, t2 = 7;
  EXPECT_TRUE(BRay2<double>::IntersectRayRay(t1, t2, {{0, 0}, {1, 0}}, {{2, -1}, {0, 2}}));
  EXPECT_DOUBLE_EQ(t1, 2);
  EXPECT_DOUBLE_EQ(t2, 0.5);
  t1 = t2 = 7;
  EXPECT_FALSE(BRay2<double>::IntersectRayRay(t1, t2, {{0, 0}, {1, 1}}, {{0, 1}, {-2, -2}}));
  EXPECT_EQ(t1, 7);
  EXPECT_EQ(t2, 7);
}

struct Corner {
  V3 p;
  V3 CalcCp() const { return p; }
};

TEST(CalcSurfCentFnc, MeanOfTheCornersAndNoneLeavesTheCentre) {
  StaticArray<Corner, 3, 3> tri;
  tri.items[0].p = V3(0, 0, 0);
  tri.items[1].p = V3(3, 0, 0);
  tri.items[2].p = V3(0, 3, 3);
  V3 centre;
  CalcSurfCentFnc(centre, tri);
  EXPECT_EQ(centre, V3(1, 1, 1));
  StaticArray<Corner, 0, 3> none;
  centre = V3(5, 5, 5);
  CalcSurfCentFnc(centre, none);
  EXPECT_EQ(centre, V3(5, 5, 5));
}

TEST(CalcTriangleBarycentric_Pos3dToParam, CornersProjectionAndDegenerate) {
  const V3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
  struct Case {
    const char* name;
    V3 p;
    V2 want;
  } cases[] = {
      {"a", a, {1, 0}}, {"b", b, {0, 1}}, {"c", c, {0, 0}},
      {"centroid above the plane", {2.0 / 3, 2.0 / 3, 5}, {1.0 / 3, 1.0 / 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    V2 w;
    CalcTriangleBarycentric_Pos3dToParam(w, a, b, c, k.p);
    EXPECT_NEAR(w.x, k.want.x, 1e-15);
    EXPECT_NEAR(w.y, k.want.y, 1e-15);
  }
  V2 w(9, 9);
  CalcTriangleBarycentric_Pos3dToParam(w, a, b, V3(4, 0, 0), V3(1, 1, 0));
  EXPECT_EQ(w, V2(0, 0));
}

TEST(Arc3PntLength, CircularArcOrChord) {
  const double s2 = std::sqrt(0.5);
  EXPECT_NEAR(Arc3PntLength(V3(1, 0, 0), V3(s2, s2, 0), V3(0, 1, 0)), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(Arc3PntLength(V3(2, 0, 0), V3(0, 2, 0), V3(-2, 0, 0)), 2 * std::numbers::pi, 1e-12);
  EXPECT_DOUBLE_EQ(Arc3PntLength(V3(0, 0, 0), V3(1, 1, 1), V3(3, 3, 3)), std::sqrt(27.0));
  EXPECT_EQ(Arc3PntLength(V3(1, 1, 1), V3(2, 0, 0), V3(1, 1, 1)), 0.0);
}

// Nearly straight arcs keep their digits in float: the length agrees with
// the double length of the same points (and with the chord for a straight
// run whose middle point is off the line only by rounding).
TEST(Arc3PntLength, NearlyStraightArcsInFloat) {
  struct Case {
    double sag, mid;
  } cases[] = {{1e-2, 0.5}, {1e-4, 0.5}, {1e-6, 0.3}, {3e-8, 0.7}, {0, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sagitta " << c.sag << " at " << c.mid);
    const double x0 = 0.1, x1 = 0.4;  // a run that float cannot hold exactly
    const double xm = x0 + c.mid * (x1 - x0);
    const double y = c.sag * 4 * c.mid * (1 - c.mid);
    const double want = Arc3PntLength(V3(x0, 0.2, 0), V3(xm, 0.2 + y, 0), V3(x1, 0.2, 0));
    const float got = Arc3PntLength(Vec3<float>(float(x0), 0.2f, 0), Vec3<float>(float(xm), float(0.2 + y), 0),
                                    Vec3<float>(float(x1), 0.2f, 0));
    EXPECT_NEAR(got, want, 4e-7 * want);
  }
}

// Regression: the length tables sample arcs at their middle parameter, which
// is not the arc's midpoint; the length is still the arc's.
TEST(Arc3PntLength, MiddlePointOffTheArcsMidpoint) {
  for (double mid : {0.1, 0.3, 0.7, 1.2}) {
    SCOPED_TRACE(mid);
    const V3 m(std::cos(mid), std::sin(mid), 0);
    EXPECT_NEAR(Arc3PntLength(V3(1, 0, 0), m, V3(0, 1, 0)), std::numbers::pi / 2, 1e-14);
    // Three quarters of a circle of radius 3, m beyond the half.
    const double big = 4.0;
    EXPECT_NEAR(Arc3PntLength(V3(3, 0, 0), V3(3 * std::cos(big), 3 * std::sin(big), 0), V3(0, -3, 0)),
                3 * 1.5 * std::numbers::pi, 1e-12);
  }
}

}  // namespace
