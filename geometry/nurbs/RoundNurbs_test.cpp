// The round corner and round edge operations: which elements they replace,
// what they put in their place, and their replay from a vault case.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/nurbs/RoundCornNurbs.h"
#include "geometry/nurbs/RoundEdgNurbs.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/RoundOpt.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::N;
using V3 = Vec3<double>;

constexpr double kTol = static_cast<double>(1e-5f);

std::vector<std::uint8_t> Record(const N& n) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(n.Export(w));
  return geom_test::Bytes(m);
}

void RegisterAll() {
  CellTableStart();
  RegisterCellsOfCells();
  RegisterCellsOfOptionSets();
  RegisterCellsOfToolOptions();
  RegisterCellsOfGeometry();
}

// Sets the round mode (0 fillet, 1 chamfer, 2 blend) of an option cell's
// "Round" field.
void SetMode(HCell& opt, int mode) {
  auto* round = dynamic_cast<RoundOpt*>(opt.TagAt(1)->GetM());
  ASSERT_NE(round, nullptr);
  *dynamic_cast<EnumICell*>(round->TagAt(RoundOpt::kMode)->GetM())->IntM() = mode;
}

// The corners picked: {element, loop, edge starting at the corner, value}.
void Corners(Pt0ParamSel<double>& sel, std::initializer_list<std::array<double, 4>> list) {
  for (const auto& c : list) {
    PtParam<double> p;
    p.element = static_cast<int>(c[0]);
    p.island = static_cast<int>(c[1]);
    p.point = static_cast<int>(c[2]);
    p.aux = 0;
    p.value = c[3];
    sel.list.Add(p, 4);
  }
}

// Every control point of the element's loop ih, in walk order.
std::vector<V3> LoopCps(const Element<double>& e, int ih) {
  std::vector<V3> out;
  const auto* f = dynamic_cast<const FlatSurface<double>*>(&e);
  const auto* c = f ? dynamic_cast<const NurbsCurve<double>*>(f->loops.items[ih])
                    : dynamic_cast<const NurbsCurve<double>*>(&e);
  if (!c) return out;
  for (int s = 0; s < c->segs.count; ++s)
    for (int k = 0; k < c->segs.items[s]->Count(); ++k) out.push_back(c->segs.items[s]->PC(k).CalcCp());
  return out;
}

bool HasNear(const std::vector<V3>& pts, const V3& p) {
  for (const V3& q : pts)
    if ((q - p).Len() < 1e-9) return true;
  return false;
}

template <class Op>
void ExpectReplayEqual(const Op& op) {
  RegisterAll();
  std::unique_ptr<VaultObj> vault(op.Vault());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->opKey, Op::kCellSKey);
  ASSERT_NE(vault->option.Obj(), nullptr);
  ASSERT_NE(vault->selection.Obj(), nullptr);
  EXPECT_TRUE(vault->option->IsEqual(*op.opt.Obj()));
  std::unique_ptr<Cell> cell(CreateByKey(vault->opKey));
  auto* replay = dynamic_cast<Op*>(cell.get());
  ASSERT_NE(replay, nullptr);
  replay->tol = vault->tolerance;
  // The stored input is prepared as the tools prepare the object they read:
  // a copy carries no iso parameters, and the round edge reads them.
  auto* in = static_cast<N*>(vault->sceneIn.Obj());
  for (int i = 0; i < in->elements.count; ++i) in->elements.items[i]->AllocIso(1);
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

template <class Op>
std::unique_ptr<Op> RunOp(const N& in, const Cell& opt, const Cell& sel) {
  auto op = std::make_unique<Op>();
  op->tol = kTol;
  op->Processing(opt);
  op->Processing(sel);
  op->Processing(in);
  op->Alloc();
  return op;
}

// ----------------------------------------------------------- round corner

// Element 0: an L-shaped curve (0,0) -> (2,0) -> (2,2); element 1: a
// straight curve elsewhere; element 2: the quad (0,3) (2,3) (2,5) (0,5).
struct Scene {
  N n;
  Scene() {
    for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(5, 0, 0), V3(6, 0, 0)})
      n.points.AddNewPoint(p, 16);
    AddElem(n, Curve({0, 1, 2}));
    AddElem(n, Curve({3, 4}));
    for (const V3& p : {V3(0, 3, 0), V3(2, 3, 0), V3(2, 5, 0), V3(0, 5, 0)}) n.points.AddNewPoint(p, 16);
    AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(5, 6, 7, 8)));
    for (int i = 0; i < n.elements.count; ++i) n.elements.items[i]->RefreshBox();
    n.AllocPntTopo();
  }
  NurbsCurve<double>* Curve(std::initializer_list<int> idx) {
    DynamicArray<int> a;
    for (int i : idx) a.Add(i, 4);
    return new NurbsCurve<double>(n.points, a, false);
  }
};

// A fillet of radius 0.5 at the L's corner: the curve is replaced by one
// running line, arc, line between the same ends; the other curve stays.
TEST(RoundCornNurbs, ACurveWithAPickedCornerIsReplacedByItsRoundedCopy) {
  Scene f;
  RCornOpt o;
  SetMode(o, 0);
  Pt0ParamSel<double> sel;
  Corners(sel, {{0, 0, 1, 0.5}});
  auto op = RunOp<RoundCornNurbs<double>>(f.n, o, sel);
  EXPECT_EQ(std::vector<int>(op->editElemI.begin(), op->editElemI.end()), std::vector<int>{0});
  ASSERT_EQ(op->elements.count, 1);
  ASSERT_EQ(op->rloops.count, 1);
  const auto& c = static_cast<const NurbsCurve<double>&>(*op->elements.items[0]);
  EXPECT_EQ(c.segs.count, 3);
  const std::vector<V3> cps = LoopCps(c, 0);
  ASSERT_FALSE(cps.empty());
  EXPECT_NEAR((cps.front() - V3(0, 0, 0)).Len(), 0, 1e-9);
  EXPECT_NEAR((cps.back() - V3(2, 2, 0)).Len(), 0, 1e-9);
  EXPECT_TRUE(HasNear(cps, V3(1.5, 0, 0)));
  EXPECT_TRUE(HasNear(cps, V3(2, 0.5, 0)));
  EXPECT_FALSE(HasNear(cps, V3(2, 0, 0)) && cps.size() == 3u);
  // The round joins the legs on shared points of the result's own.
  for (int s = 1; s < c.segs.count; ++s) {
    EXPECT_EQ(c.segs.items[s - 1]->PC(c.segs.items[s - 1]->Count() - 1).pnt, c.segs.items[s]->PC(0).pnt);
    EXPECT_GE(c.segs.items[s]->PC(0).pnt, 0);
    EXPECT_LT(c.segs.items[s]->PC(0).pnt, op->points.pnt.count);
  }
  geom_test::RecordingViewport<double> vp;
  op->Draw(vp);
  ExpectReplayEqual(*op);
}

// Two corners of the quad's outline: one round loop, one flat surface in
// the quad's place, facing as the quad does.
TEST(RoundCornNurbs, TwoCornersOfAFaceGiveOneLoopAndOneFlatSurface) {
  Scene f;
  RCornOpt o;
  SetMode(o, 1);  // chamfer
  Pt0ParamSel<double> sel;
  Corners(sel, {{2, 0, 1, 0.5}, {2, 0, 2, 0.5}});
  auto op = RunOp<RoundCornNurbs<double>>(f.n, o, sel);
  EXPECT_EQ(op->rloops.count, 1);
  EXPECT_EQ(std::vector<int>(op->editElemI.begin(), op->editElemI.end()), std::vector<int>{2});
  ASSERT_EQ(op->elements.count, 1);
  const Element<double>& s = *op->elements.items[0];
  EXPECT_EQ(s.Type(), ElemType_FlatSurface);
  EXPECT_EQ(s.IhCount(), 1);
  EXPECT_EQ(s.Orient(), f.n.elements.items[2]->Orient());
  // The quad's edges and two chamfers: six segments, the picked corners cut.
  const auto& c = static_cast<const NurbsCurve<double>&>(*static_cast<const FlatSurface<double>&>(s).loops.items[0]);
  EXPECT_EQ(c.segs.count, 6);
  EXPECT_TRUE(c.closed);
  ExpectReplayEqual(*op);
}

// A face with a hole: a corner on the hole rounds the hole in its place and
// keeps the outline; corners on both loops round both, in one surface.
TEST(RoundCornNurbs, HoleCornersRoundTheHoleInItsPlace) {
  struct Case {
    std::vector<std::array<double, 4>> picks;
    int outerSegs, holeSegs;
  };
  const Case cases[] = {{{{0, 1, 1, 0.2}}, 4, 5}, {{{0, 0, 1, 0.5}, {0, 1, 1, 0.2}}, 5, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.picks.size());
    N n;
    for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0),
                        V3(3, 1, 0)})
      n.points.AddNewPoint(p, 8);
    auto ring = [&n](std::initializer_list<int> idx) {
      DynamicArray<int> a;
      for (int i : idx) a.Add(i, 4);
      return new NurbsCurve<double>(n.points, a, true);
    };
    auto* fs = new FlatSurface<double>(n.points, ring({0, 1, 2, 3}), CwAcw_Acw);
    fs->loops.items = MoveItemToCont(fs->loops.items, fs->loops.count, fs->loops.capacity,
                                     static_cast<BaseCurve<double>*>(ring({4, 5, 6, 7})), 2);
    fs->RefreshBox();
    AddElem(n, fs);
    n.AllocPntTopo();
    RCornOpt o;
    SetMode(o, 1);
    Pt0ParamSel<double> sel;
    for (const auto& c : k.picks) {
      PtParam<double> p;
      p.element = int(c[0]);
      p.island = int(c[1]);
      p.point = int(c[2]);
      p.value = c[3];
      sel.list.Add(p, 4);
    }
    auto op = RunOp<RoundCornNurbs<double>>(n, o, sel);
    EXPECT_EQ(std::vector<int>(op->editElemI.begin(), op->editElemI.end()), std::vector<int>{0});
    ASSERT_EQ(op->elements.count, 1);
    const auto& out = static_cast<const FlatSurface<double>&>(*op->elements.items[0]);
    ASSERT_EQ(out.loops.count, 2);
    EXPECT_EQ(static_cast<const NurbsCurve<double>*>(out.loops.items[0])->segs.count, k.outerSegs);
    EXPECT_EQ(static_cast<const NurbsCurve<double>*>(out.loops.items[1])->segs.count, k.holeSegs);
  }
}

// A corner of a grid surface makes nothing, so the surface is not listed
// for removal either.
TEST(RoundCornNurbs, AGridSurfaceCornerIsNeitherRoundedNorRemoved) {
  N n;
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) idx(i, j) = n.points.AddNewPoint(V3(i, j, 0), 4);
  auto* g = new NurbsSurface<double>(n.points);
  g->AllocGrid(idx);
  AddElem(n, g);
  n.AllocPntTopo();
  RCornOpt o;
  Pt0ParamSel<double> sel;
  Corners(sel, {{0, 0, 1, 0.2}});
  auto op = RunOp<RoundCornNurbs<double>>(n, o, sel);
  EXPECT_EQ(op->editElemI.count, 0);
  EXPECT_EQ(op->elements.count, 0);
}

TEST(RoundCornNurbs, NothingWithoutOptionsAndBadPicksArePassedOver) {
  Scene f;
  Pt0ParamSel<double> sel;
  Corners(sel, {{0, 0, 1, 0.5}});
  RoundCornNurbs<double> op;
  op.Processing(sel);
  op.Processing(f.n);
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  // Corners naming no element, or the open start of a curve.
  RCornOpt o;
  Pt0ParamSel<double> bad;
  Corners(bad, {{7, 0, 1, 0.5}, {1, 0, 0, 0.5}});
  auto op2 = RunOp<RoundCornNurbs<double>>(f.n, o, bad);
  EXPECT_EQ(op2->elements.count, 0);
  EXPECT_EQ(op2->editElemI.count, 0);
}

// ------------------------------------------------------------- round edge

// Two bilinear NURBS surfaces folded at right angles along the edge x = 1:
// element 0 in z = 0 (x 0..1), element 1 in x = 1 (z 0..1).
struct Fold {
  N n;
  Fold() {
    const V3 pts[6] = {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(1, 1, 0), V3(1, 0, 1), V3(1, 1, 1)};
    for (const V3& p : pts) n.points.AddNewPoint(p, 8);
    Add({{0, 1}, {2, 3}});
    Add({{2, 3}, {4, 5}});
    n.AllocPntTopo();
  }
  void Add(std::initializer_list<std::initializer_list<int>> rows) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
    int i = 0;
    for (const auto& r : rows) {
      int j = 0;
      for (int p : r) idx(i, j++) = p;
      ++i;
    }
    auto* g = new NurbsSurface<double>(n.points);
    g->AllocGrid(idx);
    g->AllocIso(1);
    g->RefreshBox();
    AddElem(n, g);
  }
};

// The shared edge is grid edge 1 of the first surface (u last).
TEST(RoundEdgNurbs, AnEdgeBetweenTwoNurbsSurfacesReplacesBoth) {
  Fold f;
  REdgOpt o;
  SetMode(o, 0);
  EtpParamSel<double> sel;
  sel.edges.Add(SurfEdgTopo{0, 0, 1, -1}, 1);
  IntrEtpI it;
  it.edge = 0;
  it.intr = Interval(0, 2);
  sel.items.Add(it, 1);
  sel.params.Add(0.25, 2);
  sel.params.Add(0.25, 2);
  auto op = RunOp<RoundEdgNurbs<double>>(f.n, o, sel);
  const std::set<int> edited(op->editElemI.begin(), op->editElemI.end());
  EXPECT_EQ(edited, (std::set<int>{0, 1}));
  EXPECT_GE(op->elements.count, 3);  // both trimmed surfaces and the strip
  for (int i = 0; i < op->elements.count; ++i) {
    const Element<double>* e = op->elements.items[i];
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->elemI, i);
    PntTopo pt = e->FreshPT();
    do {
      const PRef<double>& r = e->PC(pt);
      EXPECT_GE(r.pnt, 0);
      EXPECT_LT(r.pnt, op->points.pnt.count);
      const V3 p = r.CalcCp();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    } while (e->IterElemP(pt));
  }
  geom_test::RecordingViewport<double> vp;
  op->Draw(vp);
  ExpectReplayEqual(*op);
}

// Every element of op is there, on points of op's own, at finite places.
void ExpectComplete(const RoundEdgNurbs<double>& op) {
  for (int i = 0; i < op.elements.count; ++i) {
    const Element<double>* e = op.elements.items[i];
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->elemI, i);
    PntTopo pt = e->FreshPT();
    do {
      const PRef<double>& r = e->PC(pt);
      ASSERT_GE(r.pnt, 0);
      ASSERT_LT(r.pnt, op.points.pnt.count);
      const V3 p = r.CalcCp();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      EXPECT_NEAR((op.points.pnt[r.pnt].pos - p).Len(), 0, 1e-9);
    } while (e->IterElemP(pt));
  }
}

// The box [0, 2]^3 of six bilinear NURBS faces (point x + 2y + 4z at
// (2x, 2y, 2z)).
struct Box {
  N n;
  Box() {
    for (int p = 0; p < 8; ++p) n.points.AddNewPoint(V3(2 * (p & 1), 2 * (p >> 1 & 1), 2 * (p >> 2 & 1)), 8);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      DynamicGrid<int> idx;
      AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
      idx(0, 0) = f[0];
      idx(1, 0) = f[1];
      idx(1, 1) = f[2];
      idx(0, 1) = f[3];
      auto* g = new NurbsSurface<double>(n.points);
      g->AllocGrid(idx);
      g->AllocIso(1);
      g->RefreshBox();
      AddElem(n, g);
    }
    n.AllocPntTopo();
  }
  // The edges of the faces between the given point pairs, each once.
  void Select(EtpParamSel<double>& sel, std::initializer_list<std::pair<int, int>> pairs, double r) const {
    for (const auto& [a, b] : pairs)
      for (int k = 0; k < n.elements.count; ++k) {
        bool found = false;
        for (int e = 0; e < 4 && !found; ++e) {
          const int s = n.EdgStartPnt(EdgTopo{k, 0, e}), t = n.EdgEndPnt(EdgTopo{k, 0, e});
          if (!((s == a && t == b) || (s == b && t == a))) continue;
          IntrEtpI it;
          it.edge = sel.edges.count;
          it.intr = Interval(sel.params.count, 2);
          sel.edges.Add(SurfEdgTopo{k, 0, e, -1}, 4);
          sel.items.Add(it, 4);
          sel.params.Add(r, 8);
          sel.params.Add(r, 8);
          found = true;
        }
        if (found) break;
      }
  }
};

// All twelve edges: the six faces are replaced, every corner where three
// strips meet gets its patch. Two edges meeting at a corner of the box:
// the three faces there are replaced and the result is whole.
TEST(RoundEdgNurbs, BoxEdgesGetStripsAndCornerPatches) {
  {
    Box b;
    REdgOpt o;
    SetMode(o, 0);
    EtpParamSel<double> sel;
    b.Select(sel, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
             0.5);
    ASSERT_EQ(sel.edges.count, 12);
    auto op = RunOp<RoundEdgNurbs<double>>(b.n, o, sel);
    EXPECT_EQ(op->editElemI.count, 6);
    int patches = 0;
    for (int p = 0; p < op->rpnts.count; ++p) patches += op->rpnts.items[p] && op->rpnts.items[p]->cornPatch >= 0;
    EXPECT_EQ(patches, 8);
    EXPECT_GE(op->elements.count, 6 + 12 + 8);
    ExpectComplete(*op);
  }
  {
    Box b;
    REdgOpt o;
    SetMode(o, 0);
    EtpParamSel<double> sel;
    b.Select(sel, {{0, 1}, {0, 2}}, 0.5);
    auto op = RunOp<RoundEdgNurbs<double>>(b.n, o, sel);
    EXPECT_GE(op->editElemI.count, 3);
    EXPECT_GE(op->elements.count, 3 + 2);
    ExpectComplete(*op);
  }
}

TEST(RoundEdgNurbs, NothingWithoutOptions) {
  Fold f;
  EtpsCell sel;
  sel.edges.Add(SurfEdgTopo{0, 0, 1, -1}, 1);
  RoundEdgNurbs<double> op;
  op.Processing(sel);
  op.Processing(f.n);
  op.Alloc();
  EXPECT_EQ(op.elements.count, 0);
  EXPECT_EQ(op.etps.count, 1);
}

}  // namespace
