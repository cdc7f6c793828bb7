// The chain offset of walls and railings on closed polygons offset inwards:
// a noisy circle and a star of 10^2 to 10^5 points, beside CGAL's interior
// straight-skeleton offset (create_interior_skeleton_and_offset_polygons_2)
// on the same polygon and distance. The ratio counter is ours / peer (below
// 1: ours is faster). Without CGAL (libcgal-dev) only our side runs and the
// label says so. A 50-point open chain is timed alone: it must stay within
// 2 ms. Before timing, each side's offset must lie at d from the input: its
// least distance to the input polygon (over the output's vertices and
// points along its pieces) is not below d by more than 1e-9 of the outline's
// size, and touches d (within that) where the peer's does (on dense noisy
// outlines every piece of the offset can lie beyond d: the corners' mitres
// reach past the short edges they come from). The rows of 10^5
// points run only with scripts/bench --big.
//
// The loop offset also runs beside Clipper's ClipperOffset (Debian
// libpolyclipping-dev) with mitre joins and no mitre limit, on integer
// coordinates of 1e-9 of the outline's size, at 10^2 to 10^5 points (10^4
// and 10^5 with --big only), and beside CGAL to 10^4, on the noisy circle,
// the star, a comb of 8 teeth and a square, the last two with their points
// spread along their edges (long runs of collinear corners): before timing,
// Clipper's area must equal ours (to its grid's effect), both sides must
// give the same number of closed loops and ours no open piece, and both
// sides' least distances to the outline must agree and not come below the
// offset distance (CGAL's area difference is reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/ElementPool.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/offsets/OffsetSegLegacy.h"

#ifdef ZARVO_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif
#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_offset_polygons_2.h>
#endif

namespace {

using V3 = Vec3<double>;
using Segs = Container<BaseSegment<double>>;
constexpr double kPi = 3.141592653589793;
// The outlines' size (radius 10); distances are checked to 1e-9 of it.
constexpr double kSize = 20;
constexpr double kDistTol = 1e-9 * kSize;
// The legacy chain offset bridges a joint whose tangents are within 0.001
// of parallel straight across instead of meeting at the crossing: the end
// of one piece then lies up to d (1 - cos 0.001) inside its neighbour's
// reach. Its rows allow that much on top.
double LegacyDistTol(double d) { return kDistTol + d * (1 - std::cos(0.001)); }
// The legacy chain offset finds crossings only between pieces that overlap.
// On the noisy circle from 10^4 points on, pieces that lie wholly beyond
// their neighbours' reach are consumed and leave gaps that no crossing
// closes; its final check then answers an error rather than the wrong
// outline, and its rows there are skipped (the loop offset's rows cover
// the outline).
bool LegacyAnswersError(int shape, std::size_t points) { return shape == 0 && points >= 10000; }

// An anticlockwise polygon of n points: shape 0 a circle of radius 10 whose
// radius wobbles by up to a tenth of the point spacing (from 10^4 points on,
// the wobble turns the edges by more than the offset's reach allows for
// their length, and the offset's pieces cross many of their neighbours'),
// shape 1 a 10-pointed star of radii 10 and 5 with
// its points spread evenly along each arm.
std::vector<V3> Polygon(int shape, int n) {
  std::vector<V3> pts;
  pts.reserve(static_cast<std::size_t>(n));
  std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
  const double spacing = 2 * kPi * 10 / n;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    double r;
    if (shape == 0) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      const double u = static_cast<double>(seed >> 11) / 9007199254740992.0;
      r = 10 + (u - 0.5) * 0.2 * spacing;
    } else {
      const double arm = 2 * kPi / 20;  // tip to notch
      const double f = std::fmod(a, 2 * arm) / arm;  // 0 at a tip, 1 at a notch
      const double along = f <= 1 ? f : 2 - f;
      r = 10 - 5 * along;
    }
    pts.push_back(V3(r * std::cos(a), r * std::sin(a), 0));
  }
  return pts;
}

// The corners spread to n points along the closed outline's edges, each
// edge's share by its length, the corners kept: long runs of collinear
// points.
std::vector<V3> Spread(const std::vector<V3>& corners, int n) {
  double total = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) total += (corners[(i + 1) % corners.size()] - corners[i]).Len();
  std::vector<V3> pts;
  const int extra = std::max(0, n - static_cast<int>(corners.size()));
  double carry = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const V3& a = corners[i];
    const V3& b = corners[(i + 1) % corners.size()];
    const double want = extra * (b - a).Len() / total + carry;
    const int k = static_cast<int>(want);
    carry = want - k;
    for (int j = 0; j <= k; ++j) pts.push_back(a + (b - a) * (static_cast<double>(j) / (k + 1)));
  }
  return pts;
}

// The loop offset's outlines beside the peers: shapes 0 and 1 as Polygon
// gives them, shape 2 a comb of 8 teeth (1.5 wide, 12 high, 8/7 apart, on a
// 20 x 6 back) and shape 3 a square of side 20, their n points spread along
// their edges.
std::vector<V3> LoopOutline(int shape, int n) {
  if (shape < 2) return Polygon(shape, n);
  std::vector<V3> c;
  if (shape == 2) {
    const double w = 1.5, gap = 8.0 / 7.0;
    c = {V3(-10, -10, 0), V3(10, -10, 0)};
    for (int t = 7; t >= 0; --t) {
      const double x0 = -10 + t * (w + gap);
      c.push_back(V3(x0 + w, t == 7 ? -10 : -4, 0));
      c.push_back(V3(x0 + w, 8, 0));
      c.push_back(V3(x0, 8, 0));
      if (t > 0) c.push_back(V3(x0, -4, 0));
    }
    c.erase(c.begin() + 2);  // the last tooth's right side rises from the back's corner
  } else {
    c = {V3(-10, -10, 0), V3(10, -10, 0), V3(10, 10, 0), V3(-10, 10, 0)};
  }
  return Spread(c, n);
}

Segs Chain(const std::vector<V3>& pts, bool closed) {
  Segs s;
  s.ReAllocMem(static_cast<int>(pts.size()));
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    auto* seg = new NurbsSegment<double>(pts[i], pts[(i + 1) % n]);
    s.items = MoveItemToCont(s.items, s.count, s.capacity, static_cast<BaseSegment<double>*>(seg), 1024);
  }
  return s;
}

// The least distance of sample points to the closed polygon pts, searched
// in a grid of cells of size d: a point further than 2 d from every edge
// counts as 2 d.
class PolygonDistance {
 public:
  PolygonDistance(const std::vector<V3>& pts, double d) : pts_(pts), h_(d) {
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const V3& a = pts[i];
      const V3& b = pts[(i + 1) % pts.size()];
      const long x0 = Cell(std::min(a.x, b.x)), x1 = Cell(std::max(a.x, b.x));
      const long y0 = Cell(std::min(a.y, b.y)), y1 = Cell(std::max(a.y, b.y));
      for (long x = x0; x <= x1; ++x)
        for (long y = y0; y <= y1; ++y) cells_[Key(x, y)].push_back(static_cast<int>(i));
    }
  }

  double To(const V3& p) const {
    double best = 2 * h_;
    const long cx = Cell(p.x), cy = Cell(p.y);
    for (long x = cx - 2; x <= cx + 2; ++x) {
      for (long y = cy - 2; y <= cy + 2; ++y) {
        const auto it = cells_.find(Key(x, y));
        if (it == cells_.end()) continue;
        for (int i : it->second) best = std::min(best, Seg(p, pts_[i], pts_[(i + 1) % pts_.size()]));
      }
    }
    return best;
  }

 private:
  long Cell(double v) const { return static_cast<long>(std::floor(v / h_)); }
  static long long Key(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffffLL); }
  static double Seg(const V3& p, const V3& a, const V3& b) {
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
  }

  const std::vector<V3>& pts_;
  double h_;
  std::unordered_map<long long, std::vector<int>> cells_;
};

// The least distance of our offset pieces (8 points along each) to pts.
double LeastDistance(const Segs& out, const PolygonDistance& dist) {
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < out.count; ++i) {
    const BaseSegment<double>* s = out.items[i];
    if (!s) continue;
    const double t0 = s->StartT(), t1 = s->EndT();
    for (int k = 0; k <= 8; ++k) {
      V3 p;
      s->CalcPnt(p, t0 + (t1 - t0) * k / 8.0);
      const double dd = dist.To(p);
      best = std::min(best, dd);
    }
  }
  return best;
}

// Our offset's least distance to pts: not below d by more than tol,
// else the row fails (as it does when there is no offset: the call
// answered an error). least gets it. True when the row may be timed.
bool CheckOurs(benchmark::State& state, const std::vector<V3>& pts, const Segs& out, double d, const char* side,
               double* leastOut = nullptr, double tol = kDistTol) {
  if (out.count == 0) {
    FailCheck(state, std::string(side) + " offset gave no outline (the call answered an error)");
    return false;
  }
  const PolygonDistance dist(pts, d);
  const double least = LeastDistance(out, dist);
  if (leastOut) *leastOut = least;
  state.counters[std::string(side) + "_dist_err"] = std::fabs(least - d) / d;
  if (!(least >= d - tol)) {
    FailCheck(state, std::string(side) + " offset lies " + Num(least) + " from the input, nearer than " + Num(d) +
                         " (relative difference " + Num(std::fabs(least - d) / d) + ")");
    return false;
  }
  return true;
}

// Both sides touch the distance (their least distance is d within tol), or
// neither does: where every piece of the offset lies beyond d, the least
// distance sampled along pieces depends on where each side puts its corners.
bool CheckSameLeast(benchmark::State& state, double ours, double peer, double d, double tol, const char* peerName) {
  if ((std::fabs(ours - d) <= tol) == (std::fabs(peer - d) <= tol)) return true;
  FailCheck(state, std::string(peerName) + "'s offset lies " + Num(peer) + " from the input, ours " + Num(ours));
  return false;
}

void OffsetInto(Segs& out, const Segs& segs, double d, bool closed) {
  NOffsetParam<double> p;
  p.offset = d;
  p.side = CwAcw_Acw;  // left of an anticlockwise polygon: inwards
  OffsetSegLegacy<double>::OffsetLegacy(true, out, segs, p, closed, nullptr, 1e-6);
}

int OffsetOurs(const Segs& segs, double d, bool closed) {
  Segs out;
  OffsetInto(out, segs, d, closed);
  return out.count;
}

// Times ours beside CGAL's interior skeleton offset of pts at distance d.
// The skeleton grows about quadratically (a minute at 10^4 points on the
// noisy circle), so above 10^4 points a table run would wait for hours: there,
// and without CGAL, ours runs beside `other` when one is given, else alone.
void RunBesideSkeleton(benchmark::State& state, const std::vector<V3>& pts, double d, double ourLeast,
                       double ourTol, const std::function<void()>& ours, const char* otherName,
                       const std::function<void()>& other) {
  constexpr std::size_t kLargestPeerRun = 10000;
#ifdef ZARVO_HAVE_CGAL
  if (pts.size() <= kLargestPeerRun) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    CGAL::Polygon_2<K> poly;
    for (const V3& p : pts) poly.push_back(K::Point_2(p.x, p.y));
    auto peer = [&] {
      auto res = CGAL::create_interior_skeleton_and_offset_polygons_2(d, poly);
      benchmark::DoNotOptimize(res.size());
    };
    {
      // The peer's polygons: their corners and points along their edges.
      const PolygonDistance dist(pts, d);
      const auto res = CGAL::create_interior_skeleton_and_offset_polygons_2(d, poly);
      double least = res.empty() ? 0 : std::numeric_limits<double>::max();
      for (const auto& pol : res) {
        const std::size_t m = pol->size();
        for (std::size_t i = 0; i < m; ++i) {
          const auto& a = (*pol)[static_cast<int>(i)];
          const auto& b = (*pol)[static_cast<int>((i + 1) % m)];
          for (int k = 0; k < 8; ++k) {
            const double f = k / 8.0;
            least = std::min(least, dist.To(V3(CGAL::to_double(a.x()) * (1 - f) + CGAL::to_double(b.x()) * f,
                                               CGAL::to_double(a.y()) * (1 - f) + CGAL::to_double(b.y()) * f, 0)));
          }
        }
      }
      state.counters["peer_dist_err"] = std::fabs(least - d) / d;
      if (!(least >= d - kDistTol)) {
        FailCheck(state, "CGAL offset lies " + Num(least) + " from the input, nearer than " + Num(d));
        return;
      }
      if (!CheckSameLeast(state, ourLeast, least, d, ourTol, "CGAL")) return;
    }
    RunRatio(state, "CGAL", ours, peer);
    return;
  }
#endif
  if (other) {
    RunRatio(state, otherName, ours, other);
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) ours();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
#ifdef ZARVO_HAVE_CGAL
  state.counters["ours_ns"] = state.iterations() > 0 ? s / static_cast<double>(state.iterations()) * 1e9 : 0;
  state.SetLabel("CGAL not run above 10^4 points");
#else
  ReportSkipped(state, "CGAL (libcgal-dev)", s, static_cast<double>(state.iterations()));
#endif
}

void BM_OffsetPolygonInwards(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::vector<V3> pts = Polygon(shape, static_cast<int>(state.range(1)));
  const Segs segs = Chain(pts, true);
  const double d = 0.5;
  double least = 0;
  {
    Segs out;
    OffsetInto(out, segs, d, true);
    if (out.count == 0 && LegacyAnswersError(shape, pts.size())) {
      state.SkipWithError("skipped: the legacy chain offset answers an error on this outline (consumed pieces leave gaps)");
      return;
    }
    if (!CheckOurs(state, pts, out, d, "ours", &least, LegacyDistTol(d))) return;
  }
  auto ours = [&] { benchmark::DoNotOptimize(OffsetOurs(segs, d, true)); };
  RunBesideSkeleton(state, pts, d, least, LegacyDistTol(d), ours, nullptr, {});
}
// 10^2 to 10^4 points; 10^5 with --big.
void PolygonSizes(benchmark::internal::Benchmark* b) {
  for (int star : {0, 1})
    for (int n : {100, 1000, 10000, 100000})
      if (n <= 10000 || BenchBig()) b->Args({star, n});
}

BENCHMARK(BM_OffsetPolygonInwards)->Apply(PolygonSizes)->ArgNames({"star", "points"})->Unit(benchmark::kMillisecond);

// The loop offset's rows: 10^2 and 10^3 points; 10^4 and 10^5 with --big. One
// row of 10^4 points took ten minutes of the table (load 11-14 on 8 cores),
// which alone breaks the table's 20; back in the default table once it is
// fast enough.
void LoopSizes(benchmark::internal::Benchmark* b) {
  for (int star : {0, 1})
    for (int n : {100, 1000, 10000, 100000})
      if (n <= 1000 || BenchBig()) b->Args({star, n});
}

// The loop offset's tolerance: 1e-10 of the outlines' size (20), so that
// its crossings snap by far less than the 1e-9 its distance is checked to.
constexpr double kLoopTol = 2e-9;

// The loop offset of curve loops on the same chain: records built, divided,
// joined, crossed, trimmed and exported as chains.
void OffsetLoopInto(Segs& out, const Segs& segs, double d, bool closed) {
  OLoops<double> set;
  OffsetLoop<double>* loop = set.loops.AddEmptyM(1);
  loop->closed = closed;
  {
    // The library builds its records inside a scope of the pools
    // (OLoops::AllocFromLoops): so does this copy of that building, so that
    // the row times what a modeller's offset does.
    ElementPool::ArrayScope pooled;
    set.data.osegs.Alloc(0);
    set.data.segs.ReAllocMem(2 * segs.count);
    set.data.isos.ReAllocMem(2 * segs.count);
    int prev = -1;
    for (int k = 0; k < segs.count; ++k) {
      const int r = prev < 0 ? OSeg<double>::AddFastEmpty(set.data.osegs)
                             : OSeg<double>::AddRightFastEmpty(set.data.osegs, prev);
      if (prev < 0) loop->first = r;
      OSeg<double>& rec = set.data.osegs[r];
      rec.AllocBaseSeg(set.data.segs, segs.items[k]->Clone(), e_Fwd, loop->cs);
      rec.AllocOIsoVal(set.data.isos, set.data.segs, d);
      rec.AllocOffset(set.data.segs, set.data.isos, false, kLoopTol);
      prev = r;
    }
    if (closed && prev >= 0) {
      set.data.osegs[prev].next = loop->first;
      set.data.osegs[loop->first].prev = prev;
    }
  }
  NewPntCnt cnt;
  set.DivideInvOSeg(false, kLoopTol);
  set.ConnectOSeg(cnt, OSegExtend_StretchLine, kLoopTol);
  DynamicArray<IhSegIntr> chains;
  set.loops[0].ExportSegOutFast(chains, out, set.data, 0);
}

int OffsetLoopOurs(const Segs& segs, double d, bool closed) {
  Segs out;
  OffsetLoopInto(out, segs, d, closed);
  return out.count;
}

void BM_LoopOffsetPolygonInwards(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::vector<V3> pts = Polygon(shape, static_cast<int>(state.range(1)));
  const Segs segs = Chain(pts, true);
  const double d = 0.5;  // left of an anticlockwise polygon: inwards
  double least = 0;
  {
    Segs out;
    OffsetLoopInto(out, segs, d, true);
    if (!CheckOurs(state, pts, out, d, "ours", &least)) return;
    if (pts.size() > 10000 && !LegacyAnswersError(shape, pts.size())) {
      Segs legacy;
      OffsetInto(legacy, segs, d, true);
      double legacyLeast = 0;
      if (!CheckOurs(state, pts, legacy, d, "legacy", &legacyLeast, LegacyDistTol(d)) ||
          !CheckSameLeast(state, least, legacyLeast, d, LegacyDistTol(d), "the legacy chain offset"))
        return;
    }
  }
  auto ours = [&] { benchmark::DoNotOptimize(OffsetLoopOurs(segs, d, true)); };
  auto legacy = [&] { benchmark::DoNotOptimize(OffsetOurs(segs, d, true)); };
  const bool legacyRuns = !LegacyAnswersError(shape, pts.size());
  RunBesideSkeleton(state, pts, d, least, kDistTol, ours, legacyRuns ? "legacy chain offset" : nullptr,
                    legacyRuns ? std::function<void()>(legacy) : std::function<void()>());
}
BENCHMARK(BM_LoopOffsetPolygonInwards)
    ->Apply(LoopSizes)
    ->ArgNames({"star", "points"})
    ->Unit(benchmark::kMillisecond);


// The signed area of the closed chains of line pieces in out.
// The closed loops the pieces make, end to start (ends meeting within
// 1e-9 of the size), and in open the pieces whose end starts no piece or
// whose start ends none.
int ClosedLoops(const Segs& out, int* open) {
  const auto key = [](const V3& p) {
    return std::make_pair(std::llround(p.x / kDistTol), std::llround(p.y / kDistTol));
  };
  std::map<std::pair<long long, long long>, std::vector<int>> starts;
  std::vector<V3> ends(static_cast<std::size_t>(out.count));
  for (int i = 0; i < out.count; ++i) {
    const BaseSegment<double>* s = out.items[i];
    if (!s) continue;
    V3 a, b;
    s->CalcPnt(a, s->StartT());
    s->CalcPnt(b, s->EndT());
    starts[key(a)].push_back(i);
    ends[static_cast<std::size_t>(i)] = b;
  }
  std::vector<int> next(static_cast<std::size_t>(out.count), -1);
  std::vector<char> taken(static_cast<std::size_t>(out.count), 0);
  *open = 0;
  for (int i = 0; i < out.count; ++i) {
    if (!out.items[i]) continue;
    auto it = starts.find(key(ends[static_cast<std::size_t>(i)]));
    int j = -1;
    if (it != starts.end())
      for (const int c : it->second)
        if (!taken[static_cast<std::size_t>(c)]) {
          j = c;
          break;
        }
    if (j < 0) {
      ++*open;
      continue;
    }
    taken[static_cast<std::size_t>(j)] = 1;
    next[static_cast<std::size_t>(i)] = j;
  }
  int loops = 0;
  std::vector<char> seen(static_cast<std::size_t>(out.count), 0);
  for (int i = 0; i < out.count; ++i) {
    if (!out.items[i] || seen[static_cast<std::size_t>(i)]) continue;
    int k = i;
    while (k >= 0 && !seen[static_cast<std::size_t>(k)]) {
      seen[static_cast<std::size_t>(k)] = 1;
      k = next[static_cast<std::size_t>(k)];
    }
    if (k == i) ++loops;
  }
  return loops;
}

double LineArea(const Segs& out) {
  double a = 0;
  for (int i = 0; i < out.count; ++i) {
    const BaseSegment<double>* s = out.items[i];
    if (!s) continue;
    V3 p0, p1;
    s->CalcPnt(p0, s->StartT());
    s->CalcPnt(p1, s->EndT());
    a += (p0.x * p1.y - p1.x * p0.y) / 2;
  }
  return a;
}

// A digest of every control point of out, bit for bit, in order (below
// 2^32: a counter holds it exactly). Work on the loop offset's speed must
// leave the output as it was; the digests of two runs
// (--benchmark_format=json shows them whole) tell whether it did.
double Digest(const Segs& out) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&](double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ULL;
  };
  for (int i = 0; i < out.count; ++i) {
    const BaseSegment<double>* s = out.items[i];
    if (!s) continue;
    for (int k = 0; k < s->Count(); ++k) {
      V3 p;
      s->CalcCp(p, k);
      mix(p.x);
      mix(p.y);
      mix(p.z);
    }
  }
  return static_cast<double>((h ^ (h >> 32)) & 0xffffffffULL);
}

#ifdef ZARVO_HAVE_CLIPPER
// The outline on Clipper's integer grid of unit.
ClipperLib::Path ClipperPath(const std::vector<V3>& pts, double unit) {
  ClipperLib::Path path;
  path.reserve(pts.size());
  for (const V3& p : pts)
    path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x / unit)),
                      static_cast<ClipperLib::cInt>(std::llround(p.y / unit)));
  return path;
}

// Clipper's offset of the path by d inwards, mitre joins without limit.
ClipperLib::Paths ClipperInwards(const ClipperLib::Path& path, double d, double unit) {
  ClipperLib::ClipperOffset co(1e9);  // no mitre limit, as ours
  co.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::Paths res;
  co.Execute(res, -d / unit);
  return res;
}
#endif

// The first offset in a fresh process, as a modeller's first command has
// it: the outline is made before the clock starts, one offset timed (its
// nanoseconds; negative when it gave nothing).
double TimeFirstLoopOffset(bool ours, int shape, int n) {
  const std::vector<V3> pts = Polygon(shape, n);
  const double d = 0.5;
  if (ours) {
    const Segs segs = Chain(pts, true);
    const auto t0 = std::chrono::steady_clock::now();
    const int pieces = OffsetLoopOurs(segs, d, true);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    return pieces > 0 ? ns : -1;
  }
#ifdef ZARVO_HAVE_CLIPPER
  const double unit = 1e-9 * kSize;
  const ClipperLib::Path path = ClipperPath(pts, unit);
  const auto t0 = std::chrono::steady_clock::now();
  const std::size_t loops = ClipperInwards(path, d, unit).size();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  return loops > 0 ? ns : -1;
#else
  return -1;
#endif
}

std::string FirstLoopJob(bool ours, int shape, int n) {
  return std::string("loop_offset_") + (ours ? "ours_" : "clipper_") + std::to_string(shape) + "_" +
         std::to_string(n);
}

const FreshJob kFreshLoopJobs[] = {
    {FirstLoopJob(true, 0, 100), [] { return TimeFirstLoopOffset(true, 0, 100); }},
    {FirstLoopJob(false, 0, 100), [] { return TimeFirstLoopOffset(false, 0, 100); }},
    {FirstLoopJob(true, 1, 100), [] { return TimeFirstLoopOffset(true, 1, 100); }},
    {FirstLoopJob(false, 1, 100), [] { return TimeFirstLoopOffset(false, 1, 100); }},
};

// Ours beside Clipper (all sizes) and CGAL (to 10^4 points): Clipper's area
// and least distance must equal ours before its ratio is timed; CGAL's time
// and its area's difference from ours are counters of their own.
void BM_LoopOffsetBesidePeers(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::vector<V3> pts = LoopOutline(shape, static_cast<int>(state.range(1)));
  const Segs segs = Chain(pts, true);
  const double d = 0.5;
  const double size = kSize;
  double ourArea = 0;
  double ourLeast = 0;
  double firstMs = 0;
  int ourLoops = 0;
  {
    Segs out;
    const auto t0 = std::chrono::steady_clock::now();
    OffsetLoopInto(out, segs, d, true);
    firstMs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3;
    state.counters["ours_first_ns"] = firstMs * 1e6;
    if (!CheckOurs(state, pts, out, d, "ours", &ourLeast)) return;
    int open = 0;
    ourLoops = ClosedLoops(out, &open);
    if (open > 0) {
      FailCheck(state, "our offset leaves " + std::to_string(open) + " open ends");
      return;
    }
    ourArea = LineArea(out);
    state.counters["ours_digest"] = Digest(out);
  }
  auto ours = [&] { benchmark::DoNotOptimize(OffsetLoopOurs(segs, d, true)); };
#ifdef ZARVO_HAVE_CGAL
  if (pts.size() <= 10000) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    CGAL::Polygon_2<K> poly;
    for (const V3& p : pts) poly.push_back(K::Point_2(p.x, p.y));
    const auto t0 = std::chrono::steady_clock::now();
    const auto res = CGAL::create_interior_skeleton_and_offset_polygons_2(d, poly);
    state.counters["cgal_ns"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e9;
    double area = 0;
    for (const auto& pol : res) area += CGAL::to_double(pol->area());
    // Reported, not required: the skeleton's offset and ours part by a few
    // parts in a million of the area on the densest noisy circle.
    state.counters["cgal_area_err"] = RelDiff(std::fabs(area - ourArea), std::fabs(ourArea));
  }
#endif
#ifdef ZARVO_HAVE_CLIPPER
  // Integer coordinates of 1e-9 of the size.
  const double unit = 1e-9 * size;
  const ClipperLib::Path path = ClipperPath(pts, unit);
  auto peer = [&] {
    ClipperLib::Paths res = ClipperInwards(path, d, unit);
    benchmark::DoNotOptimize(res.size());
    return res;
  };
  {
    const ClipperLib::Paths res = peer();
    double area = 0;
    Segs lines;
    for (const auto& q : res) {
      area += ClipperLib::Area(q) * unit * unit;
      for (std::size_t i = 0; i < q.size(); ++i) {
        const auto& a = q[i];
        const auto& b = q[(i + 1) % q.size()];
        auto* seg = new NurbsSegment<double>(V3(a.X * unit, a.Y * unit, 0), V3(b.X * unit, b.Y * unit, 0));
        lines.items = MoveItemToCont(lines.items, lines.count, lines.capacity, static_cast<BaseSegment<double>*>(seg),
                                     1024);
      }
    }
    state.counters["clipper_area_err"] = RelDiff(std::fabs(area - ourArea), std::fabs(ourArea));
    if (static_cast<int>(res.size()) != ourLoops) {
      FailCheck(state, "Clipper's offset has " + std::to_string(res.size()) + " loops, ours " + std::to_string(ourLoops));
      return;
    }
    // The peer rounds the outline's corners to its grid, which turns each
    // edge by up to about unit / its length; the edge's offset line then
    // moves by up to d unit / its length at its ends, which changes the
    // area by up to about d unit an edge. On top, its crossings and mitres
    // round to the grid: about the grid times the outline's length.
    const double areaTol = 1e-7 * std::fabs(ourArea) + static_cast<double>(pts.size()) * d * unit;
    if (!(std::fabs(area - ourArea) <= areaTol)) {
      FailCheck(state, "Clipper's offset encloses " + Num(area) + ", ours " + Num(ourArea) + " (relative difference " +
                           Num(RelDiff(std::fabs(area - ourArea), std::fabs(ourArea))) + "; ours took " +
                           Num(firstMs) + " ms)");
      return;
    }
    const PolygonDistance dist(pts, d);
    const double least = lines.count > 0 ? LeastDistance(lines, dist) : 0;
    state.counters["clipper_dist_err"] = std::fabs(least - d) / d;
    if (!(least >= d - 4 * unit)) {
      FailCheck(state, "Clipper's offset lies " + Num(least) + " from the input, nearer than " + Num(d));
      return;
    }
    if (!CheckSameLeast(state, ourLeast, least, d, 4 * unit, "Clipper")) return;
  }
  RunRatio(state, "Clipper", ours, [&] { peer(); });
#else
  RunOurs(state, "Clipper (libpolyclipping-dev)", ours);
#endif
}
// The same sizes over all four outlines of LoopOutline.
void LoopPeerSizes(benchmark::internal::Benchmark* b) {
  for (int shape : {0, 1, 2, 3})
    for (int n : {100, 1000, 10000, 100000})
      if (n <= 1000 || BenchBig()) b->Args({shape, n});
}
BENCHMARK(BM_LoopOffsetBesidePeers)
    ->Apply(LoopPeerSizes)
    ->ArgNames({"shape", "points"})
    ->Unit(benchmark::kMillisecond);

// The first loop offset of 10^2 points in a fresh process beside Clipper's
// first offset, each side alone in its own process per iteration (the
// steady rows above check that both give the same offset).
void BM_LoopOffsetFirstCall(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
#ifdef ZARVO_HAVE_CLIPPER
  RunFreshRatio(state, "Clipper, first call", FirstLoopJob(true, shape, 100), FirstLoopJob(false, shape, 100));
#else
  RunFreshRatio(state, "Clipper (libpolyclipping-dev)", FirstLoopJob(true, shape, 100), "");
#endif
}
BENCHMARK(BM_LoopOffsetFirstCall)->ArgName("star")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LoopOffsetOpenChain50(benchmark::State& state) {
  std::vector<V3> pts;
  for (int i = 0; i < 50; ++i) pts.push_back(V3(0.3 * i, (i % 2) * 0.2 + 0.01 * i, 0));
  const Segs segs = Chain(pts, false);
  for (auto _ : state) benchmark::DoNotOptimize(OffsetLoopOurs(segs, 0.05, false));
}
BENCHMARK(BM_LoopOffsetOpenChain50)->Unit(benchmark::kMillisecond);

// A 50-point open zigzag chain (a stair stringer or a rail): goal 2 ms.
void BM_OffsetOpenChain50(benchmark::State& state) {
  std::vector<V3> pts;
  for (int i = 0; i < 50; ++i) pts.push_back(V3(0.3 * i, (i % 2) * 0.2 + 0.01 * i, 0));
  const Segs segs = Chain(pts, false);
  for (auto _ : state) benchmark::DoNotOptimize(OffsetOurs(segs, 0.05, false));
}
BENCHMARK(BM_OffsetOpenChain50)->Unit(benchmark::kMillisecond);

}  // namespace
