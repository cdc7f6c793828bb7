// The road operation along a gentle cubic of 10^3 and 10^4 spans (half
// width 3, edge curves), beside Clipper's ClipperOffset (Debian
// libpolyclipping-dev) outlining the curve's polyline, 16 points a span,
// with open butt ends. Before timing, both outlines must enclose width x
// length within 1e-3 relative. Counters split our time between the edge
// offset and the chaining of its curves into the outline (writing to a
// host is not part of the operation). The 10^4 row runs with --big.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/JoinNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/RoadNurbs.h"
#include "options/sets/tools/nurbs/OCurOpt.h"
#include "cells/Tag.h"
#include "options/sets/objects/railings/RoadOpt.h"

#ifdef ZARVO_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

using V3 = Vec3<double>;

constexpr double kHalfWidth = 3;
constexpr double kStep = 10;  // control point spacing along x

// A clamped cubic of `spans` spans in the top view's plane (y = 0): a wave
// of amplitude 4 over every 40 control points, radius of curvature well
// above the half width.
struct RoadInput {
  Nurbs<double> n;
  RoadEtpParamSel<double> sel;
  std::vector<V3> line;  // 16 points a span
  double length = 0;

  explicit RoadInput(int spans) {
    DynamicArray<int> idx;
    DynamicArray<double> w;
    for (int i = 0; i < spans + 3; ++i) {
      idx.Add(n.points.AddNewPoint(V3(kStep * i, 0, 4 * std::sin(i * 2 * M_PI / 40)), spans + 3), spans + 3);
      w.Add(1, spans + 3);
    }
    auto* seg = new NurbsSegment<double>(n.points, idx, w, 3, false);
    auto* c = new NurbsCurve<double>(n.points, seg, false);
    c->RefreshBox();
    c->elemI = 0;
    n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                      static_cast<Element<double>*>(c), 1);
    n.AllocPntTopo();
    const int m = seg->TpCount();
    sel.sel.edges.Add(SurfEdgTopo{0, 0, 0, -1}, 1);
    sel.sel.items.Add(IntrEtpI{0, -1, Interval(0, m)}, 1);
    for (int k = 0; k < m; ++k) sel.sel.params.Add(kHalfWidth, m);
    const int pts = 16 * spans;
    int hint = 0;
    for (int i = 0; i <= pts; ++i) {
      V3 p;
      seg->CalcPnt(p, seg->StartT() + (seg->EndT() - seg->StartT()) * i / pts, hint);
      line.push_back(p);
    }
    // The length of a polyline 16 times finer than the peer's.
    V3 prev = line.front();
    hint = 0;
    for (int i = 1; i <= 16 * pts; ++i) {
      V3 p;
      seg->CalcPnt(p, seg->StartT() + (seg->EndT() - seg->StartT()) * i / (16.0 * pts), hint);
      length += std::hypot(p.x - prev.x, p.z - prev.z);
      prev = p;
    }
  }
};

std::unique_ptr<RoadNurbs<double>> Road(const RoadInput& in, RoadOpt& opt) {
  auto road = std::make_unique<RoadNurbs<double>>();
  road->tol = static_cast<double>(1e-5f);
  road->Processing(in.sel);
  road->Processing(in.n);
  road->Processing(opt);
  road->Alloc();
  return road;
}

// The area the road's outlines enclose in the plane y = 0, each segment
// sampled 16 times per parameter point.
double OutlineArea(const Nurbs<double>& road) {
  double a = 0;
  for (int e = 0; e < road.elements.count; ++e) {
    const auto* c = dynamic_cast<const NurbsCurve<double>*>(road.elements.items[e]);
    if (!c) continue;
    double part = 0;
    for (int s = 0; s < c->segs.count; ++s) {
      const BaseSegment<double>& seg = *c->segs.items[s];
      const auto* nseg = dynamic_cast<const NurbsSegment<double>*>(&seg);
      const int k = 16 * std::max(1, seg.TpCount());
      V3 p0;
      seg.CalcPnt(p0, seg.StartT());
      int hint = 0;
      for (int i = 1; i <= k; ++i) {
        V3 p;
        const double t = seg.StartT() + (seg.EndT() - seg.StartT()) * i / k;
        if (nseg)
          nseg->CalcPnt(p, t, hint);
        else
          seg.CalcPnt(p, t);
        part += p0.x * p.z - p.x * p0.z;
        p0 = p;
      }
    }
    a += std::fabs(part) / 2;
  }
  return a;
}

void BM_RoadEdgesBesideClipper(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const RoadInput in(spans);
  RoadOpt opt;
  const double want = 2 * kHalfWidth * in.length;
  {
    const auto t0 = std::chrono::steady_clock::now();
    auto road = Road(in, opt);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The split: the edge offset alone with the road's own options; the
    // rest of the road's time is the chaining into one outline.
    const auto t1 = std::chrono::steady_clock::now();
    {
      OffsetCurNurbs<double> edges;
      edges.tol = road->tol;
      edges.SetIn(&in.n);
      OCurOpt o;
      o.Copy(*road->offsetOpt.Obj());
      *static_cast<Tag*>(o.TagAt(OCurOpt::kConnectDouble))->IntM() = 1;
      *static_cast<Tag*>(o.TagAt(OCurOpt::kDeleteDouble))->IntM() = 1;
      edges.Processing(o);
      edges.Processing(in.sel.sel);
      edges.Alloc();
      benchmark::DoNotOptimize(edges.elements.count);
    }
    const double offset = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    state.counters["offset_share"] = offset / total;
    state.counters["join_share"] = 1 - offset / total;
    state.counters["ours_first_ns"] = total * 1e9;
    if (road->elements.count != 1) {
      FailCheck(state, "the road is " + Num(road->elements.count) + " outlines, not one");
      return;
    }
    const double area = OutlineArea(*road);
    state.counters["ours_area_err"] = RelDiff(std::fabs(area - want), want);
    if (!(std::fabs(area - want) <= 1e-3 * want)) {
      FailCheck(state, "our outline encloses " + Num(area) + ", width x length is " + Num(want));
      return;
    }
  }
  auto ours = [&] { benchmark::DoNotOptimize(Road(in, opt)->elements.count); };
#ifdef ZARVO_HAVE_CLIPPER
  // Integer units of 1e-4: the longest curve stays below Clipper's 2^30,
  // where it leaves its fast integer arithmetic.
  const double unit = 1e-4;
  ClipperLib::Path path;
  path.reserve(in.line.size());
  for (const V3& p : in.line)
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x / unit)),
                      static_cast<ClipperLib::cInt>(std::llround(p.z / unit)));
  auto peer = [&] {
    ClipperLib::ClipperOffset co;
    co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etOpenButt);
    ClipperLib::Paths res;
    co.Execute(res, kHalfWidth / unit);
    benchmark::DoNotOptimize(res.size());
    return res;
  };
  {
    const ClipperLib::Paths res = peer();
    double area = 0;
    for (const auto& q : res) area += ClipperLib::Area(q) * unit * unit;
    area = std::fabs(area);
    state.counters["clipper_area_err"] = RelDiff(std::fabs(area - want), want);
    if (res.size() != 1 || !(std::fabs(area - want) <= 1e-3 * want)) {
      FailCheck(state, "Clipper's outline encloses " + Num(area) + " in " + Num(static_cast<double>(res.size())) +
                           " paths, width x length is " + Num(want));
      return;
    }
  }
  RunRatio(state, "Clipper", ours, [&] { peer(); });
#else
  RunOurs(state, "Clipper (libpolyclipping-dev)", ours);
#endif
}
// 10^4 spans only with --big: Clipper's union of the offset pieces takes
// many minutes a call there, and our offset's fit about half a minute.
void RoadSizes(benchmark::internal::Benchmark* b) {
  for (int spans : {1000, 10000})
    if (spans <= 1000 || BenchBig()) b->Arg(spans);
}
BENCHMARK(BM_RoadEdgesBesideClipper)->Apply(RoadSizes)->ArgName("spans")->Unit(benchmark::kMillisecond);

}  // namespace
