// The cut utilities on closed sphere meshes beside CGAL.
//
// Rectangle cut: a square of side 0.6 (its sides off the sphere's
// vertices) drawn on the XY work plane through the centre of a unit sphere
// of about 10^4 and 10^5 triangles, cut with "Sub" and "Int" by
// CutUtil::Modify on a node over an element model that keeps what the cut
// removes and writes; CGAL extrudes the same square through the sphere
// (extrude_mesh) and subtracts or intersects the prism by corefinement.
// Before timing, both results must enclose the same volume (1e-9
// relative). A second row per size times the steps of our cut apart: the
// volumes read from the mesh, the sweep of the square into a prism, the
// volume boolean and the write, as shares of their sum.
//
// Knife: a blade across the same spheres (the plane y = 0.0167: the three
// planes keep 1.3e-4 from every vertex of both spheres, as our cut merges
// crossings closer than its tolerance and the check compares exact
// lengths) with one side blade on each side 0.31 away, sliced by
// CutUtil::Modify; CGAL splits the mesh (Polygon_mesh_processing::split)
// by the three blade faces given as a splitter mesh. Before timing, both
// results must have the same total area and the same total length of cut
// edges on the three planes (1e-9 relative; each cut edge is counted on
// both of its sides, as our pieces share it and CGAL's split doubles it).
// Its second row times our read, sweep, polygon cuts and write apart.
//
// The ratio counter is ours / CGAL (below 1: ours is faster). Without CGAL
// only our side runs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchElements.h"
#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/ObjectsBoolCgal.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Curs.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/modify/CutUtil.h"
#include "tools/modify/KnifeUtil.h"
#include "tools/modify/RectCutUtil.h"
#include "tools/snap/Ucs.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/VectorTool.h"

namespace {

constexpr double kLo[2] = {-0.287, -0.3131}, kHi[2] = {0.3129, 0.2869};

// The registry and the options the cuts read, made once.
void EnsureOptions() {
  if (g_opt.Obj()) return;
  CellTableStart();
  RegisterAllCells();
  g_opt = new Opt;
}

void SetCutMode(int mode) { *CutOptTag("CutMode")->IntM() = mode; }

// A node over the sphere, as a raw-mesh object the cut may edit.
struct SphereNode {
  explicit SphereNode(const TriMesh& m) : elems(m), obj(elems), wrap(scene, Observe(obj), Wrap::kKindGObjChild) {}
  static SSlave<GObj> Observe(GObj& o) {
    SSlave<GObj> s;
    s = &o;
    return s;
  }
  WriteBackElements elems;
  GObj obj;
  LwScene scene;
  Wrap wrap;
};

// The rectangle cut with the square drawn on the XY plane.
std::unique_ptr<RectCutUtil> SquareCut() {
  EnsureOptions();
  auto u = std::make_unique<RectCutUtil>();
  RectTool& t = *u->RectT();
  t.WorkUcs()->Alloc(CSys<double>());
  t.SetTagInt(CsTool::kPhase, 2);
  t.SetToolRay(BRay<double>(Vec3<double>(kLo[0], kLo[1], 0), Vec3<double>(1, 0, 0)));
  t.RefreshToolCsys();
  static_cast<DblCell*>(u->Size()->TagAt(RectToolSize::kX)->GetM())->value = kHi[0] - kLo[0];
  static_cast<DblCell*>(u->Size()->TagAt(RectToolSize::kY)->GetM())->value = kHi[1] - kLo[1];
  const Vec3<double> q[4] = {{kLo[0], kLo[1], 0}, {kHi[0], kLo[1], 0}, {kHi[0], kHi[1], 0}, {kLo[0], kHi[1], 0}};
  for (int i = 0; i < 4; ++i) t.CornHnd[i] = new Hnd(q[i], i);
  return u;
}

double OursCut(RectCutUtil& u, SphereNode& n) {
  n.elems.Clear();
  u.Modify(n.wrap, 0, n.scene);
  return n.elems.Volume();
}

// The square as two triangles below the sphere, facing up, and the
// extrusion through it.
TriMesh SquareBase() {
  TriMesh m;
  m.points = {{kLo[0], kLo[1], -2}, {kHi[0], kLo[1], -2}, {kHi[0], kHi[1], -2}, {kLo[0], kHi[1], -2}};
  m.tris = {{0, 1, 2}, {0, 2, 3}};
  return m;
}
constexpr double kDir[3] = {0, 0, 4};

TriMesh SphereOf(int size) { return size == 0 ? Sphere(0, 0, 0, 1, 72, 70) : Sphere(0, 0, 0, 1, 224, 224); }

// One row's input from its arguments: size (0: about 10^4 faces, 1: about
// 10^5) and mode (1 "Sub", 2 "Int"); the cut run once as the reference.
struct SphereCut {
  explicit SphereCut(benchmark::State& state)
      : mode(static_cast<int>(state.range(1))), sphere(SphereOf(static_cast<int>(state.range(0)))), node(sphere),
        cut(SquareCut()) {
    state.counters["faces"] = static_cast<double>(sphere.tris.size());
    SetCutMode(mode);
    volume = OursCut(*cut, node);
  }
  int mode;
  TriMesh sphere;
  SphereNode node;
  std::unique_ptr<RectCutUtil> cut;
  double volume = 0;
};

// The times of the four steps of one cut, added up over the runs: Lap(i)
// gives step i the time since the last lap (or Start); Report sets each
// step's share of the sum as the counter of its name.
struct StepTimes {
  using Clock = std::chrono::steady_clock;
  void Start() { last = Clock::now(); }
  void Lap(int i) {
    const Clock::time_point now = Clock::now();
    t[i] += std::chrono::duration<double>(now - last).count();
    last = now;
  }
  void Report(benchmark::State& state, const char* const (&names)[4]) const {
    const double sum = t[0] + t[1] + t[2] + t[3];
    for (int i = 0; i < 4; ++i) state.counters[names[i]] = t[i] / sum;
  }
  double t[4] = {0, 0, 0, 0};
  Clock::time_point last;
};

void BM_RectCutSphere(benchmark::State& state) {
  SphereCut in(state);
  const int mode = in.mode;
  const TriMesh& sphere = in.sphere;
  const double ours = in.volume;
#ifdef ZARVO_HAVE_CGAL
  const TriMesh base = SquareBase();
  const auto peer = [&] {
    return mode == CutUtil::kCutSub ? CgalExtrudeSubtractVolume(sphere, base, kDir)
                                    : CgalExtrudeIntersectVolume(sphere, base, kDir);
  };
  const double theirs = peer();
  if (!(theirs > 0) || !(std::fabs(ours - theirs) <= 1e-9 * std::fabs(theirs))) {
    FailCheck(state, "our volume " + Num(ours) + ", CGAL's " + Num(theirs));
    return;
  }
  RunRatio(
      state, "CGAL", [&] { benchmark::DoNotOptimize(OursCut(*in.cut, in.node)); },
      [&] { benchmark::DoNotOptimize(peer()); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] { return OursCut(*in.cut, in.node) > 0; });
#endif
}

// The steps of our cut timed apart, as the cut runs them.
void BM_RectCutSphereShares(benchmark::State& state) {
  SphereCut in(state);
  SphereNode& node = in.node;
  const int mode = in.mode;
  const double whole = in.volume;
  StepTimes steps;
  double volume = 0;
  for (auto _ : state) {
    node.elems.Clear();
    steps.Start();
    GObj edit(node.elems);
    edit.Alloc(GObj::kAllocVolumes | GObj::kAllocUv);
    BBox<double> box;
    edit.volumes.CalcBox(box);
    const double tol = CutUtil::CutTolerance(box, CutUtil::ShortestEdge(edit.volumes));
    steps.Lap(0);
    Curs curs;
    in.cut->CalcCutCurs(curs);
    Polys none(node.elems);
    GObj solid(node.elems);
    solid.extrudeCursPolysOnUCStoFitVolumes(&none, &curs, 0.05, CSys<double>(), edit, tol, nullptr);
    steps.Lap(1);
    Polys result(node.elems);
    DynamicArray<int> removed;
    edit.volumes.BooleanRT_UV(result, &removed, *solid.polys, nullptr,
                              mode == CutUtil::kCutSub ? RTBOOL_Subtract : RTBOOL_Intersect, tol);
    steps.Lap(2);
    result.ResetTopo();
    result.polTopo.AllocPntPolI();
    node.elems.Remove(removed);
    node.elems.WritePolys(result.pols, result.uvMaps, nullptr);
    node.elems.WriteSurfaces(result.surfs, result.pnts);
    steps.Lap(3);
    volume = node.elems.Volume();
  }
  if (!(std::fabs(volume - whole) <= 1e-9 * std::fabs(whole))) {
    FailCheck(state, "the steps give volume " + Num(volume) + ", the cut " + Num(whole));
    return;
  }
  steps.Report(state, {"read_share", "sweep_share", "bool_share", "write_share"});
}

// ------------------------------------------------------------------- knife

constexpr double kBlade = 0.0167, kSpacing = 0.31;
constexpr double kPlanes[3] = {kBlade - kSpacing, kBlade, kBlade + kSpacing};

using Faces = std::vector<std::vector<Vec3<double>>>;

// The total area of the faces, and the length of their edges on the three
// planes (both ends within 1e-9 of one).
struct Measures {
  double area = 0, cut = 0;
};
Measures Measure(const Faces& faces) {
  Measures m;
  for (const auto& f : faces) {
    Vec3<double> a;
    for (std::size_t k = 1; k + 1 < f.size(); ++k) a += CrossRight(f[k] - f[0], f[k + 1] - f[0]);
    m.area += a.Len() / 2;
    for (std::size_t k = 0; k < f.size(); ++k) {
      const Vec3<double>&p = f[k], &q = f[(k + 1) % f.size()];
      for (const double c : kPlanes)
        if (std::fabs(p.y - c) < 1e-9 && std::fabs(q.y - c) < 1e-9) m.cut += (q - p).Len();
    }
  }
  return m;
}
Faces FacesOf(const TriMesh& t) {
  Faces out;
  for (const auto& tri : t.tris) {
    out.emplace_back();
    for (const int i : tri) out.back().push_back(Vec3<double>(t.points[i][0], t.points[i][1], t.points[i][2]));
  }
  return out;
}

// The knife on the XY work plane, its blade along -x at y = kBlade.
std::unique_ptr<KnifeUtil> Knife() {
  EnsureOptions();
  auto u = std::make_unique<KnifeUtil>();
  VectorTool& t = *u->VecT();
  t.WorkUcs()->Alloc(CSys<double>());
  t.SetTagInt(CsTool::kPhase, 2);
  t.pivotHnd = new Hnd(Vec3<double>(-2, kBlade, 0), 1);
  t.dirHnd = new Hnd(Vec3<double>(2, kBlade, 0), 2);
  *CutOptTag("CutMode")->IntM() = CutUtil::kCutSlice;
  *CutOptTag("SlcType")->IntM() = CutUtil::kSlice3D;
  *CutOptTag("KnifeBlades")->IntM() = 1;
  *CutOptTag("KnifeBladeCount")->IntM() = 1;
  static_cast<DblCell*>(CutOptTag("KnifeBladeDist")->GetM())->value = kSpacing;
  return u;
}

// The three blade faces as CGAL's splitter: a square of side 6 in each
// plane.
TriMesh Splitter() {
  TriMesh m;
  for (const double c : kPlanes) {
    const int b = static_cast<int>(m.points.size());
    m.points.push_back({-3, c, -3});
    m.points.push_back({3, c, -3});
    m.points.push_back({3, c, 3});
    m.points.push_back({-3, c, 3});
    m.tris.push_back({b, b + 1, b + 2});
    m.tris.push_back({b, b + 2, b + 3});
  }
  return m;
}

int OursKnife(KnifeUtil& u, SphereNode& n) {
  n.elems.Clear();
  u.Modify(n.wrap, 0, n.scene);
  return n.elems.written;
}

// Argument: size (0: about 10^4 faces, 1: about 10^5).
void BM_KnifeSphere(benchmark::State& state) {
  const TriMesh sphere = SphereOf(static_cast<int>(state.range(0)));
  state.counters["faces"] = static_cast<double>(sphere.tris.size());
  SphereNode node(sphere);
  std::unique_ptr<KnifeUtil> knife = Knife();
  node.elems.keep = true;
  OursKnife(*knife, node);
  node.elems.keep = false;
  const Measures ours = Measure(node.elems.Faces());
#ifdef ZARVO_HAVE_CGAL
  const TriMesh splitter = Splitter();
  TriMesh split;
  if (CgalSplit(sphere, splitter, &split) < 0) {
    FailCheck(state, "CGAL's split failed");
    return;
  }
  const Measures theirs = Measure(FacesOf(split));
  if (!(theirs.cut > 0) || !(std::fabs(ours.area - theirs.area) <= 1e-9 * theirs.area) ||
      !(std::fabs(ours.cut - theirs.cut) <= 1e-9 * theirs.cut)) {
    FailCheck(state, "our area " + Num(ours.area) + " and cut " + Num(ours.cut) + ", CGAL's " + Num(theirs.area) +
                         " and " + Num(theirs.cut));
    return;
  }
  RunRatio(
      state, "CGAL", [&] { benchmark::DoNotOptimize(OursKnife(*knife, node)); },
      [&] { benchmark::DoNotOptimize(CgalSplit(sphere, splitter, nullptr)); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] { return OursKnife(*knife, node) > 0; });
#endif
}

// The steps of our knife timed apart, as its slice runs them.
void BM_KnifeSphereShares(benchmark::State& state) {
  const TriMesh sphere = SphereOf(static_cast<int>(state.range(0)));
  state.counters["faces"] = static_cast<double>(sphere.tris.size());
  SphereNode node(sphere);
  std::unique_ptr<KnifeUtil> knife = Knife();
  const int whole = OursKnife(*knife, node);
  StepTimes steps;
  int written = 0;
  for (auto _ : state) {
    node.elems.Clear();
    steps.Start();
    GObj edit(node.elems);
    edit.Alloc(GObj::kAllocVolumes | GObj::kAllocUv);
    BBox<double> box;
    edit.volumes.CalcBox(box);
    const double tol = CutUtil::CutTolerance(box, CutUtil::ShortestEdge(edit.volumes));
    steps.Lap(0);
    Curs curs;
    knife->CalcCutCurs(curs);
    Polys none(node.elems);
    GObj solid(node.elems);
    solid.extrudeCursPolysOnUCStoFitVolumes(&none, &curs, 0.05, CSys<double>(), edit, tol, nullptr);
    steps.Lap(1);
    CutEdgLeg blades(*solid.polys, false, nullptr);
    CutEdgLeg& vol = *edit.volumes.objects.items[0];
    blades.ReAllocEdgesMem();
    vol.ReAllocEdgesMem();
    blades.CUT_A_B(vol, *edit.volumes.trees.items[0], tol);
    Polys pieces(node.elems);
    DynamicArray<int> split;
    vol.splitPolysUV(split, pieces, false, tol);
    steps.Lap(2);
    for (const int j : split)
      if (vol.pols.items[j]) node.elems.Remove(vol.pols.items[j]->elemI);
    node.elems.WritePolys(pieces.pols, pieces.uvMaps, nullptr);
    steps.Lap(3);
    written = node.elems.written;
  }
  if (written != whole) {
    FailCheck(state, "the steps write " + Num(written) + " polygons, the knife " + Num(whole));
    return;
  }
  steps.Report(state, {"read_share", "sweep_share", "cuts_share", "write_share"});
}

void KnifeSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("size")->Arg(0);
  if (BenchBig()) b->Arg(1);
}

BENCHMARK(BM_KnifeSphere)->Apply(KnifeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnifeSphereShares)->Apply(KnifeSizes)->Unit(benchmark::kMillisecond);

void CutSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"size", "mode"});
  for (const int mode : {CutUtil::kCutSub, CutUtil::kCutInt}) {
    b->Args({0, mode});
    if (BenchBig()) b->Args({1, mode});
  }
}

BENCHMARK(BM_RectCutSphere)->Apply(CutSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectCutSphereShares)->Apply(CutSizes)->Unit(benchmark::kMillisecond);

}  // namespace
