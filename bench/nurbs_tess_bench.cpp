// Display tessellation of NURBS surfaces against GLU's NURBS tessellator on
// the same rational bicubic of 10 x 10 spans, at chord tolerances of 1e-2,
// 1e-3 and 1e-4 of the surface's size. Ours: the density choice for the
// tolerance (each interval between control-point peaks divided on its
// own), then points and normals at those parameters and two triangles per
// cell (NurbsSurface::CalcChordIsoT, EvalIsoPntsNorms). GLU:
// gluNurbsSurface in tessellator mode with the same object-space tolerance
// (sampling matrices loaded by hand first, then the sampling method and the
// tolerance: set the other way round GLU samples 100 to 200 times
// finer than asked), its vertices and normals stored as the callbacks hand
// them out. GLU decides its sampling inside every call, so it is timed
// beside two of ours: "first display" (the density choice, then the
// tessellation into fresh arrays) and "redisplay" (the density kept, the
// arrays reused). Counters: ours_ns and peer_ns per call, ratio = ours /
// peer (below 1 ours is faster); ours_tris and peer_tris the triangles each
// side makes, tri_ratio = ours_tris / peer_tris.
//
// Before timing, ours must meet the tolerance (every grid edge's and cell's
// midpoint within it of the surface), every triangle of both sides must lie
// within it (its centroid and edge midpoints from their nearest surface
// points, found by Gauss-Newton steps; counters ours_gap_tol and
// peer_gap_tol give the farthest over the tolerance), and both meshes'
// areas must agree within the tolerance relative to the size (they are
// different flat pictures of one surface, each within the tolerance of it). Without GLU only our side runs
// and the label says so. BM_NurbsDisplayMesh times the display mesh the
// host's surface polygons use (NurbsFreeze<float>::AllocNSurf with normals
// and texture weights, at the chosen density) against the same GLU run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/math/VectorArray.h"
#include "geometry/nurbs/NurbsFreeze.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfaceSearch.h"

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

// The parameters chosen for tol.
struct IsoT {
  DynamicArray<float> us, vs;
};

// The grid of those parameters follows the surface within tol (the density
// choice's own test, NurbsSurface::CalcChordGaps).
bool DensityHolds(const NurbsSurface<float>& s, const IsoT& n, float tol) {
  const Vec3<float> g = s.CalcChordGaps(n.us, n.vs);
  return g.x <= tol && g.y <= tol && g.z <= tol;
}

// Points, normals and the triangle list of one tessellation; the number of
// triangles.
long TessellateOurs(const NurbsSurface<float>& s, const IsoT& n, VectorArray<Vec3<float>, float>& p,
                    VectorArray<Vec3<float>, float>& nrm, std::vector<int>& tri) {
  p.count = 0;
  nrm.count = 0;
  const Vec2<int> c = s.EvalIsoPntsNorms(p, &nrm, n.us, n.vs);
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

// The area of our triangles.
double Area(const VectorArray<Vec3<float>, float>& p, const std::vector<int>& tri) {
  double a = 0;
  for (size_t k = 0; k + 2 < tri.size(); k += 3) {
    Vec3<float> c;
    c.Cross(p.items[tri[k + 1]] - p.items[tri[k]], p.items[tri[k + 2]] - p.items[tri[k]]);
    a += 0.5 * c.Len();
  }
  return a;
}

// The distance of a point from the sheet: from the nearest of a grid of
// surface samples (filed by x and y, over which the sheet runs), or from a
// given start, Gauss-Newton steps to the foot of the perpendicular
// (PolishSurfFoot).
class SheetDistance {
 public:
  explicit SheetDistance(const NurbsSurface<float>& s) : s_(s) {
    const float u0 = s.knotU.StartT(), u1 = s.knotU.EndT(), v0 = s.knotV.StartT(), v1 = s.knotV.EndT();
    for (int i = 0; i <= kSamples; ++i)
      for (int j = 0; j <= kSamples; ++j) {
        Sample m;
        m.uv = Vec2<float>(u0 + (u1 - u0) * i / kSamples, v0 + (v1 - v0) * j / kSamples);
        s.CalcPnt(m.p, m.uv.x, m.uv.y);
        samples_.push_back(m);
        lo_[0] = std::min(lo_[0], m.p.x), lo_[1] = std::min(lo_[1], m.p.y);
        hi_[0] = std::max(hi_[0], m.p.x), hi_[1] = std::max(hi_[1], m.p.y);
      }
    cell_ = std::max(hi_[0] - lo_[0], hi_[1] - lo_[1]) / kCells;
    buckets_.resize(static_cast<size_t>(kCells + 1) * (kCells + 1));
    for (size_t k = 0; k < samples_.size(); ++k) buckets_[Bucket(Cx(samples_[k].p.x), Cy(samples_[k].p.y))].push_back(k);
  }

  // From the nearest sample.
  float operator()(const Vec3<float>& x) const {
    const int cx = Cx(x.x), cy = Cy(x.y);
    float best = std::numeric_limits<float>::max();
    Vec2<float> uv;
    for (int a = std::max(0, cx - 2); a <= std::min(kCells, cx + 2); ++a)
      for (int b = std::max(0, cy - 2); b <= std::min(kCells, cy + 2); ++b)
        for (const size_t k : buckets_[Bucket(a, b)]) {
          const float d = (samples_[k].p - x).Len();
          if (d < best) best = d, uv = samples_[k].uv;
        }
    return From(x, uv);
  }
  // From the start parameters uv.
  float From(const Vec3<float>& x, const Vec2<float>& uv) const {
    SurFoot<float, Vec3<float>> foot;
    foot.uv = uv;
    s_.CalcPnt(foot.pos, uv.x, uv.y);
    foot.dist = (foot.pos - x).Len();
    PolishSurfFoot(s_, foot, x);
    return (foot.pos - x).Len();
  }

 private:
  static constexpr int kSamples = 256, kCells = 128;
  struct Sample {
    Vec2<float> uv;
    Vec3<float> p;
  };
  int Cx(float x) const { return std::clamp(static_cast<int>((x - lo_[0]) / cell_), 0, kCells); }
  int Cy(float y) const { return std::clamp(static_cast<int>((y - lo_[1]) / cell_), 0, kCells); }
  size_t Bucket(int a, int b) const { return static_cast<size_t>(a) * (kCells + 1) + b; }

  const NurbsSurface<float>& s_;
  std::vector<Sample> samples_;
  std::vector<std::vector<size_t>> buckets_;
  float lo_[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  float hi_[2] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  float cell_ = 1;
};

const SheetDistance& Distance() {
  static const SheetDistance d(Sheet().s);
  return d;
}

// The farthest of every triangle's centroid and edge midpoints from the
// sheet. corner(i) is the position of vertex i; start(i, j, k, w) the
// parameters to start the foot search of the point with weights w on the
// corners from (a null start searches the samples).
template <class Corner, class Start>
float TriangleGap(long tris, Corner corner, Start start) {
  float worst = 0;
  static const float kw[4][3] = {{1 / 3.f, 1 / 3.f, 1 / 3.f}, {0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}};
  for (long t = 0; t < tris; ++t)
    for (const auto& w : kw) {
      Vec3<float> c[3];
      corner(t, c);
      const Vec3<float> x = c[0] * w[0] + c[1] * w[1] + c[2] * w[2];
      Vec2<float> uv;
      worst = std::max(worst, start(t, w, uv) ? Distance().From(x, uv) : Distance()(x));
    }
  return worst;
}

// Ours: the triangles of the grid us x vs, each searched from the
// parameters its point has in its cell.
float OursTriangleGap(const IsoT& n, const VectorArray<Vec3<float>, float>& p, const std::vector<int>& tri) {
  const int w = n.us.count;
  return TriangleGap(
      static_cast<long>(tri.size() / 3),
      [&](long t, Vec3<float>* c) {
        for (int k = 0; k < 3; ++k) c[k] = p.items[tri[3 * t + k]];
      },
      [&](long t, const float* wt, Vec2<float>& uv) {
        uv = Vec2<float>(0, 0);
        for (int k = 0; k < 3; ++k) {
          const int i = tri[3 * t + k];
          uv.x += wt[k] * n.us.items[i % w];
          uv.y += wt[k] * n.vs.items[i / w];
        }
        return true;
      });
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
    // The matrices first: loading them resets the sampling GLU derives from
    // the method and tolerance set before.
    gluNurbsProperty(nurb, GLU_AUTO_LOAD_MATRIX, GL_FALSE);
    const GLfloat id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const GLint view[4] = {0, 0, 1000, 1000};
    gluLoadSamplingMatrices(nurb, id, id, view);
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, GLU_OBJECT_PARAMETRIC_ERROR);
    gluNurbsProperty(nurb, GLU_PARAMETRIC_TOLERANCE, tol);
    GluCount::Attach(nurb, true);
  }
  ~GluSheet() { gluDeleteNurbsRenderer(nurb); }

  long Tessellate(GluCount& c) {
    c.Clear();
    gluNurbsCallbackData(nurb, &c);
    gluBeginSurface(nurb);
    gluNurbsSurface(nurb, static_cast<GLint>(knotsU.size()), knotsU.data(), static_cast<GLint>(knotsV.size()),
                    knotsV.data(), 4 * kNet, 4, ctl.data(), 4, 4, GL_MAP2_VERTEX_4);
    gluEndSurface(nurb);
    return c.tris;
  }
};
#endif

float Tolerance(const TessSheet& sh, int exp10) {
  return sh.size * static_cast<float>(std::pow(10.0, -static_cast<double>(exp10)));
}

// Both sides once, untimed: ours within the tolerance, both meshes of the
// same area within it. True when the row may be timed.
bool CheckSame(benchmark::State& state, const TessSheet& sh, float tol) {
  IsoT n;
  sh.s.CalcChordIsoT(n.us, n.vs, tol);
  VectorArray<Vec3<float>, float> p, nrm;
  std::vector<int> tri;
  const long oursTris = TessellateOurs(sh.s, n, p, nrm, tri);
  state.counters["iso_u"] = n.us.count;
  state.counters["iso_v"] = n.vs.count;
  state.counters["ours_tris"] = static_cast<double>(oursTris);
  if (!DensityHolds(sh.s, n, tol)) {
    FailCheck(state, "our grid of " + std::to_string(n.us.count) + " x " + std::to_string(n.vs.count) +
                         " values misses the tolerance");
    return false;
  }
  // Every triangle shown lies within the tolerance (once per tolerance: the
  // search for the feet takes a while).
  static std::map<float, std::pair<float, float>> gaps;  // tolerance: ours, GLU's (-1: not run)
  if (!gaps.count(tol)) gaps[tol] = {OursTriangleGap(n, p, tri), -1.f};
  state.counters["ours_gap_tol"] = gaps[tol].first / tol;
  if (!(gaps[tol].first <= tol)) {
    FailCheck(state, "our triangles leave the surface by " + Num(gaps[tol].first / tol) + " x the tolerance");
    return false;
  }
#ifdef ZARVO_HAVE_GLU
  GluSheet glu(sh.s, tol);
  GluCount count(true);
  const long peerTris = glu.Tessellate(count);
  state.counters["peer_tris"] = static_cast<double>(peerTris);
  state.counters["tri_ratio"] = peerTris > 0 ? static_cast<double>(oursTris) / static_cast<double>(peerTris) : 0;
  if (gaps[tol].second < 0) {
    std::vector<long> gt;
    count.ForEachTriangle([&](long i, long j, long k) { gt.insert(gt.end(), {i, j, k}); });
    gaps[tol].second = TriangleGap(
        static_cast<long>(gt.size() / 3),
        [&](long t, Vec3<float>* c) {
          for (int k = 0; k < 3; ++k) {
            const float* v = &count.xyz[static_cast<size_t>(3 * gt[static_cast<size_t>(3 * t + k)])];
            c[k] = Vec3<float>(v[0], v[1], v[2]);
          }
        },
        [](long, const float*, Vec2<float>&) { return false; });
  }
  state.counters["peer_gap_tol"] = gaps[tol].second / tol;
  if (!(gaps[tol].second <= tol)) {
    FailCheck(state, "GLU's triangles leave the surface by " + Num(gaps[tol].second / tol) + " x the tolerance");
    return false;
  }
  const double a = Area(p, tri), b = count.Area();
  const double rel = std::fabs(a - b) / b;
  state.counters["area_rel_diff"] = rel;
  if (!(rel <= tol / sh.size)) {
    FailCheck(state, "areas differ by " + Num(rel) + " relative, more than the tolerance");
    return false;
  }
#endif
  return true;
}

// first: the density choice and fresh arrays in every call (a surface shown
// for the first time); otherwise the density and the arrays are kept.
void RunTessellate(benchmark::State& state, bool first) {
  const TessSheet& sh = Sheet();
  const float tol = Tolerance(sh, static_cast<int>(state.range(0)));
  if (!CheckSame(state, sh, tol)) return;
  IsoT kept;
  sh.s.CalcChordIsoT(kept.us, kept.vs, tol);
  VectorArray<Vec3<float>, float> p, nrm;
  std::vector<int> tri;
  auto ours = [&] {
    if (first) {
      VectorArray<Vec3<float>, float> fp, fn;
      std::vector<int> ft;
      IsoT n;
      sh.s.CalcChordIsoT(n.us, n.vs, tol);
      benchmark::DoNotOptimize(TessellateOurs(sh.s, n, fp, fn, ft));
      benchmark::DoNotOptimize(fp.items);
      benchmark::DoNotOptimize(fn.items);
      benchmark::DoNotOptimize(ft.data());
    } else {
      benchmark::DoNotOptimize(TessellateOurs(sh.s, kept, p, nrm, tri));
      benchmark::DoNotOptimize(p.items);
      benchmark::DoNotOptimize(nrm.items);
      benchmark::DoNotOptimize(tri.data());
    }
  };
#ifdef ZARVO_HAVE_GLU
  GluSheet glu(sh.s, tol);
  GluCount count(true);
  auto peer = [&] {
    if (first) {
      GluCount fresh(true);
      benchmark::DoNotOptimize(glu.Tessellate(fresh));
      benchmark::DoNotOptimize(fresh.xyz.data());
      benchmark::DoNotOptimize(fresh.nxyz.data());
    } else {
      benchmark::DoNotOptimize(glu.Tessellate(count));
      benchmark::DoNotOptimize(count.xyz.data());
      benchmark::DoNotOptimize(count.nxyz.data());
    }
  };
  RunRatio(state, "GLU", ours, peer);
#else
  RunOurs(state, "GLU", ours);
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
  const Vec2<int> chosen = sh.s.CalcChordDensity(tol);
  const int n = chosen.x > chosen.y ? chosen.x : chosen.y;
  NurbsFreeze<float> f;
  // The mesh must be the grid the density asks for, with its normals and
  // weights, before anything is timed.
  {
    VectorArray<Vec3<float>, float> p, nrm;
    std::vector<int> tri;
    IsoT even;
    sh.s.knotU.CalcIsoT(even.us, n, false, IsoRangeWithEnd);
    sh.s.knotV.CalcIsoT(even.vs, n, false, IsoRangeWithEnd);
    const long want = TessellateOurs(sh.s, even, p, nrm, tri);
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
  GluCount count(true);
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

void BM_NurbsTessellate_first_display(benchmark::State& state) { RunTessellate(state, true); }
void BM_NurbsTessellate_redisplay(benchmark::State& state) { RunTessellate(state, false); }

}  // namespace

// Argument k: chord tolerance 10^-k of the surface's size.
BENCHMARK(BM_NurbsTessellate_first_display)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->ArgName("tol_exp")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsTessellate_redisplay)->Arg(2)->Arg(3)->Arg(4)->ArgName("tol_exp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsDisplayMesh)->Arg(2)->Arg(3)->Arg(4)->ArgName("tol_exp")->Unit(benchmark::kMillisecond);
