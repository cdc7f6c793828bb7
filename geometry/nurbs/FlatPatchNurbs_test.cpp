/*
 * Drives FlatPatchNurbs on small outlines in the plane z = 0 and checks the number, loops and
 * normals of the surfaces it makes. Patch is the common path: it builds the point topology,
 * selects every edge, hands over the selection, input and options, and then computes. Flats and
 * Normal pick the results apart. The last test rebuilds an operation from its vault record and
 * compares exported bytes.
 */
#include "geometry/nurbs/FlatPatchNurbs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/FlatSurface.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;
constexpr double kTol = 9.999999747378752e-6;

// A polyline curve over new points.
void AddPolyline(N& n, std::initializer_list<V3> pts, bool closed) {
  DynamicArray<int> idx;
  for (const V3& p : pts) idx.Add(n.points.AddNewPoint(p, 16), 16);
  auto* c = new NurbsCurve<double>(n.points, idx, closed);
  c->RefreshBox();
  AddElem(n, c);
}

// The corners run anticlockwise seen from +Z, and the closed flag supplies the last side, so the
// first corner is not repeated.
void AddSquare(N& n, double lo, double hi) {
  AddPolyline(n, {V3(lo, lo, 0), V3(hi, lo, 0), V3(hi, hi, 0), V3(lo, hi, 0)}, true);
}

// Tags are set by position: 0 is the holes switch, 1 the axis and 3 the removal of the picked
// curves. Tag 2 keeps its default.
struct Opt {
  FlatPatchOpt cell;
  Opt(int holes, int axis, int remCur = 0) {
    *static_cast<Tag*>(cell.TagAt(0))->IntM() = holes;
    *static_cast<Tag*>(cell.TagAt(1))->IntM() = axis;
    *static_cast<Tag*>(cell.TagAt(3))->IntM() = remCur;
  }
};

// The operation driven as the tool drives it, with every edge picked.
std::unique_ptr<FlatPatchNurbs<double>> Patch(N& n, const Opt& o) {
  // The operation needs the point topology of its input, so it is built before the edges are
  // collected.
  n.AllocPntTopo();
  auto op = std::make_unique<FlatPatchNurbs<double>>();
  op->tol = kTol;
  DynamicArray<SurfEdgTopo> all;
  EtpNurbs_CalcAllEtpFnc(all, n);
  EtpsCell sel;
  sel.Ini(all);
  op->Processing(sel);
  op->Processing(n);
  op->Processing(o.cell);
  // Only this call computes. The three messages before it just store their cells, and the replay
  // test sends them in another order.
  op->Alloc();
  return op;
}

std::vector<const FlatSurface<double>*> Flats(const Nurbs<double>& n) {
  std::vector<const FlatSurface<double>*> out;
  for (int i = 0; i < n.elements.count; ++i)
    if (n.elements.items[i] && n.elements.items[i]->Type() == ElemType_FlatSurface)
      out.push_back(static_cast<const FlatSurface<double>*>(n.elements.items[i]));
  return out;
}

V3 Normal(const FlatSurface<double>& f) {
  V3 v;
  EXPECT_TRUE(f.CalcSurfNorm(v));
  return v;
}

TEST(FlatPatchNurbs, OneClosedCurveGivesOneSurfaceFacingTheAxis) {
  struct Case {
    int axis;
    V3 normal;
  };
  // Both cases use the same anticlockwise square, so the opposite normals can only come from the
  // alignment to the axis.
  for (const Case& c : {Case{2, V3(0, 0, 1)}, Case{5, V3(0, 0, -1)}}) {
    N n;
    AddSquare(n, 0, 2);
    auto op = Patch(n, Opt(0, c.axis));
    const auto flats = Flats(*op);
    ASSERT_EQ(flats.size(), 1u) << c.axis;
    EXPECT_EQ(flats[0]->loops.count, 1);
    const V3 v = Normal(*flats[0]);
    EXPECT_NEAR(v.x, c.normal.x, 1e-9);
    EXPECT_NEAR(v.y, c.normal.y, 1e-9);
    EXPECT_NEAR(v.z, c.normal.z, 1e-9);
    // The surface owns exactly the four corners.
    EXPECT_EQ(op->points.pnt.count, 4);
    // Without "RemCur" the curve stays in the layer.
    EXPECT_EQ(op->editElemI.count, 0);
  }
}

TEST(FlatPatchNurbs, ConcentricCurvesGiveAnAnnulusAndWithoutHolesAlsoADisk) {
  N n;
  AddSquare(n, 0, 4);
  AddSquare(n, 1, 3);
  {
    // The first run works on its own copy, so the second starts from an input that no operation
    // has used.
    N copy(n);
    auto op = Patch(copy, Opt(1, 2));
    const auto flats = Flats(*op);
    ASSERT_EQ(flats.size(), 1u);
    EXPECT_EQ(flats[0]->loops.count, 2);
  }
  {
    auto op = Patch(n, Opt(0, 2));
    const auto flats = Flats(*op);
    ASSERT_EQ(flats.size(), 2u);
    int annuli = 0, disks = 0;
    // The conditional picks one of the two counters itself, not its value, so the increment lands
    // in annuli or disks.
    for (const auto* f : flats) (f->loops.count == 2 ? annuli : disks) += 1;
    EXPECT_EQ(annuli, 1);
    EXPECT_EQ(disks, 1);
  }
}

TEST(FlatPatchNurbs, SeparateCurvesThatAlmostMeetCloseAfterTheMerge) {
  N n;
  // Each corner gap is smaller than the tolerance. The widest, between (2, 0) and (2 + d, d), is d
  // times the square root of 2, about 0.35 kTol.
  const double d = kTol / 4;
  AddPolyline(n, {V3(0, 0, 0), V3(2, 0, 0)}, false);
  AddPolyline(n, {V3(2 + d, d, 0), V3(2, 2, 0)}, false);
  AddPolyline(n, {V3(2, 2 - d, 0), V3(0, 2, 0)}, false);
  AddPolyline(n, {V3(d, 2, 0), V3(0, d, 0)}, false);
  auto op = Patch(n, Opt(0, 2));
  const auto flats = Flats(*op);
  ASSERT_EQ(flats.size(), 1u);
  EXPECT_EQ(flats[0]->loops.count, 1);
  EXPECT_EQ(flats[0]->loops.items[0]->Seg().count, 4);
  // Eight curve ends went in, and each close pair has become one corner.
  EXPECT_EQ(op->points.pnt.count, 4);
}

TEST(FlatPatchNurbs, RemCurListsThePickedCurvesAsReplaced) {
  N n;
  AddSquare(n, 0, 2);
  AddSquare(n, 5, 6);
  auto op = Patch(n, Opt(0, 2, 1));
  EXPECT_EQ(Flats(*op).size(), 2u);
  // With removal on, the edit list names the input elements 0 and 1, one entry per square.
  ASSERT_EQ(op->editElemI.count, 2);
  EXPECT_EQ(op->editElemI[0], 0);
  EXPECT_EQ(op->editElemI[1], 1);
}

TEST(FlatPatchNurbs, NothingToFill) {
  // An open chain, and no selection at all.
  N n;
  AddPolyline(n, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false);
  auto op = Patch(n, Opt(0, 2));
  EXPECT_TRUE(Flats(*op).empty());
  FlatPatchNurbs<double> empty;
  // This operation has an input but no selection, so AllocFlatPatch returns before it builds any
  // work curve.
  empty.Processing(n);
  empty.AllocFlatPatch(kTol);
  EXPECT_EQ(empty.elements.count, 0);
  FlatPatchNurbs<double> noInput;
  noInput.Alloc();
  EXPECT_EQ(noInput.elements.count, 0);
}

TEST(FlatPatchNurbs, FreeAxisFillsWithoutTurning) {
  // "Axis" -1 is taken as 7: a free view, no normal to align to. Its frame
  // is the world's, where the square's island runs anticlockwise: the
  // surface keeps the normal it is built with, +Z.
  N n;
  AddSquare(n, 0, 2);
  auto op = Patch(n, Opt(0, -1));
  ASSERT_EQ(Flats(*op).size(), 1u);
  const V3 v = Normal(*Flats(*op)[0]);
  EXPECT_EQ(v, V3(0, 0, 1));
}

// Comparing exported bytes is stricter than comparing geometry within a tolerance, since the order
// of points and elements has to agree too.
std::vector<std::uint8_t> Record(const N& n) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(n.Export(w));
  return geom_test::Bytes(m);
}

TEST(FlatPatchNurbs, ReplayFromTheVaultGivesTheSameResult) {
  // The cell types must be registered before CreateByKey can build an operation from a stored key.
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfGeometry();
  N n;
  AddSquare(n, 0, 4);
  AddSquare(n, 1, 3);
  // The options are a named object because Vault reads them after Patch has returned, when a
  // temporary would already be destroyed.
  Opt o(1, 2, 1);
  auto direct = Patch(n, o);
  std::unique_ptr<VaultObj> vault(direct->Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Crc64Const("FLATPATCHD"));
  EXPECT_EQ(vault->optKey, FlatPatchOpt::kCellSKey);
  EXPECT_EQ(vault->selKey, EtpsCell::kCellSKey);
  EXPECT_EQ(vault->tolerance, kTol);

  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<FlatPatchNurbs<double>*>(cell.get());
  ASSERT_NE(replay, nullptr);
  replay->tol = vault->tolerance;
  auto* in = static_cast<N*>(vault->sceneIn.Obj());
  // The recorded input gets its topology built here, just as Patch does for a live one.
  in->AllocPntTopo();
  replay->Processing(*vault->option);
  replay->Processing(*vault->selection);
  replay->Processing(*in);
  replay->Alloc();
  EXPECT_EQ(Record(*replay), Record(*static_cast<N*>(vault->sceneOut.Obj())));
  EXPECT_EQ(Record(*replay), Record(*direct));
  EXPECT_EQ(replay->editElemI.count, direct->editElemI.count);
}

}  // namespace
