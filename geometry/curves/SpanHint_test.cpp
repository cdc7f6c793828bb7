#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/math/BRay.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

using V3h = Vec3<double>;

bool SameBitsH(const V3h& a, const V3h& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Parameters in order, the same shuffled, and the awkward ones: knots
// themselves, the ends, outside the range, a NaN.
std::vector<double> Walks(double t0, double t1, const BKnot<double>& k, std::vector<double>* shuffled) {
  std::vector<double> t;
  for (int i = 0; i <= 500; ++i) t.push_back(t0 + (t1 - t0) * i / 500.0);
  *shuffled = t;
  std::shuffle(shuffled->begin(), shuffled->end(), std::mt19937_64(11));
  for (int i = 0; i < k.count; ++i) shuffled->push_back(k.items[i]);
  for (double x : {t0 - 1, t1 + 1, t0, t1, std::nan("")}) shuffled->push_back(x);
  return t;
}

TEST(SpanHint, FindSpanFromAgreesWithTheSearchForEveryHint) {
  // Multiple inner knots make empty spans the hint must never answer.
  const double raw[] = {0, 0, 0, 0, 0.1, 0.25, 0.25, 0.5, 0.5, 0.5, 0.8, 1, 1, 1, 1};
  BKnot<double> k;
  k.degree = 3;
  for (double v : raw) k.Add(v, 4);
  ASSERT_TRUE(k.IsValid());
  std::vector<double> ts = {-1, 0, 1e-300, 0.05, 0.1, 0.2, 0.25, 0.3, 0.5, 0.7, 0.8, 0.9, 1, 2, std::nan("")};
  for (double t : ts) {
    const int want = k.FindSpan(t);
    for (int hint = -3; hint <= 15; ++hint) EXPECT_EQ(k.FindSpanFrom(t, hint), want) << t << " hint " << hint;
  }
  BKnot<double> bad;  // not a valid vector
  EXPECT_EQ(bad.FindSpanFrom(0.5, 3), -1);
}

TEST(SpanHint, HintedCurveEvaluationIsBitIdenticalInAnyOrder) {
  VectorArray<V3h, double> pts;
  DynamicArray<double> w;
  for (int i = 0; i < 23; ++i) {
    pts.Add(V3h(i, std::sin(0.7 * i), 0.1 * (i % 3)), 23);
    w.Add(0.6 + 0.1 * (i % 5), 23);
  }
  NurbsSegment<double> s;
  s.AllocSeg(pts, &w, 3, false);
  std::vector<double> mixed;
  const std::vector<double> inOrder = Walks(s.StartT(), s.EndT(), s.knot, &mixed);
  const std::vector<double>* walks[] = {&inOrder, &mixed};
  for (const auto* walk : walks) {
    int hp = -1, hv = -1, hd = -1;
    for (double t : *walk) {
      V3h a, b;
      s.CalcPnt(a, t);
      s.CalcPnt(b, t, hp);
      BRay<double> r, q;
      s.CalcVel(r, t);
      s.CalcVel(q, t, hv);
      StaticArray<V3h, 3, 3> d, e;
      s.CalcDer(d, t);
      s.CalcDer(e, t, hd);
      if (std::isnan(t)) continue;
      EXPECT_TRUE(SameBitsH(a, b)) << t;
      EXPECT_TRUE(SameBitsH(r.origin, q.origin) && SameBitsH(r.dir, q.dir)) << t;
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameBitsH(d.items[k], e.items[k])) << t << " row " << k;
    }
  }
}

}  // namespace
