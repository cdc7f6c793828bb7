// Freezing NURBS surfaces into polygons against GLU's NURBS tessellator: a
// 10 x 10 patchwork of 100 bicubic surfaces (7 x 7 control points, four
// spans each way) sharing their edges' control points, at densities 4 and
// 16. Ours: a freeze object per surface, the shared curved edges found and
// welded, the points numbered and the quads built (the object's point
// topology is built once beforehand, as the operation has it). GLU:
// gluNurbsSurface per surface in tessellator mode, sampling by domain
// distance with as many steps per parameter unit as our grid has cells, its
// vertices stored as the callbacks hand them out (what a host keeps of a
// freeze). Both make the same number of cells: our 6 * density per
// direction split evenly over the four spans is a whole number of GLU steps
// per span at both densities.
//
// Before timing, both sides' results are compared: GLU's triangles must be
// two per quad of ours, and the two meshes' areas must agree within 1e-3
// relative. Not closer: GLU samples evenly in the parameter and in single
// precision, ours at the knot averages, so the two meshes are different
// piecewise-flat pictures of the same surface.
//
// Both sides' results are kept until the clock stops, as a host keeps
// them, and freed untimed. Ours samples the surfaces with up to four
// threads and has the pages of its quads mapped in beforehand likewise (the
// element pool's reservation), as the freeze command does; GLU runs on one.
//
// Freezing is a command a modeller runs once: its time depends on the
// heap's state (a run at density 16 keeps some 920 000 quads, over 300 MB),
// so each density is timed twice, with the C library's allocator as a host
// leaves it: "first run", each side alone in a fresh process, and
// "steady", again and again in one process after an untimed run. Counters
// as in BenchRatio.h: ours_ns and peer_ns per run over all 100 surfaces,
// ratio = ours / peer (below 1 ours is faster). Without GLU only our side
// runs and the label says so.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/FrezeESur.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"

#ifdef ZARVO_HAVE_GLU
#include "bench/GluCount.h"
#endif

namespace {

constexpr int kSide = 10;  // surfaces per side of the patchwork
constexpr int kNet = 7;    // control points per surface and direction

struct Patchwork {
  Nurbs<double> n;

  Patchwork() {
    BenchLcg rng(0x9E3779B97F4A7C15ULL);
    const int m = kSide * (kNet - 1) + 1;
    std::vector<int> lattice(static_cast<size_t>(m) * m);
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) {
        const double z = 0.8 * std::sin(0.3 * i) * std::cos(0.25 * j) + 0.2 * rng.Next();
        lattice[static_cast<size_t>(i) * m + j] =
            n.points.AddNewPoint(Vec3<double>(i + 0.2 * rng.Next(), j + 0.2 * rng.Next(), z), m * m);
      }
    }
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, kNet, kNet);
    for (int a = 0; a < kSide; ++a) {
      for (int b = 0; b < kSide; ++b) {
        for (int i = 0; i < kNet; ++i)
          for (int j = 0; j < kNet; ++j)
            idx.rows[i][j] = lattice[static_cast<size_t>(a * (kNet - 1) + i) * m + b * (kNet - 1) + j];
        auto* s = new NurbsSurface<double>(n.points);
        s->AllocGrid(idx);
        s->elemI = n.elements.count;
        n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                          static_cast<Element<double>*>(s), kSide * kSide);
      }
    }
    n.AllocPntTopo();
  }
};

const Patchwork& Work() {
  static const Patchwork w;
  return w;
}

// One freeze of every surface, kept as a host keeps a freeze's result: the
// freeze objects, their shared edges and the polygons live until the run
// is dropped, after the clock stops (as GLU's stored vertices do).
struct FreezeRun {
  Container<FrezeESur<double>> surfs;
  Container<FEdge<double>> edges;
  Container<Element<double>> out;

  FreezeRun(const Nurbs<double>& n, int density) {
    surfs.ReAllocMem(n.elements.count);
    for (int i = 0; i < n.elements.count; ++i) {
      auto* f =
          new FrezeGridESur<double>(*static_cast<const GridSurface<double>*>(n.elements.items[i]), density, false);
      surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<FrezeESur<double>*>(f), 1);
    }
    FrezeESur<double>::SampleAll(surfs);
    FrezeESur<double>::CreateFEdge(edges, surfs, n);
    NewPntCnt cnt;
    FrezeESur<double>::Merge(cnt, surfs, edges);
    const int total = static_cast<int>(FrezeESur<double>::ReserveFreezeOut(surfs));
    for (int i = 0; i < surfs.count; ++i) surfs.items[i]->CalcFreezeSurfOut(out, n.points, total);
  }

  // The area of the polygons (a quad as two triangles over its 0-2
  // diagonal).
  double Area() const {
    double area = 0;
    for (int i = 0; i < out.count; ++i) {
      const auto* q = dynamic_cast<const Quad<double>*>(out.items[i]);
      if (!q) continue;
      const Vec3<double>& a = q->corners.items[0].cp;
      const Vec3<double>& b = q->corners.items[1].cp;
      const Vec3<double>& c = q->corners.items[2].cp;
      const Vec3<double>& d = q->corners.items[3].cp;
      Vec3<double> x, y;
      x.Cross(b - a, c - a);
      y.Cross(c - a, d - a);
      area += 0.5 * (x.Len() + y.Len());
    }
    return area;
  }
};

#ifdef ZARVO_HAVE_GLU
// Every surface's knots and homogeneous control points (V fastest).
struct GluWork {
  std::vector<std::vector<GLfloat>> knotsU, knotsV, ctl;
  GLUnurbs* nurb = nullptr;

  GluWork(const Nurbs<double>& n, int density) {
    for (int k = 0; k < n.elements.count; ++k) {
      const auto* s = static_cast<const NurbsSurface<double>*>(n.elements.items[k]);
      std::vector<GLfloat> ku, kv, c;
      for (int i = 0; i < s->knotU.count; ++i) ku.push_back(static_cast<GLfloat>(s->knotU.items[i]));
      for (int i = 0; i < s->knotV.count; ++i) kv.push_back(static_cast<GLfloat>(s->knotV.items[i]));
      for (int i = 0; i < s->CountU(); ++i) {
        for (int j = 0; j < s->CountV(); ++j) {
          const Vec4<double>& p = s->net.rows[i][j].pw;
          c.insert(c.end(), {GLfloat(p.x), GLfloat(p.y), GLfloat(p.z), GLfloat(p.w)});
        }
      }
      knotsU.push_back(ku);
      knotsV.push_back(kv);
      ctl.push_back(c);
    }
    // Our grid has (kNet - 1) * density cells across the parameter range.
    const auto* s0 = static_cast<const NurbsSurface<double>*>(n.elements.items[0]);
    const double range = s0->knotU.EndT() - s0->knotU.StartT();
    const GLfloat steps = static_cast<GLfloat>((kNet - 1) * density / range);
    nurb = gluNewNurbsRenderer();
    gluNurbsProperty(nurb, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, GLU_DOMAIN_DISTANCE);
    gluNurbsProperty(nurb, GLU_U_STEP, steps);
    gluNurbsProperty(nurb, GLU_V_STEP, steps);
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    GluCount::Attach(nurb);
  }
  ~GluWork() { gluDeleteNurbsRenderer(nurb); }

  long Tessellate(GluCount& c) {
    c.Clear();
    gluNurbsCallbackData(nurb, &c);
    for (size_t k = 0; k < ctl.size(); ++k) {
      gluBeginSurface(nurb);
      gluNurbsSurface(nurb, static_cast<GLint>(knotsU[k].size()), knotsU[k].data(),
                      static_cast<GLint>(knotsV[k].size()), knotsV[k].data(), 4 * kNet, 4, ctl[k].data(), 4, 4,
                      GL_MAP2_VERTEX_4);
      gluEndSurface(nurb);
    }
    return c.tris;
  }
};
#endif

// Times one side's freeze of the patchwork at density, in this process.
double TimeOne(bool ours, int density) {
  using Clock = std::chrono::steady_clock;
  const Patchwork& w = Work();
  if (ours) {
    const auto t0 = Clock::now();
    const FreezeRun run(w.n, density);
    benchmark::DoNotOptimize(run.out.items);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
#ifdef ZARVO_HAVE_GLU
  GluWork glu(w.n, density);
  GluCount count(true);
  const auto t0 = Clock::now();
  benchmark::DoNotOptimize(glu.Tessellate(count));
  benchmark::DoNotOptimize(count.xyz.data());
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
#else
  return -1;
#endif
}

const FreshJob kFresh[] = {
    {"freeze_ours_4", [] { return TimeOne(true, 4); }},
    {"freeze_ours_16", [] { return TimeOne(true, 16); }},
    {"freeze_glu_4", [] { return TimeOne(false, 4); }},
    {"freeze_glu_16", [] { return TimeOne(false, 16); }},
};

// Both sides once, untimed: the same cells and the same area, else the row
// fails. True when the row may be timed.
bool CheckSame([[maybe_unused]] benchmark::State& state, [[maybe_unused]] int density) {
#ifdef ZARVO_HAVE_GLU
  const Patchwork& w = Work();
  const FreezeRun run(w.n, density);
  const double oursArea = run.Area();
  const long polys = run.out.count;
  GluWork glu(w.n, density);
  GluCount count(true);
  const long tris = glu.Tessellate(count);
  const double peerArea = count.Area();
  state.counters["ours_polys"] = static_cast<double>(polys);
  state.counters["peer_tris"] = static_cast<double>(tris);
  if (tris != 2 * polys) {
    FailCheck(state, "GLU made " + std::to_string(tris) + " triangles, ours " + std::to_string(polys) + " quads");
    return false;
  }
  const double rel = std::fabs(oursArea - peerArea) / peerArea;
  state.counters["area_rel_diff"] = rel;
  if (!(rel <= 1e-3)) {
    FailCheck(state, "areas differ by " + Num(rel) + " relative (ours " + Num(oursArea) +
                         ", GLU " + Num(peerArea) + ")");
    return false;
  }
#endif
  return true;
}

// The steady state: both sides again and again in this process.
void BM_FreezeSurfaces_steady(benchmark::State& state) {
  const Patchwork& w = Work();
  const int density = static_cast<int>(state.range(0));
  if (!CheckSame(state, density)) return;
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
#ifdef ZARVO_HAVE_GLU
  GluWork glu(w.n, density);
  GluCount count(true);
  benchmark::DoNotOptimize(glu.Tessellate(count));
#endif
  std::unique_ptr<FreezeRun> run = std::make_unique<FreezeRun>(w.n, density);
  for (auto _ : state) {
    run.reset();  // the last result dropped before the clock starts
    const auto t0 = Clock::now();
    run = std::make_unique<FreezeRun>(w.n, density);
    benchmark::DoNotOptimize(run->out.items);
    const auto t1 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
#ifdef ZARVO_HAVE_GLU
    benchmark::DoNotOptimize(glu.Tessellate(count));
    benchmark::DoNotOptimize(count.xyz.data());
    tPeer += std::chrono::duration<double>(Clock::now() - t1).count();
#endif
  }
  const double runs = static_cast<double>(state.iterations());
#ifdef ZARVO_HAVE_GLU
  ReportRatio(state, "GLU", tOurs, tPeer, runs);
#else
  (void)tPeer;
  ReportSkipped(state, "GLU", tOurs, runs);
#endif
}

// The first run: each side once in a fresh process per iteration.
void BM_FreezeSurfaces_first_run(benchmark::State& state) {
  const int density = static_cast<int>(state.range(0));
  if (!CheckSame(state, density)) return;
  const std::string d = std::to_string(density);
#ifdef ZARVO_HAVE_GLU
  const std::string peerJob = "freeze_glu_" + d;
#else
  const std::string peerJob;
#endif
  RunFreshRatio(state, "GLU", "freeze_ours_" + d, peerJob);
}

}  // namespace

// Argument: the freeze density (divisions per iso span).
BENCHMARK(BM_FreezeSurfaces_first_run)
    ->Arg(4)
    ->Arg(16)
    ->ArgName("density")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreezeSurfaces_steady)->Arg(4)->Arg(16)->ArgName("density")->Unit(benchmark::kMillisecond);
