#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>

#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/PntCurPick.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/WrapPick.h"

namespace {

using V3 = Vec3<double>;
constexpr double kNoT = GeomPick<double>::kUnsetT;

// Elements whose selection the test sets; the object's geometry is made
// directly and names these element indices.
class SelElements : public QuadElem {
 public:
  // Holds element numbers such as 11 or 21, not curve or surface indices.
  std::set<int> sel;
  bool IsElemSel(int e) const override { return sel.count(e) != 0; }
};

// Three open poly-lines of 1, 3 and 2 segments, elements 10, 11 and 12.
void ThreeCurves(GObj& o) {
  const int segs[] = {1, 3, 2};
  for (int c = 0; c < 3; ++c) {
    VectorArray<Vec3<double>, double> pts;
    // A chain of n segments needs n + 1 points, hence the <=. The three curves take 2, 4 and 3
    // points, nine in all, with indices 0 to 8.
    for (int k = 0; k <= segs[c]; ++k) pts.Add(V3{double(k), double(c), 0}, 4);
    const int i = o.curs.AddPolyLine(pts, false, -1, 4);
    // This number is what the selection is matched against; curve 1 counts as selected when the
    // set holds 11.
    o.curs.curs.items[i]->srcElem = 10 + c;
  }
}

// A row of three unit squares as flat surfaces over shared points
// (points x + 4y), elements 20, 21, 22; the topology with its edges built.
void SquareRow(GObj& o) {
  Polys& p = *o.polys;
  // y has to be the outer loop for the index x + 4y to hold: the point at (1, 1) is added sixth
  // and becomes 5.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) p.pnts.AddNewPoint(V3{double(x), double(y), 0}, 8);
  for (int s = 0; s < 3; ++s) {
    DynamicArray<int> idx;
    // Corners go round the square, so square 1 gets 1, 2, 6, 5. Its last edge closes the loop from
    // 5 back to 1, the side that square 0 runs from 1 to 5.
    for (const int i : {s, s + 1, s + 5, s + 4}) idx.Add(i, 4);
    NurbsCurve<double> loop(p.pnts, idx, true);
    auto* f = new FSurf<double>(p.pnts, loop.segs);
    f->elemI = 20 + s;
    p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity,
                                   static_cast<Surf<double>*>(f), 4);
  }
  // Built once all three surfaces are in the list, since the edge picks look up every loop segment
  // in this topology and skip those it does not know.
  p.surfTopo.AllocPntSurfI();
  p.surfTopo.AllocEdges();
}

struct PickList {
  Container<GeomPick<double>> c;
};

TEST(GObjPicks, SelectedCurvesGiveOnePickPerSegmentUnlessAllOrNone) {
  struct Case {
    const char* name;
    std::set<int> sel;
    std::initializer_list<std::pair<int, int>> picks;  // curve, segment
  };
  // Selecting 10 and 12 takes two of three curves and gives 1 + 2 = 3 picks. All three selected,
  // or only the unmatched 99, ends in the early return with nothing appended.
  const Case cases[] = {
      {"none", {}, {}},
      {"all three", {10, 11, 12}, {}},
      {"the middle one", {11}, {{1, 0}, {1, 1}, {1, 2}}},
      {"first and last, in index order", {12, 10}, {{0, 0}, {2, 0}, {2, 1}}},
      {"an element no curve has", {99}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelElements e;
    e.sel = c.sel;
    // The elements are declared before the object, so they are destroyed after it.
    GObj o(e);
    ThreeCurves(o);
    PickList out;
    // A pick already there stays: results are appended.
    out.c.items = MoveItemToCont(out.c.items, out.c.count, out.c.capacity,
                                 static_cast<GeomPick<double>*>(new CurPick<double>(7, 7, 7, 0.5)), 1);
    o.CalcSelCurSegPics(out.c);
    // Stops the test on a wrong count, because the loop below indexes the list by the expected
    // picks. The extra 1 is the pick put in beforehand.
    ASSERT_EQ(out.c.count, 1 + int(c.picks.size()));
    EXPECT_EQ(out.c.items[0]->ItemI(), 7);
    int k = 1;
    for (const auto& [cur, seg] : c.picks) {
      const GeomPick<double>& p = *out.c.items[k++];
      EXPECT_TRUE(p.IsCurPick() && p.IsCurSegI());
      EXPECT_EQ(p.ItemI(), cur);
      EXPECT_EQ(p.EdgI(), seg);
      EXPECT_EQ(p.EdgPntI(), -1);
      EXPECT_EQ(p.EdgT(), kNoT);
    }
  }
}

TEST(GObjPicks, SelectedSurfacesGiveEachOuterEdgeOnce) {
  struct Case {
    const char* name;
    std::set<int> sel;
    // onSecond counts the picks that name surface 1. With 20 and 21 selected, surface 0 is visited
    // first and claims the shared edge, leaving three of surface 1's four.
    int picks, onSecond;
  };
  // Two neighbours: 4 + 4 edges less the shared one, which goes to the first.
  const Case cases[] = {
      {"none", {}, 0, 0},
      {"all", {20, 21, 22}, 0, 0},
      {"one", {21}, 4, 4},
      {"two neighbours", {20, 21}, 7, 3},
      {"two apart", {20, 22}, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelElements e;
    e.sel = c.sel;
    GObj o(e);
    SquareRow(o);
    PickList out;
    o.CalcSelSurfEdgPics(out.c);
    ASSERT_EQ(out.c.count, c.picks);
    int onSecond = 0;
    for (int i = 0; i < out.c.count; ++i) {
      const GeomPick<double>& p = *out.c.items[i];
      ASSERT_TRUE(p.IsSurfEdgI());
      EXPECT_EQ(p.Ih(), 0);
      EXPECT_EQ(p.EdgPntI(), -1);
      onSecond += p.ItemI() == 1;
      // No two picks name one edge.
      for (int j = 0; j < i; ++j) EXPECT_FALSE(o.IsEqualPickEdg(p, *out.c.items[j])) << i << " " << j;
    }
    EXPECT_EQ(onSecond, c.onSecond);
  }
}

TEST(GObjPicks, SurfaceEdgesWithoutTopologyGiveNoPick) {
  SelElements e;
  // Alone, this selection yields four picks when the edges are built, so a count of zero comes
  // from the topology.
  e.sel = {21};
  GObj o(e);
  SquareRow(o);
  o.polys->ResetTopo();
  // With the edge list empty there are no flags to index, and every edge is passed over.
  o.polys->surfTopo.edges.Reset();
  PickList out;
  o.CalcSelSurfEdgPics(out.c);
  EXPECT_EQ(out.c.count, 0);
}

TEST(GObjPicks, Equality) {
  SelElements e;
  GObj o(e);
  ThreeCurves(o);
  SquareRow(o);
  // Edge 1 of square 0 runs 1 -> 5, edge 3 of square 1 runs 5 -> 1.
  const ESurPick<double> s0e1(0, 0, 1, -1, kNoT), s1e3(1, 0, 3, -1, kNoT), s1e1(1, 0, 1, -1, kNoT);
  // Surface 9 does not exist in a row of three. The other pick differs from s0e1 only in its point
  // index, which IsEqualPick compares and IsEqualPickEdg does not.
  const ESurPick<double> s0e1p0(0, 0, 1, 0, kNoT), stale(9, 0, 1, -1, kNoT);
  // p0e1 and p0e1b differ only in the parameter, which does not count for polygon picks: the edge
  // index decides.
  const PolPick<double> p0e1(0, 0, 1, -1, 0.5), p0e1b(0, 0, 1, -1, 0.25), p0e2(0, 0, 2, -1, 0.5),
      p1e1(1, 0, 1, -1, 0.5);
  const CurPick<double> c1s1(1, 1, -1, kNoT), c1s1p0(1, 1, 0, kNoT), c1s2(1, 2, -1, kNoT), c2s1(2, 1, -1, kNoT);
  // Compared with itself below, and still unequal: IsEqualPick answers true only for curve,
  // surface edge and polygon picks.
  const PntCurPick<double> pt3(3);
  struct Case {
    const char* name;
    const GeomPick<double>& a;
    const GeomPick<double>& b;
    // Expected answers of IsEqualPick and IsEqualPickEdg, in that order.
    bool pick, edg;
  };
  const Case cases[] = {
      {"shared surface edge, opposite directions", s0e1, s1e3, true, true},
      {"... the other way round", s1e3, s0e1, true, true},
      {"same surface, same edge", s0e1, s0e1, true, true},
      {"same surface edge, another point index", s0e1, s0e1p0, false, true},
      {"surface edges through other points", s0e1, s1e1, false, false},
      {"a stale surface pick", s0e1, stale, false, false},
      {"polygon edges of different polygons", p0e1, p1e1, false, false},
      {"polygon, same edge, other parameter", p0e1, p0e1b, true, false},
      {"polygon, other edge", p0e1, p0e2, false, false},
      {"curve, same segment", c1s1, c1s1, true, true},
      {"curve, same segment, another point", c1s1, c1s1p0, false, true},
      {"curve, other segment", c1s1, c1s2, false, false},
      {"curve, other curve", c1s1, c2s1, false, false},
      {"curve and surface", c1s1, s0e1, false, false},
      {"point picks", pt3, pt3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o.IsEqualPick(c.a, c.b), c.pick);
    EXPECT_EQ(o.IsEqualPickEdg(c.a, c.b), c.edg);
  }
}

TEST(GObjPicks, PointsResolveOrAnswerNothing) {
  SelElements e;
  GObj o(e);
  ThreeCurves(o);  // curve points 0 1 | 2 3 4 5 | 6 7 8
  SquareRow(o);
  // The cases keep addresses into these point arrays, so all geometry has to be added before the
  // table is made.
  const Points<double>& cp = *o.curs.pnts;
  const Points<double>& pp = o.polys->pnts;
  struct Case {
    const char* name;
    std::unique_ptr<GeomPick<double>> pick;
    // Stays -1 for picks that name a point directly, although PickPntPos finds their position. For
    // point 1 of segment 2 on curve 1, the segment runs 4 to 5, so the answer is 5.
    int pnt;                 // PickPnt
    // Compared by address: the result must be the object's own point, not an equal copy.
    const Pnt<double>* pos;  // PickPntPos
  };
  Case cases[] = {
      {"segment end on a curve", std::make_unique<CurPick<double>>(1, 2, 1, kNoT), 5, &cp.pnt.items[5]},
      {"segment start on a curve", std::make_unique<CurPick<double>>(1, 0, 0, kNoT), 2, &cp.pnt.items[2]},
      {"a point past the segment", std::make_unique<CurPick<double>>(1, 0, 2, kNoT), -1, nullptr},
      {"a curve the object lacks", std::make_unique<CurPick<double>>(5, 0, 0, kNoT), -1, nullptr},
      {"a segment the curve lacks", std::make_unique<CurPick<double>>(0, 1, 0, kNoT), -1, nullptr},
      {"a segment pick without point", std::make_unique<CurPick<double>>(1, 0, -1, kNoT), -1, nullptr},
      {"a curve point", std::make_unique<PntCurPick<double>>(6), -1, &cp.pnt.items[6]},
      {"a curve point past the end", std::make_unique<PntCurPick<double>>(9), -1, nullptr},
      {"a polygon point", std::make_unique<PntSurPick<double>>(7), -1, &pp.pnt.items[7]},
      {"a polygon point past the end", std::make_unique<PntSurPick<double>>(8), -1, nullptr},
      {"a surface edge", std::make_unique<ESurPick<double>>(0, 0, 0, 0, kNoT), -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o.PickPnt(*c.pick), c.pnt);
    EXPECT_EQ(o.PickPntPos(*c.pick), c.pos);
  }
}

TEST(GObjPicks, SegmentEndsFlipAndAlign) {
  SelElements e;
  GObj o(e);
  ThreeCurves(o);
  struct Case {
    const char* name;
    int pnt;
    double t;
    // Flipping swaps 0 and 1 and leaves -1 alone. Aligning takes the end nearer the parameter, so
    // 0.25 gives 0 and 0.75 gives 1; without a parameter the start stays.
    int flipped, aligned;
  };
  // Line segments of two control points, parameters 0 to 1.
  const Case cases[] = {
      {"start, no parameter", 0, kNoT, 1, 0},
      {"end, before the middle", 1, 0.25, 0, 0},
      {"none, past the middle", -1, 0.75, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two picks per case, since both calls change the pick they are given.
    CurPick<double> f(1, 1, c.pnt, c.t), a(1, 1, c.pnt, c.t);
    o.FlipEndSegPntI(f);
    o.AlignToEndSegPntI(a);
    EXPECT_EQ(f.EdgPntI(), c.flipped);
    EXPECT_EQ(a.EdgPntI(), c.aligned);
  }
  CurPick<double> stale(4, 0, 0, 0.9);
  o.AlignToEndSegPntI(stale);
  o.FlipEndSegPntI(stale);
  EXPECT_EQ(stale.EdgPntI(), 0);
}

TEST(GObjSnap, PivotNearTheCursorAndNothingWithoutANode) {
  SelElements e;
  GObj o(e);
  SquareRow(o);
  // A unit square polygon too, so the polygon pass has something to offer.
  const int sq[] = {0, 1, 5, 4};
  o.polys->AddPol(sq, 4, 1);
  o.polys->RefreshBB();
  LwScene scene;
  LwWrap node(scene);
  // Every bit set, so the pivot switch and the polygon snaps are all on.
  const f_SnapMask all = -1;
  // The same product CalcNearSnap uses for its radius, so the cases below follow the snap option
  // instead of fixing a distance.
  const double r = SnapOpt::Current().SnapPix() * PlainEvent().PixSize();

  {
    SCOPED_TRACE("no node");
    PlainEvent ev;
    // Right over corner 1 of the polygon, with the ray pointing straight down at it.
    ev.eventVpt = Vec2<double>(1, 0);
    ev.ray = BRay<double>(V3{1, 0, 1}, V3{0, 0, -1});
    o.CalcNearSnap(ev, SSlave<Hnd>(), SSlave<Wrap>(), all);
    EXPECT_EQ(ev.snapPnts.count, 0);
    EXPECT_EQ(ev.helpPnts.count, 0);
    // The same event with the node: the square's corner is offered.
    o.CalcNearSnap(ev, SSlave<Hnd>(), *node.ThisSLC(), all);
    // Shows that the zeros above come from the missing node and not from a cursor with nothing
    // near it.
    EXPECT_GT(ev.snapPnts.count, 0);
  }
  struct Case {
    const char* name;
    Vec2<double> cursor;
    f_SnapMask mask;
    // Whether a snap point is expected. The help point is added before the distance test, so at
    // 1.1 r there is no pivot snap but still one help point.
    bool pivot;
  };
  // Squared distances are compared: 0.81 r² passes and 1.21 r² does not.
  const Case cases[] = {
      {"on the pivot", {0, 0}, 0x10000, true},
      {"just inside the radius", {0.9 * r, 0}, 0x10000, true},
      {"just outside the radius", {1.1 * r, 0}, 0x10000, false},
      {"pivot switch off", {0, 0}, 0x1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainEvent ev;
    ev.eventVpt = c.cursor;
    ev.ray = BRay<double>(V3{c.cursor.x, c.cursor.y, 1}, V3{0, 0, -1});
    o.CalcNearSnap(ev, SSlave<Hnd>(), *node.ThisSLC(), c.mask);
    int pivots = 0;
    for (int i = 0; i < ev.snapPnts.count; ++i) {
      // The list may hold other kinds of pick, for which the cast gives null; the mask then
      // singles out the pivot.
      const auto* w = dynamic_cast<const WrapEventPick*>(ev.snapPnts.items[i]);
      if (w && w->mask == 0x10000) {
        ++pivots;
        EXPECT_EQ(w->point, (V3{0, 0, 0}));
        EXPECT_EQ(w->normal, (V3{0, 0, 1}));
      }
    }
    EXPECT_EQ(pivots, c.pivot ? 1 : 0);
    // The pivot is a candidate position whenever its switch is on.
    EXPECT_EQ(ev.helpPnts.count, (c.mask & 0x10000) ? 1 : 0);
  }
}

}  // namespace
