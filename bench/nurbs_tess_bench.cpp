// Display tessellation of NURBS surfaces against GLU's NURBS tessellator on
// the same rational bicubic of 10 x 10 spans, at chord tolerances of 1e-2,
// 1e-3 and 1e-4 of the surface's size. Ours: the least iso density whose
// every cell centre lies within the tolerance of its cell's bilinear patch
// (found once, as a display would keep it), then points and normals at that
// density and two triangles per cell. GLU: gluNurbsSurface in tessellator
// mode with the same object-space tolerance, sampling matrices loaded by
// hand, triangles counted in the callbacks. Counters: ours_tps and
// peer_tps (triangles per second), ratio = peer_tps / ours_tps (time per
// triangle, ours over GLU: below 1 ours is faster). Without GLU only our
// side runs and the label says so. BM_NurbsDisplayMesh times the display
// mesh the host's surface polygons use (NurbsFreeze<float>::AllocNSurf with
// normals and texture weights) against the same GLU run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/math/VectorArray.h"
#include "geometry/nurbs/NurbsFreeze.h"
#include "geometry/surfaces/NurbsSurface.h"

#ifdef ZARVO_HAVE_GLU
#include "bench/GluCount.h"
#endif

namespace {

constexpr int kSpans = 10;
constexpr int kNet = kSpans + 3;

struct TessSheet {
  Points<float> pts;
  NurbsSurface<float> s{pts};
  float size = 0;

  TessSheet() {
    BenchLcg rng(0xD1B54A32D192ED03ULL);
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, kNet, kNet);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, kNet, kNet);
    for (int i = 0; i < kNet; ++i) {
      for (int j = 0; j < kNet; ++j) {
        const double z = 1.5 * std::sin(0.7 * i) * std::cos(0.5 * j) + 0.3 * rng.Next();
        idx.rows[i][j] = pts.AddNewPoint(Vec3<float>(float(i + 0.3 * rng.Next()), float(j + 0.3 * rng.Next()),
                                                     float(z)),
                                         kNet * kNet);
        w.rows[i][j] = 0.5 + rng.Next();
      }
    }
    s.AllocGrid(idx, &w);
    s.RefreshBox();
    size = (s.box.max - s.box.min).Len();
  }
};

const TessSheet& Sheet() {
  static const TessSheet sheet;
  return sheet;
}

// Every cell centre within tol of the mean of its four corners.
bool DensityHolds(const NurbsSurface<float>& s, int n, float tol) {
  DynamicArray<float> us, vs;
  s.knotU.CalcIsoT(us, n, false, IsoRangeEndIfOpen);
  s.knotV.CalcIsoT(vs, n, false, IsoRangeEndIfOpen);
  VectorArray<Vec3<float>, float> p;
  s.EvalIsoPntsNorms(p, nullptr, n, IsoRangeEndIfOpen);
  const int nu = us.count;
  for (int b = 0; b + 1 < vs.count; ++b) {
    for (int a = 0; a + 1 < nu; ++a) {
      const Vec3<float> mean = (p.items[b * nu + a] + p.items[b * nu + a + 1] + p.items[(b + 1) * nu + a] +
                                p.items[(b + 1) * nu + a + 1]) *
                               0.25f;
      Vec3<float> c;
      s.CalcPnt(c, 0.5f * (us.items[a] + us.items[a + 1]), 0.5f * (vs.items[b] + vs.items[b + 1]));
      if ((c - mean).Len() > tol) return false;
    }
  }
  return true;
}

int LeastDensity(const NurbsSurface<float>& s, float tol) {
  int hi = 1;
  while (!DensityHolds(s, hi, tol) && hi < 1024) hi *= 2;
  int lo = hi / 2;  // fails (or 0)
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (DensityHolds(s, mid, tol))
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

// Points, normals and the triangle list of one tessellation; the number of
// triangles.
long TessellateOurs(const NurbsSurface<float>& s, int n, VectorArray<Vec3<float>, float>& p,
                    VectorArray<Vec3<float>, float>& nrm, std::vector<int>& tri) {
  p.count = 0;
  nrm.count = 0;
  const Vec2<int> c = s.EvalIsoPntsNorms(p, &nrm, n, IsoRangeEndIfOpen);
  tri.resize(static_cast<size_t>(6) * (c.x - 1) * (c.y - 1));
  int* t = tri.data();
  for (int b = 0; b + 1 < c.y; ++b) {
    for (int a = 0; a + 1 < c.x; ++a) {
      const int k = b * c.x + a;
      t[0] = k;
      t[1] = k + 1;
      t[2] = k + c.x + 1;
      t[3] = k;
      t[4] = k + c.x + 1;
      t[5] = k + c.x;
      t += 6;
    }
  }
  return static_cast<long>(tri.size() / 3);
}

#ifdef ZARVO_HAVE_GLU
struct GluSheet {
  std::vector<GLfloat> knotsU, knotsV, ctl;  // ctl: (w x, w y, w z, w), V fastest
  GLUnurbs* nurb = nullptr;

  explicit GluSheet(const NurbsSurface<float>& s, float tol) {
    for (int k = 0; k < s.knotU.count; ++k) knotsU.push_back(s.knotU.items[k]);
    for (int k = 0; k < s.knotV.count; ++k) knotsV.push_back(s.knotV.items[k]);
    for (int i = 0; i < s.CountU(); ++i) {
      for (int j = 0; j < s.CountV(); ++j) {
        const Vec4<float>& p = s.net.rows[i][j].pw;
        ctl.insert(ctl.end(), {p.x, p.y, p.z, p.w});
      }
    }
    nurb = gluNewNurbsRenderer();
    gluNurbsProperty(nurb, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, GLU_OBJECT_PARAMETRIC_ERROR);
    gluNurbsProperty(nurb, GLU_PARAMETRIC_TOLERANCE, tol);
    gluNurbsProperty(nurb, GLU_AUTO_LOAD_MATRIX, GL_FALSE);
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    const GLfloat id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLint view[4] = {0, 0, 1000, 1000};
    gluLoadSamplingMatrices(nurb, id, id, view);
    GluCount::Attach(nurb, true);
  }
  ~GluSheet() { gluDeleteNurbsRenderer(nurb); }

  long Tessellate(GluCount& c) {
    c.tris = 0;
    gluNurbsCallbackData(nurb, &c);
    gluBeginSurface(nurb);
    gluNurbsSurface(nurb, static_cast<GLint>(knotsU.size()), knotsU.data(), static_cast<GLint>(knotsV.size()),
                    knotsV.data(), 4 * kNet, 4, ctl.data(), 4, 4, GL_MAP2_VERTEX_4);
    gluEndSurface(nurb);
    return c.tris;
  }
};
#endif

void BM_NurbsTessellate(benchmark::State& state) {
  const TessSheet& sh = Sheet();
  const float tol = sh.size * static_cast<float>(std::pow(10.0, -static_cast<double>(state.range(0))));
  const int n = LeastDensity(sh.s, tol);
  VectorArray<Vec3<float>, float> p, nrm;
  std::vector<int> tri;
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  long oursTris = 0, peerTris = 0;
#ifdef ZARVO_HAVE_GLU
  GluSheet glu(sh.s, tol);
  GluCount count;
#endif
  for (auto _ : state) {
    const auto t0 = Clock::now();
    oursTris += TessellateOurs(sh.s, n, p, nrm, tri);
    benchmark::DoNotOptimize(p.items);
    benchmark::DoNotOptimize(nrm.items);
    benchmark::DoNotOptimize(tri.data());
    const auto t1 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
#ifdef ZARVO_HAVE_GLU
    peerTris += glu.Tessellate(count);
    benchmark::DoNotOptimize(count.sink);
    tPeer += std::chrono::duration<double>(Clock::now() - t1).count();
#endif
  }
  const double oursTps = tOurs > 0 ? oursTris / tOurs : 0;
  state.counters["density"] = n;
  state.counters["ours_tris"] = static_cast<double>(oursTris) / static_cast<double>(state.iterations());
  state.counters["ours_tps"] = oursTps;
#ifdef ZARVO_HAVE_GLU
  const double peerTps = tPeer > 0 ? peerTris / tPeer : 0;
  state.counters["peer_tris"] = static_cast<double>(peerTris) / static_cast<double>(state.iterations());
  state.counters["peer_tps"] = peerTps;
  state.counters["ours_ns"] = oursTris > 0 ? tOurs / static_cast<double>(oursTris) * 1e9 : 0;
  state.counters["peer_ns"] = peerTris > 0 ? tPeer / static_cast<double>(peerTris) * 1e9 : 0;
  state.counters["ratio"] = oursTps > 0 ? peerTps / oursTps : 0;
  state.SetLabel("GLU");
#else
  (void)peerTris;
  (void)tPeer;
  state.counters["ours_ns"] = oursTris > 0 ? tOurs / static_cast<double>(oursTris) * 1e9 : 0;
  state.SetLabel("skipped: GLU not installed");
#endif
}

// The display mesh as the host's surface polygons take it: NurbsFreeze with
// normals and texture weights, one object emptied between runs as its
// caller does. Triangles: two per quad.
long DisplayOurs(NurbsFreeze<float>& f, const NurbsSurface<float>& s, int n) {
  f.pnts.count = 0;
  f.norms.count = 0;
  f.srcI.count = 0;
  f.srcW.count = 0;
  f.pols.count = 0;
  f.outlines.Reset();
  f.polSize = f.quadsU = f.quadsV = 0;
  f.AllocNSurf(s, n, true, true);
  return 2L * f.quadsU * f.quadsV;
}

void BM_NurbsDisplayMesh(benchmark::State& state) {
  const TessSheet& sh = Sheet();
  const float tol = sh.size * static_cast<float>(std::pow(10.0, -static_cast<double>(state.range(0))));
  const int n = LeastDensity(sh.s, tol);
  NurbsFreeze<float> f;
  // The mesh must be the grid the density asks for, with its normals and
  // weights, before anything is timed.
  {
    VectorArray<Vec3<float>, float> p, nrm;
    std::vector<int> tri;
    const long want = TessellateOurs(sh.s, n, p, nrm, tri);
    if (DisplayOurs(f, sh.s, n) != want || f.pnts.count != p.count || f.norms.count != p.count ||
        f.srcW.count != 4 * p.count) {
      state.SkipWithError("display mesh differs from the iso grid");
      return;
    }
  }
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  long oursTris = 0, peerTris = 0;
#ifdef ZARVO_HAVE_GLU
  GluSheet glu(sh.s, tol);
  GluCount count;
#endif
  for (auto _ : state) {
    const auto t0 = Clock::now();
    oursTris += DisplayOurs(f, sh.s, n);
    benchmark::DoNotOptimize(f.pnts.items);
    benchmark::DoNotOptimize(f.srcW.items);
    const auto t1 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
#ifdef ZARVO_HAVE_GLU
    peerTris += glu.Tessellate(count);
    benchmark::DoNotOptimize(count.sink);
    tPeer += std::chrono::duration<double>(Clock::now() - t1).count();
#endif
  }
  const double oursTps = tOurs > 0 ? oursTris / tOurs : 0;
  state.counters["density"] = n;
  state.counters["ours_tris"] = static_cast<double>(oursTris) / static_cast<double>(state.iterations());
  state.counters["ours_tps"] = oursTps;
  state.counters["ours_ns"] = oursTris > 0 ? tOurs / static_cast<double>(oursTris) * 1e9 : 0;
#ifdef ZARVO_HAVE_GLU
  const double peerTps = tPeer > 0 ? peerTris / tPeer : 0;
  state.counters["peer_tris"] = static_cast<double>(peerTris) / static_cast<double>(state.iterations());
  state.counters["peer_tps"] = peerTps;
  state.counters["peer_ns"] = peerTris > 0 ? tPeer / static_cast<double>(peerTris) * 1e9 : 0;
  state.counters["ratio"] = oursTps > 0 ? peerTps / oursTps : 0;
  state.SetLabel("GLU");
#else
  (void)peerTris;
  (void)tPeer;
  state.SetLabel("skipped: GLU not installed");
#endif
}

}  // namespace

// Argument k: chord tolerance 10^-k of the surface's size.
BENCHMARK(BM_NurbsTessellate)->Arg(2)->Arg(3)->Arg(4)->ArgName("tol_exp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsDisplayMesh)->Arg(2)->Arg(3)->Arg(4)->ArgName("tol_exp")->Unit(benchmark::kMillisecond);
