/*
 * Runs FreezeNurbs on small hand-built NURBS objects and checks the polylines, polygons and shared
 * points it makes. Most cases go through Driven, which fills the options, sends the input and the
 * options as messages and calls Alloc; the tests then read the result straight from the operation.
 * The expected counts follow from the number of divisions, so they can be worked out by hand. The
 * last cases rebuild the operation from its vault record and run it with nothing to freeze.
 */
#include "geometry/nurbs/FreezeNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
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
#include "geometry/nurbs/RefineNurbs.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/tools/nurbs/FreezeOpt.h"
#include "options/sets/tools/nurbs/RefineOpt.h"

namespace {

using grid_test::Obj;
using V3 = Vec3<double>;
using Op = FreezeNurbs<double>;

// This is the float nearest to 1e-5 widened to double, so it differs from the double literal 1e-5
// in its low digits.
constexpr double kTol = static_cast<double>(1e-5f);
constexpr double kDeg = 3.14159265358979323846 / 180;

// Exports a cell into a memory block and returns the bytes, so that two results can be compared as
// a whole. A failed export is reported but does not stop the test.
std::vector<std::uint8_t> Record(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  return geom_test::Bytes(m);
}

// Holds the options next to the operation that was run with them. opt is declared first and so
// destroyed last, and a test may change it after the run, as the drawing test does.
struct Driven {
  FreezeOpt opt;
  Op op;
  // The angle is in radians; the default is pi / 12, that is 15 degrees. The tolerance is set
  // before Alloc, which does the computing.
  Driven(const Nurbs<double>& in, int mode, int div, double angle = 0.2617993877991494) {
    *dynamic_cast<EnumICell*>(opt.TagAt(FreezeOpt::kMode)->GetM())->IntM() = mode;
    dynamic_cast<IntCell*>(opt.TagAt(FreezeOpt::kDiv)->GetM())->value = div;
    dynamic_cast<DblCell*>(opt.TagAt(FreezeOpt::kAngle)->GetM())->value = angle;
    op.tol = kTol;
    op.Processing(in);
    op.Processing(opt);
    op.Alloc();
  }
  // Copies the list of replaced input elements into a vector, which gtest can compare and print.
  std::vector<int> Replaced() const { return std::vector<int>(op.editElemI.begin(), op.editElemI.end()); }
};

// A closed curve over new points at the corners (lines between them).
NurbsCurve<double>* Ring(Obj<double>& o, const std::vector<V3>& corners) {
  DynamicArray<int> idx;
  for (const V3& p : corners) idx.Add(o.Pt(p), 4);
  return new NurbsCurve<double>(o.n.points, idx, true);
}

TEST(FreezeNurbs, FixedDivisionsTurnACubicOfFourControlPointsIntoTwentyFourPieces) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  Driven d(o.n, 0, 8);
  // A fatal check, because the next line reads item 0.
  ASSERT_EQ(d.op.elements.count, 1);
  const auto& c = *static_cast<const NurbsCurve<double>*>(d.op.elements.items[0]);
  EXPECT_TRUE(c.IsPolyLine());
  // Four control points have 3 legs between them and each is divided by 8, so 3 * 8 = 24 pieces.
  // The polyline is open and therefore has one point more, 25.
  EXPECT_EQ(c.SegCount(), 24);
  EXPECT_EQ(d.op.points.pnt.count, 25);
  EXPECT_EQ(d.Replaced(), std::vector<int>{0});
  // The polyline's points lie on the curve, ends included.
  const auto& src = *static_cast<const NurbsCurve<double>*>(o.n.elements.items[0])->segs.items[0];
  V3 end;
  src.CalcPnt(end, src.EndT());
  // Piece 23 is the last of the 24, so its second point is the far end of the polyline.
  EXPECT_NEAR((d.op.points.pnt[c.segs.items[23]->Pnt(1)].pos - end).Len(), 0, 1e-12);
}

TEST(FreezeNurbs, ClosedCurveOfSeveralSegmentsStaysClosed) {
  // A cubic and a line back to its start.
  Obj<double> o;
  auto* cub = o.Cubic({V3(0, 0, 0), V3(1, -1, 0), V3(2, -1, 0), V3(3, 0, 0)});
  auto* c = new NurbsCurve<double>(o.n.points, cub, false);
  // The line reuses the cubic's own point indices, so both joints are shared points and not just
  // equal positions.
  c->AddLineSeg(cub->Pnt(3), cub->Pnt(0), 2);
  c->closed = true;
  o.Add(c);
  o.n.AllocPntTopo();
  Driven d(o.n, 0, 2);
  ASSERT_EQ(d.op.elements.count, 1);
  const auto& f = *static_cast<const NurbsCurve<double>*>(d.op.elements.items[0]);
  // The cubic gives 3 legs * 2 = 6 pieces and the straight line stays one, 7 in all. Closed, the
  // last piece ends on the first point, so there are 7 points and not 8.
  EXPECT_EQ(f.SegCount(), 7);
  EXPECT_TRUE(f.closed);
  EXPECT_EQ(f.segs.items[6]->Pnt(1), f.segs.items[0]->Pnt(0));
  EXPECT_EQ(d.op.points.pnt.count, 7);
}

TEST(FreezeNurbs, FlatSurfaceWithAHoleBecomesOneIslandOfTwoLoopsStraightEdgesOnePiece) {
  Obj<double> o;
  auto* outer = Ring(o, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
  auto* f = new FlatSurface<double>(o.n.points, outer, CwAcw_Acw);
  // The hole's corners run clockwise, against the anticlockwise outer loop.
  BaseCurve<double>* hole = Ring(o, {V3(1, 1, 0), V3(1, 2, 0), V3(2, 2, 0), V3(2, 1, 0)});
  f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity, hole, 2);
  o.Add(f);
  o.n.AllocPntTopo();
  Driven d(o.n, 0, 8);
  ASSERT_EQ(d.op.elements.count, 1);
  ASSERT_EQ(d.op.elements.items[0]->Type(), ElemType_PolygonIsland);
  const auto& p = *static_cast<const PolygonIsland<double>*>(d.op.elements.items[0]);
  ASSERT_EQ(p.loops.count, 2);
  // With 8 divisions asked for, each straight edge still gives one piece: 4 points per loop and 8
  // in total.
  EXPECT_EQ(p.loops[0].count, 4);
  EXPECT_EQ(p.loops[1].count, 4);
  EXPECT_EQ(d.op.points.pnt.count, 8);
  EXPECT_EQ(d.Replaced(), std::vector<int>{0});
  Vec3<double> n;
  ASSERT_TRUE(p.CalcSurfNorm(n));
  // Seen from +z the outer loop is anticlockwise, so the island's normal has to point up.
  EXPECT_GT(n.z, 0.99);
}

TEST(FreezeNurbs, SurfacesSharingAnEdgeFreezeOntoTheSamePointsAlongIt) {
  Obj<double> o;
  auto a = o.Net(4, 4, 0, grid_test::Bump<double>);
  auto b = o.Net(4, 4, 3, grid_test::Bump<double>);
  // The first row of b becomes the last row of a, index for index. The surfaces thus share control
  // points along x = 3, which is what lets the frozen points be shared too.
  b[0] = a[3];
  o.AddGrid(a);
  o.AddGrid(b);
  o.n.AllocPntTopo();
  Driven d(o.n, 0, 4);
  // 12 pieces per direction and surface.
  EXPECT_EQ(d.op.elements.count, 2 * 12 * 12);
  EXPECT_EQ(d.Replaced(), (std::vector<int>{0, 1}));
  // 13 x 13 samples each, the 13 of the common edge once.
  EXPECT_EQ(d.op.points.pnt.count, 2 * 13 * 13 - 13);
  // Every point of the common edge (x = 3) is used by both grids.
  std::set<int> left, right;
  for (int k = 0; k < d.op.elements.count; ++k) {
    const Element<double>* e = d.op.elements.items[k];
    PntTopo t = e->FreshPT();
    do {
      const int p = e->Pnt(t);
      // The polygons of the first surface come first, so indices 0 to 143 belong to the left one
      // and the rest to the right one.
      if (std::fabs(d.op.points.pnt[p].pos.x - 3) < 1e-9) (k < 144 ? left : right).insert(p);
    } while (e->IterElemP(t));
  }
  EXPECT_EQ(left.size(), 13u);
  EXPECT_EQ(left, right);
}

TEST(FreezeNurbs, AdaptiveFreezeGivesFewerPolygonsAtWiderAngles) {
  Obj<double> o;
  o.AddGrid(o.Net(5, 5, 0, [](int i, int j) { return std::sin(1.3 * i) * std::cos(0.9 * j); }));
  const int a = o.Pt(V3(0, -1, 0));
  o.AddCurve(new LineSegment<double>(o.n.points, a, o.Pt(V3(5, -1, 0))));
  o.n.AllocPntTopo();
  // Both runs get the same division count, so the angle is their only difference.
  Driven wide(o.n, 1, 8, 45 * kDeg);
  Driven narrow(o.n, 1, 8, 10 * kDeg);
  EXPECT_GT(wide.op.elements.count, 0);
  EXPECT_LT(wide.op.elements.count, narrow.op.elements.count);
  // The replaced elements are those the refinement cloned: the surface, not
  // the straight line (a polyline is not refined, so it stays).
  RefineOpt ro(1, 45 * kDeg, 0.5);
  RefineNurbs<double> r(o.n, ro, kTol);
  // The expected list comes from a separate refinement run with the same angle and tolerance.
  EXPECT_EQ(wide.Replaced(), std::vector<int>(r.editElemI.begin(), r.editElemI.end()));
  EXPECT_EQ(wide.Replaced(), std::vector<int>{0});
  // Adaptive mode leaves no freeze objects pointing into its refinement.
  EXPECT_EQ(wide.op.surfs.count, 0);
}

TEST(FreezeNurbs, SurfaceThatFreezesToNothingIsNotListedAsReplaced) {
  Obj<double> o;
  auto rows = o.Net(4, 4, 0, grid_test::Bump<double>);
  o.AddGrid(rows);
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  // The NaN is put into the object's point table and, below, into the surface's own control point,
  // so neither place still holds a finite height.
  o.n.points.pnt[rows[1][1]].pos.z = std::numeric_limits<double>::quiet_NaN();
  o.n.elements.items[0]->RefreshOverlapP();
  auto& g = *static_cast<NurbsSurface<double>*>(o.n.elements.items[0]);
  g.GridPM(1, 1).ChangeCp(V3(1, 1, std::numeric_limits<double>::quiet_NaN()));
  o.n.AllocPntTopo();
  Driven d(o.n, 0, 2);
  // Index 1 is the curve's place in the input. In the result it is element 0, since the surface
  // gave nothing.
  EXPECT_EQ(d.Replaced(), std::vector<int>{1});
  ASSERT_EQ(d.op.elements.count, 1);
  EXPECT_EQ(d.op.elements.items[0]->Type(), ElemType_Curve);
}

TEST(FreezeNurbs, DrawShowsTheInputIsoCurvesOnlyWhenAsked) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  Driven d(o.n, 0, 2);
  // Adds up everything the viewport recorded, so a count of 0 means no line, point or text was
  // drawn.
  const auto count = [](const geom_test::RecordingViewport<double>& v) {
    return v.lines.size() + v.pnts.size() + v.texts.size();
  };
  geom_test::RecordingViewport<double> on;
  d.op.Draw(on);
  EXPECT_GT(count(on), 0u);
  // The option is switched after the run and Alloc is not called again: Draw has to read the
  // current value.
  dynamic_cast<IntCell*>(d.opt.TagAt(FreezeOpt::kShowIso)->GetM())->value = 0;
  geom_test::RecordingViewport<double> off;
  d.op.Draw(off);
  EXPECT_EQ(count(off), 0u);
}

TEST(FreezeNurbs, ReplayFromTheVaultEqualsTheOriginal) {
  // CreateByKey below finds a class by its key, so the cells have to be registered first.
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
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Driven direct(o.n, mode, 3);
    std::unique_ptr<VaultObj> vault(direct.op.Vault());
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(vault->opKey, Crc64Const("FREEZED"));
    EXPECT_EQ(vault->optKey, FreezeOpt::kCellSKey);
    EXPECT_EQ(vault->selKey, 0u);
    std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
    // cell keeps the ownership; replay is just a typed view of the same object.
    auto* replay = dynamic_cast<Op*>(cell.get());
    ASSERT_NE(replay, nullptr);
    replay->tol = vault->tolerance;
    auto* in = static_cast<Nurbs<double>*>(vault->sceneIn.Obj());
    // The input taken from the vault gets its point topology built before it is processed, as the
    // direct input did.
    in->AllocPntTopo();
    // Here the options arrive before the input, the reverse of Driven, so the equal records also
    // show that the order of the two messages does not matter.
    replay->Processing(*vault->option);
    replay->Processing(*in);
    replay->Alloc();
    EXPECT_GT(replay->elements.count, 0);
    EXPECT_EQ(Record(*replay->OutNurbs()), Record(direct.op));
    EXPECT_EQ(std::vector<int>(replay->editElemI.begin(), replay->editElemI.end()), direct.Replaced());
  }
}

TEST(FreezeNurbs, WithoutInputOrOptionsNothingIsComputed) {
  // The first operation receives no message at all; the second gets its options and an object
  // without elements. Both must return from Alloc with an empty result.
  Op op;
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  Obj<double> o;
  Op empty;
  FreezeOpt opt;
  empty.Processing(o.n);
  empty.Processing(opt);
  empty.Alloc();
  EXPECT_EQ(empty.elements.count, 0);
  EXPECT_EQ(empty.editElemI.count, 0);
}

}  // namespace
