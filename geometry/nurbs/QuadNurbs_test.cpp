#include "geometry/nurbs/QuadNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/text/DynamicString.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"
#include "options/sets/JoinOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::AddSheet;
using nurbs_test::N;
using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Pick = QuadPick<double, Element<double>>;
using Grid = DynamicGrid<Pick>;

// The grid as the quad-zone tool grows it: from the first cell to the
// right and upwards through each cell's neighbours, each neighbour's
// shared edge turned into its down edge.
Grid PickGrid(const N& n, const SurfEdgTopo& first, int cu, int cv) {
  Grid g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, cu, cv);
  for (int l = 0; l < cv; ++l) {
    for (int m = 0; m < cu; ++m) {
      SurfEdgTopo down = first;
      if (m > 0 || l > 0) {
        const SurfEdgTopo across = m > 0 ? g(m - 1, l).incid[1] : g(m, l - 1).incid[2];
        EXPECT_GE(across.elem, 0) << "no neighbour for cell " << m << ", " << l;
        if (across.elem < 0) return Grid();
        EdgTopo e{across.elem, across.ih, across.edg};
        // A right neighbour meets the cell with its left edge: one step on.
        if (m > 0) static_cast<const Surface<double>&>(*n.elements.items[e.elem]).IterEdgAcw(e);
        down = SurfEdgTopo{e.elem, e.ih, e.edg, across.dir};
      }
      g(m, l).Alloc(down, Vec2<int>(m, l), n.elements);
    }
  }
  return g;
}

Grid OnePick(const N& n, const SurfEdgTopo& down) { return PickGrid(n, down, 1, 1); }

const V3& PosOf(const Nurbs<double>& op, const PRef<double>& r) { return op.points.pnt[r.pnt].pos; }

TEST(QuadPick, NeighboursRunDownRightUpLeft) {
  N n;
  AddSheet(n, 3, 3);
  Pick p;
  p.Alloc(SurfEdgTopo{4, 0, 0, -1}, Vec2<int>(5, 6), n.elements);  // the middle quad, down edge at y = 1
  EXPECT_EQ(p.downEdg, (SurfEdgTopo{4, 0, 0, -1}));
  EXPECT_EQ(p.pos.x, 5);
  EXPECT_EQ(p.pos.y, 6);
  // A quad walks its edges backwards when it turns anticlockwise: down is
  // edge 0 (y = 1), right edge 3 (x = 1), up edge 2 (y = 2), left edge 1
  // (x = 2); across them lie the quads below, to the -x side, above and
  // to the +x side, each meeting it with its opposite edge.
  const int elem[4] = {1, 3, 7, 5};
  const int edge[4] = {2, 1, 0, 3};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p.incid[k].elem, elem[k]) << k;
    EXPECT_EQ(p.incid[k].edg, edge[k]) << k;
  }
  // A corner quad has two neighbours; a down edge naming no surface none.
  p.Alloc(SurfEdgTopo{0, 0, 0, -1}, Vec2<int>(0, 0), n.elements);
  EXPECT_EQ(p.incid[0].elem, -1);
  EXPECT_EQ(p.incid[1].elem, -1);
  EXPECT_EQ(p.incid[2].elem, 3);
  EXPECT_EQ(p.incid[3].elem, 1);
  for (const SurfEdgTopo& bad : {SurfEdgTopo{9, 0, 0, -1}, SurfEdgTopo{-1, 0, 0, -1}, SurfEdgTopo{0, 0, 7, -1}}) {
    p.Alloc(bad, Vec2<int>(0, 0), n.elements);
    for (const SurfEdgTopo& s : p.incid) EXPECT_EQ(s.elem, -1);
  }
}

TEST(QuadsPatchNurbs, OnePickedQuadGivesABilinearPatch) {
  N n;
  AddSheet(n, 1, 1);
  n.uvNames.items =
      MoveItemToCont(n.uvNames.items, n.uvNames.count, n.uvNames.capacity, new DynamicString<char>("Texture"), 1);
  // Corner 1 carries its own UV, which the patch keeps at that place.
  auto& q = static_cast<Quad<double>&>(*n.elements.items[0]);
  n.points.AddUvToUvIntr(q.corners.items[1].uv, V2(0.25, 0.75), 0, 1);
  QuadsPatchOpt o;
  QuadsPatchNurbs<double> op(n, OnePick(n, SurfEdgTopo{0, 0, 0, -1}), o);
  ASSERT_EQ(op.elements.count, 1);
  ASSERT_EQ(op.elements.items[0]->Type(), ElemType_BezierSurface);
  const auto& b = static_cast<const BezierSurface<double>&>(*op.elements.items[0]);
  EXPECT_EQ(b.CountU(), 2);
  EXPECT_EQ(b.CountV(), 2);
  EXPECT_EQ(b.DegU(), 1);
  EXPECT_EQ(b.DegV(), 1);
  EXPECT_FALSE(b.closedU);
  EXPECT_FALSE(b.closedV);
  EXPECT_EQ(b.points, &op.points);
  EXPECT_EQ(op.points.pnt.count, 4);
  // Seen from edge 0 the grid starts at corner 1 and runs along -x.
  EXPECT_EQ(PosOf(op, b.net(0, 0)), V3(1, 0, 0));
  EXPECT_EQ(PosOf(op, b.net(1, 0)), V3(0, 0, 0));
  EXPECT_EQ(PosOf(op, b.net(0, 1)), V3(1, 1, 0));
  EXPECT_EQ(PosOf(op, b.net(1, 1)), V3(0, 1, 0));
  EXPECT_EQ(op.points.FindP_Pnt_Uv(b.net(0, 0), 0).uv, V2(0.25, 0.75));
  ASSERT_EQ(op.editElemI.count, 1);
  EXPECT_EQ(op.editElemI[0], 0);
  ASSERT_EQ(op.uvNames.count, 1);
  EXPECT_STREQ(op.uvNames.items[0]->Text(), "Texture");
}

TEST(QuadsPatchNurbs, ThreeByThreeQuadsGiveABicubicPatchThroughTheCorners) {
  N n;
  AddSheet(n, 3, 3);
  // Started at the quad of cell (2, 0): the grid's U runs along -x.
  QuadsPatchOpt o;
  QuadsPatchNurbs<double> op(n, PickGrid(n, SurfEdgTopo{2, 0, 0, -1}, 3, 3), o);
  EXPECT_EQ(op.ctrlMap.nU, 4);
  EXPECT_EQ(op.ctrlMap.nV, 4);
  EXPECT_EQ(op.ctrlMap(1, 1).count, 4);
  EXPECT_EQ(op.ctrlMap(0, 1).count, 2);
  EXPECT_EQ(op.ctrlMap(0, 0).count, 1);
  ASSERT_EQ(op.elements.count, 1);
  const auto& b = static_cast<const BezierSurface<double>&>(*op.elements.items[0]);
  EXPECT_EQ(b.CountU(), 4);
  EXPECT_EQ(b.CountV(), 4);
  EXPECT_EQ(b.DegU(), 3);
  EXPECT_EQ(b.DegV(), 3);
  EXPECT_EQ(op.points.pnt.count, 16);
  for (int u = 0; u < 4; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(PosOf(op, b.net(u, v)), V3(3 - u, v, 0)) << u << ", " << v;
  V3 p;
  b.CalcPnt(p, 0, 0);
  EXPECT_NEAR((p - V3(3, 0, 0)).Len(), 0, 1e-12);
  b.CalcPnt(p, 1, 1);
  EXPECT_NEAR((p - V3(0, 3, 0)).Len(), 0, 1e-12);
  // The picks in ascending order, whatever order the grid held them in.
  ASSERT_EQ(op.editElemI.count, 9);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(op.editElemI[k], k);
  // The boundaries: three unit edges along each side.
  for (int j = 0; j < 4; ++j) {
    ASSERT_EQ(op.bound[j].count, 3) << j;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(op.bound[j].items[k]->CalcLength(), 1, 1e-9);
  }
}

TEST(QuadsPatchNurbs, RingOfQuadsGivesAPatchClosedInU) {
  // Four upright quads around the square tube x, y in {0, 1}, z 0..1.
  N n;
  const V3 base[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  for (const V3& b : base) n.points.AddNewPoint(b, 8);
  for (const V3& b : base) n.points.AddNewPoint(b + V3(0, 0, 1), 8);
  for (int k = 0; k < 4; ++k)
    AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(k, (k + 1) % 4, 4 + (k + 1) % 4, 4 + k)));
  n.AllocPntTopo();
  QuadsPatchOpt o;
  QuadsPatchNurbs<double> op(n, PickGrid(n, SurfEdgTopo{0, 0, 0, -1}, 4, 1), o);
  EXPECT_EQ(op.ctrlMap.nU, 5);
  EXPECT_EQ(op.ctrlMap.nV, 2);
  ASSERT_EQ(op.elements.count, 1);
  const auto& b = static_cast<const BezierSurface<double>&>(*op.elements.items[0]);
  EXPECT_TRUE(b.closedU);
  EXPECT_FALSE(b.closedV);
  EXPECT_EQ(b.TpCountU(), 4);
  EXPECT_EQ(b.DegV(), 1);
  EXPECT_EQ(op.points.pnt.count, 8);
  EXPECT_EQ(op.editElemI.count, 4);
}

// Two 4 x 4 NURBS patches side by side on one 7 x 4 lattice of points
// (x = i, y = j, a bump in z), sharing the column x = 3.
struct TwoPatches {
  N n;
  TwoPatches() {
    int idx[7][4];
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 4; ++j) idx[i][j] = n.points.AddNewPoint(V3(i, j, 0.1 * (i % 3) * j), 28);
    for (int first : {0, 3}) {
      DynamicGrid<int> g;
      AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 4, 4);
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) g(i, j) = idx[first + i][j];
      auto* s = new NurbsSurface<double>(n.points);
      s->AllocGrid(g);
      s->RefreshBox();
      AddElem(n, s);
    }
    n.AllocPntTopo();
  }
};

TEST(QuadsPatchNurbs, TwoPatchesGiveOneQuadPerCellOfTheirCombinedNet) {
  TwoPatches f;
  QuadsPatchOpt o;
  QuadsPatchNurbs<double> op(f.n, PickGrid(f.n, SurfEdgTopo{0, 0, 0, -1}, 2, 1), o);
  ASSERT_EQ(op.ctrlMap.nU, 7);
  ASSERT_EQ(op.ctrlMap.nV, 4);
  // The shared column is held by both patches.
  for (int v = 0; v < 4; ++v) EXPECT_EQ(op.ctrlMap(3, v).count, 2);
  EXPECT_EQ(op.ctrlMap(2, 1).count, 1);
  ASSERT_EQ(op.elements.count, 18);
  EXPECT_EQ(op.points.pnt.count, 28);
  ASSERT_EQ(op.editElemI.count, 2);
  EXPECT_EQ(op.editElemI[0], 0);
  EXPECT_EQ(op.editElemI[1], 1);
  for (int j = 0; j < 6; ++j) {
    for (int k = 0; k < 3; ++k) {
      const Element<double>& e = *op.elements.items[j * 3 + k];
      ASSERT_EQ(e.Type(), ElemType_Quad);
      EXPECT_EQ(e.points, &op.points);
      const auto& q = static_cast<const Quad<double>&>(e);
      const int du[4] = {0, 0, 1, 1}, dv[4] = {0, 1, 1, 0};
      for (int c = 0; c < 4; ++c) {
        const V3& p = PosOf(op, q.C(c));
        EXPECT_EQ(p.x, j + du[c]) << j << ", " << k << " corner " << c;
        EXPECT_EQ(p.y, k + dv[c]) << j << ", " << k << " corner " << c;
      }
    }
  }
}

TEST(QuadsPatchNurbs, GridsItCannotUseMakeNothingAndListNothing) {
  QuadsPatchOpt o;
  {
    // A unit quad beside a bilinear NURBS patch: a grid of matching nets
    // that mixes the two kinds.
    N n;
    AddSheet(n, 1, 1);
    DynamicGrid<int> g;
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 2, 2);
    g(0, 0) = 1;
    g(0, 1) = 3;
    g(1, 0) = n.points.AddNewPoint(V3(2, 0, 0), 2);
    g(1, 1) = n.points.AddNewPoint(V3(2, 1, 0), 2);
    auto* s = new NurbsSurface<double>(n.points);
    s->AllocGrid(g);
    s->RefreshBox();
    AddElem(n, s);
    n.AllocPntTopo();
    Grid mixed;
    AllocGridFnc(mixed.rows, mixed.nU, mixed.nV, mixed.capU, mixed.capV, 2, 1);
    mixed(0, 0).Alloc(SurfEdgTopo{1, 0, 0, -1}, Vec2<int>(0, 0), n.elements);
    mixed(1, 0).Alloc(SurfEdgTopo{0, 0, 0, -1}, Vec2<int>(1, 0), n.elements);
    QuadsPatchNurbs<double> op(n, mixed, o);
    EXPECT_TRUE(op.IsGridValid());
    EXPECT_EQ(op.elements.count, 0);
    EXPECT_EQ(op.editElemI.count, 0);
  }
  // A pick naming no element, one naming a curve, one naming an edge the
  // quad lacks; patches of different sizes, whose map has nodes neither
  // reaches; no pick at all.
  TwoPatches f;
  N& n = f.n;
  const int a = n.points.AddNewPoint(V3(-1, 0, 0), 4), b = n.points.AddNewPoint(V3(-1, 1, 0), 4);
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(a, 0, 1, b)));  // element 2
  DynamicArray<int> ci;
  ci.Add(a, 2);
  ci.Add(b, 2);
  AddElem(n, new NurbsCurve<double>(n.points, ci, false));  // element 3
  n.AllocPntTopo();
  for (const SurfEdgTopo& bad : {SurfEdgTopo{9, 0, 0, -1}, SurfEdgTopo{3, 0, 0, -1}, SurfEdgTopo{2, 0, 4, -1}}) {
    QuadsPatchNurbs<double> op(n, OnePick(n, bad), o);
    EXPECT_FALSE(op.IsGridValid());
    EXPECT_EQ(op.elements.count, 0);
    EXPECT_EQ(op.editElemI.count, 0);
    for (const auto& bnd : op.bound) EXPECT_EQ(bnd.count, 0);
  }
  Grid uneven;
  AllocGridFnc(uneven.rows, uneven.nU, uneven.nV, uneven.capU, uneven.capV, 2, 1);
  uneven(0, 0).Alloc(SurfEdgTopo{2, 0, 0, -1}, Vec2<int>(0, 0), n.elements);
  uneven(1, 0).Alloc(SurfEdgTopo{0, 0, 0, -1}, Vec2<int>(1, 0), n.elements);
  QuadsPatchNurbs<double> unevenOp(n, uneven, o);
  EXPECT_FALSE(unevenOp.IsGridValid());
  EXPECT_EQ(unevenOp.elements.count, 0);
  EXPECT_EQ(unevenOp.editElemI.count, 0);
  QuadsPatchNurbs<double> none(n, Grid(), o);
  EXPECT_EQ(none.elements.count, 0);
  EXPECT_EQ(none.editElemI.count, 0);
}

TEST(QuadsPatchNurbs, DrawLabelsQuadsAndPatchesWhenSwitchedOn) {
  struct Case {
    bool patches;
    int show;
    std::size_t labels;
    const char* text;
  };
  for (const Case& c : {Case{false, 1, 1, "patch"}, Case{true, 1, 18, "quad"}, Case{true, 0, 0, ""}}) {
    SCOPED_TRACE(c.text);
    TwoPatches f;
    N sheet;
    AddSheet(sheet, 1, 1);
    N& n = c.patches ? f.n : sheet;
    QuadsPatchOpt o;
    *static_cast<Tag*>(o.TagAt(0))->IntM() = c.show;
    QuadsPatchNurbs<double> op(n, PickGrid(n, SurfEdgTopo{0, 0, 0, -1}, c.patches ? 2 : 1, 1), o);
    geom_test::RecordingViewport<double> vp;
    op.Draw(vp);
    ASSERT_EQ(vp.texts.size(), c.labels);
    for (const auto& t : vp.texts) {
      EXPECT_EQ(t.text, c.text);
      EXPECT_EQ(t.col, 1);
    }
    if (!c.patches) {
      EXPECT_EQ(vp.texts[0].p, V3(0.5, 0.5, 0));
    }
  }
}

// The UV of set 0 each reference of every element of op reads (its own, or
// its point's), checked against expect(position).
void ExpectUv(const Nurbs<double>& op, const std::function<V2(const V3&)>& expect) {
  for (int i = 0; i < op.elements.count; ++i) {
    const auto& q = static_cast<const Quad<double>&>(*op.elements.items[i]);
    for (int c = 0; c < 4; ++c) {
      const PRef<double>& r = q.C(c);
      const PntUv<double> got = op.points.FindP_Pnt_Uv(r, 0);
      const V3& p = PosOf(op, r);
      const V2 want = expect(p);
      EXPECT_EQ(got.map, 0) << "element " << i << " at " << p.x << ", " << p.y;
      EXPECT_NEAR(got.uv.x, want.x, 1e-12) << "element " << i << " at " << p.x << ", " << p.y;
      EXPECT_NEAR(got.uv.y, want.y, 1e-12) << "element " << i << " at " << p.x << ", " << p.y;
    }
  }
}

TEST(QuadUvNurbs, RowsAndColumnsByChordLengthStretchedOrScaled) {
  // Two unit quads: the grid's U runs along -x over 2 units, V along y
  // over 1.
  struct Case {
    const char* name;
    V2 size;
    bool stretchU, stretchV, flipU, flipV;
    std::function<V2(const V3&)> uv;
  };
  const Case cases[] = {
      {"stretched", V2(1, 1), true, true, false, false, [](const V3& p) { return V2((2 - p.x) / 2, p.y); }},
      {"flipped", V2(1, 1), true, true, true, true, [](const V3& p) { return V2(p.x / 2, 1 - p.y); }},
      {"world size", V2(0.5, 0.25), false, false, false, false,
       [](const V3& p) { return V2((2 - p.x) * 2, 4 * p.y); }},
      {"no size", V2(0, -1), false, false, false, false, [](const V3& p) { return V2((2 - p.x) / 2, p.y); }},
      {"not a number", V2(std::nan(""), 1), false, true, false, false,
       [](const V3& p) { return V2((2 - p.x) / 2, p.y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    N n;
    AddSheet(n, 2, 1);
    n.uvNames.items =
        MoveItemToCont(n.uvNames.items, n.uvNames.count, n.uvNames.capacity, new DynamicString<char>("1"), 1);
    QuadUvNurbs<double> op(n, PickGrid(n, SurfEdgTopo{1, 0, 0, -1}, 2, 1), 0, false, c.size,
                           Vec2<bool>(c.stretchU, c.stretchV), Vec2<bool>(c.flipU, c.flipV));
    ASSERT_EQ(op.elements.count, 2);
    ASSERT_EQ(op.editElemI.count, 2);
    EXPECT_EQ(op.editElemI[0], 1);
    EXPECT_EQ(op.editElemI[1], 0);
    EXPECT_EQ(op.points.pnt.count, 6);
    ASSERT_EQ(op.uvNames.count, 1);
    // No point lies inside the picked area: every UV is on the references.
    for (int p = 0; p < op.points.pnt.count; ++p) EXPECT_EQ(op.points.pnt[p].uv.count, 0);
    ExpectUv(op, c.uv);
  }
}

TEST(QuadUvNurbs, InnerPointTakesTheUvAndItsReferencesLoseTheirs) {
  N n;
  AddSheet(n, 2, 2);
  // Every corner at the middle point (1, 1) starts with a UV of its own.
  for (int e = 0; e < 4; ++e) {
    auto& q = static_cast<Quad<double>&>(*n.elements.items[e]);
    for (int c = 0; c < 4; ++c)
      if (q.C(c).pnt == 4) n.points.AddUvToUvIntr(q.corners.items[c].uv, V2(9, 9), 0, 4);
  }
  QuadUvNurbs<double> op(n, PickGrid(n, SurfEdgTopo{1, 0, 0, -1}, 2, 2), 0, false, V2(1, 1),
                         Vec2<bool>(true, true), Vec2<bool>(false, false));
  ASSERT_EQ(op.elements.count, 4);
  ExpectUv(op, [](const V3& p) { return V2((2 - p.x) / 2, p.y / 2); });
  int inner = 0;
  for (int i = 0; i < op.elements.count; ++i) {
    const auto& q = static_cast<const Quad<double>&>(*op.elements.items[i]);
    for (int c = 0; c < 4; ++c) {
      const PRef<double>& r = q.C(c);
      if (PosOf(op, r) != V3(1, 1, 0)) continue;
      ++inner;
      for (int k = 0; k < r.uv.count; ++k) EXPECT_NE(op.points.uv[r.uv.start + k].map, 0);
      const Interval run = op.points.pnt[r.pnt].uv;
      ASSERT_EQ(run.count, 1);
      EXPECT_EQ(op.points.uv[run.start].uv, V2(0.5, 0.5));
    }
  }
  EXPECT_EQ(inner, 4);
}

TEST(QuadUvNurbs, TurnMapsUAlongTheOldVAndVAlongTheOldUBackwards) {
  // Two by three quads: a 3 x 4 node map, turned into a 4 x 3 one. U now
  // runs along y (3 units) and V along +x (2 units); unstretched at size 1
  // the coordinates are the world lengths.
  struct Case {
    bool stretch;
    std::function<V2(const V3&)> uv;
  };
  for (const Case& c : {Case{true, [](const V3& p) { return V2(p.y / 3, p.x / 2); }},
                        Case{false, [](const V3& p) { return V2(p.y, p.x); }}}) {
    SCOPED_TRACE(c.stretch);
    N n;
    AddSheet(n, 2, 3);
    QuadUvNurbs<double> op(n, PickGrid(n, SurfEdgTopo{1, 0, 0, -1}, 2, 3), 0, true, V2(1, 1),
                           Vec2<bool>(c.stretch, c.stretch), Vec2<bool>(false, false));
    EXPECT_EQ(op.ctrlMap.nU, 4);
    EXPECT_EQ(op.ctrlMap.nV, 3);
    ASSERT_EQ(op.elements.count, 6);
    ExpectUv(op, c.uv);
  }
}

TEST(QuadUvNurbs, PatchesTakeTheirUvOnEveryReferenceOfANode) {
  // Two 4 x 4 patches: a 7 x 4 map whose shared column is held by both.
  // Stretched, every row runs from 0 to 1 and every column too, rising
  // along the grid; both references of a shared node read the same UV.
  TwoPatches f;
  QuadUvNurbs<double> op(f.n, PickGrid(f.n, SurfEdgTopo{0, 0, 0, -1}, 2, 1), 0, false, V2(1, 1),
                         Vec2<bool>(true, true), Vec2<bool>(false, false));
  ASSERT_EQ(op.elements.count, 2);
  ASSERT_EQ(op.ctrlMap.nU, 7);
  ASSERT_EQ(op.ctrlMap.nV, 4);
  auto uvAt = [&](int u, int v, int k) {
    const PntTopo& t = op.ctrlMap(u, v).items[k];
    return op.points.FindP_Pnt_Uv(op.elements.items[t.elem]->PC(t), 0);
  };
  for (int v = 0; v < 4; ++v) {
    for (int u = 0; u < 7; ++u) {
      const PntUv<double> a = uvAt(u, v, 0);
      ASSERT_EQ(a.map, 0) << u << ", " << v;
      if (u == 0) {
        EXPECT_EQ(a.uv.x, 0);
      }
      if (u == 6) {
        EXPECT_NEAR(a.uv.x, 1, 1e-12);
      }
      if (v == 0) {
        EXPECT_EQ(a.uv.y, 0);
      }
      if (v == 3) {
        EXPECT_NEAR(a.uv.y, 1, 1e-12);
      }
      if (u > 0) {
        EXPECT_GT(a.uv.x, uvAt(u - 1, v, 0).uv.x);
      }
      if (v > 0) {
        EXPECT_GT(a.uv.y, uvAt(u, v - 1, 0).uv.y);
      }
      if (op.ctrlMap(u, v).count == 2) {
        EXPECT_EQ(uvAt(u, v, 1).uv, a.uv);
      }
    }
  }
}

TEST(QuadUvNurbs, RowsWithoutLengthKeepZero) {
  // One quad whose corner at (0, 1) is moved: onto (1, 1), which collapses
  // the grid's top row, or to a point that is not a number, which leaves
  // that row and the column through it without a length. Such a row or
  // column keeps 0 along it; no coordinate becomes a NaN.
  struct Case {
    const char* name;
    V3 moved;
    V2 top0, top1;  // the UVs of grid nodes (0, 1) and (1, 1)
  };
  const double nan = std::nan("");
  for (const Case& c : {Case{"collapsed", V3(1, 1, 0), V2(0, 1), V2(0, 1)},
                        Case{"not a number", V3(nan, 1, 0), V2(0, 1), V2(0, 0)}}) {
    SCOPED_TRACE(c.name);
    N n;
    AddSheet(n, 1, 1);
    n.points.pnt[2].pos = c.moved;
    auto& q = static_cast<Quad<double>&>(*n.elements.items[0]);
    q.corners.items[3].cp = c.moved;
    QuadUvNurbs<double> op(n, OnePick(n, SurfEdgTopo{0, 0, 0, -1}), 0, false, V2(1, 1), Vec2<bool>(true, true),
                           Vec2<bool>(false, false));
    ASSERT_EQ(op.elements.count, 1);
    auto uvAt = [&](int u, int v) {
      const PntTopo& t = op.ctrlMap(u, v).items[0];
      return op.points.FindP_Pnt_Uv(op.elements.items[0]->PC(t), 0).uv;
    };
    EXPECT_EQ(uvAt(0, 0), V2(0, 0));
    EXPECT_EQ(uvAt(1, 0), V2(1, 0));
    EXPECT_EQ(uvAt(0, 1), c.top0);
    EXPECT_EQ(uvAt(1, 1), c.top1);
  }
}

TEST(QuadUvNurbs, UnreadableGridOrNegativeSetMakesNothing) {
  N n;
  AddSheet(n, 1, 1);
  const V2 size(1, 1);
  const Vec2<bool> off(false, false);
  QuadUvNurbs<double> badSet(n, OnePick(n, SurfEdgTopo{0, 0, 0, -1}), -1, false, size, off, off);
  EXPECT_EQ(badSet.elements.count, 0);
  EXPECT_EQ(badSet.editElemI.count, 0);
  QuadUvNurbs<double> badPick(n, OnePick(n, SurfEdgTopo{5, 0, 0, -1}), 0, false, size, off, off);
  EXPECT_EQ(badPick.elements.count, 0);
  EXPECT_EQ(badPick.editElemI.count, 0);
  QuadUvNurbs<double> empty(n, Grid(), 0, true, size, off, off);
  EXPECT_EQ(empty.elements.count, 0);
  EXPECT_EQ(n.points.uv.count, 0);
}

}  // namespace
