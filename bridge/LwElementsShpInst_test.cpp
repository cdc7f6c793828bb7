/*
 * Checks how SHP3 polygons become ShpInst objects through LwElements, and how instances are
 * written back as polygons. Scene text is loaded into the host, AddLwMesh mirrors the layer inside
 * the edit that Begin opens, and acquireShpInst turns one polygon into an instance the caller
 * owns. Placement, size and extra points come from the polygon's points, the rest from its text
 * tags. Writing runs BuildBegin, WriteShpInst and Done in that order, after which a new mirror can
 * read the result. The tests that loop end one edit before loading the next scene, because host
 * and op are shared.
 */
#include "bridge/LwElements.h"
#include "bridge/BridgeTests_testutil.h"
#include "bridge/HostEditFixture_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "geometry/mesh/ShpInst.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/SceneFile.h"

namespace {

// Keys into a stored polygon's tag map, used to look at what was written without going through the
// reader.
constexpr unsigned int kSCOR = SDK_ID4('S', 'C', 'O', 'R');
constexpr unsigned int kSCOT = SDK_ID4('S', 'C', 'O', 'T');
constexpr unsigned int kSLIB = SDK_ID4('S', 'L', 'I', 'B');
constexpr unsigned int kSDIR = SDK_ID4('S', 'D', 'I', 'R');
constexpr unsigned int kPART = SDK_ID4('P', 'A', 'R', 'T');

using bridge_test::TheWrap;

// The body must bring both its points and its polygons section with matching counts; nothing here
// checks them.
std::string SceneText(const std::string& body) {
  return "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
         "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\n" +
         body + "vmaps 0\nend\n";
}

// One SHP3 polygon over a unit frame at (1, 2, 3) with the given tag lines.
std::string OneInstance(const std::string& tags) {
  // The poly line states its tag count before the tags, so it is counted from the text. Searching
  // on from at + 1 finds the next one; a tag value that itself held "tag " would be counted too.
  int n = 0;
  for (std::size_t at = tags.find("tag "); at != std::string::npos; at = tags.find("tag ", at + 1)) ++n;
  // Point 0 is the origin and points 1 to 3 are the axis ends, at distances 2, 3 and 4, which
  // become the size. Point 4 lies off the frame and comes back as an extra point.
  return SceneText("points 5\np 1 2 3 0\np 3 2 3 0\np 1 5 3 0\np 1 2 7 0\np 9 9 9 0\npolygons 1\n"
                   "poly \"SHP3\" \"Default\" 0 5 0 1 2 3 4 " + std::to_string(n) + "\n" + tags);
}

class LwShpInstTest : public HostEditFixture {
 protected:
  // Dereferences the lookup directly, so the loaded scene must have a layer numbered 1, as
  // SceneText gives.
  modeler::Layer& L1() { return *host.scene.CurrentObject().FindLayer(1); }
};

TEST_F(LwShpInstTest, ReadsPlacementSizeExtrasAndTexts) {
  Load(OneInstance("tag \"SDIR\" \"Doors\"\ntag \"PART\" \"d1.shp\"\ntag \"SLIB\" \"4\"\n"
                   "tag \"SCOR\" \"1 2 3 4.5\"\ntag \"SCOT\" \"3 1.5\"\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  ASSERT_TRUE(e.IsShpInst(0));
  std::unique_ptr<ShpInst> s(e.acquireShpInst(0));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->hostIndex, 0);
  EXPECT_EQ(s->placement.origin, (Vec3<double>{1, 2, 3}));
  EXPECT_EQ(s->size, (Vec3<double>{2, 3, 4}));
  ASSERT_EQ(s->pnts.count, 1);
  EXPECT_EQ(s->pnts.items[0], (Vec3<double>{9, 9, 9}));
  EXPECT_EQ(s->libType, 4);
  EXPECT_EQ(s->corners.w, 4.5);
  EXPECT_STREQ(s->libDir.Text(), "Doors");
  EXPECT_STREQ(s->libPart.Text(), "d1.shp");
  EXPECT_EQ(s->colType, 3);
  EXPECT_EQ(s->colScale, 1.5);
  // The scene has one polygon, so both 1 and -1 are outside the mirror and give null instead of an
  // instance.
  EXPECT_EQ(e.acquireShpInst(1), nullptr);
  EXPECT_EQ(e.acquireShpInst(-1), nullptr);
}

TEST_F(LwShpInstTest, TagTextsReadAsKindsOrDefaults) {
  // Expected values after reading the tags. Corners need four numbers and library kind 3 or 4,
  // otherwise they stay 0. SCOT needs two complete numbers, otherwise type and scale both fall
  // back to 0 and 1; a negative type reads as 3 while its scale is kept.
  struct Case {
    const char* tags;
    int lib;
    double corner0;
    int col;
    double scale;
  } cases[] = {
      {"", 0, 0, 0, 1},
      {"tag \"SLIB\" \"-1\"\n", 10, 0, 0, 1},
      {"tag \"SLIB\" \"-12\"\n", 10, 0, 0, 1},  // below the literal range still a kind
      {"tag \"SLIB\" \"25\"\n", 3, 0, 0, 1},
      {"tag \"SLIB\" \"3x\"\n", 0, 0, 0, 1},  // not read completely
      {"tag \"SLIB\" \"3\"\ntag \"SCOR\" \"7 8 9\"\n", 3, 0, 0, 1},
      {"tag \"SLIB\" \"3\"\ntag \"SCOR\" \"7 8 9 10\"\n", 3, 7, 0, 1},
      {"tag \"SLIB\" \"2\"\ntag \"SCOR\" \"7 8 9 10\"\n", 2, 0, 0, 1},  // not a window or door kind
      {"tag \"SCOT\" \"-1 2\"\n", 0, 0, 3, 2},
      {"tag \"SCOT\" \"-5 2\"\n", 0, 0, 3, 2},
      {"tag \"SCOT\" \"2\"\n", 0, 0, 0, 1},
      {"tag \"SCOT\" \"2 x\"\n", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Load(OneInstance(c.tags));
    LwElements e;
    e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    std::unique_ptr<ShpInst> s(e.acquireShpInst(0));
    ASSERT_TRUE(s) << c.tags;
    EXPECT_EQ(s->libType, c.lib) << c.tags;
    EXPECT_EQ(s->corners.x, c.corner0) << c.tags;
    EXPECT_EQ(s->colType, c.col) << c.tags;
    EXPECT_EQ(s->colScale, c.scale) << c.tags;
    // The edit must end, and op be cleared, before the next case loads its own scene.
    Done();
    op = nullptr;
  }
}

TEST_F(LwShpInstTest, ThreePointsGiveAnEmptyInstance) {
  // With corners 0, 1, 2 there is no third axis end. The result is still an object, but left at
  // its defaults: even the valid SLIB tag is not taken over, so libType stays -1.
  Load(SceneText("points 3\np 1 2 3 0\np 3 2 3 0\np 1 5 3 0\npolygons 1\n"
                 "poly \"SHP3\" \"Default\" 0 3 0 1 2 1\ntag \"SLIB\" \"4\"\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  std::unique_ptr<ShpInst> s(e.acquireShpInst(0));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->hostIndex, -1);
  EXPECT_EQ(s->libType, -1);
  EXPECT_EQ(s->size, (Vec3<double>{}));
  EXPECT_FALSE(s->box.isSet);
}

TEST_F(LwShpInstTest, WrittenInstancesReadBackEqual) {
  struct Case {
    int lib;
    int col;
  } cases[] = {{3, 2}, {2, 0}, {4, 1}};
  for (const Case& c : cases) {
    Load(SceneText("points 0\npolygons 0\n"));
    ShpInst in;
    in.placement.origin = {1, -2, 0.5};
    // A quarter turn about Z, so axes that were wrongly read as the world axes would be noticed.
    in.placement.I = {0, 1, 0};
    in.placement.J = {-1, 0, 0};
    in.placement.K = {0, 0, 1};
    in.size = {2, 0.5, 3};
    in.pnts.Add({4, 4, 4}, 2);
    in.pnts.Add({5, 5, 5}, 2);
    in.corners = {15, 30, 45, 1e300};  // a huge angle is written in full
    in.libType = e_LibType(c.lib);
    in.libDir.SetString("Windows");
    in.libPart.SetString("w.shp");
    in.colType = c.col;
    in.colScale = 1.25;
    LwElements w;
    w.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    w.BuildBegin(TheWrap());
    ASSERT_NE(w.WriteShpInst(in), nullptr);
    Done();
    ASSERT_EQ(L1().polygons.size(), 1u);
    const auto& tags = L1().polygons[0].tags;
    EXPECT_EQ(tags.at(kSDIR), "Windows");
    EXPECT_EQ(tags.at(kPART), "w.shp");
    EXPECT_EQ(tags.at(kSLIB), std::to_string(c.lib));
    // Corners are stored for kinds 3 and 4 alone, and the colour tag for a non-zero type alone.
    // That is why the case {2, 0} reads its scale back as 1 although 1.25 went in.
    EXPECT_EQ(tags.find(kSCOR) != tags.end(), c.lib == 3 || c.lib == 4) << c.lib;
    EXPECT_EQ(tags.find(kSCOT) != tags.end(), c.col != 0) << c.col;

    LwElements r;
    r.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
    std::unique_ptr<ShpInst> out(r.acquireShpInst(0));
    ASSERT_TRUE(out);
    for (int a = 0; a < 3; ++a) {
      // Row 0 holds the axes that went in, row 1 those read back, so one loop compares I, J and K
      // in turn.
      const Vec3<double>* ax[2][3] = {{&in.placement.I, &in.placement.J, &in.placement.K},
                                      {&out->placement.I, &out->placement.J, &out->placement.K}};
      EXPECT_NEAR((*ax[0][a] - *ax[1][a]).Len(), 0.0, 1e-12) << a;
    }
    EXPECT_NEAR((out->size - in.size).Len(), 0.0, 1e-12);
    EXPECT_NEAR((out->placement.origin - in.placement.origin).Len(), 0.0, 1e-12);
    ASSERT_EQ(out->pnts.count, 2);
    EXPECT_EQ(out->pnts.items[1], (Vec3<double>{5, 5, 5}));
    EXPECT_EQ(out->libType, c.lib);
    EXPECT_STREQ(out->libDir.Text(), "Windows");
    if (c.lib == 3 || c.lib == 4) {
      EXPECT_EQ(out->corners.y, 30.0);
      EXPECT_EQ(out->corners.w, 1e300);
    }
    EXPECT_EQ(out->colType, c.col);
    EXPECT_EQ(out->colScale, c.col ? 1.25 : 1.0);
    Done();
    op = nullptr;
  }
}

TEST_F(LwShpInstTest, WriteWithoutAnEditGivesNothing) {
  // Neither AddLwMesh nor BuildBegin has run on this mirror, so there is nothing to write into.
  LwElements e;
  ShpInst in;
  EXPECT_EQ(e.WriteShpInst(in), nullptr);
}

}  // namespace
