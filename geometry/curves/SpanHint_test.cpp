/*
 * Holds the quicker ways of evaluating curves and surfaces to the exact bits of the plain single
 * call. The SpanHint tests run both ways side by side: a span index carried from call to call as a
 * hint, and whole arrays of parameters in one call. The EvaluationBits tests hash the results over
 * fixed shapes and compare them with recorded constants, so they also notice a change that alters
 * the plain and the hinted way alike. The shapes come from formulas in the loop indices, and the
 * hints are passed by reference and updated by the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3h = Vec3<double>;

// Stricter than ==: 0 and -0 differ here, while two NaNs with the same bits match. It compares
// whole objects, so it needs a Vec3 without padding.
bool SameBitsH(const V3h& a, const V3h& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Parameters in order, the same shuffled, and the awkward ones: knots
// themselves, the ends, outside the range, a NaN.
std::vector<double> Walks(double t0, double t1, const BKnot<double>& k, std::vector<double>* shuffled) {
  // Returns the 501 evenly spaced parameters in order and writes the second list through shuffled,
  // replacing what it held.
  std::vector<double> t;
  for (int i = 0; i <= 500; ++i) t.push_back(t0 + (t1 - t0) * i / 500.0);
  *shuffled = t;
  // The seed is fixed, so a run can be repeated. Another standard library may shuffle differently,
  // which does no harm because both ways of evaluating see the same list.
  std::shuffle(shuffled->begin(), shuffled->end(), std::mt19937_64(11));
  // Appended after the shuffle, so these stay together at the end, and the NaN comes last.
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
    // The vector has 15 knots, indices 0 to 14, so these hints also fall below the first and past
    // the last one.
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
    // The weights run through 0.6 to 1.0 and repeat, so they do not cancel out as equal weights
    // would.
    w.Add(0.6 + 0.1 * (i % 5), 23);
  }
  NurbsSegment<double> s;
  s.AllocSeg(pts, &w, 3, false);
  std::vector<double> mixed;
  const std::vector<double> inOrder = Walks(s.StartT(), s.EndT(), s.knot, &mixed);
  const std::vector<double>* walks[] = {&inOrder, &mixed};
  for (const auto* walk : walks) {
    // One hint per method: each is updated by its own calls alone, so a wrong update in one cannot
    // be hidden by another. They start at -1, which is no span.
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
      // The calls above are still made with the NaN; only the comparison of their results is left
      // out.
      if (std::isnan(t)) continue;
      EXPECT_TRUE(SameBitsH(a, b)) << t;
      EXPECT_TRUE(SameBitsH(r.origin, q.origin) && SameBitsH(r.dir, q.dir)) << t;
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameBitsH(d.items[k], e.items[k])) << t << " row " << k;
    }
  }
}

// The forms over many parameters at once against the single calls: every
// degree, open and closed, plain and rational, parameters in order, shuffled,
// runs that start inside a span and cross several, knots, the ends, outside
// the range and NaNs, at counts that leave every remainder of the lanes; in
// double (lanes where the processor has them) and float.
template <class T>
void CheckBatchAgainstSingle(int degree, bool closed, bool rational) {
  VectorArray<Vec3<T>, T> pts;
  DynamicArray<T> w;
  for (int i = 0; i < 19; ++i) {
    pts.Add(Vec3<T>(T(i), T(std::sin(0.7 * i)), T(0.1 * (i % 3))), 19);
    w.Add(T(0.6 + 0.1 * (i % 5)), 19);
  }
  NurbsSegment<T> s;
  s.AllocSeg(pts, rational ? &w : nullptr, degree, closed);
  const T t0 = s.StartT(), t1 = s.EndT();
  std::vector<T> walk;  // in order, many per span, then a few per span
  // For 19 points, open and cubic, there are 16 spans: this run puts about 44 parameters in each,
  // the next one just over two. Between the runs the parameter falls back from t1 to t0, so even
  // the ordered walk goes backwards once.
  for (int i = 0; i <= 700; ++i) walk.push_back(t0 + (t1 - t0) * T(i) / T(700));
  for (int i = 0; i <= 37; ++i) walk.push_back(t0 + (t1 - t0) * T(i) / T(37));
  std::vector<T> mixed = walk;
  std::shuffle(mixed.begin(), mixed.end(), std::mt19937_64(5));
  for (int i = 0; i < s.knot.count; ++i) mixed.push_back(s.knot.items[i]);
  // The t0 values after the NaN check that evaluation finds its way back from it. They also make
  // the full list end on an ordinary parameter, whose span the hint check below can expect.
  for (T x : {t0 - 1, t1 + 1, t0, t1, T(std::nan("")), t0, t0, t0}) mixed.push_back(x);
  // When x is NaN on both sides the points count as equal without a look at y and z; otherwise all
  // bytes must match.
  const auto same = [](const Vec3<T>& a, const Vec3<T>& b) {
    if (std::isnan(a.x) && std::isnan(b.x)) return true;  // a NaN's payload is not a result
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  const std::vector<T>* walks[] = {&walk, &mixed};
  for (const auto* ts : walks) {
    for (int count : {int(ts->size()), 1, 3, 4, 5, 7, 8, 259, 517}) {
      // The walks hold at least 701 + 38 = 739 parameters, so the fixed counts are used as they
      // stand; the limit matters only if a walk is made shorter.
      count = std::min<int>(count, int(ts->size()));
      std::vector<Vec3<T>> p(count);
      std::vector<BRay<T>> v(count);
      std::vector<StaticArray<Vec3<T>, 3, 3>> d(count);
      int hp = 2, hv = -1, hd = 5;  // any hint holds
      s.CalcPnt(p.data(), ts->data(), count, hp);
      s.CalcVel(v.data(), ts->data(), count, hv);
      s.CalcDer(d.data(), ts->data(), count, hd);
      int bad = 0;
      for (int i = 0; i < count; ++i) {
        const T t = (*ts)[i];
        Vec3<T> a;
        s.CalcPnt(a, t);
        BRay<T> r;
        s.CalcVel(r, t);
        StaticArray<Vec3<T>, 3, 3> e;
        s.CalcDer(e, t);
        // The batch call has to leave the row count at 3 as well as fill the rows.
        bool ok = same(a, p[i]) && same(r.origin, v[i].origin) && same(r.dir, v[i].dir) && d[i].count == 3;
        for (int k = 0; k < 3; ++k) ok = ok && same(e.items[k], d[i].items[k]);
        // The counter moves only on a mismatch, so at most three are reported for each count and a
        // broken path does not flood the log.
        if (!ok && ++bad <= 3) ADD_FAILURE() << "count " << count << " at " << i << " t " << t;
      }
      // A batch must leave the span of its last parameter in the hint, just as the search would
      // give it, so that a following call can start from there.
      const int last = s.knot.FindSpan(ts->at(count - 1));
      EXPECT_TRUE(hp == last && hv == last && hd == last) << "hint after " << count;
    }
  }
  int hint = 3;  // nothing asked, nothing written
  // With a count of zero neither pointer may be read. The cast gives the null output pointer the
  // type of a point array.
  s.CalcPnt(static_cast<Vec3<T>*>(nullptr), nullptr, 0, hint);
  EXPECT_EQ(hint, 3);
}

// Three degrees, open or closed, plain or rational make 12 shapes, each run in double and in
// float.
TEST(SpanHint, ManyParametersAtOnceAreBitIdenticalToSingleCalls) {
  for (int degree = 1; degree <= 3; ++degree) {
    for (bool closed : {false, true}) {
      for (bool rational : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "degree " << degree << (closed ? " closed" : " open")
                                          << (rational ? " rational" : " plain"));
        CheckBatchAgainstSingle<double>(degree, closed, rational);
        CheckBatchAgainstSingle<float>(degree, closed, rational);
      }
    }
  }
}

TEST(SpanHint, ManyParametersOnAnInvalidKnotVectorGiveTheEmptyRecordsValues) {
  NurbsSegment<double> s;  // no knots: every parameter gives the single call's values
  const double ts[6] = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
  Vec3<double> p[6];
  StaticArray<Vec3<double>, 3, 3> d[6];
  int h1 = -1, h2 = -1;
  s.CalcPnt(p, ts, 6, h1);
  s.CalcDer(d, ts, 6, h2);
  for (int i = 0; i < 6; ++i) {
    Vec3<double> a;
    s.CalcPnt(a, ts[i]);
    StaticArray<Vec3<double>, 3, 3> e;
    s.CalcDer(e, ts[i]);
    EXPECT_TRUE(SameBitsH(a, p[i]));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameBitsH(e.items[k], d[i].items[k]));
  }
  // The span on an invalid vector is -1, so the hints must still be -1 and not some index that a
  // later call could take for a span.
  EXPECT_EQ(h1, -1);
  EXPECT_EQ(h2, -1);
}

// Fingerprints of evaluation results, FNV-1a over their bytes, so that a
// faster evaluation can be held to the very bits the plain one gave when
// these were recorded (on curves of every degree, open and closed, plain and
// rational, at 998 parameters and the knots; on a bicubic net at 53 x 53
// parameters; with and without hints).
template <class T>
struct FpHash {
  std::uint64_t h = 1469598103934665603ULL;
  // Hashes the bytes of x, y and z only, copied out first so that nothing else in the object can
  // enter. Each byte is mixed into the running value, so the order of the Add calls counts:
  // swapping two of them changes the result and with it the recorded constants.
  void Add(const Vec3<T>& v) {
    const T c[3] = {v.x, v.y, v.z};
    unsigned char b[sizeof c];
    std::memcpy(b, c, sizeof c);
    for (unsigned char x : b) h = (h ^ x) * 1099511628211ULL;
  }
};

template <class T>
std::uint64_t CurveFingerprint(int degree, bool closed, bool rational) {
  VectorArray<Vec3<T>, T> pts;
  DynamicArray<T> w;
  for (int i = 0; i < 17; ++i) {
    // The second coordinate comes from an integer remainder and one division, with no library math
    // function that could round differently: i = 1 gives 37 % 11 = 4, so 4/11.
    pts.Add(Vec3<T>(T(i), T((i * 37 % 11) / 11.0), T(0.1 * (i % 3))), 17);
    w.Add(T(0.6 + 0.1 * (i % 5)), 17);
  }
  NurbsSegment<T> s;
  s.AllocSeg(pts, rational ? &w : nullptr, degree, closed);
  FpHash<T> f;
  std::vector<T> ts;
  // The order of these operations decides how each parameter rounds; an equal formula written
  // another way can shift the last bit and change the hash.
  for (int i = 0; i <= 997; ++i) ts.push_back(s.StartT() + (s.EndT() - s.StartT()) * T(i) / T(997));
  for (int i = 0; i < s.knot.count; ++i) ts.push_back(s.knot.items[i]);
  int hv = -1, hd = -1;
  for (T t : ts) {
    BRay<T> r;
    StaticArray<Vec3<T>, 3, 3> d;
    s.CalcVel(r, t);
    f.Add(r.origin);
    f.Add(r.dir);
    s.CalcDer(d, t);
    for (int k = 0; k < 3; ++k) f.Add(d.items[k]);
    // The hinted results go into the same hash as the plain ones, so a change in either way shows
    // up in the one constant.
    s.CalcVel(r, t, hv);
    f.Add(r.origin);
    f.Add(r.dir);
    s.CalcDer(d, t, hd);
    for (int k = 0; k < 3; ++k) f.Add(d.items[k]);
  }
  return f.h;
}

template <class T>
std::uint64_t SurfaceFingerprint(bool rational) {
  Points<T> pts;
  NurbsSurface<T> s(pts);
  DynamicGrid<int> idx;
  DynamicGrid<double> w;
  const int n = 7;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, n, n);
  AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // The grid stores the index that AddNewPoint returns, not the point, so the surface reads
      // its coordinates through pts.
      idx.rows[i][j] = pts.AddNewPoint(Vec3<T>(T(i), T(j), T(((i * 5 + j * 3) % 7) / 7.0)), n * n);
      // Weights are double for either scalar and run from 0.5 to 1.25.
      w.rows[i][j] = 0.5 + ((i * 3 + j) % 4) / 4.0;
    }
  }
  s.AllocGrid(idx, rational ? &w : nullptr);
  FpHash<T> f;
  // One hint serves both the point and the derivative calls over the whole grid. The second
  // parameter runs fastest and jumps from 1 back to 0 at each new row, so the hint is also tried
  // far from its last place.
  SurfHint<T> hint;
  for (int a = 0; a <= 52; ++a) {
    for (int b = 0; b <= 52; ++b) {
      const T u = T(a) / T(52), v = T(b) / T(52);
      Vec3<T> p;
      BRay<T> du, dv;
      s.CalcPnt(p, u, v);
      f.Add(p);
      s.CalcDer(du, dv, u, v);
      f.Add(du.origin);
      f.Add(du.dir);
      // Only the direction of dv is hashed; the point enters through the origin of du.
      f.Add(dv.dir);
      s.CalcPnt(p, u, v, hint);
      f.Add(p);
      s.CalcDer(du, dv, u, v, hint);
      f.Add(du.origin);
      f.Add(du.dir);
      f.Add(dv.dir);
    }
  }
  return f.h;
}

// Uses the same curves and parameters as CurveFingerprint but hashes only CalcPnt. With separate
// constants, a failure tells whether the point or the derivative evaluation moved.
template <class T>
std::uint64_t CurvePointFingerprint(int degree, bool closed, bool rational) {
  VectorArray<Vec3<T>, T> pts;
  DynamicArray<T> w;
  for (int i = 0; i < 17; ++i) {
    pts.Add(Vec3<T>(T(i), T((i * 37 % 11) / 11.0), T(0.1 * (i % 3))), 17);
    w.Add(T(0.6 + 0.1 * (i % 5)), 17);
  }
  NurbsSegment<T> s;
  s.AllocSeg(pts, rational ? &w : nullptr, degree, closed);
  FpHash<T> f;
  std::vector<T> ts;
  for (int i = 0; i <= 997; ++i) ts.push_back(s.StartT() + (s.EndT() - s.StartT()) * T(i) / T(997));
  for (int i = 0; i < s.knot.count; ++i) ts.push_back(s.knot.items[i]);
  int hint = -1;
  for (T t : ts) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    f.Add(p);
    s.CalcPnt(p, t, hint);
    f.Add(p);
  }
  return f.h;
}

// Each row is one shape with its constant in double and in float. The match is exact, so a build
// that rounds differently, for instance by fusing multiplications and additions, can fail here
// without any change to the formulas.
TEST(EvaluationBits, CurveDerivativesKeepTheirRecordedBits) {
  struct Case {
    int degree;
    bool closed, rational;
    std::uint64_t d, f;  // double, float
  } cases[] = {
      {1, false, false, 0xd7e76a4ef22588dbULL, 0xe2258d988729b0abULL},
      {1, false, true, 0x6314b25553cb2b37ULL, 0x6c8ea4b286c284cfULL},
      {1, true, false, 0xba69e1bbe488609bULL, 0x013e227466af41fbULL},
      {1, true, true, 0x7c3400241e1a21c7ULL, 0x71d54cf1a943322fULL},
      {2, false, false, 0xb1a25fa3229c46b3ULL, 0x6bd8e19d679fbadfULL},
      {2, false, true, 0x2302e38c46f28947ULL, 0xb405f8f77995d00fULL},
      {2, true, false, 0x267cdaf7e8904bebULL, 0xe80af552a9c51cc7ULL},
      {2, true, true, 0x2bc43d5f8c02cc6bULL, 0x967e904942a68ff7ULL},
      {3, false, false, 0x6a028097c118a5d3ULL, 0x42cb299b0de09a3bULL},
      {3, false, true, 0x9cdb43ba04a7f84bULL, 0x26ba520be450c1c7ULL},
      {3, true, false, 0xdd516dc0b357b9dfULL, 0x8134b40ab817ff4fULL},
      {3, true, true, 0x6c1431dc6cd2e97bULL, 0xe94d52a7cfb6d573ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.degree << (c.closed ? " closed" : " open")
                                      << (c.rational ? " rational" : " plain"));
    // EXPECT rather than ASSERT lets the remaining shapes run, so one pass shows all that changed.
    EXPECT_EQ(CurveFingerprint<double>(c.degree, c.closed, c.rational), c.d);
    EXPECT_EQ(CurveFingerprint<float>(c.degree, c.closed, c.rational), c.f);
  }
}

TEST(EvaluationBits, CurvePointsKeepTheirRecordedBits) {
  struct Case {
    int degree;
    bool closed, rational;
    std::uint64_t d, f;  // double, float
  } cases[] = {
      {1, false, false, 0xa3013ea9295eda33ULL, 0xfeae10130bd5915fULL},
      {1, false, true, 0x0278ae9af2e7eb57ULL, 0x51729b63ff53fd2fULL},
      {1, true, false, 0x5cee40db1acc7697ULL, 0x92a611355ba869c7ULL},
      {1, true, true, 0xbe6b787d8a7f9b9bULL, 0x523f2b96899165bfULL},
      {2, false, false, 0x91aa0dc7a73c683fULL, 0x7667b23504a99053ULL},
      {2, false, true, 0x6cd71ae92c33c07fULL, 0xb0664b6451bde647ULL},
      {2, true, false, 0x6cfd3c58920d0d9bULL, 0x9b2c9bfd825f015bULL},
      {2, true, true, 0x9a6d6c1212be2337ULL, 0x064ba5415e10b967ULL},
      {3, false, false, 0x910b37e4cd1bf53fULL, 0x8fda6f2e2ca1a9e3ULL},
      {3, false, true, 0x28d723dd702d940bULL, 0xa7300339af67dbc3ULL},
      {3, true, false, 0xae5b3f4a43de645fULL, 0x0343a5a29696f933ULL},
      {3, true, true, 0xa95d3ba9021603c3ULL, 0x18c146cbebea0543ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "degree " << c.degree << (c.closed ? " closed" : " open")
                                      << (c.rational ? " rational" : " plain"));
    EXPECT_EQ(CurvePointFingerprint<double>(c.degree, c.closed, c.rational), c.d);
    EXPECT_EQ(CurvePointFingerprint<float>(c.degree, c.closed, c.rational), c.f);
  }
}

// The net has a fixed size and the surface takes no degree here, so the weights are the only
// choice between the cases.
TEST(EvaluationBits, SurfacePointsAndDerivativesKeepTheirRecordedBits) {
  struct Case {
    bool rational;
    std::uint64_t d, f;
  } cases[] = {
      {false, 0x478e5088965d0d6bULL, 0xe110fec093af7c87ULL},
      {true, 0xea46fc4d1eb3ec27ULL, 0x28994110bfdb5053ULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rational ? "rational" : "plain");
    EXPECT_EQ(SurfaceFingerprint<double>(c.rational), c.d);
    EXPECT_EQ(SurfaceFingerprint<float>(c.rational), c.f);
  }
}

}  // namespace
