/*
 * Checks operations on whole curve sets: copying, moving, refreshing, cutting and reducing lines.
 * Positions live twice, in the set's point list and cached in the segments, so a change to the
 * points shows in curves and boxes only after a refresh, and the tests compare both sides. Cutting
 * leaves its result on the curves, where ExportCutPoints reads it, so a cut has to come before an
 * export.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/math/CSys.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using namespace curs_test;

int Poly(Curs& set, std::initializer_list<V3> ps, bool closed = false) {
  return set.AddPolyLine(Positions(ps), closed, -1, 1);
}

const Cur& C(const Curs& set, int i) { return *set.curs.items[i]; }

// Every control point of every curve, in order.
std::vector<V3> AllCps(const Curs& set) {
  // The positions come from the segments' cache, not from the point list. A joint appears twice,
  // as the end of one segment and the start of the next, so a closed triangle gives 6 entries.
  std::vector<V3> out;
  for (int i = 0; i < set.curs.count; ++i)
    for (int j = 0; j < C(set, i).segs.count; ++j)
      for (int k = 0; k < C(set, i).segs.items[j]->Count(); ++k) out.push_back(Cp(C(set, i), j, k));
  return out;
}

void ExpectSameCps(const Curs& a, const Curs& b) {
  const std::vector<V3> pa = AllCps(a), pb = AllCps(b);
  // A failed ASSERT leaves this helper at once, so the loop can't read past the shorter list.
  ASSERT_EQ(pa.size(), pb.size());
  for (std::size_t i = 0; i < pa.size(); ++i) ExpectNear(pa[i], pb[i]);
}

TEST(CursCore, CopySharesNothingWithItsSource) {
  Curs src;
  Poly(src, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
  src.AddCircle(2, 3, 1);
  // A cut cache on the source must not travel with the copy.
  Container<Index> cuts;
  src.curs.items[0]->CutCurveBB(cuts, *src.curs.items[1], PAXIS_PZ, 1e-6);
  // Without a cut on the source, the later check that the copy has none would prove nothing. The
  // triangle lies inside the circle of radius 2, so the cut object exists even though the curves
  // don't cross.
  ASSERT_TRUE(src.curs.items[0]->cut.Obj());

  Curs copy(src);
  ASSERT_EQ(copy.curs.count, 2);
  // A member-by-member copy would leave pnts aimed at the source's points. It has to point at the
  // copy's own list, and so must the points pointer of the copied curves.
  EXPECT_EQ(copy.pnts, &copy.ownPnts);
  EXPECT_EQ(copy.pnts->pnt.count, src.pnts->pnt.count);
  ExpectSameCps(copy, src);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy.curs.items[i], src.curs.items[i]);
    EXPECT_EQ(copy.curs.items[i]->points, &copy.ownPnts);
    EXPECT_EQ(C(copy, i).closed, C(src, i).closed);
    EXPECT_EQ(C(copy, i).SketchColor(), C(src, i).SketchColor());
    EXPECT_FALSE(copy.curs.items[i]->cut.Obj());
    ExpectChained(C(copy, i), *copy.pnts);
  }

  const V3 before = Cp(C(src, 0), 0, 0);
  // Moves a point in the list directly. The segment keeps its old cached position until RefreshP
  // copies the new one in.
  copy.pnts->pnt[C(copy, 0).segs.items[0]->Pnt(0)].pos = V3(-5, -5, 0);
  copy.RefreshP();
  ExpectNear(Cp(C(copy, 0), 0, 0), V3(-5, -5, 0));
  ExpectNear(Cp(C(src, 0), 0, 0), before);
  ExpectNear(src.pnts->pnt[C(src, 0).segs.items[0]->Pnt(0)].pos, before);
  // With shared points or boxes the source's minimum would have moved to -5.
  EXPECT_EQ(src.curs.items[0]->box.min.x, 0);

  Curs empty;
  Curs emptyCopy(empty);
  EXPECT_EQ(emptyCopy.curs.count, 0);
  EXPECT_EQ(emptyCopy.pnts->pnt.count, 0);
}

TEST(CursCore, CopyOfASetOnBorrowedPointsOwnsItsPoints) {
  Curs owner;
  Poly(owner, {{0, 0, 0}, {2, 0, 0}});
  Curs borrowing;
  // This set uses the other set's points and not its ownPnts. The owner is declared first and so
  // destroyed last, which keeps the points alive for as long as they are borrowed.
  borrowing.pnts = owner.pnts;
  borrowing.curs.items = MoveItemToCont(borrowing.curs.items, borrowing.curs.count, borrowing.curs.capacity,
                                        owner.curs.items[0]->Clone(*owner.pnts), 1);
  Curs copy(borrowing);
  EXPECT_EQ(copy.pnts, &copy.ownPnts);
  ASSERT_EQ(copy.curs.count, 1);
  ExpectChained(C(copy, 0), copy.ownPnts);
  ExpectNear(Cp(C(copy, 0), 0, 1), V3(2, 0, 0));
}

// A set without points, whose curve box is a marker: a refresh would
// recompute it from the segments.
struct PointlessSet {
  Curs set;
  PointlessSet() {
    Curs donor;
    Poly(donor, {{0, 0, 0}, {1, 0, 0}});
    // Brings the donor's curve and its points into this set, so the donor may go at the end of the
    // constructor. Emptying the list afterwards leaves segments with cached positions but no
    // points behind their indices.
    set.AddCurEx(*donor.pnts, C(donor, 0), 1);
    set.ownPnts.pnt.Reset();
    set.curs.items[0]->box.Set2Pnt(V3(7, 7, 7), V3(8, 8, 8));
  }
};

TEST(CursCore, TransformsOfASetWithoutPointsDoNothing) {
  CSys<double> cs;
  // The origin is away from zero, so a transform that did run would move the curve.
  cs.origin = V3(3, 4, 5);
  const std::pair<const char*, std::function<void(Curs&)>> cases[] = {
      {"add", [](Curs& s) { s.TranfsAddCursPoints(V3(1, 2, 3)); }},
      {"cs to world", [&](Curs& s) { s.TransfPointsCsToWorld(cs); }},
      {"world to cs", [&](Curs& s) { s.TransfPointsWorldToCs(cs); }},
  };
  for (const auto& [name, run] : cases) {
    SCOPED_TRACE(name);
    PointlessSet p;
    run(p.set);
    EXPECT_EQ(p.set.pnts->pnt.count, 0);
    // The line spans 0 to 1, so a refresh would replace the 7 to 8 box. Finding it unchanged shows
    // that the call stopped before refreshing.
    ExpectNear(p.set.curs.items[0]->box.min, V3(7, 7, 7));
    ExpectNear(Cp(C(p.set, 0), 0, 1), V3(1, 0, 0));
  }
}

TEST(CursCore, TransformsMoveEveryPointOnceAndRefreshTheCurves) {
  Curs set;
  Poly(set, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);  // shares its joints
  set.AddLine(V3(0, 0, 1), V3(0, 0, 2), -1, 1);
  Curs ref(set);

  set.TranfsAddCursPoints(V3(10, 0, -1));
  // Two segments share a joint, so moving points per control point would shift it twice: x = 0
  // would end at 20 instead of 10.
  for (int i = 0; i < set.pnts->pnt.count; ++i) ExpectNear(set.pnts->pnt[i].pos, ref.pnts->pnt[i].pos + V3(10, 0, -1));
  for (int i = 0; i < 2; ++i) ExpectChained(C(set, i), *set.pnts);
  ExpectNear(set.curs.items[0]->box.min, V3(10, 0, -1));
  ExpectNear(set.curs.items[0]->box.max, V3(11, 1, -1));

  // A frame turned a quarter about Z and moved: local (1, 0, 0) is world
  // origin + J... of the frame; world to frame takes it back.
  CSys<double> cs;
  // World is origin + x I + y J + z K. Local (1, 0, 0) becomes (5, 6, 7) + (0, 1, 0) = (5, 7, 7),
  // and the line's end (0, 0, 2) becomes (5, 6, 9), the top of its box.
  cs.origin = V3(5, 6, 7);
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  cs.K = V3(0, 0, 1);
  Curs moved(ref);
  moved.TransfPointsCsToWorld(cs);
  ExpectNear(moved.pnts->pnt[C(moved, 0).segs.items[0]->Pnt(1)].pos, V3(5, 7, 7));
  ExpectNear(Cp(C(moved, 0), 0, 1), V3(5, 7, 7));
  ExpectNear(moved.curs.items[1]->box.max, V3(5, 6, 9));
  moved.TransfPointsWorldToCs(cs);
  ExpectSameCps(moved, ref);
}

TEST(CursCore, RefreshNoPntGivesCachedPositionsPointsAndClosesOnRequest) {
  Curs donor;
  // The last position repeats the first, but the polyline is open, so the two ends are separate
  // points with equal coordinates.
  Poly(donor, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  Curs set;
  // CloneNoPnt carries the cached positions over without adding points, so the list is still empty
  // until RefreshNoPnt builds it.
  set.curs.items = MoveItemToCont(set.curs.items, set.curs.count, set.curs.capacity,
                                  static_cast<Cur*>(C(donor, 0).CloneNoPnt(*set.pnts)), 1);
  ASSERT_EQ(set.pnts->pnt.count, 0);
  set.RefreshNoPnt(true);
  const Cur& c = C(set, 0);
  EXPECT_TRUE(c.closed);
  ExpectChained(c, *set.pnts);
  // Three corners: the closing end is locked onto the start.
  EXPECT_EQ(set.pnts->pnt.count, 3);

  Curs open;
  open.curs.items = MoveItemToCont(open.curs.items, open.curs.count, open.curs.capacity,
                                   static_cast<Cur*>(C(donor, 0).CloneNoPnt(*open.pnts)), 1);
  open.RefreshNoPnt(false);
  EXPECT_FALSE(C(open, 0).closed);
  ExpectChained(C(open, 0), *open.pnts);
  // The ends still coincide, but without the request to close they stay two points: 4 instead of
  // 3.
  EXPECT_EQ(open.pnts->pnt.count, 4);
}

TEST(CursCore, CutCursCursRecordsCrossingsInBothSetsAndExportsThem) {
  Curs a, b;
  a.AddLine(V3(0, 0, 0), V3(2, 0, 0), -1, 1);
  a.AddLine(V3(0, 5, 0), V3(2, 5, 0), -1, 1);  // crosses nothing
  b.AddLine(V3(1, -1, 0), V3(1, 1, 0), -1, 1);
  Container<Index> cuts;
  a.CutCursCurs(cuts, b, 1e-6, PAXIS_PZ);
  ASSERT_TRUE(b.curs.items[0]->cut.Obj());
  ASSERT_TRUE(a.curs.items[0]->cut.Obj());

  VectorArray<V3, double> pa, pb;
  Container<CurPick<double>> picks;
  // The picks run alongside the exported points and tell which curve was cut. Null is passed where
  // they aren't wanted.
  a.ExportCutPoints(pa, &picks);
  b.ExportCutPoints(pb, nullptr);
  ASSERT_EQ(pa.count, 1);
  ASSERT_EQ(pb.count, 1);
  ExpectNear(pa[0], V3(1, 0, 0), 1e-9);
  ExpectNear(pb[0], V3(1, 0, 0), 1e-9);
  ASSERT_EQ(picks.count, 1);
  EXPECT_EQ(picks.items[0]->ItemI(), 0);  // the curve's position in the set

  // In the X view the two lines are seen edge-on along y: no crossing.
  Curs c, d;
  c.AddLine(V3(0, 0, 0), V3(2, 0, 0), -1, 1);
  d.AddLine(V3(1, -1, 0), V3(1, 1, 0), -1, 1);
  // The lines are the same as the crossing pair above, so the view axis alone makes the
  // difference.
  c.CutCursCurs(cuts, d, 1e-6, PAXIS_PX);
  VectorArray<V3, double> pc;
  c.ExportCutPoints(pc, nullptr);
  EXPECT_EQ(pc.count, 0);
}

TEST(CursCore, ReduceLinesUsesOneFixedToleranceWhateverItIsGiven) {
  auto build = [](Curs& set) {
    Poly(set, {{0, 0, 0}, {1, 1, 0}});  // one segment: nothing to reduce
    // A bend of 0.0002 rad goes at 0.001; one of 0.01 rad stays.
    Poly(set, {{0, 0, 0}, {1, 0, 0}, {2, 0.0002, 0}, {3, 0.0002 + 0.01, 0}});
    Poly(set, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}});  // a corner: stays
  };
  Curs coarse, fine;
  build(coarse);
  build(fine);
  // If the argument counted, 0.5 would remove the 0.01 bend as well and 0.0001 would keep the
  // 0.0002 one, so the two sets would differ.
  coarse.ReduceLines(0.5);
  fine.ReduceLines(0.0001);
  ASSERT_EQ(coarse.curs.count, 3);
  ExpectSameCps(coarse, fine);
  // The curves not reduced keep their order; the reduced copy comes last.
  EXPECT_EQ(C(coarse, 0).segs.count, 1);
  // The corner curve moves up from index 2 to 1, because the reduced curve left its place and was
  // added again at the end.
  ExpectNear(StartOf(C(coarse, 1)), V3(5, 0, 0));
  const Cur& r = C(coarse, 2);
  ASSERT_EQ(r.segs.count, 2);
  ExpectChained(r, *coarse.pnts);
  ExpectNear(Cp(r, 0, 0), V3(0, 0, 0));
  // The point at (1, 0, 0) is gone: the first line now runs straight to (2, 0.0002, 0), where the
  // larger bend is kept.
  ExpectNear(Cp(r, 0, 1), V3(2, 0.0002, 0));
  ExpectNear(EndOf(r), V3(3, 0.0102, 0));
}

}  // namespace
