#include "geometry/surfaces/FSurf.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using V3 = Vec3<double>;
using geom_test::FillPoints;

// The unit square as one closed loop of four lines over points 0..3.
struct SquareFSurf : testing::Test {
  Points<double> pts;
  std::unique_ptr<FSurf<double>> f;

  void SetUp() override {
    FillPoints(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    DynamicArray<int> idx;
    for (int p : {0, 1, 2, 3}) idx.Add(p, 4);
    NurbsCurve<double> square(pts, idx, true);
    f = std::make_unique<FSurf<double>>(pts, square.segs);
    f->SetElemSketchMat(7, 3, 2);
  }
};

TEST_F(SquareFSurf, MadeFromSegmentsIsOneClosedLoopOfCopies) {
  ASSERT_EQ(f->loops.count, 1);
  EXPECT_TRUE(f->loops.items[0]->closed);
  EXPECT_EQ(f->EdgCount(0), 4);
  EXPECT_EQ(f->EdgCount(1), 0);
  EXPECT_TRUE(f->IsValid());
  EXPECT_TRUE(f->IsFSurf());
  EXPECT_FALSE(f->IsNaN());
  V3 n;
  ASSERT_TRUE(f->CalcNorm(n));
  EXPECT_NEAR(std::abs(n.z), 1, 1e-12);
  V3 edgeNorm;
  ASSERT_TRUE(f->CalcEdgNorm(edgeNorm, IhEdgT<double>{0, 2, 0.5}));
  EXPECT_EQ(edgeNorm, n);
  V3 mid;
  ASSERT_TRUE(f->CalcEdgPnt(mid, IhEdgT<double>{0, 1, 0.5}));
  EXPECT_EQ(mid, V3(1, 0.5, 0));
  EXPECT_FALSE(f->CalcEdgPnt(mid, IhEdgT<double>{0, 4, 0.5}));
  EXPECT_FALSE(f->CalcEdgPnt(mid, IhEdgT<double>{1, 0, 0.5}));
}

TEST_F(SquareFSurf, ClonesKeepTheAttributesAndNoPntClonesForgetThePoints) {
  std::unique_ptr<FSurf<double>> c(f->Clone(pts));
  EXPECT_EQ(c->elemI, 7);
  EXPECT_EQ(c->sketchColor, 3);
  EXPECT_EQ(c->material, 2);
  ASSERT_EQ(c->EdgCount(0), 4);
  EXPECT_NE(c->loops.items[0], f->loops.items[0]);
  EXPECT_EQ((*c)[0].items[2]->Pnt(0), 2);
  std::unique_ptr<FSurf<double>> bare(f->CloneNoPnt(pts));
  EXPECT_EQ(bare->elemI, 7);
  EXPECT_EQ((*bare)[0].items[2]->Pnt(0), -1);
  EXPECT_EQ((*f)[0].items[2]->Pnt(0), 2);
}

TEST_F(SquareFSurf, PicksNameControlPointsAndMoveAndFlipVisitEveryLoop) {
  const ESurPick<double> pick(7, 0, 2, 1, GeomPick<double>::kUnsetT);
  EXPECT_EQ(f->PickPnt(pick), 3);
  EXPECT_EQ(f->PickPntWght(pick), 1);
  const ESurPick<double> outside(7, 1, 0, 0, GeomPick<double>::kUnsetT);
  EXPECT_EQ(f->PickPnt(outside), -1);
  EXPECT_EQ(f->PickPntWght(outside), -1.0);

  f->FlipSurf();
  EXPECT_EQ((*f)[0].items[0]->Pnt(0), 0);
  EXPECT_EQ((*f)[0].items[0]->Pnt(1), 3);
  f->PntAddLegacy(10);
  EXPECT_EQ((*f)[0].items[0]->Pnt(1), 13);
  f->DirtyOldPnt();
  EXPECT_EQ((*f)[0].items[1]->PC(0).state, 0);
}

TEST_F(SquareFSurf, ControlPointsBubblesAndSingularEdges) {
  VectorArray<V3, double> cps;
  f->ExportCP(cps);
  ASSERT_EQ(cps.count, 4);
  EXPECT_EQ(cps[3], V3(0, 1, 0));
  const BBubble<double>* b = f->BubbleDEFER(0, 1, PAXIS_PZ);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->axis, PAXIS_PZ);
  EXPECT_EQ(f->BubbleDEFER(2, 0, PAXIS_PZ), nullptr);
  EXPECT_FALSE(f->IsEdgSingular(0, 1));
  EXPECT_TRUE(f->IsEdgOuterNotSing(0, 1));
  EXPECT_FALSE(f->IsEdgSingular(0, 9));
  EXPECT_FALSE(f->IsEdgOuterNotSing(0, 9));
}

TEST_F(SquareFSurf, RemapElmPntToPntFollowsEachPointsLink) {
  // Points 0..3 stand for element points 10, 11, 12 and 13; point 2 was
  // never linked, so the references to it lose their point.
  const int link[] = {10, 11, -1, 13};
  for (int i = 0; i < 4; ++i) pts.pnt[i].link = link[i];
  f->RemapElmPntToPnt(pts);
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    const BaseSegment<double>& s = *(*f)[0].items[e];
    EXPECT_EQ(s.Pnt(0), link[e]);
    EXPECT_EQ(s.Pnt(1), link[(e + 1) % 4]);
  }
}

TEST_F(SquareFSurf, RemapElmPntToPntLeavesIndicesThePointsDoNotHold) {
  // A second container of two points: indices 2 and 3 lie beyond it.
  Points<double> few;
  FillPoints(few, {V3(0, 0, 0), V3(1, 0, 0)});
  few.pnt[0].link = 5;
  few.pnt[1].link = 6;
  f->RemapElmPntToPnt(few);
  const int want[] = {5, 6, 2, 3};
  for (int e = 0; e < 4; ++e) EXPECT_EQ((*f)[0].items[e]->Pnt(0), want[e]);
}

TEST_F(SquareFSurf, MergeEdgWeldsTheEdgeOntoTheSegmentsPoints) {
  FillPoints(pts, {V3(1, 0, 0), V3(1, 1, 0)});
  DynamicArray<int> idx;
  for (int p : {4, 5}) idx.Add(p, 2);
  NurbsCurve<double> line(pts, idx, false);
  const BaseSegment<double>& seg = *line.segs.items[0];
  ASSERT_TRUE(f->MergeEdg(seg, 0, 1));
  EXPECT_EQ((*f)[0].items[1]->Pnt(0), 4);
  EXPECT_EQ((*f)[0].items[1]->Pnt(1), 5);
  // The other edges keep their points.
  EXPECT_EQ((*f)[0].items[0]->Pnt(1), 1);
  EXPECT_EQ((*f)[0].items[2]->Pnt(0), 2);
  // Places the surface lacks change nothing.
  struct Place {
    int ih, edg;
  };
  for (const Place& at : {Place{1, 0}, Place{0, 4}, Place{0, -1}, Place{-1, 0}}) {
    SCOPED_TRACE(at.ih * 10 + at.edg);
    EXPECT_FALSE(f->MergeEdg(seg, at.ih, at.edg));
  }
  for (int e = 0; e < 4; ++e) {
    if (e == 1) continue;
    EXPECT_NE((*f)[0].items[e]->Pnt(0), 4);
  }
}

TEST(FSurfEmpty, LoopZeroQueriesAnswerFalseWithoutLoops) {
  Points<double> pts;
  FSurf<double> f(pts);
  V3 n;
  CSys<double> cs;
  EXPECT_FALSE(f.IsValid());
  EXPECT_FALSE(f.CalcNorm(n));
  EXPECT_FALSE(f.CalcCSys(cs));
  EXPECT_EQ(f.Bubble(PAXIS_PZ), nullptr);
  EXPECT_EQ(f.BubbleDEFER(PAXIS_FREE), nullptr);
  f.FlipSurf();
  f.Move(V3(1, 0, 0));
}

}  // namespace

namespace {

// A second square beside the first, over its own points 4..7, meeting it
// along x = 1; and a NURBS surface with one corner on (1, 1).
TEST_F(SquareFSurf, MergingTakesPointsFromGeometryItsLoopsMeet) {
  for (V3 p : {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)}) pts.AddNewPoint(p, 4);
  DynamicArray<int> idx;
  for (int p : {4, 5, 6, 7}) idx.Add(p, 4);
  NurbsCurve<double> square(pts, idx, true);
  FSurf<double> g(pts, square.segs);
  g.RefreshBoxRecur();
  f->RefreshBoxRecur();
  EXPECT_FALSE(g.MergeSurfPoints(1e-6));  // nothing coincides within itself
  ASSERT_TRUE(g.MergeSurfPointsBB(*f, 1e-6));
  EXPECT_EQ(g.SegAt(0, 0)->Pnt(0), 1);
  EXPECT_EQ(g.SegAt(0, 3)->Pnt(0), 2);
  EXPECT_EQ(g.SegAt(0, 1)->Pnt(0), 5);
  EXPECT_FALSE(g.MergeSurfPointsBB(*f, 1e-6));

  // A box far away changes nothing; a listed point inside it is taken.
  const int q = pts.AddNewPoint(V3(2, 1, 0), 1);
  DynamicArray<int> list;
  list.Add(q, 1);
  BBox<double> far;
  far.min = V3(10, 10, 10);
  far.max = V3(11, 11, 11);
  far.isSet = true;
  EXPECT_FALSE(g.MergeSurfPointsBB(far, list, 1e-6));
  EXPECT_TRUE(g.MergeSurfPointsBB(g.loops.items[0]->box, list, 1e-6));
  EXPECT_EQ(g.SegAt(0, 2)->Pnt(0), q);
}

}  // namespace

namespace {

// An FSurf over a new ring of points, one line per edge.
std::unique_ptr<FSurf<double>> Ring(Points<double>& pts, std::initializer_list<V3> ring) {
  DynamicArray<int> idx;
  for (const V3& p : ring) idx.Add(pts.AddNewPoint(p, 8), 8);
  NurbsCurve<double> loop(pts, idx, true);
  return std::make_unique<FSurf<double>>(pts, loop.segs);
}

TEST(FSurfOrient, LoopsReadInTheOuterLoopsFrame) {
  Points<double> pts;
  // A convex loop reads clockwise in its own (left-handed) frame; starting
  // at the inner corner of an L turns its normal and so its reading.
  auto square = Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  auto ell = Ring(pts, {V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)});
  const int o = square->CalcOrient(0);
  ASSERT_GE(o, 0);
  EXPECT_EQ(ell->CalcOrient(0), 1 - o);
  EXPECT_EQ(square->CalcOrient(1), -1);
  EXPECT_EQ(square->CalcOrient(-1), -1);
  // A hole running the other way reads the other way.
  DynamicArray<int> hole;
  for (const V3& p : {V3(0.5, 0.5, 0), V3(0.5, 1.5, 0), V3(1.5, 1.5, 0), V3(1.5, 0.5, 0)})
    hole.Add(pts.AddNewPoint(p, 4), 4);
  square->AddEmptyCurM(1)->AllocPolyLine(hole, true);
  ASSERT_EQ(square->IhCount(), 2);
  EXPECT_EQ(square->CalcOrient(1), 1 - o);
  square->FlipSurf();
  EXPECT_EQ(square->CalcOrient(0), o);  // the normal turns with the loop
  // Collinear points give no frame.
  auto flat = Ring(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
  EXPECT_EQ(flat->CalcOrient(0), -1);
  FSurf<double> none(pts);
  EXPECT_EQ(none.CalcOrient(0), -1);
}

TEST(FSurfEdges, TangentsAndPerpendicularsLeaveTheLoopForItsOrientation) {
  Points<double> pts;
  auto f = Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  BRay<double> tan;
  ASSERT_TRUE(f->CalcEdgTan(tan, IhEdgT<double>{0, 0, 0.25}));
  EXPECT_NEAR((tan.origin - V3(0.5, 0, 0)).Len(), 0, 1e-12);
  EXPECT_NEAR((tan.dir - V3(1, 0, 0)).Len(), 0, 1e-12);
  EXPECT_FALSE(f->CalcEdgTan(tan, IhEdgT<double>{0, 4, 0.5}));

  // The surface's own orientation gives the ray out of the square; the
  // other one the ray into it.
  const e_CwAcw own = static_cast<e_CwAcw>(f->CalcOrient(0));
  const e_CwAcw other = own == CwAcw_Cw ? CwAcw_Acw : CwAcw_Cw;
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    BRay<double> out, in;
    ASSERT_TRUE(f->CalcEdgPerpOut(out, own, IhEdgT<double>{0, e, 0.5}));
    ASSERT_TRUE(f->CalcEdgPerpOut(in, other, IhEdgT<double>{0, e, 0.5}));
    const V3 fromCentre = out.origin - V3(1, 1, 0);
    EXPECT_NEAR(out.dir.Len(), 1, 1e-12);
    EXPECT_GT(out.dir.Dot(fromCentre), 0.9);
    EXPECT_NEAR((in.dir + out.dir).Len(), 0, 1e-12);
    EXPECT_NEAR(out.dir.z, 0, 1e-12);
  }
  BRay<double> none;
  EXPECT_FALSE(f->CalcEdgPerpOut(none, own, IhEdgT<double>{2, 0, 0.5}));
}

TEST(FSurfAlign, FlipsToFaceTheDirectionAndLooksForANormalAtAnotherStart) {
  Points<double> pts;
  auto f = Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
  V3 n;
  ASSERT_TRUE(f->CalcNorm(n));
  f->AlignSurf(n);
  V3 m;
  ASSERT_TRUE(f->CalcNorm(m));
  EXPECT_EQ(m, n);
  f->AlignSurf(-n);
  ASSERT_TRUE(f->CalcNorm(m));
  EXPECT_NEAR((m + n).Len(), 0, 1e-12);
  f->AlignSurf(V3(1, 0, 0));  // square to the normal: no flip
  V3 k;
  ASSERT_TRUE(f->CalcNorm(k));
  EXPECT_EQ(k, m);

  // A loop starting on a straight run has no normal there; the start moves
  // on until one is found.
  auto g = Ring(pts, {V3(1, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(0, 0, 0)});
  ASSERT_FALSE(g->CalcNorm(n));
  g->AlignSurf(V3(0, 0, 1));
  ASSERT_TRUE(g->CalcNorm(n));
  EXPECT_GT(n.z, 0.99);
  EXPECT_EQ(g->EdgCount(0), 5);
  // A collinear loop has no normal at any start: left exactly as it was.
  auto line = Ring(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
  const int first = (*line)[0].items[0]->Pnt(0);
  line->AlignSurf(V3(0, 0, 1));
  EXPECT_EQ((*line)[0].items[0]->Pnt(0), first);
}

TEST(FSurfLoops, AddEmptyCurMAppendsAnOpenLoopOnTheSurfacesPoints) {
  Points<double> pts;
  FSurf<double> f(pts);
  NurbsCurve<double>* c = f.AddEmptyCurM(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(f.IhCount(), 1);
  EXPECT_EQ(f.loops.items[0], c);
  EXPECT_FALSE(c->closed);
  EXPECT_EQ(c->segs.count, 0);
  EXPECT_EQ(c->points, &pts);
  EXPECT_FALSE(f.IsValid());
}

}  // namespace
