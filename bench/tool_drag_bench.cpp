// A drag of a 50-point edit as the host runs it: the host's drag record
// turned into the tool event (LwEvent::Adjust), the construction-plane tool
// moving its 50 handles rigidly ("Fix" on), then the handles and a
// 50-control-point cubic preview drawn through the host viewport into the
// headless host's wire recorder. Timed per drag; the goal is 2 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "foundation/containers/Container.h"
#include "modeler/Host.h"
#include "modeler/WireRecord.h"
#include "options/OptLeg.h"
#include "sdk/Tool.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/snap/Ucs.h"
// Last: where OpenCASCADE is installed it brings a macro named Handle.
#include "bench/BenchCurve.h"

namespace {

constexpr int kHandles = 50;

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
  st_LWWireDrawAccess access{};
  access.moveTo = &modeler::WireMove;
  access.lineTo = &modeler::WireLine;
  access.circle = &modeler::WireCircle;
  access.text = &modeler::WireText;
  access.axis = 2;
  access.pxScale = 0.01;
  LwViewport vp;
  LwEvent ev;
  LwScene scene;
  DragTool tool;
  Container<BaseSegment<double>> preview;
  std::unique_ptr<NurbsSegment<double>> curve =
      MakeBenchCurve(kHandles - 3, BenchWave{0x2545F4914F6CDD1DULL, 0.1, 0.5, 0.3, 0.02, 1.0, 0.0});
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
  }
  options = nullptr;
}
BENCHMARK(BM_ToolDrag50)->Unit(benchmark::kMicrosecond);

}  // namespace
