/*
 * Checks the merge on small hand-built objects: the point grouping alone first, then whole
 * operations on curves and quads. The helpers add points first and then elements that name them by
 * index. Nearly every test then calls AllocPntTopo, which the operation needs, and builds the
 * operation, whose constructor does all the work. What follows only reads its results: surviving
 * elements and points, the group tables, the remaining edges and what Draw sent to a recording
 * viewport.
 */
#include "geometry/nurbs/MergeNurbs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/Quad.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::SegPoints;
using V3 = Vec3<double>;
using Op = MergeNurbs<double>;
using Segs = std::vector<std::vector<int>>;

// A float literal widened to double. Points placed at 0 and at kTol differ by exactly this value,
// because subtracting zero does not round, so the "exactly the tolerance" cases sit right on the
// strict bound.
constexpr double kTol = static_cast<double>(1e-5f);
// Bits 1 to 7. The surface kinds take bits 2 to 7, and bit 1 lets the mask pick curves as well.
constexpr f_Elem kAll = 0xFE;

int AddPnt(N& n, const V3& p) { return n.points.AddNewPoint(p, 8); }

// The indices name points already in n, so the points have to be added before the curve.
void AddCurve(N& n, std::initializer_list<int> idx, bool closed) {
  DynamicArray<int> list;
  for (int i : idx) list.Add(i, 8);
  auto* c = new NurbsCurve<double>(n.points, list, closed);
  c->RefreshBoxRecur();
  AddElem(n, c);
}

// The corners are given in order round the quad. The box is refreshed because the surface merge
// only compares surfaces whose boxes overlap.
void AddQuad(N& n, int a, int b, int c, int d) {
  auto* q = new Quad<double>(n.points, nullptr, Vec4<int>(a, b, c, d));
  q->RefreshBox();
  AddElem(n, q);
}

// Four points of the unit square in z = 0, offset by o.
std::vector<int> Square(N& n, const V3& o = V3(0, 0, 0)) {
  // Each call adds new points, so two calls on an empty object give indices 0 to 3 and 4 to 7 over
  // the same four places.
  std::vector<int> out;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) out.push_back(AddPnt(n, p + o));
  return out;
}

// Valid for curve elements only, as the cast is unchecked. It evaluates the segment rather than
// reading the point table, so it shows whether the segment itself follows a moved point.
V3 SegStart(const Element<double>& e, int s) {
  const BaseSegment<double>& seg = *static_cast<const BaseCurve<double>&>(e).Seg().items[s];
  V3 p;
  seg.CalcPnt(p, seg.StartT());
  return p;
}

DynamicArray<int> List(std::initializer_list<int> v) {
  DynamicArray<int> out;
  for (int i : v) out.Add(i, 8);
  return out;
}

// Points 0, 1 and 4 lie at the origin, 2 and 3 at x = 5, and 5 exactly one tolerance from the
// origin. The calls build on each other, so their order matters: once {2, 3} exists, group {0, 1}
// can no longer grow.
TEST(MergePnts, MergesOnlyStrictlyCoincidentPointsIntoTheLastGroup) {
  N n;
  for (const V3& p : {V3(0, 0, 0), V3(0, 0, 0), V3(5, 0, 0), V3(5, 0, 0), V3(0, 0, 0), V3(kTol, 0, 0)}) AddPnt(n, p);
  MergePnts<double> m;
  EXPECT_FALSE(m.Merge2Pnt(n.points, 0, 0, kTol));  // a point with itself
  EXPECT_FALSE(m.Merge2Pnt(n.points, 0, 1, 0));     // tolerance 0 never holds
  EXPECT_FALSE(m.Merge2Pnt(n.points, 0, 5, kTol));  // exactly tol apart
  EXPECT_TRUE(m.Merge2Pnt(n.points, 0, 1, kTol));
  EXPECT_TRUE(m.Merge2Pnt(n.points, 2, 3, kTol));
  // Point 4 coincides with group 0, which is no longer the last group.
  EXPECT_FALSE(m.Merge2Pnt(n.points, 0, 4, kTol));
  EXPECT_FALSE(m.Merge2Pnt(n.points, 2, 1, kTol));  // 1 is grouped already
  // There are only six points, so index 99 must be refused without changing the tables.
  EXPECT_FALSE(m.Merge2Pnt(n.points, 0, 99, kTol));
  ASSERT_EQ(m.groups.count, 2);
  EXPECT_EQ(std::vector<int>(m.members.begin(), m.members.end()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(m.Group(4), -1);
  EXPECT_EQ(m.First(3), 2);
  EXPECT_EQ(m.First(4), 4);
}

// The sorted search tries exactly the pairs the plain loop would, in the
// same order: the groups, their first members and their members agree.
TEST(MergePnts, SortedPairSearchGivesThePlainLoopsGroups) {
  N n;
  std::uint64_t state = 12345;
  // A fixed seed makes each run use the same points. The value is taken from the high bits because
  // the low bits of such a generator repeat after short periods.
  auto next = [&](int m) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(m));
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < 400; ++i) {
    // A coarse grid, so that many points coincide, with offsets around the
    // tolerance and a few points that coincide with nothing.
    const double jitter = (next(5) - 2) * 0.6 * kTol;
    // The x offsets are -1.2, -0.6, 0, 0.6 and 1.2 tolerances. Neighbouring offsets coincide, but
    // offsets two steps apart do not, so A may match B and B match C while A misses C. The groups
    // then depend on the order in which pairs are tried, which is what the comparison is after.
    V3 p(next(6) + jitter, next(3), next(2) * 0.5 + (next(4) == 0 ? 0.9 * kTol : 0));
    // NaN has no place in an ordering by x, so these points test that the sort copes with them.
    if (next(50) == 0) p.x = nan;
    AddPnt(n, p);
  }
  DynamicArray<int> cand;
  // 7 and 400 share no factor, so every index appears once, in the order 0, 7, 14 and so on up to
  // 399, then 6. List order thus differs from index order, and a search that followed indices
  // would give other groups.
  for (int i = 0; i < n.points.pnt.count; ++i) cand.Add((i * 7) % n.points.pnt.count, 400);
  // One own candidate, some of them, and the whole list.
  for (int own : {1, 57, 400}) {
    SCOPED_TRACE(own);
    MergePnts<double> fast;
    fast.TryPairs(n.points, cand, own, kTol);
    MergePnts<double> plain;
    for (int e = 0; e < own; ++e) {
      // A candidate that an earlier one has drawn into its group does not start a search of its
      // own.
      if (plain.Group(cand.items[e]) >= 0) continue;
      for (int c = e + 1; c < cand.count; ++c) plain.Merge2Pnt(n.points, cand.items[e], cand.items[c], kTol);
    }
    // Two empty results would agree without proving anything, so groups are demanded. With a
    // single own candidate there may be no partner, hence the exception.
    EXPECT_TRUE(own == 1 || plain.groups.count > 0);
    ASSERT_EQ(fast.groups.count, plain.groups.count);
    EXPECT_EQ(std::vector<int>(fast.members.begin(), fast.members.end()),
              std::vector<int>(plain.members.begin(), plain.members.end()));
    for (int g = 0; g < plain.groups.count; ++g) {
      EXPECT_EQ(fast.groups.items[g].start, plain.groups.items[g].start);
      EXPECT_EQ(fast.groups.items[g].count, plain.groups.items[g].count);
    }
  }
}

// Points 1 and 2 are the facing ends of two curves, and the gap between them decides the outcome.
// A merge leaves 3 of the 4 points; a gap of one full tolerance on a single axis keeps all 4.
TEST(MergeNurbs, CurveEndsMergeOnlyWhenEveryCoordinateIsWithinTheTolerance) {
  struct Case {
    const char* name;
    V3 gap;
    int points;
  } cases[] = {
      {"half the tolerance on each axis", V3(0.5 * kTol, 0.5 * kTol, 0.5 * kTol), 3},
      {"exactly the tolerance on x", V3(kTol, 0, 0), 4},
      {"exactly the tolerance on z", V3(0, 0, kTol), 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    N n;
    AddPnt(n, V3(-1, 0, 0));
    AddPnt(n, V3(0, 0, 0));
    AddPnt(n, k.gap);
    AddPnt(n, V3(1, 0, 0));
    AddCurve(n, {0, 1}, false);
    AddCurve(n, {2, 3}, false);
    n.AllocPntTopo();
    Op op(n, kAll, MergeFlag_Pnt, kTol);
    ASSERT_EQ(op.elements.count, 2);
    EXPECT_EQ(op.points.pnt.count, k.points);
    const Segs a = SegPoints(*op.elements.items[0]);
    const Segs b = SegPoints(*op.elements.items[1]);
    // The last point of the first curve and the first point of the second must be one index
    // exactly when a merge is expected.
    EXPECT_EQ(a[0][1] == b[0][0], k.points == 3);
    if (k.points == 3) {
      // The survivor is the first curve's end, and the second curve now
      // starts there too.
      EXPECT_EQ(op.points.pnt.items[b[0][0]].pos, V3(0, 0, 0));
      EXPECT_EQ(SegStart(*op.elements.items[1], 0), V3(0, 0, 0));
    }
    EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0, 1}));
    EXPECT_EQ(op.outEtps.count, 2);
  }
}

TEST(MergeNurbs, ThreeCoincidentEndsFormOneGroupDrawnWithItsCount) {
  N n;
  const V3 x(3, 2, 1);
  // Curve i runs from point 2i to point 2i + 1, so the coincident ends are points 1, 3 and 5,
  // while the starts lie apart.
  for (int i = 0; i < 3; ++i) {
    AddPnt(n, V3(i, 5, 0));
    AddPnt(n, x);
    AddCurve(n, {2 * i, 2 * i + 1}, false);
  }
  n.AllocPntTopo();
  Op op(n, kAll, MergeFlag_Pnt | MergeFlag_Edg, kTol);
  ASSERT_EQ(op.pnts.groups.count, 1);
  EXPECT_EQ(op.pnts.groups.items[0].count, 3);
  EXPECT_EQ(op.pnts.members.items[0], 1);
  // Six points less the two that gave way to point 1.
  EXPECT_EQ(op.points.pnt.count, 4);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  ASSERT_EQ(vp.pnts.size(), 1u);
  EXPECT_EQ(vp.pnts[0].p, x);
  EXPECT_EQ(vp.pnts[0].brush, 2);
  ASSERT_EQ(vp.textsUp.size(), 1u);
  EXPECT_EQ(vp.textsUp[0].text, "3");
  EXPECT_EQ(vp.textsUp[0].p, x);
  EXPECT_EQ(vp.textsUp[0].pixels, 10);
  EXPECT_EQ(vp.textsUp[0].col, 1);
}

// The second curve has its own points 4 to 7 over the places of points 0 to 3. Points must
// therefore be grouped before any of its segments can be recognised as duplicates. In the first
// case it runs 6, 7, 4, 5, which becomes 2, 3, 0, 1 through the groups.
TEST(MergeNurbs, DuplicateCurvesAreDroppedWhateverTheirStartOrDirection) {
  struct Case {
    const char* name;
    std::vector<int> second;  // positions of the square the second curve runs through
    bool closed;
  } cases[] = {
      {"closed loop from another start", {2, 3, 0, 1}, true},
      {"closed loop the other way round", {0, 3, 2, 1}, true},
      {"open curve backwards", {3, 2, 1, 0}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    N n;
    const std::vector<int> a = Square(n);
    const std::vector<int> b = Square(n);  // its own points over the same places
    AddCurve(n, {a[0], a[1], a[2], a[3]}, k.closed);
    DynamicArray<int> idx;
    // The positions are looked up in b; using a would share the points and leave nothing to merge.
    for (int i : k.second) idx.Add(b[i], 4);
    auto* c = new NurbsCurve<double>(n.points, idx, k.closed);
    c->RefreshBoxRecur();
    AddElem(n, c);
    n.AllocPntTopo();
    Op op(n, kAll, MergeFlag_Pnt | MergeFlag_Edg, kTol);
    // The second curve loses all its segments and so leaves no element behind.
    ASSERT_EQ(op.elements.count, 1);
    const auto& cur = static_cast<const BaseCurve<double>&>(*op.elements.items[0]);
    EXPECT_EQ(cur.SegCount(), k.closed ? 4 : 3);
    EXPECT_EQ(cur.closed, k.closed);
    EXPECT_EQ(op.points.pnt.count, 4);
    // Every surviving segment has exactly one twin, which makes one group per segment.
    EXPECT_EQ(op.edgGroups.count, cur.SegCount());
    EXPECT_EQ(op.outEtps.count, cur.SegCount());
    for (const SurfEdgTopo& e : op.outEtps) EXPECT_EQ(e.elem, 0);
  }
}

TEST(MergeNurbs, ClosedEdgesCompareFromTheMatchingOffsetAndBackwards) {
  N n;
  for (int i = 0; i < 6; ++i) AddPnt(n, V3(i, 0, 0));
  AddPnt(n, V3(0, 0, 0));  // 6 coincides with 0
  // Only points along selected edges are grouped, so this curve exists to bring 0 and 6 into one
  // group. Points 1 to 5 stay without a group.
  AddCurve(n, {0, 6}, false);
  n.AllocPntTopo();
  Op op(n, kAll, MergeFlag_Pnt, kTol);
  ASSERT_EQ(op.pnts.Group(6), op.pnts.Group(0));
  // Take {0, 1, 2, 3} against {3, 6, 1, 2}: 6 shares a group with 0, so the comparison starts at
  // place 1 and reads 6, 1, 2, 3. All places match, one of them only through the group, hence
  // Merge and not Same. An open list gets no such shift, so {2, 3, 0, 1} fails both forward and
  // backward.
  struct Case {
    const char* name;
    DynamicArray<int> a, b;
    bool closed;
    e_MergeEdgRes res;
  } cases[] = {
      {"same start", List({0, 1, 2, 3}), List({0, 1, 2, 3}), true, MergeEdgRes_Same},
      {"closed, other start", List({0, 1, 2, 3}), List({2, 3, 0, 1}), true, MergeEdgRes_Same},
      {"closed, other way", List({0, 1, 2, 3}), List({2, 1, 0, 3}), true, MergeEdgRes_Same},
      {"closed, through a merged point", List({0, 1, 2, 3}), List({3, 6, 1, 2}), true, MergeEdgRes_Merge},
      {"open, shifted", List({0, 1, 2, 3}), List({2, 3, 0, 1}), false, MergeEdgRes_Different},
      {"open, backwards", List({0, 1, 2}), List({2, 1, 6}), false, MergeEdgRes_Merge},
      {"different lengths", List({0, 1}), List({0, 1, 2}), false, MergeEdgRes_Different},
      {"different points", List({0, 1}), List({0, 4}), false, MergeEdgRes_Different},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(op.Is2EdgMerged(k.a, k.b, k.closed), k.res);
  }
}

TEST(MergeNurbs, CurveSegmentOnASurfaceEdgeIsDropped) {
  N n;
  const std::vector<int> s = Square(n);
  AddQuad(n, s[0], s[1], s[2], s[3]);
  const int extra = AddPnt(n, V3(2, 0, 0));
  AddCurve(n, {s[0], s[1], extra}, false);  // its first segment lies on the quad's edge
  n.AllocPntTopo();
  Op op(n, kAll, MergeFlag_Pnt | MergeFlag_Edg, kTol);
  ASSERT_EQ(op.elements.count, 2);
  EXPECT_EQ(op.elements.items[0]->Type(), ElemType_Quad);
  const auto& rest = static_cast<const BaseCurve<double>&>(*op.elements.items[1]);
  // The segment from s[0] to s[1] is gone, and the one ending at the extra point is left.
  ASSERT_EQ(rest.SegCount(), 1);
  EXPECT_EQ(op.points.pnt.items[rest.Seg().items[0]->Pnt(1)].pos, V3(2, 0, 0));
  // The quad's four edges and the curve's remaining segment.
  EXPECT_EQ(op.outEtps.count, 5);
}

// Both quads name the same two points along their common edge, so it is one edge already and no
// group is made. The point count stays at 4 + 4 - 2 = 6.
TEST(MergeNurbs, SurfacesSharingAnEdgeThroughTheSamePointsAreNotEdgeMerged) {
  nurbs_test::TwoQuads f;
  Op op(f.n, kAll, MergeFlag_Pnt | MergeFlag_Edg, kTol);
  EXPECT_EQ(op.edgGroups.count, 0);
  EXPECT_EQ(op.elements.count, 2);
  EXPECT_EQ(op.points.pnt.count, 6);
}

TEST(MergeNurbs, SurfaceMergeKeepsTheFirstOfSurfacesOverTheSamePoints) {
  struct Case {
    const char* name;
    int flags;
    int elements;
  } cases[] = {
      {"with surfaces", MergeFlag_Pnt | MergeFlag_Edg | MergeFlag_Sur, 1},
      {"without", MergeFlag_Pnt | MergeFlag_Edg, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    N n;
    const std::vector<int> s = Square(n);
    AddQuad(n, s[0], s[1], s[2], s[3]);
    // The same corners from another start, so surfaces must match regardless of where their
    // outline begins.
    AddQuad(n, s[1], s[2], s[3], s[0]);
    n.AllocPntTopo();
    Op op(n, kAll, k.flags, kTol);
    EXPECT_EQ(op.elements.count, k.elements);
    geom_test::RecordingViewport<double> vp;
    op.Draw(vp);
    if (k.flags & MergeFlag_Sur) {
      ASSERT_EQ(op.surGroups.count, 1);
      EXPECT_EQ(op.surMembers.items[0], 0);
      ASSERT_EQ(vp.texts.size(), 1u);
      EXPECT_EQ(vp.texts[0].text, "2");
      // Only the surviving surface's edges remain named.
      EXPECT_EQ(op.outEtps.count, 4);
    }
  }
}

// A surface merge whose edit elements are not the first elements of the
// input compares the edit elements and reads its tables by input index.
TEST(MergeNurbs, SurfaceMergeOfEditElementsBehindOthersMergesThatPair) {
  N n;
  // This curve takes element index 0 and is never selected. Positions in the edit list (0, 1)
  // therefore differ from input indices (2, 1), and a mix-up of the two would show.
  const int far0 = AddPnt(n, V3(50, 50, 0));
  const int far1 = AddPnt(n, V3(51, 50, 0));
  AddCurve(n, {far0, far1}, false);
  const std::vector<int> s = Square(n);
  AddQuad(n, s[0], s[1], s[2], s[3]);  // element 1
  AddQuad(n, s[2], s[3], s[0], s[1]);  // element 2, the same points
  n.AllocPntTopo();
  DynamicArray<SurfEdgTopo> edges;
  edges.Add(SurfEdgTopo{2, 0, 0, -1}, 2);
  edges.Add(SurfEdgTopo{1, 0, 0, -1}, 2);
  Op op(n, edges, MergeFlag_Pnt | MergeFlag_Edg | MergeFlag_Sur, kTol);
  // Edit elements come in the order the edge list first names them, not by index.
  ASSERT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{2, 1}));
  ASSERT_EQ(op.surGroups.count, 1);
  EXPECT_EQ(op.surGroup.items[0], -1);
  EXPECT_EQ(op.surGroup.items[1], 0);
  EXPECT_EQ(op.surGroup.items[2], 0);
  EXPECT_EQ(op.surMembers.items[0], 2);  // the first edit element survives
  // One quad gave way to the other, and the unselected curve is not carried into the result.
  ASSERT_EQ(op.elements.count, 1);
  EXPECT_EQ(op.elements.items[0]->Type(), ElemType_Quad);
}

TEST(MergeNurbs, NoFlagsCopiesTheSelectedElementsThrough) {
  N n;
  AddPnt(n, V3(0, 0, 0));
  AddPnt(n, V3(1, 0, 0));
  AddPnt(n, V3(1, 0, 0));
  AddPnt(n, V3(2, 0, 0));
  AddCurve(n, {0, 1}, false);
  AddCurve(n, {2, 3}, false);
  // A duplicate of curve 0 over the very same points. Together with the coincident points 1 and 2
  // it offers work for each kind of merge except surfaces, and none may happen.
  AddCurve(n, {0, 1}, false);
  n.AllocPntTopo();
  Op op(n, kAll, MergeFlag_None, kTol);
  EXPECT_EQ(op.elements.count, 3);
  EXPECT_EQ(op.points.pnt.count, 4);
  EXPECT_EQ(op.pnts.groups.count, 0);
  EXPECT_EQ(op.edgGroups.count, 0);
  EXPECT_EQ(op.outEtps.count, 3);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.pnts.empty() && vp.texts.empty() && vp.textsUp.empty() && vp.lines.empty());
}

TEST(MergeNurbs, EmptySelectionAndNaNPointsChangeNothing) {
  N n;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AddPnt(n, V3(nan, 0, 0));
  AddPnt(n, V3(nan, 0, 0));
  AddPnt(n, V3(1, 0, 0));
  AddCurve(n, {0, 2}, false);
  AddCurve(n, {1, 2}, false);
  n.AllocPntTopo();
  // All flags are set, so the empty edge list alone has to stop every step.
  Op none(n, DynamicArray<SurfEdgTopo>(), MergeFlag_Pnt | MergeFlag_Edg | MergeFlag_Sur, kTol);
  EXPECT_EQ(none.elements.count, 0);
  EXPECT_EQ(none.editElemI.count, 0);
  Op op(n, kAll, MergeFlag_Pnt | MergeFlag_Edg, kTol);
  EXPECT_EQ(op.pnts.Group(0), -1);  // NaN coincides with nothing
  // The curves share point 2, but their starts never coincide, so neither is a duplicate of the
  // other.
  EXPECT_EQ(op.elements.count, 2);
}

}  // namespace
