// The polygon server's build over a target layer of 10^4 and 10^5 quads
// (a grid of unit quads, 100 wide, all selected), served by the headless
// host.
//
// Overlap: the search for the target polygons whose boxes meet the new
// polygon's box within the working tolerance (Polys::CalculateOverlapPolI,
// one pass over the polygons' boxes) beside a plain loop over the same
// boxes kept flat between calls (made once, outside the timing, as ours are
// made when the target is read). CGAL's box_intersection_d, which copies
// and sorts every box for the one query box, is timed beside as information
// ("cgal_box_ns"). Before timing, all must find the same polygons; during
// it, both answer count and index sum. Ratio below 1: ours is faster.
//
// Build: the whole build after the chain export, on the target read once
// per edit (as the server reads it only when the mesh changed): overlap
// search, the copy of every target point and of the overlapped quads, the
// weld, and the write through the host's mesh edit (removal of the
// overlapped quads, the new polygons). No peer does this work; its time per
// build is reported. Each iteration runs in a fresh edit that is then
// abandoned, so every build starts from the same mesh.
//
// The line build's output with the curve boolean "add": one closed
// polyline drawn across the first row of 10^3 and 10^4 disjoint unit
// squares already in the target (their loops the regions), made into the
// build's curve set and handed to the output step (OutputCurs: the
// boolean, the replaced curves removed, the result written), beside
// Clipper's union of the squares whose boxes meet the clicked outline's
// (the peer's scan for them timed with it: the edit's work, not the
// layer's; integer coordinates of 1e-6, inside its fast range; non-zero
// fill). The host write only measures: it sums
// the written outline. Before timing both must give the same outline
// length: ours the written curves plus the squares it does not remove.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/sets/PrimOpt.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/AutoBool.h"
#include "tools/sketch/PolygonBuild.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/box_intersection_d.h>
#endif
#ifdef ZARVO_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

constexpr int kWidth = 100;
constexpr double kTol = 1e-4;

// A kWidth x rows grid of unit quads on layer 1, all selected.
std::unique_ptr<modeler::Host> MakeGrid(int rows) {
  auto host = std::make_unique<modeler::Host>();
  modeler::Scene& s = host->scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  std::vector<modeler::Id> ids;
  ids.reserve(static_cast<std::size_t>(kWidth + 1) * (rows + 1));
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x <= kWidth; ++x) {
      const double p[3] = {static_cast<double>(x), static_cast<double>(y), 0};
      ids.push_back(s.AddPoint(0, 1, p).id);
    }
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t a = static_cast<std::size_t>(y) * (kWidth + 1) + x;
      modeler::Polygon pol;
      pol.type = POLY_FACE;
      pol.surface = "Default";
      pol.selected = true;
      for (std::size_t k : {a, a + 1, a + kWidth + 2, a + kWidth + 1}) pol.points.push_back(ids[k]);
      s.AddPolygon(0, 1, pol);
    }
  return host;
}

// The new polygon: a 2 x 1 rectangle in the middle of the grid, its corners
// off the grid lines so that no box meets it exactly at the tolerance.
VectorArray<Vec3<double>, double> Chain(int rows) {
  const double x = kWidth / 2 + 0.5;
  const double y = rows / 2 + 0.5;
  VectorArray<Vec3<double>, double> c;
  for (const Vec3<double>& p : {Vec3<double>(x, y, 0), Vec3<double>(x + 2, y, 0), Vec3<double>(x + 2, y + 1, 0),
                                Vec3<double>(x, y + 1, 0)})
    c.Add(p, 4);
  return c;
}

// The target as the server reads it: the selected polygons of the primary
// layer with their UVs.
struct Target {
  explicit Target(st_MeshEditOp* op) {
    elems.AddLwMesh(1, 0, OPLYR_PRIMARY, op);
    polys.AddFromElem(true, true, false, false);
  }
  LwElements elems;
  Polys polys{elems};
};

long long Mix(const std::vector<int>& found) {
  long long sum = 0;
  for (int i : found) sum += i;
  return static_cast<long long>(found.size()) * 1000003 + sum;
}

void BM_PolygonOverlap(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto host = MakeGrid(rows);
  globalm = &modeler::Host::Global;
  st_MeshEditOp* op = host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  Target t(op);
  const auto chain = Chain(rows);
  BBox<double> box;
  box.Set(chain.items, chain.count);
  DynamicArray<int> out;
  auto ours = [&]() -> long long {
    out.count = 0;
    t.polys.CalculateOverlapPolI(out, box, kTol);
    return Mix(std::vector<int>(out.items, out.items + out.count));
  };
#ifdef ZARVO_HAVE_CGAL
  // Each box carries its polygon index; ids come from the box's address.
  using QBox = CGAL::Box_intersection_d::Box_with_info_d<double, 3, int,
                                                         CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;
  std::vector<QBox> boxes;
  boxes.reserve(static_cast<std::size_t>(t.polys.pols.count));
  for (int i = 0; i < t.polys.pols.count; ++i) {
    const BBox<double>& b = t.polys.pols.items[i]->box;
    double lo[3] = {b.min.x, b.min.y, b.min.z};
    double hi[3] = {b.max.x, b.max.y, b.max.z};
    boxes.emplace_back(lo, hi, i);
  }
  double qlo[3] = {box.min.x - kTol, box.min.y - kTol, box.min.z - kTol};
  double qhi[3] = {box.max.x + kTol, box.max.y + kTol, box.max.z + kTol};
  std::vector<QBox> query{QBox(qlo, qhi, -1)};
  std::vector<int> found;
  auto cgal = [&]() -> long long {
    found.clear();
    CGAL::box_intersection_d(boxes.begin(), boxes.end(), query.begin(), query.end(),
                             [&](const QBox& a, const QBox&) { found.push_back(a.info()); });
    // Ours answers in polygon order.
    std::sort(found.begin(), found.end());
    return Mix(found);
  };
  cgal();
  const std::vector<int> cgalFound = found;
  {
    // Beside, as information: CGAL's search copies and sorts every box for
    // the one query box.
    const int reps = 20;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < reps; ++k) benchmark::DoNotOptimize(cgal());
    state.counters["cgal_box_ns"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps * 1e9;
  }
#endif
  // The peer: a plain loop over the same boxes, kept flat between calls.
  std::vector<BBox<double>> flat;
  flat.reserve(static_cast<std::size_t>(t.polys.pols.count));
  for (int i = 0; i < t.polys.pols.count; ++i) flat.push_back(t.polys.pols.items[i]->box);
  std::vector<int> looped;
  auto peer = [&]() -> long long {
    looped.clear();
    for (std::size_t i = 0; i < flat.size(); ++i)
      if (box.IsBoxOverlap(flat[i], kTol)) looped.push_back(static_cast<int>(i));
    return Mix(looped);
  };
  ours();
  peer();
  const std::vector<int> mine(out.items, out.items + out.count);
#ifdef ZARVO_HAVE_CGAL
  if (cgalFound != looped) {
    FailCheck(state, "CGAL's overlapped polygons differ from the loop's");
    return;
  }
#endif
  if (mine != looped || looped.empty()) {
    FailCheck(state, "the overlapped polygons differ: " + Num(out.count) + " against " + Num(double(looped.size())));
  } else {
    RunRatio(state, "a plain loop over the boxes", ours, peer);
  }
  state.counters["quads"] = static_cast<double>(t.polys.pols.count);
  state.counters["overlapped"] = static_cast<double>(out.count);
  op->done(op->state, EDERR_USERABORT, 0);
  globalm = nullptr;
}
BENCHMARK(BM_PolygonOverlap)->Arg(100)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

void BM_PolygonBuild(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto host = MakeGrid(rows);
  globalm = &modeler::Host::Global;
  const auto chain = Chain(rows);
  LwScene scene;
  LwWrap wrap(scene);
  double seconds = 0;
  int written = 0;
  for (auto _ : state) {
    st_MeshEditOp* op = host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    Target t(op);
    const auto t0 = std::chrono::steady_clock::now();
    Polys set(t.elems);
    DynamicArray<int> over;
    BuildPolygonSet(set, over, t.polys, chain, 12, true, nullptr, kTol);
    WritePolygonSet(t.elems, set, t.polys, over, wrap);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    written = set.pols.count;
    op->done(op->state, EDERR_USERABORT, 0);
  }
  globalm = nullptr;
  // The overlapped quads written back with the new polygon.
  if (written < 2) state.SkipWithError("the build wrote no polygon");
  state.counters["ours_ns"] = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) * 1e9 : 0;
  state.counters["written"] = written;
  state.counters["quads"] = static_cast<double>(kWidth) * rows;
}
BENCHMARK(BM_PolygonBuild)->Arg(100)->Arg(1000)->ArgName("rows")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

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
  // The peer unites only the squares whose boxes meet the clicked outline's
  // (its scan for them timed with it): the edit's work, not the layer's.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const V3& p : Clicked()) {
    lo[0] = std::fmin(lo[0], p.x), lo[1] = std::fmin(lo[1], p.y);
    hi[0] = std::fmax(hi[0], p.x), hi[1] = std::fmax(hi[1], p.y);
  }
  auto meets = [&](const std::array<double, 2>& q) {
    return q[0] <= hi[0] && lo[0] <= q[0] + 1 && q[1] <= hi[1] && lo[1] <= q[1] + 1;
  };
  auto peer = [&] {
    ClipperLib::Clipper c;
    for (std::size_t i = 0; i < sq.size(); ++i)
      if (meets(sq[i])) c.AddPath(loops[i], ClipperLib::ptSubject, true);
    c.AddPath(clicked, ClipperLib::ptSubject, true);
    ClipperLib::Paths res;
    c.Execute(ClipperLib::ctUnion, res, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return res;
  };
  int touched = 0;
  for (const auto& q : sq) touched += meets(q);
  state.counters["touched"] = touched;
  const double peerOutline = Perimeter(peer()) + 4.0 * static_cast<double>(static_cast<int>(sq.size()) - touched);
  if (!(std::fabs(ourOutline - peerOutline) <= 1e-6 * peerOutline)) {
    FailCheck(state, "our outline " + Num(ourOutline) + ", Clipper's " + Num(peerOutline));
    return;
  }
  RunRatio(state, "Clipper union of the touched squares", [&] { ours.Run(); }, [&] { benchmark::DoNotOptimize(peer().size()); });
#else
  (void)ourOutline;
  RunOurs(state, "Clipper (libpolyclipping-dev)", [&] { ours.Run(); });
#endif
}

BENCHMARK(BM_LineBuildCurveAdd)->ArgName("squares")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
