// NURBS segments against OpenCASCADE on the same curves in one run: a
// rational cubic of 100 spans evaluated at 10^6 parameters (point; point and
// first derivative; up to the second), the parameters in order (a display's
// walk: ours through the forms over many parameters, 1,024 a call) and
// shuffled (ours one call each, without the span hint), beside both
// BSplCLib (OpenCASCADE's general call) and GeomAdaptor_Curve (its span
// cache, what its own algorithms use); building the arc-length table and
// asking parameters at lengths beside GCPnts_AbscissaPoint; and
// interpolation of 10, 100 and 1,000 points beside BSplCLib::Interpolate
// on the same parameters and knots. The
// ratio counter is ours / peer (below 1: ours is faster). Before timing,
// every row compares both sides' results: evaluation at every parameter
// (points and derivatives within 1e-12 relative to the largest of their
// kind), the arc length and the parameters at lengths within 1e-9, the
// interpolated curves at the data points and between them within 1e-9.
// Without OpenCASCADE only our side runs and the label says so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsSegment.h"

#ifdef ZARVO_HAVE_OCCT
#include <BSplCLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

namespace {

using V3 = Vec3<double>;
constexpr int kSpans = 100;
constexpr int kParams = 1000000;
constexpr int kBlock = 1024;  // parameters per call of ours in order

// The rational cubic: 103 control points along a wavy path, weights in
// [0.5, 1.5], clamped uniform knots.
std::unique_ptr<NurbsSegment<double>> MakeCurve() {
  return MakeBenchCurve(kSpans, BenchWave{0x9E3779B97F4A7C15ULL, 1.0, 3.0, 0.4, 1.0, 0.5, 1.0});
}

// The parameters in order, or the same ones shuffled.
const std::vector<double>& Params(bool shuffled = false) {
  static const std::vector<double> t = [] {
    std::vector<double> v(kParams);
    for (int i = 0; i < kParams; ++i) v[i] = i / double(kParams - 1);
    return v;
  }();
  static const std::vector<double> mixed = [] {
    std::vector<double> v = t;
    std::shuffle(v.begin(), v.end(), std::mt19937_64(0x5DEECE66DULL));
    return v;
  }();
  return shuffled ? mixed : t;
}

VectorArray<V3, double> InterpPoints(int n) {
  VectorArray<V3, double> q;
  for (int i = 0; i < n; ++i) {
    const double a = 0.05 * i;
    q.Add(V3(std::cos(a) * (1 + 0.01 * i), std::sin(a) * (1 + 0.01 * i), 0.02 * i), n);
  }
  return q;
}

#ifdef ZARVO_HAVE_OCCT

using Peer = OcctCurve;

#endif

template <class Ours, class PeerFn>
void Compare(benchmark::State& state, Ours ours, [[maybe_unused]] PeerFn peer) {
#ifdef ZARVO_HAVE_OCCT
  RunRatio(state, "OpenCASCADE", ours, peer);
#else
  for (auto _ : state) ours();
  state.SetLabel("peer skipped: OpenCASCADE (libocct-*-dev) not installed");
#endif
}

// Up to three rows of one evaluation: point, first and second derivative.
struct Eval {
  V3 d[3];
};

// Ours at t, derivatives up to order; hint < -1 asks for the plain form.
Eval EvalOurs(const NurbsSegment<double>& s, double t, int order, int& hint) {
  Eval e;
  const bool hinted = hint >= -1;
  if (order == 0) {
    if (hinted)
      s.CalcPnt(e.d[0], t, hint);
    else
      s.CalcPnt(e.d[0], t);
  } else if (order == 1) {
    BRay<double> r;
    if (hinted)
      s.CalcVel(r, t, hint);
    else
      s.CalcVel(r, t);
    e.d[0] = r.origin;
    e.d[1] = r.dir;
  } else {
    StaticArray<V3, 3, 3> d;
    if (hinted)
      s.CalcDer(d, t, hint);
    else
      s.CalcDer(d, t);
    for (int k = 0; k < 3; ++k) e.d[k] = d.items[k];
  }
  return e;
}

#ifdef ZARVO_HAVE_OCCT
V3 FromOcct(const gp_XYZ& p) { return V3(p.X(), p.Y(), p.Z()); }

// The peer at t: BSplCLib (general) or the adaptor (cached).
Eval EvalPeer(const Peer& p, const GeomAdaptor_Curve& a, bool cached, double t, int order) {
  Eval e;
  gp_Pnt q;
  gp_Vec v1, v2;
  if (order == 0) {
    if (cached)
      a.D0(t, q);
    else
      BSplCLib::D0(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, q);
  } else if (order == 1) {
    if (cached)
      a.D1(t, q, v1);
    else
      BSplCLib::D1(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, q, v1);
  } else {
    if (cached)
      a.D2(t, q, v1, v2);
    else
      BSplCLib::D2(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, q, v1, v2);
  }
  e.d[0] = FromOcct(q.XYZ());
  e.d[1] = FromOcct(v1.XYZ());
  e.d[2] = FromOcct(v2.XYZ());
  return e;
}

// Every parameter on both sides: the largest gap of each row relative to
// the largest value of that row. Empty when all agree within 1e-12.
std::string CheckEval(benchmark::State& state, const NurbsSegment<double>& s, const Peer& p,
                      const GeomAdaptor_Curve& a, bool cached, const std::vector<double>& ts, int order,
                      bool shuffled) {
  double gap[3] = {}, size[3] = {};
  // Ours as timed: in order a block at a time, shuffled one call each.
  int hint = shuffled ? -2 : -1;
  std::vector<Eval> block(kBlock);
  std::vector<V3> pnt(kBlock);
  std::vector<BRay<double>> vel(kBlock);
  std::vector<StaticArray<V3, 3, 3>> der(kBlock);
  for (int i = 0; i < int(ts.size()); ++i) {
    const double t = ts[i];
    if (!shuffled && i % kBlock == 0) {
      const int n = std::min<int>(kBlock, int(ts.size()) - i);
      if (order == 0)
        s.CalcPnt(pnt.data(), ts.data() + i, n, hint);
      else if (order == 1)
        s.CalcVel(vel.data(), ts.data() + i, n, hint);
      else
        s.CalcDer(der.data(), ts.data() + i, n, hint);
      for (int j = 0; j < n; ++j) {
        block[j].d[0] = order == 0 ? pnt[j] : order == 1 ? vel[j].origin : der[j].items[0];
        block[j].d[1] = order == 1 ? vel[j].dir : der[j].items[1];
        block[j].d[2] = der[j].items[2];
      }
    }
    const Eval x = shuffled ? EvalOurs(s, t, order, hint) : block[i % kBlock];
    const Eval y = EvalPeer(p, a, cached, t, order);
    for (int k = 0; k <= order; ++k) {
      gap[k] = std::max(gap[k], (x.d[k] - y.d[k]).Len());
      size[k] = std::max(size[k], y.d[k].Len());
    }
  }
  std::string bad;
  for (int k = 0; k <= order; ++k) {
    const double rel = RelDiff(gap[k], size[k]);
    state.counters["rel_diff_d" + std::to_string(k)] = rel;
    if (!(rel <= 1e-12)) bad += "derivative " + std::to_string(k) + " differs by " + Num(rel) + " relative; ";
  }
  return bad;
}
#endif

// Arguments: derivatives (0 to 2), shuffled (0: in order, 1: shuffled),
// cached peer (0: BSplCLib, 1: GeomAdaptor_Curve).
void BM_NurbsEval(benchmark::State& state) {
  const auto s = MakeCurve();
  const int order = static_cast<int>(state.range(0));
  const bool shuffled = state.range(1) != 0;
  const bool cached = state.range(2) != 0;
  const std::vector<double>& ts = Params(shuffled);
  // In order, ours walks the parameters as a display does, a block at a
  // time through the forms over many parameters; shuffled, one call each
  // without the hint.
  std::vector<V3> pnt(kBlock);
  std::vector<BRay<double>> vel(kBlock);
  std::vector<StaticArray<V3, 3, 3>> der(kBlock);
  auto ours = [&] {
    double sink = 0;
    if (shuffled) {
      int hint = -2;
      for (double t : ts) sink += EvalOurs(*s, t, order, hint).d[order].x;
    } else {
      int hint = -1;
      for (int i = 0; i < kParams; i += kBlock) {
        const int n = std::min(kBlock, kParams - i);
        if (order == 0) {
          s->CalcPnt(pnt.data(), ts.data() + i, n, hint);
          for (int j = 0; j < n; ++j) sink += pnt[j].x;
        } else if (order == 1) {
          s->CalcVel(vel.data(), ts.data() + i, n, hint);
          for (int j = 0; j < n; ++j) sink += vel[j].dir.x;
        } else {
          s->CalcDer(der.data(), ts.data() + i, n, hint);
          for (int j = 0; j < n; ++j) sink += der[j].items[2].x;
        }
      }
    }
    benchmark::DoNotOptimize(sink);
  };
#ifdef ZARVO_HAVE_OCCT
  const Peer p(*s);
  const GeomAdaptor_Curve adaptor(p.curve);
  const std::string bad = CheckEval(state, *s, p, adaptor, cached, ts, order, shuffled);
  if (!bad.empty()) {
    FailCheck(state, bad);
    return;
  }
  auto peer = [&] {
    double sink = 0;
    for (double t : ts) sink += EvalPeer(p, adaptor, cached, t, order).d[order].x;
    benchmark::DoNotOptimize(sink);
  };
  RunRatio(state, cached ? "OpenCASCADE GeomAdaptor_Curve" : "OpenCASCADE BSplCLib", ours, peer);
#else
  (void)cached;
  RunOurs(state, "OpenCASCADE (libocct-*-dev)", ours);
#endif
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_NurbsEval)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->ArgNames({"derivs", "shuffled", "cached_peer"})
    ->Unit(benchmark::kMillisecond);

// The whole table, then 100 parameters at lengths, against OpenCASCADE's
// one-pass GCPnts_UniformAbscissa of the same points on the same curve.
void BM_NurbsArcLength(benchmark::State& state) {
  const auto s = MakeCurve();
#ifdef ZARVO_HAVE_OCCT
  const Peer p(*s);
  GeomAdaptor_Curve adaptor(p.curve);
  const double peerLen = GCPnts_AbscissaPoint::Length(adaptor);
#endif
  double ourLen = 0;
  auto ours = [&] {
    s->AllocLength(1e-10);
    ourLen = s->CalcLength();
    double sink = 0;
    for (int k = 1; k <= 100; ++k) sink += s->CalcLengthT(ourLen * k / 101.0);
    benchmark::DoNotOptimize(sink);
  };
  // The peer in its one-pass mode: 102 points at equal lengths (the ends
  // and the 100 between), as a display or a division asks for them.
  auto peer = [&] {
#ifdef ZARVO_HAVE_OCCT
    GCPnts_UniformAbscissa a(adaptor, 102, 1e-10);
    double sink = 0;
    for (int k = 1; k <= 100; ++k) sink += a.Parameter(k + 1);
    benchmark::DoNotOptimize(sink);
#endif
  };
#ifdef ZARVO_HAVE_OCCT
  {
    // Both sides once before timing: the same length, and the same
    // parameter at each length.
    s->AllocLength(1e-10);
    ourLen = s->CalcLength();
    double worst = std::fabs(ourLen - peerLen) / peerLen;
    GCPnts_UniformAbscissa a(adaptor, 102, 1e-10);
    if (!a.IsDone() || a.NbPoints() != 102) {
      FailCheck(state, "OpenCASCADE's uniform abscissa gave no 102 points");
      return;
    }
    for (int k = 1; k <= 100; ++k)
      worst = std::max(worst, std::fabs(s->CalcLengthT(ourLen * k / 101.0) - a.Parameter(k + 1)));
    state.counters["max_diff"] = worst;
    if (!(worst <= 1e-9)) {
      FailCheck(state, "length or parameters at lengths differ by " + Num(worst) + ", more than 1e-9");
      return;
    }
  }
#endif
  Compare(state, ours, peer);
}
BENCHMARK(BM_NurbsArcLength)->Unit(benchmark::kMillisecond);

#ifdef ZARVO_HAVE_OCCT
// The peer's interpolation of the same points into the same curve: chord
// length parameters and averaged knots (as ours), then BSplCLib::Interpolate
// (OpenCASCADE's banded interpolation solver) for the poles.
// GeomAPI_Interpolate is not the peer: it places its knots otherwise and so
// makes another curve through the points.
struct OcctInterp {
  int n;
  const TColgp_Array1OfPnt& q;
  TColStd_Array1OfReal params, flat;
  TColStd_Array1OfInteger contact;
  TColgp_Array1OfPnt poles;

  OcctInterp(const TColgp_Array1OfPnt& pts)
      : n(pts.Length()), q(pts), params(1, n), flat(1, n + 4), contact(1, n), poles(1, n) {
    contact.Init(0);
  }

  bool Run() {
    double total = 0;
    for (int i = 2; i <= n; ++i) total += q(i).Distance(q(i - 1));
    params(1) = 0;
    for (int i = 2; i < n; ++i) params(i) = params(i - 1) + q(i).Distance(q(i - 1)) / total;
    params(n) = 1;
    for (int k = 1; k <= 4; ++k) {
      flat(k) = 0;
      flat(n + k) = 1;
    }
    for (int j = 1; j <= n - 4; ++j) flat(4 + j) = (params(j + 1) + params(j + 2) + params(j + 3)) / 3;
    poles = q;
    int problem = 0;
    BSplCLib::Interpolate(3, flat, params, contact, poles, problem);
    return problem == 0;
  }
};
#endif

void BM_NurbsInterpolate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const VectorArray<V3, double> q = InterpPoints(n);
#ifdef ZARVO_HAVE_OCCT
  TColgp_Array1OfPnt hq(1, n);
  for (int i = 0; i < n; ++i) hq.SetValue(i + 1, gp_Pnt(q[i].x, q[i].y, q[i].z));
  OcctInterp interp(hq);
#endif
  auto ours = [&] {
    NurbsSegment<double> s(q, nullptr, 3, false);
    benchmark::DoNotOptimize(s.cp.items);
  };
  auto peer = [&] {
#ifdef ZARVO_HAVE_OCCT
    benchmark::DoNotOptimize(interp.Run());
    benchmark::DoNotOptimize(&interp.poles(1));
#endif
  };
#ifdef ZARVO_HAVE_OCCT
  {
    // Both curves once before timing: the same knots and the same control
    // points within 1e-9 relative.
    NurbsSegment<double> s(q, nullptr, 3, false);
    if (!interp.Run() || s.Count() != n || s.knot.count != n + 4) {
      FailCheck(state, "the interpolations made curves of different sizes");
      return;
    }
    double worst = 0, size = 0;
    for (int i = 0; i < n; ++i) {
      V3 c;
      s.CalcCp(c, i);
      worst = std::max(worst, (c - FromOcct(interp.poles(i + 1).XYZ())).Len());
      size = std::max(size, c.Len());
    }
    for (int k = 0; k < n + 4; ++k) worst = std::max(worst, std::fabs(s.knot[k] - interp.flat(k + 1)));
    state.counters["rel_diff"] = RelDiff(worst, size);
    if (!(RelDiff(worst, size) <= 1e-9)) {
      FailCheck(state, "the interpolated curves differ by " + Num(RelDiff(worst, size)) + " relative, more than 1e-9");
      return;
    }
  }
#endif
  Compare(state, ours, peer);
}
BENCHMARK(BM_NurbsInterpolate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
