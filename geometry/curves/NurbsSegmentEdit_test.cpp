#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RandomCurves_test.h"
#include "geometry/mesh/Points.h"

namespace {

using geom_test::MakeKnot;
using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;
using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
constexpr double kPi = std::numbers::pi;

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

void Add(Chain& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

// A segment over the given control points (weights 1 unless given, no
// points) and knots; closed from the knots.
std::unique_ptr<NSeg> Make(std::initializer_list<V3> cps, const BKnot<double>& k,
                           std::initializer_list<double> w = {}) {
  ObjectArray<PntPw<double>> a;
  a.Alloc(static_cast<int>(cps.size()));
  int i = 0;
  for (const V3& p : cps) a.items[i++].AllocCp(p);
  i = 0;
  for (double x : w) a.items[i++].ChangeWeight(x);
  return std::make_unique<NSeg>(a, k, -1, e_SegId{});
}

// The largest distance between the two segments' points at n parameters
// spread over their (equal) ranges.
double MaxGap(const Seg& a, const Seg& b, int n = 101) {
  double m = 0;
  for (int i = 0; i < n; ++i) {
    const double t = a.StartT() + (a.EndT() - a.StartT()) * i / (n - 1);
    m = std::max(m, (At(a, t) - At(b, t)).Len());
  }
  return m;
}

// A random cubic over n control points (points i, weights in [0.5, 2]).
std::unique_ptr<NSeg> RandomCubic(std::mt19937& rng, int n, bool closed) {
  const BKnot<double> k = closed ? geom_test::RandomClosedKnot(rng, 3, n - 3) : geom_test::RandomOpenKnot(rng, 3, n, 1);
  const ObjectArray<PntPw<double>> a = geom_test::RandomPoints<PntPw<double>>(rng, n, 3, closed);
  return std::make_unique<NSeg>(a, k, -1, e_SegId{});
}

// --------------------------------------------------------- knot operations

TEST(NurbsEdit, CloneInsertKnotTwiceAtTheMiddleOfABezierCubic) {
  auto s = Make({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1}),
                {1, 0.5, 2, 1});
  DynamicArray<double> ts;
  ts.Add(0.5, 2);
  ts.Add(0.5, 2);
  std::unique_ptr<Seg> c(s->CloneInsertKnot(ts));
  ASSERT_EQ(c->Count(), 6);
  const BKnot<double>& k = *c->Knot();
  ASSERT_EQ(k.count, 10);
  EXPECT_EQ(k[4], 0.5);
  EXPECT_EQ(k[5], 0.5);
  EXPECT_NE(k[6], 0.5);
  EXPECT_LT(MaxGap(*s, *c), 1e-12);
  EXPECT_EQ(s->Count(), 4);  // the source is untouched
}

TEST(NurbsEdit, CloneInsertKnotIntoAClosedCubicKeepsItPeriodic) {
  std::mt19937 rng(21);
  auto s = RandomCubic(rng, 8, true);
  DynamicArray<double> ts;
  ts.Add(s->StartT() + 0.01, 2);
  ts.Add(0.5 * (s->StartT() + s->EndT()), 2);
  std::unique_ptr<Seg> c(s->CloneInsertKnot(ts));
  EXPECT_EQ(c->Count(), 10);
  EXPECT_TRUE(c->closed);
  EXPECT_LT(MaxGap(*s, *c), 1e-12);
}

TEST(NurbsEdit, CloneRemoveKnotRemovesFromTheLastIndexListedToTheFirst) {
  auto s = Make({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1}));
  DynamicArray<double> ts;
  for (double v : {0.3, 0.5, 0.7}) ts.Add(v, 3);
  std::unique_ptr<Seg> refined(s->CloneInsertKnot(ts));
  ASSERT_EQ(refined->Knot()->count, 11);
  DynamicArray<int> idx;
  idx.Add(4, 2);  // 0.3
  idx.Add(6, 2);  // 0.7; removed first, so index 4 still names 0.3
  std::unique_ptr<Seg> c(refined->CloneRemoveKnot(idx));
  const BKnot<double>& k = *c->Knot();
  ASSERT_EQ(k.count, 9);
  EXPECT_EQ(k[4], 0.5);
  EXPECT_EQ(c->Count(), 5);
  EXPECT_LT(MaxGap(*s, *c), 1e-12);

  // An index at a clamped end or beyond is refused.
  for (int i : {0, 3, 7, 99, -1}) {
    SCOPED_TRACE(i);
    DynamicArray<int> bad;
    bad.Add(i, 1);
    EXPECT_EQ(refined->CloneRemoveKnot(bad), nullptr);
  }
}

TEST(NurbsEdit, CloneDegElevateOfAQuadraticArcKeepsItsEndsAndShape) {
  Chain circle;
  NSeg::CircleCS(circle, 2);
  NSeg& arc = static_cast<NSeg&>(*circle.items[1]);
  arc.cp[0].pnt = 7;
  arc.cp[0].state = 2;
  arc.cp[2].pnt = 9;
  arc.id = 5;
  arc.RefreshBox();
  std::unique_ptr<Seg> c(arc.CloneDegElevate(3));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Degree(), 3);
  EXPECT_EQ(c->Count(), 4);
  EXPECT_EQ(c->Pnt(0), 7);
  EXPECT_EQ(c->PC(0).state, 2);
  EXPECT_EQ(c->Pnt(3), 9);
  EXPECT_EQ(c->id, 5);
  EXPECT_TRUE(c->box.isSet);
  EXPECT_EQ(c->box.max, arc.box.max);
  EXPECT_EQ(c->bubble.axis, -1);
  EXPECT_FALSE(c->closed);
  EXPECT_LT(MaxGap(arc, *c), 1e-12);
  // Its own degree gives a copy; beyond 3 nothing.
  std::unique_ptr<Seg> same(arc.CloneDegElevate(2));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->Degree(), 2);
  EXPECT_EQ(arc.CloneDegElevate(4), nullptr);
}

TEST(NurbsEdit, SetKnotAcceptsOnlyAVectorThatFitsTheControlPoints) {
  auto s = Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, MakeKnot(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  EXPECT_FALSE(s->SetKnot(MakeKnot(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1, 1})));
  EXPECT_EQ(s->Degree(), 3);
  EXPECT_TRUE(s->SetKnot(MakeKnot(2, {0, 0, 0, 0.3, 0.6, 1, 1, 1})));
  EXPECT_EQ(s->Degree(), 2);
  EXPECT_EQ(s->Knot()->count, 8);
}

// ---------------------------------------------------------- unification

TEST(NurbsEdit, UnifyKnotsRaisesAndRefinesToOneVector) {
  Chain c;
  Add(c, Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1})).release());
  Add(c, Make({{2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}}, MakeKnot(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}))
             .release());
  const std::unique_ptr<Seg> before0(c.items[0]->Clone());
  const std::unique_ptr<Seg> before1(c.items[1]->Clone());
  bool flag = false;
  NSeg::UnifyKnots(c, flag);
  const BKnot<double> want = MakeKnot(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(c.items[j]->Knot()->IsEqualKnot(want));
    EXPECT_EQ(c.items[j]->Count(), 5);
  }
  EXPECT_LT(MaxGap(*before0, *c.items[0]), 1e-12);
  EXPECT_LT(MaxGap(*before1, *c.items[1]), 1e-12);
}

TEST(NurbsEdit, UnifyKnotsSnapsKnotsThatDifferByRoundingOnly) {
  Chain c;
  Add(c, Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, MakeKnot(2, {0, 0, 0, 0.5, 1, 1, 1})).release());
  Add(c, Make({{3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}}, MakeKnot(2, {0, 0, 0, 0.50000000001, 1, 1, 1})).release());
  bool flag = false;
  NSeg::UnifyKnots(c, flag);
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(c.items[j]->Knot()->count, 7);
    EXPECT_EQ((*c.items[j]->Knot())[3], 0.5);
  }
}

TEST(NurbsEdit, UnifyTurnsLinesIntoNurbsOfTheChainsDegree) {
  Chain c;
  auto* l = new LineSegment<double>(V3(0, 0, 0), V3(0, 2, 0), 3, 4, 11);
  Add(c, l);
  Add(c, Make({{0, 2, 0}, {1, 3, 0}, {2, 2, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1})).release());
  NSeg::Unify(c, SegType_Nurbs);
  ASSERT_EQ(c.items[0]->SegType(), SegType_Nurbs);
  EXPECT_EQ(c.items[0]->Degree(), 2);
  EXPECT_EQ(c.items[0]->Count(), 3);
  EXPECT_EQ(c.items[0]->Pnt(0), 3);
  EXPECT_EQ(c.items[0]->Pnt(2), 4);
  EXPECT_EQ(c.items[0]->id, -1);
  EXPECT_LT((At(*c.items[0], 0.5) - V3(0, 1, 0)).Len(), 1e-12);
}

// ----------------------------------------------------- transforms, points

TEST(NurbsEdit, RotateAcw2DTurnsXyAndKeepsWeightAndZ) {
  auto s = Make({{1, 0, 3}, {2, 2, 1}, {0, 1, -1}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}), {0.5, 1, 2});
  s->RotateAcw2D(kPi / 2);
  const V3 p = s->PC(0).CalcCp();
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  EXPECT_EQ(p.z, 3);
  EXPECT_EQ(s->Weight(0), 0.5);
}

TEST(NurbsEdit, CloneWorldToCsRefusesAnUnknownMode) {
  auto s = Make({{1, 0, 3}, {2, 2, 1}, {0, 1, -1}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  CSys<double> cs;
  EXPECT_EQ(s->CloneWorldToCs(cs, static_cast<e_CloneP>(2)), nullptr);
  EXPECT_EQ(s->CloneCsToWorld(cs, static_cast<e_CloneP>(-1)), nullptr);
}

TEST(NurbsEdit, RefreshNoPntOfAClosedCubicSharesTheRepeatsPoints) {
  std::mt19937 rng(3);
  auto s = RandomCubic(rng, 7, true);
  s->ClearPnt();
  Points<double> pts;
  s->RefreshNoPnt(pts);
  EXPECT_EQ(PointCount(pts), 4);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(s->Pnt(4 + j), s->Pnt(j));
  for (int j = 0; j < 4; ++j) EXPECT_EQ(PointPosition(pts, s->Pnt(j)), s->PC(j).CalcCp());
}

TEST(NurbsEdit, ResetKeepsTheClosedFlag) {
  std::mt19937 rng(4);
  auto s = RandomCubic(rng, 7, true);
  s->id = 3;
  s->Reset();
  EXPECT_TRUE(s->closed);
  EXPECT_EQ(s->Count(), 0);
  EXPECT_EQ(s->id, -1);
}

// ------------------------------------------------------ interactive edits

TEST(NurbsEdit, DragFootPntWghtNeedsThreePointsAndAPositiveWeight) {
  NSeg line(V3(0, 0, 0), V3(2, 0, 0));
  EXPECT_EQ(line.DragFootPntWght(V3(1, 1, 0), 0.5, static_cast<e_PAxis>(6)), -1);

  // The quadratic pulls towards its middle point: drag the curve point at
  // 0.5 halfway to it.
  auto s = Make({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  const V3 c = At(*s, 0.5);  // (1, 1, 0)
  EXPECT_EQ(s->DragFootPntWght(V3(1, 1.5, 0), 0.5, static_cast<e_PAxis>(6)), 1);
  EXPECT_GT(s->Weight(1), 1);
  EXPECT_EQ(s->Weight(0), 1);  // point-less neighbours keep their weights
  EXPECT_EQ(s->Weight(2), 1);
  EXPECT_NEAR(At(*s, 0.5).y, 1.5, 1e-12);
  EXPECT_EQ(At(*s, 0.5).x, c.x);

  // Dragged so far back that the weight would not stay positive: nothing
  // changes.
  auto t = Make({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(t->DragFootPntWght(V3(1, -50, 0), 0.5, static_cast<e_PAxis>(6)), -1);
  EXPECT_EQ(t->Weight(1), 1);
  // Measured in the view plane: the depth of the target does not count.
  EXPECT_EQ(t->DragFootPntWght(V3(1, 1.5, 40), 0.5, PAXIS_PZ), 1);
  EXPECT_NEAR(At(*t, 0.5).y, 1.5, 1e-12);
}

TEST(NurbsEdit, DragFootPntWghtChangesEveryUseOfTheSharedPoint) {
  auto s = Make({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 2, 0}}, MakeKnot(2, {0, 0, 0, 0.5, 1, 1, 1}));
  s->cp[1].pnt = 6;
  s->cp[3].pnt = 6;
  s->cp[2].pnt = 8;
  const int k = s->DragFootPntWght(V3(1, 2, 0), 0.2, static_cast<e_PAxis>(6));
  ASSERT_EQ(k, 1);
  EXPECT_NE(s->Weight(1), 1);
  EXPECT_EQ(s->Weight(3), s->Weight(1));
  EXPECT_EQ(s->Weight(2), 1);
}

TEST(NurbsEdit, ReposCpMovesTheCurvePointOntoTheTargetAndTheClosedRepeatAlong) {
  auto s = Make({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, MakeKnot(2, {0, 0, 0, 1, 1, 1}));
  const IdxItem<double> item{1, 0.5};
  const double d = s->ReposCP(V3(1, 3, 0), item, s->TpCount());
  EXPECT_NEAR(d, 2, 1e-12);
  EXPECT_LT((At(*s, 0.5) - V3(1, 3, 0)).Len(), 1e-12);
  EXPECT_NEAR(s->CalcReposCpRatio(IdxItem<double>{0, 0.0}), 1, 1e-15);

  std::mt19937 rng(5);
  auto c = RandomCubic(rng, 7, true);
  const V3 before = c->PC(1).CalcCp();
  c->ReposCP(V3(5, 5, 5), IdxItem<double>{1, c->CalcIsoT(1)}, c->TpCount());
  EXPECT_NE(c->PC(1).CalcCp(), before);
  EXPECT_EQ(c->PC(1).CalcCp(), c->PC(1 + c->TpCount()).CalcCp());
  EXPECT_EQ(c->ReposCP(V3(), IdxItem<double>{99, 0.5}, 4), 0);
}

// ------------------------------------------------------------- invariants

TEST(NurbsEdit, RandomCubicsKeepTheirPointsUnderEdits) {
  std::mt19937 rng(2026);
  CSys<double> cs;
  cs.AllocI(V3(1, -2, 0.5), V3(1, 2, 3), V3(0, 0, 1));
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    auto open = RandomCubic(rng, 5 + trial % 6, false);
    auto closed = RandomCubic(rng, 6 + trial % 5, true);

    std::unique_ptr<Seg> rev(open->Clone());
    rev->Reverse();
    double gap = 0;
    for (int i = 0; i <= 50; ++i) {
      const double t = i / 50.0;
      gap = std::max(gap, (At(*open, t) - At(*rev, 1 - t)).Len());
    }
    EXPECT_LT(gap, 1e-12);

    // Shifted by k knots the closed curve runs over [U[p+k], ...]: the same
    // points, continued by the period.
    std::unique_ptr<Seg> shifted(closed->Clone());
    shifted->ShiftClosed(1 + trial % 3);
    gap = 0;
    for (int i = 0; i <= 50; ++i) {
      const double t = shifted->StartT() + (shifted->EndT() - shifted->StartT()) * i / 50.0;
      gap = std::max(gap, (At(*shifted, t) - At(*closed, closed->CalcValidT(t))).Len());
    }
    EXPECT_LT(gap, 1e-12);

    // Cubics cannot go higher: a quadratic over the open cubic's points is
    // raised to 3.
    auto quad = std::make_unique<NSeg>(open->cp, geom_test::RandomOpenKnot(rng, 2, open->Count(), 2), -1,
                                       e_SegId{});
    std::unique_ptr<Seg> elevated(quad->CloneDegElevate(3));
    ASSERT_NE(elevated, nullptr);
    EXPECT_LT(MaxGap(*quad, *elevated), 1e-12);

    std::unique_ptr<Seg> local(closed->CloneWorldToCs(cs, CloneP_Pnt));
    std::unique_ptr<Seg> world(local->CloneCsToWorld(cs, CloneP_Pnt));
    EXPECT_LT(MaxGap(*closed, *world), 1e-12);
    EXPECT_EQ(world->Pnt(2), closed->Pnt(2));

    Chain c;
    Add(c, open->Clone());
    Add(c, quad->Clone());
    Add(c, RandomCubic(rng, 4 + trial % 3, false).release());
    Chain before(c);
    bool flag = false;
    NSeg::UnifyKnots(c, flag);
    for (int j = 0; j < c.count; ++j) {
      EXPECT_TRUE(c.items[j]->Knot()->IsEqualKnot(*c.items[0]->Knot()));
      EXPECT_LT(MaxGap(*before.items[j], *c.items[j]), 1e-12);
    }
  }
}

}  // namespace
