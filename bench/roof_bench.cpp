// The roof skeleton solver (RoofSkeleton::Solve: build, elimination calls up
// to 4n, export of the faces) beside CGAL's create_interior_straight_skeleton_2
// (Epick) on the same outline, at 45 degrees (CGAL's heights are its times
// times tan 45). Rows: rectangle, L, T, U, H, the outer loop of a courtyard
// building (all our solver is given, and CGAL gets the same), a 32-gon, a
// 20-point star, random star-shaped polygons and combs of 10^2 and 10^3
// corners (10^4 with scripts/bench --big), a rectangle with a collinear
// corner and one with a 1e-7 kink.
//
// Before timing both sides must give the same roof: on each side the
// neighbouring faces that pass the solver's own parallel test (0.001 rad,
// tol) are merged and the face corners on straight runs dropped; then the
// distinct node positions (merged within 1e-9 of the outline's size, since
// CGAL keeps simultaneous events as coincident nodes) must be the same, and
// so must the corners of the face of every footprint edge, heights
// included, to 1e-9 of the size. A row whose roofs differ reads FAILED. The
// ratio counter is ours / CGAL (below 1: ours is faster); without CGAL
// (libcgal-dev) only our side runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/roofs/RoofFootprints_testutil.h"
#include "objects/roofs/RoofSlope.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/create_straight_skeleton_2.h>
#endif

namespace {

namespace fp = roof_footprints;
using V2 = Vec2<double>;
using V3 = Vec3<double>;
constexpr double kPitch = std::numbers::pi / 4;

enum Shape { kRect, kL, kT, kU, kH, kCourtyard, k32gon, kStar20, kRandom, kComb, kCollinear, kKink };

fp::Plan MakePlan(int shape, int n) {
  switch (shape) {
    case kRect: return fp::Rect();
    case kL: return fp::L();
    case kT: return fp::T();
    case kU: return fp::U();
    case kH: return fp::H();
    case kCourtyard: return fp::Courtyard();
    case k32gon: return fp::Regular(32, 5);
    case kStar20: return fp::Star(20, 5, 2.5);
    case kRandom: return fp::RandomStar(n, 7);
    case kComb: return fp::Comb(n / 4);
    case kCollinear: return fp::RectCollinear();
    default: return fp::RectKink();
  }
}

double Size(const fp::Plan& plan) {
  V2 lo = plan[0], hi = plan[0];
  for (const V2& p : plan) {
    lo = V2(std::min(lo.x, p.x), std::min(lo.y, p.y));
    hi = V2(std::max(hi.x, p.x), std::max(hi.y, p.y));
  }
  return (hi - lo).Len();
}

CSys<double> Ground() {
  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PY);
  return cs;
}

LwElements& Elems() {
  static LwElements e;
  return e;
}

// One solve as the automatic roof runs it: the outline's points and edges
// in a polygon set, then the whole calling order.
struct Ours {
  Polys polys{Elems()};
  RoofSkeleton skel;
  bool ok = false;

  Ours(const fp::Plan& plan, double tol) {
    const int n = static_cast<int>(plan.size());
    Container<BaseSegment<double>> loop;
    for (const V2& p : plan) polys.pnts.AddNewPoint(V3(p.x, 0, p.y), n);
    for (int i = 0; i < n; ++i)
      loop.items = MoveItemToCont(loop.items, loop.count, loop.capacity,
                                  static_cast<BaseSegment<double>*>(new LineSegment<double>(polys.pnts, i, (i + 1) % n)), n);
    ok = skel.Solve(polys, loop, kPitch, CwAcw_Acw, Ground(), tol, 4 * n);
  }
};

// A roof face as both sides give it: the footprint edges it rises from and
// its corners (plan x, y and height).
struct Face {
  std::vector<int> edges;
  std::vector<V3> corners;
};

std::vector<Face> OurFaces(const Ours& o, int n) {
  std::vector<Face> out;
  const CSys<double> cs = Ground();
  for (int s = 0; s < o.polys.surfs.count; ++s) {
    const auto* f = dynamic_cast<const FSurf<double>*>(o.polys.surfs.items[s]);
    if (!f || f->loops.count == 0) continue;
    Face face;
    const Container<BaseSegment<double>>& segs = f->loops.items[0]->segs;
    for (int k = 0; k < segs.count; ++k) {
      const BaseSegment<double>* seg = segs.items[k];
      const int a = seg->Pnt(0);
      const int b = seg->Pnt(seg->Count() - 1);
      if (a < n && b < n && (a + 1) % n == b) face.edges.push_back(a);
      if (a < n && b < n && (b + 1) % n == a) face.edges.push_back(b);
      const V3& p = o.polys.pnts.pnt[a].pos;
      V2 q;
      cs.CalcPntWorldToCs(q, p);
      face.corners.push_back(V3(q.x, q.y, (p - cs.origin).Dot(cs.K)));
    }
    out.push_back(face);
  }
  return out;
}

// ------------------------------------------------ the roofs in one form

struct Canon {
  std::vector<V3> nodes;                  // sorted
  std::vector<std::vector<V3>> perEdge;   // each sorted
};

bool Less(const V3& a, const V3& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// Merges the positions within eps of each other: an id per position.
std::vector<int> Cluster(const std::vector<V3>& pts, double eps, std::vector<V3>& reps) {
  std::vector<int> order(pts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return pts[a].x < pts[b].x; });
  std::vector<int> id(pts.size(), -1);
  for (size_t u = 0; u < order.size(); ++u) {
    const int i = order[u];
    if (id[i] >= 0) continue;
    id[i] = static_cast<int>(reps.size());
    reps.push_back(pts[i]);
    for (size_t v = u + 1; v < order.size() && pts[order[v]].x - pts[i].x <= eps; ++v)
      if (id[order[v]] < 0 && (pts[order[v]] - pts[i]).Len() <= eps) id[order[v]] = id[i];
  }
  return id;
}

int Find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

Canon Canonical(const std::vector<Face>& faces, const fp::Plan& plan, double eps, double tol) {
  const int n = static_cast<int>(plan.size());
  std::vector<V3> all;
  for (const Face& f : faces) all.insert(all.end(), f.corners.begin(), f.corners.end());
  std::vector<V3> reps;
  const std::vector<int> id = Cluster(all, eps, reps);
  // The faces as loops of node ids without repeats.
  std::vector<std::vector<int>> loops;
  size_t at = 0;
  for (const Face& f : faces) {
    std::vector<int> l;
    for (size_t k = 0; k < f.corners.size(); ++k) {
      const int v = id[at + k];
      if (l.empty() || l.back() != v) l.push_back(v);
    }
    while (l.size() > 1 && l.front() == l.back()) l.pop_back();
    at += f.corners.size();
    loops.push_back(l);
  }
  // Each face's plane from its first edge, as the solver makes it.
  const auto plane = [&](const Face& f) {
    const V2 a = plan[f.edges.empty() ? 0 : f.edges[0]];
    const V2 b = plan[f.edges.empty() ? 1 % n : (f.edges[0] + 1) % n];
    const V2 in = V2(-(b - a).y, (b - a).x).Unit();
    const double t = std::tan(kPitch);
    return BRay<double>(V3(a.x, a.y, 0), V3(-t * in.x, -t * in.y, 1).Unit());
  };
  std::vector<int> parent(faces.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::map<std::pair<int, int>, std::vector<int>> byEdge;
  for (size_t f = 0; f < loops.size(); ++f)
    for (size_t k = 0; k < loops[f].size(); ++k) {
      const int u = loops[f][k], v = loops[f][(k + 1) % loops[f].size()];
      byEdge[{std::min(u, v), std::max(u, v)}].push_back(static_cast<int>(f));
    }
  for (const auto& [edge, fs] : byEdge)
    for (size_t i = 1; i < fs.size(); ++i) {
      const BRay<double> p = plane(faces[fs[0]]);
      const BRay<double> q = plane(faces[fs[i]]);
      if (std::fabs((q.origin - p.origin).Dot(p.dir)) < tol && std::acos(Vec3<double>::AngleCos(p.dir, q.dir)) < 0.001)
        parent[Find(parent, fs[i])] = Find(parent, fs[0]);
    }
  // Each group's boundary: its faces' sides less those it runs both ways.
  std::map<int, std::map<std::pair<int, int>, int>> sides;
  for (size_t f = 0; f < loops.size(); ++f)
    for (size_t k = 0; k < loops[f].size(); ++k)
      ++sides[Find(parent, static_cast<int>(f))][{loops[f][k], loops[f][(k + 1) % loops[f].size()]}];
  std::map<int, std::vector<int>> corners;
  for (auto& [g, s] : sides) {
    std::map<int, std::vector<int>> next;
    for (const auto& [e, c] : s) {
      const auto back = s.find({e.second, e.first});
      const int left = c - (back == s.end() ? 0 : back->second);
      for (int k = 0; k < left; ++k) next[e.first].push_back(e.second);
    }
    // Walk the boundary loops; a corner where the boundary runs straight on
    // is no corner.
    std::vector<int>& keep = corners[g];
    while (!next.empty()) {
      std::vector<int> l;
      int v = next.begin()->first;
      while (next.count(v)) {
        l.push_back(v);
        std::vector<int>& out = next[v];
        const int w = out.back();
        out.pop_back();
        if (out.empty()) next.erase(v);
        v = w;
      }
      for (size_t k = 0; k < l.size(); ++k) {
        const V3 a = reps[l[(k + l.size() - 1) % l.size()]], b = reps[l[k]], c = reps[l[(k + 1) % l.size()]];
        const V3 d1 = (b - a).Unit(), d2 = (c - b).Unit();
        if (CrossRight(d1, d2).Len() <= 1e-9 && d1.Dot(d2) > 0) continue;
        keep.push_back(l[k]);
      }
    }
  }
  Canon out;
  out.perEdge.resize(n);
  std::vector<bool> node(reps.size(), false);
  for (size_t f = 0; f < faces.size(); ++f) {
    const std::vector<int>& c = corners[Find(parent, static_cast<int>(f))];
    for (int v : c) node[v] = true;
    for (int e : faces[f].edges)
      if (e >= 0 && e < n) {
        for (int v : c) out.perEdge[e].push_back(reps[v]);
        std::sort(out.perEdge[e].begin(), out.perEdge[e].end(), Less);
        out.perEdge[e].erase(std::unique(out.perEdge[e].begin(), out.perEdge[e].end()), out.perEdge[e].end());
      }
  }
  for (size_t v = 0; v < reps.size(); ++v)
    if (node[v]) out.nodes.push_back(reps[v]);
  std::sort(out.nodes.begin(), out.nodes.end(), Less);
  return out;
}

// Whether every point of a has a point of b within eps and the counts agree.
bool SameSet(const std::vector<V3>& a, const std::vector<V3>& b, double eps) {
  if (a.size() != b.size()) return false;
  std::vector<bool> used(b.size(), false);
  for (const V3& p : a) {
    bool found = false;
    for (size_t j = 0; j < b.size() && !found; ++j)
      if (!used[j] && (b[j] - p).Len() <= eps) used[j] = found = true;
    if (!found) return false;
  }
  return true;
}

std::string Compare(const Canon& ours, const Canon& peer, double eps) {
  if (!SameSet(ours.nodes, peer.nodes, eps))
    return "the roofs' nodes differ (ours " + std::to_string(ours.nodes.size()) + ", CGAL " +
           std::to_string(peer.nodes.size()) + ")";
  for (size_t e = 0; e < ours.perEdge.size(); ++e)
    if (!SameSet(ours.perEdge[e], peer.perEdge[e], eps))
      return "the faces of edge " + std::to_string(e) + " differ (ours " + std::to_string(ours.perEdge[e].size()) +
             " corners, CGAL " + std::to_string(peer.perEdge[e].size()) + ")";
  return "";
}

#ifdef ZARVO_HAVE_CGAL
using K = CGAL::Exact_predicates_inexact_constructions_kernel;

std::vector<K::Point_2> CgalPoints(const fp::Plan& plan) {
  std::vector<K::Point_2> pts;
  for (const V2& p : plan) pts.emplace_back(p.x, p.y);
  return pts;
}

std::vector<Face> CgalFaces(const fp::Plan& plan) {
  const std::vector<K::Point_2> pts = CgalPoints(plan);
  const auto ss = CGAL::create_interior_straight_skeleton_2(pts.begin(), pts.end(), K());
  std::vector<Face> out;
  if (!ss) return out;
  std::map<std::pair<double, double>, int> index;
  for (size_t i = 0; i < plan.size(); ++i) index[{plan[i].x, plan[i].y}] = static_cast<int>(i);
  const double t = std::tan(kPitch);
  for (auto f = ss->faces_begin(); f != ss->faces_end(); ++f) {
    Face face;
    const auto contour = f->halfedge();
    const auto tail = contour->opposite()->vertex()->point();
    const auto it = index.find({CGAL::to_double(tail.x()), CGAL::to_double(tail.y())});
    face.edges.push_back(it == index.end() ? -1 : it->second);
    auto h = contour;
    do {
      const auto p = h->opposite()->vertex()->point();
      face.corners.push_back(V3(CGAL::to_double(p.x()), CGAL::to_double(p.y()),
                                CGAL::to_double(h->opposite()->vertex()->time()) * t));
      h = h->next();
    } while (h != contour);
    out.push_back(face);
  }
  return out;
}
#endif

void BM_RoofSkeleton(benchmark::State& state, int shape) {
  const fp::Plan plan = MakePlan(shape, static_cast<int>(state.range(0)));
  const int n = static_cast<int>(plan.size());
  const double size = Size(plan);
  const double tol = 1e-9 * size;
  {
    const Ours o(plan, tol);
    if (!o.ok) {
      FailCheck(state, "ours left faces out (status " + std::to_string(o.skel.status) + " after " +
                           std::to_string(o.skel.calls) + " calls)");
      return;
    }
    int live = 0;
    for (int i = 0; i < o.skel.slopes.count; ++i) live += o.skel.slopes.items[i] != nullptr;
    int nodes = 0;
    for (int i = 0; i < o.skel.nodes.count; ++i) nodes += o.skel.nodes.items[i] != nullptr;
    state.counters["calls"] = o.skel.calls;
    state.counters["slopes_deleted"] = o.skel.slopes.count - live;
    state.counters["nodes_deleted"] = o.skel.nodes.count - nodes;
#ifdef ZARVO_HAVE_CGAL
    const std::string diff =
        Compare(Canonical(OurFaces(o, n), plan, tol, tol), Canonical(CgalFaces(plan), plan, tol, tol), tol);
    if (!diff.empty()) {
      FailCheck(state, diff);
      return;
    }
#endif
  }
  auto ours = [&] {
    const Ours o(plan, tol);
    benchmark::DoNotOptimize(o.polys.surfs.count);
  };
  const int batch = n <= 40 ? 20 : 1;
#ifdef ZARVO_HAVE_CGAL
  const std::vector<K::Point_2> pts = CgalPoints(plan);
  auto peer = [&] {
    const auto ss = CGAL::create_interior_straight_skeleton_2(pts.begin(), pts.end(), K());
    benchmark::DoNotOptimize(ss.get());
  };
  RunRatio(state, "CGAL", ours, peer, batch);
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
}

void Corners(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000})
    if (n <= 1000 || BenchBig()) b->Arg(n);
}

BENCHMARK_CAPTURE(BM_RoofSkeleton, rectangle, kRect)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, L, kL)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, T, kT)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, U, kU)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, H, kH)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, courtyard_outer, kCourtyard)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, regular, k32gon)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, star, kStar20)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, random_star, kRandom)->Apply(Corners)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, comb, kComb)->Apply(Corners)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, collinear_corner, kCollinear)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RoofSkeleton, kink_1e-7, kKink)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
