#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using V3 = Vec3<double>;
using geom_test::FillPoints;
using geom_test::RefOn;

void Put(Container<Element<double>>& elems, Element<double>* e) {
  e->elemI = elems.count;
  elems.items = MoveItemToCont(elems.items, elems.count, elems.capacity, e, 4);
}

// Two unit squares side by side: A on points 0, 1, 4, 3 and B on 1, 2, 5, 4,
// so A's edge 1 (1 -> 4) is B's edge 3 (4 -> 1).
struct TwoQuads : testing::Test {
  Points<double> pts;
  Container<Element<double>> elems;

  void SetUp() override {
    FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)});
    Put(elems, new Quad<double>(pts, nullptr, Vec4<int>(0, 1, 4, 3)));
    Put(elems, new Quad<double>(pts, nullptr, Vec4<int>(1, 2, 5, 4)));
  }
  Quad<double>& Q(int i) { return static_cast<Quad<double>&>(*elems.items[i]); }
};

TEST_F(TwoQuads, WeldPairsTheEdgesByTheirSense) {
  // Free corners: forget the points, keep the positions.
  Q(0).ClearPnt();
  Q(1).ClearPnt();
  NewPntCnt cnt;
  // B's edge seen against B's orientation: walked backwards, so A's pnt 0
  // (corner 1) meets B's pnt 1 (corner 0), both at (1, 0).
  EXPECT_EQ(Element<double>::WeldEdg(cnt, elems, SurfEdgTopo{0, 0, 1, 0}, SurfEdgTopo{1, 0, 3, 1}), 2);
  EXPECT_EQ(cnt.count, 2);
  EXPECT_EQ(Q(0).corners.items[1].pnt, Q(1).corners.items[0].pnt);
  EXPECT_EQ(Q(0).corners.items[2].pnt, Q(1).corners.items[3].pnt);
  EXPECT_EQ(Q(0).corners.items[1].cp, V3(1, 0, 0));
  // Welding again changes nothing.
  EXPECT_EQ(Element<double>::WeldEdg(cnt, elems, SurfEdgTopo{0, 0, 1, 0}, SurfEdgTopo{1, 0, 3, 1}), 0);

  // Taken in the same sense, pnt 0 meets pnt 0: the corners meet halfway.
  Q(0).ClearPnt();
  Q(1).ClearPnt();
  EXPECT_EQ(Element<double>::WeldEdg(cnt, elems, SurfEdgTopo{0, 0, 1, 0}, SurfEdgTopo{1, 0, 3, 0}), 2);
  EXPECT_EQ(Q(0).corners.items[1].pnt, Q(1).corners.items[3].pnt);
  EXPECT_EQ(Q(0).corners.items[1].cp, V3(1, 0.5, 0));
  // A record naming no element joins nothing.
  EXPECT_EQ(Element<double>::WeldEdg(cnt, elems, SurfEdgTopo{0, 0, 1, 0}, SurfEdgTopo{5, 0, 3, 0}), 0);
}

TEST_F(TwoQuads, WeldOfEdgesWithDifferentPointCountsJoinsNothing) {
  auto* curve = new NurbsCurve<double>(pts);
  DynamicArray<int> idx;
  for (int i : {0, 1, 2, 5}) idx.Add(i, 4);
  curve->MoveSegBB(new NurbsSegment<double>(pts, idx, DynamicArray<double>(), 3, false), 1);
  Put(elems, curve);
  NewPntCnt cnt;
  EXPECT_EQ(Element<double>::WeldEdg(cnt, elems, SurfEdgTopo{2, 0, 0, -1}, SurfEdgTopo{0, 0, 0, 0}), 0);
  EXPECT_EQ(cnt.count, 0);
  EXPECT_EQ(Q(0).corners.items[0].pnt, 0);
  EXPECT_EQ(curve->Pnt(curve->FreshPT()), 0);
}

TEST_F(TwoQuads, FindEdgeInEitherSense) {
  EdgTopo e;
  e_FwdRev dir = e_Fwd;
  ASSERT_TRUE(Q(1).FindEdge(e, dir, RefOn(pts, 4), RefOn(pts, 1)));
  EXPECT_EQ(e, (EdgTopo{1, 0, 3}));
  EXPECT_EQ(dir, e_Fwd);
  ASSERT_TRUE(Q(1).FindEdge(e, dir, RefOn(pts, 1), RefOn(pts, 4)));
  EXPECT_EQ(dir, e_Rev);
  EXPECT_FALSE(Q(1).FindEdge(e, dir, RefOn(pts, 1), RefOn(pts, 5)));
  EXPECT_EQ(e, (EdgTopo{1, 0, 0}));
  // References without a point never match.
  EXPECT_FALSE(Q(1).FindEdge(e, dir, PntP<double>(), PntP<double>()));
}

TEST_F(TwoQuads, CornerNeighbours) {
  PntTopo a = Q(0).FreshPT();
  Q(0).CalcPT(a, 0, 0, 1, 0);  // corner 1, point 1
  PntTopo b = a;
  Q(0).CalcPT(b, 0, 0, 1, 1);  // corner 2
  EXPECT_TRUE(Element<double>::IsPtCornAcw(elems, a, b));
  EXPECT_FALSE(Element<double>::IsPtCornAcw(elems, b, a));
  // B's corner 0 is point 1 as well (as the end of its edge 3); the edge
  // leaving A's corner 1 (to point 4) is B's edge 3, walked backwards.
  PntTopo c = Q(1).FreshPT();
  Q(1).CalcPT(c, 1, 0, 3, 1);
  EXPECT_TRUE(Element<double>::IsPtCornShaEdgAcw(elems, a, c));
  EXPECT_FALSE(Element<double>::IsPtCornShaEdgAcw(elems, b, c));
}

TEST_F(TwoQuads, EdgeCountsAndTheNthEdge) {
  const Quad<double>& q = Q(1);
  EXPECT_EQ(q.CalcElemEdgCount(), 4);
  EXPECT_EQ(q.CalcElemEdgTpCount(), 8);
  EXPECT_EQ(q.CalcElemEdgEtp(3), (EdgTopo{1, 0, 3}));
  EXPECT_EQ(q.CalcElemEdgEtp(4), (EdgTopo{-1, 0, 0}));
  EXPECT_EQ(q.CalcElemEdgEtp(-1), (EdgTopo{-1, 0, 0}));
  PntTopo io = q.FreshPT();
  io.pnt = 1;
  q.CalcElemEdgPt(io, 2);
  EXPECT_EQ(io.edg, 2);
  EXPECT_EQ(io.pnt, 0);
  q.CalcElemEdgPt(io, 9);
  EXPECT_EQ(io.edg, 2);
  DynamicArray<int> idx;
  q.CalcEdgPnt(idx, EdgTopo{1, 0, 2});
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.end()), (std::vector<int>{5, 4}));
  EXPECT_EQ(q.EdgEndPnt(EdgTopo{1, 0, 3}), 1);
}

TEST_F(TwoQuads, EdgePointsTangentsAndDivisions) {
  const Quad<double>& q = Q(0);
  V3 p;
  q.CalcEdgPnt(p, SurfEdgTopo{0, 0, 0, 0}, 0.25);
  EXPECT_EQ(p, V3(0.25, 0, 0));
  q.CalcEdgPnt(p, SurfEdgTopo{0, 0, 0, 1}, 0.25);
  EXPECT_EQ(p, V3(0.75, 0, 0));
  q.CalcEdgPnt(p, SurfEdgTopo{0, 0, 0, -1}, 0.25);  // no sense: as it is
  EXPECT_EQ(p, V3(0.25, 0, 0));

  V3 t;
  EXPECT_TRUE(q.CalcEdgLevTan(t, EdgTopo{0, 0, 1}, StartEnd_End, 3));
  EXPECT_EQ(t, V3(0, 1, 0));  // pnt 0 to pnt 1 of a two-point edge
  EXPECT_TRUE(q.CalcEdgLevTan(t, EdgTopo{0, 0, 1}, StartEnd_Start, 0));
  EXPECT_EQ(t, V3(0, 1, 0));

  DynamicArray<double> d;
  q.CalcIsoDivT(d, EdgTopo{0, 0, 0}, 4, false);
  EXPECT_EQ(std::vector<double>(d.begin(), d.end()), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  q.CalcIsoDivT(d, EdgTopo{0, 0, 0}, 4, true);
  EXPECT_EQ(std::vector<double>(d.begin(), d.end()), (std::vector<double>{0, 0.25, 0.5, 0.75}));
  q.CalcIsoDivT(d, EdgTopo{0, 0, 0}, 0, false);
  EXPECT_EQ(std::vector<double>(d.begin(), d.end()), (std::vector<double>{0, 1}));
}

// A triangle that counts the edge edits and compactions it is asked for.
class CountingTriangle : public Triangle<double> {
 public:
  using Triangle<double>::Triangle;
  mutable std::vector<int> log;  // edge of each edit, -1 for a compaction
  bool EditEdg(const RemEdgTopo& r) override {
    log.push_back(r.edg);
    return true;
  }
  void ShrinkEdg() override { log.push_back(-1); }
};

TEST(ElementEditEdg, ShrinksEachElementOnceAfterItsLastEdit) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
  Container<Element<double>> elems;
  auto* a = new CountingTriangle(pts, nullptr, Vec3<int>(0, 1, 2));
  auto* b = new CountingTriangle(pts, nullptr, Vec3<int>(0, 1, 2));
  Put(elems, a);
  Put(elems, b);
  DynamicArray<RemEdgTopo> edits;
  for (RemEdgTopo r : {RemEdgTopo{0, 0, 2, 0}, RemEdgTopo{0, 0, 0, 1}, RemEdgTopo{1, 0, 1, 2},
                       RemEdgTopo{7, 0, 1, 0}})
    edits.Add(r, 4);
  Element<double>::EditEdg(elems, edits);
  EXPECT_EQ(a->log, (std::vector<int>{2, 0, -1}));
  EXPECT_EQ(b->log, (std::vector<int>{1, -1}));
}

TEST(ElementCreateQuadTri, CollapsedEdgesDropCorners) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  const PntP<double> r[4] = {RefOn(pts, 0), RefOn(pts, 1), RefOn(pts, 2), RefOn(pts, 3)};
  struct Case {
    const char* name;
    int c[4];
    int type;            // 0 = none
    std::vector<int> corners;
  } cases[] = {
      {"four corners", {0, 1, 2, 3}, 3, {0, 1, 2, 3}},
      {"r3 = r0", {0, 1, 2, 0}, 2, {0, 1, 2}},
      {"r2 = r3", {0, 1, 2, 2}, 2, {0, 1, 2}},
      {"r1 = r2", {0, 1, 1, 3}, 2, {0, 1, 3}},
      {"r0 = r1", {0, 0, 2, 3}, 2, {0, 2, 3}},
      {"r0 = r1 and r2 = r3", {0, 0, 2, 2}, 0, {}},
      {"all one", {1, 1, 1, 1}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Element<double>> e(
        Element<double>::CreateQuadTri(pts, nullptr, r[c.c[0]], r[c.c[1]], r[c.c[2]], r[c.c[3]]));
    if (c.type == 0) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Type(), c.type);
    std::vector<int> got;
    PntTopo pt = e->FreshPT();
    do {
      got.push_back(e->Pnt(pt));
    } while (e->IterElemP(pt));
    EXPECT_EQ(got, c.corners);
  }
  // References without a point never coincide: a quad of four loose corners.
  std::unique_ptr<Element<double>> loose(Element<double>::CreateQuadTri(
      pts, nullptr, PntP<double>(), PntP<double>(), PntP<double>(), PntP<double>()));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Type(), 3);
}

TEST(SurfaceFrames, ProjectionFrameSeenAlongAView) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0)});
  Triangle<double> t(pts, nullptr, Vec3<int>(0, 1, 2));
  CSys<double> cs;
  ASSERT_TRUE(t.CalcProjCSys(cs, BRay<double>(V3(5, 5, 10), V3(0, 0, -1))));
  EXPECT_EQ(cs.K, V3(0, 0, 1));
  EXPECT_EQ(cs.J, V3(0, -1, 0));  // s x z with s = +x
  EXPECT_EQ(cs.I, V3(1, 0, 0));   // z x y
  // The view line's point nearest the bubble centre (the box centre here).
  EXPECT_DOUBLE_EQ(cs.origin.x, 5);
  EXPECT_DOUBLE_EQ(cs.origin.z, 0);
  // Looking along the reference direction gives no frame.
  EXPECT_FALSE(t.CalcProjCSys(cs, BRay<double>(V3(0, 0, 0), V3(1, 0, 0))));
}

TEST(SurfaceGridRow, NoRowForOtherKinds) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Container<Element<double>> elems;
  Put(elems, new Quad<double>(pts, nullptr, Vec4<int>(0, 1, 2, 3)));
  DynamicArray<int> row;
  row.Add(9, 1);
  Surface<double>::CalcIncidGridSurfRow(row, elems, 0, UV_U);
  EXPECT_EQ(row.count, 0);
  Surface<double>::CalcIncidGridSurfRow(row, elems, 3, UV_V);
  EXPECT_EQ(row.count, 0);
}

// A quad that answers as a grid surface, for the walks of grid rows.
class GridLikeQuad : public Quad<double> {
 public:
  using Quad<double>::Quad;
  int Type() const override { return ElemType_NurbsSurface; }
};

// Each point's incidence list: every (element, loop, edge, place) that
// names it, grouped per point.
void BuildIncidence(Points<double>& pts, const Container<Element<double>>& elems) {
  pts.topo.Reset();
  for (int p = 0; p < pts.pnt.count; ++p) {
    const int first = pts.topo.count;
    for (int i = 0; i < elems.count; ++i) {
      const Element<double>& e = *elems.items[i];
      PntTopo pt = e.FreshPT();
      do {
        if (e.Pnt(pt) != p) continue;
        PntTopo rec = pt;
        rec.point = p;
        pts.topo.Add(rec, 16);
      } while (e.IterElemEdgPnt(pt));
    }
    pts.pnt[p].topo = Interval(first, pts.topo.count - first);
  }
}

// A band of four patches closing on itself: bottom points 0..3, top 4..7,
// patch k on (k, k+1, k+5, k+4) mod 4, so edge 3 of patch k is edge 1 of
// patch k - 1.
struct Band : testing::Test {
  Points<double> pts;
  Container<Element<double>> elems;

  void SetUp() override {
    for (int k = 0; k < 4; ++k) pts.AddNewPoint(V3(std::cos(k * 1.5708), std::sin(k * 1.5708), 0), 8);
    for (int k = 0; k < 4; ++k) pts.AddNewPoint(V3(std::cos(k * 1.5708), std::sin(k * 1.5708), 1), 8);
    for (int k = 0; k < 4; ++k)
      Put(elems, new GridLikeQuad(pts, nullptr, Vec4<int>(k, (k + 1) % 4, 4 + (k + 1) % 4, 4 + k)));
  }
  std::vector<int> Row(int elem, e_UV dir) {
    BuildIncidence(pts, elems);
    DynamicArray<int> row;
    Surface<double>::CalcIncidGridSurfRow(row, elems, elem, dir);
    return std::vector<int>(row.begin(), row.end());
  }
};

TEST_F(Band, RingGivesTheOthersInWalkOrder) {
  EXPECT_EQ(Row(0, UV_V), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(Row(2, UV_V), (std::vector<int>{1, 0, 3}));
  // Across the open band there is no neighbour: the row is the patch alone.
  EXPECT_EQ(Row(1, UV_U), (std::vector<int>{1}));
}

TEST_F(Band, RowEndsAtAnotherSurfaceAndIncludesIt) {
  // Patch 3 replaced by a plain quad: the ring is cut there.
  Element<double>* plain = new Quad<double>(pts, nullptr, Vec4<int>(3, 0, 4, 7));
  plain->elemI = 3;
  elems.Replace(plain, 3);
  // Both walks end at the plain quad; the second finds it in the row
  // already and stops there.
  EXPECT_EQ(Row(1, UV_V), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(Row(3, UV_V), (std::vector<int>{}));  // not a grid surface
}

TEST(ElementScratch, BuffersComeBackEmptyWithTheirRoom) {
  DynamicArray<int>& a = Element<double>::PntBuffM_Reset();
  a.Add(1, 16);
  DynamicArray<int>& b = Element<double>::PntBuffM_Reset();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.count, 0);
  EXPECT_GE(b.capacity, 16);
  EXPECT_EQ(Element<double>::Pnt2dBuffM_Reset().count, 0);
}

}  // namespace
