// Reading the NURBS objects of a host layer: LwNurbs over a layer of n
// stored objects (half cubic curves of 4 control points, half bicubic 4 x 4
// surfaces, all rational) served by the headless host, on one thread and on
// all, beside OpenCASCADE building the same curves and surfaces from their
// arrays (Geom_BSplineCurve, Geom_BSplineSurface; ratio below 1: ours is
// faster). Both sides make n objects over the same control points, weights
// and knots, hold all n until the call ends (a read's result is the whole
// set, freed with it) and then free them; the counts of objects and
// control points are checked to agree. Our side also pays the host's scans, records and tag texts and
// the decoding of the packed numbers, which the peer is handed as arrays.
//
// The headless host builds its records on the first scan of an edit and
// reuses them after (a real host keeps them all along), so a read before
// timing warms them.
//
// BM_LwNurbsBuildElements times the element building alone (CalcElem of
// every polygon over TrEvalClass) on 1, 2 and 4 workers, for its
// scaling: items_per_second of 4 workers over that of 1.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "bench/BenchRatio.h"
#include "bridge/LwNurbs.h"
#include "bridge/PackedNumbers.h"
#include "foundation/threads/TrEvalClass.h"
#include "geometry/surfaces/Element.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"

#ifdef ZARVO_HAVE_OCCT
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#endif

namespace {

// One stored object: its control points (indices into the pool) and
// weights; knots are the clamped cubic ones of 4 points, 0 0 0 0 1 1 1 1.
struct Stored {
  bool surface = false;
  std::vector<int> pts;
  std::vector<double> w;
};

struct Layer {
  std::unique_ptr<modeler::Host> host = std::make_unique<modeler::Host>();
  std::vector<std::array<double, 3>> pool;
  std::vector<Stored> objects;
  int controlPoints = 0;
};

std::string Text(const DynamicString<char>& s) { return s.Text(); }

std::unique_ptr<Layer> MakeLayer(int n) {
  auto L = std::make_unique<Layer>();
  modeler::Scene& s = L->host->scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  // A pool of points on a spiral; object i starts at point i, so
  // neighbours share points as stored NURBS often do.
  const int poolSize = n + 16;
  std::vector<modeler::Id> ids;
  ids.reserve(static_cast<std::size_t>(poolSize));
  for (int i = 0; i < poolSize; ++i) {
    const double t = 0.01 * i;
    const double p[3] = {std::cos(t) * (1 + t), std::sin(t) * (1 + t), 0.001 * i};
    ids.push_back(s.AddPoint(0, 1, p).id);
    L->pool.push_back({p[0], p[1], p[2]});
  }
  DynamicString<char> knot1;
  PackCount(knot1, 3);
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) PackReal(knot1, k);
  for (int i = 0; i < n; ++i) {
    Stored o;
    o.surface = i % 2 == 1;
    const int count = o.surface ? 16 : 4;
    for (int k = 0; k < count; ++k) {
      o.pts.push_back(i + k);
      o.w.push_back(1.0 + 0.125 * ((i + k) % 5));
    }
    DynamicString<char> nurb, knot, wgt, chk;
    if (o.surface) {
      PackCount(nurb, 0);
      PackCount(nurb, 4);
      PackCount(nurb, 4);
      knot.SetString(Text(knot1).c_str());
      knot.AddString(Text(knot1).c_str());
      PackCount(chk, 16);
    } else {
      PackCount(nurb, 1);
      PackCount(nurb, 4);
      knot.SetString(Text(knot1).c_str());
    }
    for (double w : o.w) PackReal(wgt, w);
    modeler::Polygon pol;
    pol.type = o.surface ? kPolyQSUR : kPolyCUR2;
    pol.surface = "Default";
    for (int p : o.pts) pol.points.push_back(ids[static_cast<std::size_t>(p)]);
    pol.tags[kTagNURB] = Text(nurb);
    pol.tags[kTagNKNT] = Text(knot);
    pol.tags[kTagNWGT] = Text(wgt);
    if (o.surface) pol.tags[kTagCHCK] = Text(chk);
    s.AddPolygon(0, 1, pol);
    L->controlPoints += count;
    L->objects.push_back(std::move(o));
  }
  return L;
}

long long Summary(const LwNurbs& n) {
  long long refs = 0;
  for (int e = 0; e < n.elements.count; ++e) refs += n.elements.items[e]->CalcPRefCount();
  return static_cast<long long>(n.elements.count) * 1000003 + refs;
}

void BM_LwNurbsRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int workers = state.range(1) == 0 ? 1 : -1;
  auto L = MakeLayer(n);
  globalm = &modeler::Host::Global;
  st_MeshEditOp* op = L->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  {
    LwNurbs warm(op, &modeler::Host::Global, OPLYR_PRIMARY, false, workers);
    if (warm.elements.count != n) state.SkipWithError("not every stored object was read");
  }
  auto ours = [&]() -> long long {
    LwNurbs r(op, &modeler::Host::Global, OPLYR_PRIMARY, false, workers);
    return Summary(r);
  };
#ifdef ZARVO_HAVE_OCCT
  auto peer = [&]() -> long long {
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = 4;
    mults(2) = 4;
    long long made = 0, refs = 0;
    std::vector<Handle(Geom_Geometry)> kept;
    kept.reserve(L->objects.size());
    for (const Stored& o : L->objects) {
      if (!o.surface) {
        TColgp_Array1OfPnt poles(1, 4);
        TColStd_Array1OfReal weights(1, 4);
        for (int k = 0; k < 4; ++k) {
          const auto& p = L->pool[static_cast<std::size_t>(o.pts[static_cast<std::size_t>(k)])];
          poles(k + 1) = gp_Pnt(p[0], p[1], p[2]);
          weights(k + 1) = o.w[static_cast<std::size_t>(k)];
        }
        Handle(Geom_BSplineCurve) c = new Geom_BSplineCurve(poles, weights, knots, mults, 3);
        made += !c.IsNull();
        kept.push_back(c);
        refs += c->NbPoles();
      } else {
        TColgp_Array2OfPnt poles(1, 4, 1, 4);
        TColStd_Array2OfReal weights(1, 4, 1, 4);
        for (int u = 0; u < 4; ++u)
          for (int v = 0; v < 4; ++v) {
            const std::size_t k = static_cast<std::size_t>(u * 4 + v);
            const auto& p = L->pool[static_cast<std::size_t>(o.pts[k])];
            poles(u + 1, v + 1) = gp_Pnt(p[0], p[1], p[2]);
            weights(u + 1, v + 1) = o.w[k];
          }
        Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, weights, knots, knots, mults, mults, 3, 3);
        made += !s.IsNull();
        kept.push_back(s);
        refs += static_cast<long long>(s->NbUPoles()) * s->NbVPoles();
      }
    }
    return made * 1000003 + refs;
  };
  RunRatio(state, "OpenCASCADE", ours, peer);
#else
  RunOurs(state, "OpenCASCADE (libocct-modeling-data-dev)", ours);
#endif
  op->done(op->state, EDERR_USERABORT, 0);
  globalm = nullptr;
  state.counters["objects"] = n;
  state.counters["threads"] = TrWorkerCount(workers, true);
}

void LwNurbsReadArgs(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000}) b->Args({n, 0})->Args({n, 1});
  if (BenchBig()) b->Args({1000000, 0})->Args({1000000, 1});
}
BENCHMARK(BM_LwNurbsRead)->Apply(LwNurbsReadArgs)->ArgNames({"n", "all"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The element building job with each chunk's thread CPU time summed: the
// work done, apart from the time the workers waited for a core or a lock.
struct TimedCalcElem {
  CalcElemLwNurbs job;
  std::atomic<long long>* cpuNs;

  int CountTR() const { return job.CountTR(); }
  bool IsParallelTR() const { return job.IsParallelTR(); }
  void EvalTR(Interval chunk) {
    const long long t0 = ThreadCpuNs();
    job.EvalTR(chunk);
    cpuNs->fetch_add(ThreadCpuNs() - t0, std::memory_order_relaxed);
  }
  static long long ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  }
};

void BM_LwNurbsBuildElements(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int workers = static_cast<int>(state.range(1));
  auto L = MakeLayer(n);
  globalm = &modeler::Host::Global;
  st_MeshEditOp* op = L->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  LwNurbs read(op, &modeler::Host::Global, OPLYR_PRIMARY, false, 1);
  std::vector<Element<double>*> slots(static_cast<std::size_t>(read.pols.count), nullptr);
  std::atomic<long long> cpuNs{0};
  for (auto _ : state) {
    TimedCalcElem job{CalcElemLwNurbs{&read, slots.data(), static_cast<int>(slots.size())}, &cpuNs};
    TrEvalClass(job, workers);
    state.PauseTiming();
    for (Element<double>*& e : slots) {
      delete e;
      e = nullptr;
    }
    state.ResumeTiming();
  }
  op->done(op->state, EDERR_USERABORT, 0);
  globalm = nullptr;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
  // CPU time of all workers per element: flat from 1 to 4 workers when
  // the building itself scales; the wall-clock rate falls short of it only
  // by the cores the machine could not give.
  state.counters["worker_cpu_ns_per_item"] =
      static_cast<double>(cpuNs.load()) / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_LwNurbsBuildElements)
    ->ArgsProduct({{10000, 100000}, {1, 2, 4}})
    ->ArgNames({"n", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
