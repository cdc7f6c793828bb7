// Snapping one tool event (CSnap::SnapPoint): candidate collection through
// the engine's kept index, then the modes. The scenes: 10^4 and 10^5 line segments of
// length 0.8 on a unit lattice, and 10^4 unit quads; the cursor 0.03 off
// the middle of a central segment (or quad edge), a reach of 0.1, so the
// nearest point wins and no end lies within reach. Orthographic (top) and
// perspective (the camera above the cursor) views; END+NEAR and all modes.
//
// Peer: CGAL's AABB tree over the same segments (the quads' edges), built
// once with accelerate_distance_queries and queried (closest_point) per
// event, as ours keeps its candidate index between events;
// "peer_rebuilt_ns" is a tree built and queried per event, as information.
// The first event builds ours' index; it happens before timing. Before
// timing, the END+NEAR rows check that both sides find the same point; the
// all-modes rows time ours alone (the other modes do work the peer does
// not). "ours_ns" at 10^5 segments is the per-event time to hold
// against the 16 ms of one frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "tools/snap/SnapScene_testutil.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/AABB_segment_primitive.h>
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

using V3 = Vec3<double>;

struct Seg {
  V3 a, b;
};

// A snap scene over the given segments (one curve each) or quads, the
// cursor at `at`.
class Bench : public SnapScene {
 public:
  Bench(bool quads, int n, bool free, bool allModes) {
    opt.SnapOnLeg = 1;
    opt.SnapThresholdPix = 10;
    opt.SnapGridMode = 0;
    opt.SnapEnd = opt.SnapNear = 1;
    const int modes = allModes ? 1 : 0;
    opt.SnapInst = opt.SnapInt = opt.SnapPerp = opt.SnapTan = opt.SnapCent = modes;
    opt.SnapPnt = opt.SnapProj = opt.SnapAxis = modes;
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(n))));
    const int c = side / 2;
    if (quads) {
      std::vector<int> lat((side + 1) * (side + 1));
      for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) lat[x + (side + 1) * y] = Pnt(V3(x, y, 0));
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const int q[4] = {lat[x + (side + 1) * y], lat[x + 1 + (side + 1) * y], lat[x + 1 + (side + 1) * (y + 1)],
                            lat[x + (side + 1) * (y + 1)]};
          DynamicArray<int> idx;
          for (int k : q) idx.Add(k, 4);
          snap.polys->AddPol(idx, n);
          for (int k = 0; k < 4; ++k)
            segs.push_back({snap.polys->pnts.pnt[q[k]].pos, snap.polys->pnts.pnt[q[(k + 1) % 4]].pos});
        }
      at = V3(c + 0.5, c + 0.03, 0);
      expect = V3(c + 0.5, c, 0);
    } else {
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const V3 a(x, y, 0), b(x + 0.8, y, 0);
          snap.curs.AddLine(a, b, -1, n);
          segs.push_back({a, b});
        }
      at = V3(c + 0.4, c + 0.03, 0);
      expect = V3(c + 0.4, c, 0);
    }
    if (free) {
      // The camera above the cursor, the ray starting in the plane: the
      // reach there is the plain one.
      vp.pAxis = PAXIS_FREE;
      const V3 cam(at.x, at.y, 10);
      vp.camRay = BRay<double>(cam, V3(0, 0, -1));
      vp.frame.I = V3(1, 0, 0);
      vp.frame.J = V3(0, 1, 0);
      vp.frame.K = V3(0, 0, -1);
    } else {
      vp.pAxis = PAXIS_PZ;
    }
  }
  // One event; the snapped position.
  V3 Event() {
    ev.ray = BRay<double>(at, V3(0, 0, -1));
    SSlave<Hnd> none;
    snap.SnapPoint(ev, none, nullptr);
    return ev.ray.origin;
  }

  std::vector<Seg> segs;
  V3 at, expect;
};

void BM_SnapPoint(benchmark::State& state) {
  const bool quads = state.range(0) == 1;
  const int n = static_cast<int>(state.range(1));
  const bool free = state.range(2) == 1;
  const bool all = state.range(3) == 1;
  Bench b(quads, n, free, all);
  const V3 got = b.Event();
  if (!all && (got - b.expect).Len() > 1e-9) {
    FailCheck(state, "ours snapped to " + Num(got.x) + " " + Num(got.y) + " " + Num(got.z));
    return;
  }
  auto ours = [&] { benchmark::DoNotOptimize(b.Event()); };
#ifdef ZARVO_HAVE_CGAL
  using K = CGAL::Simple_cartesian<double>;
  using Segment = K::Segment_3;
  using Primitive = CGAL::AABB_segment_primitive<K, std::vector<Segment>::const_iterator>;
  using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
  std::vector<Segment> cs;
  cs.reserve(b.segs.size());
  for (const Seg& s : b.segs) cs.emplace_back(K::Point_3(s.a.x, s.a.y, s.a.z), K::Point_3(s.b.x, s.b.y, s.b.z));
  const K::Point_3 q(b.at.x, b.at.y, b.at.z);
  // The peer keeps its tree between events, as ours keeps its index: built
  // once with the distance-query acceleration, queried per event.
  Tree kept(cs.begin(), cs.end());
  kept.accelerate_distance_queries();
  auto peer = [&] { benchmark::DoNotOptimize(kept.closest_point(q)); };
  {
    const K::Point_3 p = kept.closest_point(q);
    if (!all && (V3(p.x(), p.y(), p.z()) - b.expect).Len() > 1e-9) {
      FailCheck(state, "CGAL found " + Num(p.x()) + " " + Num(p.y()));
      return;
    }
    // Beside, as information: a tree built and queried per event.
    const int reps = 5;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < reps; ++k) {
      Tree tree(cs.begin(), cs.end());
      benchmark::DoNotOptimize(tree.closest_point(q));
    }
    state.counters["peer_rebuilt_ns"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps * 1e9;
  }
  if (!all) {
    RunRatio(state, "CGAL AABB_tree kept between events", ours, peer);
    return;
  }
  RunOurs(state, "", ours);
  state.SetLabel("all modes: ours alone");
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
}

BENCHMARK(BM_SnapPoint)
    ->ArgNames({"quads", "n", "free", "all"})
    ->Args({0, 10000, 0, 0})
    ->Args({0, 10000, 1, 0})
    ->Args({0, 100000, 0, 0})
    ->Args({0, 100000, 1, 0})
    ->Args({1, 10000, 0, 0})
    ->Args({0, 10000, 0, 1})
    ->Args({0, 10000, 1, 1})
    ->Args({0, 100000, 0, 1})
    ->Args({0, 100000, 1, 1})
    ->Args({1, 10000, 0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
