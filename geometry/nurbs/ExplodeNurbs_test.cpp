/*
 * Checks the explode operation on small objects: two quads over six points, polylines, and a curve
 * laid along the quads. The tests run it directly through its constructors or by sending cells to
 * Processing and then calling Alloc, and compare point counts, corner numbers, output edges and
 * drawn marks. The replay test ties both ways together by comparing exported bytes.
 */
#include "geometry/nurbs/ExplodeNurbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::Polyline;
using nurbs_test::SegPoints;
using nurbs_test::TwoQuads;
using Op = ExplodeNurbs<double>;
using V3 = Vec3<double>;
using Segs = std::vector<std::vector<int>>;

// The float nearest to 1e-5, widened to double. It passes through float unchanged, and the tests
// compare tolerances exactly against it.
constexpr double kTol = static_cast<double>(1e-5f);

// Options with the two switches and the curve mode.
struct Opt {
  // The operation merely observes this cell, so an Opt has to live as long as the operation uses
  // it.
  ExplodeOpt cell;
  Opt(int cur, int mode, int sur) {
    *static_cast<Tag*>(cell.TagAt(0))->IntM() = cur;
    // The enumeration cell itself: whatever the registry holds.
    *dynamic_cast<EnumICell*>(cell.TagAt(1)->GetM())->IntM() = mode;
    *static_cast<Tag*>(cell.TagAt(2))->IntM() = sur;
  }
};

DynamicArray<SurfEdgTopo> Edges(std::initializer_list<SurfEdgTopo> list) {
  DynamicArray<SurfEdgTopo> out;
  for (const SurfEdgTopo& e : list) out.Add(e, 4);
  return out;
}

// Lists the point numbers in reference order. The loop reads before it tests, so the element must
// have at least one reference.
std::vector<int> Corners(const Element<double>& e) {
  std::vector<int> out;
  PntTopo c = e.FreshPT();
  do {
    out.push_back(e.PC(c).pnt);
  } while (e.IterElemP(c));
  return out;
}

// Exported bytes let two objects be compared as a whole, whatever they consist of.
std::vector<std::uint8_t> Record(const N& n) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(n.Export(w));
  return geom_test::Bytes(m);
}

TEST(ExplodeNurbs, QuadsSplitAlongTheirSelectedSharedEdge) {
  TwoQuads f;
  Opt o(1, 0, 1);
  // The edge is named from one quad alone; the edited elements below still include both.
  const EdgTopo sel = f.Shared(0);
  Op op(f.n, Edges({SurfEdgTopo{sel.elem, sel.ih, sel.edg, -1}}), o.cell, kTol);
  EXPECT_EQ(op.tol, kTol);
  EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), (std::vector<int>{0, 1}));
  ASSERT_EQ(op.elements.count, 2);
  // Points 1 and 4 are doubled, so six input points become 6 + 2 = 8.
  EXPECT_EQ(op.points.pnt.count, 8);
  const std::vector<int> a = Corners(*op.elements.items[0]);
  const std::vector<int> b = Corners(*op.elements.items[1]);
  // Quad 0 on 0 1 4 3, quad 1 on 1 2 5 4: the shared corners differ now.
  const std::set<int> shared = {a[1], a[2], b[0], b[3]};
  EXPECT_EQ(shared.size(), 4u);
  for (int p : shared) EXPECT_EQ(op.points.pnt[p].state, PntStateNew);
  EXPECT_EQ(op.points.pnt[a[1]].pos, f.n.points.pnt[1].pos);
  EXPECT_EQ(op.points.pnt[b[3]].pos, f.n.points.pnt[4].pos);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(op.elements.items[i]->elemI, i);
  ASSERT_NE(op.split.Obj(), nullptr);
  EXPECT_EQ(op.split->useCnt[1], 2);
  EXPECT_EQ(op.split->useCnt[4], 2);
  EXPECT_EQ(op.split->useCnt[0], 1);

  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  // One mark for each split input point, in the order of the input points: 1, then 4. Points with
  // use count 1 get none.
  ASSERT_EQ(vp.pnts.size(), 2u);
  ASSERT_EQ(vp.textsUp.size(), 2u);
  EXPECT_EQ(vp.pnts[0].p, f.n.points.pnt[1].pos);
  EXPECT_EQ(vp.pnts[0].brush, 2);
  EXPECT_EQ(vp.pnts[0].col, 1);
  EXPECT_EQ(vp.textsUp[0].text, "2");
  EXPECT_EQ(vp.textsUp[0].pixels, 10);
  EXPECT_EQ(vp.textsUp[1].p, f.n.points.pnt[4].pos);
  EXPECT_EQ(vp.textsUp[1].text, "2");
}

// A selected edge that merely ends at point 1 does not split it. The quads still share the
// unselected edge from 1 to 4, so one new point serves both, the six points remain, and there is
// nothing to draw.
TEST(ExplodeNurbs, QuadsStayJoinedWhenAnotherEdgeIsSelected) {
  TwoQuads f;
  Opt o(1, 0, 1);
  // Quad 0's edge from point 0 to point 1: it touches quad 1 at point 1.
  Op op(f.n, Edges({SurfEdgTopo{0, 0, 0, -1}}), o.cell, kTol);
  ASSERT_EQ(op.elements.count, 2);
  const std::vector<int> a = Corners(*op.elements.items[0]);
  const std::vector<int> b = Corners(*op.elements.items[1]);
  EXPECT_EQ(a[1], b[0]);
  EXPECT_EQ(a[2], b[3]);
  EXPECT_EQ(op.points.pnt.count, 6);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.pnts.empty());
}

// Five segments over six points with segment 2 selected. Each cut adds one point: mode 0 cuts once
// after the segment (7), mode 1 before and after it (8), mode 2 at all four joints (10).
TEST(ExplodeNurbs, CurvePiecesByMode) {
  struct Case {
    int mode;
    std::vector<Segs> pieces;
    std::vector<SurfEdgTopo> out;
    int points;
  } cases[] = {
      {0, {{{0, 1}, {1, 2}, {2, 3}}, {{4, 5}, {5, 6}}}, {{0, 0, 2, -1}}, 7},
      {1, {{{0, 1}, {1, 2}}, {{3, 4}}, {{5, 6}, {6, 7}}}, {{1, 0, 0, -1}}, 8},
      {2, {{{0, 1}}, {{2, 3}}, {{4, 5}}, {{6, 7}}, {{8, 9}}}, {{2, 0, 0, -1}}, 10},
  };
  // In the last check, 3 - mode is the input point where the second piece starts: after segment 2
  // in mode 0, at segment 2 in mode 1 and at segment 1 in mode 2, which are points 3, 2 and 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Polyline f(5, false);
    Opt o(1, c.mode, 1);
    Op op(f.n, Edges({SurfEdgTopo{0, 0, 2, -1}}), o.cell, kTol);
    ASSERT_EQ(op.elements.count, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < op.elements.count; ++i) EXPECT_EQ(SegPoints(*op.elements.items[i]), c.pieces[i]) << i;
    EXPECT_EQ(std::vector<SurfEdgTopo>(op.outEtps.begin(), op.outEtps.end()), c.out);
    EXPECT_EQ(op.points.pnt.count, c.points);
    // Each piece starts at the input position of its first segment.
    EXPECT_EQ(op.points.pnt[SegPoints(*op.elements.items[1])[0][0]].pos, f.n.points.pnt[3 - c.mode].pos);
  }
}

// The walk starts after the selected segment 0, so the result begins at input point 1 and the
// selected segment comes last, as edge 3. All four segments land in one piece, which therefore
// stays closed and needs no extra point.
TEST(ExplodeNurbs, ClosedCurveOpensAfterItsSelectedSegment) {
  Polyline f(4, true);
  Opt o(1, 0, 1);
  Op op(f.n, Edges({SurfEdgTopo{0, 0, 0, -1}}), o.cell, kTol);
  ASSERT_EQ(op.elements.count, 1);
  const auto& c = static_cast<const NurbsCurve<double>&>(*op.elements.items[0]);
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(SegPoints(c), (Segs{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
  EXPECT_EQ(op.points.pnt[0].pos, f.n.points.pnt[1].pos);
  EXPECT_EQ(op.points.pnt.count, 4);
  ASSERT_EQ(op.outEtps.count, 1);
  EXPECT_EQ(op.outEtps[0], (SurfEdgTopo{0, 0, 3, -1}));
}

TEST(ExplodeNurbs, WholeObjectByKinds) {
  // Two quads with a curve over points 0 1 2 along their lower edges.
  auto make = [](TwoQuads& f) {
    // The curve becomes element 2. The topology is rebuilt afterwards because the operation finds
    // the elements around a point through it.
    DynamicArray<int> idx;
    for (int p : {0, 1, 2}) idx.Add(p, 3);
    AddElem(f.n, new NurbsCurve<double>(f.n.points, idx, false));
    f.n.AllocPntTopo();
  };
  // The filters are 3, 252, 0 and 255. Where the curve's own segments are selected it gives two
  // pieces, which with the two quads makes 4; in the surface case it stays whole, making 3.
  struct Case {
    int cur, sur;
    std::vector<int> edited;
    int elements;
  } cases[] = {
      {1, 0, {2}, 2},        // the curve alone, cut after each segment
      {0, 1, {0, 2, 1}, 3},  // every surface edge: the quads and the curve through them
      {0, 0, {0, 2, 1}, 4},  // nothing chosen: every element
      {1, 1, {0, 2, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cur << c.sur);
    TwoQuads f;
    make(f);
    Opt o(c.cur, 0, c.sur);
    Op op(f.n, o.cell, kTol);
    EXPECT_EQ(std::vector<int>(op.editElemI.begin(), op.editElemI.end()), c.edited);
    EXPECT_EQ(op.elements.count, c.elements);
  }
}

TEST(ExplodeNurbs, WithoutInputOrOptionsNothingHappens) {
  TwoQuads f;
  Op op;
  // A default-constructed operation has a selection here but no input, so Alloc returns early.
  op.etps = Edges({SurfEdgTopo{0, 0, 0, -1}});
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  op.Processing(f.n);
  op.Alloc();  // still no options
  EXPECT_EQ(op.elements.count, 0);
  EXPECT_EQ(op.split.Obj(), nullptr);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.pnts.empty());
  {
    // The options die at the end of this block, after which the observing reference must read null
    // instead of dangling.
    Opt gone(1, 0, 1);
    op.Processing(gone.cell);
    EXPECT_EQ(op.Opt(), &gone.cell);
  }
  EXPECT_EQ(op.Opt(), nullptr);
}

TEST(ExplodeNurbs, ReplayEqualsTheDirectRunAndTheVaultHoldsTheCase) {
  // CreateByKey below can build the operation from its key only once the cells are registered.
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfGeometry();
  TwoQuads f;
  Opt o(1, 1, 1);
  const EdgTopo sel = f.Shared(1);
  Op direct(f.n, Edges({SurfEdgTopo{sel.elem, sel.ih, sel.edg, -1}}), o.cell, kTol);

  // Vault answers a new object that the caller has to delete.
  std::unique_ptr<VaultObj> vault(direct.Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Crc64Const("EXPLNURBD"));
  EXPECT_EQ(vault->optKey, ExplodeOpt::kCellSKey);
  EXPECT_EQ(vault->selKey, EtpsCell::kCellSKey);
  // Vault passes no output selection, so its key is 0.
  EXPECT_EQ(vault->selOutKey, 0u);
  EXPECT_EQ(vault->tolerance, kTol);
  ASSERT_NE(vault->sceneIn.Obj(), nullptr);
  ASSERT_NE(vault->sceneOut.Obj(), nullptr);
  EXPECT_EQ(Record(*static_cast<N*>(vault->sceneOut.Obj())), Record(direct));

  // The replay as the vault runs it, from the stored parts.
  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<Op*>(cell.get());
  ASSERT_NE(replay, nullptr);
  replay->tol = vault->tolerance;
  auto* in = static_cast<N*>(vault->sceneIn.Obj());
  // The stored input needs its point topology before the replay can split anything.
  in->AllocPntTopo();
  // Each message merely hands over one part: options, selection, then input. The check before
  // Alloc makes sure that none of them starts the computation.
  replay->Processing(*vault->option);
  replay->Processing(*vault->selection);
  replay->Processing(*in);
  EXPECT_EQ(replay->elements.count, 0);  // nothing until Alloc
  replay->Alloc();
  // Equal bytes show that the replay rebuilds the same object, and the output edges are compared
  // separately.
  EXPECT_EQ(Record(*replay->OutNurbs()), Record(direct));
  EXPECT_EQ(std::vector<SurfEdgTopo>(replay->outEtps.begin(), replay->outEtps.end()),
            std::vector<SurfEdgTopo>(direct.outEtps.begin(), direct.outEtps.end()));
}

// Mode 2 cuts the two segments apart, so the middle point is doubled: two elements and 3 + 1 = 4
// points.
TEST(ExplodeNurbs, FloatInstanceExplodesToo) {
  Nurbs<float> n;
  for (const Vec3<float>& p : {Vec3<float>(0, 0, 0), Vec3<float>(1, 0, 0), Vec3<float>(2, 0, 0)})
    n.points.AddNewPoint(p, 3);
  DynamicArray<int> idx;
  for (int p : {0, 1, 2}) idx.Add(p, 3);
  auto* c = new NurbsCurve<float>(n.points, idx, false);
  c->elemI = 0;
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity,
                                    static_cast<Element<float>*>(c), 1);
  n.AllocPntTopo();
  Opt o(1, 2, 1);
  ExplodeNurbs<float> op(n, o.cell, 1e-5f);
  EXPECT_EQ(op.elements.count, 2);
  EXPECT_EQ(op.points.pnt.count, 4);
}

}  // namespace
