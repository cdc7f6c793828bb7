// The dimension polygon writer over the headless host's mesh edit, and the
// panel values the four tools share (sketch colour, unit system).

#include "tools/measure/Dimension.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/math/Vec.h"
#include "host/ModuleGlobals.h"
#include "modeler/MeshEdit.h"
#include "options/OptLeg.h"
#include "tools/measure/Measure_testutil.h"

namespace {

// Write runs a whole edit from BeginEdit to done, so Dims afterwards shows what the finished edit
// left in the scene. The tests here only compare its returned pointer with null.
class DimensionTest : public MeasureFixture {
 protected:
  // One edit: n new points at (k, 0, 0), the dimension written over them.
  st_GCorePolygon* Write(e_DimKind kind, int n, int colour, int unit) {
    st_MeshEditOp* op = host.BeginEdit(OPSEL_GLOBAL, modeler::EditKind::kTool);
    EXPECT_NE(op, nullptr);
    if (!op) return nullptr;
    std::vector<st_GCoreVertex*> ids;
    for (int k = 0; k < n; ++k) {
      const double pos[3] = {double(k), 0, 0};
      ids.push_back(op->addPoint(op->state, pos));
    }
    // The points belong to the caller: when the writer refuses, it does not remove those added
    // above, as DimWriteAt would.
    st_GCorePolygon* pol = DimWritePolygon(op, kind, ids.data(), n, colour, unit);
    op->done(op->state, 0, 0);
    return pol;
  }
};

TEST_F(DimensionTest, TagsFollowTheToolColourAndUnit) {
  // The text these tests expect from Tag for a tag the polygon lacks.
  const std::string none = "<none>";
  struct Case {
    e_DimKind kind;
    int colour, unit;
    std::string colr, unitText, qare, qvol;
  } cases[] = {
      {kDimDistance, 5, 0, "Brown", "0", none, none},
      {kDimAngle, 5, 0, "Brown", none, none, none},  // an angle has no unit
      {kDimArea, -1, 4, none, "4", "true", none},    // -1: no colour; a fixed unit as it is
      {kDimVolume, 12, 1, "White", "1", none, "true"},
      {kDimDistance, 0, 12, "Black", "12", none, none},
      {kDimArea, 13, 2, none, "2", "true", none},  // no colour of that index
      // "%d" into eight characters: the text is cut, never overrun.
      {kDimVolume, 1, INT_MIN, "DkBlu", "-214748", none, "true"},
  };
  for (const Case& c : cases) {
    // Kind and colour in one number: a volume with colour 12 shows as 3012, an area with colour -1
    // as 1999.
    SCOPED_TRACE(c.kind * 1000 + c.colour);
    // A new scene for each case, so the single dimension found below is the one this case wrote.
    host.ReplaceScene(modeler::Scene{});
    // Three points satisfy the minimum of every kind; a distance takes them too, as the writer
    // checks no upper limit.
    ASSERT_NE(Write(c.kind, 3, c.colour, c.unit), nullptr);
    const auto dims = Dims();
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].surface, "Dimension");
    EXPECT_EQ(dims[0].pts.size(), 3u);
    EXPECT_EQ(dims[0].Tag(kDimTagColor), c.colr);
    EXPECT_EQ(dims[0].Tag(kDimTagUnit), c.unitText);
    EXPECT_EQ(dims[0].Tag(kDimTagArea), c.qare);
    EXPECT_EQ(dims[0].Tag(kDimTagVolume), c.qvol);
  }
}

// A mesh edit whose add-polygon call makes nothing; every tag is counted.
struct RefusingEdit {
  static st_GCorePolygon* AddPoly(st_MeshEditState*, unsigned int, st_GCorePolygon*, const char*, int,
                                  st_GCoreVertex* const*) {
    return nullptr;
  }
  static int PolTag(st_MeshEditState*, st_GCorePolygon*, unsigned int, const char*) {
    ++tags;
    return 0;
  }
  // Static because the edit's calls are plain function pointers without an object; the test
  // therefore resets it before use.
  static inline int tags = 0;
};

TEST(DimensionWriter, NoPolygonNoTag) {
  st_MeshEditOp op{};
  op.addPoly = &RefusingEdit::AddPoly;
  op.polTag = &RefusingEdit::PolTag;
  // Made-up addresses that are never dereferenced: the writer only passes the array on, and
  // AddPoly ignores it.
  st_GCoreVertex* ids[3] = {reinterpret_cast<st_GCoreVertex*>(8), reinterpret_cast<st_GCoreVertex*>(16),
                            reinterpret_cast<st_GCoreVertex*>(24)};
  RefusingEdit::tags = 0;
  // With three ids no kind fails the point count, so the null comes from AddPoly itself.
  for (e_DimKind kind : {kDimDistance, kDimAngle, kDimArea, kDimVolume})
    EXPECT_EQ(DimWritePolygon(&op, kind, ids, 3, 5, 0), nullptr);
  EXPECT_EQ(RefusingEdit::tags, 0);
  EXPECT_EQ(DimWritePolygon(nullptr, kDimDistance, ids, 2, 5, 0), nullptr);
}

TEST_F(DimensionTest, TooFewPointsOrPositionsThatAreNoNumbersWriteNothing) {
  // One point below the minimum for a distance and for an area, then no points at all.
  EXPECT_EQ(Write(kDimDistance, 1, 5, 0), nullptr);
  EXPECT_EQ(Write(kDimArea, 2, 5, 0), nullptr);
  EXPECT_EQ(Write(kDimVolume, 0, 5, 0), nullptr);
  EXPECT_TRUE(Dims().empty());
  // The refused writes added three points that DimWritePolygon does not take back; the point count
  // at the end needs a scene without them.
  host.ReplaceScene(modeler::Scene{});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The bad position stands second, so the final count also shows that the good point before it
  // left nothing behind.
  for (const Vec3<double>& bad : {Vec3<double>(nan, 0, 0), Vec3<double>(0, 0, INFINITY)}) {
    st_MeshEditOp* op = host.BeginEdit(OPSEL_GLOBAL, modeler::EditKind::kTool);
    ASSERT_NE(op, nullptr);
    const Vec3<double> at[3] = {Vec3<double>(0, 0, 0), bad, Vec3<double>(1, 1, 1)};
    EXPECT_EQ(DimWriteAt(op, kDimAngle, at, 3, 5, 0), nullptr);
    op->done(op->state, 0, 0);
  }
  EXPECT_TRUE(Dims().empty());
  EXPECT_EQ(PointCount(), 0);
}

// The shared panel values, through the Distance tool's panel.
class DimensionPanelTest : public MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    Top();
    Start("MENU_ZARVO2020_DistanceTool", &Activate_q_DistanceTool);
  }
  int Set(unsigned long cid, int v) { return SetDistance(Instance(), cid, &v); }
  int Get(unsigned long cid) {
    const auto* v = static_cast<const int*>(GetDistance(Instance(), cid));
    // -99 marks a null answer; it lies outside the units 0 to 12 and the colours -1 to 12, so it
    // cannot pass for a stored value.
    return v ? *v : -99;
  }
};

TEST_F(DimensionPanelTest, UnitIsTheNonNegativeRemainderOfValuePlus13) {
  // The last two expectations are worked out in long long because INT_MAX + 13 overflows an int;
  // they come to 10 and 2.
  struct Case {
    int typed, stored;
  } cases[] = {{0, 0}, {1, 1}, {4, 4}, {12, 12}, {13, 0}, {14, 1}, {-1, 12}, {-13, 0}, {-14, 12},
               {INT_MAX, static_cast<int>((INT_MAX + 13LL) % 13)}, {INT_MIN, static_cast<int>(((INT_MIN + 13LL) % 13 + 13) % 13)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Any integer is accepted and wrapped, so the answer is 2 even for the extremes.
    EXPECT_EQ(Set(kDistCtlUnit, c.typed), 2);
    EXPECT_EQ(Get(kDistCtlUnit), c.stored);
    EXPECT_EQ(DimUnitSystem(), c.stored);
  }
  // A stored fixed unit reaches the dimension unchanged.
  EXPECT_EQ(Set(kDistCtlUnit, 4), 2);
  // Two clicks one unit apart give the vector a length, without which no dimension is written.
  Click(V3(0, 0, 0));
  Click(V3(1, 0, 0));
  ASSERT_EQ(Dims().size(), 1u);
  EXPECT_EQ(Dims()[0].Tag(kDimTagUnit), "4");
  EXPECT_EQ(SetDistance(Instance(), kDistCtlUnit, nullptr), 0);
}

TEST_F(DimensionPanelTest, SketchColorTakesMinusOneToTwelveOnly) {
  // The order matters: 13, -2 and INT_MIN follow 12 and must leave it stored, and the closing 0
  // shows that zero is a colour and not "none".
  struct Case {
    int typed;
    int answer;
    int stored;
  } cases[] = {{7, 2, 7}, {-1, 2, -1}, {12, 2, 12}, {13, 0, 12}, {-2, 0, 12}, {INT_MIN, 0, 12}, {0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Set(kDimCtlColor, c.typed), c.answer);
    EXPECT_EQ(options->MeasureSketchColor, c.stored);
    EXPECT_EQ(Get(kDimCtlColor), c.stored);
    // Saved at once.
    EXPECT_EQ(SavedInt(&OptLeg::MeasureSketchColor), c.stored);
  }
  EXPECT_EQ(SetDistance(Instance(), kDimCtlColor, nullptr), 0);
  // Still the 0 of the last case, so the null value changed nothing.
  EXPECT_EQ(options->MeasureSketchColor, 0);
  // Colour -1 writes a dimension without COLR.
  EXPECT_EQ(Set(kDimCtlColor, -1), 2);
  Click(V3(0, 0, 0));
  Click(V3(1, 0, 0));
  ASSERT_EQ(Dims().size(), 1u);
  EXPECT_FALSE(Dims()[0].Has(kDimTagColor));
  // The unit is tagged independently of the colour, so only COLR is absent.
  EXPECT_EQ(Dims()[0].Tag(kDimTagUnit), "0");
}

}  // namespace
