// Watertight freezing of the mesh model's NURBS surfaces against
// OpenCASCADE's BRepMesh_IncrementalMesh. Two sets of bicubic patches whose
// neighbours share their boundary control points: a closed box (six
// patches, each face bulged towards a sphere) and a 20 x 20 sheet of wavy
// patches. Ours: NSurf::Freeze on every surface with one shared edge table,
// so each shared edge is sampled once and both neighbours use its points
// (the surface topology is built once beforehand, as the mesh model has it).
// OpenCASCADE: the same B-spline surfaces (poles, knots and degrees copied)
// as faces sewn into one shell (sewing done beforehand), then meshed with a
// linear deflection chosen so that its vertex count is within 10 % of ours,
// angular deflection 0.5, sequential and in parallel (its fastest mode on
// this machine); its triangulation is cleaned before every run, untimed.
//
// Before timing, both results are checked: both watertight (every edge of
// the mesh used by two faces, the sheet's outline once), vertex counts
// within 10 %, and areas within 1 % relative (different samplings of the
// same surfaces). Vertices are counted once per position (OpenCASCADE keeps
// a copy of every edge node per face; they are merged by position for the
// count).
//
// Freezing is a command a modeller runs once, and it allocates much, so the
// rows are timed twice: "first_run", each side alone in a fresh process,
// and "steady", again and again in one process. Counters as in
// BenchRatio.h (ours_ns, peer_ns, ratio = ours / peer; below 1 ours is
// faster) and the vertices made per second by each side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

#ifdef ZARVO_HAVE_OCCT_MESH
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#endif

namespace {

using V3 = Vec3<double>;
using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;

enum Kind { kBox = 0, kSheet = 1 };
// Divisions per span of our freeze: the box's six patches get many more
// than the sheet's 400, so both sets come to a few 10^4 vertices.
constexpr int kDensity[] = {30, 3};

// A set of bicubic patches over one point container, with its topology.
struct Model {
  Points<double> pts;
  Container<Surf<double>> surfs;
  std::unique_ptr<Topo> topo;
  int initial = 0;

  void AddPatch(const std::vector<std::vector<int>>& idx) {
    DynamicGrid<int> g;
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, static_cast<int>(idx.size()), static_cast<int>(idx[0].size()));
    for (int i = 0; i < g.nU; ++i)
      for (int j = 0; j < g.nV; ++j) g.rows[i][j] = idx[i][j];
    auto* s = new NurbsSurface<double>(pts);
    s->AllocGrid(g);
    s->AllocEdg();
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity,
                                 static_cast<Surf<double>*>(new NSurf<double>(pts, s)), 8);
  }

  explicit Model(Kind kind) {
    if (kind == kBox) {
      // The cube's surface lattice, 4 points per edge, pulled half way to
      // the sphere through its corners.
      std::map<std::tuple<int, int, int>, int> at;
      auto P = [&](int x, int y, int z) {
        auto [it, fresh] = at.insert({{x, y, z}, -1});
        if (fresh) {
          const V3 q = V3(x, y, z) / 3.0 - V3(0.5, 0.5, 0.5);
          it->second = pts.AddNewPoint(q * 0.5 + q.Unit() * (0.5 * std::sqrt(0.75)), 64);
        }
        return it->second;
      };
      auto face = [&](auto f) {
        std::vector<std::vector<int>> idx(4, std::vector<int>(4));
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) idx[i][j] = f(i, j);
        AddPatch(idx);
      };
      const int e = 3;
      face([&](int i, int j) { return P(i, j, 0); });
      face([&](int i, int j) { return P(j, i, e); });
      face([&](int i, int j) { return P(i, 0, j); });
      face([&](int i, int j) { return P(i, e, e - j); });
      face([&](int i, int j) { return P(0, e - i, j); });
      face([&](int i, int j) { return P(e, i, j); });
    } else {
      constexpr int n = 20, m = 3 * n + 1;
      std::vector<std::vector<int>> L(m, std::vector<int>(m));
      for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
          L[i][j] = pts.AddNewPoint(V3(i, j, 0.6 * std::sin(0.35 * i) * std::cos(0.25 * j)), m * m);
      for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
          std::vector<std::vector<int>> idx(4, std::vector<int>(4));
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) idx[i][j] = L[3 * a + i][3 * b + j];
          AddPatch(idx);
        }
    }
    initial = pts.pnt.count;
    topo = std::make_unique<Topo>(surfs, pts);
    topo->AllocPntSurfI();
    topo->AllocEdges();
  }
};

Model& Get(Kind k) {
  static Model box(kBox), sheet(kSheet);
  return k == kBox ? box : sheet;
}

// Our freeze: the polygons in pols (emptied first, untimed by the caller's
// choice), the points added to the model's container after its own.
struct Ours {
  Container<Pol> pols;
  Container<DynamicArray<int>> edgePts;
  void Reset(Model& m) {
    pols.Reset();
    edgePts.Reset();
    m.pts.pnt.count = m.initial;
  }
  void Run(Model& m, int density) {
    for (int i = 0; i < m.surfs.count; ++i) m.surfs.items[i]->Freeze(pols, m.pts, edgePts, *m.topo, density);
  }
};

// A mesh's summary for the checks: vertices (distinct), faces, edges used
// once away from the set's outline (the sheet's four sides; the box has
// none) and edges used more than twice, area.
struct Summary {
  long vertices = 0, faces = 0, strayOpen = 0, overused = 0;
  double area = 0;
};

bool OnOutline(Kind k, const V3& p) {
  if (k == kBox) return false;
  const double e = 60;
  return std::fabs(p.x) < 1e-6 || std::fabs(p.y) < 1e-6 || std::fabs(p.x - e) < 1e-6 || std::fabs(p.y - e) < 1e-6;
}

void AddArea(double& area, const V3& a, const V3& b, const V3& c) {
  V3 n;
  n.Cross(b - a, c - a);
  area += 0.5 * n.Len();
}

Summary SummarizeOurs(Kind k, const Model& m, const Container<Pol>& pols) {
  Summary s;
  std::set<int> used;
  std::map<std::pair<int, int>, int> uses;
  for (int i = 0; i < pols.count; ++i) {
    const DynamicArray<int>& c = pols.items[i]->corners;
    ++s.faces;
    for (int k = 0; k < c.count; ++k) {
      const int a = c.items[k], b = c.items[(k + 1) % c.count];
      used.insert(a);
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
    for (int k = 1; k + 1 < c.count; ++k)
      AddArea(s.area, m.pts.pnt.items[c.items[0]].pos, m.pts.pnt.items[c.items[k]].pos,
              m.pts.pnt.items[c.items[k + 1]].pos);
  }
  s.vertices = static_cast<long>(used.size());
  for (const auto& [e, n] : uses) {
    s.strayOpen += n == 1 && !(OnOutline(k, m.pts.pnt.items[e.first].pos) && OnOutline(k, m.pts.pnt.items[e.second].pos));
    s.overused += n > 2;
  }
  return s;
}

#ifdef ZARVO_HAVE_OCCT_MESH

// Distinct knots and multiplicities of a knot vector.
void Knots(const BKnot<double>& k, std::unique_ptr<TColStd_Array1OfReal>& kn,
           std::unique_ptr<TColStd_Array1OfInteger>& mu) {
  std::vector<std::pair<double, int>> d;
  for (int i = 0; i < k.count; ++i) {
    if (!d.empty() && d.back().first == k.items[i])
      ++d.back().second;
    else
      d.push_back({k.items[i], 1});
  }
  kn = std::make_unique<TColStd_Array1OfReal>(1, static_cast<int>(d.size()));
  mu = std::make_unique<TColStd_Array1OfInteger>(1, static_cast<int>(d.size()));
  for (size_t i = 0; i < d.size(); ++i) {
    kn->SetValue(static_cast<int>(i) + 1, d[i].first);
    mu->SetValue(static_cast<int>(i) + 1, d[i].second);
  }
}

struct Peer {
  TopoDS_Shape shell;
  int freeEdges = -1;
  explicit Peer(const Model& m) {
    BRepBuilderAPI_Sewing sew(1e-6);
    for (int s = 0; s < m.surfs.count; ++s) {
      const NurbsSurface<double>& ns = *static_cast<const NSurf<double>*>(m.surfs.items[s])->surf;
      TColgp_Array2OfPnt poles(1, ns.net.nU, 1, ns.net.nV);
      for (int i = 0; i < ns.net.nU; ++i)
        for (int j = 0; j < ns.net.nV; ++j) {
          const V3 p = ns.net.rows[i][j].CalcCp();
          poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
        }
      std::unique_ptr<TColStd_Array1OfReal> uk, vk;
      std::unique_ptr<TColStd_Array1OfInteger> um, vm;
      Knots(ns.knotU, uk, um);
      Knots(ns.knotV, vk, vm);
      Handle(Geom_BSplineSurface) g = new Geom_BSplineSurface(poles, *uk, *vk, *um, *vm, ns.DegU(), ns.DegV());
      sew.Add(BRepBuilderAPI_MakeFace(g, 1e-7).Face());
    }
    sew.Perform();
    shell = sew.SewedShape();
    freeEdges = sew.NbFreeEdges();
  }
  void Clean() { BRepTools::Clean(shell); }
  void Run(double deflection, bool parallel) {
    BRepMesh_IncrementalMesh mesh(shell, deflection, false, 0.5, parallel);
    benchmark::DoNotOptimize(mesh.IsDone());
  }
  // The shell's triangulations as its own text format writes them (this
  // Debian build's Poly_Triangulation header cannot be included: it needs
  // a header the package does not ship): per face the node count, the
  // triangle count, the UV and normal flags and the deflection, then the
  // nodes, their UVs and normals when present, and the triangles.
  Summary Summarize(Kind k) const {
    Summary s;
    std::ostringstream os;
    BRepTools::Write(shell, os);
    const std::string text = os.str();
    const size_t at = text.find("\nTriangulations ");
    if (at == std::string::npos) return s;
    std::istringstream in(text.substr(at + 1));
    std::string word;
    int n = 0;
    in >> word >> n;
    std::vector<V3> pos;
    std::map<std::tuple<long, long, long>, long> id;
    std::map<std::pair<long, long>, int> uses;
    for (int f = 0; f < n && in; ++f) {
      long nodes = 0, tris = 0;
      int hasUV = 0, hasNormals = 0;
      double defl = 0;
      in >> nodes >> tris >> hasUV >> hasNormals >> defl;
      std::vector<long> ids(static_cast<size_t>(nodes) + 1);
      std::vector<V3> at3(ids.size());
      for (long i = 1; i <= nodes; ++i) {
        V3& q = at3[static_cast<size_t>(i)];
        in >> q.x >> q.y >> q.z;
        const auto key = std::make_tuple(std::lround(q.x * 1e7), std::lround(q.y * 1e7), std::lround(q.z * 1e7));
        auto [it, fresh] = id.insert({key, static_cast<long>(id.size())});
        if (fresh) pos.push_back(q);
        ids[static_cast<size_t>(i)] = it->second;
      }
      double skip = 0;
      for (long i = 0; i < (hasUV ? 2 * nodes : 0) + (hasNormals ? 3 * nodes : 0); ++i) in >> skip;
      for (long i = 0; i < tris; ++i) {
        long a = 0, b = 0, c = 0;
        in >> a >> b >> c;
        if (a < 1 || b < 1 || c < 1 || a > nodes || b > nodes || c > nodes) return Summary{};
        ++s.faces;
        for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, a}})
          ++uses[{std::min(ids[p], ids[q]), std::max(ids[p], ids[q])}];
        AddArea(s.area, at3[a], at3[b], at3[c]);
      }
    }
    s.vertices = static_cast<long>(id.size());
    for (const auto& [e, cnt] : uses) {
      s.strayOpen += cnt == 1 && !(OnOutline(k, pos[e.first]) && OnOutline(k, pos[e.second]));
      s.overused += cnt > 2;
    }
    return s;
  }
};

struct Setup {
  bool ok = false;
  std::string why;
  double deflection = 0;
  Summary ours, peer;
};

// Our result, then the deflection that brings the peer's vertex count
// within 10 % of ours (bisection on its logarithm), and the checks; found
// once per set and mode (repetitions reuse it).
Setup FindSetup(Kind k, bool parallel);
Setup Prepare(Kind k, bool parallel) {
  static std::map<std::pair<int, bool>, Setup> done;
  const auto key = std::make_pair(static_cast<int>(k), parallel);
  auto it = done.find(key);
  if (it == done.end()) it = done.insert({key, FindSetup(k, parallel)}).first;
  return it->second;
}
Setup FindSetup(Kind k, bool parallel) {
  Setup r;
  Model& m = Get(k);
  Ours o;
  o.Reset(m);
  o.Run(m, kDensity[k]);
  r.ours = SummarizeOurs(k, m, o.pols);
  o.Reset(m);
  Peer p(m);
  if (p.freeEdges != (k == kBox ? 0 : 80)) {
    r.why = "the sewn shell has " + std::to_string(p.freeEdges) + " free edges";
    return r;
  }
  double lo = std::log(1e-6), hi = std::log(1.0);
  for (int step = 0; step < 40; ++step) {
    const double d = std::exp(0.5 * (lo + hi));
    p.Clean();
    p.Run(d, parallel);
    r.peer = p.Summarize(k);
    r.deflection = d;
    const double rel = double(r.peer.vertices - r.ours.vertices) / double(r.ours.vertices);
    if (std::fabs(rel) <= 0.05) break;
    if (rel > 0)
      lo = std::log(d);  // too many: a coarser deflection
    else
      hi = std::log(d);
  }
  const double rel = std::fabs(double(r.peer.vertices - r.ours.vertices)) / double(r.ours.vertices);
  if (!(rel <= 0.1)) {
    r.why = "no deflection gives a vertex count within 10 % (ours " + std::to_string(r.ours.vertices) +
            ", OpenCASCADE " + std::to_string(r.peer.vertices) + ")";
    return r;
  }
  if (r.ours.overused || r.peer.overused || r.ours.strayOpen || r.peer.strayOpen) {
    r.why = "a mesh is not watertight (ours " + std::to_string(r.ours.strayOpen) + " open, " +
            std::to_string(r.ours.overused) + " overused edges; OpenCASCADE " + std::to_string(r.peer.strayOpen) +
            " open, " + std::to_string(r.peer.overused) + " overused)";
    return r;
  }
  const double area = std::fabs(r.ours.area - r.peer.area) / r.peer.area;
  if (!(area <= 1e-2)) {
    r.why = "areas differ by " + Num(area) + " relative";
    return r;
  }
  r.ok = true;
  return r;
}

#endif

void Report(benchmark::State& state, const char* label, double oursS, double peerS, double runs,
            long oursV, long peerV) {
  ReportRatio(state, label, oursS, peerS, runs);
  state.counters["ours_vertices"] = static_cast<double>(oursV);
  state.counters["peer_vertices"] = static_cast<double>(peerV);
  state.counters["ours_vps"] = oursS > 0 ? oursV * runs / oursS : 0;
  state.counters["peer_vps"] = peerS > 0 ? peerV * runs / peerS : 0;
}

void BM_NSurfFreezeWatertight_steady(benchmark::State& state) {
  const Kind k = static_cast<Kind>(state.range(0));
  [[maybe_unused]] const bool parallel = state.range(1) != 0;
  Model& m = Get(k);
  using Clock = std::chrono::steady_clock;
  double tOurs = 0, tPeer = 0;
  Ours o;
#ifdef ZARVO_HAVE_OCCT_MESH
  const Setup s = Prepare(k, parallel);
  if (!s.ok) {
    FailCheck(state, s.why);
    return;
  }
  state.counters["deflection"] = s.deflection;
  Peer p(m);
  for (auto _ : state) {
    o.Reset(m);
    p.Clean();
    const auto t0 = Clock::now();
    o.Run(m, kDensity[k]);
    const auto t1 = Clock::now();
    p.Run(s.deflection, parallel);
    const auto t2 = Clock::now();
    tOurs += std::chrono::duration<double>(t1 - t0).count();
    tPeer += std::chrono::duration<double>(t2 - t1).count();
  }
  o.Reset(m);
  Report(state, parallel ? "OpenCASCADE BRepMesh (parallel)" : "OpenCASCADE BRepMesh", tOurs, tPeer,
         static_cast<double>(state.iterations()), s.ours.vertices, s.peer.vertices);
#else
  for (auto _ : state) {
    o.Reset(m);
    const auto t0 = Clock::now();
    o.Run(m, kDensity[k]);
    tOurs += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  o.Reset(m);
  ReportSkipped(state, "OpenCASCADE's mesher", tOurs, static_cast<double>(state.iterations()));
  (void)tPeer;
#endif
}

// One side alone in this (fresh) process: its build untimed, its freeze
// or mesh timed once.
double TimeOne(Kind k, bool ours, [[maybe_unused]] bool parallel) {
  using Clock = std::chrono::steady_clock;
  Model& m = Get(k);
  if (ours) {
    Ours o;
    o.Reset(m);
    const auto t0 = Clock::now();
    o.Run(m, kDensity[k]);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
#ifdef ZARVO_HAVE_OCCT_MESH
  // The deflection the parent found, so that this process meshes once.
  const char* d = std::getenv("ZARVO_NSURF_FREEZE_DEFLECTION");
  const double deflection = d ? std::strtod(d, nullptr) : 0;
  if (!(deflection > 0)) return -1;
  Peer p(m);
  p.Clean();
  const auto t0 = Clock::now();
  p.Run(deflection, parallel);
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
#else
  return -1;
#endif
}

const FreshJob kFresh[] = {
    {"nsurf_freeze_ours_0", [] { return TimeOne(kBox, true, false); }},
    {"nsurf_freeze_ours_1", [] { return TimeOne(kSheet, true, false); }},
    {"nsurf_freeze_occt_0_0", [] { return TimeOne(kBox, false, false); }},
    {"nsurf_freeze_occt_1_0", [] { return TimeOne(kSheet, false, false); }},
    {"nsurf_freeze_occt_0_1", [] { return TimeOne(kBox, false, true); }},
    {"nsurf_freeze_occt_1_1", [] { return TimeOne(kSheet, false, true); }},
};

void BM_NSurfFreezeWatertight_first_run(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const int par = static_cast<int>(state.range(1));
#ifdef ZARVO_HAVE_OCCT_MESH
  const Setup s = Prepare(static_cast<Kind>(k), par != 0);
  if (!s.ok) {
    FailCheck(state, s.why);
    return;
  }
  state.counters["deflection"] = s.deflection;
  char defl[40];
  std::snprintf(defl, sizeof defl, "%.17g", s.deflection);
  setenv("ZARVO_NSURF_FREEZE_DEFLECTION", defl, 1);
  double tOurs = 0, tPeer = 0;
  for (auto _ : state) {
    const double a = TimeInFreshProcess("nsurf_freeze_ours_" + std::to_string(k));
    const double b = TimeInFreshProcess("nsurf_freeze_occt_" + std::to_string(k) + "_" + std::to_string(par));
    if (a < 0 || b < 0) {
      FailCheck(state, "a fresh process failed");
      return;
    }
    tOurs += a * 1e-9;
    tPeer += b * 1e-9;
    state.SetIterationTime((a + b) * 1e-9);
  }
  Report(state, par ? "OpenCASCADE BRepMesh (parallel)" : "OpenCASCADE BRepMesh", tOurs, tPeer,
         static_cast<double>(state.iterations()), s.ours.vertices, s.peer.vertices);
#else
  double tOurs = 0;
  for (auto _ : state) {
    const double a = TimeInFreshProcess("nsurf_freeze_ours_" + std::to_string(k));
    tOurs += a * 1e-9;
    state.SetIterationTime(a * 1e-9);
  }
  ReportSkipped(state, "OpenCASCADE's mesher", tOurs, static_cast<double>(state.iterations()));
  (void)par;
#endif
}

// Arguments: the set (0 the closed box, 1 the 20 x 20 sheet) and whether
// OpenCASCADE meshes in parallel.
BENCHMARK(BM_NSurfFreezeWatertight_first_run)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"set", "occt_parallel"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NSurfFreezeWatertight_steady)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"set", "occt_parallel"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
