// The Analyze tool in the headless host: the rays each problem kind draws
// on open and closed curves, the tolerance that follows the pixel size, and
// its one panel control.

#include "tools/measure/Analyze.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/ModuleGlobals.h"
#include "modeler/SceneFile.h"
#include "options/OptLeg.h"
#include "tools/measure/Measure_testutil.h"

namespace {

// A closed square of side 1 at x = 4 (its last control point is its first).
constexpr const char* kClosedSquare =
    "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
    "surfaces 1\n  surface \"Nurbs Curve\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\n"
    "  points 4\n    p 4 0 0 0\n    p 5 0 0 0\n    p 5 1 0 0\n    p 4 1 0 0\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 0 8 0 1 1 2 2 3 3 0 3\n"
    "      tag \"NKNT\" \"A  !!A  !!A  !!A  !!\"\n      tag \"NURB\" \"DBBBB\"\n      tag \"NWGT\" \"!!!!!!!!\"\n"
    "  vmaps 0\nend\n";

class AnalyzeTest : public MeasureFixture {
 protected:
  void StartAnalyze(int problem) {
    Top();
    Start("MENU_ZARVO2020_AnalyzeTool", &Activate_q_AnalyzeTool);
    std::string why;
    ASSERT_TRUE(session->PanelSet("Show Problem", problem == kAnalyzeOpenEnds ? "Open Curve Ends" : "Loop Disconnections",
                                  &why))
        << why;
  }
  // The rays of one draw: each starts where the pen moves and runs 10
  // pixels along its direction.
  std::vector<std::pair<V3, V3>> Rays() {
    host.journal.draws.clear();
    session->Draw();
    std::vector<std::pair<V3, V3>> out;
    if (host.journal.draws.empty()) return out;
    V3 at;
    for (const modeler::DrawOp& op : host.journal.draws.back().ops) {
      if (op.kind == modeler::DrawOp::kMove) at = V3(op.pos[0], op.pos[1], op.pos[2]);
      if (op.kind == modeler::DrawOp::kLine) out.push_back({at, V3(op.pos[0], op.pos[1], op.pos[2]) - at});
    }
    return out;
  }
  void Closed() {
    std::istringstream in(kClosedSquare);
    modeler::Scene next;
    std::string error;
    ASSERT_TRUE(modeler::LoadScene(in, next, error)) << error;
    host.ReplaceScene(next);
  }
};

TEST_F(AnalyzeTest, OpenEndsMarksBothEndsOfAnOpenCurveAndNoneOfAClosedOne) {
  Closed();
  StartAnalyze(kAnalyzeOpenEnds);
  EXPECT_TRUE(Rays().empty());
  session.reset();
  Lines({{V3(0, 0, 0), V3(2, 0, 0)}});
  StartAnalyze(kAnalyzeOpenEnds);
  const auto rays = Rays();
  ASSERT_EQ(rays.size(), 2u);
  // Each ray starts at an end and points back into the curve.
  ExpectNear(rays[0].first, V3(0, 0, 0), 1e-6);
  EXPECT_GT(rays[0].second.x, 0.0);
  ExpectNear(rays[1].first, V3(2, 0, 0), 1e-6);
  EXPECT_LT(rays[1].second.x, 0.0);
}

TEST_F(AnalyzeTest, ALayerWithoutCurvesOrAnUnlistedProblemDrawsNothing) {
  UnitCube();
  for (int problem : {kAnalyzeOpenEnds, kAnalyzeLoopGaps}) {
    SCOPED_TRACE(problem);
    StartAnalyze(problem);
    EXPECT_TRUE(Rays().empty());
    session.reset();
  }
  host.ReplaceScene(modeler::Scene{});
  Lines({{V3(0, 0, 0), V3(2, 0, 0)}});
  StartAnalyze(kAnalyzeOpenEnds);
  int five = 5;
  EXPECT_EQ(SetAnalyze(Instance(), kAnalyzeCtlShowProblem, &five), 2);
  EXPECT_EQ(options->AnalyzeShowProblem, 5);
  const auto* got = static_cast<const int*>(GetAnalyze(Instance(), kAnalyzeCtlShowProblem));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*got, 5);
  EXPECT_TRUE(Rays().empty());
  EXPECT_EQ(SetAnalyze(Instance(), kAnalyzeCtlShowProblem, nullptr), 0);
  EXPECT_EQ(SetAnalyze(Instance(), 0x8001, &five), 0);
  EXPECT_EQ(GetAnalyze(Instance(), 0x8001), nullptr);
}

TEST_F(AnalyzeTest, LoopGapsFollowThePixelSize) {
  // Two lines end to end with a gap between them, in pixels of 0.01: the
  // tolerance is a hundredth of a pixel.
  struct Case {
    double gapPixels;
    std::size_t rays;
  } cases[] = {{0.005, 2u}, {0.02, 4u}, {0.0, 2u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gapPixels);
    host.ReplaceScene(modeler::Scene{});
    const double gap = c.gapPixels * 0.01;
    Lines({{V3(0, 0, 0), V3(1, 0, 0)}, {V3(1 + gap, 0, 0), V3(2, 0, 0)}});
    StartAnalyze(kAnalyzeLoopGaps);
    // A click gives the event its viewport, whose pixel size sets the
    // tolerance.
    Click(V3(5, 5, 0));
    EXPECT_EQ(Rays().size(), c.rays);
    session.reset();
  }
}

}  // namespace
