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
// The ratio counter is ours / CGAL (below 1: ours is faster). Without CGAL
// only our side runs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "bench/BenchElements.h"
#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/ObjectsBoolCgal.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/Curs.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "plugin/RegisterAllCells.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "tools/modify/CutUtil.h"
#include "tools/modify/RectCutUtil.h"
#include "tools/snap/Ucs.h"
#include "tools/sketch/RectTool.h"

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
  using Clock = std::chrono::steady_clock;
  SphereCut in(state);
  SphereNode& node = in.node;
  const int mode = in.mode;
  const double whole = in.volume;
  double t[4] = {0, 0, 0, 0};
  double volume = 0;
  for (auto _ : state) {
    node.elems.Clear();
    const auto t0 = Clock::now();
    GObj edit(node.elems);
    edit.Alloc(GObj::kAllocVolumes | GObj::kAllocUv);
    BBox<double> box;
    edit.volumes.CalcBox(box);
    const double tol = CutUtil::CutTolerance(box, CutUtil::ShortestEdge(edit.volumes));
    const auto t1 = Clock::now();
    Curs curs;
    in.cut->CalcCutCurs(curs);
    Polys none(node.elems);
    GObj solid(node.elems);
    solid.extrudeCursPolysOnUCStoFitVolumes(&none, &curs, 0.05, CSys<double>(), edit, tol, nullptr);
    const auto t2 = Clock::now();
    Polys result(node.elems);
    DynamicArray<int> removed;
    edit.volumes.BooleanRT_UV(result, &removed, *solid.polys, nullptr,
                              mode == CutUtil::kCutSub ? RTBOOL_Subtract : RTBOOL_Intersect, tol);
    const auto t3 = Clock::now();
    result.ResetTopo();
    result.polTopo.AllocPntPolI();
    node.elems.Remove(removed);
    node.elems.WritePolys(result.pols, result.uvMaps, nullptr);
    node.elems.WriteSurfaces(result.surfs, result.pnts);
    const auto t4 = Clock::now();
    t[0] += std::chrono::duration<double>(t1 - t0).count();
    t[1] += std::chrono::duration<double>(t2 - t1).count();
    t[2] += std::chrono::duration<double>(t3 - t2).count();
    t[3] += std::chrono::duration<double>(t4 - t3).count();
    volume = node.elems.Volume();
  }
  if (!(std::fabs(volume - whole) <= 1e-9 * std::fabs(whole))) {
    FailCheck(state, "the steps give volume " + Num(volume) + ", the cut " + Num(whole));
    return;
  }
  const double sum = t[0] + t[1] + t[2] + t[3];
  state.counters["read_share"] = t[0] / sum;
  state.counters["sweep_share"] = t[1] / sum;
  state.counters["bool_share"] = t[2] / sum;
  state.counters["write_share"] = t[3] / sum;
}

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
