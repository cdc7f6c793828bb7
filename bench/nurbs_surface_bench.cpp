// NURBS surfaces against OpenCASCADE on the same surface in one run: a
// rational bicubic of 10 x 10 spans evaluated at 10^5 random (u, v) pairs,
// the point alone and the point with both first derivatives, in double and
// in float, beside BSplSLib. The ratio counter is ours / peer (below 1: ours
// is faster). Without OpenCASCADE only our side runs and the label says so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/math/BRay.h"
#include "geometry/surfaces/NurbsSurface.h"

#ifdef ZARVO_HAVE_OCCT
#include <BSplSLib.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#endif

namespace {

constexpr int kSpans = 10;
constexpr int kNet = kSpans + 3;
constexpr int kParams = 100000;

// A wavy sheet of 13 x 13 control points, weights in [0.5, 1.5]; clamped
// uniform knots (the net-from-grid builder's). One per scalar type.
template <class T>
struct BenchSheet {
  Points<T> pts;
  NurbsSurface<T> s{pts};

  BenchSheet() {
    BenchLcg rng(0x2545F4914F6CDD1DULL);
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, kNet, kNet);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, kNet, kNet);
    for (int i = 0; i < kNet; ++i) {
      for (int j = 0; j < kNet; ++j) {
        const double z = 0.5 * std::sin(0.7 * i) * std::cos(0.5 * j) + 0.2 * rng.Next();
        idx.rows[i][j] = pts.AddNewPoint(Vec3<T>(T(i + 0.3 * rng.Next()), T(j + 0.3 * rng.Next()), T(z)),
                                         kNet * kNet);
        w.rows[i][j] = 0.5 + rng.Next();
      }
    }
    s.AllocGrid(idx, &w);
  }
};

const std::vector<double>& Params() {
  static const std::vector<double> uv = [] {
    BenchLcg rng(0x9E3779B97F4A7C15ULL);
    std::vector<double> v(2 * kParams);
    for (double& t : v) t = rng.Next();
    return v;
  }();
  return uv;
}

#ifdef ZARVO_HAVE_OCCT

// The same surface in OpenCASCADE's arrays: 1-based poles and weights,
// distinct knots with multiplicities.
struct OcctSurface {
  TColgp_Array2OfPnt poles{1, kNet, 1, kNet};
  TColStd_Array2OfReal weights{1, kNet, 1, kNet};
  TColStd_Array1OfReal knots{1, kSpans + 1};
  TColStd_Array1OfInteger mults{1, kSpans + 1};

  explicit OcctSurface(const NurbsSurface<double>& s) {
    for (int i = 0; i < kNet; ++i) {
      for (int j = 0; j < kNet; ++j) {
        const Vec3<double> p = s.net.rows[i][j].CalcCp();
        poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
        weights.SetValue(i + 1, j + 1, s.net.rows[i][j].pw.w);
      }
    }
    for (int k = 0; k <= kSpans; ++k) {
      knots.SetValue(k + 1, s.knotU[k + 3]);
      mults.SetValue(k + 1, k == 0 || k == kSpans ? 4 : 1);
    }
  }
  void D0(double u, double v, gp_Pnt& p) const {
    BSplSLib::D0(u, v, 0, 0, poles, &weights, knots, knots, &mults, &mults, 3, 3, Standard_True, Standard_True,
                 Standard_False, Standard_False, p);
  }
  void D1(double u, double v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv) const {
    BSplSLib::D1(u, v, 0, 0, poles, &weights, knots, knots, &mults, &mults, 3, 3, Standard_True, Standard_True,
                 Standard_False, Standard_False, p, du, dv);
  }
};

// The largest gap between our point and derivatives and the peer's, over
// the benchmark's parameters.
template <class T>
double MaxDiff(const NurbsSurface<T>& s, const OcctSurface& o) {
  const std::vector<double>& uv = Params();
  double worst = 0;
  for (int k = 0; k < kParams; k += 97) {
    const double u = uv[2 * k], v = uv[2 * k + 1];
    BRay<T> du, dv;
    s.CalcDer(du, dv, T(u), T(v));
    gp_Pnt p;
    gp_Vec a, b;
    o.D1(u, v, p, a, b);
    worst = std::max(worst, std::fabs(double(du.origin.x) - p.X()) + std::fabs(double(du.origin.y) - p.Y()) +
                                std::fabs(double(du.origin.z) - p.Z()));
    worst = std::max(worst, std::fabs(double(du.dir.x) - a.X()) + std::fabs(double(dv.dir.y) - b.Y()));
  }
  return worst;
}

#endif

template <class T>
void BM_NurbsSurfaceEval(benchmark::State& state) {
  const BenchSheet<T> sheet;
  const NurbsSurface<T>& s = sheet.s;
  const bool der = state.range(0) != 0;
  const std::vector<double>& uv = Params();
  std::vector<T> t(uv.begin(), uv.end());
  auto ours = [&] {
    T sink = 0;
    if (!der) {
      for (int k = 0; k < kParams; ++k) {
        Vec3<T> p;
        s.CalcPnt(p, t[2 * k], t[2 * k + 1]);
        sink += p.x;
      }
    } else {
      for (int k = 0; k < kParams; ++k) {
        BRay<T> du, dv;
        s.CalcDer(du, dv, t[2 * k], t[2 * k + 1]);
        sink += du.dir.x + dv.dir.y;
      }
    }
    benchmark::DoNotOptimize(sink);
  };
#ifdef ZARVO_HAVE_OCCT
  const BenchSheet<double> ref;
  const OcctSurface o(ref.s);
  const double diff = MaxDiff(s, o);
  state.counters["max_diff"] = diff;
  // Double agrees to rounding; float to its own precision on coordinates
  // of size 10 and derivatives of size 100.
  if (!(diff <= (sizeof(T) == sizeof(double) ? 1e-9 : 2e-2))) {
    state.SkipWithError("points differ from OpenCASCADE's");
    return;
  }
  auto peer = [&] {
    double sink = 0;
    gp_Pnt p;
    gp_Vec a, b;
    for (int k = 0; k < kParams; ++k) {
      if (!der) {
        o.D0(uv[2 * k], uv[2 * k + 1], p);
        sink += p.X();
      } else {
        o.D1(uv[2 * k], uv[2 * k + 1], p, a, b);
        sink += a.X() + b.Y();
      }
    }
    benchmark::DoNotOptimize(sink);
  };
  RunRatio(state, "OpenCASCADE", ours, peer);
  // Points per second of each side (the counters above are per call of
  // kParams points).
  for (const char* side : {"ours", "peer"}) {
    const double ns = state.counters[std::string(side) + "_ns"];
    state.counters[std::string(side) + "_pts_per_s"] = ns > 0 ? kParams / ns * 1e9 : 0;
  }
#else
  RunOurs(state, "OpenCASCADE (libocct-*-dev)", ours);
#endif
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_NurbsSurfaceEval<double>)->Arg(0)->Arg(1)->ArgName("derivs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsSurfaceEval<float>)->Arg(0)->Arg(1)->ArgName("derivs")->Unit(benchmark::kMillisecond);

}  // namespace
