// The offset operations on picked curves and edges: which elements they
// replace, what they add, and their replay from a vault case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/OffsetCurNurbs.h"
#include "geometry/nurbs/OffsetEdgNurbs.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Quad.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/RoundOpt.h"
#include "options/sets/tools/nurbs/OCurOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using nurbs_test::Polyline;
using V3 = Vec3<double>;

constexpr double kTol = static_cast<double>(1e-5f);

void SetInt(HCell& c, int field, int v) {
  Cell* val = c.TagAt(field)->GetM();
  if (auto* e = dynamic_cast<EnumICell*>(val))
    *e->IntM() = v;
  else
    *static_cast<Tag*>(c.TagAt(field))->IntM() = v;
}

std::vector<std::uint8_t> Record(const N& n) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(n.Export(w));
  return geom_test::Bytes(m);
}

// A selection of edges, each with `perEdge` values.
struct Sel {
  EtpParamSel<double> cell;
  void Add(SurfEdgTopo e, std::vector<double> vals) {
    const int i = cell.edges.count;
    cell.edges.Add(e, 4);
    IntrEtpI it;
    it.edge = i;
    it.intr = Interval(cell.params.count, static_cast<int>(vals.size()));
    cell.items.Add(it, 4);
    for (double v : vals) cell.params.Add(v, 8);
  }
};

// The box of every control point of an element.
BBox<double> BoxOf(const Element<double>& e) {
  BBox<double> b;
  b.SetEmpty();
  PntTopo pt = e.FreshPT();
  do b.AddPnt(e.PC(pt).CalcCp());
  while (e.IterElemP(pt));
  return b;
}

void RegisterAll() {
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfToolOptions();
  RegisterCellsOfGeometry();
}

// Runs an operation of class Op the way the tools do.
template <class Op>
std::unique_ptr<Op> RunOp(const N& in, const Cell& opt, const Cell& sel) {
  auto op = std::make_unique<Op>();
  op->tol = kTol;
  op->Processing(sel);
  op->Processing(in);
  op->Processing(opt);
  op->Alloc();
  return op;
}

// The replay of op's vault case equals op.
template <class Op>
void ExpectReplayEqual(const Op& op) {
  RegisterAll();
  std::unique_ptr<VaultObj> vault(op.Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Op::kCellSKey);
  EXPECT_EQ(vault->tolerance, kTol);
  ASSERT_NE(vault->option.Obj(), nullptr);
  ASSERT_NE(vault->selection.Obj(), nullptr);
  ASSERT_NE(vault->sceneIn.Obj(), nullptr);
  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<Op*>(cell.get());
  ASSERT_NE(replay, nullptr);
  replay->tol = vault->tolerance;
  auto* in = static_cast<N*>(vault->sceneIn.Obj());
  in->AllocPntTopo();
  replay->Processing(*vault->option);
  replay->Processing(*vault->selection);
  replay->Processing(*in);
  replay->Alloc();
  EXPECT_EQ(Record(*replay->OutNurbs()), Record(*static_cast<N*>(vault->sceneOut.Obj())));
  EXPECT_EQ(Record(*replay->OutNurbs()), Record(op));
  EXPECT_EQ(std::vector<int>(replay->editElemI.begin(), replay->editElemI.end()),
            std::vector<int>(op.editElemI.begin(), op.editElemI.end()));
}

// ---------------------------------------------------------- offset curve

struct CurOpt {
  OCurOpt cell;
  CurOpt(int side, int del, int connect) {
    SetInt(cell, OCurOpt::kAxis, 2);  // top view: the plane z = 0
    SetInt(cell, OCurOpt::kSide, side);
    SetInt(cell, side ? OCurOpt::kDeleteDouble : OCurOpt::kDeleteSingle, del);
    SetInt(cell, side ? OCurOpt::kConnectDouble : OCurOpt::kConnectSingle, connect);
  }
};

TEST(OCurOpt, ConnectAndDeleteFollowTheSide) {
  OCurOpt o;
  // Defaults: single 0 / 0, double 1 / 1.
  EXPECT_FALSE(o.IsConnect());
  EXPECT_FALSE(o.IsDelete());
  SetInt(o, OCurOpt::kSide, 1);
  EXPECT_TRUE(o.IsConnect());
  EXPECT_TRUE(o.IsDelete());
  SetInt(o, OCurOpt::kDeleteDouble, 0);
  EXPECT_FALSE(o.IsDelete());
  SetInt(o, OCurOpt::kSide, 0);
  SetInt(o, OCurOpt::kConnectSingle, 1);
  EXPECT_TRUE(o.IsConnect());
}

// The picked segment of a straight curve along x, offset by 0.25: the
// offsets lie at |y| = 0.25 over the segment's x range. The side and the
// delete setting of that side decide whether the curve is replaced.
TEST(OffsetCurNurbs, SideAndDeleteDecideWhatIsReplaced) {
  struct Case {
    int side, del;
    bool removed;
    int offsets;  // offset curves at |y| = 0.25
  };
  const Case cases[] = {{0, 0, false, 1}, {0, 1, true, 1}, {1, 1, true, 2}, {1, 0, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " delete " << c.del);
    Polyline f(1, false);
    CurOpt o(c.side, c.del, 0);
    Sel s;
    s.Add(SurfEdgTopo{0, 0, 0, -1}, {0.25, 0.25});
    auto op = RunOp<OffsetCurNurbs<double>>(f.n, o.cell, s.cell);
    EXPECT_EQ(op->IsRemoveEditElemI(), c.removed);
    EXPECT_EQ(op->editElemI.count, c.removed ? 1 : 0);
    int offsets = 0;
    for (int i = 0; i < op->elements.count; ++i) {
      const Element<double>* e = op->elements.items[i];
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Type(), ElemType_Curve);
      const BBox<double> b = BoxOf(*e);
      if (std::fabs(b.min.y - b.max.y) < 1e-9 && std::fabs(std::fabs(b.min.y) - 0.25) < 1e-9) {
        ++offsets;
        EXPECT_NEAR(b.min.x, 0, 1e-9);
        EXPECT_NEAR(b.max.x, 1, 1e-9);
      }
      // Every reference names a point of the operation's own.
      PntTopo pt = e->FreshPT();
      do {
        EXPECT_GE(e->PC(pt).pnt, 0);
        EXPECT_LT(e->PC(pt).pnt, op->points.pnt.count);
      } while (e->IterElemP(pt));
    }
    EXPECT_EQ(offsets, c.offsets);
  }
}

// Deleting a five-segment curve whose middle segment alone is picked keeps
// its two unpicked runs as new curves beside the offset.
TEST(OffsetCurNurbs, DeletingKeepsTheUnpickedRunsOfTheCurve) {
  Polyline f(5, false);
  CurOpt o(0, 1, 0);
  Sel s;
  s.Add(SurfEdgTopo{0, 0, 2, -1}, {0.25, 0.25});
  auto op = RunOp<OffsetCurNurbs<double>>(f.n, o.cell, s.cell);
  ASSERT_EQ(op->elements.count, 3);
  EXPECT_EQ(std::vector<int>(op->editElemI.begin(), op->editElemI.end()), std::vector<int>{0});
  // The offset first, then the runs 0-1 and 3-4 in order.
  const BBox<double> off = BoxOf(*op->elements.items[0]);
  EXPECT_NEAR(std::fabs(off.min.y), 0.25, 1e-9);
  EXPECT_NEAR(off.min.x, 2, 1e-9);
  EXPECT_NEAR(off.max.x, 3, 1e-9);
  const double runs[2][2] = {{0, 2}, {3, 5}};
  for (int k = 0; k < 2; ++k) {
    const auto& c = static_cast<const NurbsCurve<double>&>(*op->elements.items[1 + k]);
    EXPECT_EQ(c.segs.count, 2);
    const BBox<double> b = BoxOf(c);
    EXPECT_NEAR(b.min.x, runs[k][0], 1e-12);
    EXPECT_NEAR(b.max.x, runs[k][1], 1e-12);
    EXPECT_EQ(b.min.y, 0);
  }
  // The runs keep the curve's points: 3 + 3 of the input's, not merged with
  // the offset's.
  EXPECT_EQ(op->points.pnt.count, 2 + 6);
}

TEST(OffsetCurNurbs, WithoutOptionsNothingIsComputedOrRemoved) {
  Polyline f(2, false);
  Sel s;
  s.Add(SurfEdgTopo{0, 0, 0, -1}, {0.25, 0.25});
  OffsetCurNurbs<double> op;
  op.tol = kTol;
  op.Processing(s.cell);
  op.Processing(f.n);
  EXPECT_FALSE(op.IsRemoveEditElemI());
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  geom_test::RecordingViewport<double> vp;
  op.Draw(vp);
  EXPECT_TRUE(vp.lines.empty());
  // A foreign option cell is not taken as the options.
  OEdgOpt other;
  op.Processing(other);
  EXPECT_EQ(op.Opt(), nullptr);
}

TEST(OffsetCurNurbs, ReplayFromTheVaultEqualsTheRun) {
  Polyline f(5, false);
  CurOpt o(1, 1, 1);
  Sel s;
  s.Add(SurfEdgTopo{0, 0, 1, -1}, {0.25, 0.25});
  s.Add(SurfEdgTopo{0, 0, 2, -1}, {0.25, 0.25});
  auto op = RunOp<OffsetCurNurbs<double>>(f.n, o.cell, s.cell);
  EXPECT_GT(op->elements.count, 2);
  ExpectReplayEqual(*op);
  // The preview draws the offset iso-lines.
  geom_test::RecordingViewport<double> vp;
  op->Draw(vp);
}

// ----------------------------------------------------------- offset edge

// A curve from (0, -1) to (1, -1) (element 0) and the unit square quad
// (element 1) on its own points.
struct CurveAndSquare {
  N n;
  CurveAndSquare() {
    for (const V3& p : {V3(0, -1, 0), V3(1, -1, 0)}) n.points.AddNewPoint(p, 8);
    DynamicArray<int> idx;
    idx.Add(0, 2);
    idx.Add(1, 2);
    AddElem(n, new NurbsCurve<double>(n.points, idx, false));
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) n.points.AddNewPoint(p, 8);
    AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(2, 3, 4, 5)));
    for (int i = 0; i < n.elements.count; ++i) n.elements.items[i]->RefreshBox();
    n.AllocPntTopo();
  }
  // The quad's edge between points 2 and 3 (its bottom).
  SurfEdgTopo Bottom() const {
    for (int e = 0; e < 4; ++e) {
      const EdgTopo t{1, 0, e};
      const int a = n.EdgStartPnt(t), b = n.EdgEndPnt(t);
      if ((a == 2 && b == 3) || (a == 3 && b == 2)) return SurfEdgTopo{1, 0, e, -1};
    }
    ADD_FAILURE();
    return {};
  }
  double Inward(double d) const { return n.elements.items[1]->Orient() == CwAcw_Cw ? -d : d; }
};

// The curve's run comes first in the selection; the square's edge still
// takes its own distance, 0.2, not the curve's 0.5: the square gives the
// square shortened by 0.2 and the 0.2 strip, and only it is replaced.
TEST(OffsetEdgNurbs, CurveEdgesInTheSelectionDoNotShiftTheDistances) {
  CurveAndSquare f;
  OEdgOpt o;
  Sel s;
  s.Add(SurfEdgTopo{0, 0, 0, -1}, {0.5, 0.5});
  s.Add(f.Bottom(), {f.Inward(0.2), f.Inward(0.2)});
  auto op = RunOp<OffsetEdgNurbs<double>>(f.n, o, s.cell);
  EXPECT_TRUE(op->IsRemoveEditElemI());
  EXPECT_EQ(std::vector<int>(op->editElemI.begin(), op->editElemI.end()), std::vector<int>{1});
  ASSERT_EQ(op->elements.count, 2);
  std::vector<std::pair<double, double>> spans;
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(op->elements.items[i], nullptr);
    EXPECT_EQ(op->elements.items[i]->elemI, i);
    const BBox<double> b = BoxOf(*op->elements.items[i]);
    spans.emplace_back(b.min.y, b.max.y);
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_NEAR(spans[0].first, 0, 1e-9);
  EXPECT_NEAR(spans[0].second, 0.2, 1e-9);
  EXPECT_NEAR(spans[1].first, 0.2, 1e-9);
  EXPECT_NEAR(spans[1].second, 1, 1e-9);

  geom_test::RecordingViewport<double> vp;
  op->Draw(vp);
  ExpectReplayEqual(*op);
}

TEST(OffsetEdgNurbs, NothingWithoutOptionsOrInput) {
  CurveAndSquare f;
  Sel s;
  s.Add(f.Bottom(), {0.2, 0.2});
  OffsetEdgNurbs<double> op;
  op.Processing(s.cell);
  op.Processing(f.n);
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  OffsetEdgNurbs<double> none;
  OEdgOpt o;
  none.Processing(o);
  none.Alloc();
  EXPECT_EQ(none.elements.count, 0);
  EXPECT_EQ(none.Opt(), &o);
}

}  // namespace
