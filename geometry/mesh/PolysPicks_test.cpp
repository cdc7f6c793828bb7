/*
 * Exercises how a polygon set answers picks on its edges and offers snap candidates near a cursor.
 * The pick tests start from two squares that share an edge, or from two NURBS patches that share a
 * column of points, and follow a pick from its position and segment, through its transfer to the
 * neighbours, to the insertion of a new point into a copied set. Item index, loop, edge, edge end
 * and parameter travel together in the pick object. The snap test replaces the view with an event
 * that counts calls, so the quick rejection can be checked apart from the offers. Expected values
 * follow from the unit coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/BRay.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/EventPick.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

constexpr double kNoT = GeomPick<double>::kUnsetT;

// Two unit squares sharing the edge 1-4: polygon 0 runs it 1 -> 4, polygon 1
// runs it 4 -> 1.
//   5 --- 4 --- 3
//   |  0  |  1  |
//   0 --- 1 --- 2
struct TwoSquares {
  // The set is constructed with a reference to e, and members are initialised in declaration
  // order, so e has to stay above s.
  FakeElements e;
  Polys s{e};
  TwoSquares() {
    AddPoints(s, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)});
    AddPolIdx(s, {0, 1, 4, 5});
    AddPolIdx(s, {1, 2, 3, 4});
  }
  // The polygons become flat surfaces 0 and 1 (and stay).
  void AddSurfaces() { s.PolysToFSurf(nullptr); }
};

// Sorting by item and then parameter makes the comparison independent of the order in which
// neighbours were found.
std::vector<std::pair<int, double>> ItemsAndT(const Container<GeomPick<double>>& picks) {
  std::vector<std::pair<int, double>> r;
  for (int k = 0; k < picks.count; ++k) r.push_back({picks.items[k]->ItemI(), picks.items[k]->EdgT()});
  std::sort(r.begin(), r.end());
  return r;
}

// The returned array has to be stored back in c.items. The tests pass a freshly allocated pick and
// do not delete it afterwards.
void AddPick(Container<GeomPick<double>>& c, GeomPick<double>* p) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, p, 4);
}

}  // namespace

TEST(PolysPicks, PolygonEdgePicksGivePositionsPointsAndSegments) {
  TwoSquares f;
  struct Case {
    const char* name;
    PolPick<double> pick;
    bool placed;
    V3 pos;
    int pnt;
    int segFrom, segTo;  // -1: no segment
  };
  // The pick arguments are item, loop, edge, edge end (0 start, 1 end, -1 neither) and parameter.
  // Edge 1 of polygon 0 runs from (1, 0, 0) to (1, 1, 0), so 0.25 gives (1, 0.25, 0). The segment
  // is expected to start at the picked end: end 1 of that edge is point 4, hence 4 to 1. Edge 3 of
  // polygon 1 closes the outline from point 4 to point 1, and its end 1 gives 1 to 4.
  const Case cases[] = {
      {"parameter on edge 1", PolPick<double>(0, 0, 1, -1, 0.25), true, V3(1, 0.25, 0), -1, 1, 4},
      {"start of edge 1", PolPick<double>(0, 0, 1, 0, kNoT), false, V3(), 1, 1, 4},
      {"end of edge 1", PolPick<double>(0, 0, 1, 1, kNoT), false, V3(), 4, 4, 1},
      {"last edge wraps", PolPick<double>(1, 0, 3, 1, 0.5), true, V3(1, 0.5, 0), 1, 1, 4},
      {"face pick", PolPick<double>(0, -1, -1, -1, kNoT), false, V3(), -1, -1, -1},
      {"no such polygon", PolPick<double>(5, 0, 0, -1, 0.5), false, V3(), -1, -1, -1},
      {"no such edge", PolPick<double>(0, 0, 4, 0, 0.5), false, V3(), -1, -1, -1},
      {"no loop", PolPick<double>(0, -1, 1, 0, 0.5), false, V3(), -1, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The odd start value shows that a refused pick leaves the output position untouched.
    V3 pos(9, 9, 9);
    EXPECT_EQ(f.s.CalculatePickPos(pos, k.pick), k.placed);
    EXPECT_EQ(pos, k.placed ? k.pos : V3(9, 9, 9));
    EXPECT_EQ(f.s.PickPnt(k.pick), k.pnt);
    std::unique_ptr<BaseSegment<double>> seg(f.s.ClonePickEdgSeg(k.pick));
    if (k.segFrom < 0) {
      EXPECT_EQ(seg, nullptr);
      continue;
    }
    // The assertion leaves the test on null, before the pointer is used below.
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->Pnt(0), k.segFrom);
    EXPECT_EQ(seg->Pnt(1), k.segTo);
  }
  // Other kinds fit nothing; a position that is not a number is no position.
  const CurPick<double> cur(0, 1, 0, 0.5);
  V3 pos;
  EXPECT_FALSE(f.s.CalculatePickPos(pos, cur));
  EXPECT_EQ(f.s.PickPnt(cur), -1);
  EXPECT_EQ(f.s.ClonePickEdgSeg(cur), nullptr);
  // Point 4 is the far end of edge 1, so the pick that was placed at (1, 0.25, 0) above is now
  // refused. This damages the fixture and therefore comes last.
  f.s.pnts.pnt.items[4].pos.y = std::nan("");
  EXPECT_FALSE(f.s.CalculatePickPos(pos, PolPick<double>(0, 0, 1, -1, 0.25)));
}

TEST(PolysPicks, EndPointsFlipAndAlign) {
  TwoSquares f;
  f.AddSurfaces();
  // Polygon picks: the two ends swap, any other pick stays.
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, -1}}) {
    PolPick<double> p(0, 0, 1, from, 0.5);
    f.s.FlipEndSegPntI(p);
    EXPECT_EQ(p.edgPnt, to);
    EXPECT_EQ(p.edgT, 0.5);
  }
  // Surface-edge picks on a straight edge (points 0 and 1 of the segment).
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {-1, -1}}) {
    ESurPick<double> p(0, 0, 1, from, kNoT);
    f.s.FlipEndSegPntI(p);
    EXPECT_EQ(p.edgPnt, to);
  }
  // A parameter and the edge end expected for it.
  struct Align {
    double t;
    int pnt;
  };
  // The halfway value 0.5 goes to end 1, and an unset parameter falls back to end 0.
  for (const Align& a : {Align{kNoT, 0}, Align{0.2, 0}, Align{0.5, 1}, Align{0.9, 1}}) {
    SCOPED_TRACE(a.t);
    ESurPick<double> p(0, 0, 1, -1, a.t);
    f.s.AlignToEndSegPntI(p);
    EXPECT_EQ(p.edgPnt, a.pnt);
  }
  // Aligning acts on surface-edge picks; a polygon pick keeps -1 even at 0.9, where a surface pick
  // would get 1.
  PolPick<double> pol(0, 0, 1, -1, 0.9);
  f.s.AlignToEndSegPntI(pol);
  EXPECT_EQ(pol.edgPnt, -1);
  // A flip would have turned end 0 into 1, so the unchanged 0 shows the pick was left alone.
  ESurPick<double> none(7, 0, 1, 0, kNoT);  // no such surface
  f.s.FlipEndSegPntI(none);
  EXPECT_EQ(none.edgPnt, 0);
}

TEST(PolysPicks, PicksOnASharedEdgeFollowEachNeighboursDirection) {
  TwoSquares f;
  f.AddSurfaces();
  f.s.polTopo.AllocPntPolI();
  f.s.surfTopo.AllocPntSurfI();
  // Polygon 0 runs 1 -> 4 as its edge 1, polygon 1 runs 4 -> 1 as its edge 3.
  Container<GeomPick<double>> out;
  // Both entries name the same place: 0.25 of the way from 1 to 4 is 1 - 0.25 = 0.75 of the way
  // from 4 to 1. The polygon that was picked is part of the result too.
  f.s.CalculateEdgIncidPicks(out, PolPick<double>(0, 0, 1, -1, 0.25), false);
  EXPECT_EQ(ItemsAndT(out), (std::vector<std::pair<int, double>>{{0, 0.25}, {1, 0.75}}));
  for (int k = 0; k < out.count; ++k) {
    EXPECT_TRUE(out.items[k]->IsPolPick());
    EXPECT_EQ(out.items[k]->EdgI(), out.items[k]->ItemI() == 0 ? 1 : 3);
  }
  out.Reset();
  // With the last argument true, polygon picks yield nothing, whether the edge is shared (1) or
  // open (0). The surface pick further down passes the same value and gets two results.
  f.s.CalculateEdgIncidPicks(out, PolPick<double>(0, 0, 1, -1, 0.25), true);
  f.s.CalculateEdgIncidPicks(out, PolPick<double>(0, 0, 0, -1, 0.25), true);
  EXPECT_EQ(out.count, 0);
  // An open edge has only its own polygon; without a parameter none is made.
  f.s.CalculateEdgIncidPicks(out, PolPick<double>(0, 0, 0, 0, kNoT), false);
  ASSERT_EQ(out.count, 1);
  EXPECT_FALSE(out.items[0]->IsEdgT());
  out.Reset();
  // The same edge of the two flat surfaces.
  f.s.CalculateEdgIncidPicks(out, ESurPick<double>(0, 0, 1, -1, 0.25), true);
  EXPECT_EQ(ItemsAndT(out), (std::vector<std::pair<int, double>>{{0, 0.25}, {1, 0.75}}));
  for (int k = 0; k < out.count; ++k) EXPECT_TRUE(out.items[k]->IsESurfPick());
  out.Reset();
  f.s.CalculateEdgIncidPicks(out, CurPick<double>(0, 1, -1, 0.5), false);
  // The surface has four edges, so edge 9 does not exist and adds nothing.
  f.s.CalculateEdgIncidPicks(out, ESurPick<double>(0, 0, 9, -1, 0.5), false);
  EXPECT_EQ(out.count, 0);
  // Connected surfaces: surface 1 uses points of surface 0's outline.
  EXPECT_TRUE(f.s.IsSurfPicksConnected(ESurPick<double>(0, 0, 0, -1, kNoT), ESurPick<double>(1, 0, 0, -1, kNoT)));
  // The triangle is built from three new points away from the squares, so it has no point in
  // common with surface 0.
  const int far = f.s.pnts.AddNewPoint(V3(5, 5, 0), 4);
  // Elements of a braced list are evaluated left to right, so the two added points get their
  // indices in the written order.
  AddPolIdx(f.s, {far, f.s.pnts.AddNewPoint(V3(6, 5, 0), 4), f.s.pnts.AddNewPoint(V3(6, 6, 0), 4)});
  f.s.ResetNurbs();
  // The conversion runs again over three polygons, and the triangle is then addressed as surface
  // 2.
  f.s.PolysToFSurf(nullptr);
  EXPECT_FALSE(f.s.IsSurfPicksConnected(ESurPick<double>(0, 0, 0, -1, kNoT), ESurPick<double>(2, 0, 0, -1, kNoT)));
  EXPECT_FALSE(f.s.IsSurfPicksConnected(ESurPick<double>(9, 0, 0, -1, kNoT), ESurPick<double>(0, 0, 0, -1, kNoT)));
}

TEST(PolysPicks, IncludePicksInsertsOnePointIntoEveryCopy) {
  TwoSquares f;
  Container<GeomPick<double>> picks;
  // Yields two picks, one for polygon 0 and one for polygon 1, both at (1, 0.5, 0).
  f.s.CalculateEdgIncidPicks(picks, PolPick<double>(0, 0, 1, -1, 0.5), false);
  AddPick(picks, new PolPick<double>(0, 0, 1, -1, 0.5));          // the same place again
  // Edge 2 runs from point 4 to point 5 with length 1, so this pick lies 1e-9 from point 4, below
  // the tolerance of 1e-6, and must not add an eighth point.
  AddPick(picks, new PolPick<double>(0, 0, 2, -1, 1e-9));         // on a corner within tol
  AddPick(picks, new PolPick<double>(1, 0, 0, 0, kNoT));          // no parameter: dropped
  AddPick(picks, new CurPick<double>(0, 0, -1, 0.5));             // another kind: dropped
  Polys out(f.e);
  // These receive the indices of the source polygons and surfaces that were copied.
  DynamicArray<int> polOut, surfOut;
  f.s.IncludePicks(out, polOut, surfOut, picks, 1e-6);
  ASSERT_EQ(out.pols.count, 2);
  EXPECT_EQ(surfOut.count, 0);
  std::vector<int> copied(polOut.begin(), polOut.end());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<int>{0, 1}));
  EXPECT_EQ(out.pnts.pnt.count, 7);  // the six points and one picked point
  int shared = -1;
  for (int j = 0; j < out.pnts.pnt.count; ++j)
    if (out.pnts.pnt.items[j].pos == V3(1, 0.5, 0)) shared = j;
  ASSERT_GE(shared, 0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Four corners plus the inserted one make five. The checks below also rule out a second
    // insertion and equal neighbouring corners, including the pair formed by the last and first
    // corner.
    const std::vector<int> c = Corners(out, i);
    EXPECT_EQ(c.size(), 5u);
    EXPECT_EQ(std::count(c.begin(), c.end(), shared), 1);
    for (std::size_t k = 0; k < c.size(); ++k) EXPECT_NE(c[k], c[(k + 1) % c.size()]);
  }
  // This set is not changed.
  EXPECT_EQ(Corners(f.s, 0), (std::vector<int>{0, 1, 4, 5}));
  EXPECT_EQ(f.s.pnts.pnt.count, 6);
}

TEST(PolysPicks, IncludePicksSplitsTheEdgesOfFlatSurfacesAndSharesThem) {
  TwoSquares f;
  f.AddSurfaces();
  Container<GeomPick<double>> picks;
  f.s.surfTopo.AllocPntSurfI();
  // Gives one pick for each of the two surfaces; without the second, the neighbour's outline would
  // have no pick of its own.
  f.s.CalculateEdgIncidPicks(picks, ESurPick<double>(0, 0, 1, -1, 0.25), true);
  ASSERT_EQ(picks.count, 2);
  Polys out(f.e);
  DynamicArray<int> polOut, surfOut;
  f.s.IncludePicks(out, polOut, surfOut, picks, 1e-6);
  EXPECT_EQ(polOut.count, 0);
  ASSERT_EQ(out.surfs.count, 2);
  EXPECT_EQ(out.pnts.pnt.count, 7);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(out.surfs.items[i]->IsFSurf());
    // Splitting one of the four edges in two gives five.
    EXPECT_EQ(out.surfs.items[i]->EdgCount(0), 5);
  }
  // Both copies hold the picked point on their outline.
  for (int i = 0; i < 2; ++i) {
    DynamicArray<int> loop;
    out.surfs.items[i]->ExportPnt(loop, 0);
    bool has = false;
    for (int p : loop) has = has || out.pnts.pnt.items[p].pos == V3(1, 0.25, 0);
    EXPECT_TRUE(has) << i;
  }
  // The point-to-surface table of the result has one entry per point, the inserted one included.
  EXPECT_EQ(out.surfTopo.pntSurf.count, out.pnts.pnt.count);
}

TEST(PolysPicks, SplitOfANurbsPatchRunsOnAcrossItsOppositeEdge) {
  FakeElements e;
  Polys s(e);
  // Two bilinear patches over a 3 x 5 lattice, meeting on column 2.
  std::vector<std::vector<int>> lat(3, std::vector<int>(5));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j) lat[i][j] = s.pnts.AddNewPoint(V3(i, j, 0.1 * i * j), 15);
  // Both patches take column 2 from the same point indices, so they are joined by shared points
  // and not just by equal positions.
  for (int first : {0, 2}) {
    DynamicGrid<int> g;
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) g.rows[i][j] = lat[i][first + j];
    auto* ns = new NurbsSurface<double>(s.pnts);
    ns->AllocGrid(g);
    ns->AllocEdg();
    s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity,
                                   static_cast<Surf<double>*>(new NSurf<double>(s.pnts, ns)), 2);
  }
  const auto* a = static_cast<const NSurf<double>*>(s.surfs.items[0])->surf.Obj();
  // The parameter is in knot units, 70% along the U range. The points lie evenly at x = 0, 1, 2,
  // so this is x = 2 * 0.7 = 1.4.
  const double t = 0.3 * a->knotU.StartT() + 0.7 * a->knotU.EndT();
  Container<GeomPick<double>> picks;
  AddPick(picks, new ESurPick<double>(0, 0, 0, -1, t));
  Polys out(e);
  DynamicArray<int> polOut, surfOut;
  s.IncludePicks(out, polOut, surfOut, picks, 1e-6);
  std::vector<int> split(surfOut.begin(), surfOut.end());
  std::sort(split.begin(), split.end());
  EXPECT_EQ(split, (std::vector<int>{0, 1}));  // the neighbour across the far edge too
  // Two patches, each cut in two.
  EXPECT_EQ(out.surfs.count, 4);
  // The picked point, its opposite on the shared edge and the one beyond,
  // each once: the pieces on both sides share it.
  for (const double y : {0.0, 2.0, 4.0}) {
    int found = 0;
    for (int j = 0; j < out.pnts.pnt.count; ++j) {
      const V3& p = out.pnts.pnt.items[j].pos;
      found += std::fabs(p.x - 1.4) < 1e-9 && std::fabs(p.y - y) < 1e-9;
    }
    EXPECT_EQ(found, 1) << y;
  }
}

// ------------------------------------------------------------- snapping

namespace {

// Top view (+Z), a hundredth per pixel; counts the offers and quick tests.
class CountingEvent : public Event<double> {
 public:
  // The snap test switches this to choose between the flat box test and the bubble test.
  e_PAxis axis = PAXIS_PZ;
  V3 cursor;
  int offers = 0, boxTests = 0, bubbleTests = 0;
  // Stays negative until a quick test runs, so a missing call cannot look like a real threshold.
  double lastThresh = -1;

  void CalcPntVpt(V3& vpt, const V3& p) const override { vpt = V3(p.x, p.y, 0); }
  V3 CamPnt() const override { return V3(cursor.x, cursor.y, 100); }
  e_PAxis PAxis() const override { return axis; }
  double PixSize() const override { return 0.01; }
  V3 EventVpt() const override { return cursor; }
  BRay<double> EventRay() const override { return BRay<double>(V3(cursor.x, cursor.y, 10), V3(0, 0, -1)); }
  // The offered pick is owned here and is freed at once; just the number of offers is kept.
  bool AddSnapPnt(const SSlave<Hnd>&, f_SnapMask, GeomPick<double>* pick, const void*, const V3&,
                  const V3&) override {
    delete pick;
    ++offers;
    return true;
  }
  // The override is const, so the counters are changed through a cast, which is well defined
  // because the test's event object is not const. The box grows by thresh on each side: a box
  // ending at x = 2 with thresh 0.1 accepts a cursor up to x = 2.1.
  bool IsIntersectBox2D(const BBox2D<double>& box, double thresh) const override {
    ++const_cast<CountingEvent*>(this)->boxTests;
    const_cast<CountingEvent*>(this)->lastThresh = thresh;
    return box.min.x - thresh <= cursor.x && cursor.x <= box.max.x + thresh && box.min.y - thresh <= cursor.y &&
           cursor.y <= box.max.y + thresh;
  }
  // Accepts whatever it is given, so the test checks the number of calls and the threshold, not
  // the geometry.
  bool IsIntersectBubble(const BBubble<double>&, double thresh2) const override {
    ++const_cast<CountingEvent*>(this)->bubbleTests;
    const_cast<CountingEvent*>(this)->lastThresh = thresh2;
    return true;
  }
};

}  // namespace

TEST(PolysSnap, PolygonsNearTheCursorOfferCandidates) {
  TwoSquares f;
  SSlave<Hnd> hnd;
  SSlave<Wrap> wrap;
  CountingEvent ev;
  ev.cursor = V3(0, 0, 0);  // on corner 0
  // The pivot bit alone asks for no polygon snap.
  f.s.CalcNearSnap(ev, hnd, wrap, CSys<double>(), 0x10000);
  EXPECT_EQ(ev.offers, 0);
  EXPECT_EQ(ev.boxTests, 0);
  f.s.CalcNearSnap(ev, hnd, wrap, CSys<double>(), 0x8000);
  EXPECT_GT(ev.offers, 0);
  // One test per polygon. This is the total since the event was made, so it relies on the earlier
  // call having run none.
  EXPECT_EQ(ev.boxTests, 2);
  EXPECT_NEAR(ev.lastThresh, 10 * 0.01, 1e-15);  // SnapPix pixels
  // Far from both: the quick test turns them away.
  ev.offers = 0;
  ev.cursor = V3(50, 50, 0);
  f.s.CalcNearSnap(ev, hnd, wrap, CSys<double>(), 0x8000 | 0x4000 | 0x1000);
  EXPECT_EQ(ev.offers, 0);
  // The polygons placed by cs: the test runs where they are in the world.
  CSys<double> moved;
  moved.origin = V3(100, 0, 0);
  // This is where corner 0 lies after the move. The offers are still zero from the check above, so
  // a positive count comes from this call.
  ev.cursor = V3(100, 0, 0);
  f.s.CalcNearSnap(ev, hnd, wrap, moved, 0x8000);
  EXPECT_GT(ev.offers, 0);
  // A free view tests bubbles against the squared radius.
  ev.axis = PAXIS_FREE;
  f.s.CalcNearSnap(ev, hnd, wrap, CSys<double>(), 0x4000);
  EXPECT_EQ(ev.bubbleTests, 2);
  EXPECT_NEAR(ev.lastThresh, 0.1 * 0.1, 1e-15);
}
