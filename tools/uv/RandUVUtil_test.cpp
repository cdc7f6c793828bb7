// The random UV utility: every closed volume's UVs shifted, turned about
// their mean and scaled about the origin by its own draws, nothing changed
// with every range 0, the clamped scale, the fractions of the shared
// generator, refusals, the options link and the panel.

#include "tools/uv/RandUVUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "foundation/math/Rand.h"
#include "options/sets/tools/uv/RandUVOpt.h"
#include "tools/modify/CutTest_testutil.h"
#include "tools/uv/UvTest_testutil.h"

namespace {

using namespace uv_test;
using V3 = Vec3<double>;
using V2 = Vec2<double>;

// Two separate closed boxes, the second five units along x: faces 0-5 and
// 6-11, each face's corner k with the UV (face + k / 4, face / 8).
struct TwoBoxes {
  explicit TwoBoxes(Scene& s) : mesh(s, Faces()) {
    std::map<int, Uvs> uv;
    for (int f = 0; f < 12; ++f)
      for (int k = 0; k < 4; ++k) uv[f].push_back(In(f, k));
    mesh.elems.inUv = {{"UV", uv}};
  }
  static std::vector<Face> Faces() {
    std::vector<Face> out = cut_test::BoxFaces();
    for (Face f : cut_test::BoxFaces()) {
      for (V3& p : f) p.x += 5;
      out.push_back(f);
    }
    return out;
  }
  static V2 In(int f, int k) { return V2(f + k / 4.0, f / 8.0); }
  // The written UV of corner k of face f.
  V2 Out(int f, int k) const {
    const auto* w = mesh.elems.Of(f);
    EXPECT_NE(w, nullptr);
    const auto& uv = w->uv.at("UV")[k];
    EXPECT_TRUE(uv.has_value());
    return uv.value_or(V2());
  }
  UvMesh mesh;
};

class RandUVTest : public UvTest {
 protected:
  void SetUp() override {
    UvTest::SetUp();
    util.reset(dynamic_cast<RandUVUtil*>(CreateByKey(RandUVUtil::kCellSKey)));
    ASSERT_NE(util, nullptr);
    util->UvMapPointerDirtSynap()->value.SetString("UV");
  }
  void Set(const char* name, double v) {
    RandUVOpt* d = util->Data();
    static_cast<DblCell*>(d->TagAt(d->FindTag(name))->GetM())->value = v;
  }
  std::unique_ptr<RandUVUtil> util;
};

TEST_F(RandUVTest, AllRangesZeroLeaveEveryUvAsItWas) {
  TwoBoxes boxes(scene);
  util->Modify(boxes.mesh.wrap, 0, scene);
  // Each volume's polygons removed and written anew, all twelve.
  EXPECT_EQ(boxes.mesh.elems.removed.size(), 12u);
  EXPECT_EQ(boxes.mesh.elems.written.size(), 12u);
  for (int f = 0; f < 12; ++f)
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(f * 4 + k);
      const V2 got = boxes.Out(f, k);
      EXPECT_NEAR(got.x, TwoBoxes::In(f, k).x, 1e-12);
      EXPECT_NEAR(got.y, TwoBoxes::In(f, k).y, 1e-12);
    }
}

TEST_F(RandUVTest, EachVolumeShiftsByItsOwnAmountKeepingItsLayout) {
  Set("PosU", 0.5);
  RandInt::Seed(77);
  TwoBoxes boxes(scene);
  util->Modify(boxes.mesh.wrap, 0, scene);
  double shift[2];
  for (int v = 0; v < 2; ++v) {
    SCOPED_TRACE(v);
    shift[v] = boxes.Out(6 * v, 0).x - TwoBoxes::In(6 * v, 0).x;
    EXPECT_GE(shift[v], -0.5);
    EXPECT_LE(shift[v], 0.5);
    for (int f = 6 * v; f < 6 * v + 6; ++f)
      for (int k = 0; k < 4; ++k) {
        const V2 got = boxes.Out(f, k), in = TwoBoxes::In(f, k);
        EXPECT_NEAR(got.x - in.x, shift[v], 1e-12);
        EXPECT_NEAR(got.y, in.y, 1e-12);
      }
  }
  EXPECT_NE(shift[0], shift[1]);
  // The first volume's shift is the first draw: -0.5 + r1.
  RandInt::Seed(77);
  EXPECT_NEAR(shift[0], -0.5 + RandUvFraction(), 1e-12);
}

TEST_F(RandUVTest, TheTurnKeepsEachIslandsMeanAndShape) {
  Set("Rotate", std::numbers::pi / 2);
  for (std::uint64_t seed : {3u, 11u, 12345u}) {
    SCOPED_TRACE(seed);
    RandInt::Seed(seed);
    TwoBoxes boxes(scene);
    util->Modify(boxes.mesh.wrap, 0, scene);
    for (int v = 0; v < 2; ++v) {
      V2 meanIn, meanOut;
      std::vector<V2> in, out;
      for (int f = 6 * v; f < 6 * v + 6; ++f)
        for (int k = 0; k < 4; ++k) {
          in.push_back(TwoBoxes::In(f, k));
          out.push_back(boxes.Out(f, k));
          meanIn += in.back();
          meanOut += out.back();
        }
      EXPECT_NEAR(meanIn.x, meanOut.x, 1e-9);
      EXPECT_NEAR(meanIn.y, meanOut.y, 1e-9);
      // A turn: distances kept, and the angle of one chord within +-90
      // degrees.
      for (size_t k = 1; k < in.size(); ++k) EXPECT_NEAR((in[k] - in[0]).Len(), (out[k] - out[0]).Len(), 1e-9);
      const V2 a = in[3] - in[0], b = out[3] - out[0];
      const double turn = std::atan2(a.Cross2D(b), a.Dot(b));
      EXPECT_LE(std::fabs(turn), std::numbers::pi / 2 + 1e-12);
    }
  }
}

TEST_F(RandUVTest, ScaleIsAboutTheOriginAndClampsAtZero) {
  Set("Scale", 2);
  bool clamped = false, grown = false;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    RandInt::Seed(seed);
    RandUvFraction();
    RandUvFraction();
    RandUvFraction();
    const double s = std::max(0.0, 1 - 2 + 4 * RandUvFraction());
    clamped = clamped || s == 0;
    grown = grown || s > 2;
    RandInt::Seed(seed);
    TwoBoxes boxes(scene);
    util->Modify(boxes.mesh.wrap, 0, scene);
    for (int f = 0; f < 6; ++f)
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(boxes.Out(f, k).x, TwoBoxes::In(f, k).x * s, 1e-12);
        EXPECT_NEAR(boxes.Out(f, k).y, TwoBoxes::In(f, k).y * s, 1e-12);
      }
  }
  // The factor runs from -1 (clamped) to 3.
  EXPECT_TRUE(clamped);
  EXPECT_TRUE(grown);
}

// The fraction is |x| / 2147483647 of the shared generator, whose values
// reach 2147483647 on every platform: with a generator that stopped at
// 32767 every shift, turn and scale would stay at its lower end.
TEST(RandomUV, RandomUVFractionRandMax) {
  RandInt::Seed(2024);
  double lo = 1, hi = 0, sum = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const double r = RandUvFraction();
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 1.0);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    sum += r;
  }
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
  EXPECT_NEAR(sum / n, 0.5, 0.03);
}

TEST_F(RandUVTest, AMissingMapIsMadeAndNothingWithoutVolumesOrWithANonNumber) {
  // The volume has no map of that name: made empty, polygons rewritten.
  Set("PosU", 0.5);
  TwoBoxes boxes(scene);
  util->UvMapPointerDirtSynap()->value.SetString("Fresh");
  util->Modify(boxes.mesh.wrap, 0, scene);
  ASSERT_EQ(boxes.mesh.elems.written.size(), 12u);
  for (const auto& w : boxes.mesh.elems.written) {
    ASSERT_EQ(w.uv.count("Fresh"), 1u);
    for (const auto& uv : w.uv.at("Fresh")) EXPECT_FALSE(uv.has_value());
    EXPECT_TRUE(w.uv.at("UV")[0].has_value());
  }

  UvMesh empty(scene, {});
  util->Modify(empty.wrap, 0, scene);
  EXPECT_EQ(empty.elems.writes, 0);
  EXPECT_TRUE(Errors().empty());

  TwoBoxes again(scene);
  Set("Rotate", std::numeric_limits<double>::quiet_NaN());
  util->Modify(again.mesh.wrap, 0, scene);
  EXPECT_EQ(again.mesh.elems.writes, 0);
  EXPECT_TRUE(again.mesh.elems.removed.empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Random range is not a number!"});
}

TEST_F(RandUVTest, RangesFollowTheOptionsAndThePanelNamesThem) {
  Set("PosV", 0.25);
  util->FocusOptTags();
  util->Data()->TagAt(RandUVOpt::StatTagFind("PosV"))->GetDirt();
  g_opt->Refresh();
  std::unique_ptr<RandUVUtil> next(dynamic_cast<RandUVUtil*>(CreateByKey(RandUVUtil::kCellSKey)));
  const RandUVOpt* d = next->Data();
  EXPECT_EQ(static_cast<const DblCell*>(d->TagAt(d->FindTag("PosV"))->Get())->value, 0.25);

  util_test::PathPanel panel;
  RandUVUtil_DeclarePanel(panel);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"Dbl PosU Offset U u1", "Dbl PosV Offset V u1",
                                                   "Dbl Rotate Rotate UV u2", "Dbl Scale Scale UV u3"}));
  NumPanel& pan = *next->PanelM();
  for (const char* label : {"Offset U", "Offset V", "Rotate UV", "Scale UV"}) {
    SCOPED_TRACE(label);
    const Cell* c = panel.Resolve(label, pan);
    ASSERT_NE(c, nullptr);
    bool found = false;
    for (int i = 0; i < d->TagCount(); ++i) found = found || d->TagAt(i)->Get() == c;
    EXPECT_TRUE(found);
  }

  EXPECT_STREQ(next->StartNote(), "Random UV");
  EXPECT_EQ(next->ActiveWrap().Obj(), nullptr);
  EXPECT_EQ(next->ModifyFlag(), 24);
  EXPECT_FALSE(next->IsTool());
  ASSERT_EQ(next->TagCount(), 10);
  EXPECT_STREQ(next->TagAt(8)->Name().Text(), "Data");
  EXPECT_STREQ(next->TagAt(9)->Name().Text(), "Pan");
}

}  // namespace
