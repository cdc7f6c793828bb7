// Hole capping, and the AreaVolume read-out.
//
// Finding the first hole of a closed grid (a torus) with many square holes,
// 10^5 open edges in all: the open-edge tables built from the legacy arrays
// and the first loop searched, beside CGAL's
// Polygon_mesh_processing::extract_boundary_cycles walking every border
// cycle of the same mesh as a Surface_mesh (ratio below 1: ours is faster).
// Both build what they walk from a mesh already read (ours: the legacy
// arrays; CGAL: the Surface_mesh). Before timing, the loop we find is
// checked to be one of CGAL's cycles, point for point.
//
// Capping one hole of N = 50 to 2,000 points on a curved surface (a block
// of cells taken out of a torus): ours is capHole on the merged hole state
// as a click has it (the ear search with its time limit raised so that it
// finishes, triangles added through the host's edit), CGAL's is
// triangulate_hole on a copy of the Surface_mesh (copying untimed). Before
// timing both must close the hole with N - 2 triangles; both report the cap's
// quality: the largest angle between a cap triangle and a polygon across a
// hole edge (max_dihedral_deg, peer_max_dihedral_deg) and the smallest angle
// of a cap triangle (min_angle_deg, peer_min_angle_deg); ours also the
// interval count and the time per start interval.
//
// The AreaVolume read-out on a closed torus of N = 10^5 and 10^6 quads (a
// polygon soup): ours groups the faces into connected volumes (the volume
// objects the booleans use), checks each for open edges, triangulates every
// quad in its group and sums area and signed volume (CalcAreaVolume); CGAL's
// Polygon_mesh_processing builds a Surface_mesh from the same soup
// (polygon_soup_to_polygon_mesh), triangulates it (triangulate_faces) and
// asks is_closed, area and volume. Both start from the soup in every timed
// call. Before timing the areas and the volumes' magnitudes must agree to
// 1e-9 relative and both sides must find the torus closed. The grouping's
// share of our time is reported (grouping_share).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "bench/BenchRatio.h"
#include "bridge/LegacySelection.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/OptLeg.h"
#include "tools/measure/HoleCap.h"
#include "tools/measure/HoleFind.h"
#include "tools/measure/HoleMerge.h"
#include "bench/BenchElements.h"
#include "tools/framework/GObj.h"
#include "tools/measure/ReadOuts.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/boost/graph/helpers.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

// A torus of nu x nv quads (nu, nv even) on layer 1 of its own host, with
// the cells (odd, odd) left out: square holes that share no point.
struct HoleTorus {
  std::unique_ptr<modeler::Host> host = std::make_unique<modeler::Host>();
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<std::size_t>> quads;
  int holes = 0;
};

std::unique_ptr<HoleTorus> MakeHoleTorus(int nu, int nv, int blockW = 0, int blockH = 0) {
  auto t = std::make_unique<HoleTorus>();
  modeler::Scene& s = t->host->scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  std::vector<modeler::Id> ids;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
      const double p[3] = {(30 + 10 * std::cos(v)) * std::cos(u), (30 + 10 * std::cos(v)) * std::sin(u),
                           10 * std::sin(v)};
      ids.push_back(s.AddPoint(0, 1, p).id);
      t->points.push_back({p[0], p[1], p[2]});
    }
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((i + nu) % nu) * nv + (j + nv) % nv); };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const bool out = blockW > 0 ? (i >= 5 && i < 5 + blockW && j >= 2 && j < 2 + blockH) : (i % 2 && j % 2);
      if (out) {
        ++t->holes;
        continue;
      }
      const std::size_t q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      modeler::Polygon pol;
      pol.type = POLY_FACE;
      pol.surface = "Default";
      for (std::size_t k : q) pol.points.push_back(ids[k]);
      s.AddPolygon(0, 1, pol);
      t->quads.push_back({q[0], q[1], q[2], q[3]});
    }
  s.Reindex();
  return t;
}

void BM_FindFirstHole(benchmark::State& state) {
  // 4 open edges per hole: nu * nv / 4 holes.
  const int nu = static_cast<int>(state.range(0)), nv = nu;
  auto t = MakeHoleTorus(nu, nv);
  globalm = &modeler::Host::Global;
  editm = t->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  int n = 0;
  int* loop = findHole(&n);
  const int openCount = openEdges.count;
  std::vector<int> ourLoop(loop, loop + n);
  std::free(loop);
  auto ours = [&]() {
    int m = 0;
    int* found = findHole(&m);
    benchmark::DoNotOptimize(found);
    std::free(found);
  };
  state.counters["open_edges"] = openCount;
#ifdef ZARVO_HAVE_CGAL
  using K = CGAL::Simple_cartesian<double>;
  using Mesh = CGAL::Surface_mesh<K::Point_3>;
  Mesh mesh;
  std::vector<Mesh::Vertex_index> vs;
  for (const auto& p : t->points) vs.push_back(mesh.add_vertex(K::Point_3(p[0], p[1], p[2])));
  for (const auto& q : t->quads) mesh.add_face(vs[q[0]], vs[q[1]], vs[q[2]], vs[q[3]]);
  std::vector<Mesh::Halfedge_index> cycles;
  CGAL::Polygon_mesh_processing::extract_boundary_cycles(mesh, std::back_inserter(cycles));
  // Our loop is one of CGAL's cycles: the same points.
  bool match = static_cast<int>(cycles.size()) == t->holes && n > 0;
  if (match) {
    const std::set<int> want(ourLoop.begin(), ourLoop.end());
    match = false;
    for (Mesh::Halfedge_index h : cycles) {
      std::set<int> got;
      for (Mesh::Halfedge_index g : CGAL::halfedges_around_face(h, mesh)) got.insert(static_cast<int>(mesh.target(g)));
      if (got == want) match = true;
    }
  }
  if (!match) {
    FailCheck(state, "our first hole is not one of CGAL's boundary cycles");
  } else {
    auto peer = [&]() {
      std::vector<Mesh::Halfedge_index> out;
      CGAL::Polygon_mesh_processing::extract_boundary_cycles(mesh, std::back_inserter(out));
      benchmark::DoNotOptimize(out.data());
    };
    RunRatio(state, "CGAL", ours, peer);
  }
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
  freeEdges();
  freeElements();
  editm->done(editm->state, EDERR_USERABORT, 0);
  editm = nullptr;
  globalm = nullptr;
}
BENCHMARK(BM_FindFirstHole)->Arg(316)->ArgName("side")->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------- capping

using V3 = Vec3<double>;

// Quality of a cap: the largest angle between a cap triangle and a polygon
// across one of its edges that is not part of the cap, and the smallest
// angle of a cap triangle (degrees). Polygons are point index lists.
struct Quality {
  double maxDihedral = 0, minAngle = 180;
};

V3 AreaNormal(const std::vector<V3>& pos, const std::vector<int>& pol) {
  V3 s{0, 0, 0};
  for (std::size_t k = 0; k < pol.size(); ++k) s = s + CrossRight(pos[pol[k]], pos[pol[(k + 1) % pol.size()]]);
  s.Normalize();
  return s;
}

Quality CapQuality(const std::vector<V3>& pos, const std::vector<std::vector<int>>& pols, const std::vector<char>& cap) {
  std::map<std::pair<int, int>, std::vector<int>> byEdge;
  for (std::size_t f = 0; f < pols.size(); ++f)
    for (std::size_t k = 0; k < pols[f].size(); ++k) {
      int a = pols[f][k], b = pols[f][(k + 1) % pols[f].size()];
      if (b < a) std::swap(a, b);
      byEdge[{a, b}].push_back(static_cast<int>(f));
    }
  Quality q;
  constexpr double kDeg = 180.0 / M_PI;
  for (std::size_t f = 0; f < pols.size(); ++f) {
    if (!cap[f]) continue;
    const std::vector<int>& t = pols[f];
    const V3 n = AreaNormal(pos, t);
    for (int k = 0; k < 3; ++k) {
      q.minAngle = std::min(q.minAngle, V3::Angle3pnt(pos[t[(k + 2) % 3]], pos[t[k]], pos[t[(k + 1) % 3]]) * kDeg);
      int a = t[k], b = t[(k + 1) % 3];
      if (b < a) std::swap(a, b);
      for (int g : byEdge[{a, b}])
        if (!cap[static_cast<std::size_t>(g)]) q.maxDihedral = std::max(q.maxDihedral, n.Angle(AreaNormal(pos, pols[static_cast<std::size_t>(g)])) * kDeg);
    }
  }
  return q;
}

struct ScanOut {
  st_MeshEditOp* op;
  std::map<st_GCoreVertex*, int> index;
  std::vector<V3> pos;
  std::vector<std::vector<int>> pols;
};

int ScanPolygon(void* data, const st_EDPolygonInfo* pol) {
  auto* s = static_cast<ScanOut*>(data);
  std::vector<int> list;
  for (int k = 0; k < pol->numPnts; ++k) {
    auto it = s->index.find(pol->points[k]);
    if (it == s->index.end()) {
      const st_EDPointInfo* p = s->op->pointInfo(s->op->state, pol->points[k]);
      it = s->index.emplace(pol->points[k], static_cast<int>(s->pos.size())).first;
      s->pos.push_back(p ? V3(p->position[0], p->position[1], p->position[2]) : V3(0, 0, 0));
    }
    list.push_back(it->second);
  }
  s->pols.push_back(list);
  return EDERR_NONE;
}

// The torus of one hole of n = 2 (w + h) points: a block of w x h cells
// spanning a modest angle of the tube and of the main circle, so that the
// surface bends across the hole without folding over it.
void CapShape(int n, int& nu, int& nv, int& w, int& h) {
  struct Shape {
    int n, w, h, nu, nv;
  } shapes[] = {{50, 13, 12, 100, 60}, {200, 70, 30, 400, 150}, {500, 200, 50, 800, 250}, {2000, 960, 40, 1600, 200}};
  for (const Shape& s : shapes)
    if (s.n == n) w = s.w, h = s.h, nu = s.nu, nv = s.nv;
}

void BM_CapHole(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  int nu = 0, nv = 0, w = 0, h = 0;
  CapShape(n, nu, nv, w, h);
  auto t = MakeHoleTorus(nu, nv, w, h);
  globalm = &modeler::Host::Global;
  if (!options.Obj()) options = new OptLeg;
  options->CapPolyType = 0;
  options->CapTimeLimit = 1e9;
  // The hole found and merged once, in an edit of its own that is kept.
  st_MH mh{};
  resetMH(mh);
  editm = t->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  int found = 0;
  mh.holePnts = findHole(&found);
  mh.holePntCount = found;
  mergehole(&mh);
  freeEdges();
  freeElements();
  editm->done(editm->state, EDERR_NONE, 0);
  st_CapHoleTool tool{};
  tool.mh = &mh;
  // Check: the cap closes the hole with n - 2 triangles; its quality.
  editm = t->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  const int polygonsBefore = editm->polyCount(editm->state, OPLYR_PRIMARY, EDCOUNT_ALL);
  const int open = capHole(&tool);
  ScanOut ours{editm, {}, {}, {}};
  editm->polyScan(editm->state, &ScanPolygon, &ours, OPLYR_PRIMARY);
  editm->done(editm->state, EDERR_USERABORT, 0);
  editm = nullptr;
  const int added = static_cast<int>(ours.pols.size()) - polygonsBefore;
  std::vector<char> isCap(ours.pols.size(), 0);
  for (std::size_t f = static_cast<std::size_t>(polygonsBefore); f < ours.pols.size(); ++f) isCap[f] = 1;
  state.counters["N"] = found;
  state.counters["intervals"] = capStats.intervals;
  if (found != n || open != 0 || added != n - 2) {
    FailCheck(state, "our cap of " + std::to_string(found) + " points added " + std::to_string(added) + " faces");
  } else {
    const Quality q = CapQuality(ours.pos, ours.pols, isCap);
    state.counters["max_dihedral_deg"] = q.maxDihedral;
    state.counters["min_angle_deg"] = q.minAngle;
    using Clock = std::chrono::steady_clock;
    auto capOnce = [&]() {
      editm = t->host->BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
      const auto t0 = Clock::now();
      capHole(&tool);
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      editm->done(editm->state, EDERR_USERABORT, 0);
      editm = nullptr;
      return s;
    };
#ifdef ZARVO_HAVE_CGAL
    // Exact predicates: the hole's points lie on a regular grid, where the
    // inexact kernel's Delaunay search does not end.
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Mesh = CGAL::Surface_mesh<K::Point_3>;
    Mesh mesh;
    std::vector<Mesh::Vertex_index> vs;
    for (const auto& p : t->points) vs.push_back(mesh.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& q4 : t->quads) mesh.add_face(vs[q4[0]], vs[q4[1]], vs[q4[2]], vs[q4[3]]);
    Mesh::Halfedge_index border;
    for (Mesh::Halfedge_index hh : mesh.halfedges())
      if (mesh.is_border(hh)) border = hh;
    auto cgalOnce = [&](std::vector<Mesh::Face_index>* patch) {
      Mesh copy = mesh;
      std::vector<Mesh::Face_index> out;
      const auto t0 = Clock::now();
      CGAL::Polygon_mesh_processing::triangulate_hole(copy, border, std::back_inserter(out));
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      if (patch) {
        // Quality from the filled copy.
        std::vector<V3> pos;
        for (Mesh::Vertex_index v : copy.vertices()) {
          const K::Point_3& p = copy.point(v);
          pos.emplace_back(p.x(), p.y(), p.z());
        }
        std::vector<std::vector<int>> pols;
        std::vector<char> capped;
        std::set<Mesh::Face_index> inPatch(out.begin(), out.end());
        for (Mesh::Face_index f : copy.faces()) {
          std::vector<int> l;
          for (Mesh::Vertex_index v : CGAL::vertices_around_face(copy.halfedge(f), copy)) l.push_back(static_cast<int>(v));
          pols.push_back(l);
          capped.push_back(inPatch.count(f) ? 1 : 0);
        }
        const Quality pq = CapQuality(pos, pols, capped);
        state.counters["peer_max_dihedral_deg"] = pq.maxDihedral;
        state.counters["peer_min_angle_deg"] = pq.minAngle;
        *patch = out;
      }
      return s;
    };
    std::vector<Mesh::Face_index> patch;
    cgalOnce(&patch);
    if (static_cast<int>(patch.size()) != n - 2) {
      FailCheck(state, "CGAL's cap added " + std::to_string(patch.size()) + " faces");
    } else {
      double tOurs = 0, tPeer = 0;
      for (auto _ : state) {
        tOurs += capOnce();
        tPeer += cgalOnce(nullptr);
      }
      ReportRatio(state, "CGAL", tOurs, tPeer, static_cast<double>(state.iterations()));
      if (capStats.starts > 0)
        state.counters["us_per_start"] = tOurs / static_cast<double>(state.iterations()) / capStats.starts * 1e6;
    }
#else
    double tOurs = 0;
    for (auto _ : state) tOurs += capOnce();
    ReportSkipped(state, "CGAL (libcgal-dev)", tOurs, static_cast<double>(state.iterations()));
#endif
  }
  freeMH(&mh);
  freeHolePoints(mh);
  globalm = nullptr;
}
BENCHMARK(BM_CapHole)->Arg(50)->Arg(200)->Arg(500)->Arg(2000)->ArgName("N")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// ------------------------------------------------------------- read-outs

namespace {

// A closed torus of nu x nv quads as a polygon soup.
struct QuadSoup {
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<std::size_t>> quads;
};

QuadSoup MakeQuadTorus(int nu, int nv) {
  QuadSoup t;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
      t.points.push_back({(30 + 10 * std::cos(v)) * std::cos(u), (30 + 10 * std::cos(v)) * std::sin(u), 10 * std::sin(v)});
    }
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((i + nu) % nu) * nv + (j + nv) % nv); };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) t.quads.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
  return t;
}

// The soup as the element model's input, the way the mirror reads faces.
void FillElements(FaceElements& e, const QuadSoup& t) {
  const int np = static_cast<int>(t.points.size());
  for (const auto& p : t.points) e.inPnts.Add(Vec3<double>(p[0], p[1], p[2]), np);
  std::vector<std::vector<int>> around(t.points.size());
  for (const auto& q : t.quads) {
    const int idx[4] = {static_cast<int>(q[0]), static_cast<int>(q[1]), static_cast<int>(q[2]), static_cast<int>(q[3])};
    e.inElems.AddList(idx, 4);
    for (int k : idx) around[static_cast<std::size_t>(k)].push_back(e.inElems.count - 1);
  }
  for (const auto& a : around) e.pntElems.AddList(a.data(), static_cast<int>(a.size()));
}

}  // namespace

void BM_AreaVolume(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const QuadSoup soup = MakeQuadTorus(side, side);
  FaceElements elems;
  FillElements(elems, soup);
  AreaVolumeSums last;
  auto ours = [&]() {
    GObj obj(elems);
    obj.AllocVolumesUV(false, false);
    last = CalcAreaVolume(obj.volumes);
    benchmark::DoNotOptimize(last.volume);
  };
  ours();
  const AreaVolumeSums mine = last;
  state.counters["faces"] = static_cast<double>(soup.quads.size());
  // The grouping alone, timed apart (a few calls), as a share of the whole.
  {
    constexpr int kRuns = 3;
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kRuns; ++k) {
      GObj obj(elems);
      obj.AllocVolumesUV(false, false);
      benchmark::DoNotOptimize(obj.volumes.objects.count);
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int k = 0; k < kRuns; ++k) ours();
    auto t2 = std::chrono::steady_clock::now();
    state.counters["grouping_share"] = std::chrono::duration<double>(t1 - t0).count() /
                                       std::chrono::duration<double>(t2 - t1).count();
  }
  if (mine.open) {
    FailCheck(state, "our read-out finds the closed torus open");
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Mesh = CGAL::Surface_mesh<K::Point_3>;
  namespace PMP = CGAL::Polygon_mesh_processing;
  double peerArea = 0, peerVolume = 0;
  bool peerClosed = false;
  // The points read from the soup inside, as ours reads its element model.
  auto peer = [&]() {
    std::vector<K::Point_3> points;
    points.reserve(soup.points.size());
    for (const auto& p : soup.points) points.emplace_back(p[0], p[1], p[2]);
    Mesh mesh;
    PMP::polygon_soup_to_polygon_mesh(points, soup.quads, mesh);
    PMP::triangulate_faces(mesh);
    peerClosed = CGAL::is_closed(mesh);
    peerArea = CGAL::to_double(PMP::area(mesh));
    peerVolume = peerClosed ? CGAL::to_double(PMP::volume(mesh)) : 0.0;
    benchmark::DoNotOptimize(peerVolume);
  };
  peer();
  const double dA = RelDiff(std::fabs(mine.area - peerArea), peerArea);
  const double dV = RelDiff(std::fabs(std::fabs(mine.volume) - std::fabs(peerVolume)), std::fabs(peerVolume));
  state.counters["area_rel_diff"] = dA;
  state.counters["volume_rel_diff"] = dV;
  if (!peerClosed || dA > 1e-9 || dV > 1e-9) {
    FailCheck(state, "area " + Num(mine.area) + " / " + Num(peerArea) + ", volume " + Num(mine.volume) + " / " +
                         Num(peerVolume) + (peerClosed ? "" : ", CGAL finds the torus open"));
    return;
  }
  RunRatio(state, "CGAL", ours, peer);
#else
  RunOurs(state, "CGAL (libcgal-dev)", ours);
#endif
}
BENCHMARK(BM_AreaVolume)->Arg(316)->Arg(1000)->ArgName("side")->Unit(benchmark::kMillisecond)->UseRealTime();
