/*
 * Checks the planar surface on a small rectangle whose coordinates make the expected results easy
 * to work out by hand. The fixture builds the surface from a quad over shared points, and a
 * derived fixture adds a hole as a second loop for the face picks. The tests cover edge walks,
 * edits of loops and segments, tangents, the record format with damaged and older input, snapping,
 * knot drawing and boundary sampling. Surfaces without loops are tried as well, since queries of
 * loop 0 must cope with them.
 */
#include "geometry/surfaces/FlatSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Quad.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using geom_test::Bytes;
using geom_test::FillPoints;
using geom_test::Rec;
using geom_test::TopEvent;

// A flat surface made from the unit-by-two rectangle quad on points 0..3.
struct QuadFlat : testing::Test {
  // Declared before f, so it is destroyed after the surface built over it.
  Points<double> pts;
  std::unique_ptr<FlatSurface<double>> f;

  void SetUp() override {
    // Point 4 lies outside the rectangle and is no corner of the quad; the five-sided outline uses
    // it.
    FillPoints(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0), V3(-1, 0.5, 0)});
    Quad<double> q(pts, nullptr, Vec4<int>(0, 1, 2, 3));
    f = std::make_unique<FlatSurface<double>>(pts, q);
  }

  // The first point index of every edge of the walk over all loops.
  std::vector<int> EdgeStarts() const {
    std::vector<int> v;
    EdgTopo e;
    // The body runs before the first advance because a default EdgTopo already names the first
    // edge; the walk ends when no further edge follows.
    do v.push_back(f->Pnt(PntTopo{0, e.ih, e.edg, 0}));
    while (f->IterElemEdgFwd(e));
    return v;
  }
};

TEST_F(QuadFlat, MadeFromAQuadIsOneLoopOfFourLines) {
  EXPECT_EQ(f->IhCount(), 1);
  EXPECT_EQ(f->EdgCount(0), 4);
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    EXPECT_TRUE(f->Seg(0, e)->IsLSEG());
    EXPECT_FALSE(f->IsEdgKnot(EdgTopo{0, 0, e}));
  }
  EXPECT_TRUE(f->IsQuad());
  EXPECT_EQ(f->Orient(), CwAcw_Cw);
  EXPECT_EQ(EdgeStarts(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f->box.max, V3(2, 1, 0));
  V3 n;
  ASSERT_TRUE(f->CalcSurfNorm(n));
  // Only the axis is checked; either sign of the normal passes.
  EXPECT_NEAR(std::abs(n.z), 1, 1e-12);
  BRay<double> ray;
  ASSERT_TRUE(f->CalcSurfRayI(ray));
  // Edge 0 runs from (0,0,0) to (2,0,0), so a result of (1,0,0) shows that the direction comes
  // back with unit length.
  EXPECT_EQ(ray.dir, V3(1, 0, 0));
}

TEST_F(QuadFlat, IsQuadOnlyForOneLoopOfFourTwoPointEdges) {
  DynamicArray<int> five;
  for (int p : {0, 1, 2, 3, 4}) five.Add(p, 5);
  // The closed curve joins point 4 back to point 0, which gives five edges for five points. The
  // surface owns the curve, so the test does not delete it.
  FlatSurface<double> pent(pts, new NurbsCurve<double>(pts, five, true), CwAcw_Cw);
  EXPECT_EQ(pent.EdgCount(0), 5);
  EXPECT_FALSE(pent.IsQuad());
  FlatSurface<double> empty(pts);
  EXPECT_FALSE(empty.IsQuad());
}

TEST_F(QuadFlat, FlipNormReversesTheLoopsButKeepsTheOrientation) {
  f->FlipNorm();
  EXPECT_EQ(f->Orient(), CwAcw_Cw);
  // Each segment reversed and their order too: 0->1->2->3 becomes
  // 0->3->2->1 read from the old last segment's end.
  EXPECT_EQ(EdgeStarts(), (std::vector<int>{0, 3, 2, 1}));
}

TEST_F(QuadFlat, TwoDimensionalBufferHoldsTheOuterLoopClosed) {
  // The buffer is shared by the elements of a thread, so it has to be read before another call
  // fills it.
  f->AllocIslandCp2dBuff();
  const DynamicArray<V2>& buf = Element<double>::Pnt2dBuffM();
  ASSERT_EQ(buf.count, 5);
  EXPECT_EQ(buf.items[0], V2(0, 0));
  // Control point 0 is the 2-D origin and the first axis points to control point 1, so that corner
  // lands at (2,0).
  EXPECT_EQ(buf.items[1], V2(2, 0));
  EXPECT_EQ(buf.items[4], buf.items[0]);
}

TEST_F(QuadFlat, ReplaceEdgAgainstTheOrientationStoresItReversed) {
  // A clone is needed because ReplaceEdg takes ownership. On success s lives on inside the
  // surface, which is why it can still be read below.
  BaseSegment<double>* s = f->Seg(0, 2)->Clone();  // 2 -> 3
  ASSERT_TRUE(f->ReplaceEdg(s, SurfEdgTopo{0, 0, 2, CwAcw_Acw}));
  EXPECT_EQ(f->Seg(0, 2), s);
  EXPECT_EQ(s->Pnt(0), 3);
  EXPECT_EQ(s->Pnt(1), 2);
  // The surface has one loop, so loop 3 is refused and the clone is deleted by the call. Unlike
  // Seg, the replacement does not wrap the loop number.
  EXPECT_FALSE(f->ReplaceEdg(f->Seg(0, 0)->Clone(), SurfEdgTopo{0, 3, 0, CwAcw_Cw}));
}

TEST_F(QuadFlat, EdgeTangentAgainstTheOrientationIsMirrored) {
  BRay<double> with, against;
  f->CalcEdgTan(with, SurfEdgTopo{0, 0, 0, CwAcw_Cw}, 0.0);
  // With t at the start of the range, the mirrored parameter is the end of it, so the origin is
  // the far corner (2,0,0).
  f->CalcEdgTan(against, SurfEdgTopo{0, 0, 0, CwAcw_Acw}, 0.0);
  EXPECT_EQ(with.origin, V3(0, 0, 0));
  EXPECT_EQ(against.origin, V3(2, 0, 0));
  EXPECT_NEAR(with.dir.x, 1, 1e-12);
  EXPECT_NEAR(against.dir.x, -1, 1e-12);
}

TEST_F(QuadFlat, RecordRoundTripsAndOldRecordsKeepTheOrientation) {
  f->attr = 3;
  f->sketchColor = 4;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(f->Export(w));
  const std::vector<std::uint8_t> bytes = Bytes(m);
  // Starts with orientation -1, so the clockwise value found afterwards must have come from the
  // record.
  FlatSurface<double> back(pts);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2018.4947));
  EXPECT_TRUE(back.IsEqual(*f));
  EXPECT_EQ(back.Orient(), CwAcw_Cw);
  EXPECT_TRUE(back.IsQuad());
  MemBlock again;
  MemBlockW w2(again);
  ASSERT_TRUE(back.Export(w2));
  // Comparing bytes covers whatever the record carries, independent of which fields IsEqual looks
  // at.
  EXPECT_EQ(Bytes(again), bytes);

  // Drop the orientation field for a record of 2018.494.
  Rec old;
  // Bytes 0 to 7 hold the element header and 8 to 11 the orientation; the second copy resumes at
  // 12 with the loop count.
  old.bytes.assign(bytes.begin(), bytes.begin() + 8);
  old.bytes.insert(old.bytes.end(), bytes.begin() + 12, bytes.end());
  MemBlock mo;
  old.Fill(mo);
  MemBlockR ro(mo);
  FlatSurface<double> legacy(pts);
  // Differs from the clockwise value exported above, so an import that touched the field would
  // show.
  legacy.orientation = CwAcw_Acw;
  ASSERT_TRUE(legacy.Import(ro, 2018.494));
  EXPECT_EQ(legacy.Orient(), CwAcw_Acw);
  EXPECT_EQ(legacy.EdgCount(0), 4);
}

TEST_F(QuadFlat, BadRecordsFailKeepingTheLoopsReadBefore) {
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(f->Export(w));
  const std::vector<std::uint8_t> one = Bytes(m);
  // The same record with two loops, the second of a given type code.
  const auto twoLoops = [&](int type) {
    Rec r;
    // Keeps the header and orientation, then writes 2 over the old loop count. Bytes 16 on are the
    // first loop with its type; the second repeats the curve from byte 20, behind the type under
    // test.
    r.bytes.assign(one.begin(), one.begin() + 12);
    r.I(2);
    r.bytes.insert(r.bytes.end(), one.begin() + 16, one.end());
    r.I(type);
    r.bytes.insert(r.bytes.end(), one.begin() + 20, one.end());
    return r;
  };
  struct Case {
    const char* name;
    Rec rec;
    // Loops expected in the surface after a failed import; -1 marks the one record that must read
    // completely.
    int loopsKept;
  } cases[] = {
      {"loop type 2", twoLoops(2), 1},
      {"loop type 1 twice reads", twoLoops(1), -1},
      {"short stream in the second loop", [&] {
         Rec r = twoLoops(1);
         // The cut falls in the second curve, so the first loop is already stored when the reader
         // fails.
         r.bytes.resize(r.bytes.size() - 3);
         return r;
       }(),
       1},
      {"negative loop count", Rec().I(0).I(0).I(0).I(-1), 0},
      {"loop count beyond the bytes", Rec().I(0).I(0).I(0).I(1000).I(1), 0},
      {"short header", Rec().I(0).I(0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemBlock mm;
    c.rec.Fill(mm);
    MemBlockR r(mm);
    FlatSurface<double> back(pts);
    const bool ok = back.Import(r, 2018.4947);
    if (c.loopsKept < 0) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(back.IhCount(), 2);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(back.IhCount(), c.loopsKept);
  }
}

TEST(FlatSurfaceEmpty, QueriesOfLoopZeroAnswerFalseWithoutLoops) {
  Points<double> pts;
  FlatSurface<double> f(pts);
  V3 n;
  BRay<double> ray;
  EXPECT_FALSE(f.CalcSurfNorm(n));
  EXPECT_FALSE(f.CalcSurfRayI(ray));
  // These three have no result to check; they must simply return when there is no loop 0.
  f.ShiftEdg(0);
  f.FlipNorm();
  f.AllocIslandCp2dBuff();
  EXPECT_EQ(f.Pnt(PntTopo{}), -1);
  EXPECT_EQ(f.EdgSeg(EdgTopo{}), nullptr);
  Container<EventPick<double>> picks;
  EXPECT_FALSE(f.CalcSnap(picks, TopEvent(0, 0), 0xFFFF, 0, 1));
  PntTopo pt;
  EXPECT_FALSE(f.IterElemP(pt));
}

TEST_F(QuadFlat, ShiftEdgRotatesLoopZero) {
  // Edge 3->0 moves to the front and the others follow in their old order.
  f->ShiftEdg(5);
  EXPECT_EQ(EdgeStarts(), (std::vector<int>{3, 0, 1, 2}));
}

TEST_F(QuadFlat, SnapsControlPointsBeforeEdges) {
  Container<EventPick<double>> picks;
  // The event is 0.01 from the edge x = 2 but about 0.014 from corner (2,1). The control point is
  // picked although the edge is nearer, and it is the only pick.
  ASSERT_TRUE(f->CalcSnap(picks, TopEvent(2.01, 0.99), 0x800 | 0x400, 1, 0.05));
  ASSERT_EQ(picks.count, 1);
  const auto* p = static_cast<const ESurPick<double>*>(picks.items[0]->GPick());
  // Corner 2 ends edge 1 and starts edge 2, so the pick is resolved to its point index instead of
  // expecting a particular edge.
  EXPECT_EQ(f->Pnt(PntTopo{1, p->ih, p->edg, p->edgPnt}), 2);
  picks.Reset();
  ASSERT_TRUE(f->CalcSnap(picks, TopEvent(1, 0.01), 0x400, 1, 0.05));
  ASSERT_EQ(picks.count, 1);
  const auto* e = static_cast<const ESurPick<double>*>(picks.items[0]->GPick());
  EXPECT_EQ(e->edg, 0);
  // -1 tells a hit along the edge from one on a control point.
  EXPECT_EQ(e->edgPnt, -1);
}

// The same view straight down, but reported as a free view, where faces
// can be picked.
class FreeTopEvent : public TopEvent {
 public:
  using TopEvent::TopEvent;
  e_PAxis PAxis() const override { return PAXIS_FREE; }
};

// The rectangle of QuadFlat with a square hole (0.5..1.5) x (0.25..0.75).
struct HoledFlat : QuadFlat {
  void SetUp() override {
    QuadFlat::SetUp();
    FillPoints(pts, {V3(0.5, 0.25, 0), V3(1.5, 0.25, 0), V3(1.5, 0.75, 0), V3(0.5, 0.75, 0)});
    // The new points have indices 5 to 8; listing them backwards makes the hole run opposite to
    // the outline.
    Quad<double> hole(pts, nullptr, Vec4<int>(8, 7, 6, 5));
    FlatSurface<double> h(pts, hole);
    // Both surfaces own their loops and h is destroyed when SetUp returns, so f gets a clone
    // instead of h's curve.
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    static_cast<BaseCurve<double>*>(h.loops.items[0]->Clone(pts)), 2);
    // The loop was put into the container directly, so the box is refreshed by hand.
    f->RefreshBox();
  }
};

TEST_F(HoledFlat, FacePickOnlyInsideTheOutlineAndOutsideTheHole) {
  ASSERT_EQ(f->IhCount(), 2);
  struct Case {
    const char* name;
    double x, y;
    bool face;
  } cases[] = {
      {"between outline and hole", 0.25, 0.5, true},
      {"near the far corner", 1.9, 0.9, true},
      {"inside the hole", 1.0, 0.5, false},
      {"right of the outline", 2.5, 0.5, false},
      {"below the outline", 1.0, -0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container<EventPick<double>> picks;
    // The element number 3 passed here must come back as the pick's item.
    EXPECT_EQ(f->CalcSnap(picks, FreeTopEvent(c.x, c.y), 0x80, 3, 0.01), c.face);
    ASSERT_EQ(picks.count, c.face ? 1 : 0);
    if (!c.face) continue;
    const GeomPick<double>* g = picks.items[0]->GPick();
    ASSERT_TRUE(g->IsFSurfPick());
    const auto* p = static_cast<const FSurPick<double>*>(g);
    EXPECT_EQ(p->item, 3);
    // A face pick names no loop, edge or control point, so these fields keep their unset values.
    EXPECT_EQ(p->ih, -1);
    EXPECT_EQ(p->edg, -1);
    EXPECT_EQ(p->edgPnt, -1);
    EXPECT_EQ(p->edgT, GeomPick<double>::kUnsetT);
    // The view looks straight down on the plane z = 0, so the foot has the event's own x and y.
    EXPECT_NEAR(p->foot.x, c.x, 1e-12);
    EXPECT_NEAR(p->foot.y, c.y, 1e-12);
    EXPECT_NEAR(p->foot.z, 0, 1e-12);
  }
}

TEST_F(HoledFlat, FacePickNeedsTheFaceBitAFreeViewAndNoBoundaryPick) {
  Container<EventPick<double>> picks;
  // The spot lies on the face, 0.25 from the nearest boundary and so out of reach of points and
  // edges. First the face bit is missing, then the free view.
  EXPECT_FALSE(f->CalcSnap(picks, FreeTopEvent(0.25, 0.5), 0x800 | 0x400, 0, 0.01));
  EXPECT_FALSE(f->CalcSnap(picks, TopEvent(0.25, 0.5), 0x80, 0, 0.01));
  EXPECT_EQ(picks.count, 0);
  // A control point within reach wins over the face beneath it.
  ASSERT_TRUE(f->CalcSnap(picks, FreeTopEvent(0.51, 0.26), 0x800 | 0x80, 0, 0.05));
  ASSERT_EQ(picks.count, 1);
  EXPECT_FALSE(picks.items[0]->GPick()->IsFSurfPick());
}

TEST_F(QuadFlat, KnotTicksPointIntoTheSurface) {
  // Edge 0 becomes a quadratic dipping below y = 0: knots 0 0 0 .5 1 1 1.
  const int a = pts.AddNewPoint(V3(0.5, -0.5, 0), 8);
  const int b = pts.AddNewPoint(V3(1.5, -0.5, 0), 8);
  DynamicArray<int> idx;
  for (int p : {0, a, b, 1}) idx.Add(p, 4);
  DynamicArray<double> w;
  for (int k = 0; k < 4; ++k) w.Add(1.0, 4);
  // Passing the surface's own orientation keeps the segment from being reversed. Four control
  // points of degree 2 need the 4 + 2 + 1 = 7 knots listed above.
  ASSERT_TRUE(f->ReplaceEdg(new NurbsSegment<double>(pts, idx, w, 2, false), SurfEdgTopo{0, 0, 0, f->orientation}));
  EXPECT_TRUE(f->IsEdgKnot(EdgTopo{0, 0, 0}));
  EXPECT_FALSE(f->IsQuad());  // an edge of four control points

  geom_test::RecordingViewport<double> vp;
  vp.pixSize = 0.5;
  f->DrawEdgKnots(vp, EdgTopo{0, 0, 0}, 4, 1);
  // One tick for each distinct knot: 0, 0.5 and 1.
  ASSERT_EQ(vp.lines.size(), 3u);
  for (const auto& l : vp.lines) {
    const V3 d = l.b - l.a;
    EXPECT_NEAR(d.Len(), 2.0, 1e-12);  // 4 pixels of 0.5
    EXPECT_GT(d.y, 0);                    // towards the inside, above the edge
  }
  // At knot 0.5 the curve passes midway between the two inner control points, at (1,-0.5), with a
  // horizontal tangent. The tick is therefore vertical and its whole length of 2 shows in y.
  EXPECT_NEAR(vp.lines[1].a.x, 1, 1e-12);
  EXPECT_NEAR(vp.lines[1].b.y - vp.lines[1].a.y, 2, 1e-12);

  f->DrawEdgKnotsVal(vp, EdgTopo{0, 0, 0}, 10, 1);
  // The edge is not periodic, so the value at its closing knot is written too.
  ASSERT_EQ(vp.texts.size(), 3u);
  EXPECT_GT(vp.texts[1].p.y, vp.lines[1].a.y);

  // Lines carry no knots.
  geom_test::RecordingViewport<double> none;
  f->DrawEdgKnots(none, EdgTopo{0, 0, 1}, 4, 1);
  f->DrawEdgKnotsVal(none, EdgTopo{0, 0, 1}, 4, 1);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_TRUE(none.texts.empty());
}

TEST(FlatSurfaceFreeze, ThreeStraightEdgesGiveTheirFirstPointsOnly) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  DynamicArray<int> idx;
  for (int p : {0, 1, 2}) idx.Add(p, 3);
  FlatSurface<double> f(pts, new NurbsCurve<double>(pts, idx, true), CwAcw_Cw);
  DynamicArray<Interval> loopIv, edgeIv;
  ObjectArray<PntP<double>> frozen;
  f.CalcFreezeLoop(loopIv, edgeIv, frozen, 4);
  // A line has two control points and yields one point whatever n is, so n = 4 still gives 3 x 1
  // points.
  ASSERT_EQ(frozen.count, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(frozen.items[k].pnt, k);
  ASSERT_EQ(loopIv.count, 1);
  EXPECT_EQ(loopIv.items[0].start, 0);
  EXPECT_EQ(loopIv.items[0].count, 3);
  ASSERT_EQ(edgeIv.count, 3);
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(edgeIv.items[e].start, e);
    // Each count takes in the edge's own point and the next edge's first, so neighbouring
    // intervals overlap by one.
    EXPECT_EQ(edgeIv.items[e].count, 2);
  }
  FlatSurface<double> empty(pts);
  loopIv.Reset();
  empty.CalcFreezeLoop(loopIv, edgeIv, frozen, 4);
  EXPECT_EQ(loopIv.count, 0);
}

}  // namespace
