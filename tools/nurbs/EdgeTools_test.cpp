// The Explode Edge and Join Edge tools and the Edge Reduce and Edge Divide
// frames over the headless host: clicks on edges, the zones they make, the
// switches that decide what can be picked, and what each build writes.

#include "tools/nurbs/EdgeTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "modeler/XPanels.h"
#include "tools/framework/EdgeZone.h"
#include "tools/nurbs/ExplodeTool.h"
#include "tools/nurbs/JoinTool.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

constexpr const char* kPatchTags =
    "      tag \"CHCK\" \"D\"\n      tag \"NKNT\" \"A  !!A  !!\"\n      tag \"NURB\" \"@BB\"\n      tag \"NWGT\" \"!!!!\"\n";

// Two selected bilinear patches sharing the edge x = 1, the second rising
// to z = 1 at x = 2.
std::string SharedPatches() {
  return std::string(
             "  points 6\n    p 0 0 0 0\n    p 0 1 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n    p 2 0 1 0\n"
             "    p 2 1 1 0\n  polygons 2\n    poly \"QSUR\" \"Default\" 1 4 0 1 2 3 4\n") +
         kPatchTags + "    poly \"QSUR\" \"Default\" 1 4 2 3 4 5 4\n" + kPatchTags;
}

class EdgeToolsTest : public NurbsToolTest {
 protected:
  template <class P>
  P& Plugin() {
    return *static_cast<P*>(record.instance);
  }
  EdgeTool* Tool() { return static_cast<LwPlugin<EdgeTool>*>(record.instance)->tool.Obj(); }
  void Ready(ActivateFunc* fn) {
    ASSERT_EQ(Activate(fn), ACTIVATE_OK);
    Build();
    ASSERT_NE(Tool(), nullptr);
  }
  // The edges of every live zone, zone after zone.
  std::vector<std::vector<SurfEdgTopo>> Zones() {
    std::vector<std::vector<SurfEdgTopo>> out;
    EdgeTool* t = Tool();
    for (int i = 0; t && i < t->zones.count; ++i) {
      const auto* z = dynamic_cast<const EdgesZone*>(t->zones.items[i]);
      if (!z) continue;
      out.emplace_back(z->edges.begin(), z->edges.end());
    }
    return out;
  }
  // Layer 1 as its point and polygon lists in scene-file form.
  std::string LayerText() {
    host.SyncToScene();
    std::ostringstream out;
    modeler::SaveScene(host.scene, out);
    const std::string s = out.str();
    const size_t at = s.find("layer 1");
    return at == std::string::npos ? s : s.substr(at);
  }
};

TEST_F(EdgeToolsTest, ExplodeAtTheClickedSharedEdgeSplitsThePatchesApart) {
  Layer(SharedPatches());
  Ready(&EdgeExplodeActivate);
  // No zone yet: nothing written, no preview.
  EXPECT_EQ(PointCount(), 6);
  EXPECT_EQ(Plugin<EdgeExplodeLwPlugin>().result.Obj(), nullptr);
  Click(1, 0.5);
  ASSERT_EQ(Zones().size(), 1u);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_NE(Plugin<EdgeExplodeLwPlugin>().result.Obj(), nullptr);
  EXPECT_EQ(PointCount(), 8);
  const std::vector<Corners> quads = Polygons(lwcode::kQSUR);
  ASSERT_EQ(quads.size(), 2u);
  // Each patch keeps its corners, now on points of its own.
  const std::vector<modeler::Polygon>& pols = host.scene.CurrentObject().FindLayer(1)->polygons;
  std::vector<modeler::Id> a, b;
  for (const modeler::Polygon& p : pols) {
    if (p.removed || p.type != lwcode::kQSUR) continue;
    std::vector<modeler::Id>& into = a.empty() ? a : b;
    for (modeler::Id id : p.points) into.push_back(id);
  }
  ASSERT_EQ(b.size(), 4u);
  for (modeler::Id id : a) EXPECT_EQ(std::count(b.begin(), b.end(), id), 0);
}

// Explode then join at the same edge gives back what the layer held.
TEST_F(EdgeToolsTest, JoinAtTheEdgeAnExplodeSplitRestoresThePatches) {
  Layer(SharedPatches());
  Ready(&EdgeExplodeActivate);
  Click(1, 0.5);
  Build();
  record.end(record.instance, 1);
  ASSERT_EQ(PointCount(), 8);
  // The pieces are written unselected; the user selects them again.
  for (modeler::Polygon& p : host.scene.CurrentObject().FindLayer(1)->polygons) p.selected = true;

  Ready(&EdgeJoinActivate);
  EXPECT_EQ(PointCount(), 8);  // no zone: nothing joined
  Click(1, 0.5);
  Build();
  EXPECT_EQ(PointCount(), 6) << LayerText();
  std::vector<Corners> quads = Polygons(lwcode::kQSUR);
  std::vector<Corners> want = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
                               {{1, 0, 0}, {1, 1, 0}, {2, 0, 1}, {2, 1, 1}}};
  std::sort(quads.begin(), quads.end());
  EXPECT_EQ(quads, want);
  // The knots and weights come back as they were (the points may be
  // listed in another order).
  const std::string after = LayerText();
  size_t tagged = 0;
  for (size_t at = after.find(kPatchTags); at != std::string::npos; at = after.find(kPatchTags, at + 1)) ++tagged;
  EXPECT_EQ(tagged, 2u);
}

TEST_F(EdgeToolsTest, TwoZonesWriteNothingAndDropThePreview) {
  Layer(SharedPatches());
  Ready(&EdgeExplodeActivate);
  Click(1, 0.5);
  Build();
  ASSERT_NE(Plugin<EdgeExplodeLwPlugin>().result.Obj(), nullptr);
  // The edge tool gathers every pick into its first zone; a second zone can
  // only come from elsewhere.
  EdgeTool* t = Tool();
  auto* extra = new EdgesZone(*t);
  extra->edges.Add(SurfEdgTopo{0, 0, 0, -1}, 1);
  t->zones.items = MoveItemToCont(t->zones.items, t->zones.count, t->zones.capacity, static_cast<Zone*>(extra), 1);
  Build();
  EXPECT_EQ(PointCount(), 6);
  EXPECT_EQ(Plugin<EdgeExplodeLwPlugin>().result.Obj(), nullptr);
}

// The panel's "Surfaces" and "Curves" are also the tool's pick switches.
TEST_F(EdgeToolsTest, SwitchedOffKindsCannotBePicked) {
  struct Case {
    const char* name;
    ActivateFunc* activate;
    unsigned long sw;
    bool curve;  // the layer: the polyline, else the patches
  } cases[] = {
      {"explode, surfaces off", &EdgeExplodeActivate, kExplodeCtlSurfaces, false},
      {"explode, curves off", &EdgeExplodeActivate, kExplodeCtlCurves, true},
      {"join, surfaces off", &EdgeJoinActivate, kJoinCtlSurfaces, false},
      {"join, curves off", &EdgeJoinActivate, kJoinCtlCurves, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer(c.curve ? std::string(kThreeSegCurve) : SharedPatches());
    Ready(c.activate);
    // The shared edge, or the polyline's first segment.
    const double x = c.curve ? 0.5 : 1, y = c.curve ? 0 : 0.5;
    int off = 0;
    auto set = c.activate == &EdgeExplodeActivate ? &SetEdgeExplode : &SetEdgeJoin;
    EXPECT_EQ(set(record.instance, c.sw, &off), XPSET_REDRAW);
    Build();
    Click(x, y);
    EXPECT_TRUE(Zones().empty());
    int on = 1;
    EXPECT_EQ(set(record.instance, c.sw, &on), XPSET_REDRAW);
    Build();
    Click(x, y);
    EXPECT_EQ(Zones().size(), 1u);
    record.end(record.instance, 0);
  }
}

// Switching a kind off after picking drops its edges from the zone.
TEST_F(EdgeToolsTest, SwitchingSurfacesOffDropsPickedSurfaceEdges) {
  Layer(SharedPatches());
  Ready(&EdgeExplodeActivate);
  Click(1, 0.5);
  ASSERT_EQ(Zones().size(), 1u);
  ASSERT_FALSE(Zones()[0].empty());
  int off = 0;
  SetEdgeExplode(record.instance, kExplodeCtlSurfaces, &off);
  Build();
  ASSERT_EQ(Zones().size(), 1u);
  EXPECT_TRUE(Zones()[0].empty());
}

TEST_F(EdgeToolsTest, SelectAllPutsEveryEligibleEdgeIntoTheZone) {
  struct Case {
    const char* name;
    bool curve;
    int surfaces;  // "Surfaces"
    size_t edges;
  } cases[] = {
      {"two patches", false, 1, 8},  // four edges each, the shared one once per patch
      {"three segments", true, 1, 3},
      {"patches, surfaces off", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer(c.curve ? std::string(kThreeSegCurve) : SharedPatches());
    EdgeExplodeSelectAllEditToolFnc(nullptr, kEdgeToolCtlSelectAll);  // no tool yet: nothing
    Ready(&EdgeExplodeActivate);
    SetEdgeExplode(record.instance, kExplodeCtlSurfaces, const_cast<int*>(&c.surfaces));
    Build();
    EdgeExplodeSelectAllEditToolFnc(nullptr, kEdgeToolCtlSelectAll);
    const auto zones = Zones();
    EXPECT_EQ(zones.empty() ? 0u : zones[0].size(), c.edges);
    EXPECT_LE(zones.size(), 1u);
    record.end(record.instance, 0);
  }
}

TEST_F(EdgeToolsTest, SelectAllThenBuildExplodesTheCurveAtEverySegment) {
  Layer(kThreeSegCurve);
  Ready(&EdgeExplodeActivate);
  EdgeExplodeSelectAllEditToolFnc(nullptr, kEdgeToolCtlSelectAll);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(CurvePoints().size(), 3u);
}

// The panels put the select-all button before the Explode and Join panels'
// controls and answer the rest as those panels do.
TEST_F(EdgeToolsTest, PanelsLeadWithSelectAllAndRepeatTheOtherPanels) {
  struct Case {
    ActivateFunc* activate;
    const st_LWXPanelControl* rest;
    st_LWXPanelGetFunc* get;
    st_LWXPanelSetFunc* set;
    st_LWXPanelGetFunc* otherGet;
  } cases[] = {
      {&EdgeExplodeActivate, ExplodePanelControls(), &GetEdgeExplode, &SetEdgeExplode, &GetExplode},
      {&EdgeJoinActivate, JoinPanelControls(), &GetEdgeJoin, &SetEdgeJoin, &GetJoin},
  };
  for (const Case& c : cases) {
    Layer(kThreeSegCurve);
    ASSERT_EQ(Activate(c.activate), ACTIVATE_OK);
    modeler::XPanelRecord* p = host.XPanelService().Find(funcs.panel(record.instance));
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->controls.empty());
    EXPECT_EQ(p->controls[0].label, "Select All <ctrl-LMB>");
    EXPECT_EQ(p->controls[0].ctrlClass, "vButton");
    EXPECT_TRUE(p->controls[0].divider);
    EXPECT_NE(p->controls[0].click, nullptr);
    size_t n = 1;
    for (const st_LWXPanelControl* r = c.rest; r->cid; ++r, ++n) {
      ASSERT_LT(n, p->controls.size());
      EXPECT_EQ(p->controls[n].cid, r->cid);
      EXPECT_EQ(p->controls[n].label, r->label);
      EXPECT_EQ(c.get(record.instance, r->cid), c.otherGet(record.instance, r->cid));
    }
    EXPECT_EQ(p->controls.size(), n);
    EXPECT_EQ(c.get(record.instance, kEdgeToolCtlSelectAll), nullptr);
    int one = 1;
    EXPECT_EQ(c.set(record.instance, kEdgeToolCtlSelectAll, &one), XPSET_NOTHING);
    EXPECT_EQ(c.set(record.instance, 0x8012, &one), XPSET_NOTHING);
    // Choices keep the non-negative remainder; a null value is refused.
    const unsigned long choice =
        c.activate == &EdgeExplodeActivate ? static_cast<unsigned long>(kExplodeCtlTo) : kJoinCtlThreshold;
    int minus = -1;
    EXPECT_EQ(c.set(record.instance, choice, &minus), XPSET_REDRAW);
    ASSERT_NE(c.get(record.instance, choice), nullptr);
    EXPECT_GE(*static_cast<int*>(c.get(record.instance, choice)), 1);
    EXPECT_EQ(c.set(record.instance, choice, nullptr), XPSET_NOTHING);
    record.end(record.instance, 0);
  }
}

TEST_F(EdgeToolsTest, JoinWithCurvesOffHidesTheCurveOptions) {
  Layer(kThreeSegCurve);
  ASSERT_EQ(Activate(&EdgeJoinActivate), ACTIVATE_OK);
  int off = 0;
  EXPECT_EQ(SetEdgeJoin(record.instance, kJoinCtlCurves, &off), XPSET_REDRAW);
  EXPECT_EQ(GetEdgeJoin(record.instance, kJoinCtlMergeSeg), nullptr);
  EXPECT_EQ(GetEdgeJoin(record.instance, kJoinCtlIntCur), nullptr);
  EXPECT_NE(GetEdgeJoin(record.instance, kJoinCtlMergePnt), nullptr);
}

// Edge Reduce and Edge Divide: no value, every set answers 2, the first
// build's NURBS and tool stay, and nothing is written.
TEST_F(EdgeToolsTest, ReduceAndDivideFramesPickButNeverWrite) {
  struct Case {
    const char* name;
    ActivateFunc* activate;
    st_LWXPanelGetFunc* get;
    st_LWXPanelSetFunc* set;
  } cases[] = {
      {"reduce", &EdgeReduceActivate, &GetEdgeReduce, &SetEdgeReduce},
      {"divide", &EdgeDivideActivate, &GetEdgeDivide, &SetEdgeDivide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer(SharedPatches());
    const std::string before = LayerText();
    Ready(c.activate);
    auto& plugin = *static_cast<LwPlugin<EdgeTool>*>(record.instance);
    const LwNurbs* nurbs = plugin.nurbs.Obj();
    const EdgeTool* tool = plugin.tool.Obj();
    Click(1, 0.5);
    EXPECT_EQ(Zones().size(), 1u);
    Build();
    Build();
    EXPECT_EQ(plugin.nurbs.Obj(), nurbs);
    EXPECT_EQ(plugin.tool.Obj(), tool);
    EXPECT_EQ(plugin.result.Obj(), nullptr);
    EXPECT_EQ(LayerText(), before);
    int v = 1;
    for (unsigned long cid : {0ul, 0x8000ul, 0x8001ul, 0x840eul}) {
      EXPECT_EQ(c.get(record.instance, cid), nullptr);
      EXPECT_EQ(c.set(record.instance, cid, &v), XPSET_REDRAW);
    }
    EXPECT_EQ(Test(), TOOLTEST_NOTHING);  // the sets stored nothing
    modeler::XPanelRecord* p = host.XPanelService().Find(funcs.panel(record.instance));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->controls.empty());
    SketchPen pen = Draw();
    EXPECT_GT(pen.lines, 0);  // the picked edge
    record.end(record.instance, 0);
  }
}

}  // namespace
