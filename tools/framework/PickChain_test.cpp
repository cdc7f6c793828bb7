// Pick chains over a snap object's open polylines (one line segment per
// curve, so vertices meet by position only) and a triangle surface (whose
// edges share their points).

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/PickChain.h"
#include "tools/snap/Snap.h"

namespace {

using V3 = Vec3<double>;
constexpr double kU = GeomPick<double>::kUnsetT;

// The default tolerance is a hundred times tighter than the 1e-10 used for joining vertices, so a
// position that merely joins would not pass here.
void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Curve i is the line lines[i]; surface 0 the triangle (0,0,5) (1,0,5)
// (0,1,5), its edges 0, 1, 2 in loop order.
class ChainSnap : public Snap {
 public:
  // The enumerators double as curve indices, so their order must match the rows of the table
  // below.
  enum : int { A, B, C, D, Far, TriA, TriB, TriC, TriOut, Near, Apart };
  ChainSnap() {
    const V3 lines[][2] = {
        {V3(0, 0, 0), V3(1, 0, 0)},     // A
        {V3(1, 0, 0), V3(2, 0, 0)},     // B, on from A's end
        {V3(-1, 0, 0), V3(0, 0, 0)},    // C, ending at A's start
        {V3(3, 0, 0), V3(2, 0, 0)},     // D, ending at B's end
        {V3(5, 5, 0), V3(6, 6, 0)},     // Far, touching nothing
        {V3(10, 0, 0), V3(11, 0, 0)},   // TriA .. TriC: a closed triangle
        {V3(11, 0, 0), V3(10, 1, 0)},   //
        {V3(10, 1, 0), V3(10, 0, 0)},   //
        {V3(10, 0, 0), V3(9, 0, 0)},    // TriOut, from the triangle's corner
        {V3(1 + 5e-11, 0, 0), V3(1, 3, 0)},  // Near: 5e-11 from A's end
        {V3(1 + 2e-10, 0, 0), V3(1, 3, 0)},  // Apart: 2e-10 from A's end
    };
    // Each row becomes an open two-point polyline, so segment 0 is the whole curve.
    for (const auto& l : lines) {
      VectorArray<V3, double> pts;
      pts.Add(l[0], 2);
      pts.Add(l[1], 2);
      curs.AddPolyLine(pts, false, -1, 16);
    }
    polys = new Polys(elem);
    Points<double>& pts = polys->pnts;
    DynamicArray<int> idx;
    for (const V3& p : {V3(0, 0, 5), V3(1, 0, 5), V3(0, 1, 5)}) idx.Add(pts.AddNewPoint(p, 4), 4);
    // Closing the loop over three points gives the third edge, from the last point back to the
    // first. Neighbouring edges thus name the same stored point, which lets their vertices compare
    // by index.
    NurbsCurve<double> loop(pts, idx, true);
    polys->surfs.items = MoveItemToCont(polys->surfs.items, polys->surfs.count, polys->surfs.capacity,
                                        static_cast<Surf<double>*>(new FSurf<double>(pts, loop.segs)), 1);
  }
  // Picking by event finds nothing; the tests build their picks by hand and only ask the snap
  // object for the segment.
  bool PickGeom(Container<GeomPick<double>>&, f_SnapMask, const BEvent&) override { return false; }
  bool PickGeomAll(Container<GeomPick<double>>&, f_SnapMask, BEvent&) override { return false; }

  QuadElem elem;
};

// The snap object is declared first and so destroyed last, because the links keep plain pointers
// to its segments.
struct ChainFixture : ::testing::Test {
  ChainSnap snap;
  Container<ChainHPick> chain;
  Container<PosHPick> vertices;
  const PosHPick proto;

  int AddCurve(int c) {
    const CurPick<double> p(c, 0, -1, kU);
    return ChainHPick::AddEdgPickToChain(chain, vertices, proto, *snap.PickSeg(p), p);
  }
  int AddSurfEdge(int e) {
    const ESurPick<double> p(0, 0, e, -1, kU);
    return ChainHPick::AddEdgPickToChain(chain, vertices, proto, *snap.PickSeg(p), p);
  }
  std::vector<int> Items() const {
    std::vector<int> out;
    for (int i = 0; i < chain.count; ++i) out.push_back(chain.items[i]->pick->ItemI());
    return out;
  }
  const PosHPick& Start(int i) const { return *chain.items[i]->start; }
  const PosHPick& End(int i) const { return *chain.items[i]->end; }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void ExpectLinksJoin() const {
    for (int i = 0; i + 1 < chain.count; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(chain.items[i]->end.Obj(), nullptr);
      ASSERT_NE(chain.items[i + 1]->start.Obj(), nullptr);
      EXPECT_TRUE(End(i) == Start(i + 1));
    }
  }
};

using PickChain_ = ChainFixture;

TEST_F(PickChain_, AThirdEdgeAtTheFirstEdgesFreeEndTurnsTheChainAround) {
  EXPECT_EQ(AddCurve(ChainSnap::A), 0);
  EXPECT_EQ(AddCurve(ChainSnap::B), 1);
  EXPECT_EQ(AddCurve(ChainSnap::C), 2);
  // A and B run from x = 0 to x = 2. C's last point is the chain's start at x = 0, so the chain
  // turns to B, A and C is appended, ending at x = -1.
  EXPECT_EQ(Items(), (std::vector<int>{ChainSnap::B, ChainSnap::A, ChainSnap::C}));
  ExpectNear(Start(0).pos, V3(2, 0, 0));
  ExpectNear(End(0).pos, V3(1, 0, 0));
  ExpectNear(Start(1).pos, V3(1, 0, 0));
  ExpectNear(End(1).pos, V3(0, 0, 0));
  ExpectNear(End(2).pos, V3(-1, 0, 0));
  ExpectLinksJoin();
  // Curve vertices meet by position only: two per joint.
  EXPECT_EQ(vertices.count, 6);
  EXPECT_TRUE(Start(0).pick->IsPntCurPick());
  EXPECT_FALSE(ChainHPick::IsClosed(chain));

  // The rail follows the chain: every segment runs from its link's start.
  Container<BaseSegment<double>> rail;
  ASSERT_TRUE(ChainHPick::ExportRailNSeg(rail, chain));
  ASSERT_EQ(rail.count, 3);
  // All three lines are stored running towards +x while the turned chain runs towards -x, so each
  // copy has to be reversed.
  const V3 ends[][2] = {{V3(2, 0, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(0, 0, 0)}, {V3(0, 0, 0), V3(-1, 0, 0)}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    V3 a, b;
    rail.items[i]->CalcCp(a, 0);
    rail.items[i]->CalcCp(b, rail.items[i]->Count() - 1);
    ExpectNear(a, ends[i][0]);
    ExpectNear(b, ends[i][1]);
    EXPECT_EQ(rail.items[i]->Pnt(0), -1);  // curve copies stand on their own
  }
}

TEST_F(PickChain_, ReversingAThreeLinkChainKeepsItsVerticesAndTheirObservers) {
  ASSERT_EQ(AddCurve(ChainSnap::A), 0);
  ASSERT_EQ(AddCurve(ChainSnap::B), 1);
  // D is stored from x = 3 to x = 2, so its last point meets the chain's end and its first point
  // becomes the new end, without a turn.
  ASSERT_EQ(AddCurve(ChainSnap::D), 2);
  std::vector<const PosHPick*> starts, ends;
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    starts.push_back(chain.items[i]->start.Obj());
    ends.push_back(chain.items[i]->end.Obj());
  }
  // The reference counts are taken before the turn, so that a swap which dropped or added an
  // observer would show up below.
  for (int i = 0; i < vertices.count; ++i) counts.push_back(vertices.items[i]->ThisSLC()->Block()->count);

  ReverseArrayRecur(chain.items, chain.count);

  EXPECT_EQ(chain.count, 3);
  EXPECT_EQ(vertices.count, 6);
  EXPECT_EQ(Items(), (std::vector<int>{ChainSnap::D, ChainSnap::B, ChainSnap::A}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Link i is now the former link 2 - i with its two vertices exchanged; the pointers are
    // compared, so equal copies would not do.
    EXPECT_EQ(chain.items[i]->start.Obj(), ends[2 - i]);
    EXPECT_EQ(chain.items[i]->end.Obj(), starts[2 - i]);
  }
  for (int i = 0; i < vertices.count; ++i) EXPECT_EQ(vertices.items[i]->ThisSLC()->Block()->count, counts[i]);
  ExpectLinksJoin();
  ExpectNear(Start(0).pos, V3(3, 0, 0));
  ExpectNear(End(2).pos, V3(0, 0, 0));
}

TEST_F(PickChain_, EdgesTouchingNeitherEndAndEdgesAfterClosingAreRefused) {
  ASSERT_EQ(AddCurve(ChainSnap::TriA), 0);
  EXPECT_EQ(AddCurve(ChainSnap::Far), -1);
  EXPECT_EQ(chain.count, 1);
  // The refused edge's candidate vertices were never handed to the list, which still holds only
  // TriA's two.
  EXPECT_EQ(vertices.count, 2);
  ASSERT_EQ(AddCurve(ChainSnap::TriB), 1);
  ASSERT_EQ(AddCurve(ChainSnap::TriC), 2);
  // Curve chains close on a duplicate of the first vertex.
  EXPECT_TRUE(ChainHPick::IsClosed(chain));
  EXPECT_EQ(vertices.count, 6);
  EXPECT_NE(chain.items[2]->end.Obj(), chain.items[0]->start.Obj());
  // TriOut starts exactly on the closing corner and would match by position, so only the check for
  // a closed chain turns it away.
  EXPECT_EQ(AddCurve(ChainSnap::TriOut), -1);
  EXPECT_EQ(AddCurve(ChainSnap::TriA), -1);
  EXPECT_EQ(chain.count, 3);
  EXPECT_EQ(vertices.count, 6);
}

TEST_F(PickChain_, SurfaceEdgeChainsShareTheirVertices) {
  for (int e = 0; e < 3; ++e) ASSERT_EQ(AddSurfEdge(e), e);
  EXPECT_TRUE(ChainHPick::IsClosed(chain));
  // The first edge adds two vertices, the second one, and the third none because it meets vertices
  // already there at both ends.
  EXPECT_EQ(vertices.count, 3);
  EXPECT_EQ(chain.items[2]->end.Obj(), chain.items[0]->start.Obj());
  EXPECT_EQ(chain.items[0]->end.Obj(), chain.items[1]->start.Obj());
  EXPECT_TRUE(Start(0).pick->IsPntSurfPick());
  EXPECT_EQ(AddSurfEdge(0), -1);
}

TEST_F(PickChain_, CurveVerticesJoinWithin1em10PerAxis) {
  struct Case {
    const char* what;
    int curve;
    int link;
  };
  // Only the x coordinate is off: 5e-11 is within the 1e-10 limit and gives link 1, while 2e-10 is
  // beyond it and gives -1.
  const Case cases[] = {{"5e-11 apart", ChainSnap::Near, 1}, {"2e-10 apart", ChainSnap::Apart, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both lists are emptied so that each case meets a chain made of A alone.
    chain.Reset();
    vertices.Reset();
    ASSERT_EQ(AddCurve(ChainSnap::A), 0);
    EXPECT_EQ(AddCurve(c.curve), c.link);
  }
}

TEST_F(PickChain_, AClosedSegmentMakesAClosedChainOnlyAsTheFirstPick) {
  const CurPick<double> p(ChainSnap::Far, 0, -1, kU);
  std::unique_ptr<BaseSegment<double>> ring(snap.PickSeg(p)->Clone());
  // Only the flag makes this copy closed; its two control points still differ. The single vertex
  // expected below therefore comes from the flag, not from matching positions.
  ring->closed = true;
  ASSERT_EQ(ChainHPick::AddEdgPickToChain(chain, vertices, proto, *ring, p), 0);
  EXPECT_EQ(vertices.count, 1);
  EXPECT_EQ(chain.items[0]->start.Obj(), chain.items[0]->end.Obj());
  EXPECT_TRUE(ChainHPick::IsClosed(chain));

  chain.Reset();
  vertices.Reset();
  ASSERT_EQ(AddCurve(ChainSnap::Far), 0);
  // The ring lies exactly on the curve already in the chain and would touch both ends, so the
  // refusal comes from its closed flag, not from distance.
  EXPECT_EQ(ChainHPick::AddEdgPickToChain(chain, vertices, proto, *ring, p), -1);
  EXPECT_EQ(chain.count, 1);
}

}  // namespace
