/*
 * Exercises LineSegment<T> through small hand-computed cases: construction, the binary record,
 * clones, editing, evaluation and the searches. Tests build a line from literal ends, call one
 * operation and compare positions, point indices, states, UV intervals, box and bubble with worked
 * values; results handed back as BaseSegment pointers are read through that interface. Inputs are
 * mostly small integers and binary fractions so that exact comparison works, with tolerances where
 * rounding enters. Failure cases also check what is left in the output, since a search may leave,
 * reset or fill its cut when it returns false. Most tests use double; templated helpers and the
 * closing test repeat selected checks for float.
 */
#include "geometry/curves/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/SegIterate.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Remap.h"

namespace {

using V3 = Vec3<double>;
using Line = LineSegment<double>;
using Seg = BaseSegment<double>;
using Chain = Container<BaseSegment<double>>;
using Cut = SegCut<double, V3>;
using Leg = SegCutLeg<double>;
// Marks "no hit": a fresh Cut holds this in t, so finding it after a failed search shows that no
// parameter was left behind. The pair (kMax, -kMax) also serves below as an inverted Range, which
// the ray searches treat as no bound.
constexpr double kMax = std::numeric_limits<double>::max();

// Goes through the virtual CalcCp, so it reads a Line and a clone held by its base type alike,
// without a cast.
V3 Pos(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

// ------------------------------------------------------------- construction

TEST(LineSegmentTest, AFreshLineIsEmptyAndStraight) {
  Line l;
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.TpCount(), 2);
  EXPECT_EQ(l.Degree(), 1);
  EXPECT_EQ(l.IsoSpanCount(), 1);
  EXPECT_EQ(l.LoopCount(false), 1);
  EXPECT_EQ(l.LoopCount(true), 2);
  EXPECT_EQ(l.StartT(), 0.0);
  EXPECT_EQ(l.MidT(), 0.5);
  EXPECT_EQ(l.EndT(), 1.0);
  EXPECT_EQ(l.id, -1);
  EXPECT_FALSE(l.box.isSet);
  // Axis -1 is the "not built" state of the bubble; later tests plant another value to see whether
  // an operation resets it.
  EXPECT_EQ(l.bubble.axis, -1);
  EXPECT_EQ(l.Knot(), nullptr);
  EXPECT_TRUE(l.IsLSEG());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l.PC(i).state, -1);
    EXPECT_EQ(l.Pnt(i), -1);
    EXPECT_EQ(l.UvC(i), Interval(-1, 0));
  }
  // The line stores no knots, so CalcKnot has to fill the caller's object with {0, 0, 1, 1}; the
  // four entries are checked by count, first and last.
  BKnot<double> k;
  l.CalcKnot(k);
  ASSERT_EQ(k.count, 4);
  EXPECT_EQ(k.degree, 1);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(k[3], 1.0);
}

TEST(LineSegmentTest, ConstructorsFromPositionsPointsAndReferences) {
  // The negative id -5 is not stored, so the default -1 remains.
  Line a(V3(0, 0, 0), V3(2, 1, 0), -5);
  EXPECT_EQ(a.id, -1);
  EXPECT_TRUE(a.box.isSet);
  EXPECT_EQ(a.box.max, V3(2, 1, 0));
  // The box corner (0, 0, 0) is neither end: each coordinate's minimum is taken separately from
  // (3, 0, 0) and (0, 4, 0).
  Line b(V3(3, 0, 0), V3(0, 4, 0), 6, 7, 2);
  EXPECT_EQ(b.id, 2);
  EXPECT_EQ(b.Pnt(0), 6);
  EXPECT_EQ(b.PC(1).state, -1);
  EXPECT_EQ(b.box.min, V3(0, 0, 0));

  Points<double> pts;
  pts.AddNewPoint(V3(1, 1, 1), 2);
  pts.AddNewPoint(V3(-1, 2, 0), 2);
  // The indices are given in reverse, so A is point 1 and B is point 0. Mixing up index and
  // position order would show here.
  Line c(pts, 1, 0);
  EXPECT_EQ(Pos(c, 0), V3(-1, 2, 0));
  EXPECT_EQ(c.Pnt(1), 0);
  EXPECT_EQ(c.box.min, V3(-1, 1, 0));

  // Puts non-default UV and state on end A, so that the constructor from references is seen to
  // copy them and not just the position.
  b.cp[0].uv = Interval(3, 1);
  b.cp[0].state = 2;
  Line d(b.PC(0), b.PC(1));
  EXPECT_EQ(d.PC(0).state, 2);
  EXPECT_EQ(d.UvC(0), Interval(3, 1));
  EXPECT_EQ(Pos(d, 1), V3(0, 4, 0));
}

TEST(LineSegmentTest, RectCSGoesAnticlockwiseAroundTheOrigin) {
  Chain out;
  // Size 2 gives h = 1, hence corners at plus and minus 1. Each line starts where the previous one
  // ends, and the last returns to the first corner.
  Line::RectCS(out, 2);
  ASSERT_EQ(out.count, 4);
  const V3 want[4][2] = {{{-1, -1, 0}, {1, -1, 0}},
                         {{1, -1, 0}, {1, 1, 0}},
                         {{1, 1, 0}, {-1, 1, 0}},
                         {{-1, 1, 0}, {-1, -1, 0}}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Pos(*out.items[i], 0), want[i][0]);
    EXPECT_EQ(Pos(*out.items[i], 1), want[i][1]);
    EXPECT_EQ(out.items[i]->id, -1);
    EXPECT_TRUE(out.items[i]->IsNoPnt());
  }
}

TEST(LineSegmentTest, PolyLineNumbersItsLinesFromTheContainersCount) {
  VectorArray<V3, double> one;
  one.Add(V3(), 1);
  Chain out;
  // A single point yields no line even with closed set; otherwise the closing step would join the
  // point to itself.
  Line::PolyLine(out, one, true);
  EXPECT_EQ(out.count, 0);

  // Puts four lines in the container first, so the new ids must run 4, 5, 6 and not restart at 0.
  Line::RectCS(out, 1);
  VectorArray<V3, double> three;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) three.Add(p, 3);
  Line::PolyLine(out, three, true);
  ASSERT_EQ(out.count, 7);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(out.items[i]->id, i);
  EXPECT_EQ(Pos(*out.items[6], 0), V3(0, 1, 0));
  EXPECT_EQ(Pos(*out.items[6], 1), V3(0, 0, 0));
  EXPECT_EQ(Pos(*out.items[4], 0), V3(0, 0, 0));
  EXPECT_EQ(Pos(*out.items[5], 0), V3(1, 0, 0));
}

// ------------------------------------------------------------------- record

TEST(LineSegmentTest, RecordIsTwentyFourBytesOfIndicesAndUvIntervals) {
  Line l(V3(1, 2, 3), V3(4, 5, 6), 7, 9, -1);
  // Only A gets a UV interval, so the expected record shows both a set interval (2, 3) and the
  // default (-1, 0) of B.
  l.cp[0].uv = Interval(2, 3);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(l.Export(w));
  const auto want = geom_test::Rec().I(7).I(2).I(3).I(9).I(-1).I(0).bytes;
  EXPECT_EQ(geom_test::Bytes(m), want);

  Line back;
  // A leftover state on the target: the record holds no state, and Import must put it back to -1
  // so that it does not outlive the new point index.
  back.cp[0].state = 3;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 0));
  EXPECT_EQ(back.Pnt(0), 7);
  EXPECT_EQ(back.UvC(0), Interval(2, 3));
  EXPECT_EQ(back.Pnt(1), 9);
  EXPECT_EQ(back.PC(0).state, -1);
}

TEST(LineSegmentTest, ARecordCutShortFailsAndChangesNothing) {
  const auto rec = geom_test::Rec().I(7).I(2).I(3).I(9).I(-1).I(0);
  // The cuts fall before the first field, after A's index, before the last field and one byte
  // short of the full 24. The later ones catch an Import that stores fields as it reads them,
  // because A's index would already have become 7.
  for (std::size_t cut : {0, 4, 20, 23}) {
    SCOPED_TRACE(cut);
    geom_test::Rec shortRec;
    shortRec.bytes.assign(rec.bytes.begin(), rec.bytes.begin() + static_cast<long>(cut));
    MemBlock m;
    shortRec.Fill(m);
    MemBlockR r(m);
    Line l(V3(1, 0, 0), V3(2, 0, 0), 4, 5, -1);
    EXPECT_FALSE(l.Import(r, 0));
    EXPECT_EQ(l.Pnt(0), 4);
    EXPECT_EQ(l.Pnt(1), 5);
    EXPECT_EQ(l.UvC(0), Interval(-1, 0));
  }
}

// ------------------------------------------------------------------- clones

TEST(LineSegmentTest, CropKeepsEndReferencesOnlyWhereTheCropMeetsTheEnds) {
  Line l(V3(0, 0, 0), V3(4, 0, 0), 10, 11, 3);
  // State 0 differs from the default -1, so a crop that keeps A's reference can be told from one
  // that makes a fresh end.
  l.cp[0].state = 0;
  l.cp[1].uv = Interval(5, 1);
  struct Case {
    const char* what;
    double t0, t1;
    int i0, i1;
    V3 a, b;
    int pa, pb, sa, sb;
  } cases[] = {
      {"whole line", -0.5, 2, -1, -1, {0, 0, 0}, {4, 0, 0}, 10, 11, 0, -1},
      {"inner part", 0.25, 0.75, -1, -1, {1, 0, 0}, {3, 0, 0}, -1, -1, -1, -1},
      {"given start point", 0, 1, 5, -1, {0, 0, 0}, {4, 0, 0}, 5, 11, 3, -1},
      {"given end point", 0.5, 1, -1, 8, {2, 0, 0}, {4, 0, 0}, -1, 8, -1, 3},
  };
  // The line runs from x = 0 to 4, so 0.25 and 0.75 land on x = 1 and 3, where no source reference
  // applies. The range -0.5 to 2 is cut back to 0 to 1 and keeps both ends. A given index replaces
  // the source reference even when the crop meets that end: i0 = 5 gives point 5 with state 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The caller owns a returned clone, hence the unique_ptr here and in the tests below.
    std::unique_ptr<Seg> crop(l.CloneCrop(c.t0, c.t1, c.i0, c.i1));
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->id, 3);
    EXPECT_EQ(Pos(*crop, 0), c.a);
    EXPECT_EQ(Pos(*crop, 1), c.b);
    EXPECT_EQ(crop->Pnt(0), c.pa);
    EXPECT_EQ(crop->Pnt(1), c.pb);
    EXPECT_EQ(crop->PC(0).state, c.sa);
    EXPECT_EQ(crop->PC(1).state, c.sb);
  }
  // An end that is kept brings its UV interval along with its index and state.
  std::unique_ptr<Seg> whole(l.CloneCrop(0, 1, -1, -1));
  EXPECT_EQ(whole->UvC(1), Interval(5, 1));
  EXPECT_EQ(l.CloneCrop(0.7, 0.2, -1, -1), nullptr);
}

TEST(LineSegmentTest, ClonesCopyMoveCollapseAndForgetPoints) {
  Line l(V3(1, 0, 0), V3(1, 2, 0), 4, 5, 7);
  std::unique_ptr<Seg> c(l.Clone());
  EXPECT_TRUE(c->IsEqual(l));
  EXPECT_EQ(c->id, 7);
  std::unique_ptr<Seg> n(l.CloneNoPnt());
  EXPECT_TRUE(n->IsNoPnt());
  EXPECT_EQ(Pos(*n, 1), V3(1, 2, 0));
  std::unique_ptr<Seg> e(l.CloneEmpty());
  EXPECT_TRUE(e->IsNoPnt());
  EXPECT_EQ(e->id, -1);
  std::unique_ptr<Seg> s(l.CloneSingular(V3(3, 3, 3), 9));
  // Both ends now refer to point 9, which is what makes the collapsed line locked.
  EXPECT_TRUE(s->IsLocked());
  EXPECT_EQ(s->id, 7);
  EXPECT_EQ(Pos(*s, 1), V3(3, 3, 3));
  // The vector is scaled before it is added: (1, 0, 0) + 2 (0, 0, 1) = (1, 0, 2).
  std::unique_ptr<Seg> m(l.CloneMove(V3(0, 0, 1), 2));
  EXPECT_EQ(Pos(*m, 0), V3(1, 0, 2));
  EXPECT_TRUE(m->IsNoPnt());
  EXPECT_EQ(m->id, -1);
}

TEST(LineSegmentTest, FrameClonesGoThereAndBack) {
  CSys<double> cs;
  cs.AllocI(V3(1, 2, 3), V3(0, 1, 0), V3(0, 0, 1));
  Line l(V3(4, 0, 1), V3(2, 5, -1), 3, 4, 8);
  l.cp[1].uv = Interval(1, 1);
  for (e_CloneP mode : {CloneP_Pos, CloneP_Pnt}) {
    SCOPED_TRACE(mode);
    std::unique_ptr<Seg> local(l.CloneWorldToCs(cs, mode));
    ASSERT_NE(local, nullptr);
    std::unique_ptr<Seg> back(local->CloneCsToWorld(cs, mode));
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 2; ++i) {
      // Going into the frame and out again may round, so positions are compared by distance;
      // indices and UV intervals must match exactly.
      const V3 d = Pos(*back, i) - Pos(l, i);
      EXPECT_LT(d.Len(), 1e-12);
      EXPECT_EQ(back->Pnt(i), mode == CloneP_Pnt ? l.Pnt(i) : -1);
    }
    EXPECT_EQ(back->UvC(1), mode == CloneP_Pnt ? Interval(1, 1) : Interval(-1, 0));
    EXPECT_EQ(local->id, -1);
  }
  // Values outside the two modes are forced in by a cast; both directions must answer null and not
  // a half-filled line.
  EXPECT_EQ(l.CloneWorldToCs(cs, static_cast<e_CloneP>(2)), nullptr);
  EXPECT_EQ(l.CloneCsToWorld(cs, static_cast<e_CloneP>(-1)), nullptr);
}

TEST(LineSegmentTest, ProjectionClonesLandOnTheFramePlane) {
  CSys<double> cs;  // the world frame moved up to z = 1
  cs.origin = V3(0, 0, 1);
  Line l(V3(1, 2, 5), V3(-1, 0, -3), 1, 2, 4);
  std::unique_ptr<Seg> p(l.CloneProjectNoPnt(cs));
  EXPECT_EQ(Pos(*p, 0), V3(1, 2, 1));
  EXPECT_EQ(Pos(*p, 1), V3(-1, 0, 1));
  EXPECT_TRUE(p->IsNoPnt());
  EXPECT_EQ(p->id, -1);
  // The ends lie on opposite sides of the plane z = 1, so they move in opposite senses along (1,
  // 0, -1): z = 5 needs 4 steps forward, taking x from 1 to 5, and z = -3 needs 4 steps back,
  // taking x from -1 to -5.
  std::unique_ptr<Seg> q(l.CloneProjectNoPnt(V3(1, 0, -1), cs));
  EXPECT_EQ(Pos(*q, 0), V3(5, 2, 1));
  EXPECT_EQ(Pos(*q, 1), V3(-5, 0, 1));
  // With a zero K there is no normal to drop along, and the ends must stay where they are.
  cs.K = V3();
  std::unique_ptr<Seg> still(l.CloneProjectNoPnt(cs));
  EXPECT_EQ(Pos(*still, 0), V3(1, 2, 5));
}

TEST(LineSegmentTest, ExtrusionMovesEachEndAlongTheRayOfItsPoint) {
  DynamicArray<BRay<double>> rays;
  rays.Add(BRay<double>(V3(0, 0, 0), V3(0, 0, 1)), 2);
  rays.Add(BRay<double>(V3(5, 0, 0), V3(1, 0, 0)), 2);
  // Both ends sit at (9, 9, 9) to show that the line's own positions play no part. A uses ray 1,
  // giving (5, 0, 0) + 2 (1, 0, 0) = (7, 0, 0), and B uses ray 0.
  Line l(V3(9, 9, 9), V3(9, 9, 9), 1, 0, -1);
  std::unique_ptr<Seg> e(l.CloneExtrude(rays, 2));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Pos(*e, 0), V3(7, 0, 0));
  EXPECT_EQ(Pos(*e, 1), V3(0, 0, 2));
  EXPECT_TRUE(e->IsNoPnt());
  // Index 2 is one past the last of the two rays. One bad end is enough for null, although A's
  // index 0 is valid.
  Line noRay(V3(), V3(), 0, 2, -1);
  EXPECT_EQ(noRay.CloneExtrude(rays, 1), nullptr);
  // Built from positions alone, so both indices are -1, which must be refused before it is used as
  // a subscript.
  Line noPoint(V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_EQ(noPoint.CloneExtrude(rays, 1), nullptr);
}

// ----------------------------------------------------------------- editing

TEST(LineSegmentTest, CopyTakesTheEndsOfAnyKindAndCanForgetPoints) {
  Line src(V3(1, 1, 1), V3(2, 2, 2), 3, 4, 6);
  src.cp[1].uv = Interval(0, 2);
  Line dst;
  dst.Copy(src, false);
  EXPECT_TRUE(dst.IsEqual(src));
  EXPECT_EQ(dst.id, 6);
  // Forgetting the points drops the indices but keeps positions and UV intervals. The copy then
  // stops being equal to its source, since ends without a point do not compare equal.
  dst.Copy(src, true);
  EXPECT_TRUE(dst.IsNoPnt());
  EXPECT_EQ(dst.UvC(1), Interval(0, 2));
  EXPECT_EQ(Pos(dst, 1), V3(2, 2, 2));
  EXPECT_FALSE(dst.IsEqual(src));
}

TEST(LineSegmentTest, ResetReverseAndClearPnt) {
  Line l(V3(1, 0, 0), V3(0, 1, 0), 2, 3, 4);
  l.cp[0].uv = Interval(7, 1);
  // Reverse swaps whole references: index, UV interval and position change ends together.
  l.Reverse();
  EXPECT_EQ(l.Pnt(0), 3);
  EXPECT_EQ(l.UvC(1), Interval(7, 1));
  EXPECT_EQ(Pos(l, 1), V3(1, 0, 0));
  l.ClearPnt();
  EXPECT_TRUE(l.IsNoPnt());
  EXPECT_EQ(l.UvC(1), Interval(7, 1));
  // Unlike ClearPnt above, Reset also drops the UV intervals, the id and the box.
  l.Reset();
  EXPECT_EQ(l.id, -1);
  EXPECT_FALSE(l.box.isSet);
  EXPECT_EQ(l.UvC(1), Interval(-1, 0));
}

TEST(LineSegmentTest, TransformsKeepASetBoxAroundTheLineAndLeaveAnUnsetOne) {
  // Scale2D uses a negative factor because it swaps the box's sides: x = 1 and 3 become -2 and -6,
  // so the old minimum turns into the new maximum. The half turn takes its angle from acos(-1),
  // whose sine is not exactly zero, hence the tolerances below.
  struct Case {
    const char* what;
    void (*apply)(Line&);
    V3 a, b;
  } cases[] = {
      {"Move", [](Line& l) { l.Move(V3(1, 2, 3)); }, {2, 2, 4}, {4, 5, 6}},
      {"Move2D", [](Line& l) { l.Move2D(Vec2<double>(1, 2)); }, {2, 2, 1}, {4, 5, 3}},
      {"Scale2D", [](Line& l) { l.Scale2D(Vec2<double>(-2, 1)); }, {-2, 0, 1}, {-6, 3, 3}},
      {"Flatten2D", [](Line& l) { l.Flatten2D(); }, {1, 0, 0}, {3, 3, 0}},
      {"RotateAcw2D", [](Line& l) { l.RotateAcw2D(std::acos(-1.0)); }, {-1, 0, 1}, {-3, -3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line l(V3(1, 0, 1), V3(3, 3, 3));
    // Any value other than -1 would do; it makes the reset of the bubble visible.
    l.bubble.axis = 6;
    c.apply(l);
    for (int i = 0; i < 2; ++i) {
      const V3 d = Pos(l, i) - (i == 0 ? c.a : c.b);
      EXPECT_LT(d.Len(), 1e-12);
    }
    EXPECT_EQ(l.bubble.axis, -1);
    // The expected box is built from the expected ends, so it is independent of how the line
    // updates its own.
    BBox<double> want;
    want.Set2Pnt(c.a, c.b);
    EXPECT_LT((l.box.min - want.min).Len(), 1e-12);
    EXPECT_LT((l.box.max - want.max).Len(), 1e-12);

    // The same operation on a line whose box is not set must neither create a box nor touch the
    // bubble, so the planted 6 survives.
    Line unset(V3(1, 0, 1), V3(3, 3, 3));
    unset.box.isSet = false;
    unset.bubble.axis = 6;
    c.apply(unset);
    EXPECT_FALSE(unset.box.isSet);
    EXPECT_EQ(unset.bubble.axis, 6);
  }
}

TEST(LineSegmentTest, PointsAreMadeReloadedAndRemapped) {
  Points<double> pts;
  Line l(V3(1, 0, 0), V3(2, 0, 0));
  // Neither end has a point yet, so both are added to the empty set and receive indices 0 and 1 in
  // order.
  l.RefreshNoPnt(pts);
  EXPECT_EQ(l.Pnt(0), 0);
  EXPECT_EQ(l.Pnt(1), 1);
  PointPosition(pts, 1) = V3(5, 5, 5);
  // Only the part belonging to 0 is reloaded; B, on point 1, still shows its old position until
  // the full RefreshP below.
  l.RefreshP(pts, 0);
  EXPECT_EQ(Pos(l, 1), V3(2, 0, 0));
  l.RefreshP(pts);
  EXPECT_EQ(Pos(l, 1), V3(5, 5, 5));
  l.bubble.axis = 6;
  PointPosition(pts, 0) = V3(-1, 0, 0);
  // The moved point is picked up without a preceding RefreshP: the box minimum becomes (-1, 0, 0),
  // and the bubble is marked not built.
  l.RefreshBox(pts);
  EXPECT_EQ(l.box.min, V3(-1, 0, 0));
  EXPECT_EQ(l.bubble.axis, -1);

  // An end without a point keeps its position.
  Line free(V3(7, 7, 7), V3(8, 8, 8));
  free.RefreshP(pts);
  EXPECT_EQ(Pos(free, 0), V3(7, 7, 7));

  Points<double> dst;
  // One point already in the destination shifts the copies, so new indices cannot be mistaken for
  // old ones.
  dst.AddNewPoint(V3(), 1);
  Remap<double> remap(dst, pts, 0);
  Line a(V3(), V3(), 1, 0, -1);
  Line b(V3(), V3(), 1, -1, -1);
  a.cp[0].state = 0;
  // Both lines share one Remap, which remembers what it has copied. Line a brings point 1 over as
  // 1 and point 0 as 2; line b then reuses 1, and its missing point stays -1. The state 0 planted
  // on a is reset to -1.
  a.RemapPLegacy(remap);
  b.RemapPLegacy(remap);
  EXPECT_EQ(dst.pnt.count, 3);  // point 1 copied once
  EXPECT_EQ(a.Pnt(0), 1);
  EXPECT_EQ(a.Pnt(1), 2);
  EXPECT_EQ(b.Pnt(0), 1);
  EXPECT_EQ(b.Pnt(1), -1);
  EXPECT_EQ(a.PC(0).state, -1);
  EXPECT_EQ(PointPosition(dst, 1), V3(5, 5, 5));
}

// ------------------------------------------------------------- evaluation

TEST(LineSegmentTest, EvaluationLengthsAndComparisons) {
  // B - A is (3, 4, 0) with length 5, which gives the tangent (0.6, 0.8, 0), the point (7, 9, 0)
  // at t = 2 and length 1 at t = 0.2.
  Line l(V3(1, 1, 0), V3(4, 5, 0));
  V3 p;
  l.CalcPnt(p, 2);  // not clamped
  EXPECT_EQ(p, V3(7, 9, 0));
  V3 tan;
  l.CalcTan(tan, 0.3);
  EXPECT_EQ(tan, V3(0.6, 0.8, 0));
  StaticArray<V3, 3, 3> der;
  l.CalcDer(der, 0.5);
  EXPECT_EQ(der[0], V3(2.5, 3, 0));
  EXPECT_EQ(der[2], V3());
  BRay<double> acc;
  l.CalcAcc(acc, 1);
  EXPECT_EQ(acc.dir, V3());
  EXPECT_EQ(l.CalcLength(), 5.0);
  EXPECT_EQ(l.CalcLength(0.2), 1.0);
  // CalcLengthT undoes CalcLength(t), also for 2.5, beyond the end, since neither clamps.
  for (double t : {0.0, 0.3, 1.0, 2.5}) EXPECT_DOUBLE_EQ(l.CalcLengthT(l.CalcLength(t)), t);
  EXPECT_EQ(l.CalcIsoT(0), 0.0);
  EXPECT_EQ(l.CalcIsoT(1), 1.0);


  EXPECT_FALSE(l.IsNaN());
  // One bad coordinate in one end is enough.
  l.cp[1].cp.z = std::nan("");
  EXPECT_TRUE(l.IsNaN());
}

// A line whose ends coincide has no direction: every tangent form answers
// the zero vector and every length query 0, never a NaN or an infinity.
template <class T>
void ExpectZeroLengthLineIsFinite() {
  using V = Vec3<T>;
  const LineSegment<T> zero(V(1, 2, 3), V(1, 2, 3));
  for (T t : {T(0), T(0.5), T(1)}) {
    SCOPED_TRACE(t);
    // Starts from a non-zero vector so that a CalcTan which returned without writing would be
    // noticed.
    V tan(9, 9, 9);
    zero.CalcTan(tan, t);
    EXPECT_EQ(tan, V());
    BRay<T> ray;
    zero.CalcTan(ray, t);
    EXPECT_EQ(ray.dir, V());
    EXPECT_EQ(ray.origin, V(1, 2, 3));
    zero.CalcVel(ray, t);
    EXPECT_EQ(ray.dir, V());
    StaticArray<V, 3, 3> der;
    zero.CalcDer(der, t);
    EXPECT_EQ(der[0], V(1, 2, 3));
    EXPECT_EQ(der[1], V());
  }
  EXPECT_EQ(zero.CalcLength(), T(0));
  EXPECT_EQ(zero.CalcLength(T(0.5)), T(0));
  // Without the check for a zero length, len / l would give a NaN for 0 and infinities for 1 and
  // -2.
  for (T len : {T(0), T(1), T(-2)}) EXPECT_EQ(zero.CalcLengthT(len), T(0));
}

TEST(LineSegmentTest, AZeroLengthLineHasAZeroTangentAndLengthZero) {
  ExpectZeroLengthLineIsFinite<double>();
  ExpectZeroLengthLineIsFinite<float>();
}

// The paired tangents must be CalcTanOfLine's to the last bit for each
// line, whichever line sits in which lane: zero lengths, non-finite ends,
// lengths of exactly 1 and ends of very different sizes included.
template <class T>
void ExpectPairedTangentsAreEachLinesOwn() {
  using V = Vec3<T>;
  const T inf = std::numeric_limits<T>::infinity();
  // The tiny line matters most in float, where squares of components near 1e-30 underflow to zero
  // although the ends differ; in double they do not. The two forms must agree in such cases too.
  const LineSegment<T> lines[] = {
      LineSegment<T>(V(1, 1, 0), V(4, 5, 0)),
      LineSegment<T>(V(0.1f, 0.7f, 0), V(-3.3f, 2.9f, 0)),
      LineSegment<T>(V(2, -1, 0), V(3, -1, 0)),                   // length 1
      LineSegment<T>(V(1, 2, 3), V(1, 2, 3)),                     // no length
      LineSegment<T>(V(1e-30f, 0, 0), V(0, 3e-30f, 0)),           // tiny
      LineSegment<T>(V(1e15f, -1e15f, 2), V(-7e14f, 3e15f, 2)),   // far out
      LineSegment<T>(V(0, 0, 0), V(std::nan(""), 1, 0)),          // not a number
      LineSegment<T>(V(inf, 0, 0), V(1, 1, 0)),                   // infinite
      LineSegment<T>(V(-0.0, 1, -0.0), V(-0.0, 2, -0.0)),         // signed zeros
  };
  // Compares bytes because == would get two cases wrong here: it calls -0.0 and 0.0 equal, and a
  // NaN unequal to itself.
  const auto same = [](const V& p, const V& q) { return std::memcmp(&p, &q, sizeof p) == 0; };
  // Every ordered pair is tried, a line with itself included, so each line appears in both lanes.
  // The two ends get different parameters, which would expose a swap of ta and tb.
  for (const LineSegment<T>& a : lines)
    for (const LineSegment<T>& b : lines)
      for (const auto& [ta, tb] : {std::pair<T, T>(1, 0), std::pair<T, T>(0.3f, 2)}) {
        BRay<T> ra, rb, wantA, wantB;
        LineSegment<T>::CalcTanOfLines(a, ta, ra, b, tb, rb);
        a.CalcTanOfLine(wantA, ta);
        b.CalcTanOfLine(wantB, tb);
        // The pointer differences turn the references back into positions in the array above for
        // the failure message.
        SCOPED_TRACE(testing::Message() << "lines " << &a - lines << ", " << &b - lines << " at " << ta);
        EXPECT_TRUE(same(ra.dir, wantA.dir) && same(ra.origin, wantA.origin));
        EXPECT_TRUE(same(rb.dir, wantB.dir) && same(rb.origin, wantB.origin));
      }
}

TEST(LineSegmentTest, PairedTangentsAreEachLinesOwnBitForBit) {
  ExpectPairedTangentsAreEachLinesOwn<double>();
  ExpectPairedTangentsAreEachLinesOwn<float>();
}

TEST(LineSegmentTest, LockedSingularAndEqualLines) {
  // Both indices are -1 and thus equal, yet the line is not locked: a missing point does not count
  // as a shared one.
  Line free(V3(), V3(1, 0, 0));
  EXPECT_FALSE(free.IsLocked());
  Line loop(V3(), V3(1, 0, 0), 3, 3, -1);
  EXPECT_TRUE(loop.IsLocked());
  // The index is still 3 at both ends; a difference in state alone is enough to unlock the line.
  loop.cp[1].state = 0;
  EXPECT_FALSE(loop.IsLocked());

  // These lengths are exact in binary, so the comparison with 0.5 really tests the boundary.
  Line s(V3(0, 0, 0), V3(0.5, 0.25, 0.125));
  EXPECT_TRUE(s.IsSingularP(0.6));
  EXPECT_FALSE(s.IsSingularP(0.5));  // equal to tol on x: not below it

  Line a(V3(), V3(1, 0, 0), 1, 2, -1);
  // Differs from a in id alone, which IsEqual ignores. Moving B to x = 1.5 then breaks equality
  // although the point indices still agree.
  Line b(V3(), V3(1, 0, 0), 1, 2, 9);
  EXPECT_TRUE(a.IsEqual(b));
  b.cp[1].cp.x = 1.5;
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_FALSE(free.IsEqual(free));  // ends without points are never equal

  std::uint32_t h1 = 0, h2 = 0;
  a.WangSumF32_Pw(h1);
  b.WangSumF32_Pw(h2);
  EXPECT_NE(h1, h2);
}

// ---------------------------------------------------------------- searches

TEST(LineSegmentTest, PointSearchFindsTheFootOnTheWholeLine) {
  Line l(V3(0, 0, 0), V3(2, 0, 0));
  Cut cut;
  // The foot lies at x = 3 on a line of length 2, so t = 3 / 2 = 1.5, beyond the end. This search
  // bounds the distance, here 1, and not the parameter.
  ASSERT_TRUE(l.IteratePnt(cut, V3(3, 1, 0), 2, 1e-10));
  EXPECT_EQ(cut.t, 1.5);
  EXPECT_EQ(cut.pos, V3(3, 0, 0));
  EXPECT_EQ(cut.dist, 1.0);
  Cut far;
  EXPECT_FALSE(l.IteratePnt(far, V3(3, 1, 0), 0.5, 1e-10));
  EXPECT_EQ(far.t, kMax);  // untouched

  Leg leg;
  ASSERT_TRUE(l.IteratePnt(leg, V3(-1, 2, 0), 5, 0));
  EXPECT_EQ(leg.t, -0.5);
  EXPECT_EQ(*leg.pos, V3(-1, 0, 0));
  EXPECT_EQ(leg.dist, 2.0);

  // Within t0 .. t1 the parameter is mapped back onto the line, not clamped.
  Leg part;
  // The part from 0.5 to 1 runs from x = 1 to 2. For x = 1.5 the local parameter is 0.5, mapped
  // back to 0.5 + 0.5 * 0.5 = 0.75; for x = 0.5 it is -0.5, which gives 0.25, outside the
  // requested part.
  ASSERT_TRUE(l.IteratePnt(part, V3(1.5, 1, 0), 0.5, 1.0, 5));
  EXPECT_DOUBLE_EQ(part.t, 0.75);
  ASSERT_TRUE(l.IteratePnt(part, V3(0.5, 1, 0), 0.5, 1.0, 5));
  EXPECT_DOUBLE_EQ(part.t, 0.25);

  SegCut<double, Vec2<double>> flat;
  ASSERT_TRUE(IterateLinePntFnc(flat, Vec2<double>(1, 1), Vec2<double>(0, 0), Vec2<double>(0, 0), 2.0));
  EXPECT_EQ(flat.t, 0.0);  // a point line: the foot is its start
  EXPECT_DOUBLE_EQ(flat.dist, std::sqrt(2.0));
}

TEST(LineSegmentTest, PlaneSearchAcceptsACrossingNearTheSegment) {
  const V3 a(0, 0, 0), b(1, 0, 0);
  // The normal has length 2 and the origin lies off the line, so neither a unit normal nor a
  // nearby origin may be assumed. The crossing at x = 1.3 is 0.3 past the end, which a limit of
  // 0.5 accepts and 0.2 refuses.
  const BRay<double> plane(V3(1.3, 5, 5), V3(2, 0, 0));
  Cut cut;
  ASSERT_TRUE(IterateLinePlaneFnc(cut, plane, a, b, 0.5));
  EXPECT_DOUBLE_EQ(cut.t, 1.3);
  EXPECT_DOUBLE_EQ(cut.dist, 0.3);
  Cut tooFar;
  // Planted values show that a refused crossing resets the whole cut, unlike the point search,
  // which leaves it as it was.
  tooFar.side = 1;
  tooFar.pnt = 4;
  EXPECT_FALSE(IterateLinePlaneFnc(tooFar, plane, a, b, 0.2));
  EXPECT_EQ(tooFar.t, kMax);
  EXPECT_EQ(tooFar.dist, kMax);
  EXPECT_EQ(tooFar.side, -1);
  EXPECT_EQ(tooFar.pnt, -1);
  Cut parallel;
  // The line lies within this plane, yet no single crossing exists, so even a wide limit gives no
  // hit.
  EXPECT_FALSE(IterateLinePlaneFnc(parallel, BRay<double>(V3(), V3(0, 1, 0)), a, b, 10.0));
  EXPECT_EQ(parallel.t, kMax);

  Line l(a, b);
  Cut inside;
  // The plane is x + z = 0.25, met at t = 0.25. The distance is 0 inside the segment, so the very
  // small limit suffices.
  ASSERT_TRUE(l.IteratePlane(inside, BRay<double>(V3(0.25, 3, 0), V3(1, 0, 1)), 1e-10, 1e-10));
  EXPECT_DOUBLE_EQ(inside.t, 0.25);
  EXPECT_EQ(inside.dist, 0.0);
}

TEST(LineSegmentTest, RaySearchRangeBoundsTheSegmentParameter) {
  Line l(V3(0, 0, 0), V3(2, 0, 0));
  const BRay<double> ray(V3(1, -1, 1), V3(0, 1, 0));  // passes 1 above s = 0.5
  Cut cut;
  // The nearest point is at t = 0.5, outside 0.2 to 0.4, so the search fails even though the gap
  // of 1 is well within 5.
  EXPECT_FALSE(l.IterateRay(cut, ray, Range<double>(0.2, 0.4), 5, 0));
  EXPECT_EQ(cut.t, kMax);
  ASSERT_TRUE(l.IterateRay(cut, ray, Range<double>(kMax, -kMax), 5, 0));
  EXPECT_DOUBLE_EQ(cut.t, 0.5);
  EXPECT_EQ(cut.pos, V3(1, 0, 0));
  EXPECT_DOUBLE_EQ(cut.dist, 1.0);
  Cut near;
  EXPECT_FALSE(l.IterateRay(near, ray, Range<double>(kMax, -kMax), 0.5, 0));

  // A parallel ray without a range gets the end of the segment.
  Cut par;
  // Range (1, 0) is inverted and so counts as no range. With a proper range of 0 to 1 the same
  // parallel ray is refused below.
  ASSERT_TRUE(l.IterateRay(par, BRay<double>(V3(0, 1, 0), V3(1, 0, 0)), Range<double>(1, 0), 5, 0));
  EXPECT_EQ(par.t, 1.0);
  EXPECT_FALSE(l.IterateRay(par, BRay<double>(V3(0, 1, 0), V3(1, 0, 0)), Range<double>(0, 1), 5, 0));

  Leg leg;
  // The ray passes x = 3, where t would be 1.5; the leg search stops at the end (2, 0, 0), and the
  // distance 1 is measured from there.
  ASSERT_TRUE(l.IterateRayLeg(leg, BRay<double>(V3(3, -1, 0), V3(0, 1, 0)), 5, 0));
  EXPECT_EQ(leg.t, 1.0);  // clamped
  EXPECT_EQ(*leg.pos, V3(2, 0, 0));
  EXPECT_DOUBLE_EQ(leg.dist, 1.0);
}

TEST(LineSegmentTest, ViewPlaneRaySearchRangeBoundsTheRayParameter) {
  Line l(V3(0, 0, 0), V3(2, 0, 4));
  const BRay<double> ray(V3(1, -2, 9), V3(0, 1, 0));  // meets the line at u = 0.5 in x-y, s = 2
  Cut cut;
  // Here the range applies to the ray, unlike in IterateRay: from y = -2 the ray reaches the line
  // at s = 2, outside 0 to 1, although t = 0.5 would fit.
  EXPECT_FALSE(l.IterateRay2d(cut, ray, Range<double>(0, 1), 5, 0));
  ASSERT_TRUE(l.IterateRay2d(cut, ray, Range<double>(1.5, 2.5), 5, 0));
  EXPECT_DOUBLE_EQ(cut.t, 0.5);
  EXPECT_EQ(cut.pos, V3(1, 0, 2));  // all three coordinates of the segment point
  EXPECT_EQ(cut.dist, 0.0);
  // Past the end the segment point is clamped, and the gap must fit maxDist.
  const BRay<double> beyond(V3(3, -2, 0), V3(0, 1, 0));
  // At x = 3 the segment point is held at x = 2, leaving a gap of 1: too much for 0.5, while a
  // limit of exactly 1 is accepted.
  EXPECT_FALSE(l.IterateRay2d(cut, beyond, Range<double>(1, 0), 0.5, 0));
  ASSERT_TRUE(l.IterateRay2d(cut, beyond, Range<double>(1, 0), 1.0, 0));
  EXPECT_EQ(cut.t, 1.0);
  Cut par;
  // Parallel is judged in x-y alone, so the z component 7 of the direction does not help. Unlike
  // IterateRay, this search gives no hit for a parallel ray without a range.
  EXPECT_FALSE(l.IterateRay2d(par, BRay<double>(V3(0, 1, 0), V3(1, 0, 7)), Range<double>(1, 0), 5, 0));
  EXPECT_EQ(par.t, kMax);
}

TEST(LineSegmentTest, ViewPlanePointSearch) {
  Line l(V3(0, 0, 0), V3(1, 0, 0));
  Leg leg;
  // A free axis names no view plane to search in, so the call fails even for a point on the line.
  EXPECT_FALSE(l.IteratePntAxis(leg, V3(0.5, 0, 0), PAXIS_FREE, 5, 0));
  ASSERT_TRUE(l.IteratePntAxis(leg, V3(0.25, 0.5, 100), PAXIS_PZ, 1, 0));
  EXPECT_EQ(leg.t, 0.25);
  EXPECT_EQ(leg.dist, 0.5);  // z plays no part
  EXPECT_FALSE(l.IteratePntAxis(leg, V3(0.25, 0.5, 100), PAXIS_PZ, 0.4, 0));
  // Seen along x the line is a point: no foot.
  EXPECT_FALSE(l.IteratePntAxis(leg, V3(0, 0, 0), PAXIS_PX, 5, 0));

  Leg bounded;
  // The foot at 0.8 is outside 0 to 0.5, so the answer is false, yet t has been written. Callers
  // must go by the return value and not by the leg.
  EXPECT_FALSE(l.IteratePntAxis(bounded, V3(0.8, 1, 0), PAXIS_PZ, 0, 0.5, 5));
  EXPECT_DOUBLE_EQ(bounded.t, 0.8);
  // Looking along z from the opposite side gives the same x-y plane, and 0.3 lies inside the
  // range.
  EXPECT_TRUE(l.IteratePntAxis(bounded, V3(0.3, 1, 0), PAXIS_NZ, 0, 0.5, 5));
}

TEST(LineSegmentTest, NearPerpendicularsAndTangents) {
  Line l(V3(0, 0, 0), V3(2, 0, 0));
  Container<Leg> out;
  const BRay<double> eye;
  EXPECT_FALSE(l.CalcNearTan(out, V3(1, 1, 0), eye, PAXIS_PZ));
  // Seen along z, the height 3 is ignored and the foot is at 0.5 / 2 = 0.25.
  ASSERT_TRUE(l.CalcNearPerp(out, V3(0.5, 1, 3), eye, PAXIS_PZ));
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.items[0]->t, 0.25);
  EXPECT_EQ(*out.items[0]->pos, V3(0.5, 0, 0));
  // The foot would be at t = 1.5, past the end, so nothing is appended and the earlier entry
  // remains the sole one.
  EXPECT_FALSE(l.CalcNearPerp(out, V3(3, 1, 0), eye, PAXIS_FREE));
  EXPECT_EQ(out.count, 1);
}

}  // namespace

namespace {

TEST(LineSegmentTest, TheFloatLineHasTheSameRecordAndSearches) {
  LineSegment<float> l(Vec3<float>(0, 0, 0), Vec3<float>(2, 0, 0), 3, 4, -1);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(l.Export(w));
  // The record holds int32 fields and no coordinates, so its size does not depend on T.
  EXPECT_EQ(m.GetSize(), 24u);
  SegCut<float, Vec3<float>> cut;
  ASSERT_TRUE(l.IteratePnt(cut, Vec3<float>(3, 1, 0), 2.0f, 0.0f));
  EXPECT_EQ(cut.t, 1.5f);
  SegCut<float, Vec3<float>> miss;
  // The plane is met at x = 5, t = 2.5, far outside the tiny limit; the miss leaves float's own
  // maximum in t.
  EXPECT_FALSE(l.IteratePlane(miss, BRay<float>(Vec3<float>(5, 0, 0), Vec3<float>(1, 0, 0)), 1e-10f, 1e-10f));
  EXPECT_EQ(miss.t, std::numeric_limits<float>::max());
}

}  // namespace
