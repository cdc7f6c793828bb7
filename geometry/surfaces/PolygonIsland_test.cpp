/*
 * Checks the holed face against small figures whose answers can be worked out by hand. The fixture
 * writes loops and corners straight into the island, so a test can bend them, say by emptying a
 * loop, and then call the walks, picks, record reader or 2-D buffers on the result. Anything
 * cached has to be refreshed after such an edit. The two split tests instead build a one-loop
 * island from a list of refs and look at the pieces it yields.
 */
#include "geometry/surfaces/PolygonIsland.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using geom_test::Bytes;
using geom_test::FillPoints;
using geom_test::Rec;
using geom_test::RefOn;
using geom_test::TopEvent;

// A 4 x 4 square (points 0..3, anticlockwise from +z) with a 2 x 2 square
// hole (points 4..7, clockwise) at its middle.
struct SquareWithHole : testing::Test {
  // Declared before the island, so destroyed after it: the points outlive the island built over
  // them.
  Points<double> pts;
  std::unique_ptr<PolygonIsland<double>> isl;

  void SetUp() override {
    FillPoints(pts, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0),
                     V3(3, 1, 0)});
    isl = std::make_unique<PolygonIsland<double>>(pts);
    isl->orientation = CwAcw_Acw;
    // An interval is {start, count}. {0, 4} and {4, 4} tile the eight corners without gap or
    // overlap, the layout the record reader insists on.
    isl->loops.Add(Interval(0, 4), 2);
    isl->loops.Add(Interval(4, 4), 2);
    isl->corners.Alloc(8);
    // Corner k sits on point k, so until a test reorders or edits the corners the two numberings
    // agree.
    for (int k = 0; k < 8; ++k) isl->corners.items[k] = RefOn(pts, k);
    // Must follow the corner fill, since the box is taken from the corners' cached positions.
    isl->RefreshBox();
  }

  // Lists point indices in array order across both loops, so a reversal or rotation shows up as a
  // permutation.
  std::vector<int> CornerPoints() const {
    std::vector<int> v;
    for (const PntP<double>& c : isl->corners) v.push_back(c.pnt);
    return v;
  }
};

TEST_F(SquareWithHole, TopologyWalksLoopAfterLoop) {
  EXPECT_EQ(isl->IhCount(), 2);
  EXPECT_EQ(isl->EdgCount(1), 4);
  EXPECT_EQ(isl->CalcPRefCount(), 8);
  // Edge 3 of the hole runs from its last corner back to its first.
  EXPECT_EQ(isl->Pnt(PntTopo{0, 1, 3, 0}), 7);
  // The wrap is taken inside the loop: 4 + (3 + 1) mod 4 = 4. Without the modulo it would be 8,
  // past the last corner.
  EXPECT_EQ(isl->Pnt(PntTopo{0, 1, 3, 1}), 4);
  std::vector<int> seen;
  PntTopo pt;
  // A default record already stands on the first corner and the iterator steps before it answers,
  // so the body must run once ahead of the first call.
  do seen.push_back(isl->Pnt(pt));
  while (isl->IterElemP(pt));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  int edges = 0;
  EdgTopo e;
  do ++edges;
  while (isl->IterElemEdgFwd(e));
  EXPECT_EQ(edges, 8);
  // The reverse walk starts from the last loop's last edge, point 1.
  PntTopo back;
  // Stepping back from the very first place wraps to the very last and returns false. The false
  // reports the wrap; the record is still valid and ready for a reverse walk.
  EXPECT_FALSE(isl->IterElemEdgPntRev(back));
  EXPECT_EQ(back.ih, 1);
  EXPECT_EQ(back.edg, 3);
  EXPECT_EQ(back.pnt, 1);
}

// An emptied hole between two loops has no edge to stand on: walks both
// ways pass over it instead of visiting a phantom edge.
TEST_F(SquareWithHole, WalksStepOverEmptyLoops) {
  // The loops become {0, 4}, {4, 0}, {4, 4}, which still tile the eight corners.
  isl->loops.items[1] = Interval(4, 0);
  isl->loops.Add(Interval(4, 4), 2);
  std::vector<int> seen;
  EdgTopo e;
  // Packs loop and edge into one number, so 23 is edge 3 of loop 2.
  do seen.push_back(e.ih * 10 + e.edg);
  while (isl->IterElemEdgFwd(e));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 20, 21, 22, 23}));
  std::vector<int> rev;
  // Starts on the first edge of loop 2, so the first step back has to cross the empty loop 1 and
  // land on edge 3 of loop 0. The starting edge itself is not recorded.
  EdgTopo r{0, 2, 0};
  while (isl->IterElemEdgRev(r)) rev.push_back(r.ih * 10 + r.edg);
  EXPECT_EQ(rev, (std::vector<int>{3, 2, 1, 0}));
  // The call that returned false has wrapped the record to the last edge of the last loop.
  EXPECT_EQ(r.ih, 2);
  EXPECT_EQ(r.edg, 3);
  int steps = 0;
  PntTopo pt;
  do ++steps;
  while (isl->IterElemEdgPnt(pt));
  // Eight edges with two points each; the empty loop adds none.
  EXPECT_EQ(steps, 16);
}

TEST_F(SquareWithHole, FlipNormKeepsTheOuterStartAndReversesTheHoleWhole) {
  isl->FlipNorm();
  EXPECT_EQ(CornerPoints(), (std::vector<int>{0, 3, 2, 1, 7, 6, 5, 4}));
  EXPECT_EQ(isl->Orient(), CwAcw_Cw);
  isl->FlipNorm();
  EXPECT_EQ(isl->Orient(), CwAcw_Acw);
  isl->orientation = CwAcw_None;
  isl->FlipNorm();
  // A flip is not its own undo here: None (-1) turns into Cw (0), and a further flip would give
  // Acw (1), not None.
  EXPECT_EQ(isl->Orient(), CwAcw_Cw);

  PolygonIsland<double> empty(pts);
  // Without loops the flip returns before touching the orientation, so None does not become Cw.
  empty.FlipNorm();
  EXPECT_EQ(empty.Orient(), CwAcw_None);
}

TEST_F(SquareWithHole, ShiftEdgRotatesOnlyTheNamedLoop) {
  isl->ShiftEdg(1);
  // The hole's old edge 3, from 7 to 4, is now its edge 0. Edge numbers of this loop kept from
  // before the shift are therefore one too low, modulo 4.
  EXPECT_EQ(CornerPoints(), (std::vector<int>{0, 1, 2, 3, 7, 4, 5, 6}));
}

TEST_F(SquareWithHole, NormalRayAndBoxComeFromTheOuterLoop) {
  V3 n;
  ASSERT_TRUE(isl->CalcSurfNorm(n));
  EXPECT_NEAR(n.z, 1, 1e-12);
  BRay<double> ray;
  ASSERT_TRUE(isl->CalcSurfRayI(ray));
  EXPECT_EQ(ray.dir, V3(1, 0, 0));
  EXPECT_EQ(isl->box.min, V3(0, 0, 0));
  EXPECT_EQ(isl->box.max, V3(4, 4, 0));

  // An outer loop of 2 corners: no normal, and a box that overlaps nothing.
  isl->loops.items[0] = Interval(0, 2);
  isl->loops.items[1] = Interval(2, 6);
  isl->RefreshBox();
  EXPECT_FALSE(isl->CalcSurfNorm(n));
  // The box counts as set although it is inverted, so isSet alone does not tell that it encloses
  // anything.
  EXPECT_TRUE(isl->box.isSet);
  EXPECT_GT(isl->box.min.x, isl->box.max.x);
  // The bounds lie near 1.8e308, so even a slack of 1e300 cannot make them meet.
  EXPECT_FALSE(isl->box.IsPntInside(V3(1, 1, 0), 1e300));
}

TEST_F(SquareWithHole, PointInSurfaceLiesBetweenTheOuterLoopAndTheHoles) {
  DynamicArray<V2> flat(8);
  // This list is indexed by corner, unlike the 2-D buffers, which are indexed by point; it can be
  // filled by point here because corner k is on point k.
  for (int k = 0; k < 8; ++k) flat.items[k] = V2(pts.pnt[k].pos.x, pts.pnt[k].pos.y);
  struct Case {
    const char* name;
    V2 p;
    bool in;
  } cases[] = {
      {"between outer loop and hole", V2(0.5, 2), true},
      {"inside the hole", V2(2, 2), false},
      {"on the hole's edge within tol", V2(1.0 + 1e-12, 2), false},
      {"on the outer edge", V2(0, 2), false},
      {"outside", V2(5, 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isl->IsPntInSurface(flat, c.p, 1e-10), c.in);
  }
  PolygonIsland<double> empty(pts);
  EXPECT_FALSE(empty.IsPntInSurface(flat, V2(0.5, 2), 1e-10));
  // A corner list shorter than the loops says no rather than reading past it.
  flat.ReAlloc(5);
  // The same point was accepted with the full list, so the refusal comes from the five entries
  // being fewer than the eight corners the loops name.
  EXPECT_FALSE(isl->IsPntInSurface(flat, V2(0.5, 2), 1e-10));
}

TEST_F(SquareWithHole, SnapFaceOnlyOutsideTheHoleAndOnItsEdge) {
  Container<EventPick<double>> picks;
  struct Case {
    const char* name;
    V2 at;
    bool pick;
  } cases[] = {
      {"between the loops", V2(0.5, 2), true},
      {"inside the hole", V2(2, 2), false},
      {"on the hole's edge within the threshold", V2(1.02, 2), true},
      {"outside", V2(6, 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picks.Reset();
    // With only the face bit set, corners and edges cannot answer first. At (2, 2) two loops
    // contain the event, an even number, so no pick. At (1.02, 2) the hole's edge is 0.02 away,
    // under 0.05, so the hole is not counted and the outer loop alone makes it odd.
    EXPECT_EQ(isl->CalcSnap(picks, TopEvent(c.at.x, c.at.y), 0x1000, 3, 0.05), c.pick);
    ASSERT_EQ(picks.count, c.pick ? 1 : 0);
    if (!c.pick) continue;
    const auto* face = static_cast<const PolPick<double>*>(picks.items[0]->GPick());
    // A face pick belongs to no loop, which -1 marks; the foot is where the ray meets the plane z
    // = 0.
    EXPECT_EQ(face->ih, -1);
    EXPECT_EQ(face->foot, V3(c.at.x, c.at.y, 0));
  }
}

TEST_F(SquareWithHole, HoleCornerPickNamesTheCornerThatWasHit) {
  Container<EventPick<double>> picks;
  // Point 6 (3, 3) is corner 2 of the hole.
  ASSERT_TRUE(isl->CalcSnap(picks, TopEvent(3.01, 2.99), 0x8000 | 0x4000 | 0x1000, 3, 0.05));
  // The event is about 0.014 from the corner and 0.01 from two edges, yet one pick comes back: a
  // corner hit ends the search before edges and face.
  ASSERT_EQ(picks.count, 1);
  const auto* corner = static_cast<const PolPick<double>*>(picks.items[0]->GPick());
  EXPECT_EQ(corner->ih, 1);
  EXPECT_EQ(corner->edg, 2);
  EXPECT_EQ(isl->PC(PntTopo{3, corner->ih, corner->edg, corner->edgPnt}).pnt, 6);

  picks.Reset();
  // The nearest corners are about 1 away, so the corner stage finds nothing and the edge 0.01 away
  // answers. Its parameter runs from (3, 1), giving (3 - 2) / (3 - 1) = 0.5.
  ASSERT_TRUE(isl->CalcSnap(picks, TopEvent(2, 1.01), 0x8000 | 0x4000, 3, 0.05));
  ASSERT_EQ(picks.count, 1);
  const auto* edge = static_cast<const PolPick<double>*>(picks.items[0]->GPick());
  EXPECT_EQ(edge->ih, 1);
  EXPECT_EQ(edge->edg, 3);  // from (3, 1) back to (1, 1)
  EXPECT_NEAR(edge->edgT, 0.5, 1e-12);
}

TEST_F(SquareWithHole, RecordRoundTripsAndOldRecordsHaveNoOrientation) {
  isl->attr = 2;
  isl->sketchColor = 5;
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(isl->Export(w));
  Rec want;
  // In order: attr, sketch colour, orientation, loop count, {0, 4}, {4, 4}, corner count. Each
  // corner then adds its point index and an empty UV run, -1 and 0.
  want.I(2).I(5).I(1).I(2).I(0).I(4).I(4).I(4).I(8);
  for (int k = 0; k < 8; ++k) want.I(k).I(-1).I(0);
  EXPECT_EQ(Bytes(m), want.bytes);
  PolygonIsland<double> back(pts);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2018.4947));
  EXPECT_TRUE(back.IsEqual(*isl));
  EXPECT_EQ(back.Orient(), CwAcw_Acw);
  EXPECT_EQ(back.box.max, V3(4, 4, 0));
  // Positions are not in the record, so the reader has to fill the cached ones from the point
  // container.
  EXPECT_EQ(back.corners.items[6].cp, V3(3, 3, 0));

  // Records of this age hold neither the sketch colour nor the orientation.
  Rec old;
  old.I(2).I(1).I(0).I(4).I(4).I(0).I(-1).I(0).I(1).I(-1).I(0).I(2).I(-1).I(0).I(3).I(-1).I(0);
  MemBlock mo;
  old.Fill(mo);
  MemBlockR ro(mo);
  PolygonIsland<double> legacy(pts);
  // Set beforehand so that None afterwards proves the reader resets the orientation when the
  // record has none.
  legacy.orientation = CwAcw_Acw;
  // Versions compare as numbers: 2018.49 is 2018.4900, hence older than 2018.4947.
  ASSERT_TRUE(legacy.Import(ro, 2018.49));
  EXPECT_EQ(legacy.Orient(), CwAcw_None);
  EXPECT_EQ(legacy.attr, 2);
  EXPECT_EQ(legacy.IhCount(), 1);
  EXPECT_EQ(legacy.CalcPRefCount(), 4);
}

TEST_F(SquareWithHole, BadRecordsFailAndChangeNothing) {
  const auto head = [] { return Rec().I(1).I(-1).I(1); };
  // Appends n corners with badPoint on corner 1. Passing 1 gives sound corners, leaving the loops
  // as the only reason to fail.
  const auto corners = [](Rec r, int n, int badPoint) {
    r.I(n);
    for (int k = 0; k < n; ++k) r.I(k == 1 ? badPoint : k).I(-1).I(0);
    return r;
  };
  // Some records pass a weaker check. Loops {0, 4} and {4, -1} add up to the 3 corners present, so
  // the sign needs its own test; {0, 0} and {0, 3} tile them too, but an empty outer loop with
  // corners is refused.
  struct Case {
    const char* name;
    Rec rec;
  } cases[] = {
      {"short stream in the corners", [&] {
         Rec r = head().I(1).I(0).I(3).I(3).I(0).I(-1).I(0);
         return r;
       }()},
      {"short stream in the loops", head().I(2).I(0).I(3)},
      {"negative loop count", head().I(-1)},
      {"loop count beyond the bytes", head().I(1000000)},
      {"negative corner count", head().I(1).I(0).I(0).I(-3)},
      {"corner count beyond the bytes", head().I(1).I(0).I(100).I(100)},
      {"loops not starting at 0", corners(head().I(1).I(1).I(3), 3, 1)},
      {"loops leaving a gap", corners(head().I(2).I(0).I(2).I(3).I(1), 4, 1)},
      {"loops short of the corners", corners(head().I(1).I(0).I(3), 4, 1)},
      {"negative loop count of corners", corners(head().I(2).I(0).I(4).I(4).I(-1), 3, 1)},
      {"point past the container", corners(head().I(1).I(0).I(3), 3, 8)},
      {"negative point", corners(head().I(1).I(0).I(3), 3, -1)},
      {"corners with an empty outline", corners(head().I(2).I(0).I(0).I(0).I(3), 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemBlock m;
    c.rec.Fill(m);
    MemBlockR r(m);
    PolygonIsland<double> back(pts);
    back.Copy(*isl);
    // Differs from the 1 in the records, so a header stored before the failure was noticed would
    // show.
    back.attr = 7;
    EXPECT_FALSE(back.Import(r, 2018.4947));
    EXPECT_EQ(back.attr, 7);
    EXPECT_EQ(back.Orient(), CwAcw_Acw);
    EXPECT_EQ(back.IhCount(), 2);
    EXPECT_EQ(back.CalcPRefCount(), 8);
  }
}

TEST_F(SquareWithHole, TwoDimensionalBuffersAreIndexedByPoint) {
  // The buffer belongs to the thread, not the island: each later fill overwrites what this
  // reference shows.
  const DynamicArray<V2>& buf = isl->AllocPolPnt2dBuff();
  ASSERT_EQ(buf.count, 8);
  // Origin point 0, x towards point 1, y = x cross n: (x, y) -> (x, -y).
  EXPECT_EQ(isl->IslandPos2d(2), V2(4, -4));
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(isl->HolePos2d(0, k), buf.items[isl->corners.items[4 + k].pnt]);
  }
  EXPECT_EQ(isl->HolePos2d(0, 1), V2(1, -3));
  EXPECT_EQ(isl->HolePos2d(1, 0), V2());  // no such hole
  EXPECT_EQ(isl->IhPos2d(0, 9), V2());

  // A corner on a new-point number beyond the container is skipped, and its
  // position reads (0, 0).
  isl->corners.items[5].pnt = 40;
  const DynamicArray<V2>& again = isl->AllocPolPnt2dBuff();
  // The size follows the point container, so index 40 does not stretch the buffer.
  EXPECT_EQ(again.count, 8);
  EXPECT_EQ(isl->HolePos2d(0, 1), V2());
  EXPECT_EQ(isl->HolePos2d(0, 2), V2(3, -3));

  DynamicArray<int> idx;
  for (int p : {1, 2, 6}) idx.Add(p, 4);
  const DynamicArray<V2>& listed = isl->AllocPolPnt2dBuff(idx, V3(0, 0, 1));
  EXPECT_EQ(listed.count, 8);
  // Here x is (0, 1, 0) and y = x cross n is (1, 0, 0). Point 6 lies (-1, 3) from the origin (4,
  // 0), which gives (3, -1).
  EXPECT_EQ(listed.items[6], V2(3, -1));  // from (4, 0) towards (4, 4)
  EXPECT_EQ(listed.items[3], V2(0, -4));  // left as the last fill wrote it
  idx.ReAlloc(2);
  EXPECT_EQ(isl->AllocPolPnt2dBuff(idx, V3(0, 0, 1)).count, 0);

  PolygonIsland<double> empty(pts);
  EXPECT_EQ(empty.AllocPolPnt2dBuff().count, 0);
}

TEST(PolygonIslandSplit, ConvexPentagonGivesAQuadAndATriangleSharingAnEdge) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(3, 1.5, 0), V3(1, 3, 0), V3(-1, 1.5, 0)});
  Container<PRef<double>> refs;
  for (int k = 0; k < 5; ++k) refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity,
                                                          static_cast<PRef<double>*>(new PntP<double>(RefOn(pts, k))), 5);
  // Anticlockwise about +z is clockwise in the island's own 2-D system.
  PolygonIsland<double> isl(pts, nullptr, refs, CwAcw_Cw);
  Container<Element<double>> out;
  ASSERT_TRUE(isl.CalcQuad(pts, out, 0));
  ASSERT_EQ(out.count, 2);
  std::set<int> quad, tri;
  int quads = 0;
  for (int i = 0; i < out.count; ++i) {
    Element<double>& e = *out.items[i];
    std::set<int>& s = e.Type() == ElemType_Quad ? quad : tri;
    // Counted apart from the set, because two quads would merge their corners into one set.
    if (e.Type() == ElemType_Quad) ++quads;
    PntTopo pt;
    do {
      s.insert(e.Pnt(pt));
      EXPECT_EQ(e.PC(pt).state, 0);  // dirtied: old points awaiting a remap
    } while (e.IterElemP(pt));
  }
  EXPECT_EQ(quads, 1);
  ASSERT_EQ(quad.size(), 4u);
  ASSERT_EQ(tri.size(), 3u);
  std::vector<int> shared;
  for (int p : tri)
    if (quad.count(p)) shared.push_back(p);
  // Four and three corners cover five points, so two are shared.
  ASSERT_EQ(shared.size(), 2u);
  // The shared corners are neighbours around the pentagon: an edge, not a
  // diagonal crossing.
  const int gap = (shared[1] - shared[0] + 5) % 5;
  // The set yields ascending indices. A gap of 1 or 4 would be a side of the pentagon; the cut
  // joins corners two apart, as when quad 0 1 2 3 and triangle 0 3 4 share 0 and 3, a gap of 3.
  EXPECT_TRUE(gap == 2 || gap == 3);
}

TEST(PolygonIslandSplit, RefusesHolesAndSmallIslands) {
  Points<double> pts;
  FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Container<PRef<double>> refs;
  for (int k = 0; k < 3; ++k) refs.items = MoveItemToCont(refs.items, refs.count, refs.capacity,
                                                          static_cast<PRef<double>*>(new PntP<double>(RefOn(pts, k))), 4);
  PolygonIsland<double> tri(pts, nullptr, refs, CwAcw_Acw);
  Container<Element<double>> out;
  EXPECT_FALSE(tri.CalcQuad(pts, out, 0));
  PolygonIsland<double> none(pts);
  EXPECT_FALSE(none.CalcQuad(pts, out, 0));
  // A refused split appends nothing.
  EXPECT_EQ(out.count, 0);
}

}  // namespace
