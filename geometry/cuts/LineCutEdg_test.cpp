/*
 * Covers cutting an edge by a plane and the inherited insertion of ready-made cuts, which merges
 * near ones, snaps to the ends and keeps the order by t.
 */
#include "geometry/cuts/LineCutEdg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/curves/PRef.h"

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 0.001;

// The edge stores the addresses of a and b, so a copied Edge would still point into the one it
// came from.
struct Edge {
  PntP<double> a, b;
  LineCutEdg<double> l;
  Edge(const V3& p, const V3& q) : l(&a, &b, EdgTopo{3, 0, 2}) {
    a.AllocCp(p);
    b.AllocCp(q);
  }
};

TEST(LineCutEdg, CutWithPlane) {
  struct Case {
    const char* name;
    V3 p0, p1;
    bool cut;
    double lambda;
    V3 at;
  } cases[] = {
      {"crossing the interior", {0, 1, 0}, {10, 1, 0}, true, 0.4, {4, 1, 0}},
      {"ends on the normal line", {0, 0, 0}, {10, 0, 0}, false, 0, {}},
      {"through the start", {4, 1, 0}, {10, 1, 0}, false, 0, {}},
      {"through the end", {0, 1, 0}, {4, 1, 0}, false, 0, {}},
      {"parallel to the plane", {4, 1, 0}, {4, 5, 0}, false, 0, {}},
  };
  // The plane is x = 4, and the line along its normal is the x axis. An edge from x = 0 to 10 at y
  // = 1 is cut at 4 / 10 = 0.4; at y = 0 its ends lie on that line and it is refused.
  const BRay<double> plane(V3(4, 0, 0), V3(1, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edge e(c.p0, c.p1);
    // Starting at 7 shows both that a cut takes the current number and that a refusal leaves the
    // counter alone.
    NewPntCnt cnt{7};
    SegCut<double, V3>* cut = e.l.CutWithPlane(cnt, plane, kTol);
    ASSERT_EQ(cut != nullptr, c.cut);
    if (!c.cut) {
      EXPECT_EQ(e.l.cuts.count, 0);
      EXPECT_EQ(cnt.count, 7);
      continue;
    }
    EXPECT_DOUBLE_EQ(cut->t, c.lambda);
    EXPECT_NEAR((cut->pos - c.at).Len(), 0, 1e-12);
    EXPECT_EQ(cut->pnt, 7);
    EXPECT_EQ(cut->side, -1);
    EXPECT_EQ(cnt.count, 8);
    // The same plane again finds the cut already there.
    EXPECT_EQ(e.l.CutWithPlane(cnt, plane, kTol), nullptr);
    EXPECT_EQ(e.l.cuts.count, 1);
    EXPECT_EQ(cnt.count, 8);
  }
}

TEST(LineCutEdg, AddCutThreshCountsRepeatsAndSnapsEnds) {
  Edge e(V3(0, 0, 0), V3(10, 0, 0));
  SegCut<double, V3> c;
  c.t = 0.5;
  c.pos = V3(5, 0, 0);
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), 0);
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), 0);
  ASSERT_EQ(e.l.cuts.count, 1);
  // The repeat raised the count of the stored cut instead of adding a second one.
  EXPECT_EQ(e.l.cuts.items[0]->count, 2);
  // Near the start: a new cut exactly there, then found again.
  c.t = 0.00001;
  c.pos = V3(0.0001, 0, 0);
  c.pnt = 4;
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), 0);
  EXPECT_EQ(e.l.cuts.items[0]->t, 0.0);
  // Snapping to the end drops the point number 4 that was passed in.
  EXPECT_EQ(e.l.cuts.items[0]->pnt, -1);
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), 0);
  EXPECT_EQ(e.l.cuts.count, 2);
  // Sorted place.
  c.t = 0.7;
  c.pos = V3(7, 0, 0);
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), 2);
  c.t = 0.6;
  c.pos = V3(6, 0, 0);
  // The list holds 0, 0.5 and 0.7, so 0.6 takes index 2 and moves 0.7 up.
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), 2);
}

TEST(LineCutEdg, ZeroTolNeitherSnapsNorMerges) {
  Edge e(V3(0, 0, 0), V3(10, 0, 0));
  SegCut<double, V3> c;
  c.t = 0.00001;
  // 0.0001 from the start would snap under kTol = 0.001; with a tolerance of 0 it stays where it
  // is.
  c.pos = V3(0.0001, 0, 0);
  EXPECT_EQ(e.l.AddCutThresh(c, 0), 0);
  EXPECT_EQ(e.l.AddCutThresh(c, 0), 0);  // a tie goes in front
  EXPECT_EQ(e.l.cuts.count, 2);
  EXPECT_EQ(e.l.cuts.items[0]->t, 0.00001);
}

TEST(LineCutEdg, NonFiniteCutsAreRefused) {
  Edge e(V3(0, 0, 0), V3(10, 0, 0));
  SegCut<double, V3> c;
  c.t = 0.5;
  c.pos = V3(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  EXPECT_EQ(e.l.AddCutThresh(c, kTol), -1);
  EXPECT_EQ(e.l.cuts.count, 0);
  NewPntCnt cnt;
  Edge bad(V3(0, 1, 0), V3(std::numeric_limits<double>::quiet_NaN(), 1, 0));
  // The NaN end makes the fraction NaN, which fails the interior test.
  EXPECT_EQ(bad.l.CutWithPlane(cnt, BRay<double>(V3(4, 0, 0), V3(1, 0, 0)), kTol), nullptr);
}

}  // namespace
