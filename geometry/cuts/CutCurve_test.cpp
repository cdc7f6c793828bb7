/*
 * Checks division, inside tests and curve crossings on small polylines whose results can be worked
 * out by hand. Helpers build the polylines and read the ends of a result, and the tests mostly run
 * tables of cases. A new cut state is made per case, because cuts stay in it and would spill into
 * the next one.
 */
#include "geometry/cuts/CutCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 0.001;

// A polyline through pts (closed: back to the first), point i named i.
std::unique_ptr<NurbsCurve<double>> Poly(const Points<double>& store, const std::vector<V3>& pts, bool closed) {
  auto c = std::make_unique<NurbsCurve<double>>(store);
  const int n = static_cast<int>(pts.size());
  // A closed polyline has one more segment, from the last point to the first; for it k wraps to 0,
  // as with n = 4 and i = 3.
  const int segs = closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    const int k = (i + 1) % n;
    // The curve takes over the new segment, so nothing here deletes it.
    c->MoveSegBB(new LineSegment<double>(pts[i], pts[k], i, k, -1), segs);
  }
  c->closed = closed;
  return c;
}

// Needs a curve with at least one segment, which the tests ensure by checking counts first.
V3 StartOf(const BaseCurve<double>& c) {
  V3 p;
  c.Seg().items[0]->CalcPnt(p, c.Seg().items[0]->StartT());
  return p;
}
V3 EndOf(const BaseCurve<double>& c) {
  const BaseSegment<double>& s = *c.Seg().items[c.SegCount() - 1];
  V3 p;
  s.CalcPnt(p, s.EndT());
  return p;
}

// Segment 0 is the bottom side, 1 the right, 2 the top and 3 the left, which runs back to the
// origin. The cut positions and expected ids below rely on this order.
const std::vector<V3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(CutCurve, DivideOpenCurve) {
  Points<double> store;
  auto c = Poly(store, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  struct Case {
    const char* name;
    bool cut;
    std::vector<int> segsPerCurve;
  } cases[] = {
      {"no cuts", false, {3}},
      {"one interior cut", true, {2, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CutCurve<double> cc(*c);
    // The cut halves segment 1, so the first curve gets segment 0 and one half, the second the
    // other half and segment 2: two segments each.
    if (k.cut) cc.AddCutThreshold(SegCutLeg<double>(V3(1.5, 0, 0), 0.5), 1, kTol);
    Container<BaseCurve<double>> out;
    cc.Divide(store, out, CutCurFlag_Pieces, kTol);
    // A fatal check, since the loop below indexes segsPerCurve by the output count.
    ASSERT_EQ(out.count, static_cast<int>(k.segsPerCurve.size()));
    for (int i = 0; i < out.count; ++i) EXPECT_EQ(out.items[i]->SegCount(), k.segsPerCurve[i]);
    if (k.cut) {
      EXPECT_EQ(EndOf(*out.items[0]), V3(1.5, 0, 0));
      EXPECT_EQ(StartOf(*out.items[1]), V3(1.5, 0, 0));
    }
    EXPECT_EQ(c->SegCount(), 3);  // the source keeps its segments
  }
}

TEST(CutCurve, DivideClosedSquare) {
  Points<double> store;
  auto sq = Poly(store, kSquare, true);
  struct Case {
    const char* name;
    int flags;
    std::vector<int> segsPerCurve;
  } cases[] = {
      {"pieces", CutCurFlag_Pieces, {3, 3}},
      {"one curve", CutCurFlag_None, {6}},
      {"ids", CutCurFlag_SegId, {6}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CutCurve<double> cc(*sq);
    // Cuts in the middle of the bottom and top sides turn four segments into six. Without the
    // pieces flag they stay in one curve, but it comes out open.
    cc.AddCutThreshold(SegCutLeg<double>(V3(0.5, 0, 0), 0.5), 0, kTol);
    cc.AddCutThreshold(SegCutLeg<double>(V3(0.5, 1, 0), 0.5), 2, kTol);
    Container<BaseCurve<double>> out;
    cc.Divide(store, out, k.flags, kTol);
    ASSERT_EQ(out.count, static_cast<int>(k.segsPerCurve.size()));
    for (int i = 0; i < out.count; ++i) {
      EXPECT_EQ(out.items[i]->SegCount(), k.segsPerCurve[i]);
      EXPECT_FALSE(out.items[i]->closed);
    }
    if (k.flags & CutCurFlag_Pieces) {
      // The first runs from the cut in segment 2 through the closing joint.
      EXPECT_EQ(StartOf(*out.items[0]), V3(0.5, 1, 0));
      EXPECT_EQ(EndOf(*out.items[0]), V3(0.5, 0, 0));
      EXPECT_EQ(StartOf(*out.items[1]), V3(0.5, 0, 0));
    }
    if (k.flags & CutCurFlag_SegId) {
      // Segments 0 and 2 are halved, so their ids appear twice.
      const int ids[6] = {0, 0, 1, 2, 2, 3};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(out.items[0]->Seg().items[i]->id, ids[i]);
    }
  }
}

TEST(CutCurve, IsPntInsideBB) {
  Points<double> store;
  auto sq = Poly(store, kSquare, true);
  // The same points without the closing side: the centre must be refused although it lies in the
  // box.
  auto open = Poly(store, kSquare, false);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    const NurbsCurve<double>* c;
    V3 p;
    e_PAxis axis;
    bool inside;
  } cases[] = {
      {"centre", sq.get(), {0.5, 0.5, 0}, PAXIS_PZ, true},
      {"off centre, other depth", sq.get(), {0.3, 0.7, 4}, PAXIS_PZ, true},
      {"on the boundary", sq.get(), {1, 0.5, 0}, PAXIS_PZ, false},
      {"outside the box", sq.get(), {2, 0.5, 0}, PAXIS_PZ, false},
      {"open curve", open.get(), {0.5, 0.5, 0}, PAXIS_PZ, false},
      {"NaN", sq.get(), {nan, 0.5, 0}, PAXIS_PZ, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The probe from the centre runs to (1.1, 1.1) and so passes through the corner (1, 1), where
    // two sides meet; it must still count as an odd crossing. The boundary point lies on its own
    // first crossing, at distance 0, which is below the tolerance.
    CutCurve<double> cc(*k.c);
    EXPECT_EQ(cc.IsPntInsideBB(k.p, k.axis, kTol), k.inside);
  }
  // The triangle starts at (0.25, 0.25), well inside the square, and only that point is tested.
  auto inner = Poly(store, {{0.25, 0.25, 0}, {0.75, 0.25, 0}, {0.75, 0.75, 0}}, true);
  CutCurve<double> cc(*sq);
  EXPECT_TRUE(cc.IsCurveInsideBB(*inner, PAXIS_PZ, kTol));
}

TEST(CutCurve, CutCurveBB) {
  Points<double> store;
  auto a = Poly(store, kSquare, true);
  // Its box starts at x = 5 and the square's ends at 1, so the search stops at the curve boxes and
  // no list is made.
  auto far = Poly(store, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}, true);
  auto b = Poly(store, {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}, {0.5, 1.5, 0}}, true);
  Container<Index> indices;
  {
    CutCurve<double> ca(*a), cf(*far);
    ca.CutCurveBB(indices, cf, PAXIS_PZ, kTol);
    for (int i = 0; i < ca.segCuts.count; ++i) EXPECT_EQ(ca.segCuts.items[i], nullptr);
    EXPECT_EQ(indices.count, 0);
  }
  CutCurve<double> ca(*a), cb(*b);
  // The first search left indices empty, so the count below comes from this search alone.
  ca.CutCurveBB(indices, cb, PAXIS_PZ, kTol);
  // The squares cross at (1, 0.5) and (0.5, 1).
  EXPECT_EQ(indices.count, 2);
  int cuts = 0;
  for (int i = 0; i < ca.segCuts.count; ++i)
    if (ca.segCuts.items[i]) cuts += ca.segCuts.items[i]->cuts.count;
  EXPECT_EQ(cuts, 2);
  Container<BaseCurve<double>> out;
  ca.Divide(store, out, CutCurFlag_Pieces, kTol);
  // The cuts lie on the right and top sides. The walk gives three curves, and the first and last
  // are joined through the uncut corner at the origin, which leaves two.
  EXPECT_EQ(out.count, 2);
}

TEST(CutCurve, PointInsideLoopsWithHoles) {
  Points<double> store;
  Container<BaseCurve<double>> loops;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Without an outline there is no region, so the answer is false before anything is read from the
  // list.
  EXPECT_FALSE(IsPntInsideCurLoopsFnc(V3(0, 0, 0), loops, PAXIS_PZ, kTol));
  // The outline must go in first, as loop 0; the smaller square after it then acts as a hole. Both
  // are released from their unique_ptr to the container.
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity,
                               static_cast<BaseCurve<double>*>(
                                   Poly(store, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true).release()),
                               2);
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity,
                               static_cast<BaseCurve<double>*>(
                                   Poly(store, {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, true).release()),
                               2);
  struct Case {
    V3 p;
    // (3, 3) is in the outline and beyond the hole's box, (1.5, 1.5) is in the hole, (5, 3) is
    // outside the outline's box, and the NaN point must be refused.
    bool inside;
  } cases[] = {{{3, 3, 0}, true}, {{1.5, 1.5, 0}, false}, {{5, 3, 0}, false}, {{nan, 3, 0}, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.p.x);
    EXPECT_EQ(IsPntInsideCurLoopsFnc(k.p, loops, PAXIS_PZ, kTol), k.inside);
  }
}

}  // namespace
