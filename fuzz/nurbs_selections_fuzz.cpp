// The selection cells of the NURBS operations and the two enumeration cells
// of their options on arbitrary bytes. The first byte sets the block size of
// the stream and the explode mode; the rest is read as every record in turn
// (EtpParamSel in both precisions, Pt0ParamSel in both, EtpsCell,
// RoadEtpParamSel, Xx, ec_ExplCurTo, ec_RefMode).
//
// Beyond "no crash, no leak, no undefined behaviour": a record that reads
// writes a record no longer than its input that reads back the same; the
// corner groups of a Pt0ParamSel tile its list; an edge selection that reads
// is handed, by message as a tool's replay does, to an edge explode over a
// small fixed object (two quads, a curve along them, a NURBS patch), whose
// result references only its own points, and its edges to the edge
// queries.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/BRay.h"
#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/nurbs/ExplodeNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"
#include "options/sets/JoinOpt.h"

namespace {

using N = Nurbs<double>;

// Reads cell from the whole input, checked as every stored record is.
template <class C>
bool ReadChecked(C& cell, const MemBlock& in) {
  MemBlockR r(in);
  return fuzzrec::ReadChecked(cell, r);
}

void AddElem(N& n, Element<double>* e) {
  e->elemI = n.elements.count;
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 4);
}

// Quads on 0 1 4 3 and 1 2 5 4, a curve 0 1 2 under them, a 3 x 3 NURBS
// patch standing on the edge 2 5.
void FillObject(N& n) {
  for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(2, 0, 0),
                                Vec3<double>(0, 1, 0), Vec3<double>(1, 1, 0), Vec3<double>(2, 1, 0)})
    n.points.AddNewPoint(p, 16);
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(0, 1, 4, 3)));
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(1, 2, 5, 4)));
  DynamicArray<int> idx;
  for (int p : {0, 1, 2}) idx.Add(p, 3);
  AddElem(n, new NurbsCurve<double>(n.points, idx, false));
  DynamicGrid<int> grid;
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      grid(i, j) = (j == 0 && (i == 0 || i == 2)) ? (i == 0 ? 2 : 5)
                                                  : n.points.AddNewPoint(Vec3<double>(2, 0.5 * i, 0.5 * j), 16);
  auto* s = new NurbsSurface<double>(n.points);
  s->AllocGrid(grid);
  AddElem(n, s);
  for (int i = 0; i < n.elements.count; ++i) n.elements.items[i]->RefreshBox();
  n.AllocPntTopo();
}

void CheckRefs(const N& out) {
  for (int i = 0; i < out.elements.count; ++i) {
    const Element<double>* e = out.elements.items[i];
    if (!e) std::abort();
    if (e->CalcPRefCount() <= 0) continue;
    PntTopo c = e->FreshPT();
    do {
      const int p = e->PC(c).pnt;
      if (p < 0 || p >= out.points.pnt.count) std::abort();
    } while (e->IterElemP(c));
  }
}

// The edge queries on every selected edge (any values at all).
void Query(const N& n, const DynamicArray<SurfEdgTopo>& edges) {
  DynamicArray<int> offsets;
  const int total = n.CalcEtpCount(offsets);
  DynamicArray<bool> visited(total);
  for (bool& v : visited) v = false;
  for (int i = 0; i < edges.count && i < 16; ++i) {
    const SurfEdgTopo& s = edges.items[i];
    const EdgTopo e{s.elem, s.ih, s.edg};
    n.IsOpenEdg(e);
    n.CalcOppEdgPnt(e, n.EdgStartPnt(e));
    BRay<double> ray;
    n.CalcEdgEndPntTan(ray, e, InOut_Out, n.EdgEndPnt(e));
    n.CalcShaEdgesAngleRange(s, edges.items[(i + 1) % edges.count]);
    DynamicArray<SurfEdgTopo> row;
    if (n.CalcSurEtpRow(row, s) > total + 1) std::abort();
    DynamicArray<EdgTopo> loop;
    n.CalcSurEtpLoop(loop, visited, offsets, 0, e);
    if (loop.count > total) std::abort();
    DynamicArray<int> list;
    DynamicArray<bool> seen;
    n.CalcElemConnected(list, seen, 0xFE, s.elem);
    if (list.count > n.elements.count) std::abort();
  }
}

void Explode(const N& in, const Cell& selection, int cur, int mode, int sur) {
  // One options cell for the whole run: building its fields costs more
  // than the explode.
  static ExplodeOpt opt;
  *static_cast<Tag*>(opt.TagAt(0))->IntM() = cur;
  // The mode's enumeration cell directly: the registry, which the field's
  // integer access asks, is not filled here.
  *dynamic_cast<EnumICell*>(opt.TagAt(1)->GetM())->IntM() = mode;
  *static_cast<Tag*>(opt.TagAt(2))->IntM() = sur;
  ExplodeNurbs<double> op;
  op.tol = static_cast<double>(1e-5f);
  op.Processing(opt);
  op.Processing(selection);
  op.Processing(in);
  op.Alloc();
  CheckRefs(op);
  for (int i = 0; i < op.editElemI.count; ++i)
    if (op.editElemI[i] < 0 || op.editElemI[i] >= in.elements.count) std::abort();
  for (const SurfEdgTopo& e : op.outEtps)
    if (e.elem < 0 || e.elem >= op.elements.count) std::abort();
  op.AddRemUnSelEtpCurs();
  CheckRefs(op);
  Container<Element<double>> runs;
  op.CalcUnSelEtpCurSegOutNurbs(runs, in.points);
  delete op.ExportEtpParamSel();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  MemBlock m;
  m.SetBlockSize(1 + (data[0] & 0x1F));
  m.SetData(data + 1, size - 1);
  const int mode = (data[0] >> 5) & 3;

  // The fixed object is only read: made once.
  static const N& n = [] () -> const N& {
    static N object;
    FillObject(object);
    return object;
  }();

  EtpParamSel<double> sel;
  if (ReadChecked(sel, m)) {
    Explode(n, sel, 1, mode, 1);
    Query(n, sel.edges);
    EtpParamSel<double> copy;
    for (int i = 0; i < sel.edges.count && i < 64; ++i) copy.AddEtp(sel, i);
  }
  EtpParamSel<float> self;
  ReadChecked(self, m);
  EtpsCell edges;
  if (ReadChecked(edges, m)) {
    Explode(n, edges, mode & 1, mode, (mode >> 1) & 1);
    Query(n, edges.edges);
  }
  Pt0ParamSel<double> corners;
  if (ReadChecked(corners, m)) {
    const int groups = corners.CalcElemIhCnt();
    int seen = 0;
    Interval r;
    for (int i = 0; i < corners.list.count; i += r.count) {
      if (!corners.CalcElemIhIntr(r, i) || r.start != i || r.count < 1) std::abort();
      ++seen;
    }
    if (seen != groups) std::abort();
  }
  Pt0ParamSel<float> cornersF;
  ReadChecked(cornersF, m);
  RoadEtpParamSel<double> road;
  ReadChecked(road, m);
  Xx<double> xx;
  ReadChecked(xx, m);
  ec_ExplCurTo curTo;
  if (ReadChecked(curTo, m)) {
    // Any stored value, however strange, is a mode the explode copes with.
    EtpsCell all;
    EtpNurbs_CalcAllEtpFnc(all.edges, n);
    Explode(n, all, 1, curTo.Int(), 1);
  }
  ec_RefMode ref;
  ReadChecked(ref, m);
  return 0;
}
