// The refine work order on arbitrary bytes. The first byte sets the block
// size of the stream (low five bits) and the refine mode (bit 5: given knots
// or adaptive ones); the rest is read as a RefineDataCell record in double
// precision, then what is left as one in single precision.
//
// Beyond "no crash, no leak, no undefined behaviour": a record that reads
// writes a record no longer than its input that reads back the same; what
// was read (the whole record or the lists before a failure) is handed, by
// message as a tool's replay does, to a refine of a small fixed object (two
// NURBS surfaces in a row, a cubic curve, a flat surface with a curved
// edge, a quad), whose result references only its own points and lists
// only input elements as replaced.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/RefineDataCell.h"
#include "geometry/nurbs/RefineNurbs.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Quad.h"
#include "options/sets/tools/nurbs/RefineOpt.h"

namespace {

using fuzzrec::ReadChecked;

using N = Nurbs<double>;
using V3 = Vec3<double>;

void AddElem(N& n, Element<double>* e) {
  e->elemI = n.elements.count;
  e->RefreshBox();
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 8);
}

int Pt(N& n, const V3& p) { return n.points.AddNewPoint(p, 32); }

void AddGrid(N& n, const int (&rows)[4][4]) {
  DynamicGrid<int> grid;
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) grid(i, j) = rows[i][j];
  auto* s = new NurbsSurface<double>(n.points);
  s->AllocGrid(grid);
  AddElem(n, s);
}

NurbsSegment<double>* Cubic(N& n, std::initializer_list<V3> cps) {
  DynamicArray<int> idx;
  for (const V3& p : cps) idx.Add(Pt(n, p), 4);
  DynamicArray<double> w;
  return new NurbsSegment<double>(n.points, idx, w, 3, false);
}

void FillObject(N& n) {
  // The second net starts on the first one's last row, so the whole of a
  // must be made before b reads it.
  const auto z = [](int i, int j) { return (i == 1 || i == 2) && (j == 1 || j == 2) ? 1.5 : 0.25 * (i % 2); };
  int a[4][4], b[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a[i][j] = Pt(n, V3(i, j, z(i, j)));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) b[i][j] = i == 0 ? a[3][j] : Pt(n, V3(3 + i, j, z(i, j)));
  AddGrid(n, a);
  AddGrid(n, b);
  auto* curve = new NurbsCurve<double>(n.points, Cubic(n, {V3(0, -2, 0), V3(1, -2, 0), V3(1, -1, 0), V3(2, -1, 1)}),
                                       false);
  AddElem(n, curve);
  NurbsSegment<double>* edge = Cubic(n, {V3(0, 5, 0), V3(1, 4, 0), V3(2, 6, 0), V3(3, 5, 0)});
  auto* loop = new NurbsCurve<double>(n.points, edge, false);
  loop->AddLineSeg(edge->Pnt(3), Pt(n, V3(3, 8, 0)), 4);
  loop->AddLineSeg(loop->LastP().pnt, edge->Pnt(0), 4);
  loop->closed = true;
  AddElem(n, new FlatSurface<double>(n.points, loop, CwAcw_Cw));
  const int q0 = Pt(n, V3(-2, 0, 0)), q1 = Pt(n, V3(-1, 0, 0)), q2 = Pt(n, V3(-1, 1, 0)), q3 = Pt(n, V3(-2, 1, 0));
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(q0, q1, q2, q3)));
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

void Refine(const N& in, const RefineDataCell<double>& data, int mode) {
  // One options cell for the whole run: building its fields costs more
  // than a small refine.
  static RefineOpt opt;
  *dynamic_cast<EnumICell*>(opt.TagAt(RefineOpt::kMode)->GetM())->IntM() = mode;
  RefineNurbs<double> op;
  op.tol = static_cast<double>(1e-5f);
  op.Processing(in);
  op.Processing(opt);
  op.Processing(data);
  op.Alloc();
  CheckRefs(op);
  if (op.editElemI.count != op.elements.count) std::abort();
  for (int i = 0; i < op.editElemI.count; ++i)
    if (op.editElemI[i] < 0 || op.editElemI[i] >= in.elements.count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  MemBlock m;
  m.SetBlockSize(1 + (data[0] & 0x1F));
  m.SetData(data + 1, size - 1);
  const int mode = (data[0] >> 5) & 1;

  // The fixed object is only read: made once.
  static const N& n = []() -> const N& {
    static N object;
    FillObject(object);
    return object;
  }();

  MemBlockR r(m);
  RefineDataCell<double> cell;
  ReadChecked(cell, r);
  // Whatever was read, valid or not, is a work order the operation must
  // survive; a huge one is cut to keep an input's cost bounded.
  if (cell.runs.count <= 64 && cell.edges.count <= 256 && cell.knots.count <= 256 && cell.knotI.count <= 64)
    Refine(n, cell, mode);
  RefineDataCell<float> single;
  ReadChecked(single, r);
  return 0;
}
