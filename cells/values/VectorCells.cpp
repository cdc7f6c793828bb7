/*
 * Gives the vector, ray and coordinate-system cells one set of bodies for copying, message
 * handling, comparison and streaming, stamped out by a macro for each class. Those bodies go
 * through ValuesEqual, WriteValue and ReadValue, where overload resolution prefers the ray's own
 * version if there is one. The assign functions at the end are what the header's field helpers
 * store in a descriptor; they turn its d numbers back into a cell value.
 */
#include "cells/values/VectorCells.h"

#include "cells/CellRegistry.h"
#include "cells/values/ValueCellSupport.h"
#include "foundation/streams/MemBlock.h"

namespace {

// Components compare with ==: numerically, so NaN never matches.
template <class V>
bool ValuesEqual(const V& a, const V& b) {
  return a == b;
}
bool ValuesEqual(const BRay<double>& a, const BRay<double>& b) { return a.IsEqual(b); }

template <class V>
bool WriteValue(MemBlockW& w, const V& v) {
  return v.Export(w);
}
// The && keeps the direction out of the stream when the origin fails, and the order fixes the
// layout: bytes 0 to 23 are the origin, 24 to 47 the direction.
bool WriteValue(MemBlockW& w, const BRay<double>& v) { return v.origin.Export(w) && v.dir.Export(w); }

// Reads into a copy, so a stream that ends inside the value leaves the
// cell's value as it was.
template <class V>
bool ReadValue(MemBlockR& r, double version, V& value) {
  V v = value;
  if (!v.Import(r, version)) return false;
  value = v;
  return true;
}

}  // namespace

// Copy goes by dynamic_cast, so a source of a derived class also counts, while an unrelated one
// leaves the value alone without a report. Processing returns an empty result whether or not it
// took the message's value.
#define ZARVO_VECTOR_CELL_BODY(Class)                                            \
  ZARVO_CELL_CREATE(Class)                                                       \
  void Class::Copy(const Cell& other) {                                          \
    if (const auto* o = dynamic_cast<const Class*>(&other)) value = o->value;    \
  }                                                                              \
  SSlave<Cell> Class::Processing(const Cell& message) {                          \
    if (const auto* m = Adoptable<Class>(message)) value = m->value;             \
    return {};                                                                   \
  }                                                                              \
  bool Class::IsEqual(const Cell& other) const {                                 \
    const Class* o = SameClass(*this, other);                                    \
    return o && ValuesEqual(value, o->value);                                    \
  }                                                                              \
  bool Class::Import(MemBlockR& r, double version) { return ReadValue(r, version, value); } \
  bool Class::Export(MemBlockW& w) const { return WriteValue(w, value); }

ZARVO_VECTOR_CELL_BODY(Vec2ICell)
ZARVO_VECTOR_CELL_BODY(Vec2FCell)
ZARVO_VECTOR_CELL_BODY(Vec2DCell)
ZARVO_VECTOR_CELL_BODY(Vec3DCell)
ZARVO_VECTOR_CELL_BODY(Vec4DCell)
ZARVO_VECTOR_CELL_BODY(RayDCell)
ZARVO_VECTOR_CELL_BODY(CSysDCell)

#undef ZARVO_VECTOR_CELL_BODY

CSysDCell::CSysDCell() { value.I = value.J = value.K = value.origin = Vec3<double>(); }

// Zeros are written member by member because a default CSys<double> is not all zeros.
void CSysDCell::Reset() { value.I = value.J = value.K = value.origin = Vec3<double>(); }

ZARVO_CELL_CREATE(FltBox2)

// ------------------------------------------------------------------ fields

void AssignVec2IField(Cell& value, const FieldDesc& desc) {
  // A cell of another class is left untouched. Ini is virtual, so a class derived from Vec2ICell
  // can take the numbers in its own way.
  if (auto* c = dynamic_cast<Vec2ICell*>(&value))
    c->Ini({static_cast<int>(desc.d[0]), static_cast<int>(desc.d[1])});
}
void AssignVec2FField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<Vec2FCell*>(&value))
    c->Ini({static_cast<float>(desc.d[0]), static_cast<float>(desc.d[1])});
}
void AssignVec2DField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<Vec2DCell*>(&value)) c->Ini({desc.d[0], desc.d[1]});
}
void AssignVec3DField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<Vec3DCell*>(&value)) c->Ini({desc.d[0], desc.d[1], desc.d[2]});
}
void AssignVec4DField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<Vec4DCell*>(&value)) c->Ini({desc.d[0], desc.d[1], desc.d[2], desc.d[3]});
}
