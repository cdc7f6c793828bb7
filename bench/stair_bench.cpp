// Stair plans: a spiral stair of n steps laid out and cut into its step
// records (AllocSpiral, AllocCurveSteps) beside OpenCASCADE dividing the
// same two side curves into n arcs of equal length (GCPnts_UniformAbscissa)
// and cutting one Geom_BSplineCurve segment per piece. Before timing, the
// n + 1 division points of both sides must agree within 1e-9 of the outer
// radius. Ours alone: the whole build (BuildStair) and the split of the
// division into the length search and the cutting, and the build of block
// and plate stairs along a long chain, per step (no Debian library builds
// stair solids).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/BenchCurve.h"
#include "bench/BenchRatio.h"
#include "cells/Tag.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/QuadElem.h"
#include "objects/stairs/Stair.h"
#include "options/DistCell.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"

#ifdef ZARVO_HAVE_OCCT
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>
#endif

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

constexpr double kOuter = 2.0, kInner = 0.5, kTurn = 2 * std::numbers::pi, kRise = 3.0, kTol = 1e-6;

// A stair builder with its own step definition, depth chosen so that the
// spiral's flight gets exactly n steps.
struct SpiralStair {
  QuadElem elems;
  Tag stepsTag{nullptr, "Steps", new StepsOpt};
  Tag heightTag{nullptr, "Height", new DistCell};
  PopupRailingObjOpt railing;
  std::unique_ptr<Stair> stair;

  SpiralStair(double depth, int type) {
    Def().SetDbl(StepsOpt::kStepDepth, depth);
    Def().SetInt(StepsOpt::kType, type);
    stair = std::make_unique<Stair>(elems, stepsTag);
    stair->AllocSpiral(kOuter, kInner, kTurn, kRise, nullptr, kTol);
  }
  StepsOpt& Def() { return *static_cast<StepsOpt*>(stepsTag.GetM()); }
};

double SideLength(const Seg& s) { return s.CalcLength(); }

// The depth that cuts the spiral's mean side into n steps.
double DepthFor(int n) {
  SpiralStair probe(1.0, StepsOpt::kBox);
  const double mean = 0.5 * (SideLength(*probe.stair->lefts.items[0]) + SideLength(*probe.stair->rights.items[0]));
  return mean / n;
}

int OursDivide(double depth) {
  SpiralStair s(depth, StepsOpt::kBox);
  s.stair->AllocCurveSteps(kRise, kTol);
  return s.stair->steps.count;
}

int OursBuild(double depth, int type) {
  SpiralStair s(depth, type);
  static_cast<DistCell*>(s.heightTag.GetM())->value = kRise;
  s.stair->BuildStair(false, s.heightTag, CwAcw_Acw, s.railing, kTol);
  return s.stair->steps.count;
}

// The division points of one side of our records: the first piece's start,
// then every piece's end.
std::vector<V3> OurPoints(const Stair& st, bool left) {
  std::vector<V3> out;
  for (int i = 0; i < st.steps.count; ++i) {
    const Seg& piece = *(left ? st.steps.items[i]->left : st.steps.items[i]->right).items[0];
    V3 p;
    if (i == 0) {
      piece.CalcCp(p, 0);
      out.push_back(p);
    }
    piece.CalcCp(p, piece.Count() - 1);
    out.push_back(p);
  }
  return out;
}

#ifdef ZARVO_HAVE_OCCT
// The peer's division of one curve into n equal arcs, a segment cut per
// piece; the division points when asked.
int PeerDivide(const Handle(Geom_BSplineCurve) & c, int n, std::vector<V3>* points) {
  GeomAdaptor_Curve adaptor(c);
  GCPnts_UniformAbscissa div(adaptor, n + 1, 1e-12);
  if (!div.IsDone() || div.NbPoints() != n + 1) return -1;
  int pieces = 0;
  for (int i = 1; i <= n; ++i) {
    Handle(Geom_BSplineCurve) piece = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
    piece->Segment(div.Parameter(i), div.Parameter(i + 1));
    ++pieces;
  }
  if (points)
    for (int i = 1; i <= n + 1; ++i) {
      const gp_Pnt p = c->Value(div.Parameter(i));
      points->push_back(V3(p.X(), p.Y(), p.Z()));
    }
  return pieces;
}
#endif

void BM_StairSpiralDivision(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double depth = DepthFor(n);
  SpiralStair ref(depth, StepsOpt::kBox);
  ref.stair->AllocCurveSteps(kRise, kTol);
  if (ref.stair->steps.count != n) {
    state.SkipWithError("the spiral did not get the wanted number of steps");
    return;
  }
  auto ours = [&] { return OursDivide(depth); };
#ifdef ZARVO_HAVE_OCCT
  const OcctCurve left(static_cast<const NurbsSegment<double>&>(*ref.stair->lefts.items[0]));
  const OcctCurve right(static_cast<const NurbsSegment<double>&>(*ref.stair->rights.items[0]));
  double worst = 0;
  for (const bool isLeft : {true, false}) {
    std::vector<V3> peerPts;
    PeerDivide(isLeft ? left.curve : right.curve, n, &peerPts);
    const std::vector<V3> ourPts = OurPoints(*ref.stair, isLeft);
    if (peerPts.size() != ourPts.size()) {
      FailCheck(state, "division point counts differ");
      return;
    }
    for (std::size_t i = 0; i < ourPts.size(); ++i) worst = std::max(worst, (peerPts[i] - ourPts[i]).Len());
  }
  if (worst > 1e-9 * kOuter) {
    FailCheck(state, "division points differ by " + Num(worst));
    return;
  }
  auto peer = [&] { return PeerDivide(left.curve, n, nullptr) + PeerDivide(right.curve, n, nullptr) == 2 * n ? n : -1; };
  RunRatio(state, "OpenCASCADE", ours, peer);
#else
  RunOurs(state, "OpenCASCADE (libocct-modeling-algorithms-dev)", ours);
#endif
}

// The whole build of the same spiral (layout, steps, solids), per step.
void BM_StairSpiralBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double depth = DepthFor(n);
  // Plates: a block stair's sides are cut at every step height below each
  // tread, so its build grows with the square of the steps.
  for (auto _ : state) benchmark::DoNotOptimize(OursBuild(depth, StepsOpt::kSteps));
  state.counters["ns_per_step"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// Our division's two parts on the two sides: the parameters at the equal
// lengths, and the cropping of the pieces between them.
void BM_StairSpiralLengthSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SpiralStair s(1.0, StepsOpt::kBox);
  for (auto _ : state) {
    DynamicArray<double> ts;
    s.stair->lefts.items[0]->CalculateSegLengthSubDivT(ts, n);
    s.stair->rights.items[0]->CalculateSegLengthSubDivT(ts, n);
    benchmark::DoNotOptimize(ts.count);
  }
}

void BM_StairSpiralCrop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SpiralStair s(1.0, StepsOpt::kBox);
  DynamicArray<double> ts[2];
  const Seg* sides[2] = {s.stair->lefts.items[0], s.stair->rights.items[0]};
  for (int k = 0; k < 2; ++k) {
    ts[k].Add(sides[k]->StartT(), n + 1);
    sides[k]->CalculateSegLengthSubDivT(ts[k], n);
    ts[k].Add(sides[k]->EndT(), n + 1);
  }
  for (auto _ : state) {
    Container<Seg> pieces;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < n; ++j)
        pieces.items = MoveItemToCont(pieces.items, pieces.count, pieces.capacity,
                                      sides[k]->CloneCrop(ts[k].items[j], ts[k].items[j + 1], -1, -1), 2 * n);
    benchmark::DoNotOptimize(pieces.count);
  }
}

// A zigzag chain of ten 20 m legs, cut into n steps of blocks or plates.
void BM_StairChainSolids(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  VectorArray<V3, double> chain;
  for (int k = 0; k <= 10; ++k) chain.Add(V3(20.0 * ((k + 1) / 2), 20.0 * (k / 2), 0), 11);
  int made = 0;
  for (auto _ : state) {
    QuadElem elems;
    Tag stepsTag(nullptr, "Steps", new StepsOpt);
    Tag heightTag(nullptr, "Height", new DistCell);
    PopupRailingObjOpt railing;
    auto* def = static_cast<StepsOpt*>(stepsTag.GetM());
    def->SetInt(StepsOpt::kType, type);
    // Ten legs of equal mean length: each gets n / 10 steps.
    def->SetDbl(StepsOpt::kStepDepth, 200.0 / n);
    Stair stair(elems, stepsTag);
    stair.AllocChain(chain, 2, 1.2, 0.0, nullptr, kTol);
    stair.BuildStair(false, heightTag, CwAcw_Acw, railing, kTol);
    made = stair.steps.count;
    benchmark::DoNotOptimize(stair.polys.Obj()->surfs.count);
  }
  if (made != n) {
    state.SkipWithError("the chain did not get the wanted number of steps");
    return;
  }
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Plates at 10^3 and 10^4 steps; blocks at 10^3 only: a block's sides are
// cut at every step height below its tread, so their bands grow with the
// square of the count (10^4 blocks would make some 10^8 bands).
void ChainSolidSizes(benchmark::internal::Benchmark* b) {
  b->Args({StepsOpt::kSteps, 1000});
  b->Args({StepsOpt::kSteps, 10000});
  b->Args({StepsOpt::kBox, 1000});
}

BENCHMARK(BM_StairChainSolids)->Apply(ChainSolidSizes)->ArgNames({"type", "steps"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StairSpiralDivision)->Arg(1000)->Arg(10000)->ArgNames({"steps"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StairSpiralBuild)->Arg(1000)->Arg(10000)->ArgNames({"steps"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StairSpiralLengthSearch)->Arg(1000)->Arg(10000)->ArgNames({"steps"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StairSpiralCrop)->Arg(1000)->Arg(10000)->ArgNames({"steps"})->Unit(benchmark::kMillisecond);

}  // namespace
