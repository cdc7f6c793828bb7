// NURBS surfaces against OpenCASCADE on the same surface in one run: a
// rational bicubic of 10 x 10 spans evaluated at about 10^5 (u, v) pairs of
// a 316 x 316 grid, the point alone and the point with both first
// derivatives. In double: the pairs in order (row by row, as a display
// walks a grid: ours with the span hint) and shuffled (ours without),
// beside both BSplSLib (OpenCASCADE's general call) and GeomAdaptor_Surface
// (its span cache, what its own algorithms use); in float, shuffled, beside
// BSplSLib in double. The ratio counter is ours / peer (below 1: ours is
// faster). Before timing, every pair is evaluated on both sides: points and
// derivatives must agree within 1e-12 relative to the largest of their
// kind in double, 1e-5 in float. Without OpenCASCADE only our side runs and
// the label says so.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/math/BRay.h"
#include "geometry/surfaces/NurbsSurface.h"

#ifdef ZARVO_HAVE_OCCT
#include <BSplSLib.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#endif

namespace {

constexpr int kSpans = 10;
constexpr int kNet = kSpans + 3;
constexpr int kSide = 316;
constexpr int kParams = kSide * kSide;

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

// (u, v) pairs of the grid, u outer, v inner; or the same pairs shuffled.
const std::vector<double>& Params(bool shuffled) {
  static const std::vector<double> uv = [] {
    std::vector<double> v;
    v.reserve(2 * kParams);
    for (int i = 0; i < kSide; ++i) {
      for (int j = 0; j < kSide; ++j) {
        v.push_back(i / double(kSide - 1));
        v.push_back(j / double(kSide - 1));
      }
    }
    return v;
  }();
  static const std::vector<double> mixed = [] {
    std::vector<int> order(kParams);
    for (int k = 0; k < kParams; ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), std::mt19937_64(0x9E3779B97F4A7C15ULL));
    std::vector<double> v(2 * kParams);
    for (int k = 0; k < kParams; ++k) {
      v[2 * k] = uv[2 * order[k]];
      v[2 * k + 1] = uv[2 * order[k] + 1];
    }
    return v;
  }();
  return shuffled ? mixed : uv;
}

#ifdef ZARVO_HAVE_OCCT

// The same surface in OpenCASCADE's arrays: 1-based poles and weights,
// distinct knots with multiplicities.
struct OcctSurface {
  TColgp_Array2OfPnt poles{1, kNet, 1, kNet};
  TColStd_Array2OfReal weights{1, kNet, 1, kNet};
  TColStd_Array1OfReal knots{1, kSpans + 1};
  TColStd_Array1OfInteger mults{1, kSpans + 1};
  Handle(Geom_BSplineSurface) surface;
  GeomAdaptor_Surface adaptor;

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
    surface = new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, 3, 3);
    adaptor.Load(surface);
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

// One evaluation: the point, and with derivatives Su and Sv.
struct Eval {
  Vec3<double> p, su, sv;
};

template <class T>
Eval EvalOurs(const NurbsSurface<T>& s, T u, T v, bool der, SurfHint<T>* hint) {
  Eval e;
  if (!der) {
    Vec3<T> p;
    if (hint)
      s.CalcPnt(p, u, v, *hint);
    else
      s.CalcPnt(p, u, v);
    e.p = Vec3<double>(p.x, p.y, p.z);
  } else {
    BRay<T> du, dv;
    if (hint)
      s.CalcDer(du, dv, u, v, *hint);
    else
      s.CalcDer(du, dv, u, v);
    e.p = Vec3<double>(du.origin.x, du.origin.y, du.origin.z);
    e.su = Vec3<double>(du.dir.x, du.dir.y, du.dir.z);
    e.sv = Vec3<double>(dv.dir.x, dv.dir.y, dv.dir.z);
  }
  return e;
}

Eval EvalPeer(const OcctSurface& o, bool cached, double u, double v, bool der) {
  Eval e;
  gp_Pnt p;
  gp_Vec a, b;
  if (!der) {
    if (cached)
      o.adaptor.D0(u, v, p);
    else
      o.D0(u, v, p);
  } else {
    if (cached)
      o.adaptor.D1(u, v, p, a, b);
    else
      o.D1(u, v, p, a, b);
  }
  e.p = Vec3<double>(p.X(), p.Y(), p.Z());
  e.su = Vec3<double>(a.X(), a.Y(), a.Z());
  e.sv = Vec3<double>(b.X(), b.Y(), b.Z());
  return e;
}

// Every pair on both sides; the worst gap of the point and of the
// derivatives, each relative to the largest value of its kind.
template <class T>
double MaxRelDiff(const NurbsSurface<T>& s, const OcctSurface& o, bool cached, bool der,
                  const std::vector<double>& uv, const std::vector<T>& t, bool hinted) {
  double gap[2] = {}, size[2] = {};
  SurfHint<T> hint;
  for (int k = 0; k < kParams; ++k) {
    const Eval x = EvalOurs(s, t[2 * k], t[2 * k + 1], der, hinted ? &hint : nullptr);
    const Eval y = EvalPeer(o, cached, uv[2 * k], uv[2 * k + 1], der);
    gap[0] = std::max(gap[0], (x.p - y.p).Len());
    size[0] = std::max(size[0], y.p.Len());
    if (der) {
      gap[1] = std::max({gap[1], (x.su - y.su).Len(), (x.sv - y.sv).Len()});
      size[1] = std::max({size[1], y.su.Len(), y.sv.Len()});
    }
  }
  return std::max(RelDiff(gap[0], size[0]), der ? RelDiff(gap[1], size[1]) : 0.0);
}

#endif

// Arguments: derivatives (0: point, 1: point and Su, Sv), shuffled (0: in
// order, 1: shuffled), cached peer (0: BSplSLib, 1: GeomAdaptor_Surface).
template <class T>
void BM_NurbsSurfaceEval(benchmark::State& state) {
  const BenchSheet<T> sheet;
  const NurbsSurface<T>& s = sheet.s;
  const bool der = state.range(0) != 0;
  const bool shuffled = state.range(1) != 0;
  const bool cached = state.range(2) != 0;
  const bool hinted = !shuffled;
  const std::vector<double>& uv = Params(shuffled);
  std::vector<T> t(uv.begin(), uv.end());
  auto ours = [&] {
    double sink = 0;
    SurfHint<T> hint;
    for (int k = 0; k < kParams; ++k) {
      const Eval e = EvalOurs(s, t[2 * k], t[2 * k + 1], der, hinted ? &hint : nullptr);
      sink += der ? e.su.x + e.sv.y : e.p.x;
    }
    benchmark::DoNotOptimize(sink);
  };
#ifdef ZARVO_HAVE_OCCT
  const BenchSheet<double> ref;
  const OcctSurface o(ref.s);
  const double rel = MaxRelDiff(s, o, cached, der, uv, t, hinted);
  state.counters["rel_diff"] = rel;
  const double allowed = sizeof(T) == sizeof(double) ? 1e-12 : 1e-5;
  if (!(rel <= allowed)) {
    FailCheck(state, "points or derivatives differ from OpenCASCADE's by " + Num(rel) + " relative");
    return;
  }
  auto peer = [&] {
    double sink = 0;
    for (int k = 0; k < kParams; ++k) {
      const Eval e = EvalPeer(o, cached, uv[2 * k], uv[2 * k + 1], der);
      sink += der ? e.su.x + e.sv.y : e.p.x;
    }
    benchmark::DoNotOptimize(sink);
  };
  RunRatio(state, cached ? "OpenCASCADE GeomAdaptor_Surface" : "OpenCASCADE BSplSLib", ours, peer);
  // Points per second of each side (the counters above are per call of
  // kParams points).
  for (const char* side : {"ours", "peer"}) {
    const double ns = state.counters[std::string(side) + "_ns"];
    state.counters[std::string(side) + "_pts_per_s"] = ns > 0 ? kParams / ns * 1e9 : 0;
  }
#else
  (void)cached;
  RunOurs(state, "OpenCASCADE (libocct-*-dev)", ours);
#endif
  state.SetItemsProcessed(state.iterations() * kParams);
}
BENCHMARK(BM_NurbsSurfaceEval<double>)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"derivs", "shuffled", "cached_peer"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsSurfaceEval<float>)
    ->ArgsProduct({{0, 1}, {1}, {0}})
    ->ArgNames({"derivs", "shuffled", "cached_peer"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
