/*
 * Checks a four-cornered surface element against values worked out by hand: normals, frames, grid
 * places, edge lookup, stored records, snapping, picks, cloning and ray feet. Most tests use one
 * unit square, built anew before each test, so a test may flip or renumber its corners without
 * touching the next. Its coordinates are 0 and 1, which is why many results can be compared
 * exactly rather than within a tolerance. The last two ray tests build their own points, because
 * they need a bent quad and quads with no usable plane.
 */
#include "geometry/surfaces/Quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/SurFoot.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using geom_test::Bytes;
using geom_test::FillPoints;
using geom_test::Rec;
using geom_test::TopEvent;

// The unit square on points 0..3 (anticlockwise seen from +z).
struct UnitSquare : testing::Test {
  Points<double> pts;
  // Declared after pts and so destroyed before it: the points outlive the quad built on them.
  std::unique_ptr<Quad<double>> q;

  void SetUp() override {
    FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    q = std::make_unique<Quad<double>>(pts, nullptr, Vec4<int>(0, 1, 2, 3));
    // An index other than 0 and -1, so an answer that carries it can be told from a zeroed or a
    // fresh record.
    q->elemI = 4;
  }

  // The point indices in corner order, which makes both the winding and the starting corner
  // visible in one comparison.
  std::vector<int> CornerPoints() const {
    std::vector<int> v;
    for (const PntP<double>& c : q->corners) v.push_back(c.pnt);
    return v;
  }
};

TEST_F(UnitSquare, NormalPerpendicularsAndFlip) {
  V3 n;
  ASSERT_TRUE(q->CalcSurfNorm(n));
  // Edge 0 crossed with edge 1, (1, 0, 0) x (0, 1, 0), gives +z for the anticlockwise corners.
  EXPECT_EQ(n, V3(0, 0, 1));
  BRay<double> in;
  ASSERT_TRUE(q->CalcEdgMidPerpIn(in, EdgTopo{4, 0, 0}));
  // The ray starts at the middle of edge 0, and its direction is the normal crossed with the edge:
  // (0, 0, 1) x (1, 0, 0) = (0, 1, 0), into the square.
  EXPECT_EQ(in.origin, V3(0.5, 0, 0));
  EXPECT_EQ(in.dir, V3(0, 1, 0));
  // The outward perpendicular at a corner of edge 1 points along +x.
  PntTopo pt = q->FreshPT();
  // Edge 1 with point 0 is the edge's start, corner 1 at (1, 0, 0).
  q->CalcPT(pt, 4, 0, 1, 0);
  BRay<double> out;
  ASSERT_TRUE(q->CalcEdgIsoPerpOut(out, pt));
  EXPECT_EQ(out.origin, V3(1, 0, 0));
  EXPECT_EQ(out.dir, V3(1, 0, 0));

  q->FlipNorm();
  // The flip keeps corner 0 in place and reverses the others, so the edges change their numbers as
  // well as their direction.
  EXPECT_EQ(CornerPoints(), (std::vector<int>{0, 3, 2, 1}));
  ASSERT_TRUE(q->CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, -1));
  // The shift turns the list by one place, the last corner coming first: 0, 3, 2, 1 becomes 1, 0,
  // 3, 2. The winding, and with it the normal, stays as the flip left it.
  q->ShiftEdg(0);
  EXPECT_EQ(CornerPoints(), (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(UnitSquare, FrameTakesYAsXCrossNormal) {
  CSys<double> cs;
  ASSERT_TRUE(q->CalcSurfCSys(cs));
  EXPECT_EQ(cs.origin, V3(0, 0, 0));
  EXPECT_EQ(cs.I, V3(1, 0, 0));
  EXPECT_EQ(cs.J, V3(0, -1, 0));
  EXPECT_EQ(cs.K, V3(0, 0, 1));
  // Filled with a value that is not the answer, so a call that leaves its output alone fails.
  V3 mid(9, 9, 9);
  q->CalcMid(mid);
  EXPECT_EQ(mid, V3(0.5, 0.5, 0));
}

TEST_F(UnitSquare, GridPlacesSeenFromEachEdge) {
  // For edge e the corner is (e + 1) % 4 at (0, 0), e at (1, 0), (e + 2) % 4 at (0, 1) and (e + 3)
  // % 4 at (1, 1). Edge 2 thus gives 3, 2, 0 and 1.
  struct Case {
    int edge, i, j, corner;
  } cases[] = {
      {0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 0, 0}, {0, 1, 1, 3},
      {2, 0, 0, 3}, {2, 1, 1, 1}, {2, 0, 1, 0}, {2, 1, 0, 2},
      {1, 0, 0, 2}, {3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.edge << " (" << c.i << ", " << c.j << ")");
    const PntTopo pt = q->CalcGridPT(EdgTopo{4, 0, c.edge}, c.i, c.j);
    EXPECT_EQ(pt.elem, 4);
    // A corner is named as the start of the edge with the same number, hence edg holds the corner
    // and pnt is 0.
    EXPECT_EQ(pt.edg, c.corner);
    EXPECT_EQ(pt.pnt, 0);
    EXPECT_EQ(pt.point, -1);
  }
  // Seen from any edge, (0, 0) and (1, 0) are the ends of that edge taken
  // anticlockwise: the grid turns with the edge.
  for (int e = 0; e < 4; ++e) {
    const int a = q->CalcGridPT(EdgTopo{4, 0, e}, 0, 0).edg;
    const int b = q->CalcGridPT(EdgTopo{4, 0, e}, 1, 0).edg;
    // Adding 3 steps back by one without going below zero: for edge 3, a is 0 and b is 3.
    EXPECT_EQ((a + 3) % 4, b) << e;
  }
  // An edge the anticlockwise walk never reaches, or a place off the grid,
  // answers the fresh record instead of walking for ever.
  EXPECT_EQ(q->CalcGridPT(EdgTopo{4, 0, 5}, 0, 0).elem, -1);
  EXPECT_EQ(q->CalcGridPT(EdgTopo{4, 0, -1}, 0, 0).elem, -1);
  EXPECT_EQ(q->CalcGridPT(EdgTopo{4, 0, 0}, 2, 0).elem, -1);
  // Two places each way make 0 and 1 the valid values of i and j, which is why (2, 0) above lies
  // off the grid.
  EXPECT_EQ(q->CalcGridCountUV(EdgTopo{4, 0, 0}), (GridUV{2, 2}));
}

TEST_F(UnitSquare, EdgesByTheirPointsAndTheAnticlockwiseStep) {
  // An empty container is enough: these lookups are answered from the quad's own corners.
  const Container<Element<double>> none;
  EXPECT_EQ(q->CalcEdg(none, 4, 1, 2), (SurfEdgTopo{4, 0, 1, 0}));
  // The last field tells the direction: 0 when the points come in the edge's own order, 1 when
  // they are reversed.
  EXPECT_EQ(q->CalcEdg(none, 4, 2, 1), (SurfEdgTopo{4, 0, 1, 1}));
  // The closing edge runs from corner 3 back to corner 0, so the lookup has to wrap round.
  EXPECT_EQ(q->CalcEdg(none, 4, 3, 0), (SurfEdgTopo{4, 0, 3, 0}));
  // Points 0 and 2 are both corners but lie across the diagonal, so no edge joins them.
  EXPECT_EQ(q->CalcEdg(none, 4, 0, 2), SurfEdgTopo());
  EdgTopo e{4, 0, 0};
  std::vector<int> seen;
  for (int k = 0; k < 4; ++k) {
    q->IterEdgAcw(e);
    seen.push_back(e.edg);
  }
  // The step lowers the edge number and wraps from 0 to 3; four steps come back to the start.
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(UnitSquare, PointInSurfaceIsStrict) {
  DynamicArray<V2> flat;
  for (V2 p : {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)}) flat.Add(p, 4);
  EXPECT_TRUE(q->IsPntInSurface(flat, V2(0.5, 0.5), 0.01));
  EXPECT_FALSE(q->IsPntInSurface(flat, V2(0.5, 0), 0.01));
  // This point is inside, but only 0.005 from edge 0. The tolerance of 0.01 narrows the accepted
  // area instead of widening it.
  EXPECT_FALSE(q->IsPntInSurface(flat, V2(0.5, 0.005), 0.01));
  EXPECT_FALSE(q->IsPntInSurface(flat, V2(2, 0.5), 0.01));
}

TEST_F(UnitSquare, CornerNormalsAndTangents) {
  PntTopo pt = q->FreshPT();
  // Edge 2 with point 1 is the far end of that edge.
  q->CalcPT(pt, 4, 0, 2, 1);  // corner 3
  BRay<double> r;
  ASSERT_TRUE(q->CalcEdgIsoNorm(r, pt));
  EXPECT_EQ(r.origin, V3(0, 1, 0));
  EXPECT_EQ(r.dir, V3(0, 0, 1));
  ASSERT_TRUE(q->CalcEdgIsoTan(r, pt));
  EXPECT_EQ(r.origin, V3(0, 1, 0));
  // The tangent follows the edge named in pt, from (1, 1, 0) to (0, 1, 0), even at its end; edge
  // 3, which starts at the same corner, would give (0, -1, 0).
  EXPECT_EQ(r.dir, V3(-1, 0, 0));
  EXPECT_DOUBLE_EQ(q->CalcEdgLengthRaw(EdgTopo{4, 0, 1}), 1.0);
}

TEST_F(UnitSquare, RecordRoundTripsIndicesAndUvIntervals) {
  // UV entries for the intervals to name.
  for (int k = 0; k < 6; ++k) pts.uv.Add(PntUv<double>{0, V2(k, k)}, 6);
  q->attr = 2;
  q->sketchColor = 5;
  // Corners 1 and 3 name entries 2 to 4 and 0 to 1, inside the six added above, since Import
  // refuses a run past the entries. Corners 0 and 2 keep the empty run {-1, 0}.
  q->corners.items[1].uv = Interval(2, 3);
  q->corners.items[3].uv = Interval(0, 1);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(q->Export(w));
  Rec want;
  // The record is attr and sketchColor, then for each corner its point index, UV start and UV
  // count.
  want.I(2).I(5);
  const int uv[4][2] = {{-1, 0}, {2, 3}, {-1, 0}, {0, 1}};
  for (int k = 0; k < 4; ++k) want.I(k).I(uv[k][0]).I(uv[k][1]);
  EXPECT_EQ(Bytes(m), want.bytes);

  Quad<double> back(pts);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2018.4947));
  EXPECT_EQ(back.attr, 2);
  EXPECT_EQ(back.sketchColor, 5);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(back.corners.items[k].pnt, k);
    EXPECT_EQ(back.corners.items[k].uv.start, uv[k][0]);
    EXPECT_EQ(back.corners.items[k].uv.count, uv[k][1]);
    // State and position are not part of the record, so Import has to supply them: -1 for the
    // state and the position of the point named by the index.
    EXPECT_EQ(back.corners.items[k].state, -1);
    EXPECT_EQ(back.corners.items[k].cp, pts.pnt[k].pos);
  }
  // The box is not stored either and must be set again after reading.
  EXPECT_TRUE(back.box.isSet);
  EXPECT_EQ(back.box.max, V3(1, 1, 0));
  EXPECT_TRUE(back.IsEqual(*q));
}

TEST_F(UnitSquare, BadRecordsFailAndChangeNothing) {
  // A record that is well formed but for the values given for corner 2. Corners 0 and 1 read
  // correctly first, so the failure comes after part of the data has been taken in.
  const auto record = [](int p2, int uvStart, int uvCount) {
    Rec r;
    r.I(1).I(-1);
    for (int k = 0; k < 4; ++k) r.I(k == 2 ? p2 : k).I(k == 2 ? uvStart : -1).I(k == 2 ? uvCount : 0);
    return r;
  };
  struct Case {
    const char* name;
    Rec rec;
  } cases[] = {
      {"point past the container", record(4, -1, 0)},
      {"negative point", record(-1, -1, 0)},
      {"UV interval past the entries", record(2, 0, 1)},
      {"negative UV count", record(2, 0, -1)},
      {"short stream", [] {
         Rec r = Rec().I(1).I(-1).I(0).I(-1).I(0);
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    // The corners run the other way from the record's, and attr differs from the record's 1, so a
    // reader that stored values before checking them all would be caught.
    Quad<double> back(pts, nullptr, Vec4<int>(3, 2, 1, 0));
    back.attr = 7;
    EXPECT_FALSE(back.Import(r, 2018.4947));
    EXPECT_EQ(back.attr, 7);
    EXPECT_EQ(back.corners.items[0].pnt, 3);
    EXPECT_EQ(back.corners.items[2].pnt, 1);
  }
}

TEST_F(UnitSquare, SnapCornersBeforeEdgesBeforeTheFace) {
  Container<EventPick<double>> picks;
  const f_SnapMask all = 0x8000 | 0x4000 | 0x3000;
  // Over corner 2: only the corner pick, though the edges pass there too.
  EXPECT_TRUE(q->CalcSnap(picks, TopEvent(1.01, 0.99), all, 4, 0.05));
  ASSERT_EQ(picks.count, 1);
  const auto* corner = static_cast<const PolPick<double>*>(picks.items[0]->GPick());
  EXPECT_EQ(corner->edg, 2);
  EXPECT_EQ(corner->ih, 0);
  EXPECT_EQ(corner->edgPnt, 0);
  EXPECT_FALSE(corner->IsPolEdgT());

  // Emptied between calls, so the count of 1 belongs to the next call alone.
  picks.Reset();
  // 0.02 from edge 0 is within the tolerance while the nearest corner is 0.25 away, so the edge
  // wins; edgPnt is then -1 and edgT tells how far along the edge the foot lies.
  EXPECT_TRUE(q->CalcSnap(picks, TopEvent(0.25, 0.02), all, 4, 0.05));
  ASSERT_EQ(picks.count, 1);
  const auto* edge = static_cast<const PolPick<double>*>(picks.items[0]->GPick());
  EXPECT_EQ(edge->edg, 0);
  EXPECT_EQ(edge->edgPnt, -1);
  EXPECT_NEAR(edge->edgT, 0.25, 1e-12);

  picks.Reset();
  // The middle is 0.5 from each edge, which leaves only the face; its pick has ih -1 where corner
  // picks have 0.
  EXPECT_TRUE(q->CalcSnap(picks, TopEvent(0.5, 0.5), all, 4, 0.05));
  ASSERT_EQ(picks.count, 1);
  const auto* face = static_cast<const PolPick<double>*>(picks.items[0]->GPick());
  EXPECT_EQ(face->ih, -1);
  EXPECT_EQ(face->foot, V3(0.5, 0.5, 0));

  // Without the face bits, or outside, nothing.
  picks.Reset();
  EXPECT_FALSE(q->CalcSnap(picks, TopEvent(0.5, 0.5), 0x8000 | 0x4000, 4, 0.05));
  EXPECT_FALSE(q->CalcSnap(picks, TopEvent(3, 3), all, 4, 0.05));
  EXPECT_EQ(picks.count, 0);
}

TEST_F(UnitSquare, PicksOfTheWholeQuadAndOfAnEdge) {
  // The caller owns the returned pick, as it does the edge pick and the segment below.
  std::unique_ptr<GeomPick<double>> face(q->CalcSurfPick(4));
  EXPECT_TRUE(face->IsPolPick());
  EXPECT_FALSE(face->IsPolEdgI());
  EXPECT_FALSE(face->IsEdgT());
  EXPECT_EQ(face->EdgPntI(), 0);
  EXPECT_EQ(face->ItemI(), 4);
  std::unique_ptr<GeomPick<double>> edge(q->CalcSurfEdgPick(EdgTopo{4, 0, 2}));
  EXPECT_TRUE(edge->IsPolEdgI());
  EXPECT_TRUE(edge->IsPolEdgPntI());
  EXPECT_EQ(edge->EdgI(), 2);
  std::unique_ptr<BaseSegment<double>> seg(q->CalcEdgSeg(*edge));
  ASSERT_TRUE(seg);
  V3 p;
  seg->CalcPnt(p, seg->StartT());
  // Edge 2 starts at corner 2, so the segment's start parameter gives that corner's position.
  EXPECT_EQ(p, V3(1, 1, 0));
  // A pick of the whole quad names no edge, so there is no segment to build.
  EXPECT_EQ(q->CalcEdgSeg(*face), nullptr);
}

TEST_F(UnitSquare, CloneIsEqualAndNewPointsAreNumbered) {
  std::unique_ptr<Element<double>> c(q->Clone(pts));
  EXPECT_EQ(c->Type(), 3);
  EXPECT_TRUE(c->IsEqual(*q));
  Quad<double> loose(pts);
  // Only corner 1 gets a point. The other three are numbered in corner order from the counter, 10,
  // 11 and 12, which leaves it at 13.
  loose.corners.items[1] = geom_test::RefOn(pts, 1);
  NewPntCnt cnt;
  cnt.count = 10;
  loose.RefreshNoPnt(cnt);
  EXPECT_EQ(cnt.count, 13);
  EXPECT_EQ(loose.corners.items[0].pnt, 10);
  // State 3 marks an index handed out before its point exists; Remap reserves destination slots
  // for such references.
  EXPECT_EQ(loose.corners.items[0].state, 3);
  EXPECT_EQ(loose.corners.items[1].pnt, 1);
  EXPECT_EQ(loose.corners.items[3].pnt, 12);
}

TEST_F(UnitSquare, RayMeetsThePlaneInsideOrTheNearestBoundaryPoint) {
  // The distance a foot keeps when nothing is hit.
  constexpr double kNoFoot = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    V3 origin, dir;
    bool hit;
    V3 pos;
    double dist;
  };
  // The distance runs from the ray's origin to the foot, not along the ray. For (1.02, 0.5, 3) and
  // the foot (1, 0.5, 0) it is the root of 0.02 squared plus 9, or 9.0004; beside corner 2 two
  // offsets of 0.01 give 9.0002.
  const Case cases[] = {
      {"inside from the front", V3(0.25, 0.75, 3), V3(0, 0, -1), true, V3(0.25, 0.75, 0), 3},
      {"inside from behind", V3(0.25, 0.75, -2), V3(0, 0, 1), true, V3(0.25, 0.75, 0), 2},
      {"just outside edge 1", V3(1.02, 0.5, 3), V3(0, 0, -1), true, V3(1, 0.5, 0), std::sqrt(9.0004)},
      // Within tol of corner 2: the edge that starts there, clamped to it.
      {"beside corner 2", V3(1.01, 1.01, 3), V3(0, 0, -1), true, V3(1, 1, 0), std::sqrt(9.0002)},
      {"outside, further than tol", V3(2, 0.5, 3), V3(0, 0, -1), false, V3(), kNoFoot},
      {"far outside the bubble", V3(50, 0, 3), V3(0, 0, -1), false, V3(), kNoFoot},
      // A pick ray is a half line: what lies behind its origin is not hit.
      {"inside, pointing away", V3(0.25, 0.75, 3), V3(0, 0, 1), false, V3(), kNoFoot},
      {"just outside edge 1, pointing away", V3(1.02, 0.5, -3), V3(0, 0, -1), false, V3(), kNoFoot},
      {"beside corner 2, pointing away", V3(1.01, 1.01, 3), V3(0, 0, 5), false, V3(), kNoFoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new foot for each case, so a miss is seen to leave the starting distance and not an
    // earlier result.
    SurFoot<double, V3> foot;
    EXPECT_EQ(q->IterateRay(foot, BRay<double>(c.origin, c.dir), 0.05), c.hit);
    EXPECT_NEAR(foot.pos.x, c.pos.x, 1e-12);
    EXPECT_NEAR(foot.pos.y, c.pos.y, 1e-12);
    EXPECT_NEAR(foot.pos.z, c.pos.z, 1e-12);
    if (c.hit) {
      EXPECT_NEAR(foot.dist, c.dist, 1e-12);
    } else {
      EXPECT_EQ(foot.dist, kNoFoot);
    }
  }
}

// Edge 2 runs along the ray: every point of it is as near, and the answer is
// the end the ray meets first, not a point at the no-closest-point parameter.
TEST(QuadRay, EdgeAlongTheRayAnswersTheEndMetFirst) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 4), V3(4, 4, 0)});
  Quad<double> q(pts, nullptr, Vec4<int>(0, 1, 2, 3));
  SurFoot<double, V3> foot;
  // Edge 2 runs from (4, 4, 4) down to (4, 4, 0). The ray comes from z = 10 and reaches the upper
  // end after 6, the lower one after 10.
  ASSERT_TRUE(q.IterateRay(foot, BRay<double>(V3(4, 4, 10), V3(0, 0, -1)), 0.01));
  EXPECT_EQ(foot.pos, V3(4, 4, 4));
  EXPECT_DOUBLE_EQ(foot.dist, 6);
}

TEST(QuadRay, DegenerateQuadsAndBadRaysAnswerFalse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(nan, 1, 0), V3(0, 1, 0)});
  // Corners on one line, or all on one point, span no plane, so there is no normal to meet the ray
  // with.
  Quad<double> line(pts, nullptr, Vec4<int>(0, 1, 2, 3));
  Quad<double> dot(pts, nullptr, Vec4<int>(1, 1, 1, 1));
  Quad<double> nanQuad(pts, nullptr, Vec4<int>(0, 1, 4, 5));
  Quad<double> square(pts, nullptr, Vec4<int>(0, 1, 1, 5));  // corners 1 and 2 coincide
  SurFoot<double, V3> foot;
  const BRay<double> down(V3(1.5, 0.5, 5), V3(0, 0, -1));
  EXPECT_FALSE(line.IterateRay(foot, down, 0.1));
  // Even a ray straight through the line, with no tolerance needed, gets no answer.
  EXPECT_FALSE(line.IterateRay(foot, BRay<double>(V3(1.5, 0, 5), V3(0, 0, -1)), 0));
  EXPECT_FALSE(dot.IterateRay(foot, BRay<double>(V3(1, 0, 5), V3(0, 0, -1)), 0.1));
  EXPECT_FALSE(nanQuad.IterateRay(foot, BRay<double>(V3(0.2, 0.2, 5), V3(0, 0, -1)), 0.1));
  // The same quad answers a good ray at the end, so these three calls fail for the NaN origin, the
  // zero direction and the NaN tolerance.
  EXPECT_FALSE(square.IterateRay(foot, BRay<double>(V3(nan, 0.2, 5), V3(0, 0, -1)), 0.1));
  EXPECT_FALSE(square.IterateRay(foot, BRay<double>(V3(0.2, 0.2, 5), V3(0, 0, 0)), 0.1));
  EXPECT_FALSE(square.IterateRay(foot, BRay<double>(V3(0.2, 0.2, 5), V3(0, 0, -1)), nan));
  // One foot went through all the refused calls, and none of them wrote a distance.
  EXPECT_EQ(foot.dist, std::numeric_limits<double>::max());
  // The triangle left where two corners coincide still answers.
  ASSERT_TRUE(square.IterateRay(foot, BRay<double>(V3(0.2, 0.2, 5), V3(0, 0, -1)), 0.01));
  // The corners left are (0, 0), (1, 0) and (0, 1); the foot is inside because 0.2 + 0.2 is less
  // than 1.
  EXPECT_EQ(foot.pos, V3(0.2, 0.2, 0));
}

}  // namespace
