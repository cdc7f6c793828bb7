// The edge mesh: its records around the picked edges, the corners with
// their angles, the rings around mesh points, the loops of picked edges and
// their sides, and the offset parameters of polygon sides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

#include "foundation/math/BRay.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "tools/legacy/OPol.h"
#include "tools/legacy/SMesh.h"
#include "tools/legacy/SMesh_testutil.h"

namespace {

using namespace smesh_test;
constexpr double kPi = std::numbers::pi;

int PickedCount(const SMesh& mesh) {
  int n = 0;
  for (int i = 0; i < mesh.edgs.count; ++i) n += mesh.edgs.items[i]->picked;
  return n;
}

std::vector<int> Vec(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// A grid of unit squares, nx by ny, each running anticlockwise about +z
// from its lower left corner; pt[x][y] the point at (x, y), sq[i][j] the
// square with lower left corner (i, j).
struct Grid {
  Model model;
  std::vector<std::vector<int>> pt, sq;
  Grid(int nx, int ny) : pt(nx + 1, std::vector<int>(ny + 1)), sq(nx, std::vector<int>(ny)) {
    for (int x = 0; x <= nx; ++x)
      for (int y = 0; y <= ny; ++y) pt[x][y] = model.P(x, y);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        sq[i][j] = model.Flat({pt[i][j], pt[i + 1][j], pt[i + 1][j + 1], pt[i][j + 1]});
  }
  // Edge index of square (i, j) from corner (x0, y0) to (x1, y1), its own
  // direction: 0 bottom, 1 right, 2 top, 3 left.
  static int Side(int dx0, int dy0, int dx1, int dy1) {
    if (dy0 == 0 && dy1 == 0) return 0;
    if (dx0 == 1 && dx1 == 1) return 1;
    if (dy0 == 1 && dy1 == 1) return 2;
    return 3;
  }
  void Pick(Container<HndParam>& hs, int i, int j, int side, double d = 0) { AddEdgeHandle(hs, sq[i][j], 0, side, d); }
  void PickAround(Container<HndParam>& hs, int i, int j) {
    for (int side = 0; side < 4; ++side) Pick(hs, i, j, side);
  }
};

// ------------------------------------------------------------ building

TEST(SMeshAlloc, OneEdgePickedFromEitherSideOrTwiceIsOneEdge) {
  // Square 0 runs the shared edge as its edge 1, square 1 as its edge 3.
  struct Case {
    const char* name;
    std::vector<int> squareOfPick;
  } cases[] = {
      {"from one side", {0}},
      {"from both sides", {0, 1}},
      {"from the other side first", {1, 0}},
      {"twice", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g(2, 1);
    Container<HndParam> hs;
    for (std::size_t k = 0; k < c.squareOfPick.size(); ++k)
      g.Pick(hs, c.squareOfPick[k], 0, c.squareOfPick[k] == 0 ? 1 : 3, 0.1 * (k + 1));
    SMesh mesh(nullptr, g.model.m);
    EXPECT_EQ(Vec(Build(mesh, hs)), (std::vector<int>{0, 1}));
    EXPECT_EQ(PickedCount(mesh), 1);
    EXPECT_EQ(mesh.edgs.count, 7);  // the shared edge and the six others
    const SEdg& e = *mesh.edgs.items[0];
    ASSERT_TRUE(e.picked);
    ASSERT_TRUE(e.hnd.Obj());
    EXPECT_DOUBLE_EQ(e.hnd->value, 0.1);
    EXPECT_TRUE(e.pols[0].Obj() && e.pols[1].Obj());
    EXPECT_NE(e.pols[0].Obj(), e.pols[1].Obj());
    EXPECT_TRUE(e.pnts[0].Obj() && e.pnts[1].Obj());
    EXPECT_EQ(e.pnts[0]->edg.Obj(), &e);
    EXPECT_EQ(e.pnts[1]->edg.Obj(), &e);
    EXPECT_EQ(e.pnts[0]->side, 0);
    EXPECT_EQ(e.pnts[1]->side, 1);
    // The handle taken moved out of its slot; the repeated ones stay.
    EXPECT_EQ(hs.items[0], nullptr);
    for (int k = 1; k < hs.count; ++k) EXPECT_NE(hs.items[k], nullptr);
    // Every other boundary edge is unpicked and has one polygon.
    for (int i = 1; i < mesh.edgs.count; ++i) {
      const SEdg& o = *mesh.edgs.items[i];
      EXPECT_FALSE(o.picked);
      EXPECT_EQ((o.pols[0].Obj() != nullptr) + (o.pols[1].Obj() != nullptr), 1);
    }
  }
}

TEST(SMeshAlloc, CurvePicksDegenerateEdgesAndPicksOfNothingAddNothing) {
  Model md;
  const int a = md.P(0, 0), b = md.P(1, 0), c = md.P(1, 1), d = md.P(0, 1);
  // Its edge 1 runs from b to b.
  const int s = md.Flat({a, b, b, c, d});
  ASSERT_EQ(md.Edge(s, 0, 1).Pnt(0), md.Edge(s, 0, 1).Pnt(1));
  Container<HndParam> hs;
  AddHandle(hs, new CurPick<double>(0, 0, -1, kNoT), 1);
  AddEdgeHandle(hs, s, 0, 1, 1);                                  // the degenerate edge
  AddHandle(hs, new ESurPick<double>(s, 0, -1, -1, kNoT), 1);     // the face, no edge
  AddEdgeHandle(hs, 99, 0, 0, 1);                                 // no such surface
  AddEdgeHandle(hs, s, 0, 9, 1);                                  // no such edge
  AddHandle(hs, new PolPick<double>(0, 0, 0, -1, kNoT), 1);       // no polygon in the set
  hs.items = MoveItemToCont(hs.items, hs.count, hs.capacity, static_cast<HndParam*>(nullptr), 1);
  hs.items = MoveItemToCont(hs.items, hs.count, hs.capacity, new HndParam, 1);  // no pick
  SMesh mesh(nullptr, md.m);
  EXPECT_EQ(Build(mesh, hs).count, 0);
  EXPECT_EQ(mesh.edgs.count, 0);
  EXPECT_EQ(mesh.pols.count, 0);
  for (int k = 0; k < hs.count - 2; ++k) EXPECT_NE(hs.items[k], nullptr) << k;
}

// F0 | N1 | N2 | F3 | F4 along x, F5 on top of F0 and F6 on top of F5; the
// surfaces are stored out of that order.
TEST(SMeshAlloc, RecordsSpreadThroughNurbsSurfacesAndStopAtFlatOnes) {
  Model md;
  std::vector<std::vector<int>> p(6, std::vector<int>(4, -1));
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) p[x][y] = md.P(x, y);
  for (int x = 0; x < 2; ++x)
    for (int y = 2; y < 4; ++y) p[x][y] = md.P(x, y);
  auto flat = [&](int x, int y) { return md.Flat({p[x][y], p[x + 1][y], p[x + 1][y + 1], p[x][y + 1]}); };
  // Facing +z like the flat squares: edge 0 runs up the left side.
  auto patch = [&](int x) { return md.Patch(p[x][0], p[x][1], p[x + 1][1], p[x + 1][0]); };
  const int f4 = flat(4, 0), n2 = patch(2), f6 = flat(0, 2), f0 = flat(0, 0), f3 = flat(3, 0), n1 = patch(1),
            f5 = flat(0, 1);
  Container<HndParam> hs;
  AddEdgeHandle(hs, f0, 0, 1);  // F0's right edge, shared with N1
  SMesh mesh(nullptr, md.m);
  const DynamicArray<int> removed = Build(mesh, hs);
  std::vector<int> want{f0, n1, n2, f3, f5};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Vec(removed), want);
  EXPECT_EQ(mesh.pols.count, 5);
  EXPECT_EQ(PolOf(mesh, md, f4), nullptr);
  EXPECT_EQ(PolOf(mesh, md, f6), nullptr);
  // The edges between the records are shared by two of them, flat or not.
  const SEdg& picked = *mesh.edgs.items[0];
  EXPECT_TRUE(picked.pols[0].Obj() && picked.pols[1].Obj());
  const SEdg* n1n2 = EdgeBetween(mesh, p[2][0], p[2][1]);
  ASSERT_TRUE(n1n2);
  EXPECT_TRUE(n1n2->pols[0].Obj() && n1n2->pols[1].Obj());
  EXPECT_FALSE(n1n2->picked);
}

// --------------------------------------------------------------- corners

// The turn of the corners' points about the normal n (in the XY plane):
// 1 or -1.
double Turn(const Model& md, const std::vector<int>& ring, const V3& n) {
  double a = 0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const V3& p = md.At(ring[k]);
    const V3& q = md.At(ring[(k + 1) % ring.size()]);
    a += p.x * q.y - q.x * p.y;
  }
  return a * n.z > 0 ? 1 : -1;
}

TEST(SMeshCorners, IslandsTakeOneTurnWithTurnedCopiesAndTheirAngles) {
  struct Case {
    const char* name;
    bool reversed;  // the loops stored the other way round
    bool lShape;
    bool holeAlong;  // the hole stored turning the outline's way
  } cases[] = {{"square with hole", false, false, false},
               {"square with hole, loops reversed", true, false, false},
               {"hole stored the outline's way", false, false, true},
               {"L shape", false, true, false},
               {"L shape reversed", true, true, false}};
  double outerSign = 0, holeSign = 0;
  int turned = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model md;
    std::vector<int> outer, hole;
    if (c.lShape) {
      for (const V3& v : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)})
        outer.push_back(md.P(v.x, v.y));
    } else {
      for (const V3& v : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}) outer.push_back(md.P(v.x, v.y));
      for (const V3& v : {V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0), V3(3, 1, 0)}) hole.push_back(md.P(v.x, v.y));
    }
    if (c.reversed) {
      std::reverse(outer.begin(), outer.end());
      std::reverse(hole.begin(), hole.end());
    }
    if (c.holeAlong) std::reverse(hole.begin(), hole.end());
    const int s = hole.empty() ? md.Flat(outer) : md.Flat(outer, {hole});
    Surf<double>& surf = *md.m.surfs.items[s];
    SPol pol(surf);
    pol.AllocSPolSPnt();
    ASSERT_EQ(pol.pnts.count, surf.IhCount());
    for (int ih = 0; ih < pol.pnts.count; ++ih) {
      SCOPED_TRACE(ih);
      const int n = surf.EdgCount(ih);
      ASSERT_EQ(pol.pnts.items[ih]->count, n);
      const bool inOrder = surf.CalcOrient(ih) == (ih == 0 ? 1 : 0);
      turned += !inOrder;
      for (int e = 0; e < n; ++e) {
        const int k = pol.edgMap.items[ih]->items[e];
        EXPECT_EQ(k, inOrder ? e : n - 1 - e);
        const BaseSegment<double>& copy = *pol.Seg(IhPntI{ih, k});
        const BaseSegment<double>& edge = md.Edge(s, ih, e);
        EXPECT_EQ(copy.id, k);
        EXPECT_EQ(copy.Pnt(0), edge.Pnt(inOrder ? 0 : edge.Count() - 1));
        EXPECT_EQ(copy.Pnt(copy.Count() - 1), edge.Pnt(inOrder ? edge.Count() - 1 : 0));
        // The copies chain from corner to corner.
        const BaseSegment<double>& next = *pol.Seg(IhPntI{ih, (k + 1) % n});
        EXPECT_EQ(copy.Pnt(copy.Count() - 1), next.Pnt(0));
        EXPECT_EQ(pol.Pnt(IhPntI{ih, k})->pos.corner, k);
        EXPECT_EQ(pol.Pnt(IhPntI{ih, k})->pos.loop, ih);
        EXPECT_EQ(pol.Pnt(IhPntI{ih, k})->pol.Obj(), &pol);
      }
      // Whichever way the loops were stored, the outer island turns one way
      // about the surface's normal and the holes the other.
      V3 normal;
      ASSERT_TRUE(surf.CalcNorm(normal));
      const double sign = Turn(md, CornerPoints(pol, ih), normal);
      double& seen = ih == 0 ? outerSign : holeSign;
      if (seen == 0) seen = sign;
      EXPECT_EQ(sign, seen);
    }
    // Convex corners of the outline pi/2, the L's inner corner and the
    // hole's corners 3 pi/2.
    const int reflex = c.lShape ? outer[c.reversed ? 2 : 3] : -1;
    for (int ih = 0; ih < pol.pnts.count; ++ih)
      for (int k = 0; k < pol.pnts.items[ih]->count; ++k) {
        const SPnt& corner = *pol.Pnt(IhPntI{ih, k});
        const bool wide = ih > 0 || corner.PntI() == reflex;
        EXPECT_NEAR(corner.angle, wide ? 1.5 * kPi : 0.5 * kPi, 1e-12) << ih << " " << k;
      }
  }
  EXPECT_EQ(outerSign, -holeSign);
  EXPECT_GT(turned, 0);
}

TEST(SMeshCorners, PatchCornersAreSquareAndInEdgeOrder) {
  Model md;
  const int s = md.Patch(md.P(0, 0), md.P(2, 0), md.P(2, 1), md.P(0, 1));
  SPol pol(*md.m.surfs.items[s]);
  pol.AllocSPolSPnt();
  ASSERT_EQ(pol.pnts.count, 1);
  ASSERT_EQ(pol.pnts.items[0]->count, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(pol.edgMap.items[0]->items[k], k);
    EXPECT_EQ(pol.Seg(IhPntI{0, k})->Pnt(0), md.Edge(s, 0, k).Pnt(0));
    EXPECT_NEAR(pol.Pnt(IhPntI{0, k})->angle, 0.5 * kPi, 1e-12);
  }
  BRay<double> plane;
  ASSERT_TRUE(pol.CalculatePlane(plane));
  EXPECT_EQ(plane.origin, md.At(pol.Seg(IhPntI{0, 0})->Pnt(0)));
  EXPECT_NEAR(std::abs(plane.dir.z), 1, 1e-12);
}

TEST(SMeshCorners, NeighbourCornersSkipDegenerateSides) {
  Model md;
  const int a = md.P(0, 0), b = md.P(1, 0), c = md.P(1, 1), d = md.P(0, 1);
  const int s = md.Flat({a, b, b, c, d});  // the side b -> b collapses
  SPol pol(*md.m.surfs.items[s]);
  pol.AllocSPolSPnt();
  const Container<SPnt>& corners = *pol.pnts.items[0];
  ASSERT_EQ(corners.count, 5);
  int deg = -1;
  for (int k = 0; k < 5; ++k)
    if (pol.Seg(IhPntI{0, k})->IsSingularPnt()) deg = k;
  ASSERT_GE(deg, 0);
  SPnt* before = corners.items[(deg + 4) % 5];
  SPnt* after = corners.items[(deg + 1) % 5];
  EXPECT_EQ(pol.NextSPnt(before->pos, false), corners.items[deg]);
  EXPECT_EQ(pol.NextSPnt(before->pos, true), after);
  EXPECT_EQ(pol.PrevSPnt(after->pos, false), corners.items[deg]);
  EXPECT_EQ(pol.PrevSPnt(after->pos, true), before);
  EXPECT_EQ(pol.NextSPnt(IhPntI{0, 5}, true), nullptr);
  EXPECT_EQ(pol.NextSPnt(IhPntI{1, 0}, true), nullptr);

  // Every side on one point: nothing to step to, unless degenerate sides
  // may be stepped onto.
  const int e = md.P(5, 5);
  const int all = md.Flat({e, e, e});
  SPol collapsed(*md.m.surfs.items[all]);
  collapsed.AllocSPolSPnt();
  ASSERT_EQ(collapsed.pnts.items[0]->count, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(collapsed.NextSPnt(IhPntI{0, k}, true), nullptr);
    EXPECT_EQ(collapsed.PrevSPnt(IhPntI{0, k}, true), nullptr);
    EXPECT_NE(collapsed.NextSPnt(IhPntI{0, k}, false), nullptr);
  }
}

// ----------------------------------------------------------------- rings

TEST(SMeshRings, APointAmongFourQuadsHasAClosedRingOfItsFourEdges) {
  Grid g(2, 2);
  Container<HndParam> hs;
  g.Pick(hs, 0, 0, 1);  // the edge from (1, 0) up to the centre
  SMesh mesh(nullptr, g.model.m);
  Build(mesh, hs);
  ASSERT_EQ(mesh.pols.count, 4);
  const int centre = g.pt[1][1];
  std::set<const SEdg*> atCentre;
  for (int i = 0; i < mesh.edgs.count; ++i)
    if (mesh.edgs.items[i]->IsSPnt(centre)) atCentre.insert(mesh.edgs.items[i]);
  ASSERT_EQ(atCentre.size(), 4u);
  std::vector<const SEdg*> first;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      SCOPED_TRACE(i * 2 + j);
      const SPol* pol = PolOf(mesh, g.model, g.sq[i][j]);
      const SPnt* c = CornerAt(pol, centre);
      ASSERT_TRUE(c);
      EXPECT_TRUE(c->IsSPntInner());
      // The next corner around lies across the edge arriving here.
      ASSERT_TRUE(c->next.Obj());
      EXPECT_EQ(c->next->prev.Obj(), c);
      const SPnt* before = pol->PrevSPnt(c->pos, true);
      EXPECT_EQ(before->edg->SPntP(*before), c->next.Obj());
      DynamicArray<SEdg*> edges;
      c->ExportInnerEdgsAcw(edges);
      ASSERT_EQ(edges.count, 4);
      EXPECT_EQ(std::set<const SEdg*>(edges.begin(), edges.end()), atCentre);
      EXPECT_EQ(edges[0], c->edg.Obj());
      // Every corner reads the same cycle, from its own edge on.
      if (first.empty()) first.assign(edges.begin(), edges.end());
      const auto at = std::find(first.begin(), first.end(), edges[0]);
      ASSERT_NE(at, first.end());
      for (int k = 0; k < 4; ++k) EXPECT_EQ(edges[k], first[(at - first.begin() + k) % 4]);
    }
  // On the border the ring is open; at a corner of the grid it is a single
  // corner.
  const SPnt* side = CornerAt(PolOf(mesh, g.model, g.sq[0][0]), g.pt[1][0]);
  ASSERT_TRUE(side);
  EXPECT_FALSE(side->IsSPntInner());
  EXPECT_NE((side->next.Obj() != nullptr), (side->prev.Obj() != nullptr));
  DynamicArray<SEdg*> none;
  side->ExportInnerEdgsAcw(none);
  EXPECT_EQ(none.count, 0);
  const SPnt* lone = CornerAt(PolOf(mesh, g.model, g.sq[0][0]), g.pt[0][0]);
  EXPECT_FALSE(lone->IsSPntInner());
  EXPECT_EQ(lone->next.Obj(), nullptr);
  EXPECT_EQ(lone->prev.Obj(), nullptr);
}

// ----------------------------------------------------------------- loops

struct Loops {
  Container<DynamicArray<SPnt*>> loops;
  DynamicArray<e_InOut> sides;
  void Calc(SMesh& mesh) { mesh.CalculateLoops(loops, sides); }
  const DynamicArray<SPnt*>& operator[](int l) const { return *loops.items[l]; }
  // The one polygon every corner of loop l belongs to; null when several.
  const SPol* Pol(int l) const {
    const SPol* p = (*this)[l].items[0]->pol.Obj();
    for (const SPnt* c : (*this)[l])
      if (c->pol.Obj() != p) return nullptr;
    return p;
  }
};

TEST(SMeshLoops, AClosedSquareIsOneLoopOnTheSideOfItsTurning) {
  Grid g(1, 1);
  Container<HndParam> hs;
  g.PickAround(hs, 0, 0);
  SMesh mesh(nullptr, g.model.m);
  Build(mesh, hs);
  Loops l;
  l.Calc(mesh);
  ASSERT_EQ(l.loops.count, 1);
  ASSERT_EQ(l[0].count, 4);
  EXPECT_EQ(l.sides[0], InOut_In);
  const SPol* pol = mesh.pols.items[0];
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(l[0][(k + 1) % 4], pol->NextSPnt(l[0][k]->pos, true));
    EXPECT_EQ(l[0][k]->loopI.value, 0);
  }
  // Asked again, the same loops.
  Loops again;
  again.Calc(mesh);
  ASSERT_EQ(again.loops.count, 1);
  EXPECT_EQ(again[0].count, 4);
}

TEST(SMeshLoops, ASquareAmongNeighboursHasAnInnerAndAnOuterLoop) {
  Grid g(3, 3);
  Container<HndParam> hs;
  g.PickAround(hs, 1, 1);
  SMesh mesh(nullptr, g.model.m);
  Build(mesh, hs);
  Loops l;
  l.Calc(mesh);
  ASSERT_EQ(l.loops.count, 2);
  const SPol* centre = PolOf(mesh, g.model, g.sq[1][1]);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(l[k].count, 4);
    const bool inner = l.Pol(k) == centre;
    // The outer loop runs through the four neighbours across the edges.
    EXPECT_EQ(l.sides[k], inner ? InOut_In : InOut_Out);
    std::set<const SPol*> pols;
    for (const SPnt* c : l[k]) pols.insert(c->pol.Obj());
    EXPECT_EQ(pols.size(), inner ? 1u : 4u);
  }
}

// Two polygons share the chain p0 - p1 - p2; the chain's ends are open.
TEST(SMeshLoops, AnOpenChainBetweenTwoPolygonsHasOneLoopOnEachSide) {
  Model md;
  const int p0 = md.P(0, 0), p1 = md.P(1, 0), p2 = md.P(2, 0);
  const int above = md.Flat({p0, p1, p2, md.P(2, 1), md.P(0, 1)});
  const int below = md.Flat({p2, p1, p0, md.P(0, -1), md.P(2, -1)});
  Container<HndParam> hs;
  AddEdgeHandle(hs, above, 0, 0);
  AddEdgeHandle(hs, above, 0, 1);
  SMesh mesh(nullptr, md.m);
  Build(mesh, hs);
  Loops l;
  l.Calc(mesh);
  ASSERT_EQ(l.loops.count, 2);
  std::set<const SPol*> pols;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(l[k].count, 2);
    ASSERT_TRUE(l.Pol(k));
    pols.insert(l.Pol(k));
  }
  EXPECT_EQ(pols, (std::set<const SPol*>{PolOf(mesh, md, above), PolOf(mesh, md, below)}));
  // The walks stopped at the open ends: two walks, two loop indices.
  for (int k = 0; k < 2; ++k)
    for (const SPnt* c : l[k]) EXPECT_EQ(c->loopI.value, k);
  EXPECT_NE(l.sides[0], InOut_None);
  EXPECT_NE(l.sides[1], InOut_None);
  EXPECT_NE(l.sides[0], l.sides[1]);
}

// Inside the mesh the walk turns round the chain's ends and comes back on
// the other side: the one loop is split into its two sides.
TEST(SMeshLoops, AChainInsideTheMeshIsSplitIntoItsTwoSides) {
  Grid g(4, 4);
  Container<HndParam> hs;
  g.Pick(hs, 1, 2, 0);  // (1, 2) - (2, 2)
  g.Pick(hs, 2, 2, 0);  // (2, 2) - (3, 2)
  SMesh mesh(nullptr, g.model.m);
  Build(mesh, hs);
  Loops l;
  l.Calc(mesh);
  ASSERT_EQ(l.loops.count, 2);
  std::set<double> rows;
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(l[k].count, 2);
    // Each loop's corners lie in the squares of one row.
    std::set<double> ys;
    for (const SPnt* c : l[k]) {
      const V3& a = g.model.At(c->Seg()->Pnt(0));
      const V3& b = g.model.At(c->Seg()->Pnt(c->Seg()->Count() - 1));
      EXPECT_EQ(a.y, 2);
      EXPECT_EQ(b.y, 2);
      ys.insert(g.model.At(CornerPoints(*c->pol.Obj(), 0)[0]).y);
    }
    ASSERT_EQ(ys.size(), 1u);
    rows.insert(*ys.begin());
  }
  EXPECT_EQ(rows, (std::set<double>{1, 2}));
  // One walk made both: the side split off keeps the walk's loop index.
  for (int k = 0; k < 2; ++k)
    for (const SPnt* c : l[k]) EXPECT_EQ(c->loopI.value, 0);
  EXPECT_NE(l.sides[0], l.sides[1]);
  EXPECT_NE(l.sides[0], InOut_None);
  EXPECT_NE(l.sides[1], InOut_None);
}

// A circle of one closed segment: a disc alone, and a disc in the hole of a
// ring polygon.
BaseSegment<double>* Circle(Model& md, std::vector<int>& cps) {
  for (const V3& v : {V3(1, 0, 0), V3(1, 1, 0), V3(-1, 1, 0), V3(-1, -1, 0), V3(1, -1, 0)}) cps.push_back(md.P(v.x, v.y));
  cps.push_back(cps[0]);
  DynamicArray<double> w;
  return new NurbsSegment<double>(md.m.pnts, Model::Idx(cps), w, 3, false);
}

TEST(SMeshLoops, AClosedOneSegmentEdgeIsALoopOfOneCornerDecidedLast) {
  for (const bool inHole : {false, true}) {
    SCOPED_TRACE(inHole);
    Model md;
    std::vector<int> cps;
    BaseSegment<double>* seg = Circle(md, cps);
    ASSERT_EQ(seg->Pnt(0), seg->Pnt(seg->Count() - 1));
    const int disc = md.FlatOf(seg->Clone());
    if (inHole) {
      NurbsCurve<double> square(md.m.pnts, Model::Idx({md.P(-3, -3), md.P(3, -3), md.P(3, 3), md.P(-3, 3)}), true);
      auto* f = new FSurf<double>(md.m.pnts, square.segs);
      Container<BaseSegment<double>> hole;
      hole.items = MoveItemToCont(hole.items, hole.count, hole.capacity, seg->Clone(), 1);
      f->AddHole(hole, 2)->closed = true;
      md.AddSurf(f);
    }
    delete seg;
    Container<HndParam> hs;
    AddEdgeHandle(hs, disc, 0, 0);
    SMesh mesh(nullptr, md.m);
    Build(mesh, hs);
    ASSERT_EQ(mesh.pols.count, inHole ? 2 : 1);
    Loops l;
    l.Calc(mesh);
    ASSERT_EQ(l.loops.count, inHole ? 2 : 1);
    for (int k = 0; k < l.loops.count; ++k) {
      EXPECT_EQ(l[k].count, 1);
      EXPECT_NE(l.sides[k], InOut_None);
    }
    if (inHole) {
      EXPECT_NE(l.sides[0], l.sides[1]);
    }
  }
}

// --------------------------------------------------------- edge records

TEST(SMeshEdges, CornersAndEndsAnswerByPointAndSide) {
  Grid g(2, 1);
  Container<HndParam> hs;
  g.Pick(hs, 0, 0, 1);
  SMesh mesh(nullptr, g.model.m);
  Build(mesh, hs);
  const SEdg& e = *mesh.edgs.items[0];
  const int start = e.seg->Pnt(0), end = e.seg->Pnt(e.seg->Count() - 1);
  const SPnt& c0 = *e.pnts[0].Obj();
  const SPnt& c1 = *e.pnts[1].Obj();
  EXPECT_EQ(c0.PntI(), start);
  EXPECT_EQ(c1.PntI(), end);
  EXPECT_TRUE(e.IsStartSPnt(start) && !e.IsStartSPnt(end));
  EXPECT_TRUE(e.IsEndSPnt(end) && !e.IsEndSPnt(start));
  EXPECT_TRUE(e.IsSPnt(start) && e.IsSPnt(end) && !e.IsSPnt(g.pt[0][0]));
  EXPECT_TRUE(e.IsSPnt(e_Fwd) && e.IsSPnt(e_Rev));
  EXPECT_TRUE(e.IsSpnt(c0) && e.IsSpnt(c1));
  EXPECT_EQ(e.SPntC(start), &c0);
  EXPECT_EQ(e.SPntM(end), &c1);
  EXPECT_EQ(e.SPntM(g.pt[0][0]), nullptr);
  EXPECT_EQ(e.SPntP(e_Fwd), &c0);
  EXPECT_EQ(e.SPntMP(e_Rev), &c1);
  EXPECT_EQ(e.SPntP(c0), &c1);
  EXPECT_EQ(e.SPntMP(c1), &c0);
  const SPnt& elsewhere = *CornerAt(PolOf(mesh, g.model, g.sq[0][0]), g.pt[0][0]);
  EXPECT_FALSE(e.IsSpnt(elsewhere));
  EXPECT_EQ(e.SPntP(elsewhere), nullptr);
  // An open edge has one corner.
  const SEdg* open = EdgeBetween(mesh, g.pt[0][0], g.pt[1][0]);
  ASSERT_TRUE(open);
  EXPECT_NE(open->IsSPnt(e_Fwd), open->IsSPnt(e_Rev));

  NurbsSegment<double> same(g.model.m.pnts, start, end), back(g.model.m.pnts, end, start),
      other(g.model.m.pnts, start, g.pt[0][0]);
  EXPECT_TRUE(e.IsEdgPnt(same));
  EXPECT_TRUE(e.IsEdgPnt(back));
  EXPECT_FALSE(e.IsEdgPnt(other));
}

// ----------------------------------------------------- offset parameters

TEST(SMeshParams, AFlatSideTakesItsDistance) {
  Grid g(1, 1);
  SPol pol(*g.model.m.surfs.items[0]);
  pol.AllocSPolSPnt();
  SPnt& c = *pol.Pnt(IhPntI{0, 0});
  EXPECT_EQ(c.param.object, nullptr);
  ASSERT_TRUE(c.InitializeOffsetParam(0.25, nullptr, 1e-3));
  ASSERT_TRUE(c.param.object);
  EXPECT_EQ(c.param.object->offset, 0.25);
  EXPECT_EQ(c.param.object->aproxTol, 1e-3);
  EXPECT_EQ(c.param.object->kind, 1);
  EXPECT_EQ(c.param.object->parameter, 0);
  EXPECT_EQ(c.GetParamDEFER(), c.param.object);
  // A distance that is no number sets nothing.
  SPnt& d = *pol.Pnt(IhPntI{0, 1});
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(d.InitializeOffsetParam(bad, nullptr, 1e-3));
  EXPECT_EQ(d.param.object, nullptr);
  const NOffsetParam<double>* made = d.GetParamDEFER();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->offset, 0);
  EXPECT_EQ(made->kind, -1);
  EXPECT_EQ(d.GetParamDEFER(), made);
}

// A patch over x 0..2, y 0..4 whose v runs unevenly (a cubic through
// collinear control points): a side's parameter is measured along the
// surface from that side, the parameters of sides 1 and 2 mirrored in their
// ranges.
TEST(SMeshParams, ANurbsSideTakesTheIsoParameterAtItsDistance) {
  Model md;
  const double ys[] = {0, 0.2, 0.5, 4};
  std::vector<std::vector<int>> rows(2);
  for (int i = 0; i < 2; ++i)
    for (const double y : ys) rows[i].push_back(md.P(2.0 * i, y));
  const int s = md.Patch(rows);
  const NurbsSurface<double>& ns = *static_cast<NSurf<double>*>(md.m.surfs.items[s])->surf.Obj();
  SPol pol(*md.m.surfs.items[s]);
  pol.AllocSPolSPnt();
  const double u0 = ns.knotU.StartT(), u1 = ns.knotU.EndT(), v0 = ns.knotV.StartT(), v1 = ns.knotV.EndT();
  struct Case {
    int side;
    double d;
    double want;  // the coordinate reached: y for sides 0 and 2, x for 1 and 3
  } cases[] = {{0, 1, 1}, {0, 3, 3}, {2, 1, 3}, {2, 3, 1}, {1, 0.5, 1.5}, {3, 0.5, 0.5},
               {0, 4, 4}, {0, 9, 4}, {2, 9, 0}, {1, 5, 0}, {3, 5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side * 100 + c.d);
    SPnt& corner = *pol.Pnt(IhPntI{0, c.side});
    ASSERT_TRUE(corner.InitializeOffsetParam(c.d, nullptr, 1e-10));
    const NOffsetParam<double>& p = *corner.param.object;
    EXPECT_EQ(p.kind, -1);
    EXPECT_EQ(p.offset, c.d);
    EXPECT_EQ(p.aproxTol, 0);
    V3 at;
    switch (c.side) {
      case 0: ns.CalcPnt(at, (u0 + u1) / 2, p.parameter); break;
      case 2: ns.CalcPnt(at, (u0 + u1) / 2, v0 + v1 - p.parameter); break;
      case 1: ns.CalcPnt(at, u0 + u1 - p.parameter, (v0 + v1) / 2); break;
      default: ns.CalcPnt(at, p.parameter, (v0 + v1) / 2); break;
    }
    EXPECT_NEAR(c.side % 2 == 0 ? at.y : at.x, c.want, 1e-6);
  }
  // A parameter given is taken as it is.
  SPnt& corner = *pol.Pnt(IhPntI{0, 0});
  const double given = 0.125;
  ASSERT_TRUE(corner.InitializeOffsetParam(2, &given, 1e-10));
  EXPECT_EQ(corner.param.object->parameter, given);
  EXPECT_EQ(corner.param.object->kind, -1);
}

}  // namespace
