/*
 * Checks the chaining of curve ends and the staged join built on it, by making small
 * point-and-curve inputs, running the operation in its constructor or by message, and reading the
 * result's elements and points. The builders fall in two groups: some give every curve its own
 * points, so that only merging can connect them, while others share point indices, so that the
 * chain alone can. Edge lists are computed from the finished input, and the point topology is
 * built after the last element is added. A write-back helper imitates the scene after the
 * operation, so tests can count duplicated or lost elements as well as the raw output.
 */
#include "geometry/nurbs/JoinNurbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/IntersectNurbs.h"
#include "geometry/nurbs/MergeNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Quad.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::SegPoints;
using V3 = Vec3<double>;
using Op = JoinNurbs<double>;

// Single-precision 1e-5 widened to double is 9.999999747378752e-06, not 1e-5, which matters where
// tolerances are compared exactly.
constexpr double kTol = static_cast<double>(1e-5f);

// Every call adds fresh points, so two curves made here never share an index, even where their
// ends have equal positions. Returns the index of the new element.
int AddCurve(N& n, const std::vector<V3>& pts, bool closed) {
  DynamicArray<int> idx;
  for (const V3& p : pts) idx.Add(n.points.AddNewPoint(p, 8), 8);
  auto* c = new NurbsCurve<double>(n.points, idx, closed);
  c->RefreshBoxRecur();
  AddElem(n, c);
  return n.elements.count - 1;
}

// A curve over existing points.
int AddCurveI(N& n, std::initializer_list<int> idx) {
  // The indices must already exist in n.points. Two curves naming the same index meet there
  // without any merging.
  DynamicArray<int> list;
  for (int i : idx) list.Add(i, 8);
  auto* c = new NurbsCurve<double>(n.points, list, false);
  c->RefreshBoxRecur();
  AddElem(n, c);
  return n.elements.count - 1;
}

void AddQuad(N& n, const V3& o) {
  int p[4];
  const V3 c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  for (int i = 0; i < 4; ++i) p[i] = n.points.AddNewPoint(o + c[i], 8);
  auto* q = new Quad<double>(n.points, nullptr, Vec4<int>(p[0], p[1], p[2], p[3]));
  q->RefreshBox();
  AddElem(n, q);
}

// The outer loop runs over all edges, so the result keeps their computed order whatever the order
// of elems.
DynamicArray<SurfEdgTopo> EdgesOf(const N& n, std::initializer_list<int> elems) {
  DynamicArray<SurfEdgTopo> all;
  EtpNurbs_CalcAllEtpFnc(all, n);
  DynamicArray<SurfEdgTopo> out;
  for (const SurfEdgTopo& e : all)
    for (int i : elems)
      if (e.elem == i) out.Add(e, all.count);
  return out;
}

DynamicArray<SurfEdgTopo> AllEdges(const N& n) {
  DynamicArray<SurfEdgTopo> out;
  EtpNurbs_CalcAllEtpFnc(out, n);
  return out;
}

// The cast is unchecked: element i must be a curve, so tests with surfaces in the result look at
// Type() instead.
const BaseCurve<double>& Cur(const N& n, int i) { return static_cast<const BaseCurve<double>&>(*n.elements.items[i]); }

V3 Pos(const N& n, int p) { return n.points.pnt.items[p].pos; }

// Options: the switches in field order, threshold left at its default.
struct Opt {
  JoinOpt cell;
  Opt(int mergePnt, int joinCur, int mergeCurSeg, int intCur, int joinSur, int mergeSur) {
    // The array is indexed by the field constant itself, so the two zeros only hold places for
    // fields the loop does not write.
    const int v[] = {mergePnt, 0, 0, joinCur, mergeCurSeg, intCur, joinSur, mergeSur};
    for (int f : {JoinOpt::kMergePnt, JoinOpt::kJoinCur, JoinOpt::kMergeCurSeg, JoinOpt::kIntCur, JoinOpt::kJoinSur,
                  JoinOpt::kMergeSur})
      *static_cast<Tag*>(cell.TagAt(f))->IntM() = v[f];
  }
};

// What the tools leave in the layer: the input without the first stage's
// edit elements, then the join's output.
N WriteBack(const N& in, const Op& op) {
  N scene;
  DynamicArray<int> keep;
  // Without a first stage nothing is marked as gone and nothing is added, so the scene equals the
  // input. With one, the elements to drop come from that stage, while the elements to add come
  // from the last stage.
  const EtpNurbs<double>* first = op.FirstStage();
  for (int i = 0; i < in.elements.count; ++i) {
    bool gone = false;
    if (first)
      for (int e : first->editElemI) gone = gone || e == i;
    if (!gone) keep.Add(i, in.elements.count);
  }
  if (keep.count > 0) scene.AddNurbs(in, &keep);
  if (first) scene.AddNurbs(*op.OutNurbs(), nullptr);
  return scene;
}

int CountType(const N& n, int type) {
  int k = 0;
  for (int i = 0; i < n.elements.count; ++i) k += n.elements.items[i]->Type() == type;
  return k;
}

// The chain starts at A (0 to 1) and grows through B (1 to 2), and the result is then laid down in
// the opposite direction. It therefore starts at B's far end (1,1,0), passes (1,0,0) and ends at
// A's start (0,0,0).
TEST(JoinEtpNurbs, ChainRunsFromTheLaterCurveThroughTheFirst) {
  N n;
  n.points.AddNewPoint(V3(0, 0, 0), 4);
  n.points.AddNewPoint(V3(1, 0, 0), 4);
  n.points.AddNewPoint(V3(1, 1, 0), 4);
  AddCurveI(n, {0, 1});  // A
  AddCurveI(n, {1, 2});  // B starts at A's end
  n.AllocPntTopo();
  JoinEtpNurbs<double> op(n, AllEdges(n), kTol);
  ASSERT_EQ(op.elements.count, 1);
  EXPECT_EQ(std::vector<int>(op.joined.begin(), op.joined.end()), (std::vector<int>{0}));
  const auto s = SegPoints(*op.elements.items[0]);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(Pos(op, s[0][0]), V3(1, 1, 0));
  // Compares indices, not positions: the two segments must share one point, and the result must
  // hold three points, not four.
  EXPECT_EQ(s[0][1], s[1][0]);
  EXPECT_EQ(Pos(op, s[0][1]), V3(1, 0, 0));
  EXPECT_EQ(Pos(op, s[1][1]), V3(0, 0, 0));
  EXPECT_FALSE(Cur(op, 0).closed);
  EXPECT_EQ(op.points.pnt.count, 3);
}

// In the first case point 4 has three curve ends, so no chain passes it and three single curves
// remain. In the loop, the second and fourth curves are stored against the direction of travel, so
// joining them needs their segments reversed. The closed curve has four points and four segments,
// the last one leading back to the start.
TEST(JoinEtpNurbs, ChainsStopWhereMoreThanTwoEndsMeetAndCloseRoundALoop) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> curves;  // over the points of a unit square and its centre (4)
    bool closedInput;
    std::vector<int> segsPerCurve;
    std::vector<bool> closed;
  } cases[] = {
      {"three ends at one point", {{0, 4}, {1, 4}, {2, 4}}, false, {1, 1, 1}, {false, false, false}},
      {"four curves round a loop", {{0, 1}, {2, 1}, {2, 3}, {0, 3}}, false, {4}, {true}},
      {"a closed curve alone", {{0, 1, 2, 3}}, true, {4}, {true}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    N n;
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.5, 0.5, 0)})
      n.points.AddNewPoint(p, 8);
    for (const auto& c : k.curves) {
      DynamicArray<int> idx;
      for (int i : c) idx.Add(i, 4);
      AddElem(n, new NurbsCurve<double>(n.points, idx, k.closedInput));
    }
    n.AllocPntTopo();
    JoinEtpNurbs<double> op(n, AllEdges(n), kTol);
    ASSERT_EQ(op.elements.count, static_cast<int>(k.segsPerCurve.size()));
    for (int i = 0; i < op.elements.count; ++i) {
      EXPECT_EQ(Cur(op, i).SegCount(), k.segsPerCurve[i]);
      EXPECT_EQ(Cur(op, i).closed, k.closed[i]);
      const auto s = SegPoints(*op.elements.items[i]);
      // Consecutive segments must share a point index, which fails if a curve was chained in
      // without being turned to the chain's direction.
      for (std::size_t j = 0; j + 1 < s.size(); ++j) EXPECT_EQ(s[j][1], s[j + 1][0]);
    }
    geom_test::RecordingViewport<double> vp;
    op.Draw(vp);  // every segment is selected: nothing dotted
    EXPECT_TRUE(vp.pnts.empty());
  }
}

TEST(JoinNurbs, NothingToJoinRunsNoStageAndOutputsTheInput) {
  nurbs_test::TwoQuads f;
  // Point merging and intersecting are off, and the input gives the join nothing to chain, so the
  // remaining switches start no stage. The output must then be the input object itself, not an
  // equal copy.
  Opt o(0, 1, 1, 0, 1, 1);
  Op op(f.n, AllEdges(f.n), o.cell);
  EXPECT_EQ(op.FirstStage(), nullptr);
  EXPECT_EQ(op.OutNurbs(), &f.n);
  EXPECT_EQ(op.editElemI.count, 0);
  EXPECT_EQ(op.Vault(), nullptr);
  EXPECT_EQ(WriteBack(f.n, op).elements.count, 2);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.lines.empty() && vp.pnts.empty());
}

// With type 0 the custom value 0.5 is ignored. With type 1 a custom 0 gives the single-precision
// 1e-5, a negative value falls back to the default, and 0.5 is taken as it is. The same number
// must reach the merge stage, which keeps its own tol.
TEST(JoinNurbs, TheToleranceIsTheOptionsThreshold) {
  // The threshold type is an enumeration field, read through the registry.
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  struct Case {
    int type;
    double custom;
    double tol;
  } cases[] = {{0, 0.5, JoinOpt::kDefaultThresh}, {1, 0, 9.999999747378752e-06}, {1, -1, JoinOpt::kDefaultThresh},
               {1, 0.5, 0.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.custom);
    N n;
    AddCurve(n, {V3(0, 0, 0), V3(1, 0, 0)}, false);
    n.AllocPntTopo();
    Opt o(1, 1, 1, 1, 1, 1);
    *static_cast<Tag*>(o.cell.TagAt(JoinOpt::kThreshType))->IntM() = k.type;
    static_cast<DblCell*>(static_cast<Tag*>(o.cell.TagAt(JoinOpt::kThreshCustom))->GetM())->value = k.custom;
    Op op(n, o.cell);
    EXPECT_EQ(op.tol, k.tol);
    ASSERT_NE(op.merge.Obj(), nullptr);
    EXPECT_EQ(op.merge->tol, k.tol);
  }
}

// A join-only run (intersect and merge off) joins and writes only the
// elements it replaces: curves and surfaces it did not touch stay in the
// layer once.
TEST(JoinNurbs, JoinOnlyRunWritesNoCopyOfUntouchedCurvesAndSurfaces) {
  // Elements 0 and 1 meet at point 1 and are the only ones whose edges are passed. Elements 2 and
  // 3 have points of their own and must come through untouched.
  N n;
  n.points.AddNewPoint(V3(0, 0, 0), 4);
  n.points.AddNewPoint(V3(1, 0, 0), 4);
  n.points.AddNewPoint(V3(2, 0, 0), 4);
  AddCurveI(n, {0, 1});
  AddCurveI(n, {1, 2});
  AddCurve(n, {V3(0, 5, 0), V3(1, 5, 0)}, false);  // untouched curve
  AddQuad(n, V3(0, 10, 0));                        // untouched surface
  n.AllocPntTopo();
  Opt o(0, 1, 1, 0, 1, 1);
  Op op(n, EdgesOf(n, {0, 1}), o.cell);
  ASSERT_NE(op.FirstStage(), nullptr);
  // The join is the first stage here, so its edit elements {0, 1} are the ones to be removed. The
  // scene then holds the joined curve, the untouched curve and the quad: three elements, two of
  // them curves.
  EXPECT_EQ(op.FirstStage(), op.join.Obj());
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0, 1}));
  ASSERT_EQ(op.OutNurbs()->elements.count, 1);
  EXPECT_EQ(op.OutNurbs()->points.pnt.count, 3);
  const N scene = WriteBack(n, op);
  EXPECT_EQ(scene.elements.count, 3);
  EXPECT_EQ(CountType(scene, ElemType_Quad), 1);
  EXPECT_EQ(CountType(scene, ElemType_Curve), 2);
}

// Four lines forming a rectangle whose corners miss by less than the
// tolerance become one closed curve over four points.
TEST(JoinNurbs, RectangleOfLinesWithGapsBelowTheToleranceBecomesOneClosedCurve) {
  // Each corner is off by d in both x and y, a distance of about 0.42 times the tolerance. The
  // second curve, for example, starts at (2+d, d) while the first ends at (2, 0). The eight
  // separate points must pair up into four.
  const double d = 0.3 * kTol;
  N n;
  AddCurve(n, {V3(0, 0, 0), V3(2, 0, 0)}, false);
  AddCurve(n, {V3(2 + d, d, 0), V3(2, 1, 0)}, false);
  AddCurve(n, {V3(2 + d, 1 - d, 0), V3(0, 1, 0)}, false);
  AddCurve(n, {V3(d, 1 + d, 0), V3(-d, d, 0)}, false);
  n.AllocPntTopo();
  Opt o(1, 1, 1, 1, 1, 1);
  Op op(n, o.cell);
  ASSERT_NE(op.intersect.Obj(), nullptr);
  ASSERT_NE(op.merge.Obj(), nullptr);
  ASSERT_NE(op.join.Obj(), nullptr);
  EXPECT_EQ(op.FirstStage(), op.intersect.Obj());
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0, 1, 2, 3}));
  const N& out = *op.OutNurbs();
  ASSERT_EQ(out.elements.count, 1);
  EXPECT_TRUE(Cur(out, 0).closed);
  EXPECT_EQ(Cur(out, 0).SegCount(), 4);
  EXPECT_EQ(out.points.pnt.count, 4);
  // Every output edge of the intersect and merge stages names a segment
  // of its stage's curves, each once.
  for (const EtpNurbs<double>* stage :
       {static_cast<const EtpNurbs<double>*>(op.intersect.Obj()), static_cast<const EtpNurbs<double>*>(op.merge.Obj())}) {
    int segs = 0;
    for (int i = 0; i < stage->elements.count; ++i) segs += Cur(*stage, i).SegCount();
    EXPECT_EQ(stage->outEtps.count, segs);
    for (const SurfEdgTopo& e : stage->outEtps) {
      ASSERT_TRUE(e.elem >= 0 && e.elem < stage->elements.count);
      EXPECT_EQ(stage->elements.items[e.elem]->Type(), ElemType_Curve);
      EXPECT_TRUE(e.edg >= 0 && e.edg < Cur(*stage, e.elem).SegCount());
    }
  }
  // All four lines are edit elements of the first stage, so the write-back drops them and adds the
  // single closed curve.
  const N scene = WriteBack(n, op);
  EXPECT_EQ(scene.elements.count, 1);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_EQ(vp.textsUp.size(), 4u);  // the four merged corners, two points each
  // The test takes ownership of the returned object. The vault must hold the scene from before the
  // first stage (four lines) and the one after the last (one curve), along with the keys of the
  // operation, its options and its selection.
  std::unique_ptr<VaultObj> vault(op.Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Crc64Const("JOINNURBD"));
  EXPECT_EQ(vault->optKey, JoinOpt::kCellSKey);
  EXPECT_EQ(vault->selKey, EtpsCell::kCellSKey);
  ASSERT_NE(vault->option.Obj(), nullptr);
  EXPECT_EQ(static_cast<JoinOpt*>(vault->option.Obj())->CalcThresh(), o.cell.CalcThresh());
  ASSERT_NE(vault->sceneIn.Obj(), nullptr);
  EXPECT_EQ(static_cast<N*>(vault->sceneIn.Obj())->elements.count, 4);
  ASSERT_NE(vault->sceneOut.Obj(), nullptr);
  EXPECT_EQ(static_cast<N*>(vault->sceneOut.Obj())->elements.count, 1);
}

TEST(JoinNurbs, ReplayWithoutInputOrOptionsDoesNothingAndWithThemJoins) {
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfGeometry();
  // The class derives from EditNurbs in C++ but reports Cell as its base key, so the registry must
  // not treat it as an EditNurbs.
  EXPECT_FALSE(IsInheritedKey(Op::kCellSKey, EditNurbs<double>::kCellSKey));
  N n;
  n.points.AddNewPoint(V3(0, 0, 0), 4);
  n.points.AddNewPoint(V3(1, 0, 0), 4);
  n.points.AddNewPoint(V3(2, 0, 0), 4);
  AddCurveI(n, {0, 1});
  AddCurveI(n, {1, 2});
  n.AllocPntTopo();
  Opt o(1, 1, 1, 1, 1, 1);
  std::unique_ptr<Op> op(dynamic_cast<Op*>(CreateByKey(Op::kCellSKey)));
  ASSERT_NE(op, nullptr);
  op->Alloc();
  EXPECT_EQ(op->FirstStage(), nullptr);
  // Before any input arrives the operation offers itself, still empty, as the result.
  EXPECT_EQ(op->OutNurbs(), op.get());
  op->Processing(n);
  op->Alloc();  // no options yet
  EXPECT_EQ(op->FirstStage(), nullptr);
  EtpsCell sel;
  sel.Ini(AllEdges(n));
  op->Processing(sel);
  op->Processing(o.cell);
  // The same address is expected because the options are observed, not copied, so o has to live as
  // long as op computes. It is declared before op and is therefore destroyed after it.
  EXPECT_EQ(op->Opt(), &o.cell);
  op->Alloc();
  ASSERT_NE(op->FirstStage(), nullptr);
  // No tolerance was set on the operation, so the replay takes the threshold from the options.
  EXPECT_EQ(op->tol, JoinOpt::kDefaultThresh);
  ASSERT_EQ(op->OutNurbs()->elements.count, 1);
  EXPECT_EQ(Cur(*op->OutNurbs(), 0).SegCount(), 2);
  // A second replay must start again from the received input. If it added to the earlier state,
  // the edit list would grow beyond two or the output beyond one curve.
  op->Alloc();  // again: the same
  EXPECT_EQ(op->OutNurbs()->elements.count, 1);
  EXPECT_EQ(op->editElemI.count, 2);
}

}  // namespace

namespace {

// The single-precision instance runs the same pipeline: two crossing
// lines are cut at the crossing, which four curve ends pass, so nothing
// joins through it.
TEST(JoinNurbs, SinglePrecisionCrossingLinesStayTwoCurvesThroughOnePoint) {
  Nurbs<float> n;
  for (const Vec3<float>& p : {Vec3<float>(-1, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(0, -1, 0), Vec3<float>(0, 1, 0)})
    n.points.AddNewPoint(p, 4);
  // Curve c uses points 2c and 2c+1: 0 and 1 for the horizontal line, 2 and 3 for the vertical
  // one. The elements are appended by hand because the shared helpers work on the double-precision
  // type.
  for (int c = 0; c < 2; ++c) {
    DynamicArray<int> idx;
    idx.Add(2 * c, 2);
    idx.Add(2 * c + 1, 2);
    auto* cur = new NurbsCurve<float>(n.points, idx, false);
    cur->RefreshBoxRecur();
    cur->elemI = c;
    n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                      static_cast<Element<float>*>(cur), 2);
  }
  n.AllocPntTopo();
  JoinOpt o;
  JoinNurbs<float> op(n, o);
  const Nurbs<float>& out = *op.OutNurbs();
  // The five points are the four outer ends and one shared crossing point at the origin. Each line
  // is cut there into two segments but stays a curve of its own.
  ASSERT_EQ(out.elements.count, 2);
  EXPECT_EQ(out.points.pnt.count, 5);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(static_cast<const BaseCurve<float>&>(*out.elements.items[i]).SegCount(), 2);
}

}  // namespace
