// A drag of a 50-point edit as the host runs it: the host's drag record
// turned into the tool event (LwEvent::Adjust), the construction-plane tool
// moving its 50 handles rigidly ("Fix" on), then the handles and a
// 50-control-point cubic preview drawn through the host viewport into the
// headless host's wire recorder. Timed per drag; the goal is 2 ms.
//
// A Shift-drag over 50 segment zones of the segment tool, timed per drag:
// every zone's handle value follows the drag, then the zones, their
// handles and their values are drawn the same way. The goal is 2 ms.
// The same Shift-drag over 50 offset zones of the offset tool, on the inner
// edges of a strip of 51 quads of a NURBS object.
//
// Beside it, the preview's sampling alone (16 divisions per span) against
// GLU's NURBS tessellator sampling the same curve at the same density.
//
// One build of "Drag & Weight" over a mesh of n points (a grid of quads,
// and a curve set of as many points): the drag records with one corner
// pick and one control-point pick, then their write in place of the
// sources into the fake element model. No library does this work, so no
// peer; the goal is a build linear in n, under 50 ms at 10^6 points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"

#include "cells/CellRegistry.h"
#include "plugin/RegisterAllCells.h"

#include "cells/values/EnumCells.h"
#include "foundation/containers/Container.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Quad.h"
#include "modeler/Host.h"
#include "modeler/WireRecord.h"
#include "options/OptLeg.h"
#include "sdk/Tool.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/OffsetZone.h"
#include "tools/framework/SegZone.h"
#include "tools/snap/Snap.h"
#include "tools/snap/Ucs.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/modify/DragElements.h"
#ifdef ZARVO_HAVE_GLU
#include "bench/GluCount.h"
#endif
// Last: where OpenCASCADE is installed it brings a macro named Handle.
#include "bench/BenchCurve.h"

namespace {

constexpr int kHandles = 50;

constexpr int kDivs = 16;

// A cubic along a wave: polynomial (all weights 1) for weightSpan 0, else
// rational with weights spread over [1, 1 + weightSpan).
std::unique_ptr<NurbsSegment<double>> PreviewCurve(double weightSpan = 0.0) {
  return MakeBenchCurve(kHandles - 3, BenchWave{0x2545F4914F6CDD1DULL, 0.1, 0.5, 0.3, 0.02, 1.0, weightSpan});
}

class DragTool : public CsTool {
 public:
  DragTool() {
    WorkUcs()->Alloc(CSys<double>());
    SetTagInt(kPhase, 1);
    SetTagInt(kFix, 1);
    for (int i = 0; i < kHandles; ++i) {
      own.push_back(std::make_unique<CsHnd>(Vec3<double>(0.1 * i, 0.05 * (i % 7), 0), *this,
                                            i == 0 ? CsHnd::kPivot : CsHnd::kPlus));
      *hnds.AddEmptyM(kHandles) = own.back().get();
    }
    RefreshToolCsys();
  }
  std::vector<std::unique_ptr<CsHnd>> own;
};

st_LWToolEvent TopEvent(double x, double y) {
  st_LWToolEvent e{};
  e.cursor[0] = x, e.cursor[1] = y;
  e.snapped[0] = x, e.snapped[1] = y;
  e.viewDir[2] = -1;
  e.pickDir[2] = -1;
  e.pixelRight[0] = 0.01;
  e.pixelDown[1] = -0.01;
  e.portAxis = 2;
  return e;
}

void BM_ToolDrag50(benchmark::State& state) {
  options = new OptLeg;
  modeler::Host host;
  st_LWWireDrawAccess access = modeler::WireAccess(2, 0.01);
  LwViewport vp;
  LwEvent ev;
  LwScene scene;
  DragTool tool;
  Container<BaseSegment<double>> preview;
  std::unique_ptr<NurbsSegment<double>> curve = PreviewCurve();
  preview.items = MoveItemToCont(preview.items, preview.count, preview.capacity,
                                 static_cast<BaseSegment<double>*>(curve.release()), 1);
  st_LWToolEvent down = TopEvent(0, 0);
  vp.RefreshDown(&down);
  ev.Down(&down, &vp);
  tool.activeHnd = tool.own[kHandles / 2].get();
  double t = 0;
  for (auto _ : state) {
    t += 0.001;
    st_LWToolEvent drag = TopEvent(t, 0.5 * t);
    ev.Adjust(&drag);
    tool.MouseMove(ev, scene);
    host.journal.BeginDraw("bench", 2, 0.01);
    vp.RefreshDraw(&access, nullptr);
    tool.Draw(vp, true, false);
    vp.DRAW_CUR(preview, false, 1);
    benchmark::DoNotOptimize(tool.own[0]->pos);
    // The host starts every draw from an empty record; the recorder keeps
    // them all, so it is emptied outside the timing.
    state.PauseTiming();
    host.journal.Clear();
    state.ResumeTiming();
  }
  options = nullptr;
}
BENCHMARK(BM_ToolDrag50)->Unit(benchmark::kMicrosecond);

// One Shift-drag of every zone's value per iteration: the zones are made
// from the picks and their values touched (so they are drawn), then each
// drag moves the cursor, adjusts every zone and draws zones, handles and
// values through the host viewport.
void TimeShiftDrag(benchmark::State& state, EditTool& tool, const Container<GeomPick<double>>& picks,
                   modeler::Host& host, st_LWWireDrawAccess& access, LwViewport& vp, LwEvent& ev,
                   LwScene& scene) {
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(picks);
  tool.strokeMode = ZoneStroke_Idle;
  tool.SetValues(0.25);
  if (tool.zones.count != kHandles) {
    state.SkipWithError("the zones were not made");
    return;
  }
  st_LWToolEvent down = TopEvent(0, 0);
  vp.RefreshDown(&down);
  ev.Down(&down, &vp);
  ev.flags |= BEvent::kFlagShift;
  tool.MouseDown(ev, scene);
  double t = 0;
  for (auto _ : state) {
    t += 0.001;
    st_LWToolEvent drag = TopEvent(t, 0.5 * t);
    ev.Adjust(&drag);
    ev.flags |= BEvent::kFlagShift;
    tool.MouseMove(ev, scene);
    host.journal.BeginDraw("bench", 2, 0.01);
    vp.RefreshDraw(&access, nullptr);
    tool.Draw(vp, true, true);
    benchmark::DoNotOptimize(tool.ValueP());
    state.PauseTiming();
    host.journal.Clear();
    state.ResumeTiming();
  }
}

// A snapping object holding one curve of 50 segments along a zigzag; it
// picks nothing itself (the zones are made from picks of every segment).
class ZigzagSnap : public Snap {
 public:
  ZigzagSnap() {
    const int c = curs.AddEmptyCur(-1, -1, 4);
    for (int i = 0; i < kHandles; ++i)
      curs.AddLineSeg(c, Vec3<double>(0.1 * i, 0.05 * (i % 2), 0), Vec3<double>(0.1 * (i + 1), 0.05 * ((i + 1) % 2), 0),
                      kHandles);
  }
  bool PickGeom(Container<GeomPick<double>>&, f_SnapMask, const BEvent&) override { return false; }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }
};

void BM_SegZoneShiftDrag50(benchmark::State& state) {
  // The value kinds are enumeration cells, read through the class registry
  // as start-up fills it.
  CellTableStart();
  RegisterAllCells();
  options = new OptLeg;
  modeler::Host host;
  st_LWWireDrawAccess access = modeler::WireAccess(2, 0.01);
  LwViewport vp;
  LwEvent ev;
  LwScene scene;
  ZigzagSnap snap;
  SegTool tool(snap);
  Container<GeomPick<double>> picks;
  for (int i = 0; i < kHandles; ++i)
    picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                                 static_cast<GeomPick<double>*>(new CurPick<double>(0, i, -1, 0.25)), kHandles);
  TimeShiftDrag(state, tool, picks, host, access, vp, ev, scene);
  options = nullptr;
}
BENCHMARK(BM_SegZoneShiftDrag50)->Unit(benchmark::kMicrosecond);

void BM_OffsetZoneShiftDrag50(benchmark::State& state) {
  CellTableStart();
  RegisterAllCells();
  options = new OptLeg;
  modeler::Host host;
  st_LWWireDrawAccess access = modeler::WireAccess(2, 0.01);
  LwViewport vp;
  LwEvent ev;
  LwScene scene;
  // Quad i spans x = i .. i + 1, y = 0 .. 1; its edge 1 (x = i + 1) is
  // shared with quad i + 1.
  Nurbs<double> strip;
  for (int i = 0; i <= kHandles + 1; ++i) {
    strip.points.AddNewPoint(Vec3<double>(i, 0, 0), 2 * kHandles);
    strip.points.AddNewPoint(Vec3<double>(i, 1, 0), 2 * kHandles);
  }
  for (int i = 0; i <= kHandles; ++i) {
    auto* q = new Quad<double>(strip.points, nullptr, Vec4<int>(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1));
    q->elemI = strip.elements.count;
    q->RefreshBox();
    strip.elements.items = MoveItemToCont(strip.elements.items, strip.elements.count, strip.elements.capacity,
                                          static_cast<Element<double>*>(q), kHandles + 1);
  }
  OffsetTool tool(strip, 0x4410, 0, ec_ValRange());
  Container<GeomPick<double>> picks;
  for (int i = 0; i < kHandles; ++i)
    picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                                 static_cast<GeomPick<double>*>(new PolPick<double>(i, 0, 1, 0, 0.5)), kHandles);
  TimeShiftDrag(state, tool, picks, host, access, vp, ev, scene);
  options = nullptr;
}
BENCHMARK(BM_OffsetZoneShiftDrag50)->Unit(benchmark::kMicrosecond);

#ifdef ZARVO_HAVE_GLU
// The curve in GLU's arrays (homogeneous control points), sampled at kDivs
// steps per span of the uniform knots.
struct GluCurve {
  std::vector<GLfloat> knots, ctl;
  GLUnurbs* nurb = nullptr;
  explicit GluCurve(const NurbsSegment<double>& s) {
    const int n = s.Count();
    for (int i = 0; i < n + 4; ++i) knots.push_back(static_cast<GLfloat>(s.knot[i]));
    // GLU takes rational points in homogeneous form (w x, w y, w z, w).
    for (int i = 0; i < n; ++i) {
      const Vec4<double> pw = s.cp.items[i].CalcPw4();
      for (double c : {pw.x, pw.y, pw.z, pw.w}) ctl.push_back(static_cast<GLfloat>(c));
    }
    const double span = s.knot[4] - s.knot[3];
    nurb = gluNewNurbsRenderer();
    gluNurbsProperty(nurb, GLU_NURBS_MODE, GLU_NURBS_TESSELLATOR);
    gluNurbsProperty(nurb, GLU_AUTO_LOAD_MATRIX, GL_FALSE);
    gluNurbsProperty(nurb, GLU_CULLING, GL_FALSE);
    gluNurbsProperty(nurb, GLU_SAMPLING_METHOD, GLU_DOMAIN_DISTANCE);
    // GLU rounds the steps of a span up: a hair under kDivs keeps float
    // rounding from adding a step.
    gluNurbsProperty(nurb, GLU_U_STEP, static_cast<GLfloat>((kDivs - 0.01) / span));
    GluCount::Attach(nurb);
  }
  ~GluCurve() { gluDeleteNurbsRenderer(nurb); }
  long Sample(GluCount& c) {
    c.Clear();
    gluNurbsCallbackData(nurb, &c);
    gluBeginCurve(nurb);
    gluNurbsCurve(nurb, static_cast<GLint>(knots.size()), knots.data(), 4, ctl.data(), 4, GL_MAP1_VERTEX_4);
    gluEndCurve(nurb);
    return static_cast<long>(c.xyz.size() / 3);
  }
};
#endif

void BM_PreviewSampling(benchmark::State& state, double weightSpan) {
  const std::unique_ptr<NurbsSegment<double>> curve = PreviewCurve(weightSpan);
  DynamicArray<Vec3<double>> pts;
  auto ours = [&] {
    pts.count = 0;
    curve->CalcSpanDivPoints(pts, kDivs, false);
    benchmark::DoNotOptimize(pts.items);
    return static_cast<long>(pts.count);
  };
#ifdef ZARVO_HAVE_GLU
  GluCurve glu(*curve);
  GluCount count(true);
  count.homogeneous = true;  // a four-component map
  // The same polyline before timing: every point of ours on GLU's, in order,
  // within float precision. GLU hands out one strip per span, each starting
  // where the last ended: the joints are counted once.
  ours();
  glu.Sample(count);
  std::vector<float> joined;
  for (const GluCount::Prim& m : count.prims)
    for (long k = (joined.empty() ? 0 : 1); k < m.count; ++k)
      for (int c = 0; c < 3; ++c) joined.push_back(count.xyz[3 * (m.first + k) + c]);
  const long n = static_cast<long>(joined.size() / 3);
  if (n != pts.count) {
    FailCheck(state, "GLU gives " + std::to_string(n) + " points in " + std::to_string(count.prims.size()) +
                         " pieces (first " + std::to_string(count.prims.empty() ? 0 : count.prims[0].count) +
                         "), ours " + std::to_string(pts.count));
    return;
  }
  for (long i = 0; i < n; ++i) {
    const Vec3<double>& p = pts.items[i];
    const float* q = &joined[3 * i];
    if (std::fabs(p.x - q[0]) + std::fabs(p.y - q[1]) + std::fabs(p.z - q[2]) > 1e-4) {
      FailCheck(state, "point " + std::to_string(i) + " differs from GLU's");
      return;
    }
  }
  // Points of the polyline, the repeated joints counted once, as ours.
  auto peer = [&] { return glu.Sample(count) - static_cast<long>(count.prims.size()) + 1; };
  RunRatio(state, "GLU", ours, peer);
#else
  RunOurs(state, "GLU", ours);
#endif
}
BENCHMARK_CAPTURE(BM_PreviewSampling, polynomial, 0.0);
BENCHMARK_CAPTURE(BM_PreviewSampling, rational, 0.5);

// ------------------------------------------------------ the drag records

// A side x side grid of unit quads over side^2 points in the fake model,
// read into a polygon set, and a curve set of as many points whose last
// four carry one cubic.
struct DragMesh {
  explicit DragMesh(int points) : side(static_cast<int>(std::lround(std::sqrt(double(points))))) {
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) el.AddPnt(Vec3<double>(x, y, 0));
    for (int y = 0; y + 1 < side; ++y)
      for (int x = 0; x + 1 < side; ++x) {
        const int a = y * side + x;
        el.AddElem({a, a + 1, a + side + 1, a + side});
      }
    polys.AddFromElem(false, true, false, false);
    for (int i = 0; i + 4 < side * side; ++i) curs.ownPnts.AddNewPoint(Vec3<double>(i, -1, 0), side * side);
    VectorArray<Vec3<double>, double> cps;
    for (int k = 0; k < 4; ++k) cps.Add(Vec3<double>(k, -2, 0), 4);
    curs.AddNCur2(cps, nullptr, 3, false, -1, 1);
    // The middle quad's third corner, and the curve's second control point.
    const int mid = (side / 2) * (side - 1) + side / 2;
    polPicks.items = MoveItemToCont(polPicks.items, polPicks.count, polPicks.capacity,
                                    static_cast<GeomPick<double>*>(new PolPick<double>(mid, 0, 2, 0, kUnsetT)), 1);
    curPicks.items = MoveItemToCont(curPicks.items, curPicks.count, curPicks.capacity,
                                    static_cast<GeomPick<double>*>(new CurPick<double>(0, 0, 1, kUnsetT)), 1);
  }
  static constexpr double kUnsetT = GeomPick<double>::kUnsetT;
  int side;
  mesh_test::FakeElements el;
  Polys polys{el};
  Curs curs;
  Container<GeomPick<double>> polPicks, curPicks, none;
};

void BM_DragBuild(benchmark::State& state) {
  DragMesh m(static_cast<int>(state.range(0)));
  const Vec3<double> target(0.25, 0.75, 0);
  auto build = [&] {
    m.el.calls.clear();
    m.el.removed.clear();
    Points<double> dest;
    DragCurs c(dest, m.curs, m.curPicks, target, 1.0, PAXIS_PZ, true, false);
    DragPolys p(m.el, m.polys, m.polPicks, m.none, target, 1.0, PAXIS_PZ, true, false);
    c.WriteRemove(m.el);
    p.WriteRemove(m.el);
  };
  // The check: one curve and one quad written, the quad's third corner at
  // the target, and the quad's source removed (the curve was made here and
  // names no element).
  build();
  const bool ok = m.el.calls.size() == 4 && m.el.calls[0].kind == 'C' && m.el.calls[0].items.size() == 1 &&
                  m.el.calls[1].kind == 'P' && m.el.calls[1].items.size() == 1 &&
                  m.el.calls[1].items[0].size() == 4 && m.el.calls[1].items[0][2] == target &&
                  m.el.removed.size() == 1;
  if (!ok) {
    FailCheck(state, "the drag build did not write the moved quad and curve");
    return;
  }
  for (auto _ : state) build();
  state.counters["points"] = double(m.side) * m.side;
}

void DragSizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000);
  if (BenchBig()) b->Arg(1000000);
}
BENCHMARK(BM_DragBuild)->Apply(DragSizes)->Unit(benchmark::kMillisecond);

}  // namespace
