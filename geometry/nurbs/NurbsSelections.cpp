/*
 * Copies, stores, compares and fills the selection cells. Each Copy casts the other cell to its
 * own type and leaves the target as it was when the cast fails or both are the same object. Import
 * and Export pass the arrays in one fixed order with nothing in between to identify them, so the
 * two must change together. AddEtp builds a selection edge by edge, while the group functions of
 * Pt0ParamSel depend on its list being sorted.
 */
#include "geometry/nurbs/NurbsSelections.h"

#include "cells/CellRegistry.h"
#include "foundation/streams/ArrayStream.h"
#include "foundation/streams/MemBlock.h"

// ------------------------------------------------------------ EtpParamSel

template <class T>
Cell* EtpParamSel<T>::Create() {
  return new EtpParamSel<T>;
}

template <class T>
EtpParamSel<T>::~EtpParamSel() = default;

template <class T>
void EtpParamSel<T>::Copy(const Cell& other) {
  // The pointer form of the cast gives null on a mismatch instead of throwing. The precision
  // counts too: a float selection is not a source for a double one.
  const auto* src = dynamic_cast<const EtpParamSel<T>*>(&other);
  if (!src || src == this) return;
  edges = src->edges;
  items = src->items;
  params = src->params;
}

template <class T>
bool EtpParamSel<T>::Import(MemBlockR& r, double version) {
  // Reading stops at the first array that fails; those before it have already been replaced.
  return edges.Import(r, version) && items.Import(r, version) && params.Import(r, version);
}

template <class T>
bool EtpParamSel<T>::Export(MemBlockW& w) const {
  return edges.Export(w) && items.Export(w) && params.Export(w);
}

template <class T>
void EtpParamSel<T>::AllocEtp(const DynamicArray<SurfEdgTopo>& e, const DynamicArray<Interval>& intervals,
                              const DynamicArray<T>& p) {
  // The caller may pass this selection's own arrays, which then stay as they are. The items are
  // rebuilt in any case, one per interval, so the intervals should match the edges in number and
  // order.
  if (&e != &edges) edges = e;
  items.Reset();
  items.ReAllocMem(intervals.count);
  for (int j = 0; j < intervals.count; ++j) items.Add(IntrEtpI{j, -1, intervals.items[j]}, intervals.count);
  if (&p != &params) params = p;
}


template <class T>
void EtpParamSel<T>::AllocEtpMem(int nEdges, int nItems, int nParams) {
  edges.ReAllocMem(nEdges);
  items.ReAllocMem(nItems);
  params.ReAllocMem(nParams);
}

template <class T>
int EtpParamSel<T>::AddEtp(const EtpParamSel& src, int i) {
  // Edge i and item i are read together, so i has to lie inside both arrays.
  if (i < 0 || i >= src.edges.count || i >= src.items.count) return -1;
  const int e = edges.count;
  edges.Add(src.edges.items[i], src.edges.count);
  const Interval run = src.items.items[i].intr;
  // The start is taken before any parameter is appended. If none follow, the item keeps an empty
  // run at the current end, for example (3, 0) when three parameters are held.
  Interval added(params.count, 0);
  // Stored runs may hold any values: the test must not overflow.
  if (run.count > 0 && run.start >= 0 && run.start <= src.params.count - run.count) {
    // Reserving the source's capacity up front spares repeated growth when many edges of one
    // source are added in turn.
    if (params.capacity < src.params.capacity) params.ReAllocMem(src.params.capacity);
    for (int k = 0; k < run.count; ++k) params.Add(src.params.items[run.start + k], run.count);
    added.count = run.count;
  }
  // The item names the edge by its index in this selection, not by its index i in src.
  items.Add(IntrEtpI{e, -1, added}, src.items.count);
  return e;
}

// --------------------------------------------------------- RoadEtpParamSel

template <class T>
Cell* RoadEtpParamSel<T>::Create() {
  return new RoadEtpParamSel<T>;
}

template <class T>
RoadEtpParamSel<T>::~RoadEtpParamSel() = default;

template <class T>
void RoadEtpParamSel<T>::Copy(const Cell& other) {
  const auto* src = dynamic_cast<const RoadEtpParamSel<T>*>(&other);
  if (src && src != this) sel.Copy(src->sel);
}

// ------------------------------------------------------------ Pt0ParamSel

template <class T>
Cell* Pt0ParamSel<T>::Create() {
  return new Pt0ParamSel<T>;
}

template <class T>
Pt0ParamSel<T>::~Pt0ParamSel() = default;

template <class T>
void Pt0ParamSel<T>::Copy(const Cell& other) {
  const auto* src = dynamic_cast<const Pt0ParamSel<T>*>(&other);
  if (src && src != this) list = src->list;
}

template <class T>
bool Pt0ParamSel<T>::Import(MemBlockR& r, double version) {
  return list.Import(r, version);
}

template <class T>
bool Pt0ParamSel<T>::Export(MemBlockW& w) const {
  return list.Export(w);
}

namespace {

// Tells whether a group starts at the second of two neighbouring records. From element 2, loop 1
// to element 3, loop 0 the element rises, so the lower loop index does not matter. A mere drop
// starts no group, which is why the list must be sorted.
template <class T>
bool NewGroup(const PtParam<T>& before, const PtParam<T>& at) {
  return before.element < at.element || before.island < at.island;
}

}  // namespace

template <class T>
int Pt0ParamSel<T>::CalcElemIhCnt() const {
  if (list.count == 0) return 0;
  int n = 1;
  for (int i = 1; i < list.count; ++i) n += NewGroup(list.items[i - 1], list.items[i]);
  return n;
}

// The index counts records, not groups. To walk the groups, start at 0 and advance by the length
// found each time; starting inside a group yields only the rest of it.
template <class T>
bool Pt0ParamSel<T>::CalcElemIhIntr(Interval& out, int i) const {
  if (i < 0 || i >= list.count) return false;
  int n = 1;
  while (i + n < list.count && !NewGroup(list.items[i + n - 1], list.items[i + n])) ++n;
  out = Interval(i, n);
  return true;
}

// --------------------------------------------------------------- EtpsCell

ZARVO_CELL_CREATE(EtpsCell)

EtpsCell::~EtpsCell() = default;

void EtpsCell::Copy(const Cell& other) {
  const auto* src = dynamic_cast<const EtpsCell*>(&other);
  if (src && src != this) edges = src->edges;
}

bool EtpsCell::IsEqual(const Cell& other) const {
  // The keys are compared first because the cast alone would also accept a derived class.
  if (other.CellSKey() != CellSKey()) return false;
  const auto* o = dynamic_cast<const EtpsCell*>(&other);
  if (!o || o->edges.count != edges.count) return false;
  // Edges are compared place by place, so the same edges in another order are unequal.
  for (int i = 0; i < edges.count; ++i) {
    const SurfEdgTopo& a = edges.items[i];
    const SurfEdgTopo& b = o->edges.items[i];
    if (a.elem != b.elem || a.ih != b.ih || a.edg != b.edg) return false;
  }
  return true;
}

bool EtpsCell::Import(MemBlockR& r, double version) {
  return edges.Import(r, version);
}

bool EtpsCell::Export(MemBlockW& w) const {
  return edges.Export(w);
}

SSlave<Cell> EtpsCell::Processing(const Cell& msg) {
  // The key test follows the registered base chain, so it needs the cell classes to be registered;
  // the cast then gives access to the edges. Going through the virtual Ini lets a derived class
  // take part.
  if (IsInheritedKey(msg.CellSKey(), kCellSKey)) {
    if (const auto* src = dynamic_cast<const EtpsCell*>(&msg)) Ini(src->edges);
  }
  return SSlave<Cell>();
}

void EtpsCell::Ini(const DynamicArray<SurfEdgTopo>& e) {
  // A cell that receives itself as the message arrives here with its own edges.
  if (&e != &edges) edges = e;
}

void EtpsCell::Reset() {
  edges.Reset();
}

// ------------------------------------------------------------------- Xx

template <class T>
Cell* Xx<T>::Create() {
  return new Xx<T>;
}

// The header declares these instantiations extern, so the member bodies are generated here.
// Another type for T needs its own line here, or its members will not link.
template class EtpParamSel<double>;
template class EtpParamSel<float>;
template class RoadEtpParamSel<double>;
template class RoadEtpParamSel<float>;
template class Pt0ParamSel<double>;
template class Pt0ParamSel<float>;
template class Xx<double>;
template class Xx<float>;
