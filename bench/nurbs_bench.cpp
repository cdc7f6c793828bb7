// NURBS segments against OpenCASCADE on the same curves in one run: a
// rational cubic of 100 spans evaluated at 10^6 parameters (point; point and
// first derivative; up to the second) beside BSplCLib, building the
// arc-length table and asking parameters at lengths beside
// GCPnts_AbscissaPoint, and interpolation of 10, 100 and 1,000 points beside
// GeomAPI_Interpolate. The ratio counter is ours / peer (below 1: ours is
// faster). Without OpenCASCADE only our side runs and the label says so.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsSegment.h"

#ifdef ZARVO_HAVE_OCCT
#include <BSplCLib.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#endif

namespace {

using V3 = Vec3<double>;
constexpr int kSpans = 100;
constexpr int kParams = 1000000;

// The rational cubic: 103 control points along a wavy path, weights in
// [0.5, 1.5], clamped uniform knots.
std::unique_ptr<NurbsSegment<double>> MakeCurve() {
  return MakeBenchCurve(kSpans, BenchWave{0x9E3779B97F4A7C15ULL, 1.0, 3.0, 0.4, 1.0, 0.5, 1.0});
}

const std::vector<double>& Params() {
  static const std::vector<double> t = [] {
    std::vector<double> v(kParams);
    for (int i = 0; i < kParams; ++i) v[i] = i / double(kParams - 1);
    return v;
  }();
  return t;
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

double MaxPointDiff(const NurbsSegment<double>& s, const Peer& p) {
  double worst = 0;
  for (int i = 0; i <= 10000; ++i) {
    const double t = i / 10000.0;
    V3 a;
    s.CalcPnt(a, t);
    gp_Pnt b;
    BSplCLib::D0(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, b);
    worst = std::max(worst, (a - V3(b.X(), b.Y(), b.Z())).Len());
  }
  return worst;
}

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

void BM_NurbsEval(benchmark::State& state) {
  const auto s = MakeCurve();
  const std::vector<double>& ts = Params();
  const int order = static_cast<int>(state.range(0));
#ifdef ZARVO_HAVE_OCCT
  const Peer p(*s);
  const double diff = MaxPointDiff(*s, p);
  state.counters["max_diff"] = diff;
  if (!(diff <= 1e-12)) {
    state.SkipWithError("points differ from OpenCASCADE's by more than 1e-12");
    return;
  }
#endif
  auto ours = [&] {
    double sink = 0;
    if (order == 0) {
      for (double t : ts) {
        V3 q;
        s->CalcPnt(q, t);
        sink += q.x;
      }
    } else if (order == 1) {
      for (double t : ts) {
        BRay<double> r;
        s->CalcVel(r, t);
        sink += r.dir.x;
      }
    } else {
      for (double t : ts) {
        StaticArray<V3, 3, 3> d;
        s->CalcDer(d, t);
        sink += d.items[2].x;
      }
    }
    benchmark::DoNotOptimize(sink);
  };
  auto peer = [&] {
#ifdef ZARVO_HAVE_OCCT
    double sink = 0;
    gp_Pnt q;
    gp_Vec v1, v2;
    for (double t : ts) {
      if (order == 0) {
        BSplCLib::D0(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, q);
        sink += q.X();
      } else if (order == 1) {
        BSplCLib::D1(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, q, v1);
        sink += v1.X();
      } else {
        BSplCLib::D2(t, 0, 3, Standard_False, p.poles, &p.weights, p.knots, &p.mults, q, v1, v2);
        sink += v2.X();
      }
    }
    benchmark::DoNotOptimize(sink);
#endif
  };
  Compare(state, ours, peer);
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_NurbsEval)->Arg(0)->Arg(1)->Arg(2)->ArgName("derivs")->Unit(benchmark::kMillisecond);

// The whole table, then 100 parameters at lengths, against 100 abscissa
// searches on the same curve.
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
  auto peer = [&] {
#ifdef ZARVO_HAVE_OCCT
    double sink = 0;
    for (int k = 1; k <= 100; ++k) {
      GCPnts_AbscissaPoint a(1e-10, adaptor, peerLen * k / 101.0, 0.0);
      sink += a.Parameter();
    }
    benchmark::DoNotOptimize(sink);
#endif
  };
  Compare(state, ours, peer);
#ifdef ZARVO_HAVE_OCCT
  state.counters["len_diff"] = std::fabs(ourLen - peerLen);
#endif
}
BENCHMARK(BM_NurbsArcLength)->Unit(benchmark::kMillisecond);

void BM_NurbsInterpolate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const VectorArray<V3, double> q = InterpPoints(n);
#ifdef ZARVO_HAVE_OCCT
  Handle(TColgp_HArray1OfPnt) hq = new TColgp_HArray1OfPnt(1, n);
  for (int i = 0; i < n; ++i) hq->SetValue(i + 1, gp_Pnt(q[i].x, q[i].y, q[i].z));
#endif
  auto ours = [&] {
    NurbsSegment<double> s(q, nullptr, 3, false);
    benchmark::DoNotOptimize(s.cp.items);
  };
  auto peer = [&] {
#ifdef ZARVO_HAVE_OCCT
    GeomAPI_Interpolate interp(hq, Standard_False, 1e-9);
    interp.Perform();
    Handle(Geom_BSplineCurve) c = interp.Curve();
    benchmark::DoNotOptimize(c.get());
#endif
  };
  Compare(state, ours, peer);
}
BENCHMARK(BM_NurbsInterpolate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
