#include "cells/values/ArrayCells.h"

#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/values/ValueCellSupport.h"
#include "cells/ContainerFunctions.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"

static_assert(sizeof(Vec3<double>) == 24, "DAV3DCell stores 24 bytes per point");

namespace {

template <class A>
void ReplaceArray(A& to, const A& from) {
  if (&to == &from) return;
  to.Reset();
  to.AddArray(from);
}

// Deletes the items of `to` and appends new copies of `from`'s. An item is
// cloned through the registry; should the registry give none, or a cell of
// another class, a plain copy of the item's class stands in, so no item is
// ever lost or read as the wrong class.
template <class Item>
void ReplaceCells(Container<Item>& to, const Container<Item>& from) {
  if (&to == &from) return;
  to.Reset();
  to.ReAllocMem(from.count);
  for (int i = 0; i < from.count; ++i) {
    const Item* s = from.items[i];
    Item* copy = nullptr;
    if (s) {
      Cell* c = s->Clone();
      copy = dynamic_cast<Item*>(c);
      if (!copy) {
        delete c;
        copy = new Item;
        copy->Copy(*s);
      }
    }
    to.items = MoveItemToCont(to.items, to.count, to.capacity, copy, 1);
  }
}

const char* TextOf(const DynamicString<char>* s) { return s ? s->Text() : ""; }

}  // namespace

// ------------------------------------------------------------------- arrays

using PointArray = VectorArray<Vec3<double>, double>;

#define ZARVO_ARRAY_CELL_BODY(Class, Array)                                               \
  ZARVO_CELL_CREATE(Class)                                                                \
  void Class::Ini(const Array& v) { ReplaceArray(value, v); }                             \
  void Class::Copy(const Cell& other) {                                                   \
    if (const auto* o = dynamic_cast<const Class*>(&other)) ReplaceArray(value, o->value); \
  }                                                                                       \
  SSlave<Cell> Class::Processing(const Cell& message) {                                   \
    if (const auto* m = Adoptable<Class>(message)) ReplaceArray(value, m->value);         \
    return {};                                                                            \
  }                                                                                       \
  bool Class::IsEqual(const Cell& other) const {                                          \
    const Class* o = SameClass(*this, other);                                             \
    return o && IsEqualOpArray(value, o->value);                                          \
  }                                                                                       \
  bool Class::Import(MemBlockR& r, double version) { return value.Import(r, version); }   \
  bool Class::Export(MemBlockW& w) const { return value.Export(w); }

ZARVO_ARRAY_CELL_BODY(DArPtCell, DynamicArray<PntTopo>)
ZARVO_ARRAY_CELL_BODY(DArEtpCell, DynamicArray<EdgTopo>)
ZARVO_ARRAY_CELL_BODY(DAV3DCell, PointArray)

#undef ZARVO_ARRAY_CELL_BODY

// --------------------------------------------------------------- containers

#define ZARVO_CONT_CELL_BODY(Class, Item)                                                    \
  ZARVO_CELL_CREATE(Class)                                                                   \
  void Class::Ini(const Container<Item>& v) { ReplaceCells(value, v); }                      \
  void Class::Copy(const Cell& other) {                                                      \
    if (const auto* o = dynamic_cast<const Class*>(&other)) ReplaceCells(value, o->value);   \
  }                                                                                          \
  SSlave<Cell> Class::Processing(const Cell& message) {                                      \
    if (const auto* m = Adoptable<Class>(message)) ReplaceCells(value, m->value);            \
    return {};                                                                               \
  }                                                                                          \
  bool Class::IsEqual(const Cell& other) const {                                             \
    const Class* o = SameClass(*this, other);                                                \
    return o && IsEqualOpArray(value.items, value.count, o->value.items, o->value.count);    \
  }                                                                                          \
  bool Class::Import(MemBlockR& r, double version) { return ContImport(value, r, version); } \
  bool Class::Export(MemBlockW& w) const { return ContExport(value, w); }

ZARVO_CONT_CELL_BODY(ContVec2FCell, Vec2FCell)
ZARVO_CONT_CELL_BODY(ContVec2DCell, Vec2DCell)
ZARVO_CONT_CELL_BODY(ContVec3DCell, Vec3DCell)
ZARVO_CONT_CELL_BODY(ContVec4DCell, Vec4DCell)

#undef ZARVO_CONT_CELL_BODY

// ------------------------------------------------------------ named lists

ZARVO_CELL_NO_FACTORY(ClassContCell)

ZARVO_CELL_CREATE(StringContCell)

const char* StringContCell::Name(int i) const {
  return i >= 0 && i < value.count ? TextOf(value.items[i]) : "";
}

void StringContCell::Ini(const Container<DynamicString<char>>& v) {
  if (&v == &value) return;
  value.Reset();
  value.items = CopyContToCont(value.items, value.count, value.capacity, v.items, v.count);
}

void StringContCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const StringContCell*>(&other)) Ini(o->value);
}

SSlave<Cell> StringContCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<StringContCell>(message)) Ini(m->value);
  return {};
}

bool StringContCell::IsEqual(const Cell& other) const {
  const StringContCell* o = SameClass(*this, other);
  if (!o || o->value.count != value.count) return false;
  for (int i = 0; i < value.count; ++i) {
    if (std::strcmp(TextOf(value.items[i]), TextOf(o->value.items[i])) != 0) return false;
  }
  return true;
}

bool StringContCell::Import(MemBlockR& r, double version) { return ContImport(value, r, version); }

bool StringContCell::Export(MemBlockW& w) const { return ContExport(value, w); }
