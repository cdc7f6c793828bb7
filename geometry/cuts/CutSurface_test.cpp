/*
 * Exercises the cut record on a small weighted surface over [0, 1] x [0, 1], from taking over cuts
 * to dividing at them. Cuts carry a source that counts its living instances, so a rejected or
 * destroyed cut that kept its source would show up as a nonzero count. Geometry is checked by
 * evaluating points on the original surface and on the clones at the same parameters.
 */
#include "geometry/cuts/CutSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/cuts/NSurfIsoDistF.h"
#include "geometry/cuts/UniCut.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Surf = NurbsSurface<double>;
using UCut = UniCut<double>;

// A source that counts its living copies.
struct Src : SrcObj {
  // Shared by all tests in the program run, so the checks for 0 rely on earlier tests having
  // released their sources.
  static inline int alive = 0;
  int id;
  explicit Src(int i) : id(i) { ++alive; }
  Src(const Src& o) : SrcObj(o), id(o.id) { ++alive; }
  ~Src() override { --alive; }
  SrcObj* Clone() const override { return new Src(*this); }
  bool IsEqual(const SrcObj& o) const override {
    const auto* s = dynamic_cast<const Src*>(&o);
    // Equality goes by id, so a copy equals its original although the pointers differ; a source of
    // another type gives a null cast and is unequal.
    return s && s->id == id;
  }
};

// A 5 x 4 weighted wavy net over [0, 1] x [0, 1], cubic both ways.
struct Fixture {
  Points<double> pts;
  // Built from pts, which therefore has to be declared first.
  Surf s{pts};
  Fixture() {
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 5, 4);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, 5, 4);
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 4; ++j) {
        idx.rows[i][j] = pts.AddNewPoint(V3(i + 0.2 * j, 2.0 * j, 0.5 * std::sin(1.1 * i + 0.7 * j)), 20);
        // The weights cycle through 1, 1.25 and 1.5, for example 1.25 at i = 1, j = 0. Unequal
        // weights make the surface truly rational.
        w.rows[i][j] = 1.0 + 0.25 * ((i + 2 * j) % 3);
      }
    }
    s.AllocGrid(idx, &w);
  }
};

V3 At(const GridSurface<double>& s, double u, double v) {
  V3 p;
  s.CalcPnt(p, u, v);
  return p;
}

template <class S>
struct Grid {
  // Divide fills the grid with objects the caller must release; the destructor does so even when a
  // failed ASSERT leaves the test early.
  ObjectGrid<SObject<S>> g;
  ~Grid() {
    for (int a = 0; a < g.nU; ++a)
      for (int b = 0; b < g.nV; ++b) g.rows[a][b].ResetObj();
  }
};

// The cut owns its source, and MoveEdgSegUCutUnique takes over the cut, so tests that pass one on
// do not delete it.
UCut* NewCut(double t, int id = 1) { return new UCut(t, new Src(id)); }

TEST(UniCut, TakesOverOrCopiesItsSourcesAndIsObserved) {
  {
    auto* c = new UCut(0.25, new Src(3));
    EXPECT_EQ(Src::alive, 1);
    ASSERT_EQ(c->srcs.count, 1);
    // Built from a list of sources, the cut clones them; built from a source pointer, as above, it
    // takes that one over.
    UCut copy(0.5, c->srcs);
    EXPECT_EQ(Src::alive, 2);
    EXPECT_TRUE(copy.srcs.items[0]->IsEqual(*c->srcs.items[0]));
    EXPECT_NE(copy.srcs.items[0], c->srcs.items[0]);
    std::unique_ptr<UCut> clone(c->Clone());
    EXPECT_EQ(clone->t, 0.25);
    EXPECT_EQ(Src::alive, 3);
    // The observing handle does not keep its object alive: it turns null when the cut is deleted
    // below.
    SSlave<UCut> seen;
    seen = c;
    EXPECT_EQ(seen.Obj(), c);
    delete c;
    EXPECT_EQ(seen.Obj(), nullptr);
    // The sources of copy and clone remain.
    EXPECT_EQ(Src::alive, 2);
    // The cast selects the constructor taking a single source; a null one adds no entry.
    UCut none(0.1, static_cast<SrcObj*>(nullptr));
    EXPECT_EQ(none.srcs.count, 0);
  }
  EXPECT_EQ(Src::alive, 0);
}

TEST(CutSurface, CutsAtOrNearTheRangeEndsAreRejected) {
  Fixture f;
  CutSurface<double> cs(&f.s);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int edge = 0; edge < 4; ++edge) {
    // 1e-11 lies inside the range but closer to its end than the 1e-10 margin. The 1e-9 at the end
    // of this test is just far enough in and is kept.
    for (double t : {0.0, 1.0, 1e-11, 1 - 1e-11, -0.5, 1.5, nan}) {
      SCOPED_TRACE(testing::Message() << "edge " << edge << " t " << t);
      EXPECT_FALSE(cs.MoveEdgSegUCutUnique(NewCut(t), edge, 1e-6));
      EXPECT_EQ(Src::alive, 0);  // deleted with its source
    }
  }
  EXPECT_FALSE(cs.MoveEdgSegUCutUnique(NewCut(0.5), 4, 1e-6));
  EXPECT_FALSE(cs.MoveEdgSegUCutUnique(NewCut(0.5), -1, 1e-6));
  EXPECT_FALSE(cs.MoveEdgSegUCutUnique(nullptr, 0, 1e-6));
  // Even without a surface the cut is taken over and deleted, which the count below confirms.
  CutSurface<double> none(nullptr);
  EXPECT_FALSE(none.MoveEdgSegUCutUnique(NewCut(0.5), 0, 1e-6));
  EXPECT_EQ(Src::alive, 0);
  EXPECT_EQ(cs.edgeCuts[0].count + cs.edgeCuts[1].count, 0);
  EXPECT_TRUE(cs.MoveEdgSegUCutUnique(NewCut(1e-9), 0, 1e-6));
}

TEST(CutSurface, CutsOfEdgesTwoAndThreeAreStoredMirrored) {
  Fixture f;
  CutSurface<double> cs(&f.s);
  ASSERT_TRUE(cs.MoveEdgSegUCutUnique(NewCut(0.25, 7), 2, 1e-6));
  ASSERT_TRUE(cs.MoveEdgSegUCutUnique(NewCut(0.125, 8), 3, 1e-6));
  ASSERT_EQ(cs.edgeCuts[0].count, 1);
  ASSERT_EQ(cs.edgeCuts[1].count, 1);
  EXPECT_DOUBLE_EQ(cs.edgeCuts[0].items[0]->t, 0.75);
  EXPECT_DOUBLE_EQ(cs.edgeCuts[1].items[0]->t, 0.875);
  // Both stored cuts are viewed from both edges of their direction: the U cut at 0.75 reads 0.75
  // from edge 0 and 0.25 from edge 2.
  struct Case {
    int edge;
    double t;
  } cases[] = {{0, 0.75}, {2, 0.25}, {1, 0.875}, {3, 0.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    std::unique_ptr<UCut> out(cs.ExportEdgUCut(c.edge, 0));
    ASSERT_NE(out, nullptr);
    EXPECT_DOUBLE_EQ(out->t, c.t);
    ASSERT_EQ(out->srcs.count, 1);
    EXPECT_TRUE(out->srcs.items[0]->IsEqual(Src(c.edge % 2 == 0 ? 7 : 8)));
    // Equal by id but at another address: the export holds its own copy of the source.
    EXPECT_NE(out->srcs.items[0], cs.edgeCuts[c.edge % 2].items[0]->srcs.items[0]);
    // The exported parameter names the same surface point on its edge.
    const V3 p = At(f.s, f.s.CalcEdgT_tU(c.edge, out->t), f.s.CalcEdgT_tV(c.edge, out->t));
    // The expected point takes the stored parameter directly and the constant coordinate of the
    // edge, for example v = 0 on edge 0 and v = 1 on edge 2.
    const V3 q = c.edge % 2 == 0 ? At(f.s, 0.75, c.edge == 0 ? 0 : 1) : At(f.s, c.edge == 1 ? 1 : 0, 0.875);
    EXPECT_NEAR((p - q).Len(), 0, 1e-12);
  }
  EXPECT_EQ(cs.ExportEdgUCut(0, 1), nullptr);
  EXPECT_EQ(cs.ExportEdgUCut(0, -1), nullptr);
  EXPECT_EQ(cs.ExportEdgUCut(5, 0), nullptr);
}

TEST(CutSurface, CutsCloserThanTolToAStoredOneAreRejectedInEitherOrder) {
  Fixture f;
  const double tol = 1e-3;
  // Parameters are those of the respective edge. Thus 0.5 on edges 0 and 2 is the same u, while
  // 0.3 on edge 2 means u = 0.7 and lies far from u = 0.3 on edge 0.
  struct Pair {
    const char* name;
    int e1;
    double t1;
    int e2;
    double t2;
    bool kept;
  } cases[] = {
      {"same place, same edge", 0, 0.5, 0, 0.5 + 1e-6, false},
      {"same iso curve seen from the opposite edge", 0, 0.5, 2, 0.5, false},
      {"near it from the opposite edge", 0, 0.5, 2, 0.5 - 1e-6, false},
      {"far along U", 0, 0.3, 2, 0.3, true},
      {"near along V", 1, 0.4, 1, 0.4 + 1e-6, false},
      {"far along V", 1, 0.4, 3, 0.4, true},
  };
  for (const Pair& c : cases) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (swap ? " swapped" : ""));
      CutSurface<double> cs(&f.s);
      // Swapping the order also swaps which cut is stored and on which edge the two points are
      // compared, so the answer must not depend on either.
      const int ea = swap ? c.e2 : c.e1, eb = swap ? c.e1 : c.e2;
      const double ta = swap ? c.t2 : c.t1, tb = swap ? c.t1 : c.t2;
      ASSERT_TRUE(cs.MoveEdgSegUCutUnique(NewCut(ta), ea, tol));
      // The two points: the second cut's on its edge, the first one's
      // stored iso curve on that same edge.
      EXPECT_EQ(cs.MoveEdgSegUCutUnique(NewCut(tb), eb, tol), c.kept);
      // Both edges of a pair share one direction, so one of the two lists is empty and the sum is
      // the length of the other.
      EXPECT_EQ(cs.edgeCuts[ea % 2].count + cs.edgeCuts[(ea + 1) % 2].count, c.kept ? 2 : 1);
    }
  }
  EXPECT_EQ(Src::alive, 0);
}

TEST(CutSurface, DivideWithoutCutsCopiesTheSurface) {
  Fixture f;
  CutSurface<double> cs(&f.s);
  Points<double> other;
  Grid<NurbsSurface<double>> out;
  cs.Divide(other, out.g);
  ASSERT_EQ(out.g.nU, 1);
  ASSERT_EQ(out.g.nV, 1);
  Surf* s = out.g.rows[0][0].Obj();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s, &f.s);
  // The clone refers to the point store passed to Divide, not to the fixture's.
  EXPECT_EQ(s->points, &other);
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.6, 1.0}) EXPECT_NEAR((At(*s, u, v) - At(f.s, u, v)).Len(), 0, 1e-12);
  // A second division replaces the first grid.
  cs.Divide(other, out.g);
  EXPECT_EQ(out.g.nU, 1);
  CutSurface<double> none(nullptr);
  // The grid still holds a surface from the call before; it is emptied before the missing surface
  // is noticed.
  none.Divide(other, out.g);
  EXPECT_EQ(out.g.nU, 0);
}

// Returns void because the ASSERT macros need it. A fatal failure leaves only this helper, and the
// calling test goes on.
template <class S>
void ExpectTwoByTwo(const Fixture& f, const CutSurface<double>& cs) {
  Points<double> other;
  Grid<S> out;
  cs.Divide(other, out.g);
  ASSERT_EQ(out.g.nU, 2);
  ASSERT_EQ(out.g.nV, 2);
  // Piece (a, b) spans us[a] to us[a + 1] and vs[b] to vs[b + 1], so the pieces keep the
  // parameters of the whole surface instead of starting again at 0.
  const double us[] = {0, 0.4, 1}, vs[] = {0, 0.7, 1};
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      SCOPED_TRACE(testing::Message() << a << ", " << b);
      const S* s = out.g.rows[a][b].Obj();
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->points, &other);
      EXPECT_NEAR(s->knotU.StartT(), us[a], 1e-12);
      EXPECT_NEAR(s->knotU.EndT(), us[a + 1], 1e-12);
      EXPECT_NEAR(s->knotV.StartT(), vs[b], 1e-12);
      EXPECT_NEAR(s->knotV.EndT(), vs[b + 1], 1e-12);
      for (int x = 0; x <= 4; ++x) {
        for (int y = 0; y <= 4; ++y) {
          // Five samples each way include both ends, so the shared cut lines are checked from the
          // pieces on either side.
          const double u = us[a] + (us[a + 1] - us[a]) * x / 4, v = vs[b] + (vs[b + 1] - vs[b]) * y / 4;
          EXPECT_NEAR((At(*s, u, v) - At(f.s, u, v)).Len(), 0, 1e-10);
        }
      }
    }
  }
}

TEST(CutSurface, DivideAtOneUAndOneVCutGivesTwoByTwoPieces) {
  Fixture f;
  CutSurface<double> cs(&f.s);
  ASSERT_TRUE(cs.MoveEdgSegUCutUnique(NewCut(0.6), 2, 1e-6));  // u = 0.4
  ASSERT_TRUE(cs.MoveEdgSegUCutUnique(NewCut(0.7), 1, 1e-6));
  ExpectTwoByTwo<NurbsSurface<double>>(f, cs);
  ExpectTwoByTwo<GridSurface<double>>(f, cs);
}

// A cut stored while the surface had another range (the surface is not
// owned and may change) cannot be made into a break: the surface is
// kept whole rather than lost.
TEST(CutSurface, DivideAtCutsTheSurfaceCannotTakeCopiesItWhole) {
  Fixture f;
  CutSurface<double> cs(&f.s);
  // Put straight into the list, since MoveEdgSegUCutUnique would reject 5 on the range [0, 1].
  cs.edgeCuts[0].items =
      MoveItemToCont(cs.edgeCuts[0].items, cs.edgeCuts[0].count, cs.edgeCuts[0].capacity, NewCut(5), 4);
  Points<double> other;
  Grid<NurbsSurface<double>> out;
  cs.Divide(other, out.g);
  ASSERT_EQ(out.g.nU, 1);
  ASSERT_EQ(out.g.nV, 1);
  ASSERT_NE(out.g.rows[0][0].Obj(), nullptr);
  for (double u : {0.0, 0.5, 1.0})
    for (double v : {0.0, 0.5, 1.0}) EXPECT_NEAR((At(*out.g.rows[0][0].Obj(), u, v) - At(f.s, u, v)).Len(), 0, 1e-12);
}

TEST(ProjectionPntToLine2PntORTHO, IsTheFractionInSpaceForAnyComponents) {
  // The foot of (1, 1, 5) on the segment is (1, 0, 0), half of its length of 2. The answer holds
  // for every pair of component indices, equal ones included.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      EXPECT_DOUBLE_EQ(ProjectionPntToLine2PntORTHO(V3(1, 1, 5), V3(0, 0, 0), V3(2, 0, 0), x, y), 0.5);
  // Both segment ends coincide, so there is no direction to project on and the answer is 0.
  EXPECT_EQ(ProjectionPntToLine2PntORTHO(V3(1, 1, 5), V3(2, 0, 0), V3(2, 0, 0), 0, 1), 0.0);
}

}  // namespace
