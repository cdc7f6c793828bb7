// The Bool tool over the headless host: add, sub and int of a clicked
// curve or volume with the rest, "keep cut object", the switches, and the
// stored mode.

#include "tools/legacy/BoolTool.h"

#include <gtest/gtest.h>

#include "options/OptLeg.h"
#include "tools/legacy/ClickTool_testutil.h"

namespace {

class BoolTest : public ClickToolTest {
 protected:
  int Set(unsigned long cid, int v) { return SetBool(record.instance, cid, &v); }
  const int* Get(unsigned long cid) { return static_cast<const int*>(GetBool(record.instance, cid)); }
  // Two selected boxes sharing the unit cube (1,1,1)-(2,2,2).
  void Boxes() {
    ClickLayer l;
    l.Box({0, 0, 0}, {2, 2, 2});
    l.Box({1, 1, 1}, {3, 3, 3});
    Layer(l.Text());
  }
  // Two selected closed squares sharing the unit square (1,1)-(2,2).
  void Squares() {
    ClickLayer l;
    l.Polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true);
    l.Polyline({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, true);
    Layer(l.Text());
  }
  // A click on the edge x = 3 of the second shape, away from the first.
  void ClickSecond() { ClickBuild(2.98, 2.5); }
};

TEST(BoolToolCode, TheStoredModeGivesAddSubOrIntAlways) {
  const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {-1, 3}, {7, 2}};
  for (const auto& [mode, code] : cases) EXPECT_EQ(BoolToolCode(mode), code) << mode;
}

TEST_F(BoolTest, BoxesCombineSoThatThePartsVolumesAddUp) {
  struct Case {
    int mode;
    double volume;
    std::size_t faces;
  };
  // add: the union, 8 + 8 - 1; sub: the first box without the shared cube;
  // int: the shared cube alone.
  const Case cases[] = {{0, 15, 0}, {1, 7, 9}, {2, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Boxes();
    ASSERT_EQ(Activate(&Activate_q_BoolTool), ACTIVATE_OK);
    EXPECT_EQ(Set(kBoolCtlMode, c.mode), XPSET_REDRAW);
    Build();
    ClickSecond();
    EXPECT_EQ(Test(), TOOLTEST_NOTHING);
    const std::vector<Corners> faces = Polygons(POLY_FACE);
    EXPECT_NEAR(Volume(faces), c.volume, 1e-9);
    if (c.faces) {
      EXPECT_EQ(faces.size(), c.faces);
    }
    EXPECT_EQ(host.StaleWrites(), 0);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(BoolTest, KeepCutObjectOnlyForSubAndTheCutterStaysWithIt) {
  Boxes();
  ASSERT_EQ(Activate(&Activate_q_BoolTool), ACTIVATE_OK);
  for (const int mode : {0, 2}) {
    EXPECT_EQ(Set(kBoolCtlMode, mode), XPSET_REDRAW);
    EXPECT_EQ(GetBool(record.instance, kBoolCtlKeepCut), nullptr);
  }
  EXPECT_EQ(Set(kBoolCtlMode, 1), XPSET_REDRAW);
  EXPECT_EQ(*Get(kBoolCtlKeepCut), 0);
  EXPECT_EQ(Set(kBoolCtlKeepCut, 1), XPSET_REDRAW);
  EXPECT_EQ(*Get(kBoolCtlKeepCut), 1);
  Build();
  ClickSecond();
  // The notched first box (7) and the whole second one (8), apart.
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  EXPECT_EQ(faces.size(), 15u);
  EXPECT_NEAR(Volume(faces), 15, 1e-9);
  int second = 0;
  for (const Corners& f : faces) {
    bool in = true;
    for (const auto& p : f) in = in && p[0] >= 1 && p[1] >= 1 && p[2] >= 1 && (p[0] == 3 || p[1] == 3 || p[2] == 3 || p[0] == 1 || p[1] == 1 || p[2] == 1);
    second += in;
  }
  EXPECT_GE(second, 6);
  EXPECT_EQ(host.StaleWrites(), 0);

  // Keep without sub: the cutter goes.
  funcs.done(record.instance);
  record.instance = nullptr;
  Boxes();
  ASSERT_EQ(Activate(&Activate_q_BoolTool), ACTIVATE_OK);
  EXPECT_EQ(Set(kBoolCtlMode, 0), XPSET_REDRAW);
  Build();
  ClickSecond();
  EXPECT_NEAR(Volume(Polygons(POLY_FACE)), 15, 1e-9);
}

TEST_F(BoolTest, SquaresCombineSoThatTheAreasAddUp) {
  struct Case {
    int mode;
    std::size_t curves;
    double area;  // of the closed result, 0 for none
  };
  // add: one outline of the union; sub: the L the first square keeps; int:
  // both outlines divided at their two crossings, every piece kept.
  const Case cases[] = {{0, 1, 7}, {1, 1, 3}, {2, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Squares();
    ASSERT_EQ(Activate(&Activate_q_BoolTool), ACTIVATE_OK);
    EXPECT_EQ(Set(kBoolCtlMode, c.mode), XPSET_REDRAW);
    Build();
    ClickSecond();
    const std::vector<Corners> curves = CurvePoints();
    ASSERT_EQ(curves.size(), c.curves);
    if (c.area > 0) {
      EXPECT_NEAR(Area(curves[0]), c.area, 1e-9);
    } else {
      // The pieces cover both outlines, 8 long each, once.
      double length = 0;
      for (const Corners& k : curves)
        for (std::size_t i = 0; i + 1 < k.size(); ++i)
          length += std::hypot(k[i + 1][0] - k[i][0], k[i + 1][1] - k[i][1]);
      EXPECT_NEAR(length, 16, 1e-9);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(host.StaleWrites(), 0);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(BoolTest, BothSwitchesOffChangeNothing) {
  Boxes();
  ASSERT_EQ(Activate(&Activate_q_BoolTool), ACTIVATE_OK);
  EXPECT_EQ(Set(kBoolCtlCurves, 0), XPSET_REDRAW);
  EXPECT_EQ(Set(kBoolCtlPolygons, 0), XPSET_REDRAW);
  Build();
  ClickSecond();
  EXPECT_EQ(Polygons(POLY_FACE).size(), 12u);
  EXPECT_NEAR(Volume(Polygons(POLY_FACE)), 16, 1e-9);
}

TEST_F(BoolTest, AModeOutsideTheListIsStoredAsItsRemainder) {
  ASSERT_EQ(Activate(&Activate_q_BoolTool), ACTIVATE_OK);
  for (const auto& [typed, stored] : {std::pair{3, 0}, std::pair{-1, 2}, std::pair{4, 1}}) {
    int v = typed;
    EXPECT_EQ(SetBool(record.instance, kBoolCtlMode, &v), XPSET_REDRAW);
    EXPECT_EQ(v, stored);
    EXPECT_EQ(*Get(kBoolCtlMode), stored);
    EXPECT_EQ(options->BoolToolMode, stored);
  }
  EXPECT_EQ(SetBool(record.instance, kBoolCtlMode, nullptr), XPSET_NOTHING);
  EXPECT_EQ(Set(0x8005, 1), XPSET_NOTHING);
  EXPECT_EQ(GetBool(record.instance, 0x8005), nullptr);
  // A click, with and without the clone flag, answers 4.
  EXPECT_EQ(Down(0, 0), 1);
  EXPECT_EQ(Test(), TOOLTEST_CLONE);
}

}  // namespace
