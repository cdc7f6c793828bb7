// Mesh Info in the headless host: the counts and names of picked zones, the
// zone labels, the panel, and picks that name no surface any more.

#include "tools/measure/MeshInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/containers/Container.h"
#include "geometry/surfaces/GeomPick.h"
#include "host/ModuleGlobals.h"
#include "options/sets/InfoOpt.h"
#include "tools/framework/SurfZone.h"
#include "tools/measure/Measure_testutil.h"

namespace {

// Drives the tool through the headless session and reads results through the same functions that
// the panel uses. Zones that clicks cannot produce are put into the pick tool directly.
class MeshInfoTest : public MeasureFixture {
 protected:
  void StartInfo() {
    // The second point is the middle of the 2 by 1 quad that many of the tests click.
    Perspective(V3(1, -2, 5), V3(1, 0.5, 0));
    Start("MENU_ZARVO2020_Info", &Activate_q_Info);
  }
  InfoData& Rec() { return *static_cast<InfoData*>(Instance()); }
  PickSurfTool& Tool() { return static_cast<PickSurfTool&>(*Rec().tool); }
  InfoOpt& Info() { return *InfoOptions(); }
  // The texts of one draw, in order.
  std::vector<std::string> Texts() {
    // Emptied first, so the texts can only come from the draw that follows. Empty texts are left
    // out, which makes a label with both switches off vanish from the result.
    host.journal.draws.clear();
    session->Draw();
    std::vector<std::string> out;
    if (!host.journal.draws.empty())
      for (const modeler::DrawOp& op : host.journal.draws.back().ops)
        if (op.kind == modeler::DrawOp::kText && !op.text.empty()) out.push_back(op.text);
    return out;
  }
  int Get(unsigned long cid) {
    const auto* v = static_cast<const int*>(GetInfo(Instance(), cid));
    // No count can be -99, so a null answer is told apart from a count of 0.
    return v ? *v : -99;
  }
  // A zone of the pick tool holding face picks of the engine's surfaces,
  // then a rebuild.
  void AddZone(std::initializer_list<int> surfaces) {
    // The first surface creates the zone and the others join it as clones, because pick is a local
    // of the loop. An empty list adds no zone. The statistics do not know the new zone until
    // Rebuild runs.
    SurfZone* zone = nullptr;
    for (int s : surfaces) {
      const ESurPick<double> pick(s, -1, -1, -1, GeomPick<double>::kUnsetT);
      if (!zone) {
        zone = new SurfZone(Tool(), pick);
        Tool().zones.items =
            MoveItemToCont(Tool().zones.items, Tool().zones.count, Tool().zones.capacity, static_cast<::Zone*>(zone), 4);
      } else {
        zone->picks.items = MoveItemToCont(zone->picks.items, zone->picks.count, zone->picks.capacity,
                                           static_cast<GeomPick<double>*>(pick.Clone()), 4);
      }
    }
  }
  // Sets a switch that is already on: its value stays the same, but the set makes the tool build
  // again. A failed ASSERT leaves only this helper, not the calling test.
  void Rebuild() {
    std::string why;
    ASSERT_TRUE(session->PanelSet("Show Geom Info", "1", &why)) << why;
  }
};

TEST_F(MeshInfoTest, OnePickedQuadIsOnePolygonOfFourPoints) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  StartInfo();
  Click(V3(1, 0.5, 0));
  EXPECT_EQ(Get(kInfoCtlPolygons), 1);
  EXPECT_EQ(Get(kInfoCtlFlatSurfs), 0);
  EXPECT_EQ(Get(kInfoCtlNurbsSurfs), 0);
  EXPECT_EQ(Get(kInfoCtlPoints), 4);
  // 0 is the index of the last name, not a count: one name has been collected.
  EXPECT_EQ(Get(kInfoCtlMaterials), 0);
  EXPECT_STREQ(get_info_surfname(nullptr, 0), "Default");
  EXPECT_EQ(get_info_surfcount(nullptr), 1);
  EXPECT_EQ(get_info_surfname(nullptr, 1), nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>{"[pol] 4[pnt] <Default> "});
  // Without names, then without geometry.
  std::string why;
  ASSERT_TRUE(session->PanelSet("Show Materials", "0", &why)) << why;
  EXPECT_EQ(Texts(), std::vector<std::string>{"[pol] 4[pnt] "});
  ASSERT_TRUE(session->PanelSet("Show Geom Info", "0", &why)) << why;
  // The zone is still there, but its label has become empty and Texts drops it.
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(Get(kInfoCtlShowGeom), 0);
  EXPECT_EQ(Get(kInfoCtlShowMat), 0);
}

TEST_F(MeshInfoTest, TwoQuadsSharingAnEdgeCountTheSharedPointsOnce) {
  const auto a = Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Face({V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)});
  // The second quad on the first one's edge points.
  modeler::Layer& l = *host.scene.CurrentObject().FindLayer(1);
  // Points are told apart by index and not by position, so the quads have to use the very same
  // points. Corners 0 and 3 of the second quad are the ones at x = 1.
  l.polygons[1].points[0] = a[1];
  l.polygons[1].points[3] = a[2];
  StartInfo();
  Click(V3(0.5, 0.5, 0));
  Click(V3(1.5, 0.5, 0));
  // Both clicks have to land in one zone; in two zones the shared points would count twice and
  // give 8.
  ASSERT_EQ(Tool().zones.count, 1);
  EXPECT_EQ(Get(kInfoCtlPolygons), 2);
  EXPECT_EQ(Get(kInfoCtlPoints), 6);
  EXPECT_EQ(Texts(), std::vector<std::string>{"2[pol] 6[pnt] <Default> "});
}

TEST_F(MeshInfoTest, TheSameFaceInTwoZonesCountsInBoth) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  StartInfo();
  Click(V3(1, 0.5, 0));
  // Surface 0 is the flat surface made from the only face, which the click has already picked.
  AddZone({0});
  Rebuild();
  ASSERT_EQ(Tool().zones.count, 2);
  EXPECT_EQ(Get(kInfoCtlPolygons), 2);
  // Four points per zone, added without comparing the zones.
  EXPECT_EQ(Get(kInfoCtlPoints), 8);
  ASSERT_EQ(Info().partPolygons.count, 2);
  EXPECT_EQ(Info().partPolygons.items[1], 1);
  EXPECT_EQ(Info().partPoints.items[1], 4);
  // One name for both.
  EXPECT_EQ(get_info_surfcount(nullptr), 1);
  // One label per zone.
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(MeshInfoTest, InfoStalePick) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  StartInfo();
  Click(V3(1, 0.5, 0));
  // A pick that names no surface of the engine (kept from before a change).
  AddZone({7, -2});
  Rebuild();
  ASSERT_EQ(Tool().zones.count, 2);
  EXPECT_EQ(Get(kInfoCtlPolygons), 1);
  EXPECT_EQ(Get(kInfoCtlPoints), 4);
  ASSERT_EQ(Info().partPolygons.count, 2);
  // The zone keeps its place with zeros instead of being left out.
  EXPECT_EQ(Info().partPolygons.items[1], 0);
  EXPECT_EQ(Info().partPoints.items[1], 0);
}

TEST_F(MeshInfoTest, NoNamesNoMaterialValue) {
  StartInfo();
  // Null and not 0, because 0 would name the first entry of an empty list.
  EXPECT_EQ(GetInfo(Instance(), kInfoCtlMaterials), nullptr);
  EXPECT_EQ(get_info_surfcount(nullptr), 0);
  EXPECT_EQ(get_info_surfname(nullptr, 0), nullptr);
  EXPECT_EQ(get_info_surfname(nullptr, -1), nullptr);
  // A face without a surface name adds none.
  session.reset();
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  // The host still answers for this polygon, but with an empty name, which must not become an
  // entry.
  host.scene.CurrentObject().FindLayer(1)->polygons[0].surface = "";
  StartInfo();
  Click(V3(1, 0.5, 0));
  EXPECT_EQ(Get(kInfoCtlPolygons), 1);
  EXPECT_EQ(GetInfo(Instance(), kInfoCtlMaterials), nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>{"[pol] 4[pnt] "});
}

TEST_F(MeshInfoTest, CountsAreReadOnlyAndSetsWithoutValueAnswerZero) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  StartInfo();
  Click(V3(1, 0.5, 0));
  // A value that no count has here, so a stored one would show up in polygonCount below.
  int v = 9;
  for (unsigned long cid : {kInfoCtlPolygons, kInfoCtlPoints, kInfoCtlMaterials}) {
    SCOPED_TRACE(cid);
    EXPECT_EQ(SetInfo(Instance(), cid, &v), 2);
  }
  EXPECT_EQ(Info().polygonCount, 1);
  EXPECT_EQ(SetInfo(Instance(), kInfoCtlShowGeom, nullptr), 0);
  // 0x8006 is the gap in the control ids, between Materials at 0x8005 and the first switch at
  // 0x8007.
  EXPECT_EQ(SetInfo(Instance(), 0x8006, &v), 0);
  EXPECT_EQ(GetInfo(Instance(), 0x8006), nullptr);
}

TEST(MeshInfoLabel, ALongLabelIsCutAtItsSize) {
  // Needs no host session: the label is made from the statistics alone, filled by hand here for
  // one zone.
  InfoOpt info;
  info.partPolygons.Add(3, 1);
  // A single flat surface still shows its number, since the sum of the three kinds is 6 and not 1.
  info.partFlatSurfaces.Add(1, 1);
  info.partNurbsSurfaces.Add(2, 1);
  info.partPoints.Add(12, 1);
  auto* names = new Container<DynamicString<char>>();
  for (int k = 0; k < 20; ++k)
    names->items = MoveItemToCont(names->items, names->count, names->capacity,
                                  new DynamicString<char>(("Surface number " + std::to_string(k)).c_str()), 4);
  info.partSurfaceNames.items =
      MoveItemToCont(info.partSurfaceNames.items, info.partSurfaceNames.count, info.partSurfaceNames.capacity, names, 1);
  char label[kInfoLabelSize];
  InfoZoneLabel(info, 0, true, false, label);
  EXPECT_STREQ(label, "3[pol] 1[fsur] 2[nsur] 12[pnt] ");
  InfoZoneLabel(info, 0, true, true, label);
  // The counts take 31 characters and each of the first names 19 with its brackets and blank. Five
  // names reach 126, and the sixth gets only its "<" as character 127.
  EXPECT_EQ(std::strlen(label), static_cast<std::size_t>(kInfoLabelSize - 1));
  EXPECT_EQ(std::strncmp(label, "3[pol] 1[fsur] 2[nsur] 12[pnt] <Surface number 0> ", 50), 0);
  // A zone the statistics lack has an empty count label.
  InfoZoneLabel(info, 5, true, true, label);
  // The missing zone reads as zero for every count, and only the point part is written for zero;
  // its names are skipped.
  EXPECT_STREQ(label, "0[pnt] ");
}

}  // namespace
