/*
 * Runs the analysis on small hand-made scenes of flat patches and open or closed curves. The scene
 * helpers share points by index and build the point topology last, once all elements are in.
 * Analyse then sends input and options, calls Alloc and returns the records as tuples, which
 * several tests compare as whole lists, so the order of the finds matters too. Drawing is checked
 * through a recording viewport, and the vault by replaying a stored run.
 */
#include "geometry/nurbs/TopologyNurbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;
using Item = std::tuple<int, int, int, int>;  // element, loop, edge, point

// Sets up options with the mode in field 0, reached through the enum cell behind its tag, and the
// three label switches in fields 1 to 3, written straight to their tags.
struct Opt {
  TopologyOpt cell;
  Opt(int mode, int elemI = 0, int edgI = 0, int pntI = 0) {
    *dynamic_cast<EnumICell*>(cell.TagAt(0)->GetM())->IntM() = mode;
    const int v[] = {elemI, edgI, pntI};
    for (int f = 1; f < 4; ++f) *static_cast<Tag*>(cell.TagAt(f))->IntM() = v[f - 1];
  }
};

// The operation only observes the scene and the options, so the options are declared first and
// outlive it; the records are copied out before either goes away. The scene must already have its
// point topology.
std::vector<Item> Analyse(const N& n, int mode) {
  Opt o(mode);
  TopologyNurbs<double> op;
  op.Processing(n);
  op.Processing(o.cell);
  op.Alloc();
  std::vector<Item> out;
  for (const PntTopo& p : op.selOut.value) {
    // Surface and curve records alike leave u and v at zero, which is checked here for every scene
    // and mode.
    EXPECT_EQ(p.u, 0);
    EXPECT_EQ(p.v, 0);
    out.emplace_back(p.elem, p.ih, p.edg, p.pnt);
  }
  return out;
}

// Two 2 x 2 NURBS patches side by side: x 0..1 and 1..2, sharing x = 1.
void AddTwoPatches(N& n, bool second) {
  int p[3][2];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) p[i][j] = n.points.AddNewPoint(V3(i, j, 0), 6);
  // Patch k takes the point columns k and k + 1, so both patches name the same two indices at x =
  // 1. That common use makes the edge shared; equal positions under different indices would not be
  // the same points.
  for (int k = 0; k < (second ? 2 : 1); ++k) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) idx(i, j) = p[k + i][j];
    auto* s = new NurbsSurface<double>(n.points);
    s->AllocGrid(idx);
    s->RefreshBox();
    AddElem(n, s);
  }
  n.AllocPntTopo();
}

// Two open curves: 0 from (0,0) to (1,0) to (2,0), 1 from (2,0) to (2,1).
void AddTwoCurves(N& n) {
  DynamicArray<int> a, b;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}) a.Add(n.points.AddNewPoint(p, 4), 4);
  // Curve 1 starts with the index of curve 0's last point, not a copy of it, so both curves visit
  // that point.
  b.Add(a[2], 2);
  b.Add(n.points.AddNewPoint(V3(2, 1, 0), 4), 2);
  AddElem(n, new NurbsCurve<double>(n.points, a, false));
  AddElem(n, new NurbsCurve<double>(n.points, b, false));
  for (int i = 0; i < 2; ++i) n.elements.items[i]->RefreshBox();
  n.AllocPntTopo();
}

TEST(TopologyNurbs, OneSurfaceHasFourOpenEdgesAndNoSharedOne) {
  N n;
  AddTwoPatches(n, false);
  const std::vector<Item> open = Analyse(n, 1);
  EXPECT_EQ(open, (std::vector<Item>{{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}}));
  EXPECT_TRUE(Analyse(n, 2).empty());
}

// Each patch reports the common edge, the lower element first. Of the 2 x 4 = 8 edges, 2 are
// shared and 6 remain open.
TEST(TopologyNurbs, SharedEdgeIsFoundFromBothSurfaces) {
  N n;
  AddTwoPatches(n, true);
  const std::vector<Item> shared = Analyse(n, 2);
  ASSERT_EQ(shared.size(), 2u);
  EXPECT_EQ(std::get<0>(shared[0]), 0);
  EXPECT_EQ(std::get<0>(shared[1]), 1);
  EXPECT_EQ(Analyse(n, 1).size(), 6u);
}

TEST(TopologyNurbs, CurveEndsByMode) {
  N n;
  AddTwoCurves(n);
  // Curve 0 has two segments: its end is segment 1, point 1.
  EXPECT_EQ(Analyse(n, 3), (std::vector<Item>{{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0}, {1, 0, 0, 1}}));
  // The point at (2,0) is visited by both curves, so modes 4 and 5 split the four ends of mode 3
  // between them without overlap.
  EXPECT_EQ(Analyse(n, 4), (std::vector<Item>{{0, 0, 0, 0}, {1, 0, 0, 1}}));
  EXPECT_EQ(Analyse(n, 5), (std::vector<Item>{{0, 0, 1, 1}, {1, 0, 0, 0}}));
  EXPECT_TRUE(Analyse(n, 0).empty());
  // A mode beyond the known range finds nothing, just like mode 0.
  EXPECT_TRUE(Analyse(n, 9).empty());
}

TEST(TopologyNurbs, ClosedCurveHasNoEnds) {
  nurbs_test::Polyline closed(4, true);
  for (int mode : {3, 4, 5}) EXPECT_TRUE(Analyse(closed.n, mode).empty()) << mode;
}

TEST(TopologyNurbs, WithoutInputOrOptionsFindsNothing) {
  N n;
  AddTwoCurves(n);
  Opt o(3);
  // Each link is left out in turn, since Alloc needs both.
  TopologyNurbs<double> noOpt;
  noOpt.Processing(n);
  noOpt.Alloc();
  EXPECT_EQ(noOpt.selOut.value.count, 0);
  TopologyNurbs<double> noIn;
  noIn.Processing(o.cell);
  noIn.Alloc();
  EXPECT_EQ(noIn.selOut.value.count, 0);
  geom_test::RecordingViewport<double> vp;
  noIn.Draw(vp);
  EXPECT_TRUE(vp.pnts.empty());
  EXPECT_EQ(noIn.SelOutCellP(), &noIn.selOut);
}

TEST(TopologyNurbs, DrawShowsItemsAndLabelsEvenInModeZero) {
  N n;
  AddTwoCurves(n);
  {
    // Mode 0 with element and point labels on and edge labels off.
    Opt o(0, 1, 0, 1);
    TopologyNurbs<double> op;
    op.Processing(n);
    op.Processing(o.cell);
    op.Alloc();
    EXPECT_EQ(op.selOut.value.count, 0);
    geom_test::RecordingViewport<double> vp;
    op.Draw(vp);
    // Two element labels and four point labels, each with its point.
    EXPECT_EQ(vp.pnts.size(), 6u);
    ASSERT_EQ(vp.textsUp.size(), 6u);
    EXPECT_EQ(vp.textsUp[1].text, "1");
    // Element labels come first, so texts 0 and 1 are elements and texts 2 to 5 are points 0 to 3.
    // Point 3 is the last one added, at (2,1).
    EXPECT_EQ(vp.textsUp[5].text, "3");
    EXPECT_EQ(vp.textsUp[5].p, V3(2, 1, 0));
    EXPECT_TRUE(vp.lines.empty());
  }
  {
    Opt o(4);
    TopologyNurbs<double> op;
    op.Processing(n);
    op.Processing(o.cell);
    op.Alloc();
    geom_test::RecordingViewport<double> vp;
    op.Draw(vp);
    // A ray at each free end pointing into its curve.
    ASSERT_EQ(vp.lines.size(), 2u);
    EXPECT_EQ(vp.lines[0].a, V3(0, 0, 0));
    // Curve 0 leaves its start towards larger x. Curve 1 ends going up, so its reversed ray must
    // lead to a y below 1.
    EXPECT_GT(vp.lines[0].b.x, 0);
    EXPECT_EQ(vp.lines[1].a, V3(2, 1, 0));
    EXPECT_LT(vp.lines[1].b.y, 1);
  }
}

TEST(TopologyNurbs, ReplayFromTheVaultGivesTheSameSelection) {
  // CreateByKey below can only build classes that are in the cell table, so the table is started
  // and filled first.
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfGeometry();
  N n;
  AddTwoPatches(n, true);
  Opt o(1);
  TopologyNurbs<double> direct;
  direct.Processing(n);
  direct.Processing(o.cell);
  direct.Alloc();
  std::unique_ptr<VaultObj> vault(direct.Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Crc64Const("TOPONURBD"));
  EXPECT_EQ(vault->optKey, TopologyOpt::kCellSKey);
  // The analysis takes no input selection and makes no geometry, so these two places in the vault
  // stay empty.
  EXPECT_EQ(vault->selKey, 0u);
  EXPECT_EQ(vault->selOutKey, DArPtCell::kCellSKey);
  EXPECT_EQ(vault->sceneOut.Obj(), nullptr);

  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<TopologyNurbs<double>*>(cell.get());
  ASSERT_NE(replay, nullptr);
  auto* in = static_cast<N*>(vault->sceneIn.Obj());
  // The topology is built for the stored scene before the replay, because Alloc reads it to tell
  // open edges from shared ones.
  in->AllocPntTopo();
  // Options go in before the input here, the reverse of the direct run; the result must not depend
  // on that order.
  replay->Processing(*vault->option);
  replay->Processing(*in);
  replay->Alloc();
  const auto* stored = dynamic_cast<const DArPtCell*>(vault->selectionOut.Obj());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(replay->selOut.value.count, 6);
  ASSERT_EQ(stored->value.count, 6);
  for (int k = 0; k < 6; ++k) {
    const PntTopo &a = replay->selOut.value[k], &b = stored->value[k];
    EXPECT_EQ(std::tie(a.elem, a.ih, a.edg, a.pnt), std::tie(b.elem, b.ih, b.edg, b.pnt)) << k;
  }
}

}  // namespace
