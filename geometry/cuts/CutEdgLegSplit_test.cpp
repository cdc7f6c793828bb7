/*
 * Splits, explodes and classifies small solids and compares the results with areas, corner counts
 * and codes worked out by hand. Square takes one polygon through splitPolysUV with cut edges added
 * one at a time, while Exploded runs two boxes through cutting, splitting and exploding so that
 * booleanAB can judge the pieces. The stages depend on each other in that order, because each
 * reads what the one before left in the engines or face sets. The fixtures' UVs are a function of
 * position, so one helper can check them after a split.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/FakeElements_testutil.h"

using mesh_test::FakeElements;

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

// The UV every corner of the fixtures carries: an affine function of the
// position, so any interpolated UV must equal it at the new corner.
Vec2<double> UvAt(const V3& p) { return Vec2<double>(0.5 * p.x + 0.25 * p.y + 1, p.z - 0.125 * p.x); }

void GiveUvs(Polys& s) { cuts_test::GiveUvs(s, UvAt); }

// Reads the first map only and expects its lists to run parallel to the polygons, list i belonging
// to polygon i. A failed ASSERT here leaves this helper but not the calling test, which carries on
// with its next statement.
void ExpectUvsFollowPositions(const Polys& s) {
  ASSERT_GE(s.uvMaps.count, 1);
  const auto& map = *s.uvMaps.items[0];
  for (int i = 0; i < s.pols.count; ++i) {
    const Pol& p = *s.pols.items[i];
    const DynamicArray<int>* l = map.List(i);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count, p.corners.count) << "polygon " << i;
    for (int k = 0; k < p.corners.count; ++k) {
      Vec2<double> uv;
      ASSERT_TRUE(map.CornerUv(uv, i, k));
      // For example, corners (0,0,0) and (4,0,0) carry (1, 0) and (3, -0.5); a point a quarter of
      // the way along must get (1.5, -0.125), which is also UvAt(1,0,0).
      const Vec2<double> want = UvAt(s.pnts.pnt[p.corners[k]].pos);
      EXPECT_NEAR(uv.x, want.x, 1e-6);
      EXPECT_NEAR(uv.y, want.y, 1e-6);
    }
  }
}

// An engine holding the square 0..4 in z = 0 (anticlockwise seen from +z),
// cut edges added by hand.
struct Square {
  // Declared ahead of the engine, so it is destroyed after it.
  FakeElements e;
  std::unique_ptr<CutEdgLeg> c;
  // Point k is corner k, and edge k runs from corner k to the next one. On edge 0 the parameter is
  // therefore x / 4, but edge 2 runs back from (4,4) to (0,4), where it is 1 - x / 4.
  Square() {
    Polys s{e};
    for (V3 p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}) s.pnts.AddNewPoint(p, 4);
    const int idx[] = {0, 1, 2, 3};
    s.AddPol(idx, 4, 1);
    GiveUvs(s);
    c = std::make_unique<CutEdgLeg>(s, false, nullptr);
  }
  static PNTEDGPARAMPARAM OnEdge(V3 p, int edge, double t) {
    PNTEDGPARAMPARAM r;
    r.pos = p;
    r.edge = edge;
    r.tEdge = t;
    return r;
  }
  // An edge of -1 marks a point that lies on no edge; the parameter is then only a filler.
  static PNTEDGPARAMPARAM Inside(V3 p) { return OnEdge(p, -1, -1.0); }
  // The edge given is the one that starts at this corner.
  static PNTEDGPARAMPARAM AtPoint(int pnt, int corner) {
    PNTEDGPARAMPARAM r;
    r.pnt = pnt;
    r.corner = corner;
    r.edge = corner;
    return r;
  }
  // Adds a-b, then answers the points both records were given.
  std::pair<int, int> Edge(PNTEDGPARAMPARAM a, PNTEDGPARAMPARAM b) {
    c->addEdge(0, a, b, kTol);
    return {a.pnt, b.pnt};
  }
  void Split(Polys& out, DynamicArray<int>& split, bool fixCracks = true) {
    c->splitPolysUV(split, out, fixCracks, kTol);
  }
};

double Area(Polys& s, int i) { return s.CalculatePolygonArea(i); }

TEST(SplitPolys, TouchedPolygonWithoutCutEdgesKeepsItsOutlineAndEdgePoints) {
  Square sq;
  sq.c->cutPnts.Add(V3(1, 0, 0), 1);  // point 4, placed on edge 0
  // x = 1 on an edge of length 4 gives the parameter 0.25.
  sq.c->add_pntpoledgt(0, 4, 0, 0.25);
  // splitPolysUV passes over polygons whose flag is down, so nothing would come out without this.
  ASSERT_TRUE(sq.c->polTouched[0]);
  Polys out{sq.e};
  DynamicArray<int> split;
  sq.Split(out, split);
  ASSERT_EQ(split.count, 1);
  ASSERT_EQ(out.pols.count, 1);
  const Pol& f = *out.pols.items[0];
  ASSERT_EQ(f.corners.count, 5);
  EXPECT_EQ(out.pnts.pnt.count, 5);
  // The new corner is looked up instead of assumed, so the face may start at any of its corners.
  // The neighbours are then taken modulo 5, where + 4 means one step back.
  int at = -1;
  for (int k = 0; k < 5; ++k)
    if (f.corners[k] == 4) at = k;
  ASSERT_NE(at, -1);
  EXPECT_EQ(f.corners[(at + 4) % 5], 0);  // between corners 0 and 1
  EXPECT_EQ(f.corners[(at + 1) % 5], 1);
  EXPECT_NEAR(Area(out, 0), 16, 1e-9);
  EXPECT_EQ(f.elemI, -1);
  ExpectUvsFollowPositions(out);
}

// Regression: a touched polygon the tracing cannot use gave no face, so a
// caller replacing split polygons by their faces lost it.
TEST(SplitPolys, PolygonWithoutPlanarFormComesOutWhole) {
  Square sq;
  sq.c->pols.items[0]->plane.ResetObj();
  // No cut is added here, so the flag that selects the polygon for splitting is raised by hand.
  sq.c->polTouched[0] = true;
  Polys out{sq.e};
  DynamicArray<int> split;
  sq.Split(out, split);
  ASSERT_EQ(split.count, 1);
  ASSERT_EQ(out.pols.count, 1);
  EXPECT_EQ(out.pols.items[0]->corners.count, 4);
  EXPECT_NEAR(Area(out, 0), 16, 1e-9);
  ExpectUvsFollowPositions(out);
}

// A cut edge between neighbours on the boundary ring adds no half-edge of its own, so the outline
// still traces as a single loop. With two points on edge 0 the ring is 0, both points, 1, 2, 3,
// hence six corners.
TEST(SplitPolys, CutEdgesAlongTheBoundarySplitNothing) {
  struct Case {
    const char* name;
    bool onEdge;  // between two points on edge 0, else corner 0 to corner 1
  };
  for (const Case& cs : {Case{"two points on one edge", true}, Case{"two corners", false}}) {
    SCOPED_TRACE(cs.name);
    Square sq;
    if (cs.onEdge)
      sq.Edge(Square::OnEdge(V3(1, 0, 0), 0, 0.25), Square::OnEdge(V3(3, 0, 0), 0, 0.75));
    else
      sq.Edge(Square::AtPoint(0, 0), Square::AtPoint(1, 1));
    Polys out{sq.e};
    DynamicArray<int> split;
    sq.Split(out, split);
    ASSERT_EQ(out.pols.count, 1);
    EXPECT_EQ(out.pols.items[0]->corners.count, cs.onEdge ? 6 : 4);
    EXPECT_NEAR(Area(out, 0), 16, 1e-9);
  }
}

TEST(SplitPolys, ChordGivesTwoFacesWithInterpolatedUvs) {
  Square sq;
  sq.Edge(Square::OnEdge(V3(1, 0, 0), 0, 0.25), Square::OnEdge(V3(3, 4, 0), 2, 0.25));
  Polys out{sq.e};
  DynamicArray<int> split;
  sq.Split(out, split);
  ASSERT_EQ(out.pols.count, 2);
  const double a0 = Area(out, 0), a1 = Area(out, 1);
  EXPECT_NEAR(a0 + a1, 16, 1e-9);
  // The left part is 1 wide at the bottom and 3 at the top, so (1 + 3) / 2 * 4 = 8. The smaller
  // area being 8 with a sum of 16 fixes both.
  EXPECT_NEAR(std::fmin(a0, a1), 8, 1e-9);  // the chord halves the square
  for (int i = 0; i < 2; ++i) {
    V3 n;
    ASSERT_TRUE(out.FaceNormal(n, i));
    EXPECT_GT(n.z, 0.99) << "face " << i << " keeps the source's facing";
  }
  ExpectUvsFollowPositions(out);
}

TEST(SplitPolys, ClosedLoopInsideGivesInnerFaceAndOuterFaceWithHole) {
  Square sq;
  const V3 loop[] = {V3(1, 1, 0), V3(3, 1, 0), V3(3, 3, 0), V3(1, 3, 0)};
  PNTEDGPARAMPARAM first = Square::Inside(loop[0]);
  PNTEDGPARAMPARAM prev = first;
  for (int k = 1; k <= 4; ++k) {
    PNTEDGPARAMPARAM next = k < 4 ? Square::Inside(loop[k]) : first;
    sq.c->addEdge(0, prev, next, kTol);
    // first was copied before addEdge gave the point a number. Taking the number back lets the
    // fourth edge end on the very point where the first began.
    if (k == 1) first.pnt = prev.pnt;
    prev = next;
  }
  ASSERT_EQ(sq.c->CutEdgCount(), 4);
  Polys out{sq.e};
  DynamicArray<int> split;
  sq.Split(out, split);
  ASSERT_EQ(out.pols.count, 2);
  // The loop is traced once each way: anticlockwise it is the inner face, clockwise a hole of the
  // outer one. The outer face has more than four corners once the hole is joined in, so the count
  // tells them apart.
  int inner = out.pols.items[0]->corners.count == 4 ? 0 : 1;
  EXPECT_EQ(out.pols.items[inner]->corners.count, 4);
  EXPECT_NEAR(Area(out, inner), 4, 1e-9);
  EXPECT_GT(out.pols.items[1 - inner]->corners.count, 8);  // outline, loop and bridge
  EXPECT_NEAR(Area(out, 1 - inner), 12, 1e-9);
  ExpectUvsFollowPositions(out);
}

TEST(SplitPolys, DanglingCutRunsOutAndBackUnlessCracksAreFixed) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "cracks fixed" : "as traced");
    Square sq;
    auto [tip, foot] = sq.Edge(Square::Inside(V3(2, 2, 0)), Square::OnEdge(V3(2, 0, 0), 0, 0.5));
    Polys out{sq.e};
    DynamicArray<int> split;
    sq.Split(out, split, fix);
    ASSERT_EQ(out.pols.count, 1);
    const Pol& f = *out.pols.items[0];
    int tips = 0, feet = 0;
    for (int k = 0; k < f.corners.count; ++k) {
      tips += f.corners[k] == tip;
      feet += f.corners[k] == foot;
    }
    // As traced, the ring goes 0, foot, tip, foot, 1, 2, 3: seven corners with the foot twice.
    // Fixing cracks removes the spike and leaves 0, foot, 1, 2, 3. The spike encloses nothing, so
    // the area is 16 both ways.
    EXPECT_EQ(tips, fix ? 0 : 1);
    EXPECT_EQ(feet, fix ? 1 : 2);
    EXPECT_EQ(f.corners.count, fix ? 5 : 7);
    EXPECT_NEAR(Area(out, 0), 16, 1e-9);
    if (fix) ExpectUvsFollowPositions(out);
  }
}

// ---------------------------------------------------- explode and classify

using cuts_test::AddBox;

// Two boxes cut against each other, split and exploded.
struct Exploded {
  FakeElements e;
  std::unique_ptr<CutEdgLeg> A, B;
  std::unique_ptr<Polys> FA, FB;
  Container<Polys> piecesA, piecesB;
  DynamicArray2D<int, 1, 1> freeA, freeB;
  Container<DynamicArray<int>> edgesA, edgesB;

  Exploded(V3 loA, V3 hiA, V3 loB, V3 hiB) {
    Polys a{e}, b{e};
    AddBox(a, loA, hiA);
    AddBox(b, loB, hiB);
    A = std::make_unique<CutEdgLeg>(a, false, nullptr);
    B = std::make_unique<CutEdgLeg>(b, false, nullptr);
    BBtree<Pol> tree(B->pols);
    // One call records the cuts in both engines. booleanAB depends on this, since it looks up the
    // same cut edge number in each of them.
    A->CUT_A_B(*B, tree, kTol);
    FA = std::make_unique<Polys>(e);
    FB = std::make_unique<Polys>(e);
    DynamicArray<int> la, lb;
    A->splitPolysUV(la, *FA, true, kTol);
    B->splitPolysUV(lb, *FB, true, kTol);
    FA->polTopo.AllocPntPolI();
    FB->polTopo.AllocPntPolI();
    A->explodeSplitPolys(piecesA, freeA, edgesA, *FA);
    B->explodeSplitPolys(piecesB, freeB, edgesB, *FB);
  }
  // A piece is judged against the other box's split faces, with its own engine passed first. The
  // two engines number their points separately, so the order has to match the piece and the faces.
  int ClassA(int i) { return A->booleanAB(*piecesA.items[i], *FB, *edgesA.items[i], *A, *B); }
  int ClassB(int i) { return B->booleanAB(*piecesB.items[i], *FA, *edgesB.items[i], *B, *A); }
};

double Area(Polys& piece) {
  double a = 0;
  for (int i = 0; i < piece.pols.count; ++i) a += piece.CalculatePolygonArea(i);
  return a;
}

TEST(ExplodeSplitPolys, FacesWithoutCutEdgesBetweenThemAreOnePieceOutside) {
  FakeElements e;
  Polys s{e};
  AddBox(s, V3(0, 0, 0), V3(1, 1, 1));
  CutEdgLeg c(s, false, nullptr);
  for (int i = 0; i < 6; ++i) c.polTouched[i] = true;
  Polys faces{e};
  DynamicArray<int> split;
  c.splitPolysUV(split, faces, false, kTol);
  ASSERT_EQ(faces.pols.count, 6);
  faces.polTopo.AllocPntPolI();
  Container<Polys> pieces;
  DynamicArray2D<int, 1, 1> free;
  Container<DynamicArray<int>> edges;
  c.explodeSplitPolys(pieces, free, edges, faces);
  ASSERT_EQ(pieces.count, 1);
  EXPECT_EQ(pieces.items[0]->pols.count, 6);
  EXPECT_EQ(edges.items[0]->count, 0);
  EXPECT_EQ(free.rowCount, 1);
  // A point is listed once for each face corner on it: 8 box points with three faces each give 24.
  EXPECT_EQ(free.itemCounts[0], 24);  // every corner of every face, none on a cut
  // With no cut edges there is nothing to measure, and booleanAB falls through to its final
  // answer, 4.
  EXPECT_EQ(c.booleanAB(*pieces.items[0], faces, *edges.items[0], c, c), 4);
}

TEST(ExplodeSplitPolys, CornerOverlapGivesInsideAndOutsidePieces) {
  Exploded x(V3(0, 0, 0), V3(2, 2, 2), V3(1, 1, 1), V3(3, 3, 3));
  // Only A's faces x = 2, y = 2 and z = 2 are cut. The other three are not split, so they appear
  // in no piece.
  ASSERT_EQ(x.piecesA.count, 2);
  ASSERT_EQ(x.piecesB.count, 2);
  // The pieces inside the other box are its three unit squares (area 3),
  // those outside the three L-shaped rests (area 9).
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(x.ClassA(i), Area(*x.piecesA.items[i]) < 4 ? 2 : 4);
    EXPECT_EQ(x.ClassB(i), Area(*x.piecesB.items[i]) < 4 ? 2 : 4);
    // Each of those three faces crosses two of B's faces at 1, giving 3 * 2 = 6 edges, and both
    // pieces border the whole loop.
    EXPECT_EQ(x.edgesA.items[i]->count, 6);  // the loop where the boxes cross
  }
  // The three touched faces of A, each in exactly one piece.
  EXPECT_NEAR(Area(*x.piecesA.items[0]) + Area(*x.piecesA.items[1]), 12, 1e-9);
}

TEST(BooleanAB, CoplanarFacesClassifyByTheirFacing) {
  struct Case {
    const char* name;
    V3 loB, hiB;
    V3 probe;  // a point inside the A piece lying on B's surface
    // In both cases the piece runs from the cut edge in the same direction as a face of B, so the
    // normals decide: 3 when they agree, as with two bottoms at z = 0, and 5 when A's top meets
    // B's bottom at z = 2.
    int code;
  };
  const Case cases[] = {
      {"overlapping, same facing", V3(1, 0, 0), V3(3, 2, 2), V3(1.5, 1, 0), 3},
      {"stacked, opposite facing", V3(1, 0, 2), V3(3, 2, 4), V3(1.5, 1, 2), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exploded x(V3(0, 0, 0), V3(2, 2, 2), c.loB, c.hiB);
    int found = 0;
    for (int i = 0; i < x.piecesA.count; ++i) {
      const Polys& p = *x.piecesA.items[i];
      bool holds = false;
      for (int k = 0; k < p.pols.count && !holds; ++k) {
        const Pol& f = *p.pols.items[k];
        // The face must be flat at the probe's height and hold it in x and y. The last condition
        // rejects a face still reaching back to x = 0, whose box would hold the probe as well.
        holds = f.box.min.x <= c.probe.x && c.probe.x <= f.box.max.x && f.box.min.y <= c.probe.y &&
                c.probe.y <= f.box.max.y && std::fabs(f.box.min.z - c.probe.z) < kTol &&
                std::fabs(f.box.max.z - c.probe.z) < kTol && f.box.min.x > 1 - kTol;
      }
      if (!holds) continue;
      ++found;
      EXPECT_EQ(x.ClassA(i), c.code);
    }
    // Without this count, a probe that matched no piece would let the test pass with no code
    // checked.
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
