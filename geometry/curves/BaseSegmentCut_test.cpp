/*
 * Exercises the division of lines, open cubics and closed curves at given cuts, and the lookup of
 * a run of pieces in a chain. A typical test builds a source curve, adds cuts by parameter,
 * divides into an empty chain and checks the piece count, the indices at the joints and the
 * positions against the source. AddLeg prepares the legacy cuts used by Divide and DivideCurve,
 * MakeCut those of DivideCuts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/math/VectorArray.h"
#include "foundation/ownership/Index.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/SegCut.h"

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;
using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using Chain = Container<Seg>;
using Cut = SegCut<double, V3>;

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

std::unique_ptr<NSeg> Cubic() {
  Pts q;
  for (int i = 0; i < 7; ++i) q.Add(V3(i, std::cos(i * 0.7), 0.2 * i), 8);
  auto s = std::make_unique<NSeg>();
  s->AllocSeg(q, nullptr, 3, false);
  for (int i = 0; i < s->Count(); ++i) s->PM(i).pnt = i;
  return s;
}

// The position is evaluated from s at t, so the point and the parameter of a cut agree. A null
// link leaves the cut without a point index.
void AddLeg(Container<SegCutLeg<double>>& cuts, const Seg& s, double t, Index* link) {
  auto* c = new SegCutLeg<double>(At(s, t), t);
  if (link) c->link = link;
  cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, c, 4);
}

TEST(SegmentCut, DivideLineStampsTheCutPointAtTheJoint) {
  // Indices 3 and 4 name the ends and 9 is the id; the checks below follow them into the pieces.
  LineSegment<double> l(V3(0, 0, 0), V3(2, 0, 0), 3, 4, 9);
  Index link(17);
  Container<SegCutLeg<double>> cuts;
  AddLeg(cuts, l, 0.5, &link);
  Chain out;
  l.Divide(out, cuts, SegDivType_Exact);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(At(*out.items[0], 1), V3(1, 0, 0));
  EXPECT_EQ(out.items[0]->Pnt(0), 3);
  EXPECT_EQ(out.items[0]->Pnt(1), 17);
  EXPECT_EQ(out.items[0]->PC(1).state, -1);
  EXPECT_EQ(out.items[1]->Pnt(0), 17);
  EXPECT_EQ(out.items[1]->Pnt(1), 4);
  EXPECT_EQ(out.items[1]->id, 9);
}

TEST(SegmentCut, DivideLineAtItsStartMakesNoHead) {
  LineSegment<double> l(V3(0, 0, 0), V3(2, 0, 0));
  Container<SegCutLeg<double>> cuts;
  // The cut equals the start parameter, and a head is made only for a cut strictly after it, so
  // the tail is the whole line.
  AddLeg(cuts, l, 0.0, nullptr);
  Chain out;
  l.DivideLine(out, cuts);
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(At(*out.items[0], 0), V3(0, 0, 0));
  EXPECT_EQ(At(*out.items[0], 1), V3(2, 0, 0));
}

TEST(SegmentCut, DivideCurveExactPiecesEvaluateLikeTheSource) {
  auto s = Cubic();
  Container<SegCutLeg<double>> cuts;
  const double a = s->StartT(), e = s->EndT();
  Index link(33);
  AddLeg(cuts, *s, a + 0.25 * (e - a), &link);
  AddLeg(cuts, *s, a + 0.6 * (e - a), nullptr);
  Chain out;
  s->DivideCurve(out, cuts, SegDivType_Exact);
  ASSERT_EQ(out.count, 3);
  for (int i = 0; i < out.count; ++i) {
    const Seg& p = *out.items[i];
    for (int k = 0; k <= 10; ++k) {
      // Exact pieces keep the source's parameters, so both can be evaluated at the same t; a
      // rescaled piece would fail here.
      const double t = p.StartT() + (p.EndT() - p.StartT()) * k / 10.0;
      const V3 x = At(p, t), y = At(*s, t);
      EXPECT_NEAR((x - y).Len(), 0, 1e-12);
    }
  }
  EXPECT_EQ(out.items[0]->Pnt(out.items[0]->Count() - 1), 33);
  EXPECT_EQ(out.items[1]->Pnt(0), 33);
}

TEST(SegmentCut, SubDivideIntoOneIsACopy) {
  auto s = Cubic();
  Chain out;
  s->SubDivide(out, 1, SegDivType_Exact);
  ASSERT_EQ(out.count, 1);
  EXPECT_TRUE(Seg::IsEqualCpFwd(*out.items[0], *s, 0));
}

Cut MakeCut(double t, int side, int pnt, int mult) {
  Cut c;
  c.t = t;
  c.side = side;
  c.pnt = pnt;
  c.mult = mult;
  return c;
}

TEST(SegmentCut, DivideCutsModes) {
  auto s = Cubic();
  const double a = s->StartT(), e = s->EndT();
  const double t1 = a + 0.3 * (e - a), t2 = a + 0.7 * (e - a);
  // In all mode the slots are one more than the sum of the multiplicities: 3 + 1 + 1 = 5 with the
  // triple cut and 1 + 1 + 1 = 3 with single ones. In side mode the sides 0 and 1 keep the middle
  // piece alone.
  struct Case {
    const char* name;
    int side1, side2, mult1;
    e_SegDivMode mode;
    int slots;
  } cases[] = {
      {"side keeps middle", 0, 1, 1, SegDivMode_Side, 1},
      {"all with triple cut", 0, 1, 3, SegDivMode_All, 5},
      {"all single cuts", 0, 1, 1, SegDivMode_All, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectArray<Cut> cuts;
    *cuts.AddEmptyM(2) = MakeCut(t1, c.side1, 50, c.mult1);
    *cuts.AddEmptyM(2) = MakeCut(t2, c.side2, 51, 1);
    Chain out;
    const Interval r = s->DivideCuts(out, cuts, c.mode);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.count, c.slots);
    ASSERT_EQ(out.count, c.slots);
    // Reserved slots must have been filled by now, so no null may remain.
    for (int i = 0; i < out.count; ++i) ASSERT_TRUE(out.items[i]);
    if (c.mode == SegDivMode_Side) {
      EXPECT_EQ(out.items[0]->Pnt(0), 50);
      EXPECT_EQ(out.items[0]->Pnt(out.items[0]->Count() - 1), 51);
    }
    if (c.mult1 == 3) {
      // Two zero-length pieces sit at the triple cut after the first piece.
      const V3 at = At(*s, t1);
      for (int i = 1; i <= 2; ++i) {
        EXPECT_NEAR((At(*out.items[i], out.items[i]->StartT()) - at).Len(), 0, 1e-12);
        EXPECT_NEAR((At(*out.items[i], out.items[i]->EndT()) - at).Len(), 0, 1e-12);
      }
    }
  }
}

// The first list falls from 0.7 to 0.3 and is refused in all mode; the second has an undefined
// side, which matters in side mode. Both refusals come before anything is appended, so out stays
// empty.
TEST(SegmentCut, DivideCutsRefusesBadLists) {
  auto s = Cubic();
  ObjectArray<Cut> cuts;
  *cuts.AddEmptyM(2) = MakeCut(0.7, 0, 1, 1);
  *cuts.AddEmptyM(2) = MakeCut(0.3, 1, 2, 1);
  Chain out;
  EXPECT_EQ(s->DivideCuts(out, cuts, SegDivMode_All).start, -1);
  ObjectArray<Cut> undefined;
  *undefined.AddEmptyM(1) = MakeCut(0.3, -1, 2, 1);
  EXPECT_EQ(s->DivideCuts(out, undefined, SegDivMode_Side).start, -1);
  EXPECT_EQ(out.count, 0);
}

TEST(SegmentCut, KnotInsertMirrorsAndSorts) {
  LineSegment<double> l(V3(0, 0, 0), V3(1, 0, 0));
  DynamicArray<double> ts, out;
  ts.Add(0.25, 2);
  ts.Add(0.1, 2);
  l.CalcKnotInsert(out, ts, true);
  ASSERT_EQ(out.count, 2);
  EXPECT_DOUBLE_EQ(out[0], 0.75);
  EXPECT_DOUBLE_EQ(out[1], 0.9);
}

}  // namespace

namespace {

TEST(SegmentCut, IsoBezierPiecesFollowTheTangents) {
  auto s = Cubic();
  Container<SegCutLeg<double>> cuts;
  const double a = s->StartT(), e = s->EndT();
  const double tc = a + 0.5 * (e - a);
  AddLeg(cuts, *s, tc, nullptr);
  Chain out;
  s->DivideCurve(out, cuts, SegDivType_IsoBezier);
  ASSERT_EQ(out.count, 2);
  // Piece i covers the source from params[i] to params[i + 1] but is evaluated over its own range,
  // so the ends are compared at separate parameters. Between its ends a cubic merely approximates
  // the source, which is why positions are checked at the ends alone.
  const double params[3] = {a, tc, e};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Seg& p = *out.items[i];
    ASSERT_EQ(p.Count(), 4);
    Vec3<double> t0, t1, tp0, tp1;
    s->CalcTan(t0, params[i]);
    s->CalcTan(t1, params[i + 1]);
    p.CalcTan(tp0, p.StartT());
    p.CalcTan(tp1, p.EndT());
    EXPECT_NEAR((tp0 - t0).Len(), 0, 1e-9);
    EXPECT_NEAR((tp1 - t1).Len(), 0, 1e-9);
    EXPECT_NEAR((At(p, p.StartT()) - At(*s, params[i])).Len(), 0, 1e-12);
    EXPECT_NEAR((At(p, p.EndT()) - At(*s, params[i + 1])).Len(), 0, 1e-12);
  }
}

TEST(SegmentCut, SubDivideIntoEqualLengths) {
  LineSegment<double> l(V3(0, 0, 0), V3(3, 0, 0));
  Chain out;
  l.SubDivide(out, 3, SegDivType_Exact);
  ASSERT_EQ(out.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.items[i]->CalcLength(), 1, 1e-12);
  DynamicArray<double> ts;
  // One part needs n - 1 = 0 cuts.
  l.CalculateSegLengthSubDivT(ts, 1);
  EXPECT_EQ(ts.count, 0);
}

TEST(SegmentCut, GridIsoCutsNeedEqualCounts) {
  Chain chain;
  for (int i = 0; i < 2; ++i)
    chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity,
                                 static_cast<Seg*>(new LineSegment<double>(V3(i, 0, 0), V3(i + 1, 0, 0))), 2);
  Container<ObjectArray<Cut>> cuts;
  // Segment i gets a single cut with index 7 + i, so the first piece of row 1 must end with 8.
  for (int i = 0; i < 2; ++i) *cuts.AddEmptyM(2)->AddEmptyM(1) = MakeCut(0.5, 0, 7 + i, 1);
  Container<Chain> out;
  Seg::DivideGSurIsoCuts(out, chain, cuts);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out.items[0]->count, 2);
  EXPECT_EQ(out.items[1]->items[0]->Pnt(1), 8);
  *cuts.items[1]->AddEmptyM(1) = MakeCut(0.7, 0, 9, 1);
  Container<Chain> none;
  // Row 0 still has one cut while row 1 now has two, so the whole call is refused and not just one
  // row.
  Seg::DivideGSurIsoCuts(none, chain, cuts);
  EXPECT_EQ(none.count, 0);
}

TEST(SegmentCut, FindChunkBetweenTwoPoints) {
  Chain chain;
  // Line i joins point i to point i + 1.
  for (int i = 0; i < 4; ++i)
    chain.items = MoveItemToCont(chain.items, chain.count, chain.capacity,
                                 static_cast<Seg*>(new LineSegment<double>(V3(i, 0, 0), V3(i + 1, 0, 0), i, i + 1, -1)), 4);
  PntP<double> a, b;
  a.pnt = 1;
  b.pnt = 3;
  Interval r = Seg::FindChunk(chain, Interval(0, 4), a, b);
  EXPECT_EQ(r.start, 1);
  EXPECT_EQ(r.count, 2);
  // With the points swapped, point 3 starts piece 3 and point 1 ends piece 0, so the end would
  // come before the start.
  r = Seg::FindChunk(chain, Interval(0, 4), b, a);
  EXPECT_EQ(r.start, -1);
  r = Seg::FindChunk(chain, Interval(0, 0), a, b);
  EXPECT_EQ(r.start, -1);
  // Slots emptied by an earlier taker are stepped over, before and inside
  // the run alike.
  chain.Replace(nullptr, 0);
  r = Seg::FindChunk(chain, Interval(0, 4), a, b);
  EXPECT_EQ(r, Interval(1, 2));
  b.pnt = 4;
  chain.Replace(nullptr, 2);
  // Slot 2 is empty but lies between the matches at 1 and 3, so it counts towards the run of 3.
  r = Seg::FindChunk(chain, Interval(0, 4), a, b);
  EXPECT_EQ(r, Interval(1, 3));
}

}  // namespace

namespace {

TEST(SegmentCut, AClosedSegmentCutOnceOpensAtTheCut) {
  Pts q;
  for (int i = 0; i < 6; ++i) q.Add(V3(std::cos(i * 1.0472), std::sin(i * 1.0472), 0), 8);
  NSeg s;
  s.AllocSeg(q, nullptr, 3, true);
  const double t = s.StartT() + 0.4 * (s.EndT() - s.StartT());
  Index link(21);
  Container<SegCutLeg<double>> cuts;
  AddLeg(cuts, s, t, &link);
  Chain out;
  s.DivideCurve(out, cuts, SegDivType_Exact);
  // A closed curve cut once yields one piece, running from t once around to t plus a period. That
  // end lies past s.EndT(), so the index 21 reaches both ends through the wrapped lookup in
  // StampJoints.
  ASSERT_EQ(out.count, 1);
  const Seg& p = *out.items[0];
  EXPECT_NEAR((At(p, p.StartT()) - At(s, t)).Len(), 0, 1e-12);
  EXPECT_NEAR((At(p, p.EndT()) - At(s, t)).Len(), 0, 1e-12);
  EXPECT_EQ(p.Pnt(0), 21);
  EXPECT_EQ(p.Pnt(p.Count() - 1), 21);
}

}  // namespace
