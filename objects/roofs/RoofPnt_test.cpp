// The operations that keep the skeleton's lists consistent: the cyclic
// order at nodes, the deletion of what was built forward from a node, the
// merge of two nodes, the links of coplanar faces and the walks along them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "objects/roofs/RoofFixture_test.h"
#include "objects/roofs/RoofSlope.h"

namespace {

using namespace roof_test;
using Slopes = std::vector<const RoofSlope*>;

// Faces on the four sides of the plan square (0, 0)-(4, 4), anticlockwise.
struct Square : Hand {
  RoofSurf* bottom = Face({0, 0}, {4, 0});
  RoofSurf* right = Face({4, 0}, {4, 4});
  RoofSurf* top = Face({4, 4}, {0, 4});
  RoofSurf* left = Face({0, 4}, {0, 0});
};

struct EdgeCase {
  const char* name;
  std::function<void(Square&)> run;
};

TEST(RoofTopology, EdgeCasesOnSmallNodes) {
  const EdgeCase cases[] = {
      {"the open wedge that wraps around the list",
       [](Square& h) {
         // c and d close at p; between c and d lies the one face right, the
         // wedge from d round to c is open.
         RoofPnt* p = h.Node({2, 2});
         RoofSlope* c = h.Slope(h.Node({4, 0}), h.bottom, h.right, p);
         RoofSlope* d = h.Slope(h.Node({4, 4}), h.right, h.top, p);
         ASSERT_EQ(ListOf(p->slopes), (Slopes{c, d}));
         SSlave<RoofSlope> a;
         SSlave<RoofSlope> b;
         ASSERT_TRUE(p->CalcOpenEdges(a, b));
         EXPECT_EQ(a.Obj(), c);
         EXPECT_EQ(b.Obj(), d);
       }},
      {"a forward slope goes into the wedge, before the first entry",
       [](Square& h) {
         RoofPnt* p = h.Node({2, 2});
         RoofSlope* c = h.Slope(h.Node({4, 0}), h.bottom, h.right, p);
         RoofSlope* d = h.Slope(h.Node({4, 4}), h.right, h.top, p);
         RoofSlope s(9, h.bottom, h.top, BRay2<double>());
         ASSERT_TRUE(p->ConnectStartPntSlopefAcw(*d->cwSurf, *c->acwSurf, s));
         EXPECT_EQ(ListOf(p->slopes), (Slopes{&s, c, d}));
         EXPECT_EQ(s.start.Obj(), p);
         // The wedge is shut now.
         SSlave<RoofSlope> a;
         SSlave<RoofSlope> b;
         EXPECT_FALSE(p->CalcOpenEdges(a, b));
         EXPECT_EQ(p->CalcFwdSlopeCount(), 1);
         EXPECT_EQ(p->FindSlopeFwd().Obj(), &s);
       }},
      {"an insertion into the middle of the list",
       [](Square& h) {
         RoofPnt* p = h.Node({2, 2});
         RoofSlope* c = h.Slope(h.Node({4, 0}), h.bottom, h.right, p);
         RoofSlope* d = h.Slope(h.Node({0, 4}), h.top, h.left, p);
         RoofSlope* e = h.Slope(h.Node({0, 0}), h.left, h.bottom, p);
         // Between c (right beyond it) and d (top before it).
         RoofSlope s(9, h.top, h.right, BRay2<double>());
         ASSERT_TRUE(p->ConnectStartPntSlopefAcw(*h.right, *h.top, s));
         EXPECT_EQ(ListOf(p->slopes), (Slopes{c, &s, d, e}));
       }},
      {"DestroyPathFwd without the node keeps it and its incoming slopes",
       [](Square& h) {
         RoofPnt* p = h.Node({3, 2});
         RoofSlope* c = h.Slope(h.Node({4, 0}), h.bottom, h.right, p);
         RoofSlope* d = h.Slope(h.Node({4, 4}), h.right, h.top, p);
         RoofPnt* q = h.Node({1, 2});
         RoofSlope* ridge = h.Slope(p, h.bottom, h.top, q);
         RoofSlope* after = h.Slope(q, h.left, h.top);
         const SSlave<RoofPnt> keep = RoofSl(*p);
         const SSlave<RoofPnt> gone = RoofSl(*q);
         const SSlave<RoofSlope> r = RoofSl(*ridge);
         const SSlave<RoofSlope> a = RoofSl(*after);
         RoofPnt::DestroyPathFwd(keep, false, h.slopes, h.nodes);
         EXPECT_EQ(keep.Obj(), p);
         EXPECT_EQ(gone.Obj(), nullptr);
         EXPECT_EQ(r.Obj(), nullptr);
         EXPECT_EQ(a.Obj(), nullptr);
         EXPECT_EQ(ListOf(p->slopes), (Slopes{c, d}));
         EXPECT_EQ(c->end.Obj(), p);
         EXPECT_EQ(d->end.Obj(), p);
         ExpectConsistent(h.faces, h.slopes, h.nodes);
       }},
      {"RoofSurfIsEqual stops on a ring of links without b",
       [](Square& h) {
         RoofPnt* owner = h.Node({2, 2});
         Hand::Link(owner, h.right, h.bottom);
         Hand::Link(owner, h.top, h.right);
         Hand::Link(owner, h.bottom, h.top);
         const SSlave<RoofSurf> b = RoofSl(*h.left);
         EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(RoofSl(*h.bottom), b));
         EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(RoofSl(*h.bottom), RoofSl(*h.top)));
         EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(RoofSl(*h.right), RoofSl(*h.right)));
         EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(RoofSl(*h.right), SSlave<RoofSurf>()));
       }},
      {"FindLastSlopeFwd on an open slope, and along a chain",
       [](Square& h) {
         RoofPnt* p = h.Node({4, 0});
         RoofSlope* open = h.Slope(p, h.bottom, h.right);
         EXPECT_EQ(open->FindLastSlopeFwd().Obj(), open);
         RoofPnt* q = h.Node({3, 1});
         RoofSlope* first = h.Slope(h.Node({4, 4}), h.right, h.top, q);
         RoofSlope* second = h.Slope(q, h.bottom, h.top, h.Node({1, 1}));
         EXPECT_EQ(first->FindLastSlopeFwd().Obj(), second);
         RoofSlope* third = h.Slope(second->end.Obj(), h.left, h.top);
         EXPECT_EQ(first->FindLastSlopeFwd().Obj(), third);
       }},
      {"a forward structure in a circle still ends FindLastSlopeFwd",
       [](Square& h) {
         RoofPnt* p = h.Node({1, 1});
         RoofPnt* q = h.Node({3, 1});
         RoofPnt* r = h.Node({2, 3});
         RoofSlope* a = h.Slope(p, h.bottom, h.top, q);
         h.Slope(q, h.right, h.top, r);
         h.Slope(r, h.left, h.top, p);
         EXPECT_NE(a->FindLastSlopeFwd().Obj(), nullptr);
         // DestroyPathFwd takes the circle down once.
         RoofPnt::DestroyPathFwd(RoofSl(*p), true, h.slopes, h.nodes);
         for (int i = 0; i < h.slopes.count; ++i) EXPECT_EQ(h.slopes.items[i], nullptr);
       }},
      {"the coplanar faces between two incoming slopes are linked",
       [](Square& h) {
         // The bottom edge goes on collinearly to (6, 0). Between c and d
         // lie half (c.cwSurf) and bottom (d.acwSurf), coplanar; from d
         // round to c lie left and right.
         RoofSurf* half = h.Face({4, 0}, {6, 0});
         RoofPnt* p = h.Node({2, 2});
         RoofSlope* c = h.Slope(h.Node({6, 0}), h.right, half, p);
         RoofSlope* d = h.Slope(h.Node({0, 0}), h.bottom, h.left, p);
         ASSERT_EQ(ListOf(p->slopes), (Slopes{c, d}));
         SSlave<RoofSlope> a;
         SSlave<RoofSlope> b;
         ASSERT_TRUE(p->CalcOpenEdges(a, b));
         EXPECT_EQ(a.Obj(), d);
         EXPECT_EQ(b.Obj(), c);
         p->RefreshParallel(1e-9);
         ASSERT_EQ(p->connects.count, 1);
         EXPECT_EQ(h.bottom->RightNext(), half);
         EXPECT_EQ(half->LeftNext(), h.bottom);
         EXPECT_EQ(h.left->RightNext(), nullptr);
         EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(RoofSl(*half), RoofSl(*h.bottom)));
         // The linked faces close their wedge; the other one is open.
         ASSERT_TRUE(p->CalcOpenEdges(a, b));
         EXPECT_EQ(a.Obj(), c);
         EXPECT_EQ(b.Obj(), d);
         // A second refresh replaces the faces' links; the node owns both.
         p->RefreshParallel(1e-9);
         EXPECT_EQ(p->connects.count, 2);
         EXPECT_EQ(h.bottom->rightLink.Obj(), p->connects.items[1]);
         // Deleting the node unmerges.
         h.nodes.Replace(nullptr, p->slot);
         EXPECT_EQ(h.bottom->RightNext(), nullptr);
         EXPECT_EQ(half->LeftNext(), nullptr);
         EXPECT_TRUE(c->IsOpen());
       }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Square h;
    c.run(h);
  }
}

// Three levels forward from a node R that keeps its two incoming slopes: R
// -> A and R -> A2, A -> B, with a slope from elsewhere ending at A and one
// ending at B.
TEST(RoofDestroyPathFwd, TakesDownAWholeTreeAndReopensWhatEndedThere) {
  Square h;
  RoofPnt* r = h.Node({3, 1});
  RoofSlope* in1 = h.Slope(h.Node({4, 0}), h.bottom, h.right, r);
  RoofSlope* in2 = h.Slope(h.Node({4, 4}), h.right, h.top, r);
  RoofPnt* a = h.Node({2, 1.5});
  RoofPnt* a2 = h.Node({2.5, 0.5});
  RoofPnt* b = h.Node({1, 2});
  RoofPnt* x = h.Node({0, 0});
  RoofPnt* y = h.Node({0, 4});
  h.Slope(r, h.bottom, h.top, a);
  h.Slope(r, h.bottom, h.right, a2);
  h.Slope(a, h.left, h.top, b);
  RoofSlope* intoA = h.Slope(x, h.left, h.bottom, a);
  RoofSlope* intoB = h.Slope(y, h.top, h.left, b);
  h.Slope(b, h.bottom, h.left);
  ASSERT_EQ(h.slopes.count, 8);
  const std::vector<SSlave<RoofPnt>> dead = {RoofSl(*a), RoofSl(*a2), RoofSl(*b)};

  RoofPnt::DestroyPathFwd(RoofSl(*r), false, h.slopes, h.nodes);

  EXPECT_EQ(ListOf(r->slopes), (Slopes{in1, in2}));
  int slopesLeft = 0;
  for (int i = 0; i < h.slopes.count; ++i) slopesLeft += h.slopes.items[i] != nullptr;
  EXPECT_EQ(slopesLeft, 4);
  for (const SSlave<RoofPnt>& n : dead) EXPECT_EQ(n.Obj(), nullptr);
  EXPECT_EQ(h.nodes.items[r->slot], r);
  EXPECT_EQ(h.nodes.items[x->slot], x);
  // What ended at a deleted node is open again and still listed at its
  // start and on its faces.
  EXPECT_TRUE(intoA->IsOpen());
  EXPECT_TRUE(intoB->IsOpen());
  EXPECT_EQ(ListOf(x->slopes), Slopes{intoA});
  ExpectConsistent(h.faces, h.slopes, h.nodes);
}

TEST(RoofMergeTwoPnt, MovesPsSlopesIntoQsListRotatedAndAfterTheFace) {
  Square h;
  RoofPnt* p = h.Node({2, 2});
  RoofPnt* q = h.Node({2, 2.0005});
  // p: two incoming and one forward slope; the second incoming's cw face
  // seen from p (its acwSurf) is top, so p's list turns by 1.
  RoofSlope* p0 = h.Slope(h.Node({4, 0}), h.bottom, h.right, p);
  RoofSlope* p1 = h.Slope(h.Node({4, 4}), h.top, h.left, p);
  RoofSlope* p2 = h.Slope(p, h.right, h.bottom);
  // q: its first entry's acw face seen from q (an incoming one's cwSurf) is
  // left, its second's is top: p's entries go in after the second.
  RoofSlope* q0 = h.Slope(h.Node({0, 0}), h.bottom, h.left, q);
  RoofSlope* q1 = h.Slope(h.Node({0, 4}), h.left, h.top, q);
  RoofSlope* q2 = h.Slope(q, h.left, h.right);
  const SSlave<RoofPnt> ps = RoofSl(*p);
  const SSlave<RoofPnt> qs = RoofSl(*q);
  RoofPnt::MergeTwoPntAcw(ps, qs, SSlave<RoofSurf>(), RoofSl(*h.top), h.nodes);
  // Rotated by a = 1: [p2, p0, p1], inserted at b = 2.
  EXPECT_EQ(ListOf(q->slopes), (Slopes{q0, q1, p2, p0, p1, q2}));
  EXPECT_EQ(p->slopes.count, 0);
  EXPECT_EQ(h.nodes.items[p->slot], p) << "p stays in the container";
  EXPECT_EQ(p0->end.Obj(), q);
  EXPECT_EQ(p1->end.Obj(), q);
  EXPECT_EQ(p2->start.Obj(), q);
  ExpectConsistent(h.faces, h.slopes, h.nodes);
}

TEST(RoofMergeTwoPnt, NoFaceMatchesOrAnEmptyTarget) {
  struct Case {
    const char* name;
    bool emptyTarget;
    Slopes (*want)(const Slopes& p, const Slopes& q);
  };
  const Case cases[] = {
      // a = -1 turns p's list by n - 1; b = 0 puts it first.
      {"no face matches", false,
       [](const Slopes& p, const Slopes& q) { return Slopes{p[1], p[2], p[0], q[0]}; }},
      {"an empty target list", true,
       [](const Slopes& p, const Slopes&) { return Slopes{p[1], p[2], p[0]}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Square h;
    RoofPnt* p = h.Node({2, 2});
    RoofPnt* q = h.Node({2, 2});
    const Slopes ps = {h.Slope(h.Node({4, 0}), h.bottom, h.right, p), h.Slope(h.Node({4, 4}), h.right, h.top, p),
                       h.Slope(p, h.top, h.bottom)};
    Slopes qs;
    if (!c.emptyTarget) qs.push_back(h.Slope(h.Node({0, 0}), h.left, h.bottom, q));
    RoofPnt::MergeTwoPntAcw(RoofSl(*p), RoofSl(*q), SSlave<RoofSurf>(), RoofSl(*h.left), h.nodes);
    EXPECT_EQ(ListOf(q->slopes), c.want(ps, qs));
    ExpectConsistent(h.faces, h.slopes, h.nodes);
  }
}

// A chain of links from bottom runs into the ring right -> top -> left ->
// right, which does not hold bottom: every walk along it must end.
TEST(RoofRegression, RoofLinkRingStops) {
  Square h;
  RoofSurf* far = h.Face({5, 5}, {6, 5});
  RoofPnt* owner = h.Node({2, 2});
  Hand::Link(owner, h.right, h.bottom);  // bottom -> right, leftwards
  Hand::Link(owner, h.top, h.right);
  Hand::Link(owner, h.left, h.top);
  Hand::Link(owner, h.right, h.left);
  // Rightwards the last link made a ring right -> left -> top -> right;
  // bottom leads into it without being linked back.
  auto* into = new RoofConnect(RoofSl(*h.bottom), RoofSl(*h.right));
  owner->connects.items = MoveItemToCont(owner->connects.items, owner->connects.count, owner->connects.capacity, into, 4);
  h.bottom->rightLink = into;
  ASSERT_EQ(h.bottom->LeftNext(), h.right);
  ASSERT_EQ(h.left->LeftNext(), h.right);
  ASSERT_EQ(h.bottom->RightNext(), h.right);
  ASSERT_EQ(h.top->RightNext(), h.right);
  EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(RoofSl(*h.bottom), RoofSl(*far)));
  EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(RoofSl(*h.bottom), RoofSl(*h.top)));
  // Every face's last slope on either side is closed: no open slope.
  for (RoofSurf* f : {h.bottom, h.right, h.top, h.left}) h.Slope(h.Node({1, 1}), f, f, h.Node({2, 1}));
  EXPECT_EQ(h.bottom->CalcLeftOpenSlope().Obj(), nullptr);
  EXPECT_EQ(h.bottom->CalcRightOpenSlope().Obj(), nullptr);
  // An open slope on a face of the ring is found.
  RoofSlope* open = h.Slope(h.Node({3, 3}), h.right, h.top);
  EXPECT_EQ(h.bottom->CalcLeftOpenSlope().Obj(), open);
}

TEST(RoofRegression, RoofEmptyFaceList) {
  Square h;
  EXPECT_EQ(h.bottom->CalcLeftOpenSlope().Obj(), nullptr);
  EXPECT_EQ(h.bottom->CalcRightOpenSlope().Obj(), nullptr);
  // An empty list ends the walk even where a linked face has an open slope.
  RoofPnt* owner = h.Node({2, 2});
  Hand::Link(owner, h.right, h.bottom);
  h.Slope(h.Node({3, 3}), h.left, h.right);
  EXPECT_EQ(h.bottom->CalcLeftOpenSlope().Obj(), nullptr);
  RoofSlope* open = h.Slope(h.Node({3, 3}), h.left, h.bottom);
  EXPECT_EQ(h.bottom->CalcLeftOpenSlope().Obj(), open);
}

// A forward chain as long as a large footprint's corner count, deleted from
// its first node: a recursion this deep overflows the stack under the
// sanitizers.
TEST(RoofRegression, RoofDeepForwardChain) {
  constexpr int kLength = 100000;
  Square h;
  RoofSurf* sides[2] = {h.bottom, h.top};
  RoofPnt* first = h.Node({0, 0});
  RoofSlope* in = h.Slope(h.Node({-1, 0}), h.left, h.bottom, first);
  RoofPnt* at = first;
  for (int i = 1; i <= kLength; ++i) {
    RoofPnt* next = h.Node({i * 1e-3, 0});
    h.Slope(at, sides[i & 1], sides[(i + 1) & 1], next);
    at = next;
  }
  RoofSlope* loose = h.Slope(h.Node({1, 1}), h.right, h.top, at);
  RoofPnt::DestroyPathFwd(RoofSl(*first), false, h.slopes, h.nodes);
  int live = 0;
  for (int i = 0; i < h.slopes.count; ++i) live += h.slopes.items[i] != nullptr;
  EXPECT_EQ(live, 2);
  EXPECT_TRUE(loose->IsOpen());
  EXPECT_EQ(ListOf(first->slopes), Slopes{in});
  EXPECT_EQ(ListOf(h.bottom->rightSlopes), Slopes{});
  ExpectConsistent(h.faces, h.slopes, h.nodes);
}

// The wedge after c is bounded by right (c's face anticlockwise of it, seen
// from p) and top (d's face clockwise of it); e has right anticlockwise of
// it too, later in the list, so the last index of right does not lie just
// before top's: the slope is refused, left without a start, and the list is
// unchanged.
TEST(RoofRegression, RoofRefusedWedge) {
  Square h;
  RoofPnt* p = h.Node({2, 2});
  RoofSlope* c = h.Slope(h.Node({4, 0}), h.bottom, h.right, p);
  RoofSlope* d = h.Slope(h.Node({4, 4}), h.top, h.left, p);
  RoofSlope* e = h.Slope(h.Node({0, 0}), h.left, h.right, p);
  RoofSlope s(9, h.top, h.right, BRay2<double>());
  EXPECT_FALSE(p->ConnectStartPntSlopefAcw(*h.right, *h.top, s));
  EXPECT_EQ(s.start.Obj(), nullptr);
  EXPECT_EQ(ListOf(p->slopes), (Slopes{c, d, e}));
  // The wedge after d (left on both sides) is taken.
  EXPECT_TRUE(p->ConnectStartPntSlopefAcw(*h.left, *h.left, s));
  EXPECT_EQ(s.start.Obj(), p);
  EXPECT_EQ(ListOf(p->slopes), (Slopes{c, d, &s, e}));
}

}  // namespace
