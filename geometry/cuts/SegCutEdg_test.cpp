#include "geometry/cuts/SegCutEdg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/cuts/CutSearchImpl.h"
#include "geometry/cuts/SegCutEdgOrient.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"

namespace {

using V3 = Vec3<double>;
using Cut = SegCut<double, V3>;
constexpr double kTol = 0.001;

std::unique_ptr<BezierSegment<double>> Cubic(const V3& a, const V3& b, const V3& c, const V3& d) {
  PntP<double> r[4];
  r[0].AllocCp(a);
  r[1].AllocCp(b);
  r[2].AllocCp(c);
  r[3].AllocCp(d);
  auto s = std::make_unique<BezierSegment<double>>();
  s->AllocBezier(r[0], r[1], r[2], r[3]);
  return s;
}

TEST(SegCutEdg, CrossingEdgesShareOneNewNumber) {
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0)), b(V3(1, -1, 0), V3(1, 1, 0)), c(V3(0, -1, 0), V3(2, 1, 0));
  SegCutEdg<double> la(&a), lb(&b), lc(&c);
  NewPntCnt cnt{10};
  EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, PAXIS_PZ, kTol, kTol), 1);
  ASSERT_EQ(la.cuts.count, 1);
  ASSERT_EQ(lb.cuts.count, 1);
  EXPECT_EQ(la.cuts.items[0]->pnt, 10);
  EXPECT_EQ(lb.cuts.items[0]->pnt, 10);
  EXPECT_EQ(cnt.count, 11);
  // c crosses a at the same place: it takes the number a's cut has.
  EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, lc, la, false, PAXIS_PZ, kTol, kTol), 1);
  ASSERT_EQ(lc.cuts.count, 1);
  EXPECT_EQ(lc.cuts.items[0]->pnt, 10);
  EXPECT_EQ(la.cuts.count, 1);
  EXPECT_EQ(la.cuts.items[0]->count, 2);
  EXPECT_EQ(cnt.count, 11);
}

// Dense offsets cross at angles far below the parallel threshold: such
// crossings were taken for overlaps and missed.
TEST(SegCutEdg, NearlyParallelChordsStillCross) {
  for (double slope : {5e-5, 1e-7, -3e-6}) {
    SCOPED_TRACE(slope);
    LineSegment<double> a(V3(0, 0, 0), V3(10, 0, 0)), b(V3(0, -4 * slope, 0), V3(10, 6 * slope, 0));
    SegCutEdg<double> la(&a), lb(&b);
    NewPntCnt cnt{0};
    EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, true, PAXIS_PZ, 1e-12, 1e-12), 1);
    ASSERT_EQ(la.cuts.count, 1);
    ASSERT_EQ(lb.cuts.count, 1);
    EXPECT_NEAR(la.cuts.items[0]->pos.x, 4, 1e-9);
    EXPECT_NEAR(la.cuts.items[0]->t, 0.4, 1e-12);
    EXPECT_EQ(la.cuts.items[0]->pnt, lb.cuts.items[0]->pnt);
  }
  // Parallel and apart: still nothing.
  LineSegment<double> a(V3(0, 0, 0), V3(10, 0, 0)), c(V3(0, 1e-6, 0), V3(10, 1e-6, 0));
  SegCutEdg<double> la(&a), lc(&c);
  NewPntCnt cnt{0};
  EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lc, true, PAXIS_PZ, 1e-12, 1e-12), 0);
}

// The parallel flag of two lines, by their angle, at lengths whose squares'
// product overflows or underflows, or spans the range: the same answers as
// for two lines of unit length.
TEST(SegCutEdg, LinePairParallelByAngleAtEveryScale) {
  struct Case {
    double angle;
    bool parallel;
  };
  // Around the limit of 1e-4 and around the angle (about 3.2e-4) below
  // which the test of the squares no longer answers alone: both sides of
  // each give the limit's answer.
  const Case cases[] = {{0, true},          {3e-5, true},      {0.9999e-4, true},        {1.0001e-4, false},
                        {3.1e-4, false},    {3.2e-4, false},   {1e-3, false},            {0.3, false},
                        {1.5707963, false}, {3.1415926, true}, {3.141592653589793, true}, {3.13, false},
                        {3.141592653589793 - 3.2e-4, false}, {3.141592653589793 - 0.9999e-4, true}};
  const std::pair<double, double> lengths[] = {{1, 1},         {1e150, 1e-150},  {1.2e77, 1.2e77},
                                               {1e-77, 1e-77}, {1e-150, 1e100}, {3e-5, 7e4}};
  for (const auto& [lenA, lenB] : lengths)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << lenA << " " << lenB << " " << c.angle);
      const V3 o = V3(0.25, 0.5, 0) * std::min(lenA, lenB);
      LineSegment<double> a(o, o + V3(lenA, 0, 0));
      LineSegment<double> b(o, o + V3(std::cos(c.angle) * lenB, std::sin(c.angle) * lenB, 0));
      cutsearch::LinePair<double> pair;
      ASSERT_TRUE(cutsearch::SetUpLinePair(pair, a, b, false));
      EXPECT_EQ(pair.parallel, c.parallel);
    }
}

TEST(SegCutEdg, DifferentNumbersStayAndGiveNothing) {
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0)), b(V3(1, -1, 0), V3(1, 1, 0));
  SegCutEdg<double> la(&a), lb(&b);
  Cut ca, cb;
  ca.t = 0.5;
  ca.pos = V3(1, 0, 0);
  ca.pnt = 1;
  cb.t = 0.5;
  cb.pos = V3(1, 0, 0);
  cb.pnt = 2;
  la.AddCutThresh(ca, kTol);
  lb.AddCutThresh(cb, kTol);
  NewPntCnt cnt;
  EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, PAXIS_PZ, kTol, kTol), 0);
  EXPECT_EQ(la.cuts.items[0]->pnt, 1);
  EXPECT_EQ(lb.cuts.items[0]->pnt, 2);
}

TEST(SegCutEdg, SharedEndPointIsNoCrossing) {
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0), 0, 1, -1), b(V3(2, 0, 0), V3(2, 2, 0), 1, 2, -1);
  SegCutEdg<double> la(&a), lb(&b);
  NewPntCnt cnt;
  EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, PAXIS_PZ, kTol, kTol), 0);
  EXPECT_EQ(la.cuts.count + lb.cuts.count, 0);
}

// The crossing from ends read once a line must be the crossing of the two
// segments, cut for cut and bit for bit, in every branch the set-up takes.
TEST(SegCutEdg, LineEndsCrossAsTheirSegmentsDo) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    V3 a0, a1, b0, b1;
  };
  std::vector<Case> cases = {
      {V3(0, 0, 0), V3(2, 0, 0), V3(1, -1, 0), V3(1, 1, 0)},          // a plain crossing
      {V3(0, 0, 0), V3(2, 0, 0), V3(2, 0, 0), V3(2, 2, 0)},           // a shared end
      {V3(0, 0, 0), V3(2, 0, 0), V3(-1, 1, 0), V3(0, 0, 0)},          // the other shared end
      {V3(0, 0, 0), V3(2, 0, 0), V3(1, 0, 0), V3(3, 0, 0)},           // overlapping, parallel
      {V3(0, 0, 0), V3(10, 0, 0), V3(0, -4e-7, 0), V3(10, 6e-7, 0)},  // nearly parallel, crossing
      {V3(0, 0, 0), V3(2, 0, 0), V3(2 + 1e-4, -1, 0), V3(2 + 1e-4, 1, 0)},  // passing the end within tol
      {V3(0, 0, 0), V3(0, 0, 0), V3(-1, -1, 0), V3(1, 1, 0)},         // a zero-length line
      {V3(0, 0, 0), V3(nan, 0, 0), V3(1, -1, 0), V3(1, 1, 0)},        // an end not a number
      {V3(0, 0, 0), V3(2, 0, 0), V3(1, -inf, 0), V3(1, 1, 0)},        // an infinite end
      {V3(0, 0, 0), V3(2, 0, 0), V3(1, -1, 0), V3(1, 1, nan)},        // a height not a number
      {V3(-1e308, 0, 0), V3(1.7e308, 0, 0), V3(1, -1, 0), V3(1, 1, 0)},  // finite ends, a chord that overflows
  };
  std::mt19937 rng(977);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int k = 0; k < 200; ++k) {
    const V3 p(u(rng), u(rng), 0), q(u(rng), u(rng), 0);
    // Neighbours and near neighbours of a chain: b starts at or near a's end.
    const V3 r = k % 3 == 0 ? q : q + V3(1e-3 * u(rng), 1e-3 * u(rng), 0);
    cases.push_back({p, q, r, V3(u(rng), u(rng), 0)});
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    for (const bool chain : {false, true}) {
      SCOPED_TRACE(testing::Message() << "case " << c << (chain ? " in a chain" : ""));
      const Case& k = cases[c];
      LineSegment<double> a(k.a0, k.a1), b(k.b0, k.b1);
      SegCutEdg<double> la(&a), lb(&b), ea(&a), eb(&b);
      NewPntCnt viaSegs{5}, viaEnds{5};
      const int n = SegCutEdg<double>::IntersectLineSeg(viaSegs, la, lb, chain, PAXIS_PZ, kTol, kTol);
      const int m = SegCutEdg<double>::IntersectLineEnds(viaEnds, ea, SegCutEdg<double>::EndsOf(a), eb,
                                                         SegCutEdg<double>::EndsOf(b), chain, PAXIS_PZ, kTol, kTol);
      EXPECT_EQ(m, n);
      EXPECT_EQ(viaEnds.count, viaSegs.count);
      for (const auto& [x, y] : {std::pair{&la, &ea}, std::pair{&lb, &eb}}) {
        ASSERT_EQ(y->cuts.count, x->cuts.count);
        for (int i = 0; i < x->cuts.count; ++i) {
          const Cut& cx = *x->cuts.items[i];
          const Cut& cy = *y->cuts.items[i];
          EXPECT_EQ(std::memcmp(&cx.t, &cy.t, sizeof cx.t), 0);
          EXPECT_EQ(std::memcmp(&cx.pos, &cy.pos, sizeof cx.pos), 0);
          EXPECT_EQ(cy.pnt, cx.pnt);
          EXPECT_EQ(cy.side, cx.side);
          EXPECT_EQ(cy.count, cx.count);
        }
      }
    }
  }
}

TEST(SegCutEdg, OverlapCutsCarryNoNumber) {
  LineSegment<double> a(V3(0, 0, 0), V3(2, 0, 0)), b(V3(1, 0, 0), V3(3, 0, 0));
  SegCutEdg<double> la(&a), lb(&b);
  NewPntCnt cnt;
  EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, PAXIS_FREE, kTol, kTol), 1);
  ASSERT_EQ(la.cuts.count, 1);
  ASSERT_EQ(lb.cuts.count, 1);
  EXPECT_EQ(la.cuts.items[0]->pos, V3(1, 0, 0));
  EXPECT_EQ(lb.cuts.items[0]->pos, V3(2, 0, 0));
  EXPECT_EQ(la.cuts.items[0]->pnt, -1);
  EXPECT_EQ(cnt.count, 0);
}

TEST(SegCutEdg, CurvesCrossOnceAndSameCurvesNever) {
  auto a = Cubic(V3(0, 0, 0), V3(1, 1, 0), V3(2, -1, 0), V3(3, 0, 0));
  auto b = Cubic(V3(1.5, -2, 5), V3(1.6, -1, 5), V3(1.4, 1, 5), V3(1.5, 2, 5));
  auto rev = Cubic(V3(3, 0, 0), V3(2, -1, 0), V3(1, 1, 0), V3(0, 0, 0));
  struct Case {
    const char* name;
    BaseSegment<double>* other;
    e_PAxis axis;
    int found;
  } cases[] = {
      {"crossing in the view", b.get(), PAXIS_PZ, 1},
      {"apart in space", b.get(), PAXIS_FREE, 0},
      {"same control points reversed", rev.get(), PAXIS_PZ, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegCutEdg<double> la(a.get()), lb(c.other);
    NewPntCnt cnt;
    EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, c.axis, kTol, kTol), c.found);
    EXPECT_EQ(la.cuts.count, c.found);
    EXPECT_EQ(lb.cuts.count, c.found);
    if (c.found) {
      EXPECT_EQ(la.cuts.items[0]->pnt, lb.cuts.items[0]->pnt);
      EXPECT_NEAR(la.cuts.items[0]->pos.x, 1.5, 0.01);
    }
  }
}

// A line and a parabola dipping just below it: near the dip the pieces of
// both stay close over a stretch that narrows only as the square root of the
// piece size, so at a fine tolerance the surviving pieces can outgrow the
// lists' cap (4e-6 does) before the two crossings part. Both crossings still
// come, once each, numbered alike on both curves.
TEST(SegCutEdg, PieceCapBindsNearADipAndBothCrossingsStillCome) {
  auto line = Cubic(V3(-1, 0, 0), V3(-1.0 / 3, 0, 0), V3(1.0 / 3, 0, 0), V3(1, 0, 0));
  struct Case {
    const char* name;
    double dip;  // the parabola is y = x^2 - dip
    std::vector<double> xs;
  } cases[] = {
      {"dip 1e-4", 1e-4, {-0.01, 0.01}},
      {"dip 4e-6", 4e-6, {-0.002, 0.002}},
      {"dip 1e-6", 1e-6, {-0.001, 0.001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double d = c.dip;
    auto par = Cubic(V3(-1, 1 - d, 0), V3(-1.0 / 3, -1.0 / 3 - d, 0), V3(1.0 / 3, -1.0 / 3 - d, 0), V3(1, 1 - d, 0));
    SegCutEdg<double> la(line.get()), lb(par.get());
    NewPntCnt cnt{0};
    const double tol = 1e-8;
    EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, PAXIS_PZ, tol, tol), static_cast<int>(c.xs.size()));
    ASSERT_EQ(la.cuts.count, static_cast<int>(c.xs.size()));
    ASSERT_EQ(lb.cuts.count, static_cast<int>(c.xs.size()));
    for (std::size_t k = 0; k < c.xs.size(); ++k) {
      const Cut& ca = *la.cuts.items[k];
      bool paired = false;
      for (int j = 0; j < lb.cuts.count; ++j) paired = paired || lb.cuts.items[j]->pnt == ca.pnt;
      EXPECT_TRUE(paired);
      EXPECT_NEAR(ca.pos.y, 0, 1e-6);
      bool near = false;
      for (double x : c.xs) near = near || std::abs(ca.pos.x - x) < 1e-5;
      EXPECT_TRUE(near) << ca.pos.x;
    }
  }
}

TEST(SegCutEdg, CurvesEnormousAgainstTheToleranceStillMeetOnce) {
  // Cubics of size S crossing at (S/2, S/4); the tolerances are far below
  // what such coordinates resolve, so the search works to their rounding.
  for (double S : {1e3, 1e12, 1e15, 1e150}) {
    SCOPED_TRACE(S);
    auto a = Cubic(V3(0, 0, 0), V3(S / 3, S / 3, 0), V3(2 * S / 3, S / 3, 0), V3(S, 0, 0));
    auto b = Cubic(V3(S / 2, -S, 0), V3(S / 2, -S / 3, 0), V3(S / 2, S / 3, 0), V3(S / 2, S, 0));
    SegCutEdg<double> la(a.get()), lb(b.get());
    NewPntCnt cnt;
    EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, PAXIS_PZ, 1e-4, 1e-4), 1);
    ASSERT_EQ(la.cuts.count, 1);
    ASSERT_EQ(lb.cuts.count, 1);
    EXPECT_EQ(la.cuts.items[0]->pnt, lb.cuts.items[0]->pnt);
    EXPECT_NEAR(la.cuts.items[0]->t, 0.5, 1e-9);
    EXPECT_NEAR(lb.cuts.items[0]->t, 0.625, 1e-9);
    EXPECT_NEAR(la.cuts.items[0]->pos.x / S, 0.5, 1e-9);
    EXPECT_NEAR(la.cuts.items[0]->pos.y / S, 0.25, 1e-9);
  }
}

// A line against a cubic running out along that line and back (its inner
// control points on it): the pieces of both run together, the search stops
// at the cap, and the long piece lists are searched through their chords'
// boxes. All chords lie on one line; for two far apart, the crossing's
// fractions are rounding and may land in [0, 1], and such pairs must still
// be met as the full pair loop meets them. (Passing over them changed these
// counts, and once a chain offset of such a spike.) The counts are the full
// loop's.
TEST(SegCutEdg, CappedSearchOfCurvesOnOneLineMeetsThePairsTheFullLoopMeets) {
  VectorArray<V3, double> q;
  for (const V3& p : {V3(0, 0, 0), V3(0, 0, 0), V3(2, 3, 0.5), V3(0, 0, 0)}) q.Add(p, 4);
  NurbsSegment<double> spike;
  spike.AllocSeg(q, nullptr, 3, false);
  struct Case {
    double from;  // the line runs from (1, 1.5, 0.25) times from to the tip
    double tol;
    int found, cutsLine, cutsSpike;
  } cases[] = {
      {0.01, 1e-4, 1572, 1572, 1573},
      {0.123, 1e-6, 1757, 1757, 1757},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    NurbsSegment<double> line(V3(c.from, 1.5 * c.from, 0.25 * c.from), V3(2, 3, 0.5));
    SegCutEdg<double> ll(&line), ls(&spike);
    NewPntCnt cnt{0};
    EXPECT_EQ(SegCutEdg<double>::IntersectSeg(cnt, ll, ls, false, PAXIS_PZ, c.tol, c.tol), c.found);
    EXPECT_EQ(ll.cuts.count, c.cutsLine);
    EXPECT_EQ(ls.cuts.count, c.cutsSpike);
    for (int k = 0; k < ls.cuts.count; ++k) {
      const Cut& cut = *ls.cuts.items[k];
      EXPECT_NEAR(cut.pos.y, 1.5 * cut.pos.x, 10 * c.tol);
    }
  }
}

TEST(SegCutEdg, WeldRenumbersEverywhere) {
  LineSegment<double> s(V3(0, 0, 0), V3(10, 0, 0));
  Container<SegCutEdg<double>> A, B;
  SegCutEdg<double> proto(&s);
  A.AddClones(proto, 2);
  B.AddClones(proto, 1);
  auto add = [](SegCutEdg<double>& l, double t, const V3& p, int no) {
    Cut c;
    c.t = t;
    c.pos = p;
    c.pnt = no;
    l.AddCutThresh(c, 0);
  };
  add(*A.items[0], 0.5, V3(5, 0, 0), 1);
  add(*A.items[0], 0.5, V3(5, 0, 0), 2);  // same position, another number
  add(*A.items[1], 0.3, V3(3, 0, 0), 2);
  add(*B.items[0], 0.4, V3(4, 0, 0), 2);
  add(*B.items[0], 0.6, V3(6, 0, 0), -1);
  add(*B.items[0], 0.6, V3(6, 0, 0), 7);
  SegCutEdg<double>::WeldCutsShaPnt(A, B);
  EXPECT_EQ(A.items[0]->cuts.items[0]->pnt, A.items[0]->cuts.items[1]->pnt);
  const int welded = A.items[0]->cuts.items[0]->pnt;
  EXPECT_EQ(A.items[1]->cuts.items[0]->pnt, welded);
  EXPECT_EQ(B.items[0]->cuts.items[0]->pnt, welded);
  // An unnumbered cut joins its twin's number and renumbers nothing else.
  EXPECT_EQ(B.items[0]->cuts.items[1]->pnt, 7);
  EXPECT_EQ(B.items[0]->cuts.items[2]->pnt, 7);
}

TEST(SegCutEdg, SetCutsOrientLoop) {
  LineSegment<double> s0(V3(0, 0, 0), V3(10, 0, 0)), s1(V3(5, -5, 0), V3(5, 5, 0));
  struct Case {
    const char* name;
    int o0, o1;
    double t0, t1;
    int side0, side1;
  } cases[] = {
      {"start and interior", 1, 1, 0.0, 0.5, 0, 1},
      {"end and interior", 1, 1, 1.0, 0.5, 1, 0},
      {"no orientation", -1, -1, 0.0, 0.5, -1, -1},
      {"both interior", 1, 1, 0.5, 0.5, 1, 0},
      {"both interior, one unset", 1, -1, 0.5, 0.5, 1, 0},
      {"both interior, reversed loop", 0, 0, 0.5, 0.5, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container<SegCutEdg<double>> lists;
    lists.AddClones(SegCutEdg<double>(&s0), 1);
    lists.AddClones(SegCutEdg<double>(&s1), 1);
    lists.items[0]->orient = c.o0;
    lists.items[1]->orient = c.o1;
    const double ts[2] = {c.t0, c.t1};
    for (int i = 0; i < 2; ++i) {
      Cut* cut = new Cut;
      cut->t = ts[i];
      lists.items[i]->seg->CalcPnt(cut->pos, ts[i]);
      lists.items[i]->cuts.items =
          MoveItemToCont(lists.items[i]->cuts.items, lists.items[i]->cuts.count, lists.items[i]->cuts.capacity, cut, 1);
    }
    StaticArray<Vec2<int>, 0, 2> refs;
    refs.items[0] = Vec2<int>(0, 0);
    refs.items[1] = Vec2<int>(1, 0);
    refs.count = 2;
    SegCutEdg<double>::SetCutsOrientLoop(lists, refs, false);
    EXPECT_EQ(lists.items[0]->cuts.items[0]->side, c.side0);
    EXPECT_EQ(lists.items[1]->cuts.items[0]->side, c.side1);
  }
  // Indices outside the lists change nothing and do not crash.
  Container<SegCutEdg<double>> lists;
  lists.AddClones(SegCutEdg<double>(&s0), 1);
  StaticArray<Vec2<int>, 0, 2> refs;
  refs.items[0] = Vec2<int>(0, 3);
  refs.items[1] = Vec2<int>(5, 0);
  refs.count = 2;
  SegCutEdg<double>::SetCutsOrientLoop(lists, refs, false);
}

// The pair form orients two cuts as the loop form does and answers whether
// either lies at an end of its segment's parameters: on lines (0 and 1)
// and on a curve (its own start and end), with the loop set, half set or
// unset (no sides, but still the answer).
TEST(SegCutEdg, SetCutsOrientPairSidesAndEndsAsTheLoopForm) {
  LineSegment<double> line(V3(0, 0, 0), V3(10, 0, 0));
  const auto curve = Cubic(V3(5, -5, 0), V3(6, -2, 0), V3(4, 2, 0), V3(5, 5, 0));
  const double cs = curve->StartT(), ce = curve->EndT(), cm = 0.5 * (cs + ce);
  struct Case {
    const char* name;
    int o0, o1;
    double t0, t1;
    bool atEnd;
  } cases[] = {
      {"both inside", 1, 1, 0.5, cm, false},       {"line's start", 1, 1, 0.0, cm, true},
      {"line's end", 0, 0, 1.0, cm, true},         {"curve's start", 1, 0, 0.5, cs, true},
      {"curve's end", 1, 1, 0.5, ce, true},        {"inside, one unset", -1, 1, 0.5, cm, false},
      {"at an end, unset", -1, -1, 1.0, cm, true}, {"inside, unset", -1, -1, 0.5, cm, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container<SegCutEdg<double>> byLoop, byPair;
    for (Container<SegCutEdg<double>>* lists : {&byLoop, &byPair}) {
      lists->AddClones(SegCutEdg<double>(&line), 1);
      lists->AddClones(SegCutEdg<double>(curve.get()), 1);
      lists->items[0]->orient = c.o0;
      lists->items[1]->orient = c.o1;
      const double ts[2] = {c.t0, c.t1};
      for (int i = 0; i < 2; ++i) {
        Cut* cut = new Cut;
        cut->t = ts[i];
        lists->items[i]->seg->CalcPnt(cut->pos, ts[i]);
        Container<Cut>& cuts = lists->items[i]->cuts;
        cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, cut, 1);
      }
    }
    StaticArray<Vec2<int>, 0, 2> refs;
    refs.items[0] = Vec2<int>(0, 0);
    refs.items[1] = Vec2<int>(1, 0);
    refs.count = 2;
    SegCutEdg<double>::SetCutsOrientLoop(byLoop, refs, true);
    EXPECT_EQ(SegCutEdg<double>::SetCutsOrientPair(*byPair.items[0], *byPair.items[0]->cuts.items[0], true,
                                                   *byPair.items[1], *byPair.items[1]->cuts.items[0], false),
              c.atEnd);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(byPair.items[i]->cuts.items[0]->side, byLoop.items[i]->cuts.items[0]->side);
  }
}

// The sides of two lines crossing in their insides, as the rule gives them
// from their unit tangents and normals in the plane: a side is 1 where the
// tangent makes at least a right angle with the other line's normal on its
// loop's side (its cosine below -1e-6, or its angle from pi / 2 on within
// 1e-6 of 0).
int ModelSide(const V3& da, const V3& db, int orientB) {
  auto tan = [](const V3& d) {
    const double l3 = d.Len();
    const V3 t3 = l3 > 0 ? d / l3 : V3();
    const Vec2<double> t(t3.x, t3.y);
    const double len = t.Len();
    return len < 1e-10 ? Vec2<double>() : Vec2<double>(t.x / len, t.y / len);
  };
  const Vec2<double> ta = tan(da), tb = tan(db);
  const Vec2<double> nb = orientB == 1 ? Vec2<double>(-tb.y, tb.x) : Vec2<double>(tb.y, -tb.x);
  if (ta.Len() * nb.Len() == 0) return 0;
  const double c = Vec2<double>::AngleCos(ta, nb);
  if (c < -1e-6) return 1;
  if (c > 1e-6) return 0;
  return ta.Angle(nb) >= 3.141592653589793 / 2 ? 1 : 0;
}

// Lines at every angle to each other, nearly parallel ones among them
// (where the cosines pass the test's 1e-6), of every length, with the loop
// either way: the sides are the rule's.
TEST(SegCutEdg, SetCutsOrientLoopOfTwoLinesFollowsTheRule) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  int nearLimit = 0;
  for (int round = 0; round < 4000; ++round) {
    const double scale = std::pow(10.0, 12 * u(rng));
    const double a0 = 3.2 * u(rng);
    double angle = 3.2 * u(rng);
    if (round % 2 == 0) {
      // sin(angle) about 1e-6: the cosines about the test's bound.
      angle = (round % 4 == 0 ? 0.0 : 3.141592653589793) + 1e-6 * (1 + 0.01 * u(rng)) * (u(rng) < 0 ? -1 : 1);
      ++nearLimit;
    }
    const V3 c(u(rng) * scale, u(rng) * scale, 0);
    const double la = scale * (0.1 + u(rng) * u(rng)), lb = scale * (0.1 + u(rng) * u(rng));
    const double z = round % 7 == 0 ? 0.3 * la : 0.0;
    const V3 da(std::cos(a0) * la, std::sin(a0) * la, z), db(std::cos(a0 + angle) * lb, std::sin(a0 + angle) * lb, 0);
    LineSegment<double> s0(c - da * 0.5, c + da * 0.5), s1(c - db * 0.5, c + db * 0.5);
    const V3 ea = s0.cp.items[1].cp - s0.cp.items[0].cp, eb = s1.cp.items[1].cp - s1.cp.items[0].cp;
    for (int o0 : {0, 1})
      for (int o1 : {0, 1}) {
        Container<SegCutEdg<double>> lists;
        lists.AddClones(SegCutEdg<double>(&s0), 1);
        lists.AddClones(SegCutEdg<double>(&s1), 1);
        lists.items[0]->orient = o0;
        lists.items[1]->orient = o1;
        for (int i = 0; i < 2; ++i) {
          Cut* cut = new Cut;
          cut->t = 0.5;
          Container<Cut>& cuts = lists.items[i]->cuts;
          cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, cut, 1);
        }
        StaticArray<Vec2<int>, 0, 2> refs;
        refs.items[0] = Vec2<int>(0, 0);
        refs.items[1] = Vec2<int>(1, 0);
        refs.count = 2;
        SegCutEdg<double>::SetCutsOrientLoop(lists, refs, true);
        ASSERT_EQ(lists.items[0]->cuts.items[0]->side, ModelSide(ea, eb, o1)) << round << " " << o0 << o1;
        ASSERT_EQ(lists.items[1]->cuts.items[0]->side, ModelSide(eb, ea, o0)) << round << " " << o0 << o1;
      }
  }
  EXPECT_GT(nearLimit, 100);
}

// A list whose cuts live in a store keeps every cut it added, where it was
// made and as it was given, while the store grows block after block (64
// cuts, then 128, then 256).
TEST(SegCutEdg, CutsInAStoreStayPutAsItGrows) {
  LineSegment<double> line(V3(0, 0, 0), V3(1000, 0, 0));
  CutStore<double> store;
  SegCutEdg<double> list(&line);
  list.store = &store;
  constexpr int kCuts = 300;
  std::vector<const Cut*> made;
  for (int k = 0; k < kCuts; ++k) {
    Cut c;
    c.t = (k + 0.5) / kCuts;
    c.pos = V3(1000 * c.t, 0, 0);
    c.pnt = k;
    const int at = list.AddCutThresh(c, 0.0);
    ASSERT_EQ(at, k);
    made.push_back(list.cuts.items[at]);
  }
  ASSERT_EQ(list.cuts.count, kCuts);
  for (int k = 0; k < kCuts; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(list.cuts.items[k], made[static_cast<std::size_t>(k)]);
    EXPECT_EQ(list.cuts.items[k]->pnt, k);
    EXPECT_EQ(list.cuts.items[k]->t, (k + 0.5) / kCuts);
    EXPECT_EQ(list.cuts.items[k]->pos, V3(1000 * ((k + 0.5) / kCuts), 0, 0));
  }
}

// The inlined pair form, which tells a crossing inside both lines by its
// own test of the parameters, answers and orients as the pair form does:
// at the ends exactly (0, -0 and 1), a step inside them (the least
// parameter above 0, the greatest below 1), inside, and for a parameter
// that is not a number; with the loop set either way, half set or unset.
TEST(SegCutEdg, InlinedPairFormMatchesThePairFormAtAndNearTheEnds) {
  LineSegment<double> s0(V3(0, 0, 0), V3(10, 0, 0)), s1(V3(5, -5, 0), V3(5, 5, 0));
  const double ts[] = {0.0, -0.0, 1.0, std::numeric_limits<double>::denorm_min(), std::nextafter(1.0, 0.0), 0.5,
                       std::numeric_limits<double>::quiet_NaN()};
  for (const double t0 : ts)
    for (const double t1 : ts)
      for (const int o0 : {-1, 0, 1})
        for (const int o1 : {-1, 1}) {
          SCOPED_TRACE(testing::Message() << t0 << " " << t1 << " " << o0 << " " << o1);
          Cut c[2][2];
          SegCutEdg<double> l[2][2] = {{SegCutEdg<double>(&s0), SegCutEdg<double>(&s1)},
                                       {SegCutEdg<double>(&s0), SegCutEdg<double>(&s1)}};
          for (int k = 0; k < 2; ++k) {
            l[k][0].orient = o0;
            l[k][1].orient = o1;
            c[k][0].t = t0;
            c[k][1].t = t1;
          }
          const bool plain = SegCutEdg<double>::SetCutsOrientPair(l[0][0], c[0][0], true, l[0][1], c[0][1], true);
          const bool inlined =
              SegCutEdg<double>::SetCutsOrientPairInline(l[1][0], c[1][0], true, l[1][1], c[1][1], true);
          EXPECT_EQ(inlined, plain);
          EXPECT_EQ(c[1][0].side, c[0][0].side);
          EXPECT_EQ(c[1][1].side, c[0][1].side);
        }
}

// Random pairs of line, Bezier and NURBS segments: every numbered cut lies
// near a cut of the other list with the same number.
TEST(SegCutEdg, PropertyNumberedCutsLieTogether) {
  std::mt19937 rng(131);
  std::uniform_real_distribution<double> u(-1, 1);
  auto pnt = [&](bool flat) { return V3(u(rng), u(rng), flat ? 0.1 * u(rng) : u(rng)); };
  auto make = [&](int kind, bool flat) -> std::unique_ptr<BaseSegment<double>> {
    if (kind == 0) return std::make_unique<LineSegment<double>>(pnt(flat), pnt(flat));
    if (kind == 1) return Cubic(pnt(flat), pnt(flat), pnt(flat), pnt(flat));
    VectorArray<Vec3<double>, double> pts;
    for (int i = 0; i < 6; ++i) pts.Add(pnt(flat), 6);
    return std::make_unique<NurbsSegment<double>>(pts, nullptr, 3, false);
  };
  int tied = 0;
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    const e_PAxis axis = round % 3 == 0 ? PAXIS_FREE : PAXIS_PZ;
    auto a = make(round % 3, axis == PAXIS_FREE);
    auto b = make((round / 3) % 3, axis == PAXIS_FREE);
    SegCutEdg<double> la(a.get()), lb(b.get());
    NewPntCnt cnt;
    SegCutEdg<double>::IntersectSeg(cnt, la, lb, false, axis, kTol, kTol);
    for (const SegCutEdg<double>* l : {&la, &lb}) {
      const SegCutEdg<double>& o = l == &la ? lb : la;
      for (int i = 0; i < l->cuts.count; ++i) {
        const Cut& c = *l->cuts.items[i];
        ASSERT_TRUE(std::isfinite(c.pos.x) && std::isfinite(c.pos.y) && std::isfinite(c.pos.z));
        if (c.pnt < 0) continue;
        double best = 1e300;
        for (int k = 0; k < o.cuts.count; ++k) {
          if (o.cuts.items[k]->pnt != c.pnt) continue;
          const V3 d = c.pos - o.cuts.items[k]->pos;
          best = std::min(best, axis == PAXIS_FREE ? d.Len() : std::hypot(d.x, d.y));
        }
        ASSERT_LT(best, 1e300);
        ++tied;
        EXPECT_LT(best, 15 * kTol);
      }
    }
  }
  EXPECT_GT(tied, 20);
}

}  // namespace
