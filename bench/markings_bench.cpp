// Dashed road lines along a straight curve with 10^3 and 10^4 dashes:
// GObj::buildRoadLines beside Clipper's ClipperOffset (Debian
// libpolyclipping-dev) outlining the same dash segments with open butt
// ends at half the line width. Before timing, both must give the same
// number of outlines and the same total area, the line width times the
// dashes' length, within 1e-6 relative (Clipper works on an integer grid).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchRatio.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/QuadElem.h"
#include "tools/framework/GObj.h"

#ifdef ZARVO_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

using V3 = Vec3<double>;

constexpr double kWidth = 0.13, kLength = 1, kSpace = 1;
constexpr double kTol = 1.5873015873015873e-6;

// The host side of the build: the outlines written, counted and measured.
class OutlineElements : public QuadElem {
 public:
  void WriteCurs(Container<Cur>& curs, Points<double>&, DynamicArray<int>*) override {
    for (int i = 0; i < curs.count; ++i) {
      const Cur* c = curs.items[i];
      if (!c) continue;
      ++outlines;
      double a = 0;
      for (int s = 0; s < c->segs.count; ++s) {
        V3 p, q;
        c->segs.items[s]->CalcCp(p, 0);
        c->segs.items[s]->CalcCp(q, c->segs.items[s]->Count() - 1);
        a += p.x * q.y - q.x * p.y;
      }
      area += std::fabs(a) / 2;
    }
  }
  int outlines = 0;
  double area = 0;
};

// A curve that takes exactly `dashes` dashes: the last starts before
// L - length, the next would not.
double CurveLength(int dashes) { return dashes * (kLength + kSpace) + 0.5; }

void BM_RoadLinesDashesBesideClipper(benchmark::State& state) {
  const int dashes = static_cast<int>(state.range(0));
  const double L = CurveLength(dashes);
  OutlineElements out;
  GObj obj(out);
  obj.curs.AddLine(V3(0, 0, 0), V3(L, 0, 0), 3, 1);
  auto build = [&] {
    return obj.buildRoadLines(obj.curs, 0, 0.05, 0.13, 1, 0, kWidth, kLength, kSpace, 0.13, 0.26, PAXIS_PZ, kTol);
  };
  const double want = kWidth * kLength * dashes;
  {
    const int n = build();
    state.counters["ours_area_err"] = RelDiff(std::fabs(out.area - want), want);
    if (n != dashes || out.outlines != dashes || !(std::fabs(out.area - want) <= 1e-6 * want)) {
      FailCheck(state, "ours made " + Num(out.outlines) + " outlines enclosing " + Num(out.area) + ", want " +
                           Num(dashes) + " enclosing " + Num(want));
      return;
    }
  }
  auto ours = [&] { benchmark::DoNotOptimize(build()); };
#ifdef ZARVO_HAVE_CLIPPER
  // Units of 1/40000: every dash end and the half width lie on the grid,
  // and the longest curve stays below 2^30, where Clipper leaves its fast
  // integer arithmetic.
  const double unit = 2.5e-5;
  ClipperLib::Paths segments;
  for (int k = 0; k < dashes; ++k) {
    const double s = kSpace + k * (kLength + kSpace);
    segments.push_back({ClipperLib::IntPoint(std::llround(s / unit), 0),
                        ClipperLib::IntPoint(std::llround((s + kLength) / unit), 0)});
  }
  auto peer = [&] {
    ClipperLib::ClipperOffset co;
    co.AddPaths(segments, ClipperLib::jtMiter, ClipperLib::etOpenButt);
    ClipperLib::Paths res;
    co.Execute(res, kWidth / 2 / unit);
    return res;
  };
  {
    const ClipperLib::Paths res = peer();
    double area = 0;
    for (const auto& q : res) area += std::fabs(ClipperLib::Area(q)) * unit * unit;
    state.counters["clipper_area_err"] = RelDiff(std::fabs(area - want), want);
    if (static_cast<int>(res.size()) != out.outlines || !(std::fabs(area - out.area) <= 1e-6 * want)) {
      FailCheck(state, "Clipper made " + Num(static_cast<double>(res.size())) + " outlines enclosing " + Num(area) +
                           ", ours " + Num(out.outlines) + " enclosing " + Num(out.area) + " (relative difference " +
                           Num(RelDiff(std::fabs(area - out.area), want)) + ")");
      return;
    }
  }
  RunRatio(state, "Clipper", ours, [&] { benchmark::DoNotOptimize(peer().size()); });
#else
  RunOurs(state, "Clipper (libpolyclipping-dev)", ours);
#endif
}
BENCHMARK(BM_RoadLinesDashesBesideClipper)->Arg(1000)->Arg(10000)->ArgName("dashes")->Unit(benchmark::kMillisecond);

}  // namespace
