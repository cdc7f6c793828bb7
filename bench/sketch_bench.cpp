// The line build's output with the curve boolean "add": one closed
// polyline drawn across the first row of 10^3 and 10^4 disjoint unit
// squares already in the target (their loops the regions), made into the
// build's curve set and handed to the output step (OutputCurs: the
// boolean, the replaced curves removed, the result written), beside
// Clipper's union of the same loops (integer coordinates of 1e-6, inside
// its fast range; non-zero fill). The host write only measures: it sums
// the written outline. Before timing both must give the same outline
// length: ours the written curves plus the squares it does not remove.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/BenchRatio.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/QuadElem.h"
#include "options/sets/PrimOpt.h"
#include "tools/framework/GObj.h"
#include "tools/sketch/AutoBool.h"

#ifdef ZARVO_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

using V3 = Vec3<double>;

// The polyline the user clicked: a closed pentagon over the first four
// squares of the first row (it leaves through their tops).
const std::vector<V3>& Clicked() {
  static const std::vector<V3> p = {{0.5, 0.5, 0}, {6.5, 0.5, 0}, {6.5, 1.5, 0}, {3.5, 1.8, 0}, {0.5, 1.5, 0}};
  return p;
}

// n unit squares two apart in rows of side ceil(sqrt(n)).
std::vector<std::array<double, 2>> Squares(int n) {
  std::vector<std::array<double, 2>> out;
  const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
  for (int i = 0; i < n; ++i) out.push_back({2.0 * (i % side), 2.0 * (i / side)});
  return out;
}

double Length(const Container<Cur>& curs) {
  double l = 0;
  for (int i = 0; i < curs.count; ++i) {
    const Cur* c = curs.items[i];
    if (!c) continue;
    for (int s = 0; s < c->segs.count; ++s) {
      V3 a, b;
      c->segs.items[s]->CalcCp(a, 0);
      c->segs.items[s]->CalcCp(b, c->segs.items[s]->Count() - 1);
      l += (b - a).Len();
    }
  }
  return l;
}

// The host side of the build: sums what is written, counts what is removed.
class MeasuringElements : public QuadElem {
 public:
  void WriteCurs(Container<Cur>& curs, Points<double>&, DynamicArray<int>*) override { written += Length(curs); }
  void Remove(int elem) override { removed += elem >= 0; }
  double written = 0;
  int removed = 0;
};

struct LineBuild {
  MeasuringElements out;
  GObj target{out};
  Curs regions, fresh;
  VectorArray<V3, double> cuts;
  PrimOpt prim;
  AutoBool_cur autoBool;
  s_CurOutput o;
  int squares = 0;

  explicit LineBuild(const std::vector<std::array<double, 2>>& sq) : squares(static_cast<int>(sq.size())) {
    for (const auto& s : sq) {
      VectorArray<V3, double> p;
      p.Add(V3(s[0], s[1], 0), 4);
      p.Add(V3(s[0] + 1, s[1], 0), 4);
      p.Add(V3(s[0] + 1, s[1] + 1, 0), 4);
      p.Add(V3(s[0], s[1] + 1, 0), 4);
      const int i = target.curs.AddPolyLine(p, true, 1, squares);
      target.curs.curs.items[i]->srcElem = i;
      regions.AddPolyLine(p, true, 1, squares);
    }
    Tag& geometry = *static_cast<Tag*>(prim.TagAt(prim.FindTag("CurPolBoolean")));
    Tag& mode = *static_cast<Tag*>(prim.TagAt(prim.FindTag("CurBoolean")));
    Tag& pol = *static_cast<Tag*>(prim.TagAt(prim.FindTag("CurUcsPol")));
    *geometry.IntM() = 0;
    *mode.IntM() = 1;
    autoBool.Initialize(nullptr, nullptr, geometry, mode, pol);
    o.out = &out;
    o.target = &target;
    o.oldCurs = &regions;
    o.newCurs = &fresh;
    o.cuts = &cuts;
    o.curveCs.K = V3(0, 0, 1);
    o.tol = 1e-9;
  }
  // The chain made into the build's polyline, then the output step.
  void Run() {
    fresh.curs.Reset();
    fresh.ownPnts.pnt.count = 0;
    VectorArray<V3, double> chain;
    for (const V3& p : Clicked()) chain.Add(p, 8);
    fresh.AddPolyLine(chain, true, 12, 1);
    out.written = 0;
    out.removed = 0;
    OutputCurs(autoBool, o);
  }
  double Outline() const { return out.written + 4.0 * (squares - out.removed); }
};

#ifdef ZARVO_HAVE_CLIPPER
constexpr double kUnit = 1e-6;

ClipperLib::Path ToPath(const std::vector<V3>& pts) {
  ClipperLib::Path path;
  for (const V3& p : pts)
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x / kUnit)),
                      static_cast<ClipperLib::cInt>(std::llround(p.y / kUnit)));
  return path;
}

double Perimeter(const ClipperLib::Paths& paths) {
  double l = 0;
  for (const auto& q : paths)
    for (std::size_t i = 0; i < q.size(); ++i) {
      const auto& a = q[i];
      const auto& b = q[(i + 1) % q.size()];
      l += std::hypot(double(b.X - a.X), double(b.Y - a.Y)) * kUnit;
    }
  return l;
}
#endif

void BM_LineBuildCurveAdd(benchmark::State& state) {
  const auto sq = Squares(static_cast<int>(state.range(0)));
  LineBuild ours(sq);
  ours.Run();
  const double ourOutline = ours.Outline();
#ifdef ZARVO_HAVE_CLIPPER
  ClipperLib::Paths loops;
  for (const auto& s : sq)
    loops.push_back(ToPath({{s[0], s[1], 0}, {s[0] + 1, s[1], 0}, {s[0] + 1, s[1] + 1, 0}, {s[0], s[1] + 1, 0}}));
  const ClipperLib::Path clicked = ToPath(Clicked());
  auto peer = [&] {
    ClipperLib::Clipper c;
    c.AddPaths(loops, ClipperLib::ptSubject, true);
    c.AddPath(clicked, ClipperLib::ptSubject, true);
    ClipperLib::Paths res;
    c.Execute(ClipperLib::ctUnion, res, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return res;
  };
  const double peerOutline = Perimeter(peer());
  if (!(std::fabs(ourOutline - peerOutline) <= 1e-6 * peerOutline)) {
    FailCheck(state, "our outline " + Num(ourOutline) + ", Clipper's " + Num(peerOutline));
    return;
  }
  RunRatio(state, "Clipper union", [&] { ours.Run(); }, [&] { benchmark::DoNotOptimize(peer().size()); });
#else
  (void)ourOutline;
  RunOurs(state, "Clipper (libpolyclipping-dev)", [&] { ours.Run(); });
#endif
}

BENCHMARK(BM_LineBuildCurveAdd)->ArgName("squares")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
