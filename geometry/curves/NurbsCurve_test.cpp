#include "geometry/curves/NurbsCurve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/EventPick.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;

// The points are a fixture member, so they outlive the curves a test body creates over them, and
// indices start afresh in each test.
struct CurveFix : ::testing::Test {
  Points<double> pts;
  // Returns the new point's index. Equal positions are not merged: two calls with (1, 0) give two
  // indices, which the tests on singular segments and on locking depend on.
  int P(double x, double y, double z = 0) { return pts.AddNewPoint({x, y, z}, 8); }
  DynamicArray<int> Idx(std::initializer_list<int> l) {
    DynamicArray<int> a;
    for (int i : l) a.Add(i, 4);
    return a;
  }
  // False means that either the writing or the reading failed. A test that expects a refusal by
  // the reader therefore also looks at what was left in back.
  bool RoundTrip(const NurbsCurve<double>& c, NurbsCurve<double>& back, double version = 2020.0) {
    MemBlock m;
    MemBlockW w(m);
    if (!c.Export(w)) return false;
    MemBlockR r(m);
    return back.Import(r, version);
  }
};

// Counts the stops of the loop walk, the starting one included, so the result is at least 1 even
// where the first step already reports the end.
int CountLoop(const NurbsCurve<double>& c) {
  PntTopo pt = c.FreshPT();
  int n = 0;
  do ++n;
  while (c.IterElemLpEdgPnt(pt));
  return n;
}

TEST_F(CurveFix, TypeTable) {
  NurbsCurve<double> c(pts);
  EXPECT_EQ(c.Type(), 1);
  EXPECT_EQ(c.Flag(), 0x2);
  EXPECT_EQ(c.SurfSNapMask(), 0);
  EXPECT_EQ(c.Orient(), CwAcw_None);
  EXPECT_EQ(c.attr, -1);
  EXPECT_EQ(c.sketchColor, -1);
  EXPECT_EQ(c.elemI, -1);
  EXPECT_FALSE(c.box.isSet);
  EXPECT_EQ(c.bubble.axis, -1);
}

TEST_F(CurveFix, ThreeKindsRoundTripThroughTheRecord) {
  // Neighbouring segments name the same index at their joint (b, then d), which makes the three a
  // chain. It ends on f and starts on a, so it reads back as not closed.
  const int a = P(0, 0), b = P(1, 0), d = P(2, 1), e = P(3, 0), f = P(4, 2);
  NurbsCurve<double> c(pts);
  c.attr = 3;
  c.sketchColor = 7;
  c.MoveSegBB(new LineSegment<double>(pts, a, b), 4);
  PntP<double> rb, rd;
  rb.AllocCpPnt(pts.pnt[b].pos, b);
  rd.AllocCpPnt(pts.pnt[d].pos, d);
  c.MoveSegBB(new BezierSegment<double>(rb, rd), 4);
  // An empty weight array gives every control point weight 1.
  DynamicArray<double> w;
  c.MoveSegBB(new NurbsSegment<double>(pts, Idx({d, e, f}), w, 2, false), 4);
  NurbsCurve<double> back(pts);
  ASSERT_TRUE(RoundTrip(c, back));
  EXPECT_TRUE(back.IsEqual(c));
  EXPECT_EQ(back.sketchColor, 7);
  EXPECT_EQ(back.SegCount(), 3);
  EXPECT_EQ(back.Seg().items[1]->SegType(), SegType_Bezier);
  EXPECT_TRUE(back.box.isSet);
  EXPECT_FALSE(back.closed);
}

// Points of the same positions (exact in float) in both scalars.
template <class T>
void FillPts(Points<T>& pts) {
  const double c[6][3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 1}, {4, 2, 0}, {5, 0.5, -1}};
  for (const auto& p : c) pts.AddNewPoint(Vec3<T>(T(p[0]), T(p[1]), T(p[2])), 8);
}

// Joins the chained blocks into one run of bytes, so two records compare equal even if their
// blocks are split at different places.
std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  std::vector<std::uint8_t> out;
  for (const Block* b = m.Head(); b; b = b->next) out.insert(out.end(), b->data, b->data + m.BytesIn(b));
  return out;
}

TEST(CurveFloat, RecordIsTheDoubleRecord) {
  // A float curve of the three kinds, with knots (thirds) and a weight
  // (0.7) that float only approximates, writes the double curve's record:
  // 64-bit knots and weights, read by the double reader and written back
  // byte for byte, and read by the float reader into an equal curve.
  Points<float> pf;
  FillPts(pf);
  NurbsCurve<float> c(pf);
  c.attr = 2;
  c.sketchColor = 5;
  c.MoveSegBB(new LineSegment<float>(pf, 0, 1), 4);
  PntP<float> rb, rd;
  rb.AllocCpPnt(pf.pnt[1].pos, 1);
  rd.AllocCpPnt(pf.pnt[2].pos, 2);
  c.MoveSegBB(new BezierSegment<float>(rb, rd), 4);
  DynamicArray<int> idx;
  for (int i : {2, 3, 4, 5, 1}) idx.Add(i, 8);  // an open chain
  DynamicArray<float> w;
  for (float x : {1.0f, 0.7f, 2.0f, 1.0f, 1.5f}) w.Add(x, 8);
  c.MoveSegBB(new NurbsSegment<float>(pf, idx, w, 2, false), 4);
  // Five control points of degree 2 have the knots 0 0 0 1/3 2/3 1 1 1, so item 3 is the first
  // inner one. Were it 0, the comparisons below would not exercise a value that float rounds.
  ASSERT_NE(c.Seg().items[2]->Knot()->items[3], 0.0f);

  MemBlock mf;
  MemBlockW wf(mf);
  // The size checked next comes to 292 bytes: 12 for header and count, 28 for the line, 72 for the
  // Bezier and 180 for the NURBS segment. Each NURBS control point takes 20 of them: a 4-byte
  // index, an 8-byte weight and two 4-byte uv values.
  ASSERT_TRUE(c.Export(wf));
  // header, count; line; Bezier (2 points, 4 knots); NURBS (5, 8 knots)
  EXPECT_EQ(mf.GetSize(), 8u + 4 + (4 + 24) + (4 + 4 + 2 * 12 + 8 + 4 * 8) + (4 + 4 + 5 * 20 + 8 + 8 * 8));

  Points<double> pd;
  // The double curve needs its own container filled in the same order, since the indices in the
  // record are looked up there.
  FillPts(pd);
  NurbsCurve<double> d(pd);
  MemBlockR rd2(mf);
  ASSERT_TRUE(d.Import(rd2, 2020.0));
  EXPECT_EQ(d.Seg().items[2]->Knot()->items[3], double(c.Seg().items[2]->Knot()->items[3]));
  // The expected value is the float 0.7 widened, about 0.69999999, and not the double 0.7:
  // widening is exact, so the rounding made in float stays in the record.
  EXPECT_EQ(d.Seg().items[2]->Weight(1), double(0.7f));
  MemBlock md;
  MemBlockW wd(md);
  ASSERT_TRUE(d.Export(wd));
  EXPECT_EQ(Bytes(md), Bytes(mf));

  NurbsCurve<float> back(pf);
  MemBlockR rf(md);
  ASSERT_TRUE(back.Import(rf, 2020.0));
  EXPECT_TRUE(back.IsEqual(c));
}

TEST_F(CurveFix, ControlPointWithoutASharedPointRefusesTheCurve) {
  // A lone segment record may hold one; a curve element may not, since its
  // walks hand every index to the points. The segments before it stay.
  const int a = P(0, 0), b = P(1, 0);
  NurbsCurve<double> c(pts);
  c.MoveSegBB(new LineSegment<double>(pts, a, b), 4);
  LineSegment<double>* loose = new LineSegment<double>(pts, b, a);
  // The position stays and just the index goes, so the segment can still be written and the
  // refusal has to come from the reader.
  loose->cp[1].pnt = -1;
  c.MoveSegBB(loose, 4);
  NurbsCurve<double> back(pts);
  EXPECT_FALSE(RoundTrip(c, back));
  // One segment present also proves that the import ran: had the export failed, back would be
  // empty.
  EXPECT_EQ(back.SegCount(), 1);
}

TEST(CurveFloat, HeaderVersionComparedInDouble) {
  Points<float> pts;
  NurbsCurve<float> c(pts);
  c.attr = 1;
  c.sketchColor = 6;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(c.Export(w));
  // The exact limit is the telling case. Floats near 2018 are 1/8192 apart, so 2018.494 rounds to
  // about 2018.49402 in float; measured against that, the double 2018.494 would count as older and
  // the colour would be skipped.
  for (double v : {2018.494, 2018.49}) {
    SCOPED_TRACE(v);
    NurbsCurve<float> back(pts);
    MemBlockR r(m);
    // The 2018.49 header ends after the attribute, so the colour bytes are
    // taken as the segment count: a count of 6 that the record cannot hold.
    EXPECT_EQ(back.Import(r, v), v >= 2018.494);
    EXPECT_EQ(back.sketchColor, v >= 2018.494 ? 6 : -1);
  }
}

TEST_F(CurveFix, BadSegmentTypeKeepsSegmentsReadBefore) {
  const int a = P(0, 0), b = P(1, 0), d = P(2, 0);
  NurbsCurve<double> c(pts, Idx({a, b, d}), false);
  MemBlock m;
  MemBlockW w(m);
  // Writes just the element header, so that the test can put its own count and segments after it.
  ASSERT_TRUE(c.Element<double>::Export(w));
  std::int32_t n = 2, type = 0;
  w.WriteNext(n);
  ASSERT_TRUE(BaseSegment<double>::ExportSeg(w, *c.segs.items[0]));
  type = 3;
  w.WriteNext(type);
  // The ints after the unknown type leave bytes to read, so the refusal is due to the type and not
  // to the record running out.
  for (int i = 0; i < 8; ++i) w.WriteNext(n);
  MemBlockR r(m);
  NurbsCurve<double> back(pts);
  EXPECT_FALSE(back.Import(r, 2020.0));
  EXPECT_EQ(back.SegCount(), 1);
}

TEST_F(CurveFix, SegmentCountBeyondTheBytesIsRefused) {
  // A negative count, and one far larger than the record can hold. The record ends right after the
  // count, so no segment may be created in either case.
  for (std::int32_t n : {-1, 1000000}) {
    SCOPED_TRACE(n);
    MemBlock m;
  MemBlockW w(m);
    std::int32_t z = 0;
    w.WriteNext(z);
    w.WriteNext(z);
    w.WriteNext(n);
    MemBlockR r(m);
    NurbsCurve<double> back(pts);
    EXPECT_FALSE(back.Import(r, 2020.0));
    EXPECT_EQ(back.SegCount(), 0);
  }
}

TEST_F(CurveFix, ClosedFlagsAfterReading) {
  // One periodic NURBS segment: closed and IsClosed.
  const int a = P(0, 0), b = P(1, 0), d = P(1, 1), e = P(0, 1);
  DynamicArray<double> w;
  // Closing four points at degree 3 repeats the first three, giving seven control points: a b d e
  // a b d.
  NurbsCurve<double> per(pts, new NurbsSegment<double>(pts, Idx({a, b, d, e}), w, 3, true), true);
  NurbsCurve<double> back(pts);
  ASSERT_TRUE(RoundTrip(per, back));
  EXPECT_TRUE(back.closed);
  EXPECT_TRUE(back.IsClosed());
  // Three lines ending on the first point: closed, not IsClosed.
  NurbsCurve<double> tri(pts, Idx({a, b, d}), true);
  NurbsCurve<double> back2(pts);
  ASSERT_TRUE(RoundTrip(tri, back2));
  EXPECT_TRUE(back2.closed);
  EXPECT_FALSE(back2.IsClosed());
}

TEST_F(CurveFix, TpPCMapsPeriodicRepeatsToTheFirstPoints) {
  DynamicArray<int> idx;
  for (int i = 0; i < 5; ++i) idx.Add(P(i, i * i), 8);
  DynamicArray<double> w;
  NurbsCurve<double> c(pts, new NurbsSegment<double>(pts, idx, w, 3, true), true);
  ASSERT_EQ(c.segs.items[0]->Count(), 8);
  PntTopo pt = c.FreshPT();
  // With five points and degree 3 there are 5 + 3 = 8 control points, and index 5 is the first
  // repeat: 5 - 5 = 0.
  pt.pnt = 5;
  // Addresses are compared because the repeat holds an equal position anyway. The caller must be
  // given the first point itself, so that a change made through the repeat reaches it.
  EXPECT_EQ(&c.TpPC(pt), &c.segs.items[0]->PC(0));
  EXPECT_TRUE(c.IsPtOverlap(pt));
}

TEST_F(CurveFix, PolyLineOpenAndClosed) {
  // Ten points are added and three used, so the expected 4, 7 and 9 can be told apart from places
  // in the index list.
  for (int i = 0; i < 10; ++i) P(i, 0);
  struct Case {
    bool closed;
    int lines;
  } cases[] = {{false, 2}, {true, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.closed);
    NurbsCurve<double> c(pts, Idx({4, 7, 9}), k.closed);
    ASSERT_EQ(c.SegCount(), k.lines);
    EXPECT_EQ(c.segs.items[0]->Pnt(0), 4);
    EXPECT_EQ(c.segs.items[1]->Pnt(1), 9);
    if (k.closed) {
      EXPECT_EQ(c.segs.items[2]->Pnt(1), 4);
    }
  }
}

TEST_F(CurveFix, CloseCurve) {
  const int a = P(0, 0), b = P(1, 0), d = P(1, 1);
  NurbsCurve<double> one(pts, Idx({a, b}), false);
  EXPECT_FALSE(one.CloseCurve());
  NurbsCurve<double> two(pts, Idx({a, b, d}), false);
  // The lines a-b and b-d gain a third, d-a. The curve is then closed, and the second call has
  // nothing to do and returns false.
  EXPECT_TRUE(two.CloseCurve());
  EXPECT_EQ(two.SegCount(), 3);
  EXPECT_EQ(two.segs.items[2]->Pnt(1), a);
  EXPECT_FALSE(two.CloseCurve());
}

TEST_F(CurveFix, ClosedLockedNeedsTheSameRemapState) {
  const int a = P(0, 0), b = P(1, 0), d = P(1, 1);
  NurbsCurve<double> c(pts, Idx({a, b, d}), true);
  EXPECT_TRUE(c.CalcClosedLocked());
  // The last line's end still names point a; just its state now differs from that of the first
  // line's start, and that alone breaks the lock.
  c.segs.items[2]->PM(1).state = 0;
  EXPECT_FALSE(c.CalcClosedLocked());
}

TEST_F(CurveFix, LoopWalkVisitsJointsOnce) {
  const int a = P(0, 0), b = P(1, 0);
  NurbsCurve<double> closed(pts, Idx({a, b}), true);
  ASSERT_EQ(closed.SegCount(), 2);
  // The lines a-b and b-a hold four references, but each joint counts once. With the flag cleared
  // below, the same segments give three stops: start, joint and end.
  EXPECT_EQ(CountLoop(closed), 2);
  closed.closed = false;
  EXPECT_EQ(CountLoop(closed), 3);
}

TEST_F(CurveFix, ReverseWalkWrapsToTheLastPoint) {
  const int a = P(0, 0), b = P(1, 0), d = P(2, 0);
  NurbsCurve<double> c(pts, Idx({a, b, d}), false);
  PntTopo pt = c.FreshPT();
  pt.edg = 1;
  pt.pnt = 1;
  int n = 0;
  // Unlike the loop walk, this one stops at both references of a joint: (1,1), (1,0), (0,1),
  // (0,0). The fourth step wraps back to the start and returns false.
  do ++n;
  while (c.IterElemEdgPntRev(pt));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(pt.edg, 1);
  EXPECT_EQ(pt.pnt, 1);
}

TEST_F(CurveFix, EmptyCurveWalksEndAtOnce) {
  NurbsCurve<double> c(pts);
  PntTopo pt = c.FreshPT();
  EXPECT_FALSE(c.IterElemP(pt));
  EXPECT_FALSE(c.IterElemLpEdgPnt(pt));
  EXPECT_FALSE(c.CalcClosedLocked());
  c.DirtyOldPnt();
  EXPECT_FALSE(c.IsConnected(0));
  DynamicArray<int> out;
  c.ExportPnt(out);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(c.CalcLastPntI(e_Fwd), -1);
}

TEST_F(CurveFix, MultiplyKeepsOffsetsAcrossTheChord) {
  const int a = P(0, 0), b = P(3, 0);
  NurbsCurve<double> line(pts, Idx({a, b}), false);
  // The chord from x = 0 to 3 is cut into copies spanning 0-1, 1-2 and 2-3. The copies name no
  // shared points, hence the index -1.
  ASSERT_TRUE(line.Multiply(3));
  ASSERT_EQ(line.SegCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(line.segs.items[i]->PC(0).CalcCp().x, i, 1e-12);
    EXPECT_NEAR(line.segs.items[i]->PC(1).CalcCp().x, i + 1, 1e-12);
    EXPECT_EQ(line.segs.items[i]->Pnt(0), -1);
  }
  const int c0 = P(0, 0), c1 = P(1.5, 1), c2 = P(3, 0);
  DynamicArray<double> w;
  NurbsCurve<double> arc(pts, new NurbsSegment<double>(pts, Idx({c0, c1, c2}), w, 2, false), false);
  // Each copy shrinks to a third along the chord but keeps its full height: the middle control
  // point at (1.5, 1) becomes (0.5, 1), (1.5, 1) and (2.5, 1).
  ASSERT_TRUE(arc.Multiply(3));
  for (int i = 0; i < 3; ++i) {
    const Vec3<double> m = arc.segs.items[i]->PC(1).CalcCp();
    EXPECT_NEAR(m.y, 1.0, 1e-12);
    EXPECT_NEAR(m.x, i + 0.5, 1e-12);
  }
  EXPECT_FALSE(arc.Multiply(1));
  NurbsCurve<double> closed(pts, Idx({a, b, c1}), true);
  EXPECT_FALSE(closed.Multiply(2));
}

TEST_F(CurveFix, ExportPntListsEachPointOnce) {
  const int a = P(0, 0), b = P(1, 0), d = P(1, 1);
  NurbsCurve<double> closed(pts, Idx({a, b, d}), true);
  DynamicArray<int> out;
  closed.ExportPnt(out);
  EXPECT_EQ(out.count, 3);
  // The list starts and ends on a, yet the curve is flagged open, so a is reported at both ends:
  // four entries, against three for the closed curve.
  NurbsCurve<double> open(pts, Idx({a, b, d, a}), false);
  DynamicArray<int> out2;
  open.ExportPnt(out2);
  EXPECT_EQ(out2.count, 4);
}

TEST_F(CurveFix, DragCP) {
  const int a = P(1, 2, 3), b = P(4, 5, 6);
  pts.pnt[a].state = PntStateInput;
  NurbsCurve<double> c(pts, Idx({a, b}), false);
  // Dragging in the plane across z takes x and y from the target and keeps the point's z of 3.
  // Both the container's point and the curve's own copy must follow.
  EXPECT_TRUE(c.DragCP(pts, 0, 0, {10, 20, 30}, PAXIS_PZ));
  EXPECT_EQ(pts.pnt[a].pos, Vec3<double>(10, 20, 3));
  EXPECT_EQ(pts.pnt[a].state, PntStateMoved);
  EXPECT_EQ(c.segs.items[0]->PC(0).CalcCp(), Vec3<double>(10, 20, 3));
  // The first drag left the point in PntStateMoved, and a further drag is refused.
  EXPECT_FALSE(c.DragCP(pts, 0, 0, {0, 0, 0}, PAXIS_PZ));
  // A control point naming no point of the container.
  c.segs.items[0]->PM(1).pnt = 99;
  EXPECT_FALSE(c.DragCP(pts, 0, 1, {0, 0, 0}, PAXIS_FREE));
  EXPECT_FALSE(c.DragCP(pts, 5, 0, {0, 0, 0}, PAXIS_FREE));
}

TEST_F(CurveFix, MirrorAndEquality) {
  const int a = P(3, 0), b = P(5, 1), d = P(6, 4);
  NurbsCurve<double> c(pts, Idx({a, b, d}), false);
  // Mirroring about x = 1 sends x to 2 - x, so 3 becomes -1.
  c.MirrorX(1);
  EXPECT_EQ(c.segs.items[0]->PC(0).CalcCp().x, -1);
  NurbsCurve<double> d1(pts, Idx({a, b, d}), false);
  // The same points in the opposite order: the comparison accepts a curve that runs the other way.
  NurbsCurve<double> d2(pts, Idx({d, b, a}), false);
  EXPECT_TRUE(d1.IsCurveEqual(d2, 1e-9));
}

// The samples (four per knot span) are what the box encloses, seen in the
// frame's plane: the quadratic's top at (1, 1) counts, its control point at
// (1, 2) and every z do not.
TEST_F(CurveFix, Box2DFitEnclosesTheSamplesInThePlaneOfTheFrame) {
  const int a = P(0, 0, 3), b = P(1, 2, -5), d = P(2, 0, 7);
  DynamicArray<double> w;
  auto* arch = new NurbsSegment<double>(pts, Idx({a, b, d}), w, 2, false);
  NurbsCurve<double> c(pts, arch, false);
  CSys<double> cs;
  cs.origin = V3(1, 0, 0);
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  BBox2D<double> box;
  // The middle of the span, t = 1/2, is one of the samples, and there y = 2 * 1/2 * 1/2 * 2 = 1.
  // The top is hit exactly, which is why the bounds can be checked to 1e-12.
  c.Box2DFit(box, cs);
  // (x, y) -> (y, 1 - x)
  EXPECT_NEAR(box.min.x, 0, 1e-12);
  EXPECT_NEAR(box.max.x, 1, 1e-12);
  EXPECT_NEAR(box.min.y, -1, 1e-12);
  EXPECT_NEAR(box.max.y, 1, 1e-12);
}

TEST_F(CurveFix, TransfCsToWorldMovesEveryControlPointAndTheBox) {
  const int a = P(0, 0), b = P(2, 0, 1), d = P(2, 3);
  NurbsCurve<double> c(pts, Idx({a, b, d}), false);
  // The box is built before the move, so the checks at the end show that the transform carried it
  // along.
  c.RefreshBox();
  ASSERT_TRUE(c.box.isSet);
  CSys<double> cs;
  cs.origin = V3(1, 2, 3);
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  c.TransfCsToWorld(cs);
  // local (x, y, z) -> (1 - y, 2 + x, 3 + z)
  const V3 want[] = {{1, 2, 3}, {1, 4, 4}, {-2, 4, 3}};
  ASSERT_EQ(c.segs.count, 2);
  EXPECT_EQ(c.segs.items[0]->PC(0).CalcCp(), want[0]);
  // The two lines hold separate copies of the joint b, so both have to move, and by the same
  // amount: (2, 0, 1) goes to (1, 4, 4).
  EXPECT_EQ(c.segs.items[0]->PC(1).CalcCp(), want[1]);
  EXPECT_EQ(c.segs.items[1]->PC(0).CalcCp(), want[1]);
  EXPECT_EQ(c.segs.items[1]->PC(1).CalcCp(), want[2]);
  EXPECT_EQ(c.box.min, V3(-2, 2, 3));
  EXPECT_EQ(c.box.max, V3(1, 4, 4));
}

TEST_F(CurveFix, Flatten2DPutsEveryControlPointOnZeroAndRefreshesTheBox) {
  const int a = P(0, 0, 2), b = P(1, 1, -3), d = P(2, 0, 5), e = P(3, 1, 1);
  DynamicArray<double> w;
  auto* cubic = new NurbsSegment<double>(pts, Idx({a, b, d, e}), w, 3, false);
  NurbsCurve<double> c(pts, cubic, false);
  c.RefreshBox();
  ASSERT_TRUE(c.box.isSet);
  // The control points' z runs from -3 to 5. The box has to be flattened with them, or it would
  // still report that height.
  c.Flatten2D();
  const BaseSegment<double>& s = *c.segs.items[0];
  for (int i = 0; i < s.Count(); ++i) EXPECT_EQ(s.PC(i).CalcCp().z, 0) << i;
  for (double t : {0.0, 0.3, 0.7, 1.0}) {
    V3 p;
    s.CalcPnt(p, t);
    EXPECT_EQ(p.z, 0) << t;
  }
  EXPECT_EQ(c.box.min.z, 0);
  EXPECT_EQ(c.box.max.z, 0);
  EXPECT_EQ(c.box.max.x, 3);
}

// A segment whose control points all name one point goes; one whose ends
// are two points at the same place stays; the rest keep their order.
TEST_F(CurveFix, DeleteSingularSegKeepsTheOrderOfTheRest) {
  const int a = P(0, 0), b = P(1, 0), twin = P(1, 0), d = P(2, 1);
  // The five lines are a-a, a-b, b-twin, twin-twin and twin-d. The first and fourth name one point
  // twice and go; the ids 11, 12 and 14 mark the ones that must remain.
  NurbsCurve<double> c(pts, Idx({a, a, b, twin, twin, d}), false);
  ASSERT_EQ(c.segs.count, 5);
  c.segs.items[1]->id = 11;
  c.segs.items[2]->id = 12;
  c.segs.items[4]->id = 14;
  EXPECT_TRUE(c.DeleteSingularSeg());
  ASSERT_EQ(c.segs.count, 3);
  EXPECT_EQ(c.segs.items[0]->id, 11);
  EXPECT_EQ(c.segs.items[1]->id, 12);
  EXPECT_EQ(c.segs.items[2]->id, 14);
  EXPECT_EQ(c.segs.items[1]->Pnt(0), b);
  EXPECT_EQ(c.segs.items[1]->Pnt(1), twin);
  EXPECT_FALSE(c.DeleteSingularSeg());
  EXPECT_EQ(c.segs.count, 3);
}

TEST_F(CurveFix, PrevSharedPoint) {
  const int a = P(0, 0), b = P(1, 0), d = P(2, 0), e = P(3, 0);
  NurbsCurve<double> c(pts, Idx({a, b, d, e}), false);
  PntEdgI out;
  ASSERT_TRUE(c.CalcPrevShaPnt(out, 2, 0, false));
  EXPECT_EQ(out, (PntEdgI{1, 1}));
  EXPECT_FALSE(c.CalcPrevShaPnt(out, 0, 0, false));
}

TEST_F(CurveFix, RefreshBoxFitOfAnEmptyCurve) {
  NurbsCurve<double> c(pts);
  c.RefreshBoxFit();
  // The box counts as set although it is inverted, its minimum above its maximum, so isSet alone
  // does not mean that the box encloses something.
  EXPECT_TRUE(c.box.isSet);
  EXPECT_EQ(c.box.min.x, std::numeric_limits<double>::max());
  EXPECT_EQ(c.box.max.x, -std::numeric_limits<double>::max());
}

// Projects by dropping z; the event sits at the origin of the view.
class TopEvent : public Event<double> {
 public:
  Vec3<double> at;
  void CalcPntVpt(Vec3<double>& vpt, const Vec3<double>& p) const override { vpt = {p.x, p.y, 0}; }
  Vec3<double> CamPnt() const override { return {at.x, at.y, 100}; }
  e_PAxis PAxis() const override { return PAXIS_PZ; }
  // One pixel equals one model unit, so pixel distances and curve distances are the same numbers
  // in the snap test.
  double PixSize() const override { return 1; }
  Vec3<double> EventVpt() const override { return {at.x, at.y, 0}; }
  BRay<double> EventRay() const override { return BRay<double>({at.x, at.y, 100}, {0, 0, -1}); }
};

TEST_F(CurveFix, SnapPrefersControlPoints) {
  const int a = P(0, 0), b = P(10, 0);
  NurbsCurve<double> c(pts, Idx({a, b}), false);
  TopEvent ev;
  ev.at = {0.2, 0.1, 0};
  Container<EventPick<double>> out;
  // The event is about 0.22 from the first end and 0.1 from the line. Both are near, and the line
  // is nearer, yet the single pick must be the control point.
  EXPECT_TRUE(c.CalcSnap(out, ev, 0x40 | 0x10, 4, 0.5));
  ASSERT_EQ(out.count, 1);
  const GeomPick<double>* g = out.items[0]->GPick();
  ASSERT_TRUE(g && g->IsCurPick());
  EXPECT_EQ(g->ItemI(), 4);
  EXPECT_EQ(g->EdgPntI(), 0);
  EXPECT_FALSE(g->IsEdgT());
  // Away from the ends only the segment answers.
  ev.at = {5, 0.1, 0};
  Container<EventPick<double>> seg;
  EXPECT_TRUE(c.CalcSnap(seg, ev, 0x40 | 0x10, 4, 0.5));
  ASSERT_EQ(seg.count, 1);
  // No control point is named here; the pick is a place along the segment instead.
  EXPECT_EQ(seg.items[0]->GPick()->EdgPntI(), -1);
  EXPECT_TRUE(seg.items[0]->GPick()->IsEdgT());
}

}  // namespace


namespace {

TEST_F(CurveFix, KnotCrossesAndLabels) {
  const int a = P(0, 0), b = P(1, 1), d = P(2, 0), e = P(3, 1), f = P(4, 0);
  DynamicArray<double> w;
  NurbsCurve<double> c(pts, new NurbsSegment<double>(pts, Idx({a, b, d, e, f}), w, 2, false), false);
  c.MoveSegBB(new LineSegment<double>(pts, f, a), 2);
  geom_test::RecordingViewport<double> vp;
  // Knots 0 0 0 1/3 2/3 1 1 1: crosses at U[2] .. U[5], three lines each.
  c.DrawEdgKnots(vp, EdgTopo{0, 0, 0}, 3, 1);
  EXPECT_EQ(vp.lines.size(), 12u);
  c.DrawEdgKnotsVal(vp, EdgTopo{0, 0, 0}, 4, 1);
  EXPECT_EQ(vp.texts.size(), 4u);
  // The viewport keeps adding to its lists, so the earlier crosses must go before the check that a
  // line adds none.
  vp.lines.clear();
  c.DrawEdgKnots(vp, EdgTopo{0, 0, 1}, 3, 1);  // a line has no knots to show
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(c.IsEdgKnot(EdgTopo{0, 0, 0}));
  EXPECT_FALSE(c.IsEdgKnot(EdgTopo{0, 0, 1}));
}

// The weight labels show the absolute weight (of a negative one too) beside
// each control point's position.
TEST_F(CurveFix, WeightLabelsBesideEveryControlPoint) {
  const int a = P(0, 0), b = P(1, 1), d = P(2, 0), e = P(3, 1), f = P(5, 5, 1);
  DynamicArray<double> w;
  for (double x : {1.0, 2.5, 0.25, 3.0}) w.Add(x, 4);
  NurbsCurve<double> c(pts, new NurbsSegment<double>(pts, Idx({a, b, d, e}), w, 2, false), false);
  c.MoveSegBB(new LineSegment<double>(pts, e, f), 2);
  PntTopo second = c.FreshPT();
  ASSERT_TRUE(c.IterElemP(second));
  // The negative weight is set afterwards because the segment's constructor replaces a weight that
  // is not positive by 1. The position stays at (1, 1), as the expected labels below show.
  c.PM(second).ChangeWeight(-2.5);
  geom_test::RecordingViewport<double> vp;
  c.DrawWght(vp, 2);
  struct Want {
    Vec3<double> p;
    const char* text;
  };
  // The curve's walk names every reference of every segment, so the joint
  // shows both its references: the weighted end and the line's start.
  const Want want[] = {{{0, 0, 0}, "1.00"}, {{1, 1, 0}, "2.50"}, {{2, 0, 0}, "0.25"},
                       {{3, 1, 0}, "3.00"}, {{3, 1, 0}, "1.00"}, {{5, 5, 1}, "1.00"}};
  ASSERT_EQ(vp.pnts.size(), std::size(want));
  ASSERT_EQ(vp.textsRight.size(), std::size(want));
  for (size_t k = 0; k < std::size(want); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR((vp.pnts[k].p - want[k].p).Len(), 0, 1e-12);
    EXPECT_EQ(vp.pnts[k].brush, 1);
    EXPECT_EQ(vp.textsRight[k].p, vp.pnts[k].p);
    EXPECT_EQ(vp.textsRight[k].text, want[k].text);
    EXPECT_EQ(vp.textsRight[k].pixels, 20);
    EXPECT_EQ(vp.textsRight[k].col, 2);
  }

  // An empty curve draws nothing.
  geom_test::RecordingViewport<double> none;
  NurbsCurve<double>(pts).DrawWght(none, 2);
  EXPECT_TRUE(none.pnts.empty());
  EXPECT_TRUE(none.textsRight.empty());
}

TEST_F(CurveFix, LockAndFreeze) {
  // The points a and e lie at the same place under different indices, so the curve meets itself in
  // position but not yet by index.
  const int a = P(0, 0), b = P(1, 1), d = P(2, 0), e = P(0, 0);
  DynamicArray<double> w;
  NurbsCurve<double> c(pts, new NurbsSegment<double>(pts, Idx({a, b, d, e}), w, 2, false), false);
  // Locking makes the last control point name the first one's index and sets closed. The segment
  // keeps its clamped knots, so it does not become periodic and IsClosed stays false.
  EXPECT_TRUE(c.LockCurve());
  EXPECT_TRUE(c.closed);
  EXPECT_FALSE(c.IsClosed());
  EXPECT_EQ(c.LastP().pnt, c.segs.items[0]->Pnt(0));
  NewPntCnt cnt;
  cnt.count = 100;
  NurbsCurve<double>* fz = NurbsCurve<double>::CreateFreezeCur(pts, cnt, c, 2);
  ASSERT_NE(fz, nullptr);
  EXPECT_TRUE(fz->IsPolyLine());
  EXPECT_GT(fz->SegCount(), 2);
  // The joints are compared by index: neighbouring lines of the frozen curve must share a point,
  // not merely touch.
  for (int i = 1; i < fz->SegCount(); ++i)
    EXPECT_EQ(fz->segs.items[i - 1]->Pnt(1), fz->segs.items[i]->Pnt(0));
  // The frozen curve belongs to the caller.
  delete fz;
  NurbsCurve<double> empty(pts);
  EXPECT_FALSE(empty.LockCurve());
}

}  // namespace
