// The object's first build step (AllocObjectTopo: polygons read from the
// element model with their point-to-polygon incidence) over quad grids,
// beside CGAL building a Surface_mesh from the same polygon soup (its
// halfedges give the same point-to-face incidence).
//
// The object's extrusion (ExtrudeUV of a quad grid given as source, into a
// fresh object: caps, walls along the border) beside CGAL's extrude_mesh
// of the same grid into a fresh mesh. Before timing both must give the same
// vertex count and the same number of triangles their faces stand for
// (CGAL splits each wall quad in two). The plain rows run both sides in
// this process, where one side's freed memory can speed or slow the
// other's next call; the "steady alone" rows run each side in a process of
// its own (the median of ten calls after the first), the "first run" rows
// the first call of a fresh process.
//
// The object's conversion of curve groups into polygons with holes
// (CONVERT_Groups_Polys, remove-inner on: one outline with 10 to 10^3
// square holes, grouped once beforehand) beside the GLU tessellator in
// boundary-only mode with the odd winding rule on the same loops (the
// normal given, the tessellator kept between calls). Before timing both
// must bound the same area.
//
// The object write-back in its subtract mode with extrusion and reduce
// (WriteLegacy: the volume read from the element model, a 0.6 square
// extruded through it, subtracted, the result merged and written) on
// subdivided boxes of about 10^3 to 10^5 triangles, beside CGAL's
// extrude_mesh of the same square plus corefine_and_compute_difference
// (both meshes built from the same arrays in the call). Before timing both
// must leave the same volume (ours: the box faces not removed plus the
// written polygons).
//
// The curve boolean "add" (RT_CURS_bool) of one rectangle into 10^2 to
// 10^4 existing unit squares (their loops the regions), beside CGAL's
// Polygon_set_2::join of the rectangle with only the squares whose boxes
// meet it (the peer's scan for them timed with it), an edit that costs what
// it touches; the join into a copy of the whole set is timed once beside as
// information ("peer_copy_ns"). Before timing both must give the same
// outline length: ours the pieces it returns plus the squares it does not
// replace, the peer's its join plus the squares it left out.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <utility>
#include <string>
#include <vector>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bench/BenchElements.h"
#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/ObjectsBoolCgal.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/CGroups.h"
#include "geometry/mesh/QuadElem.h"
#include "tools/framework/GObj.h"

#ifdef ZARVO_HAVE_CGAL
#include <CGAL/Polygon_mesh_processing/extrude.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

#ifdef ZARVO_HAVE_GLU
#include <GL/glu.h>
#endif

namespace {

// An n x n grid of unit quads in the XY plane, both as our input and as a
// soup.
struct Grid {
  FaceElements elems;
  std::vector<Vec3<double>> pts;
  std::vector<std::vector<std::size_t>> quads;

  explicit Grid(int n) {
    const int w = n + 1;
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x) {
        pts.push_back(Vec3<double>{double(x), double(y), 0});
        elems.inPnts.Add(pts.back(), w * w);
      }
    std::vector<std::vector<int>> faces(static_cast<std::size_t>(w) * w);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int a = y * w + x;
        const int c[4] = {a, a + 1, a + 1 + w, a + w};
        quads.push_back({std::size_t(c[0]), std::size_t(c[1]), std::size_t(c[2]), std::size_t(c[3])});
        elems.inElems.AddList(c, 4);
        for (int k : c) faces[k].push_back(elems.inElems.count - 1);
      }
    for (const auto& f : faces) elems.pntElems.AddList(f.data(), static_cast<int>(f.size()));
  }
};

// Points and faces as one number, so the two sides can be compared.
long long Counts(long long points, long long faces) { return points * 1000003LL + faces; }

long long Ours(Grid& g) {
  GObj o(g.elems);
  o.AllocObjectTopo(false);
  const Polys& p = *o.polys;
  long long incid = 0;
  for (int i = 0; i < p.polTopo.pntPol.count; ++i) incid += p.polTopo.pntPol.Count(i);
  // Every face enters each of its four corners once.
  if (incid != 4LL * p.pols.count) return -1;
  return Counts(p.pnts.pnt.count, p.pols.count);
}

#ifdef ZARVO_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;
using Mesh = CGAL::Surface_mesh<K::Point_3>;

long long Peer(const std::vector<K::Point_3>& pts, const std::vector<std::vector<std::size_t>>& quads) {
  Mesh m;
  CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(pts, quads, m);
  return Counts(static_cast<long long>(m.number_of_vertices()), static_cast<long long>(m.number_of_faces()));
}
#endif

void BM_AllocObjectTopoQuadGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Grid g(n);
  const long long ours = Ours(g);
  if (ours != Counts((n + 1LL) * (n + 1LL), 1LL * n * n)) {
    FailCheck(state, "ours built " + std::to_string(ours) + " instead of the grid's counts");
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  std::vector<K::Point_3> cp;
  cp.reserve(g.pts.size());
  for (const Vec3<double>& p : g.pts) cp.emplace_back(p.x, p.y, p.z);
  const long long peer = Peer(cp, g.quads);
  if (peer != ours) {
    FailCheck(state, "counts differ: ours " + std::to_string(ours) + ", CGAL " + std::to_string(peer));
    return;
  }
  RunRatio(state, "CGAL", [&] { return Ours(g); }, [&] { return Peer(cp, g.quads); });
#else
  RunOurs(state, "CGAL", [&] { return Ours(g); });
#endif
  state.counters["faces"] = double(n) * n;
}

void GridSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("side")->Arg(100)->Arg(317);
  if (BenchBig()) b->Arg(1000);
}

BENCHMARK(BM_AllocObjectTopoQuadGrid)->Apply(GridSizes)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ extrusion

// Vertices, and the triangles the faces stand for (a face of k corners
// k - 2).
long long ExtrudeCounts(long long vertices, long long triangles) { return vertices * 1000003LL + triangles; }

long long OursExtrude(Elements& e, Polys& src) {
  GObj o(e);
  o.ExtrudeUV(&src, Vec3<double>{0, 0, 1}, 0, 1e-6, nullptr);
  const Polys& p = *o.polys;
  long long tris = 0;
  for (int i = 0; i < p.pols.count; ++i)
    if (const Pol* q = p.pols.items[i]) tris += q->corners.count - 2;
  return ExtrudeCounts(p.pnts.pnt.count, tris);
}

#ifdef ZARVO_HAVE_CGAL
long long PeerExtrude(const Mesh& in) {
  Mesh out;
  CGAL::Polygon_mesh_processing::extrude_mesh(in, out, K::Vector_3(0, 0, 1));
  long long tris = 0;
  for (const auto f : out.faces()) tris += static_cast<long long>(out.degree(f)) - 2;
  return ExtrudeCounts(static_cast<long long>(out.number_of_vertices()), tris);
}
#endif

void BM_ExtrudeUVQuadGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Grid g(n);
  Polys src(g.elems);
  for (const Vec3<double>& q : g.pts) src.pnts.AddNewPoint(q, static_cast<int>(g.pts.size()));
  for (const auto& quad : g.quads) {
    const int c[4] = {int(quad[0]), int(quad[1]), int(quad[2]), int(quad[3])};
    src.AddPol(c, 4, static_cast<int>(g.quads.size()));
  }
  const long long ours = OursExtrude(g.elems, src);
  const long long expect = ExtrudeCounts(2LL * (n + 1) * (n + 1), 2LL * (2LL * n * n + 4LL * n));
  if (ours != expect) {
    FailCheck(state, "ours made " + std::to_string(ours) + " instead of the box's counts");
    return;
  }
#ifdef ZARVO_HAVE_CGAL
  std::vector<K::Point_3> cp;
  cp.reserve(g.pts.size());
  for (const Vec3<double>& p : g.pts) cp.emplace_back(p.x, p.y, p.z);
  Mesh in;
  CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(cp, g.quads, in);
  const long long peer = PeerExtrude(in);
  if (peer != ours) {
    FailCheck(state, "counts differ: ours " + std::to_string(ours) + ", CGAL " + std::to_string(peer));
    return;
  }
  RunRatio(state, "CGAL", [&] { return OursExtrude(g.elems, src); }, [&] { return PeerExtrude(in); });
#else
  RunOurs(state, "CGAL", [&] { return OursExtrude(g.elems, src); });
#endif
  state.counters["faces"] = double(n) * n;
}

void ExtrudeSizes(benchmark::internal::Benchmark* b) { b->ArgName("side")->Arg(32)->Arg(100)->Arg(317); }

BENCHMARK(BM_ExtrudeUVQuadGrid)->Apply(ExtrudeSizes)->Unit(benchmark::kMillisecond);

// Extrusions in a fresh process, as a host runs them: each child builds the
// grid, then times `calls` extrusions one after the other, checking every
// count (a wrong count fails the child). One call is the first extrusion of
// a host's single command; with more, the child answers the median of the
// calls after the first, each side's steady state in a process of its own,
// so that neither side's heap is warmed or cooled by the other's.
std::string ExtrudeJob(bool ours, int n, int calls) {
  return std::string("extrude_") + (ours ? "ours_" : "cgal_") + std::to_string(n) + "_" + std::to_string(calls);
}

double TimeExtrudes(bool ours, int n, int calls) {
  using Clock = std::chrono::steady_clock;
  Grid g(n);
  const long long expect = ExtrudeCounts(2LL * (n + 1) * (n + 1), 2LL * (2LL * n * n + 4LL * n));
  std::vector<double> ns;
  auto timed = [&](auto&& run) {
    for (int i = 0; i < calls; ++i) {
      const auto t0 = Clock::now();
      const long long got = run();
      ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
      if (got != expect) return false;
    }
    return true;
  };
  bool ok = false;
  if (ours) {
    Polys src(g.elems);
    for (const Vec3<double>& q : g.pts) src.pnts.AddNewPoint(q, static_cast<int>(g.pts.size()));
    for (const auto& quad : g.quads) {
      const int c[4] = {int(quad[0]), int(quad[1]), int(quad[2]), int(quad[3])};
      src.AddPol(c, 4, static_cast<int>(g.quads.size()));
    }
    ok = timed([&] { return OursExtrude(g.elems, src); });
  } else {
#ifdef ZARVO_HAVE_CGAL
    std::vector<K::Point_3> cp;
    for (const Vec3<double>& p : g.pts) cp.emplace_back(p.x, p.y, p.z);
    Mesh in;
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(cp, g.quads, in);
    ok = timed([&] { return PeerExtrude(in); });
#endif
  }
  if (!ok) return -1;
  if (ns.size() == 1) return ns[0];
  std::vector<double> steady(ns.begin() + 1, ns.end());
  std::nth_element(steady.begin(), steady.begin() + static_cast<long>(steady.size() / 2), steady.end());
  return steady[steady.size() / 2];
}

constexpr int kSteadyCalls = 11;

const bool kExtrudeJobs = [] {
  for (int n : {100, 317})
    for (int calls : {1, kSteadyCalls}) {
      FreshJob(ExtrudeJob(true, n, calls), [n, calls] { return TimeExtrudes(true, n, calls); });
      FreshJob(ExtrudeJob(false, n, calls), [n, calls] { return TimeExtrudes(false, n, calls); });
    }
  return true;
}();

void RunFreshExtrudes(benchmark::State& state, int calls) {
  const int n = static_cast<int>(state.range(0));
#ifdef ZARVO_HAVE_CGAL
  const std::string peerJob = ExtrudeJob(false, n, calls);
#else
  const std::string peerJob;
#endif
  RunFreshRatio(state, "CGAL", ExtrudeJob(true, n, calls), peerJob);
  state.counters["faces"] = double(n) * n;
}

void BM_ExtrudeUVQuadGrid_first_run(benchmark::State& state) { RunFreshExtrudes(state, 1); }
void BM_ExtrudeUVQuadGrid_steady_alone(benchmark::State& state) { RunFreshExtrudes(state, kSteadyCalls); }

BENCHMARK(BM_ExtrudeUVQuadGrid_first_run)->ArgName("side")->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeUVQuadGrid_steady_alone)->ArgName("side")->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

// --------------------------------------------- groups into holed polygons

// One square outline holding h unit square holes on a grid of 2-unit cells;
// the loops as curves and as GLU contours (x, y, z per corner).
struct HoledOutline {
  Curs curs;
  std::vector<std::vector<double>> contours;
  double area = 0;

  explicit HoledOutline(int h) {
    const int m = static_cast<int>(std::ceil(std::sqrt(double(h))));
    Add(0, 0, 2.0 * m);
    area = 4.0 * m * m - h;
    for (int i = 0; i < h; ++i) Add(2.0 * (i % m) + 0.5, 2.0 * (i / m) + 0.5, 1);
  }
  void Add(double x, double y, double size) {
    VectorArray<Vec3<double>, double> pts;
    const double c[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    std::vector<double> xyz;
    for (const auto& q : c) {
      pts.Add(Vec3<double>{q[0], q[1], 0}, 4);
      xyz.insert(xyz.end(), {q[0], q[1], 0.0});
    }
    curs.AddPolyLine(pts, true, -1, 16);
    contours.push_back(std::move(xyz));
  }
};

double OursHoled(Elements& e, CGroups& groups, bool measure) {
  Polys out(e);
  GObj::CONVERT_Groups_Polys(out, groups, 0.01, true, Vec3<double>{0, 0, 1}, 1e-6, nullptr);
  if (!measure) return 0;
  double a = 0;
  for (int i = 0; i < out.pols.count; ++i) a += out.CalculatePolygonArea(i);
  return out.pols.count == 1 ? a : -1;
}

#ifdef ZARVO_HAVE_GLU
// Signed area of the contours GLU hands out (outlines anticlockwise about
// the normal, holes clockwise).
struct GluLoops {
  std::vector<const double*> ring;
  double area = 0;
  bool measure = false;
};

void GLAPIENTRY LoopBegin(GLenum, void* d) { static_cast<GluLoops*>(d)->ring.clear(); }
void GLAPIENTRY LoopVertex(void* v, void* d) { static_cast<GluLoops*>(d)->ring.push_back(static_cast<const double*>(v)); }
void GLAPIENTRY LoopEnd(void* d) {
  auto* l = static_cast<GluLoops*>(d);
  if (!l->measure) return;
  const std::size_t n = l->ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double* a = l->ring[i];
    const double* b = l->ring[(i + 1) % n];
    l->area += (a[0] * b[1] - b[0] * a[1]) * 0.5;
  }
}

struct GluBoundary {
  GLUtesselator* tess = gluNewTess();
  GluBoundary() {
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(LoopBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(LoopVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(LoopEnd));
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
  }
  ~GluBoundary() { gluDeleteTess(tess); }
  GluBoundary(const GluBoundary&) = delete;
  GluBoundary& operator=(const GluBoundary&) = delete;

  double Run(const HoledOutline& h, bool measure) {
    GluLoops l;
    l.measure = measure;
    gluTessBeginPolygon(tess, &l);
    for (const auto& ring : h.contours) {
      gluTessBeginContour(tess);
      for (std::size_t i = 0; i < ring.size(); i += 3) {
        double* p = const_cast<double*>(&ring[i]);
        gluTessVertex(tess, p, p);
      }
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    return l.area;
  }
};
#endif

void BM_ConvertGroupsPolysHoles(benchmark::State& state) {
  const int h = static_cast<int>(state.range(0));
  HoledOutline shape(h);
  FaceElements e;
  CGroups groups(shape.curs, PAXIS_PZ, 1e-6);
  const double ours = OursHoled(e, groups, true);
  if (!(std::fabs(ours - shape.area) <= 1e-9 * shape.area)) {
    FailCheck(state, "ours bounds " + Num(ours) + " instead of " + Num(shape.area));
    return;
  }
#ifdef ZARVO_HAVE_GLU
  GluBoundary glu;
  const double peer = glu.Run(shape, true);
  if (!(std::fabs(ours - peer) <= 1e-9 * shape.area)) {
    FailCheck(state, "areas differ: ours " + Num(ours) + ", GLU " + Num(peer));
    return;
  }
  RunRatio(state, "GLU", [&] { OursHoled(e, groups, false); }, [&] { glu.Run(shape, false); });
#else
  RunOurs(state, "GLU", [&] { OursHoled(e, groups, false); });
#endif
  state.counters["holes"] = h;
}

BENCHMARK(BM_ConvertGroupsPolysHoles)->ArgName("holes")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// ------------------------------------------------- write-back with extrusion

constexpr double kSquareLo[2] = {-0.287, -0.3131}, kSquareHi[2] = {0.3129, 0.2869};

double OursWriteBack(WriteBackElements& e) {
  e.Clear();
  GObj target(e), square(e);
  target.AllocVolumesUV(true, false);
  DynamicArray<int> idx;
  for (const auto& [x, y] : {std::pair{kSquareLo[0], kSquareLo[1]}, std::pair{kSquareHi[0], kSquareLo[1]},
                             std::pair{kSquareHi[0], kSquareHi[1]}, std::pair{kSquareLo[0], kSquareHi[1]}})
    idx.Add(square.polys->pnts.AddNewPoint(Vec3<double>(x, y, 0), 4), 4);
  square.polys->AddPol(idx, 1);
  CSys<double> plane;
  plane.I = Vec3<double>(1, 0, 0);
  plane.J = Vec3<double>(0, 1, 0);
  plane.K = Vec3<double>(0, 0, 1);
  plane.origin = Vec3<double>(0, 0, 0);
  square.WriteLegacy(RTBOOL_Subtract, true, 0.01, 1, &target, plane, false, 1e-9, nullptr);
  return e.Volume();
}

// The square as two triangles below the box, facing up.
TriMesh SquareBase() {
  TriMesh m;
  m.points = {{kSquareLo[0], kSquareLo[1], -2}, {kSquareHi[0], kSquareLo[1], -2},
              {kSquareHi[0], kSquareHi[1], -2}, {kSquareLo[0], kSquareHi[1], -2}};
  m.tris = {{0, 1, 2}, {0, 2, 3}};
  return m;
}

void BM_WriteLegacySubtractExtrudeReduce(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const double lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  const TriMesh box = Box(lo, hi, k);
  state.counters["faces"] = static_cast<double>(box.tris.size());
  WriteBackElements e(box);
  const double ours = OursWriteBack(e);
#ifdef ZARVO_HAVE_CGAL
  const TriMesh base = SquareBase();
  const double dir[3] = {0, 0, 4};
  const double peer = CgalExtrudeSubtractVolume(box, base, dir);
  if (!(std::fabs(ours - peer) <= 1e-9 * std::fmax(1.0, std::fabs(peer)))) {
    FailCheck(state, "our volume " + Num(ours) + ", CGAL's " + Num(peer));
    return;
  }
  RunRatio(state, "CGAL", [&] { benchmark::DoNotOptimize(OursWriteBack(e)); },
           [&] { benchmark::DoNotOptimize(CgalExtrudeSubtractVolume(box, base, dir)); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] { return OursWriteBack(e) > 0; });
#endif
}

// k = 9, 29, 91: 6 k^2 squares of two triangles, about 10^3, 10^4, 10^5.
void WriteBackSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("k")->Arg(9)->Arg(29);
  if (BenchBig()) b->Arg(91);
}

BENCHMARK(BM_WriteLegacySubtractExtrudeReduce)->Apply(WriteBackSizes)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------ curve boolean "add"

// n unit squares two apart in rows of side ceil(sqrt(n)); the new
// rectangle spans the first three of the first row.
struct RectScene {
  std::vector<std::array<double, 4>> squares;
  std::array<double, 4> fresh{0.5, 0.5, 4.5, 1.5};
  explicit RectScene(int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
      const double x = 2.0 * (i % side), y = 2.0 * (i / side);
      squares.push_back({x, y, x + 1, y + 1});
    }
  }
};

void AddRect(Curs& c, const std::array<double, 4>& r) {
  VectorArray<Vec3<double>, double> p;
  p.Add(Vec3<double>(r[0], r[1], 0), 4);
  p.Add(Vec3<double>(r[2], r[1], 0), 4);
  p.Add(Vec3<double>(r[2], r[3], 0), 4);
  p.Add(Vec3<double>(r[0], r[3], 0), 4);
  c.AddPolyLine(p, true, 1, c.curs.count + 1);
}

double CurveLength(const Curs& c) {
  double l = 0;
  for (int i = 0; i < c.curs.count; ++i) {
    const Cur* cur = c.curs.items[i];
    if (!cur) continue;
    for (int s = 0; s < cur->segs.count; ++s) {
      Vec3<double> a, b;
      cur->segs.items[s]->CalcCp(a, 0);
      cur->segs.items[s]->CalcCp(b, cur->segs.items[s]->Count() - 1);
      l += (b - a).Len();
    }
  }
  return l;
}

// The outline length after the add: the returned pieces and the squares
// the add does not replace.
double OursAdd(GObj& o, Curs& regions, Curs& fresh, bool measure) {
  Curs out;
  DynamicArray<int> cut;
  CSys<double> plane;
  plane.K = Vec3<double>(0, 0, 1);
  o.RT_CURS_bool(out, &cut, regions, fresh, RTBOOL_Union, 1e-9, plane, nullptr);
  if (!measure) return 0;
  std::vector<char> replaced(static_cast<std::size_t>(o.curs.curs.count), 0);
  for (const int i : cut) replaced[i] = 1;
  double l = CurveLength(out);
  for (int i = 0; i < o.curs.curs.count; ++i)
    if (!replaced[i]) l += 4;
  return l;
}

void BM_CurveBoolAddRect(benchmark::State& state) {
  const RectScene scene(static_cast<int>(state.range(0)));
  GObj o;
  Curs regions, fresh;
  for (const auto& r : scene.squares) {
    AddRect(o.curs, r);
    AddRect(regions, r);
  }
  AddRect(fresh, scene.fresh);
  const double ours = OursAdd(o, regions, fresh, true);
#ifdef ZARVO_HAVE_CGAL
  // The peer joins only the squares whose boxes meet the rectangle (its
  // scan for them timed with it), as an edit that costs what it touches.
  const CgalRectSet peerSet(scene.squares);
  int touched = 0;
  const double peer = peerSet.JoinTouched(scene.fresh, true, &touched);
  if (!(std::fabs(ours - peer) <= 1e-9 * std::fmax(1.0, peer))) {
    FailCheck(state, "our outline " + Num(ours) + ", CGAL's " + Num(peer));
    return;
  }
  state.counters["touched"] = touched;
  {
    // Beside, as information: the whole set copied and joined each call.
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(peerSet.JoinCopy(scene.fresh, false));
    state.counters["peer_copy_ns"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e9;
  }
  RunRatio(state, "CGAL join of the touched squares", [&] { OursAdd(o, regions, fresh, false); },
           [&] { benchmark::DoNotOptimize(peerSet.JoinTouched(scene.fresh, false, nullptr)); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] { OursAdd(o, regions, fresh, false); });
#endif
}

BENCHMARK(BM_CurveBoolAddRect)->ArgName("squares")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

