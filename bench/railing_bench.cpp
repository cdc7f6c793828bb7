// Railing sub-posts by distance against OpenCASCADE in one run: the "Along
// Rail" placement on one rational cubic of 100 spans, about 10^3 and 10^4
// sub-posts, beside GCPnts_UniformAbscissa placing points at the same
// spacing on the same B-spline.
//
// Both sides start from the bare curve and end with a point and a unit
// perpendicular per sub-post: ours builds the segment's arc-length table and
// runs the builder's placement (CalcSubPost: the spacing, the parameter at
// every arc length, the post record with its point and perpendicular); the
// peer builds its adaptor, runs the uniform abscissa and evaluates the point
// and first derivative at every parameter it found. Before timing both must
// give the same number of points, and every pair must agree within 1e-9 of
// the curve's length (pos_diff reports the largest gap over that length).
//
// Beside it, ours alone: the whole AllocRailing of that chain (plan copies,
// the group, the rail swept with a circle and every sub-post swept as a
// capped column), which the placement is a small part of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Polys.h"
#include "objects/railings/RailPostPivot.h"
#include "objects/railings/RailingObj.h"
#include "options/sets/objects/railings/RailingOpt.h"

#ifdef ZARVO_HAVE_OCCT
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#endif

namespace {

using V3 = Vec3<double>;
using Chain = Container<BaseSegment<double>>;

constexpr int kSpans = 100;
constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ULL;
const V3 kUp(0, 0, 1);

// A rational cubic along a wave in the XY plane with a little height:
// 103 control points, weights in [0.75, 1.25].
std::unique_ptr<NurbsSegment<double>> MakeCurve() {
  return MakeBenchCurve(kSpans, BenchWave{kSeed, 1.0, 2.0, 0.3, 0.3, 0.75, 0.5});
}

// One chain of one clone of the curve.
void OneSegChain(Chain& c, const NurbsSegment<double>& s) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, s.CloneNoPnt(), 1);
}

// "Along Rail" sub-posts by distance, every other part off.
void AlongRail(RailingOpt& o, double distance, int subPostProfile, int railProfile) {
  // By the value cells' own classes: the benchmark fills no class registry.
  const auto setI = [&](int i, int v) {
    Cell* c = static_cast<Tag*>(o.TagAt(i))->GetM();
    if (auto* e = dynamic_cast<EnumICell*>(c))
      *e->IntM() = v;
    else if (auto* n = dynamic_cast<IntCell*>(c))
      n->value = v;
  };
  setI(RailingOpt::kRailProfile, railProfile);
  setI(RailingOpt::kSubRailProfile, 0);
  setI(RailingOpt::kPost, 0);
  setI(RailingOpt::kFill, 0);
  setI(RailingOpt::kSubPost, subPostProfile);
  setI(RailingOpt::kSubPostPlace, 5);
  setI(RailingOpt::kSubPostDivide, 0);
  static_cast<DblCell*>(o.TagAt(RailingOpt::kSubPostDistance)->GetM())->value = distance;
  static_cast<DblCell*>(o.TagAt(RailingOpt::kSubPostStartEndDrift)->GetM())->value = 0.0;
}

struct Placed {
  std::vector<V3> pos;
  std::vector<V3> perp;
};

// Our placement from the bare curve: its table, then the records.
struct Ours {
  Chain group;
  RailingOpt opt;
  RailingObj obj;

  Ours(const NurbsSegment<double>& s, double distance) {
    OneSegChain(group, s);
    AlongRail(opt, distance, 1, 0);
  }
  int Run(Placed* out) {
    group.items[0]->AllocLength(1e-10);
    Container<DynamicArray<double>> positions;
    DynamicArray<RailPostPivot> pivots;
    obj.CalcSubPost(positions, pivots, opt, kUp, group);
    if (out)
      for (int i = 0; i < pivots.count; ++i) {
        out->pos.push_back(pivots.items[i].pos);
        out->perp.push_back(pivots.items[i].perpDir);
      }
    return pivots.count;
  }
};

double LengthOf(const NurbsSegment<double>& s) {
  std::unique_ptr<BaseSegment<double>> c(s.CloneNoPnt());
  c->AllocLength(1e-10);
  return c->CalcLength();
}

#ifdef ZARVO_HAVE_OCCT

struct Peer {
  Handle(Geom_BSplineCurve) curve;
  double distance;

  Peer(const NurbsSegment<double>& s, double d) : curve(OcctCurve(s).curve), distance(d) {}
  int Run(Placed* out) {
    GeomAdaptor_Curve adaptor(curve);
    GCPnts_UniformAbscissa ua(adaptor, distance, 1e-10);
    if (!ua.IsDone()) return -1;
    const int n = ua.NbPoints();
    for (int i = 1; i <= n; ++i) {
      gp_Pnt p;
      gp_Vec d;
      curve->D1(ua.Parameter(i), p, d);
      // unit(up x tangent), as the post records carry it.
      const V3 t = V3(d.X(), d.Y(), d.Z()).Unit();
      const V3 perp = CrossRight(kUp, t).Unit();
      if (out) {
        out->pos.push_back(V3(p.X(), p.Y(), p.Z()));
        out->perp.push_back(perp);
      } else {
        benchmark::DoNotOptimize(perp);
      }
    }
    return n;
  }
};

#endif

// Arg: the number of spacings along the curve (sub-posts: one more).
void BM_RailingSubPostsAlongRail(benchmark::State& state) {
  const auto s = MakeCurve();
  const double length = LengthOf(*s);
  const int k = static_cast<int>(state.range(0));
  // Our spacing is the free length over k, k rounded from length /
  // distance: this distance gives exactly k and the same spacing.
  const double distance = length / k;
  Ours ours(*s, distance);
#ifdef ZARVO_HAVE_OCCT
  Peer peer(*s, distance);
  Placed a, b;
  const int na = ours.Run(&a), nb = peer.Run(&b);
  if (na != nb || na != k + 1) {
    char msg[160];
    std::snprintf(msg, sizeof msg, "ours places %d sub-posts, OpenCASCADE %d, %d wanted", na, nb, k + 1);
    FailCheck(state, msg);
    return;
  }
  double posDiff = 0, perpDiff = 0;
  for (int i = 0; i < na; ++i) {
    posDiff = std::max(posDiff, (a.pos[i] - b.pos[i]).Len());
    perpDiff = std::max(perpDiff, (a.perp[i] - b.perp[i]).Len());
  }
  state.counters["pos_diff"] = RelDiff(posDiff, length);
  if (!(posDiff <= 1e-9 * length) || !(perpDiff <= 1e-6)) {
    char msg[200];
    std::snprintf(msg, sizeof msg,
                  "sub-posts differ from OpenCASCADE's by %g of the length (at most 1e-9), perpendiculars by %g",
                  posDiff / length, perpDiff);
    FailCheck(state, msg);
    return;
  }
  RunRatio(
      state, "OpenCASCADE", [&] { return ours.Run(nullptr); }, [&] { return peer.Run(nullptr); });
#else
  RunOurs(state, "OpenCASCADE (libocct-*-dev)", [&] { return ours.Run(nullptr); });
#endif
}
BENCHMARK(BM_RailingSubPostsAlongRail)->Arg(1000)->Arg(10000)->ArgName("spacings")->Unit(benchmark::kMillisecond);

// The whole build of that chain: the rail and every sub-post swept.
void BM_RailingAllocRailing(benchmark::State& state) {
  const auto s = MakeCurve();
  const double length = LengthOf(*s);
  Container<Chain> chains;
  OneSegChain(*chains.AddEmptyM(1), *s);
  RailingOpt opt;
  AlongRail(opt, length / static_cast<double>(state.range(0)), 3, 3);
  const CSys<double> cs;
  RailingObj obj;
  double seconds = 0;
  int surfaces = 0;
  for (auto _ : state) {
    obj.ResetGeom();
    const auto t0 = std::chrono::steady_clock::now();
    const e_RailingFault f = obj.AllocRailing(chains, opt, cs, 1e-9);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (f != RailingFault_None) {
      state.SkipWithError(RailingFaultText(f));
      return;
    }
    surfaces = obj.polys->surfs.count;
  }
  state.counters["ours_ns"] = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) * 1e9 : 0;
  state.counters["surfaces"] = surfaces;
  state.SetLabel("no peer: the whole build, sweeps included");
}
BENCHMARK(BM_RailingAllocRailing)->Arg(1000)->Arg(10000)->ArgName("spacings")->Unit(benchmark::kMillisecond);

}  // namespace
