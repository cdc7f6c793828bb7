#include "geometry/cuts/CutEdgLeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"

using mesh_test::FakeElements;

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

// A closed box from lo to hi: points 0..7, six quads facing out.
using cuts_test::AddBox;

// A closed prism over the anticlockwise ring xy from z0 to z1.
void AddPrism(Polys& s, const std::vector<Vec2<double>>& xy, double z0, double z1) {
  const int n = static_cast<int>(xy.size());
  const int b = s.pnts.pnt.count;
  for (const auto& p : xy) s.pnts.AddNewPoint(V3(p.x, p.y, z0), 2 * n);
  for (const auto& p : xy) s.pnts.AddNewPoint(V3(p.x, p.y, z1), 2 * n);
  DynamicArray<int> bottom, top;
  for (int k = 0; k < n; ++k) {
    bottom.Add(b + n - 1 - k, n);
    top.Add(b + n + k, n);
    const int side[] = {b + k, b + (k + 1) % n, b + n + (k + 1) % n, b + n + k};
    s.AddPol(side, 4, n + 2);
  }
  s.AddPol(bottom, 1);
  s.AddPol(top, 1);
}

void AddPolygon(Polys& s, std::initializer_list<V3> corners) {
  DynamicArray<int> idx;
  for (const V3& p : corners) idx.Add(s.pnts.AddNewPoint(p, 4), 4);
  s.AddPol(idx, 1);
}

struct Pair {
  FakeElements e;
  Polys a{e}, b{e};
  std::unique_ptr<CutEdgLeg> A, B;
  void Build() {
    A = std::make_unique<CutEdgLeg>(a, false, nullptr);
    B = std::make_unique<CutEdgLeg>(b, false, nullptr);
  }
  void Cut() {
    Build();
    BBtree<Pol> tree(B->pols);
    A->CUT_A_B(*B, tree, kTol);
  }
};

bool AnyTouched(const CutEdgLeg& c) {
  for (bool t : c.polTouched) if (t) return true;
  return false;
}

// The invariants of two engines cut against each other.
void ExpectTwins(const CutEdgLeg& A, const CutEdgLeg& B, bool closed = true) {
  ASSERT_EQ(A.CutEdgCount(), B.CutEdgCount());
  for (int e = 0; e < A.CutEdgCount(); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR((A.cutPnts.items[A.edgStart.items[e]] - B.cutPnts.items[B.edgStart.items[e]]).Len(), 0, 1e-9);
    EXPECT_NEAR((A.cutPnts.items[A.edgEnd.items[e]] - B.cutPnts.items[B.edgEnd.items[e]]).Len(), 0, 1e-9);
    EXPECT_NE(A.edgStart.items[e], A.edgEnd.items[e]);
  }
  if (!closed) return;
  for (const CutEdgLeg* c : {&A, &B}) {
    // Every point ending cut edges ends an even number of them, and no two
    // such points share a place: the cut edges close into loops.
    std::map<int, int> ends;
    for (int e = 0; e < c->CutEdgCount(); ++e) {
      ++ends[c->edgStart.items[e]];
      ++ends[c->edgEnd.items[e]];
    }
    for (auto [p, n] : ends) {
      EXPECT_EQ(n % 2, 0) << "point " << p;
      EXPECT_EQ(c->EdgeCountAt(p), n) << "point " << p;
      for (auto [q, m] : ends) {
        if (q <= p) continue;
        EXPECT_GT((c->cutPnts.items[p] - c->cutPnts.items[q]).Len(), kTol) << p << " " << q;
      }
    }
  }
}

TEST(CutEdgLegTwoSets, BoxesCutEachOtherIntoClosedLoops) {
  struct Case {
    const char* name;
    V3 lo, hi;      // B; A is the unit cube 0..2
    int edges;      // cut edges of the loops where the boundaries meet
  };
  const Case cases[] = {
      {"overlapping at a corner", V3(1, 1, 1), V3(3, 3, 3), 6},
      {"sharing part of a face", V3(1, 0.5, 2), V3(3, 1.5, 4), 4},
      {"inside, touching a face", V3(0.5, 0.5, 0), V3(1.5, 1.5, 1), 4},
      {"crossing through", V3(0.5, 0.5, -1), V3(1.5, 1.5, 3), 8},
      {"corner on a face", V3(1, 1, 2), V3(3, 3, 4), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    AddBox(p.a, V3(0, 0, 0), V3(2, 2, 2));
    AddBox(p.b, c.lo, c.hi);
    p.Cut();
    EXPECT_EQ(p.A->CutEdgCount(), c.edges);
    ExpectTwins(*p.A, *p.B);
    // The sets themselves are not changed by cutting.
    EXPECT_EQ(p.A->pnts.pnt.count, 8);
    EXPECT_EQ(p.B->pols.count, 6);
    EXPECT_EQ(AnyTouched(*p.A), p.A->CutEdgCount() > 0);
  }
}

TEST(CutEdgLegTwoSets, PrismsThroughTheCube) {
  struct Case {
    const char* name;
    std::vector<Vec2<double>> ring;
    double z0, z1;
    int edges;
  };
  const Case cases[] = {
      // Its four upright edges pierce the four side faces of the cube.
      {"a turned square through four faces", {{1, -0.5}, {2.5, 1}, {1, 2.5}, {-0.5, 1}}, 0.5, 1.5, 16},
      // A triangle whose corner sits exactly on the cube's edge x = 2, y = 0.
      {"a corner on a cube edge", {{1, 1}, {2, 0}, {3, 1}}, 0.5, 1.5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    AddBox(p.a, V3(0, 0, 0), V3(2, 2, 2));
    AddPrism(p.b, c.ring, c.z0, c.z1);
    p.Cut();
    EXPECT_EQ(p.A->CutEdgCount(), c.edges);
    ExpectTwins(*p.A, *p.B);
  }
}

TEST(CutEdgLegTwoSets, ATriangleThroughASquare) {
  Pair p;
  AddPolygon(p.a, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
  AddPolygon(p.b, {V3(2, -1, -1), V3(2, 5, -1), V3(2, 2, 3)});
  p.Cut();
  ASSERT_EQ(p.A->CutEdgCount(), 1);
  ExpectTwins(*p.A, *p.B, false);
  // In A the chord runs from edge 0 to edge 2 of the square; in B it lies
  // inside the triangle.
  const V3 s = p.A->cutPnts.items[p.A->edgStart.items[0]], t = p.A->cutPnts.items[p.A->edgEnd.items[0]];
  EXPECT_NEAR(std::min(s.y, t.y), 0, 1e-12);
  EXPECT_NEAR(std::max(s.y, t.y), 4, 1e-12);
  EXPECT_NEAR(s.x, 2, 1e-12);
  const int a0 = p.A->edgStart.items[0], b0 = p.B->edgStart.items[0];
  ASSERT_EQ(p.A->PlacementCount(a0), 1);
  EXPECT_GE(p.A->pntPolEdgT.rows[a0][0].edge, 0);
  ASSERT_EQ(p.B->PlacementCount(b0), 1);
  EXPECT_EQ(p.B->pntPolEdgT.rows[b0][0].edge, -1);
  EXPECT_TRUE(p.A->polTouched.items[0]);
  EXPECT_TRUE(p.B->polTouched.items[0]);
}

TEST(CutEdgLegTwoSets, ApartCoplanarAndDegenerateGiveNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::vector<V3>> b;
  };
  const Case cases[] = {
      {"boxes apart", {{V3(5, 5, 5), V3(6, 5, 5), V3(6, 6, 5)}}},
      {"in the square's plane, overlapping it", {{V3(1, 1, 0), V3(6, 1, 0), V3(6, 6, 0), V3(1, 6, 0)}}},
      {"two corners", {{V3(2, 2, -1), V3(2, 2, 1)}}},
      {"collinear corners", {{V3(2, 2, -1), V3(2, 2, 0.5), V3(2, 2, 1)}}},
      {"a NaN corner", {{V3(2, -1, -1), V3(2, 5, -1), V3(2, nan, 3)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    AddPolygon(p.a, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
    for (const auto& poly : c.b) {
      DynamicArray<int> idx;
      for (const V3& q : poly) idx.Add(p.b.pnts.AddNewPoint(q, 4), 4);
      p.b.AddPol(idx, 1);
    }
    p.Cut();
    // And the other way round.
    BBtree<Pol> tree(p.A->pols);
    p.B->CUT_A_B(*p.A, tree, kTol);
    EXPECT_EQ(p.A->CutEdgCount(), 0);
    EXPECT_EQ(p.B->CutEdgCount(), 0);
    EXPECT_FALSE(AnyTouched(*p.A));
    EXPECT_FALSE(AnyTouched(*p.B));
    EXPECT_EQ(p.A->cutPnts.count, 4);
  }
}

TEST(CutEdgLegTwoSets, EmptySlotsArePassedOver) {
  Pair p;
  AddPolygon(p.a, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
  AddPolygon(p.b, {V3(2, -1, -1), V3(2, 5, -1), V3(2, 2, 3)});
  p.Build();
  p.B->pols.Replace(nullptr, 0);
  BBtree<Pol> tree(p.B->pols);
  p.A->CUT_A_B(*p.B, tree, kTol);
  DynamicArray<int> all;
  all.Add(0, 1);
  p.A->cutPolysWithPolygon(all, *p.B, 0, kTol);
  p.B->cutPolysWithPolygon(all, *p.A, 0, kTol);
  EXPECT_EQ(p.A->CutEdgCount(), 0);
}

// Two squares sharing the edge from point 1 to point 2: square 0 runs it
// 1 -> 2, square 1 runs it 2 -> 1. Square 2 stands apart.
struct Squares {
  FakeElements e;
  Polys s{e};
  std::unique_ptr<CutEdgLeg> c;
  Squares() {
    for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(4, 0, 0), V3(4, 2, 0)}) s.pnts.AddNewPoint(p, 6);
    const int q0[] = {0, 1, 2, 3}, q1[] = {1, 4, 5, 2};
    s.AddPol(q0, 4, 3);
    s.AddPol(q1, 4, 3);
    AddPolygon(s, {V3(9, 9, 0), V3(10, 9, 0), V3(10, 10, 0)});
    c = std::make_unique<CutEdgLeg>(s, false, nullptr);
  }
  int NewPoint(V3 at) {
    c->cutPnts.Add(at, 4);
    return c->cutPnts.count - 1;
  }
  std::vector<int> Row(const DynamicArray2D<int, 16, 16>& a, int r) const {
    if (r >= a.rowCount) return {};
    return std::vector<int>(a.rows[r], a.rows[r] + a.itemCounts[r]);
  }
};

PNTEDGPARAMPARAM Free(V3 at) {
  PNTEDGPARAMPARAM r;
  r.pos = at;
  r.edge = -1;
  r.tEdge = -1;
  return r;
}

PNTEDGPARAMPARAM OnEdge(V3 at, int edge, double t) {
  PNTEDGPARAMPARAM r = Free(at);
  r.edge = edge;
  r.tEdge = t;
  return r;
}

PNTEDGPARAMPARAM AtVertex(const Polys& s, int pol, int corner) {
  PNTEDGPARAMPARAM r;
  r.pnt = s.pols.items[pol]->corners.items[corner];
  r.corner = corner;
  r.pos = s.pnts.pnt.items[r.pnt].pos;
  r.edge = corner;
  r.tEdge = 0;
  return r;
}

TEST(CutEdgLegBookkeeping, ResetState) {
  Squares q;
  EXPECT_EQ(q.c->cutPnts.count, 9);
  EXPECT_EQ(q.c->cutPnts.items[4], V3(4, 0, 0));
  EXPECT_EQ(q.c->CutEdgCount(), 0);
  EXPECT_EQ(q.c->polTouched.count, 3);
  EXPECT_EQ(q.c->polEdgPnts.rowCount, 3);
  EXPECT_FALSE(AnyTouched(*q.c));
  EXPECT_TRUE(q.c->IsPolTopoCurrent());
  PNTEDGPARAMPARAM a = Free(V3(0.5, 0.5, 0)), b = Free(V3(1, 1.5, 0));
  q.c->addEdge(0, a, b, kTol);
  q.c->ReAllocEdgesMem();
  EXPECT_EQ(q.c->cutPnts.count, 9);
  EXPECT_EQ(q.c->CutEdgCount(), 0);
  EXPECT_EQ(q.c->PlacementCount(a.pnt), 0);
  EXPECT_EQ(q.c->EdgeCountAt(a.pnt), 0);
  EXPECT_TRUE(q.Row(q.c->polInPnts, 0).empty());
  EXPECT_FALSE(AnyTouched(*q.c));
}

TEST(CutEdgLegBookkeeping, AnEngineFilledByHandGetsWhatTheCutsNeed) {
  FakeElements e;
  CutEdgLeg c(e);
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(4, 0, 0), V3(4, 2, 0)}) c.pnts.AddNewPoint(p, 6);
  const int q0[] = {0, 1, 2, 3}, q1[] = {1, 4, 5, 2};
  c.AddPol(q0, 4, 2);
  c.AddPol(q1, 4, 2);
  c.ReAllocEdgesMem();
  ASSERT_NE(c.pols.items[0]->Plane(), nullptr);
  PNTEDGPARAMPARAM P = Free(V3(1, 1, 0)), Q = Free(V3(3, 1, 0));
  c.cutPolygonWithEdge(0, c, -1, P, Q, kTol);
  ASSERT_EQ(c.CutEdgCount(), 1);
  // The end on the shared edge is placed in both squares.
  EXPECT_NE(c.FindPlacement(c.edgEnd.items[0], 1), nullptr);
  EXPECT_TRUE(c.polTouched.items[1]);
}

TEST(CutEdgLegBookkeeping, APointOnASharedEdgeIsListedInBothWithTAndOneMinusT) {
  Squares q;
  const int p = q.NewPoint(V3(2, 0.5, 0));
  q.c->add_pntpoledgt(0, p, 1, 0.25);
  EXPECT_EQ(q.Row(q.c->polEdgPnts, 0), (std::vector<int>{p}));
  EXPECT_EQ(q.Row(q.c->polEdgPnts, 1), (std::vector<int>{p}));
  const st_POLEDGPARAM* on0 = q.c->FindPlacement(p, 0);
  const st_POLEDGPARAM* on1 = q.c->FindPlacement(p, 1);
  ASSERT_TRUE(on0 && on1);
  EXPECT_EQ(on0->edge, 1);
  EXPECT_DOUBLE_EQ(on0->t, 0.25);
  EXPECT_EQ(on1->edge, 3);
  EXPECT_DOUBLE_EQ(on1->t, 0.75);
  EXPECT_TRUE(q.c->polTouched.items[0] && q.c->polTouched.items[1]);
  EXPECT_FALSE(q.c->polTouched.items[2]);
  // Inside, then removal empties every row it was in.
  const int r = q.NewPoint(V3(1, 1, 0));
  q.c->add_pntpoledgt(0, r, -1, 0.3);
  EXPECT_EQ(q.Row(q.c->polInPnts, 0), (std::vector<int>{r}));
  EXPECT_DOUBLE_EQ(q.c->FindPlacement(r, 0)->t, -1.0);
  q.c->remove_pntpoledgt(p);
  EXPECT_TRUE(q.Row(q.c->polEdgPnts, 0).empty());
  EXPECT_TRUE(q.Row(q.c->polEdgPnts, 1).empty());
  EXPECT_EQ(q.c->PlacementCount(p), 0);
  EXPECT_EQ(q.Row(q.c->polInPnts, 0), (std::vector<int>{r}));
}

TEST(CutEdgLegBookkeeping, AnEdgeEndingAtAnOwnPointTouchesEveryPolygonAroundIt) {
  Squares q;
  PNTEDGPARAMPARAM a = AtVertex(q.s, 0, 1), b = Free(V3(1, 1, 0));
  q.c->addEdge(0, a, b, kTol);
  EXPECT_EQ(q.c->CutEdgCount(), 1);
  EXPECT_EQ(a.pnt, 1);
  EXPECT_EQ(b.pnt, 9);  // the first cut point
  EXPECT_EQ(q.c->edgStart.items[0], 1);
  EXPECT_EQ(q.c->edgEnd.items[0], 9);
  EXPECT_TRUE(q.c->polTouched.items[0] && q.c->polTouched.items[1]);
  EXPECT_FALSE(q.c->polTouched.items[2]);
  EXPECT_EQ(q.c->PlacementCount(1), 0);  // own points are not placed
  EXPECT_EQ(q.Row(q.c->polInPnts, 0), (std::vector<int>{9}));
}

TEST(CutEdgLegBookkeeping, MergingRedirectsCutEdgesOwnPointsStay) {
  Squares q;
  PNTEDGPARAMPARAM a = Free(V3(0.5, 0.5, 0)), b = Free(V3(1.5, 1.5, 0));
  q.c->addEdge(0, a, b, kTol);  // edge 0: 9 - 10
  PNTEDGPARAMPARAM c = Free(V3(0.6, 0.5, 0)), d = AtVertex(q.s, 0, 0);
  q.c->addEdge(0, c, d, kTol);  // edge 1: 11 - 0
  EXPECT_TRUE(q.c->edgeAlreadyExist(0, 9, 10));
  EXPECT_TRUE(q.c->edgeAlreadyExist(0, 10, 9));
  EXPECT_FALSE(q.c->edgeAlreadyExist(0, 9, 0));
  EXPECT_FALSE(q.c->edgeAlreadyExist(0, -1, 9));
  EXPECT_FALSE(q.c->edgeAlreadyExist(0, 9, -1));

  q.c->modifyExistingEdgPnt(9, 11, nullptr);
  EXPECT_EQ(q.c->edgStart.items[0], 11);
  EXPECT_EQ(q.c->EdgeCountAt(9), 0);
  EXPECT_EQ(q.c->EdgeCountAt(11), 2);
  EXPECT_EQ(q.c->PlacementCount(9), 0);
  EXPECT_EQ(q.Row(q.c->polInPnts, 0), (std::vector<int>{11, 10}));
  EXPECT_TRUE(q.c->edgeAlreadyExist(0, 11, 10));

  // The set's own points are never merged or moved.
  q.c->modifyExistingEdgPnt(0, 11, nullptr);
  EXPECT_EQ(q.c->edgEnd.items[1], 0);
  st_POLEDGPARAM onEdge{0, 1, 0.5};
  q.c->modifyExistingEdgPnt(0, -1, &onEdge);
  EXPECT_EQ(q.c->PlacementCount(0), 0);
  // A cut point is re-placed: now on the shared edge, in both squares.
  q.c->modifyExistingEdgPnt(10, -1, &onEdge);
  EXPECT_EQ(q.Row(q.c->polInPnts, 0), (std::vector<int>{11}));
  EXPECT_EQ(q.Row(q.c->polEdgPnts, 1), (std::vector<int>{10}));
  EXPECT_EQ(q.c->PlacementCount(10), 2);
  // Nothing asked: nothing done.
  q.c->modifyExistingEdgPnt(10, -1, nullptr);
  EXPECT_EQ(q.c->PlacementCount(10), 2);
}

TEST(CutEdgLegBookkeeping, LookupsByPlaceAndTwins) {
  Squares q;
  PNTEDGPARAMPARAM a = Free(V3(0.5, 0.5, 0)), b = OnEdge(V3(2, 1, 0), 1, 0.5);
  q.c->addEdge(0, a, b, kTol);
  EXPECT_EQ(q.c->findPntInsidePol_threshold(0, V3(0.5, 0.5 + 0.9 * kTol, 0), kTol), a.pnt);
  EXPECT_EQ(q.c->findPntInsidePol_threshold(0, V3(0.5, 0.5 + 1.1 * kTol, 0), kTol), -1);
  EXPECT_EQ(q.c->findPntInsidePol_threshold(1, V3(0.5, 0.5, 0), kTol), -1);
  EXPECT_EQ(q.c->findConnectionPntOnPolygonEdges(1, -1, V3(2, 1, 0), kTol), b.pnt);
  EXPECT_EQ(q.c->findConnectionPntOnPolygonEdges(0, -1, V3(0.5, 0.5, 0), kTol), -1);

  // A second engine with the same edge added: the ends are twins.
  Squares o;
  PNTEDGPARAMPARAM c = AtVertex(o.s, 0, 3), d = Free(V3(1, 1, 0));
  o.c->addEdge(0, c, d, kTol);
  EXPECT_EQ(q.c->findEquivalentEdgePnt(*o.c, 3), a.pnt);
  EXPECT_EQ(q.c->findEquivalentEdgePnt(*o.c, d.pnt), b.pnt);
  EXPECT_EQ(o.c->findEquivalentEdgePnt(*q.c, b.pnt), d.pnt);
  EXPECT_EQ(q.c->findEquivalentEdgePnt(*o.c, -1), -1);
  EXPECT_EQ(q.c->findEquivalentEdgePnt(*o.c, 2), -1);
}

TEST(CutEdgLegChord, InsideOnceOutsideNeverAcrossReused) {
  Squares q;
  CutEdgLeg& c = *q.c;
  PNTEDGPARAMPARAM P = Free(V3(0.5, 0.5, 0)), Q = Free(V3(1.5, 1.5, 0));
  c.cutPolygonWithEdge(0, c, -1, P, Q, kTol);
  EXPECT_EQ(c.CutEdgCount(), 1);
  c.cutPolygonWithEdge(0, c, -1, P, Q, kTol);
  EXPECT_EQ(c.CutEdgCount(), 1);
  EXPECT_EQ(c.cutPnts.count, 11);

  Squares out;
  PNTEDGPARAMPARAM R = Free(V3(5, 5, 0)), S = Free(V3(7, 7, 0));
  out.c->cutPolygonWithEdge(0, *out.c, -1, R, S, kTol);
  EXPECT_EQ(out.c->CutEdgCount(), 0);
  EXPECT_FALSE(AnyTouched(*out.c));

  // Across square 0 from outside to outside: one edge between its edges 3
  // and 1; the second time the edge points are found again.
  PNTEDGPARAMPARAM A = Free(V3(-1, 1, 0)), B = Free(V3(3, 1, 0));
  out.c->cutPolygonWithEdge(0, *out.c, -1, A, B, kTol);
  ASSERT_EQ(out.c->CutEdgCount(), 1);
  EXPECT_EQ(out.c->cutPnts.items[out.c->edgStart.items[0]], V3(0, 1, 0));
  EXPECT_EQ(out.c->cutPnts.items[out.c->edgEnd.items[0]], V3(2, 1, 0));
  // The end on the shared edge lies on square 1 too.
  EXPECT_NE(out.c->FindPlacement(out.c->edgEnd.items[0], 1), nullptr);
  out.c->cutPolygonWithEdge(0, *out.c, -1, A, B, kTol);
  EXPECT_EQ(out.c->CutEdgCount(), 1);
  // Continuing into square 1 reuses the point on the shared edge.
  PNTEDGPARAMPARAM C = Free(V3(1, 1, 0)), D = Free(V3(5, 1, 0));
  out.c->cutPolygonWithEdge(1, *out.c, -1, C, D, kTol);
  ASSERT_EQ(out.c->CutEdgCount(), 2);
  EXPECT_EQ(out.c->edgStart.items[1], out.c->edgEnd.items[0]);

  // A NaN end or an uncuttable polygon: nothing.
  PNTEDGPARAMPARAM N = Free(V3(std::numeric_limits<double>::quiet_NaN(), 1, 0));
  out.c->cutPolygonWithEdge(0, *out.c, -1, N, B, kTol);
  out.c->cutPolygonWithEdge(7, *out.c, -1, A, B, kTol);
  EXPECT_EQ(out.c->CutEdgCount(), 2);
}

TEST(CutEdgLegChord, TwoCrossingsOnTheSidesOfABridgeShareOnePoint) {
  // A 10 x 10 square with a hole bridged from corner (0, 0) to hole corner
  // (4, 4); the chord crosses the bridge at (2, 2) with both ends inside.
  FakeElements e;
  Polys s(e);
  for (V3 p : {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), V3(4, 4, 0), V3(4, 6, 0), V3(6, 6, 0),
               V3(6, 4, 0)})
    s.pnts.AddNewPoint(p, 8);
  const int idx[] = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4};
  ASSERT_TRUE(s.AddPol(idx, 10, 1));
  CutEdgLeg c(s, false, nullptr);
  PNTEDGPARAMPARAM P = Free(V3(1, 3, 0)), Q = Free(V3(3, 1, 0));
  c.cutPolygonWithEdge(0, c, -1, P, Q, kTol);
  ASSERT_EQ(c.CutEdgCount(), 2);
  EXPECT_EQ(c.edgEnd.items[0], c.edgStart.items[1]);
  const int shared = c.edgEnd.items[0];
  EXPECT_NEAR((c.cutPnts.items[shared] - V3(2, 2, 0)).Len(), 0, 1e-12);
  EXPECT_EQ(c.cutPnts.count, 8 + 3);
  // Placed on both sides of the bridge.
  EXPECT_EQ(c.PlacementCount(shared), 2);
}

// Engine A: the two squares; engine B: one triangle whose edge 0 stands
// upright through `at`, so that its crossing with A's plane lies there.
struct Partner {
  Squares a;
  FakeElements e;
  Polys s{e};
  std::unique_ptr<CutEdgLeg> B;
  explicit Partner(V3 at) {
    AddPolygon(s, {at + V3(0, 0, -1), at + V3(0, 0, 1), at + V3(0, 3, 0)});
    B = std::make_unique<CutEdgLeg>(s, false, nullptr);
  }
  // The A record and the B record of a point met earlier, made twins by
  // one shared cut edge.
  void Twin(int aPol, PNTEDGPARAMPARAM aRec, PNTEDGPARAMPARAM bRec) {
    PNTEDGPARAMPARAM a2 = Free(V3(0.3, 1.7, 0)), b2 = Free(bRec.pos + V3(0, 1, 0));
    if (aPol == 1) a2.pos = V3(3, 1.7, 0);
    a.c->addEdge(aPol, aRec, a2, kTol);
    B->addEdge(0, bRec, b2, kTol);
  }
};

TEST(CutEdgLegFindExisting, ChordEndOnAPartnerVertexWhoseTwinIsAVertexHere) {
  // B's triangle has a vertex at A's corner (2, 2) of square 0.
  FakeElements e;
  Polys s(e);
  AddPolygon(s, {V3(2, 2, 0), V3(2, 2, 2), V3(2, 5, 1)});
  CutEdgLeg B(s, false, nullptr);
  Squares a;
  PNTEDGPARAMPARAM av = AtVertex(a.s, 0, 2), a2 = Free(V3(1, 1, 0));
  PNTEDGPARAMPARAM bv = AtVertex(s, 0, 0), b2 = Free(V3(2, 3, 1));
  a.c->addEdge(0, av, a2, kTol);
  B.addEdge(0, bv, b2, kTol);
  const int before = a.c->cutPnts.count;

  PNTEDGPARAMPARAM rec = Free(V3(2, 2, 0)), bRec = AtVertex(s, 0, 0);
  a.c->solveCutEdgBasePol_FindExisting(0, B, 0, rec, bRec);
  EXPECT_EQ(rec.pnt, 2);
  EXPECT_EQ(rec.corner, 2);
  EXPECT_EQ(rec.edge, -1);
  EXPECT_EQ(bRec.pnt, 0);
  EXPECT_EQ(bRec.corner, 0);
  EXPECT_EQ(bRec.edge, -1);

  // A chord from that vertex into square 0 reuses it: one new point only.
  PNTEDGPARAMPARAM P2 = AtVertex(s, 0, 0), Q2 = Free(V3(1.5, 1.5, 0));
  a.c->cutPolygonWithEdge(0, B, 0, P2, Q2, kTol);
  EXPECT_EQ(a.c->cutPnts.count, before + 1);
  EXPECT_EQ(a.c->edgStart.items[a.c->CutEdgCount() - 1], 2);
  EXPECT_EQ(a.c->CutEdgCount(), B.CutEdgCount());
}

TEST(CutEdgLegFindExisting, ChordEndOnAnExistingCutPoint) {
  Partner p(V3(1, 1, 0));
  p.Twin(0, Free(V3(1, 1, 0)), OnEdge(V3(1, 1, 0), 0, 0.5));
  const int twinA = p.a.c->edgStart.items[0], twinB = p.B->edgStart.items[0];
  PNTEDGPARAMPARAM rec = Free(V3(1, 1, 0)), bRec = OnEdge(V3(1, 1, 1e-9), 0, 0.5);
  p.a.c->solveCutEdgBasePol_FindExisting(0, *p.B, 0, rec, bRec);
  EXPECT_EQ(rec.pnt, twinA);
  EXPECT_EQ(rec.corner, -1);
  EXPECT_EQ(rec.edge, -1);
  EXPECT_EQ(bRec.pnt, twinB);
  EXPECT_EQ(bRec.edge, 0);
  EXPECT_DOUBLE_EQ(bRec.tEdge, 0.5);
  EXPECT_EQ(bRec.pos, V3(1, 1, 0));
}

TEST(CutEdgLegFindExisting, ChordEndOnANeighboursEdgePointMergesIntoTheSharedVertex) {
  // The twin lies on square 1's edge 0 (point 1 -> point 4), near point 1,
  // which is corner 1 of square 0.
  Partner p(V3(2.001, 0, 0));
  p.Twin(1, OnEdge(V3(2.001, 0, 0), 0, 0.0005), OnEdge(V3(2.001, 0, 0), 0, 0.5));
  const int twinA = p.a.c->edgStart.items[0];
  ASSERT_EQ(p.a.c->FindPlacement(twinA, 0), nullptr);
  PNTEDGPARAMPARAM rec = Free(V3(2.001, 0, 0)), bRec = OnEdge(V3(2.001, 0, 0), 0, 0.5);
  p.a.c->solveCutEdgBasePol_FindExisting(0, *p.B, 0, rec, bRec);
  EXPECT_EQ(rec.pnt, 1);
  EXPECT_EQ(rec.corner, 1);
  EXPECT_EQ(p.a.c->edgStart.items[0], 1);
  EXPECT_EQ(p.a.c->EdgeCountAt(twinA), 0);
  EXPECT_EQ(p.a.c->PlacementCount(twinA), 0);
  EXPECT_EQ(bRec.pnt, p.B->edgStart.items[0]);
}

TEST(CutEdgLegFindExisting, ChordEndInsideANeighbourIsPlacedOnTheSharedEdge) {
  Partner p(V3(2.1, 1, 0));
  p.Twin(1, Free(V3(2.1, 1, 0)), OnEdge(V3(2.1, 1, 0), 0, 0.5));
  const int twinA = p.a.c->edgStart.items[0];
  PNTEDGPARAMPARAM rec = Free(V3(2.1, 1, 0)), bRec = OnEdge(V3(2.1, 1, 0), 0, 0.5);
  p.a.c->solveCutEdgBasePol_FindExisting(0, *p.B, 0, rec, bRec);
  EXPECT_EQ(rec.pnt, twinA);
  EXPECT_EQ(rec.edge, 1);
  EXPECT_DOUBLE_EQ(rec.tEdge, 0.5);
  const st_POLEDGPARAM* on0 = p.a.c->FindPlacement(twinA, 0);
  const st_POLEDGPARAM* on1 = p.a.c->FindPlacement(twinA, 1);
  ASSERT_TRUE(on0 && on1);
  EXPECT_EQ(on0->edge, 1);
  EXPECT_EQ(on1->edge, 3);
  const std::vector<int> in1 = p.a.Row(p.a.c->polInPnts, 1);
  EXPECT_EQ(std::count(in1.begin(), in1.end(), twinA), 0);
}

TEST(CutEdgLegFindExisting, NothingToReuseLeavesBothRecords) {
  Partner p(V3(1, 1, 0));
  PNTEDGPARAMPARAM rec = Free(V3(1, 1, 0)), bRec = OnEdge(V3(1, 1, 0), 0, 0.5);
  p.a.c->solveCutEdgBasePol_FindExisting(0, *p.B, 0, rec, bRec);
  EXPECT_EQ(rec.pnt, -1);
  EXPECT_EQ(bRec.pnt, -1);
  EXPECT_EQ(bRec.edge, 0);
}

}  // namespace

// Two squares touching at one corner, as one ring that passes the shared
// point twice (corners 2 and 6). A chord through that point meets it twice,
// on edges far apart in the ring; the two meetings are swapped when neither
// the piece back to the chord's first meeting nor the piece on to its last
// lies inside, and kept otherwise.
TEST(CutEdgLegChord, CoincidentCrossingsAreSwappedOnlyWhenNeitherPieceIsInside) {
  FakeElements e;
  Polys s(e);
  for (V3 p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0), V3(0, 2, 0)})
    s.pnts.AddNewPoint(p, 8);
  const int ring[] = {0, 1, 2, 3, 4, 5, 2, 6};
  ASSERT_TRUE(s.AddPol(ring, 8, 1));
  const CutEdgLeg c(s, false, nullptr);
  ASSERT_NE(c.EnsurePlane(0), nullptr);
  const Pol& pol = *c.pols.items[0];
  // Along the diagonal: (0, 0), the shared point at corner 2 and at corner 6,
  // then (4, 4); the pieces on either side of the shared point lie inside.
  DynamicArray<PNTEDGPARAMPARAM> diagonal;
  pol.intersectPolygonEdge(diagonal, V3(-1, -1, 0), V3(5, 5, 0), kTol);
  std::stable_sort(diagonal.begin(), diagonal.end(),
                   [](const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b) { return a.tCut < b.tCut; });
  ASSERT_EQ(diagonal.count, 4);
  const PNTEDGPARAMPARAM at2 = diagonal.items[1], at6 = diagonal.items[2];
  ASSERT_EQ(at2.corner, 2);
  ASSERT_EQ(at6.corner, 6);
  ASSERT_GE(std::abs(at2.edge - at6.edge), 3);
  // Across the other diagonal the chord only touches the shared point: both
  // pieces from it to the chord's ends lie outside.
  const PNTEDGPARAMPARAM from = Free(V3(3.5, 0.5, 0)), to = Free(V3(0.5, 3.5, 0));
  PNTEDGPARAMPARAM near6 = at6;
  near6.edge = at2.edge + 2;
  PNTEDGPARAMPARAM apart6 = at6;
  apart6.pos.y += 2 * kTol;
  struct Case {
    const char* what;
    std::vector<PNTEDGPARAMPARAM> cuts;
    std::vector<int> corners;  // after
  };
  const Case cases[] = {
      {"a piece inside", {diagonal.items[0], at2, at6, diagonal.items[3]}, {0, 2, 6, 4}},
      {"the piece back inside", {diagonal.items[0], at2, at6, to}, {0, 2, 6, -1}},
      {"the piece on inside", {from, at2, at6, diagonal.items[3]}, {-1, 2, 6, 4}},
      {"both pieces outside", {from, at2, at6, to}, {-1, 6, 2, -1}},
      {"edges two apart", {from, at2, near6, to}, {-1, 2, 6, -1}},
      {"places apart by more than the tolerance", {from, at2, apart6, to}, {-1, 2, 6, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DynamicArray<PNTEDGPARAMPARAM> cuts;
    for (const PNTEDGPARAMPARAM& r : k.cuts) cuts.Add(r, 4);
    c.fixEdgeCuts(&pol, cuts, kTol);
    std::vector<int> got;
    for (const PNTEDGPARAMPARAM& r : cuts) got.push_back(r.corner);
    EXPECT_EQ(got, k.corners);
  }
}
