/*
 * Deep-copies, compares and serialises the record lists of two cell classes. Copy and Processing
 * both end in Ini, which replaces the held list through CopyItems, while IsEqual goes through
 * SameItems to the records' own operator==. Import and Export hand the whole container to
 * ContImport and ContExport. An empty slot is data here: copying keeps it in place and comparison
 * tells it from a present but empty record.
 */
#include "geometry/mesh/RawMeshCells.h"

#include <cstring>

#include "cells/values/ValueCellSupport.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"

namespace {

// A null list and a list of length 0 differ, although both count as 0 here; two null lists are
// equal.
bool SameInts(const DynamicArray<int>* a, const DynamicArray<int>* b) {
  const int na = a ? a->count : 0;
  const int nb = b ? b->count : 0;
  if ((a == nullptr) != (b == nullptr) || na != nb) return false;
  for (int i = 0; i < na; ++i)
    if (a->items[i] != b->items[i]) return false;
  return true;
}

// Items are copied one by one: the records are values, never shared.
template <class R>
void CopyItems(Container<R>& dst, const Container<R>& src) {
  // Copying a cell onto itself arrives here with one container as both sides, and Reset would
  // empty the source before it is read.
  if (&dst == &src) return;
  dst.Reset();
  dst.ReAllocMem(src.count);
  for (int i = 0; i < src.count; ++i) {
    // A null slot is carried over as null, so every later record keeps its index.
    R* item = src.items[i] ? new R(*src.items[i]) : nullptr;
    dst.items = MoveItemToCont(dst.items, dst.count, dst.capacity, item, src.count);
  }
}

template <class R>
bool SameItems(const Container<R>& a, const Container<R>& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const R* x = a.items[i];
    const R* y = b.items[i];
    if ((x == nullptr) != (y == nullptr)) return false;
    if (x && !(*x == *y)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------- PolygonRawData

bool PolygonRawData::operator==(const PolygonRawData& o) const {
  return material == o.material && attribute == o.attribute && SameInts(&indices, &o.indices);
}

// The order is the record layout and must match Import; && stops at the first failed write.
bool PolygonRawData::Export(MemBlockW& w) const {
  return indices.Export(w) && w.WriteNext(material) && w.WriteNext(attribute);
}

// Nothing is rolled back on failure: when the material can't be read, the indices have already
// been imported.
bool PolygonRawData::Import(MemBlockR& r, double version) {
  return indices.Import(r, version) && r.ReadNext(material) && r.ReadNext(attribute);
}

// ------------------------------------------------------------ UVMapRawData

void UVMapRawData::Alloc(const DynamicString<char>& n, const VectorArray<Vec2<double>, double>& u,
                         const Container<DynamicArray<int>>& lists) {
  // Each argument is checked against its own member, so a caller may pass this record's name
  // together with another record's lists.
  if (&n != &name) name = n;
  if (&u != &uvs) uvs = u;
  if (&lists == &polys) return;
  polys.Reset();
  polys.ReAllocMem(lists.count);
  for (int i = 0; i < lists.count; ++i) {
    DynamicArray<int>* l = lists.items[i] ? new DynamicArray<int>(*lists.items[i]) : nullptr;
    polys.items = MoveItemToCont(polys.items, polys.count, polys.capacity, l, lists.count);
  }
}

bool UVMapRawData::operator==(const UVMapRawData& o) const {
  // Equal counts are settled first, because the loops below index both sides by one count.
  if (std::strcmp(name.Text(), o.name.Text()) != 0 || uvs.count != o.uvs.count || polys.count != o.polys.count) return false;
  for (int i = 0; i < uvs.count; ++i)
    if (!(uvs.items[i].x == o.uvs.items[i].x) || !(uvs.items[i].y == o.uvs.items[i].y)) return false;
  for (int i = 0; i < polys.count; ++i)
    if (!SameInts(polys.items[i], o.polys.items[i])) return false;
  return true;
}

bool UVMapRawData::Export(MemBlockW& w) const {
  return name.Export(w) && uvs.Export(w) && ContExport(polys, w);
}

bool UVMapRawData::Import(MemBlockR& r, double version) {
  return name.Import(r, version) && uvs.Import(r, version) && ContImport(polys, r, version);
}

// --------------------------------------------------------------- PolysCell

ZARVO_CELL_CREATE(PolysCell)

void PolysCell::Ini(const Container<PolygonRawData>& items) { CopyItems(value, items); }

void PolysCell::Copy(const Cell& src) {
  // The cast also accepts classes derived from PolysCell; for another kind the held list stays as
  // it was.
  if (const auto* o = dynamic_cast<const PolysCell*>(&src)) Ini(o->value);
}

SSlave<Cell> PolysCell::Processing(const Cell& message) {
  // The empty reply is the same whether or not the message was adopted, so a caller can't tell
  // from it.
  if (const auto* m = Adoptable<PolysCell>(message)) Ini(m->value);
  return {};
}

bool PolysCell::IsEqual(const Cell& other) const {
  const PolysCell* o = SameClass(*this, other);
  return o && SameItems(value, o->value);
}

bool PolysCell::Import(MemBlockR& r, double version) { return ContImport(value, r, version); }

bool PolysCell::Export(MemBlockW& w) const { return ContExport(value, w); }

// -------------------------------------------------------------- UVMapsCell

ZARVO_CELL_CREATE(UVMapsCell)

void UVMapsCell::Ini(const Container<UVMapRawData>& items) { CopyItems(value, items); }

void UVMapsCell::Copy(const Cell& src) {
  if (const auto* o = dynamic_cast<const UVMapsCell*>(&src)) Ini(o->value);
}

SSlave<Cell> UVMapsCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<UVMapsCell>(message)) Ini(m->value);
  return {};
}

bool UVMapsCell::IsEqual(const Cell& other) const {
  // SameClass yields null for a cell of another class, which makes the result false before any
  // list is read.
  const UVMapsCell* o = SameClass(*this, other);
  return o && SameItems(value, o->value);
}

bool UVMapsCell::Import(MemBlockR& r, double version) { return ContImport(value, r, version); }

bool UVMapsCell::Export(MemBlockW& w) const { return ContExport(value, w); }
