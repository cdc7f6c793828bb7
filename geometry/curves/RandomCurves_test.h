#pragma once
// Random knot vectors and control points for the invariant tests of the
// knot operations, and the evaluation the invariants compare.

#include <algorithm>
#include <random>
#include <vector>

#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/CurveKnotOps.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegN.h"

namespace geom_test {

using Knot = BKnot<double>;
using V3 = Vec3<double>;
using V4 = Vec4<double>;

inline double Uniform(std::mt19937& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}

inline Knot MakeKnot(int p, std::initializer_list<double> values) {
  Knot k;
  for (double v : values) k.Add(v, 8);
  k.degree = p;
  return k;
}

// An open vector of degree p for n control points on [0, 1]; interior knots
// random, some repeated up to multiplicity maxMul.
inline Knot RandomOpenKnot(std::mt19937& rng, int p, int n, int maxMul) {
  std::vector<double> inner;
  while (static_cast<int>(inner.size()) < n - p - 1) {
    const double v = Uniform(rng, 0.05, 0.95);
    const int room = n - p - 1 - static_cast<int>(inner.size());
    const int mul = std::min(room, 1 + static_cast<int>(rng() % static_cast<unsigned>(maxMul)));
    for (int i = 0; i < mul; ++i) inner.push_back(v);
  }
  std::sort(inner.begin(), inner.end());
  Knot k;
  k.degree = p;
  for (int i = 0; i <= p; ++i) k.Add(0.0, 8);
  for (double v : inner) k.Add(v, 8);
  for (int i = 0; i <= p; ++i) k.Add(1.0, 8);
  return k;
}

// A closed vector of degree p for N distinct control points (N + p in the
// array): random strictly increasing interior on [0, 1], outer knots periodic.
inline Knot RandomClosedKnot(std::mt19937& rng, int p, int N) {
  const int K = N + 2 * p + 1;
  std::vector<double> inner;
  for (int i = 0; i < K - 2 * p - 2; ++i) inner.push_back(Uniform(rng, 0.02, 0.98));
  std::sort(inner.begin(), inner.end());
  Knot k;
  k.degree = p;
  k.ReAlloc(K);
  k.items[p] = 0.0;
  for (int i = 0; i < static_cast<int>(inner.size()); ++i) k.items[p + 1 + i] = inner[i];
  k.items[K - 1 - p] = 1.0;
  RefreshPeriodicKnots(k);
  return k;
}

inline void SetRef(PntP<double>& r, const V3& v, int pnt) {
  r.cp = v;
  r.pnt = pnt;
  r.state = 0;
}
inline void SetRef(PntPw<double>& r, const V3& v, int pnt, double w) {
  r.pw = V4(v.x * w, v.y * w, v.z * w, w);
  r.pnt = pnt;
  r.state = 0;
}

// count control points, random positions (and weights in [0.5, 2] when
// weighted), each naming point i; closed: the last p repeat the first p.
template <class P>
ObjectArray<P> RandomPoints(std::mt19937& rng, int count, int p, bool closed) {
  ObjectArray<P> a;
  a.Alloc(count);
  const int distinct = closed ? count - p : count;
  for (int i = 0; i < distinct; ++i) {
    const V3 v(Uniform(rng, -1, 1), Uniform(rng, -1, 1), Uniform(rng, -1, 1));
    if constexpr (std::is_same_v<P, PntPw<double>>)
      SetRef(a.items[i], v, i, Uniform(rng, 0.5, 2));
    else
      SetRef(a.items[i], v, i);
  }
  for (int i = distinct; i < count; ++i) a.items[i] = a.items[i - distinct];
  return a;
}

template <class P>
V3 CurvePnt(const ObjectArray<P>& cps, const Knot& k, bool closed, double t) {
  SegN<double> n;
  n.Alloc(k, t, closed);
  V3 out;
  n.CalcPnt(out, cps);
  return out;
}

// count parameters evenly over the range, ends included.
inline std::vector<double> Params(const Knot& k, int count) {
  const double a = k.StartT();
  const double b = k.EndT();
  std::vector<double> t;
  for (int i = 0; i < count; ++i) t.push_back(i + 1 == count ? b : a + (b - a) * i / (count - 1));
  return t;
}

inline double MaxDist(const std::vector<V3>& a, const std::vector<V3>& b) {
  double m = 0;
  for (std::size_t i = 0; i < a.size(); ++i) m = std::max(m, (a[i] - b[i]).Len());
  return m;
}

template <class P>
std::vector<V3> Sample(const ObjectArray<P>& cps, const Knot& k, bool closed, const std::vector<double>& t) {
  std::vector<V3> out;
  for (double x : t) out.push_back(CurvePnt(cps, k, closed, x));
  return out;
}

}  // namespace geom_test
