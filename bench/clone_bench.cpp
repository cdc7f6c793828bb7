// The clone object's placement of one copy (CloneObj::AddClone).
//
// Area path: 10^2 and 10^3 copies (10^4 with scripts/bench --big) of a
// closed sphere of 1,000 triangles that straddles the slab of a picked
// face, each clipped to the slab, beside CGAL's
// Polygon_mesh_processing::clip (clip_volume off) of the same sphere by the
// same slab as a closed box mesh (Surface_mesh over the exact-predicates,
// inexact-constructions kernel). Our clip keeps the slab's faces inside the
// copy as well (the copy stays a closed solid); the check compares the
// area of the copy's own kept surface (the pieces off the slab's two
// planes) with the area CGAL keeps, 1e-9 relative, before timing. The
// counter slab_ms is the area's build, paid once per run; setup_share the
// part of a copy's time spent before the boolean (reading the selection
// into a polygon set and placing it). ratio = ours / CGAL.
//
// Instances: 10^3 and 10^4 copies of a 3D library shape placed as
// instances with "Self" "Del" on a sphere collision volume, spaced so that
// some collide; each new instance is tested against every earlier one
// (quadratic, as written). No peer; us_per_instance is the time per copy.
//
// Rail: pivot placement (CloneObj::AllocRailClone) of 10^3 and 10^4 copies
// of a one-quad selection along a polyline rail of 1,000 segments, beside
// OpenCASCADE's GCPnts_UniformAbscissa of as many points on the same rail as
// a degree-1 B-spline; the placement points must agree within 1e-9 of the
// rail's length first. The copies' write into the element model is timed on
// its own row (BM_CloneRailWrite).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/BenchMeshes.h"
#include "bench/BenchRatio.h"
#include "bench/VolumeBooleanCgal.h"
#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/GeomPick.h"
#include "objects/clone/CloneObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "plugin/RegisterAllCells.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/CloneSrcOpt.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsTool.h"
#include "tools/library/LibFileFactory.h"
#include "tools/library/Shape3D.h"
#include "tools/snap/Ucs.h"

#ifdef ZARVO_HAVE_OCCT
#include <GCPnts_UniformAbscissa.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#endif

namespace {

using V3 = Vec3<double>;

// A clone object whose frame is a construction-plane tool at the world
// origin on the XY plane.
class BenchClone : public CloneObj {
 public:
  explicit BenchClone(Elements& e, BShapeLibrary* lib = nullptr) : CloneObj(e, lib) {
    tool.WorkUcs()->Alloc(CSys<double>());
    tool.SetTagInt(CsTool::kPhase, 2);
    tool.SetToolRay(BRay<double>(V3(), V3(1, 0, 0)));
    tool.RefreshToolCsys();
  }
  bool IsTool() const override { return true; }
  const BTool* Tool() const override { return &tool; }
  BTool* ToolM() override { return &tool; }
  int CSysOwner() const override { return 0; }
  CsTool tool;
};

// The enumeration fields read their values through the class registry;
// the options come with it (the cut benchmark makes them the same way).
void EnsureRegistry() {
  if (g_opt.Obj()) return;
  CellTableStart();
  RegisterAllCells();
  g_opt = new Opt;
}

Tag* FieldOf(HCell* c, int i) { return static_cast<Tag*>(c->TagAt(i)); }
void SetInt(HCell* c, int i, int v) { *FieldOf(c, i)->IntM() = v; }
void SetDbl(HCell* c, int i, double v) { static_cast<DblCell*>(FieldOf(c, i)->GetM())->value = v; }
void SetVec(HCell* c, int i, const V3& v) { static_cast<Vec3DCell*>(FieldOf(c, i)->GetM())->value = v; }

constexpr double kPitch = 3.0;  // between the copies along x

// The selection (the unit sphere), the picked face under every copy and
// the clone object.
struct AreaRun {
  explicit AreaRun(int copies) : scene(sceneEl) {
    sphere = Sphere(0, 0, 0, 1, 25, 21);
    for (const auto& p : sphere.points) el.AddPnt(V3(p[0], p[1], p[2]));
    for (const auto& t : sphere.tris) el.AddElem({t[0], t[1], t[2]});
    BBox<double> box;
    box.Set(el.inPnts.items, el.inPnts.count);
    depth = (box.max - box.min).Len();
    hiX = kPitch * copies + 5;
    int idx[4];
    const V3 corners[] = {V3(-5, -5, 0), V3(hiX, -5, 0), V3(hiX, 5, 0), V3(-5, 5, 0)};
    for (int k = 0; k < 4; ++k) idx[k] = scene.polys->pnts.AddNewPoint(corners[k], 4);
    scene.polys->AddPol(idx, 4, 1);
  }
  // A clone object with its area built.
  std::unique_ptr<BenchClone> Start() {
    auto c = std::make_unique<BenchClone>(el);
    // The front view's frame (I = -x) and the tool's frame (J = -y) turn
    // the copy half a turn about z.
    SetInt(c->Src(), CloneObj::kSrcAxis, 2);
    SetVec(c->Src(), CloneObj::kSrcPivot, V3(0.5, 0.5, 0.5));
    c->tool.WorkUcs()->SetObjPick(scene, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    c->AllocClone(&scene, 1e-9);
    return c;
  }
  void Place(BenchClone& c, int copies) {
    SrcCloneDat d;
    c.CalcSrcCloneDat(d);
    for (int i = 0; i < copies; ++i) {
      CSys<double> at;
      at.origin = V3(kPitch * i, 0, 0);
      c.AddClone(&at, nullptr, d, nullptr, 1e-9, copies);
    }
  }
  // The slab CGAL clips by, as twelve triangles.
  TriMesh Slab() const {
    const double lo[3] = {-5, -5, 0}, hi[3] = {hiX, 5, depth};
    return Box(lo, hi, 1);
  }
  mesh_test::FakeElements el, sceneEl;
  GObj scene;
  TriMesh sphere;
  double depth = 0, hiX = 0;
};

// The area of the polygons that do not lie in the slab's planes z = 0 and
// z = depth: the copy's own kept surface.
double CopyArea(const Polys& s, double depth) {
  double a = 0;
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol* p = s.pols.items[i];
    if (!p || p->corners.count < 3) continue;
    bool onPlane = true;
    for (const double z : {0.0, depth}) {
      onPlane = true;
      for (int k = 0; k < p->corners.count && onPlane; ++k)
        onPlane = std::fabs(s.pnts.pnt[p->corners[k]].pos.z - z) < 1e-9;
      if (onPlane) break;
    }
    if (onPlane) continue;
    V3 n;
    const V3& o = s.pnts.pnt[p->corners[0]].pos;
    for (int k = 1; k + 1 < p->corners.count; ++k)
      n = n + CrossRight(s.pnts.pnt[p->corners[k]].pos - o, s.pnts.pnt[p->corners[k + 1]].pos - o);
    a += 0.5 * n.Len();
  }
  return a;
}

#ifdef ZARVO_HAVE_CGAL
// The copies as the peer takes them: half a turn about z each, as ours
// come out, a pitch apart.
std::vector<TriMesh> PeerCopies(const TriMesh& sphere, int copies) {
  std::vector<TriMesh> out(copies, sphere);
  for (int i = 0; i < copies; ++i)
    for (auto& p : out[i].points) {
      p[0] = -p[0] + kPitch * i;
      p[1] = -p[1];
    }
  return out;
}
#endif

void BM_CloneArea(benchmark::State& state) {
  EnsureRegistry();
  const int copies = static_cast<int>(state.range(0));
  AreaRun run(copies);
  const auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<BenchClone> check = run.Start();
  state.counters["slab_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Checked at the size that is timed: every copy's kept area.
  run.Place(*check, copies);
  const double ours = CopyArea(*check->polys, run.depth);
  // The share of one copy's time before its boolean: the selection read
  // into a polygon set and placed.
  {
    const auto a = std::chrono::steady_clock::now();
    for (int k = 0; k < 20; ++k) {
      Polys set(run.el);
      set.AddFromElem(false, true, true, false);
      for (int i = 0; i < set.pnts.pnt.count; ++i) set.pnts.pnt.items[i].pos.x += 1.0;
      set.RefreshBB();
    }
    const auto b = std::chrono::steady_clock::now();
    for (int k = 0; k < 20; ++k) run.Place(*check, 1);
    const auto c = std::chrono::steady_clock::now();
    state.counters["setup_share"] = std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count();
  }
#ifdef ZARVO_HAVE_CGAL
  const TriMesh slab = run.Slab();
  const std::vector<TriMesh> peerCopies = PeerCopies(run.sphere, copies);
  const double peer = CgalClipEach(peerCopies, slab, true);
  if (peer < 0) {
    FailCheck(state, "CGAL's clip failed");
    return;
  }
  if (!(std::fabs(ours - peer) <= 1e-9 * std::fabs(peer)) || !(ours > 0)) {
    FailCheck(state, "kept area: ours " + Num(ours) + ", CGAL's " + Num(peer));
    return;
  }
  RunRatio(state, "CGAL clip",
           [&] {
             std::unique_ptr<BenchClone> c = run.Start();
             run.Place(*c, copies);
             benchmark::DoNotOptimize(c->polys->pols.count);
           },
           [&] { benchmark::DoNotOptimize(CgalClipEach(PeerCopies(run.sphere, copies), slab, false)); });
#else
  (void)ours;
  RunOurs(state, "CGAL (libcgal-dev)", [&] {
    std::unique_ptr<BenchClone> c = run.Start();
    run.Place(*c, copies);
    return c->polys->pols.count;
  });
#endif
  state.counters["copies"] = copies;
}

// A library root in a fresh temporary folder holding one 3D box shape.
struct LibRun {
  LibRun() {
    char tmpl[] = "/tmp/zarvo-clone-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    root = d ? d : "/tmp";
    const std::string dir = root + libDesc[2].dir + "/F";
    std::filesystem::create_directories(dir);
    before = OldLibFile::InstalledMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    mesh_test::FakeElements scratch;
    Shape3D s(scratch, e_LibType(2));
    int c[8];
    for (int k = 0; k < 8; ++k) c[k] = s.polys.pnts.AddNewPoint(V3(k & 1, (k >> 1) & 1, (k >> 2) & 1), 8);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      const int idx[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
      s.polys.AddPol(idx, 4, 6);
    }
    s.polys.RefreshBB();
    s.polys.CalcBox(s.box);
    s.isLoaded = true;
    s.state = 1;
    ok = s.SaveFile((dir + "/a.s3d").c_str());
    record.LibType = 2;
    record.Primitive = -1;
    record.Rows = 2;
  }
  ~LibRun() {
    OldLibFile::InstallMaker(before);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::unique_ptr<BenchClone> Start() {
    auto* store = new BShapeLibrary();
    store->IniElemRootPathNotify(&el, root.c_str(), SSlave<Cell>());
    store->records.Add(&record, 1);
    store->ChangeLibIndex_LOCK(0, true);
    auto c = std::make_unique<BenchClone>(el, store);
    SetInt(c->Src(), CloneObj::kSrcType, 1);
    SetInt(c->Src(), CloneObj::kSrcInstance, 1);
    SetInt(c->Coll(), CloneObj::kCollType, 1);
    SetInt(c->Coll(), CloneObj::kCollSelf, 1);
    SetDbl(c->Coll(), CloneObj::kCollRatio, 1.0);
    return c;
  }
  std::string root;
  bool ok = false;
  st_LIB_OPTIONS record;
  mesh_test::FakeElements el;
  OldLibFile::Maker before = nullptr;
};

void BM_CloneSelfCollision(benchmark::State& state) {
  EnsureRegistry();
  const int copies = static_cast<int>(state.range(0));
  LibRun lib;
  std::unique_ptr<BenchClone> probe = lib.Start();
  SrcCloneDat d;
  if (!lib.ok || !probe->CalcSrcCloneDat(d)) {
    state.SkipWithError("the test library did not load");
    return;
  }
  // Rows of 100 along x, a sphere's diameter apart less a little, so that
  // every other copy touches the one before it.
  const double pitch = 0.75 * d.size.Len();
  int kept = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::unique_ptr<BenchClone> c = lib.Start();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < copies; ++i) {
      CSys<double> at;
      at.origin = V3(pitch * (i % 100), 3 * d.size.Len() * (i / 100), 0);
      c->AddClone(&at, nullptr, d, nullptr, 1e-9, copies);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    kept = c->polys->insts.count;
  }
  state.counters["kept"] = kept;
  state.counters["us_per_instance"] = 1e6 * seconds / (static_cast<double>(state.iterations()) * copies);
}

// The rail, a zigzag polyline of 1,000 segments in the tool plane, its flat
// twin (the same), and a one-quad selection.
struct RailRun {
  RailRun() : clone(el) {
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) el.AddPnt(p);
    el.AddElem({0, 1, 2, 3});
    VectorArray<V3, double> pts;
    for (int i = 0; i <= 1000; ++i) pts.Add(V3(i, 3 * std::sin(0.7 * i), 0), 1001);
    curs.AddPolyLine(pts, false, 0, 2);
    curs.AddPolyLine(pts, false, 0, 2);
    clone.CalcObjCSys(toolCs);
    for (int i = 0; i < pts.count; ++i) {
      V3 w;
      toolCs.CalcPntCsToWorld(w, pts.items[i]);
      world.push_back(w);
    }
    for (std::size_t i = 1; i < world.size(); ++i) length += (world[i] - world[i - 1]).Len();
  }
  void Place(int copies) {
    SetInt(clone.Rail(), CloneObj::kRailCount, copies);
    clone.ResetGeom();
    clone.AllocRailClone(*curs.curs.items[0], *curs.curs.items[1], toolCs, *clone.Rail(), 1.0, 1e-9);
  }
  mesh_test::FakeElements el;
  BenchClone clone;
  Curs curs;
  CSys<double> toolCs;
  std::vector<V3> world;
  double length = 0;
};

#ifdef ZARVO_HAVE_OCCT
Handle(Geom_BSplineCurve) OcctRail(const std::vector<V3>& pts) {
  const int n = static_cast<int>(pts.size());
  TColgp_Array1OfPnt poles(1, n);
  for (int i = 0; i < n; ++i) poles.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int i = 0; i < n; ++i) {
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == n - 1 ? 2 : 1);
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}
#endif

void BM_CloneRailPivot(benchmark::State& state) {
  EnsureRegistry();
  const int copies = static_cast<int>(state.range(0));
  RailRun run;
  run.Place(copies);
  if (run.clone.tickRays.count != copies) {
    FailCheck(state, "placed " + Num(run.clone.tickRays.count) + " copies");
    return;
  }
#ifdef ZARVO_HAVE_OCCT
  GeomAdaptor_Curve adaptor(OcctRail(run.world));
  {
    GCPnts_UniformAbscissa a(adaptor, copies, 1e-10);
    if (!a.IsDone() || a.NbPoints() != copies) {
      FailCheck(state, "OpenCASCADE's uniform abscissa gave no points");
      return;
    }
    double worst = 0;
    for (int k = 0; k < copies; ++k) {
      const gp_Pnt q = adaptor.Value(a.Parameter(k + 1));
      worst = std::max(worst, (run.clone.tickRays.items[k].origin - V3(q.X(), q.Y(), q.Z())).Len());
    }
    state.counters["max_diff"] = worst;
    if (!(worst <= 1e-9 * run.length)) {
      FailCheck(state, "placement points differ by " + Num(worst));
      return;
    }
  }
  RunRatio(state, "OCCT", [&] { run.Place(copies); },
           [&] {
             GCPnts_UniformAbscissa a(adaptor, copies, 1e-10);
             double sink = 0;
             for (int k = 1; k <= copies; ++k) sink += adaptor.Value(a.Parameter(k)).X();
             benchmark::DoNotOptimize(sink);
           });
#else
  RunOurs(state, "OpenCASCADE", [&] { run.Place(copies); });
#endif
  if (state.counters.count("ours_ns")) state.counters["us_per_copy"] = state.counters["ours_ns"] / 1e3 / copies;
}

void BM_CloneRailWrite(benchmark::State& state) {
  EnsureRegistry();
  const int copies = static_cast<int>(state.range(0));
  RailRun run;
  run.Place(copies);
  double seconds = 0;
  for (auto _ : state) {
    run.el.writtenPnts.clear();
    run.el.writtenElems.clear();
    const auto t0 = std::chrono::steady_clock::now();
    run.clone.Write();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(run.el.writtenPnts.size());
  }
  state.counters["us_per_copy"] = 1e6 * seconds / (static_cast<double>(state.iterations()) * copies);
}

void AreaArgs(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000);
  if (BenchBig()) b->Arg(10000);
}

}  // namespace

BENCHMARK(BM_CloneArea)->Apply(AreaArgs)->ArgNames({"copies"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneRailPivot)->Arg(1000)->Arg(10000)->ArgNames({"copies"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneRailWrite)->Arg(1000)->Arg(10000)->ArgNames({"copies"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneSelfCollision)->Arg(1000)->Arg(10000)->ArgNames({"copies"})->Unit(benchmark::kMillisecond);
