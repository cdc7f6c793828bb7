// The Round Edge run on a box of six grid faces, driven the way the
// operation drives it: loops of the selected edges, offset surfaces, round
// edges and vertices, sections and their corners, the trimmed output, rails,
// rail ends, projections, boundary and corner rounds, section rounds, strips,
// corner patches, side cells, the edge edits and the alignment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSeg.h"
#include "geometry/offsets/OSur.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/offsets/RPnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;

struct FilletMode : ec_RoundMode {
  FilletMode() { *IntM() = 0; }
};

// The operation's side of one Round Edge run: it owns the offset surfaces,
// the edges, the corners, the shared offsets, the vertices, the point
// counter, the edge edits and the output.
struct RoundEdgeRun {
  Nurbs<double> model;
  Loops<double> loops;
  Container<OSur<double>> surfs;
  DynamicArray<int> touched;
  Container<RCorn<double>> corners;
  DynamicArray<double> offsets;
  Container<Edge<double>> edges;
  Container<RPnt<double>> pnts;
  NewPntCnt cnt;
  DynamicArray<RemEdgTopo> edits;
  Container<Element<double>> out;
  RoundOpt opt;
  double tol = 1e-6;

  OEdge<double>* CreateEdg() { return new REdg<double>(offsets, corners); }

  RoundEdgeRun() { *dynamic_cast<EnumICell*>(static_cast<Tag*>(opt.TagAt(RoundOpt::kMode))->GetM())->IntM() = 0; }

  // The box [0, 2]^3 of six bilinear NURBS faces over its eight corners
  // (point x + 2y + 4z at (2x, 2y, 2z)).
  void Box() {
    for (int p = 0; p < 8; ++p) model.points.AddNewPoint(V3(2 * (p & 1), 2 * (p >> 1 & 1), 2 * (p >> 2 & 1)), 8);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
      DynamicGrid<int> idx;
      AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
      idx.rows[0][0] = f[0];
      idx.rows[1][0] = f[1];
      idx.rows[1][1] = f[2];
      idx.rows[0][1] = f[3];
      auto* g = new NurbsSurface<double>(model.points);
      g->AllocGrid(idx);
      g->AllocIso(1);
      g->elemI = model.elements.count;
      model.elements.items = MoveItemToCont(model.elements.items, model.elements.count, model.elements.capacity,
                                            static_cast<Element<double>*>(g), 6);
    }
    model.AllocPntTopo();
  }

  // Every edge of every face that has a neighbour, each once.
  DynamicArray<SurfEdgTopo> AllSharedEdges() const {
    DynamicArray<SurfEdgTopo> sel;
    std::vector<std::pair<int, int>> seen;
    for (int k = 0; k < model.elements.count; ++k) {
      const Element<double>* e = model.elements.items[k];
      for (int edg = 0; edg < e->EdgCount(0); ++edg) {
        PntTopo a = e->FreshPT(), b = e->FreshPT();
        e->CalcPT(a, k, 0, edg, 0);
        e->CalcPT(b, k, 0, edg, e->EdgPntCount(EdgTopo{k, 0, edg}) - 1);
        const int pa = e->Pnt(a), pb = e->Pnt(b);
        const std::pair<int, int> key(std::min(pa, pb), std::max(pa, pb));
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        sel.Add(SurfEdgTopo{k, 0, edg, -1}, 16);
      }
    }
    return sel;
  }

  void Run(const DynamicArray<SurfEdgTopo>& selected, double radius) {
    loops.elements = &model.elements;
    loops.AllocBranchBP(selected);
    loops.AllocLoops(LoopsMode_Keep);
    loops.AllocIh();
    OSur<double>::CreateOSurFromLoops(surfs, touched, model, loops);
    OEdge<double>::CreateOEdgFromLoops(*this, edges, surfs, loops);
    RPnt<double>::CreateRPnt(pnts, edges, surfs, model);

    DynamicArray<double> vals;
    DynamicArray<Interval> per;
    for (int i = 0; i < edges.count; ++i) {
      const auto* e = static_cast<const REdg<double>*>(edges.items[i]);
      const int n = i < loops.branches.count && e->seg ? e->seg->TpCount() : 0;
      per.Add(Interval(vals.count, n), 8);
      for (int k = 0; k < n; ++k) vals.Add(radius, 16);
    }
    const FilletMode fillet;
    REdg<double>::AllocIsoRounds(edges, ArrIntrArr<double, DynamicArray<double>, DynamicArray<Interval>>(vals, per),
                                 fillet, tol);

    OSur<double>::CreateSurfOutFromOSurOEdg(cnt, model.points, out, surfs, edges, OSegExtend_Move, false, true, tol);
    for (int i = 0; i < out.count; ++i)
      if (out.items[i]) {
        out.items[i]->AllocIso(1);
        out.items[i]->QuantizeIso();
      }
    for (int i = 0; i < edges.count; ++i)
      if (auto* e = dynamic_cast<REdg<double>*>(edges.items[i])) e->AllocRails(out);
    REdg<double>::ConnectRailEndsCorn(edges, surfs);
    RPnt<double>::MergeRailSegEndP_ShaEdg(edits, edges, out, pnts);
    for (int i = 0; i < edges.count; ++i)
      if (auto* e = dynamic_cast<REdg<double>*>(edges.items[i])) e->AllocRailsProjections();
    RPnt<double>::AllocBoundAndCornRound(cnt, edges, pnts, opt);
    for (int i = 0; i < edges.count; ++i)
      if (auto* e = dynamic_cast<REdg<double>*>(edges.items[i])) e->AllocEdgRoundsRefFSurEdg(out, opt);
    REdg<double>::AllocEdgPatch(cnt, out, model.points, edges);
    RPnt<double>::AllocCornPatch(pnts, cnt, edits, out, model.points, edges, opt);
    GOSur<double>::RemoveSideSurf(out, surfs, edges);
    std::stable_sort(edits.begin(), edits.end(),
                     [](const RemEdgTopo& a, const RemEdgTopo& b) { return a.elem < b.elem; });
    Element<double>::EditEdg(out, edits);
    for (int i = 0; i < surfs.count; ++i)
      if (surfs.items[i]) surfs.items[i]->AlignSurfOut(out);
  }
};

bool Finite(const V3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Largest distance of seg's points at its iso parameters and midway
// between them from rail.
double Distance(const BaseSegment<double>& seg, const BaseSegment<double>& rail) {
  double worst = 0;
  const int n = seg.TpCount();
  for (int i = 0; i < 2 * n - 1; ++i) {
    const double t = i % 2 == 0 ? seg.CalcIsoT(i / 2) : (seg.CalcIsoT(i / 2) + seg.CalcIsoT(i / 2 + 1)) / 2;
    V3 p;
    seg.CalcPnt(p, t);
    SegCut<double, V3> foot;
    if (!rail.IteratePnt(foot, p, 1e300, 1e-10)) return 1e300;
    worst = std::max(worst, (foot.pos - p).Len());
  }
  return worst;
}

TEST(RoundEdgeRun, TheTwelveEdgesOfABoxOfGridFacesGetStripsOnTheirRails) {
  RoundEdgeRun run;
  run.Box();
  const DynamicArray<SurfEdgTopo> sel = run.AllSharedEdges();
  ASSERT_EQ(sel.count, 12);
  run.Run(sel, 0.5);

  // No control point of the output has lost its place.
  int surfaces = 0;
  for (int i = 0; i < run.out.count; ++i) {
    const Element<double>* e = run.out.items[i];
    if (!e) continue;
    ++surfaces;
    PntTopo pt = e->FreshPT();
    pt.elem = i;
    while (e->IterElemP(pt)) EXPECT_TRUE(Finite(e->PC(pt).CalcCp())) << "element " << i;
  }
  EXPECT_GT(surfaces, 0);

  int strips = 0;
  for (int i = 0; i < run.edges.count; ++i) {
    const auto* e = dynamic_cast<const REdg<double>*>(run.edges.items[i]);
    ASSERT_TRUE(e);
    if (e->patchRange.count < 1) continue;
    Interval r, l;
    ASSERT_TRUE(e->CalcPatchRailsIntr(r, l));
    ASSERT_EQ(e->patchRange.count, r.count) << "edge " << i;
    for (int k = 0; k < r.count; ++k) {
      ++strips;
      const int j = e->patchRange.start + k;
      const Element<double>* p = run.out.items[j];
      ASSERT_TRUE(p) << "strip " << j;
      const BaseSegment<double>& railR = *e->railSegs.items[e->rightRails.items[r.start + k].seg];
      const BaseSegment<double>& railL = *e->railSegs.items[e->leftRails.items[l.start + k].seg];
      bool onR = false, onL = false;
      for (int edg = 0; edg < 4; ++edg) {
        std::unique_ptr<BaseSegment<double>> s(p->CalcEdgSeg(EdgTopo{j, 0, edg}));
        if (!s) continue;
        onR = onR || Distance(*s, railR) < 1e-6;
        onL = onL || Distance(*s, railL) < 1e-6;
      }
      EXPECT_TRUE(onR && onL) << "edge " << i << " strip " << j;
    }
  }
  EXPECT_GE(strips, 12);
  // Faces at right angles: every section is trimmed by the radius.
  for (int i = 0; i < run.edges.count; ++i) {
    const auto* e = static_cast<const REdg<double>*>(run.edges.items[i]);
    ASSERT_GT(e->fwdOff.count, 0) << "edge " << i;
    for (int k = 0; k < e->fwdOff.count; ++k) {
      EXPECT_NEAR(run.offsets.items[e->fwdOff.start + k], 0.5, 1e-9);
      EXPECT_NEAR(run.offsets.items[e->revOff.start + k], -0.5, 1e-9);
    }
  }
  // Each corner of the box, where three strips meet, gets its patch.
  ASSERT_EQ(run.pnts.count, 8);
  for (int p = 0; p < 8; ++p) {
    ASSERT_TRUE(run.pnts.items[p]);
    EXPECT_GE(run.pnts.items[p]->cornPatch, 0) << "corner " << p;
  }
}

}  // namespace
