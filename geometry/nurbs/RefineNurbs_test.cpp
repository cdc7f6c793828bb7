/*
 * Runs the refinement on small hand-built curves, grids and quads and checks the resulting knots,
 * degrees, welds and shape. Two routes lead into it: the constructor that takes the options and
 * computes at once, used here for adaptive refinement without a work order, and Driven, which
 * sends input, options and an order as messages before it calls Alloc. Shape is compared by
 * sampling the input and its clone, so the input has to live as long as the operation under test.
 * An input needs AllocPntTopo before anything is computed from it. The vault test rebuilds an
 * operation from its stored parts and compares the exported bytes.
 */
#include "geometry/nurbs/RefineNurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsGridObjects_test.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Quad.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/tools/nurbs/RefineOpt.h"

namespace {

using grid_test::Obj;
using V3 = Vec3<double>;
using Op = RefineNurbs<double>;

// A float widened to double, so storing it as a float and reading it back gives the same number.
constexpr double kTol = static_cast<double>(1e-5f);

// A failed export is reported but does not stop the test; the bytes written so far are still
// returned for the comparison.
std::vector<std::uint8_t> Record(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  return geom_test::Bytes(m);
}

// Copied into a standard vector so that the checks compare every knot exactly and print both lists
// when they differ.
std::vector<double> KnotsOf(const BKnot<double>& k) { return std::vector<double>(k.begin(), k.end()); }

// A work order of one run over the given edges with the given knots and
// removals.
std::unique_ptr<RefineDataCell<double>> Order(std::initializer_list<SurfEdgTopo> edges,
                                              std::initializer_list<double> knots,
                                              std::initializer_list<int> removals = {}) {
  auto out = std::make_unique<RefineDataCell<double>>();
  RefineDataCell<double>& d = *out;
  for (const SurfEdgTopo& e : edges) d.edges.Add(e, 4);
  for (double t : knots) d.knots.Add(t, 4);
  for (int i : removals) d.knotI.Add(i, 4);
  // The single run covers all the edges. An empty list becomes the interval with start -1 and
  // count 0, while two knots give start 0 and count 2.
  d.runs.Add(RefineEdg{0, d.edges.count, d.knots.count ? Interval(0, d.knots.count) : Interval(-1, 0),
                       d.knotI.count ? Interval(0, d.knotI.count) : Interval(-1, 0)},
             1);
  return out;
}

// The operation driven as the tools drive it.
struct Driven {
  // Declared before the operation, which only observes it: members are destroyed in reverse order,
  // so the operation goes first and never outlives its options.
  RefineOpt opt;
  Op op;
  Driven(const Nurbs<double>& in, const RefineDataCell<double>* order, int mode = 0) {
    *dynamic_cast<EnumICell*>(opt.TagAt(RefineOpt::kMode)->GetM())->IntM() = mode;
    // Tolerance, input, options and order must all be in place before Alloc, which computes once
    // from what it finds. A null order leaves the operation without runs, and it then refines
    // adaptively.
    op.tol = kTol;
    op.Processing(in);
    op.Processing(opt);
    if (order) op.Processing(*order);
    op.Alloc();
  }
};

// The cast is unchecked: the index must be in range and the element there must be a curve.
const NurbsCurve<double>& Cur(const Nurbs<double>& n, int i) {
  return *static_cast<const NurbsCurve<double>*>(n.elements.items[i]);
}
// Unchecked in the same way, for an element known to be a grid surface.
const GridSurface<double>& Grid(const Nurbs<double>& n, int i) {
  return *static_cast<const GridSurface<double>*>(n.elements.items[i]);
}

TEST(RefineOpt, ConstructorSetsModeAngleAndRatio) {
  RefineOpt o(1, 0.7, 0.25);
  EXPECT_EQ(dynamic_cast<const EnumICell*>(o.TagAt(RefineOpt::kMode)->Get())->Int(), 1);
  EXPECT_EQ(static_cast<const DblCell*>(static_cast<const Tag*>(o.TagAt(RefineOpt::kAngle))->Get())->value, 0.7);
  EXPECT_EQ(static_cast<const DblCell*>(static_cast<const Tag*>(o.TagAt(RefineOpt::kRatio))->Get())->value, 0.25);
  // The constructor is given no value for this field, so the check pins its default of 1.
  EXPECT_EQ(static_cast<const Tag*>(o.TagAt(RefineOpt::kShowKnotVal))->Int(), 1);
}

TEST(RefineNurbs, RefineToolOnOneSurfaceRefinesEachDirectionOnceWithoutChangingIt) {
  Obj<double> o;
  o.AddGrid(o.Net(4, 4, 0, grid_test::Bump<double>));
  o.n.AllocPntTopo();
  RefineOpt opt;
  Op op(o.n, opt, kTol);
  // With no order given, the operation fills in its own: a surface has four edges but gets one run
  // per direction, the first for U and the second for V.
  ASSERT_EQ(op.data.runs.count, 2);
  ASSERT_EQ(op.elements.count, 1);
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), std::vector<int>{0});
  const GridSurface<double>& before = Grid(o.n, 0);
  const GridSurface<double>& after = Grid(op, 0);
  // The opposite edge of each direction was passed over: each direction got
  // its run's knots once.
  EXPECT_EQ(after.knotU.count, before.knotU.count + op.data.runs[0].knots.count);
  EXPECT_EQ(after.knotV.count, before.knotV.count + op.data.runs[1].knots.count);
  EXPECT_GT(op.data.runs[0].knots.count, 0);
  EXPECT_EQ(after.knotU.StartT(), 0);
  EXPECT_EQ(after.knotU.EndT(), 1);
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(after, 8), grid_test::Samples(before, 8), 1e-9));
  // The clone holds its own points: the corners kept, the new ones added.
  EXPECT_EQ(op.points.pnt.count, after.CountU() * after.CountV());
}

TEST(RefineNurbs, ClosedCurveIsRefinedWithoutChangingIt) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 1), V3(0, 2, 0), V3(-1, 1, 0)}, true), true);
  o.n.AllocPntTopo();
  // Mode 0 does not mean given knots here: without an order there are none, so the angle 0.2 and
  // the ratio 0.5 decide where knots go.
  RefineOpt opt(0, 0.2, 0.5);
  Op op(o.n, opt, kTol);
  ASSERT_EQ(op.elements.count, 1);
  const BaseSegment<double>& before = *Cur(o.n, 0).segs.items[0];
  const BaseSegment<double>& after = *Cur(op, 0).segs.items[0];
  EXPECT_TRUE(after.closed);
  EXPECT_GT(after.Count(), before.Count());
  EXPECT_TRUE(Cur(op, 0).closed);
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(after, 16), grid_test::Samples(before, 16), 1e-9));
}

TEST(RefineNurbs, LineSegmentWithKnotsBecomesACubicWithThem) {
  Obj<double> o;
  const int a = o.Pt(V3(0, 0, 0)), b = o.Pt(V3(2, 0, 0));
  o.AddCurve(new LineSegment<double>(o.n.points, a, b));
  o.n.AllocPntTopo();
  // The knots are given in descending order on purpose of the check below, which expects them
  // ascending. A line has degree 1 and is raised to 3 first, so the ends carry four equal knots
  // each: 4 + 2 + 4 = 10 knots for 6 control points.
  const auto d = Order({SurfEdgTopo{0, 0, 0, -1}}, {0.75, 0.25});
  Driven r(o.n, d.get());
  ASSERT_EQ(r.op.elements.count, 1);
  const BaseSegment<double>& s = *Cur(r.op, 0).segs.items[0];
  EXPECT_EQ(s.Degree(), 3);
  EXPECT_EQ(KnotsOf(*s.Knot()), (std::vector<double>{0, 0, 0, 0, 0.25, 0.75, 1, 1, 1, 1}));
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(s, 6), grid_test::Samples(*Cur(o.n, 0).segs.items[0], 6), 1e-12));
}

TEST(RefineNurbs, DegreeOneDirectionIsRaisedToThreeTheOtherKeepsItsDegree) {
  Obj<double> o;
  // 4 rows along U (cubic), 2 along V (degree 1).
  o.AddGrid(o.Net(4, 2, 0, [](int i, int) { return double(i % 2); }));
  o.n.AllocPntTopo();
  const GridSurface<double>& g = Grid(o.n, 0);
  ASSERT_EQ(g.DegV(), 1);
  ASSERT_EQ(g.DegU(), 3);
  struct Case {
    int edge;
    int degU, degV;
  };
  // Edge 1 runs along V, whose degree 1 has to rise to 3. Edge 0 runs along U, which is cubic
  // already, so V must stay at degree 1.
  for (const Case& k : {Case{1, 3, 3}, Case{0, 3, 1}}) {
    SCOPED_TRACE(k.edge);
    const auto d = Order({SurfEdgTopo{0, 0, k.edge, 1}}, {0.5});
    Driven r(o.n, d.get());
    ASSERT_EQ(r.op.elements.count, 1);
    const GridSurface<double>& s = Grid(r.op, 0);
    EXPECT_EQ(s.DegU(), k.degU);
    EXPECT_EQ(s.DegV(), k.degV);
    const BKnot<double>& kn = k.edge % 2 ? s.knotV : s.knotU;
    // Four control points at degree 3 leave no room for an inner knot, so a single 0.5 can only
    // come from the insertion.
    EXPECT_EQ(std::count(kn.begin(), kn.end(), 0.5), 1);
    EXPECT_TRUE(grid_test::Near(grid_test::Samples(s, 6), grid_test::Samples(g, 6), 1e-9));
  }
}

TEST(RefineNurbs, ModeZeroInsertsTheGivenKnotsModeOneReplacesThem) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  // One order serves both blocks, because the operation works on its own copy and the first run
  // leaves this one as it was.
  const auto d = Order({SurfEdgTopo{0, 0, 0, -1}}, {0.6, 0.2, 0.4});
  {
    Driven r(o.n, d.get(), 0);
    EXPECT_EQ(KnotsOf(*Cur(r.op, 0).segs.items[0]->Knot()),
              (std::vector<double>{0, 0, 0, 0, 0.2, 0.4, 0.6, 1, 1, 1, 1}));
  }
  {
    Driven r(o.n, d.get(), 1);
    ASSERT_EQ(r.op.data.runs.count, 1);
    // In mode 1 the operation overwrites the knots of its copied order with the adaptive ones, so
    // the expected values are read back from there after computing.
    std::vector<double> want(r.op.data.knots.begin(), r.op.data.knots.end());
    EXPECT_NE(want, (std::vector<double>{0.6, 0.2, 0.4}));
    ASSERT_FALSE(want.empty());
    const std::vector<double> got = KnotsOf(*Cur(r.op, 0).segs.items[0]->Knot());
    // Skips the four equal knots at each end of the clamped cubic; what lies between must match
    // the order's knots in value and sequence.
    EXPECT_EQ(std::vector<double>(got.begin() + 4, got.end() - 4), want);
  }
}

TEST(RefineNurbs, RemovalOfAnOldKnotIndexAfterAnInsertionRemovesTheSameValue) {
  Obj<double> o;
  // Five control points: knots 0 0 0 0 0.5 1 1 1 1, the 0.5 at index 4.
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(4, 0, 0)}));
  o.n.AllocPntTopo();
  ASSERT_EQ(KnotsOf(*Cur(o.n, 0).segs.items[0]->Knot()), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
  // Removal indices count in the input's knot vector. Once 0.25 is inserted it takes index 4 and
  // 0.5 moves to 5, so using the stored 4 unchanged would remove the new knot and keep the old
  // one. Only the knots are checked, not the shape, which a removal may alter.
  const auto d = Order({SurfEdgTopo{0, 0, 0, -1}}, {0.25}, {4});
  Driven r(o.n, d.get());
  EXPECT_EQ(KnotsOf(*Cur(r.op, 0).segs.items[0]->Knot()), (std::vector<double>{0, 0, 0, 0, 0.25, 1, 1, 1, 1}));
}

TEST(RefineNurbs, StoredKnotIndicesOutsideTheSourceMapToNoneInEitherSense) {
  // Source knots 0 0 0 0 0.25 0.5 1 1 1 1; the target has 0.75 inserted.
  BKnot<double> source, target;
  source.degree = target.degree = 3;
  for (double v : {0.0, 0.0, 0.0, 0.0, 0.25, 0.5, 1.0, 1.0, 1.0, 1.0}) source.Add(v, 10);
  for (double v : {0.0, 0.0, 0.0, 0.0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.0, 1.0}) target.Add(v, 11);
  // Mirroring turns i into 9 - i for ten source knots, and 9 - INT_MIN does not fit in an int, so
  // an index must be ranged before it is mirrored.
  DynamicArray<int> stored;
  // Indices a file may hold: both ends of int, just outside, and two inside.
  for (int i : {INT_MIN, INT_MAX, -1, 10, 4, 5}) stored.Add(i, 6);
  const IntrArr<int, DynamicArray<int>> view(Interval(0, stored.count), stored);
  // Forward, 4 and 5 name 0.25 and 0.5 (target 4 and 5); mirrored, 4 names
  // source 5 (0.5) and 5 names source 4 (0.25): the same two.
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse);
    // The reference names a buffer of the calling thread that the next call refills, so it is
    // copied out within the same pass. The four indices that name nothing become -1 and sort to
    // the front.
    const DynamicArray<int>& out = Op::ReAllocKnotIBuff(view, target, source, reverse);
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{-1, -1, -1, -1, 4, 5}));
  }
  // Mirrored, index 3 names source 6, the first 1, at target 7.
  DynamicArray<int> three;
  three.Add(3, 1);
  const DynamicArray<int>& out =
      Op::ReAllocKnotIBuff(IntrArr<int, DynamicArray<int>>(Interval(0, 1), three), target, source, true);
  EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{7}));
}

TEST(RefineNurbs, EveryRefinedEdgeEndsOnZeroToOne) {
  Obj<double> o;
  auto* cub = o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)});
  BKnot<double> k = *cub->Knot();
  // Works on a copy of the knot vector, which SetKnot then puts back. The order's knot 3.5 is
  // given in this range and must end up at (3.5 - 2) / 3 = 0.5 once the edge is normalised.
  for (double& t : k) t = 2 + 3 * t;  // [2, 5]
  cub->SetKnot(k);
  o.AddCurve(cub);
  o.n.AllocPntTopo();
  const auto d = Order({SurfEdgTopo{0, 0, 0, -1}}, {3.5});
  Driven r(o.n, d.get());
  const BKnot<double>& got = *Cur(r.op, 0).segs.items[0]->Knot();
  // The ends are compared exactly, unlike the inner knot, which carries the rounding of the
  // rescaling.
  EXPECT_EQ(got.StartT(), 0);
  EXPECT_EQ(got.EndT(), 1);
  EXPECT_EQ(got.count, 9);
  EXPECT_NEAR(got[4], 0.5, 1e-12);
}

TEST(RefineNurbs, SurfacesOfARowStayWeldedAlongTheirCommonEdge) {
  Obj<double> o;
  auto a = o.Net(4, 4, 0, grid_test::Bump<double>);
  auto b = o.Net(4, 4, 3, grid_test::Bump<double>);
  // The last row of the first net becomes the first row of the second, so both surfaces use the
  // same points along that edge.
  b[0] = a[3];
  o.AddGrid(a);
  o.AddGrid(b);
  o.n.AllocPntTopo();
  RefineOpt opt(0, 0.3, 0.5);
  Op op(o.n, opt, kTol);
  ASSERT_EQ(op.elements.count, 2);
  const GridSurface<double>& s0 = Grid(op, 0);
  const GridSurface<double>& s1 = Grid(op, 1);
  ASSERT_EQ(s0.CountV(), s1.CountV());
  // The row must have grown, or the loop would compare only the four points the surfaces shared
  // from the start.
  EXPECT_GT(s0.CountV(), 4);
  for (int j = 0; j < s0.CountV(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(s0.GridPC(s0.CountU() - 1, j).pnt, s1.GridPC(0, j).pnt);
    // Two equal negative indices would pass the comparison above, so the index must also name a
    // real point.
    EXPECT_GE(s0.GridPC(s0.CountU() - 1, j).pnt, 0);
  }
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(s0, 5), grid_test::Samples(Grid(o.n, 0), 5), 1e-9));
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(s1, 5), grid_test::Samples(Grid(o.n, 1), 5), 1e-9));
}

TEST(RefineNurbs, LinearElementsNamedInTheOrderBecomeFlatSurfaces) {
  nurbs_test::TwoQuads q;
  const EdgTopo e = q.Shared(0);
  const auto d = Order({SurfEdgTopo{e.elem, e.ih, e.edg, -1}}, {0.5});
  Driven r(q.n, d.get());
  // Both quads touch this edge, but the order names only one of them, so only that one is cloned.
  ASSERT_EQ(r.op.elements.count, 1);
  EXPECT_EQ(r.op.elements.items[0]->Type(), ElemType_FlatSurface);
  EXPECT_EQ(std::vector<int>(r.op.editElemI.begin(), r.op.editElemI.end()), std::vector<int>{e.elem});
  const auto& f = *static_cast<const FlatSurface<double>*>(r.op.elements.items[0]);
  ASSERT_EQ(f.loops.count, 1);
  EXPECT_EQ(f.Seg(0, e.edg)->Degree(), 3);
  // The neighbouring edge was not in the order and stays a line of two points. The remainder wraps
  // edge 3 round to edge 0.
  EXPECT_EQ(f.Seg(0, (e.edg + 1) % 4)->Count(), 2);
}

TEST(RefineNurbs, ItemsNamingNothingAreSkippedAndNotListed) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  const auto d =
      Order({SurfEdgTopo{4, 0, 0, -1}, SurfEdgTopo{0, 0, 3, -1}, SurfEdgTopo{-2, 0, 0, -1}}, {0.5});
  Driven r(o.n, d.get());
  // No item names an edge of the input: nothing is cloned or replaced.
  EXPECT_EQ(r.op.elements.count, 0);
  EXPECT_EQ(r.op.editElemI.count, 0);
  EXPECT_EQ(r.op.points.pnt.count, 0);
}

TEST(RefineNurbs, WithoutInputOrOptionsNothingIsComputed) {
  Op op;
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  // An input alone is still not enough. The same object can be asked again because the first Alloc
  // had nothing to compute and left no result.
  op.Processing(o.n);
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
}

TEST(RefineNurbs, DrawShowsKnotsAndWhatTheOptionsAsk) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  const auto d = Order({SurfEdgTopo{0, 0, 0, -1}}, {0.5});
  Driven r(o.n, d.get());
  // Adds up lines, points and texts, so the test does not depend on which primitive a knot or a
  // control point is drawn with.
  const auto count = [](const geom_test::RecordingViewport<double>& v) {
    return v.lines.size() + v.pnts.size() + v.texts.size() + v.textsRight.size() + v.textsUp.size();
  };
  geom_test::RecordingViewport<double> vp;
  r.op.Draw(vp);
  const size_t shown = count(vp);
  EXPECT_GT(shown, 0u);
  *static_cast<Tag*>(r.opt.TagAt(RefineOpt::kShowCp))->IntM() = 1;
  // Starts from an empty recording, so the two counts compare directly. The option was switched
  // after Alloc, which shows that Draw reads the observed options at the time of drawing.
  geom_test::RecordingViewport<double> more;
  r.op.Draw(more);
  EXPECT_GT(count(more), shown);
}

TEST(RefineNurbs, ReplayFromTheVaultEqualsTheOriginal) {
  // The cell types must be registered before CreateByKey can make an operation from its stored
  // key.
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfToolOptions();
  RegisterCellsOfGeometry();
  Obj<double> o;
  auto a = o.Net(4, 4, 0, grid_test::Bump<double>);
  auto b = o.Net(4, 4, 3, grid_test::Bump<double>);
  b[0] = a[3];
  o.AddGrid(a);
  o.AddGrid(b);
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  RefineOpt opt(0, 0.3, 0.5);
  // Computed adaptively, which leaves the chosen runs and knots in its data. The replay receives
  // them as its order and, in mode 0, takes them as given instead of working them out again.
  Op direct(o.n, opt, kTol);
  std::unique_ptr<VaultObj> vault(direct.Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Crc64Const("REFINENURBD"));
  EXPECT_EQ(vault->optKey, RefineOpt::kCellSKey);
  EXPECT_EQ(vault->selKey, Crc64Const("REFDATAD"));
  EXPECT_EQ(vault->selOutKey, 0u);
  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<Op*>(cell.get());
  ASSERT_NE(replay, nullptr);
  // The tolerance is neither an option nor part of the selection, so it has to be carried over
  // separately.
  replay->tol = vault->tolerance;
  auto* in = static_cast<Nurbs<double>*>(vault->sceneIn.Obj());
  // The point topology of the stored input is built again here, before the operation sees it.
  in->AllocPntTopo();
  replay->Processing(*vault->option);
  replay->Processing(*vault->selection);
  // The input comes last here but first in Driven: the messages may arrive in either order as long
  // as Alloc follows them.
  replay->Processing(*in);
  replay->Alloc();
  EXPECT_EQ(Record(*replay->OutNurbs()), Record(direct));
  EXPECT_EQ(Record(*static_cast<Nurbs<double>*>(vault->sceneOut.Obj())), Record(direct));
  EXPECT_TRUE(replay->data.IsEqual(direct.data));
}

TEST(RefineNurbs, FloatInstanceRefinesToo) {
  Obj<float> o;
  o.AddCurve(o.Cubic({Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(1, 1, 0), Vec3<float>(2, 1, 0)}));
  o.n.AllocPntTopo();
  RefineOpt opt(0, 0.3, 0.5);
  RefineNurbs<float> op(o.n, opt, 1e-5f);
  ASSERT_EQ(op.elements.count, 1);
  // The input has four control points, so more than four means that knots were inserted.
  EXPECT_GT(static_cast<const NurbsCurve<float>*>(op.elements.items[0])->segs.items[0]->Count(), 4);
}

}  // namespace
