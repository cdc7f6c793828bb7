#include "cells/values/ScalarCells.h"

#include "cells/CellRegistry.h"
#include "cells/values/ValueCellSupport.h"
#include "foundation/streams/MemBlock.h"

namespace {

bool TextsEqual(const DynamicString<char>& a, const DynamicString<char>& b) {
  const bool ea = a.IsEmpty();
  const bool eb = b.IsEmpty();
  if (ea || eb) return ea == eb;
  return a.Cmp(b) == 0;
}

}  // namespace

// ------------------------------------------------------------------ numbers

// Every numeric member has the same body with its own value type.
#define ZARVO_NUMERIC_CELL_BODY(Class, Expr)                                   \
  ZARVO_CELL_CREATE(Class)                                                     \
  void Class::Copy(const Cell& other) {                                        \
    if (const auto* o = dynamic_cast<const Class*>(&other)) Expr = o->Expr;    \
  }                                                                            \
  SSlave<Cell> Class::Processing(const Cell& message) {                        \
    if (const auto* m = Adoptable<Class>(message)) Expr = m->Expr;             \
    return {};                                                                 \
  }                                                                            \
  bool Class::IsEqual(const Cell& other) const {                               \
    return SameClass(*this, other) && Expr == static_cast<const Class&>(other).Expr; \
  }                                                                            \
  bool Class::Import(MemBlockR& r, double /*version*/) { return r.ReadNext(Expr); } \
  bool Class::Export(MemBlockW& w) const { return w.WriteNext(Expr); }

ZARVO_NUMERIC_CELL_BODY(IntCell, value)
ZARVO_NUMERIC_CELL_BODY(DblCell, value)
ZARVO_NUMERIC_CELL_BODY(FloatCell, value)
ZARVO_NUMERIC_CELL_BODY(U64Cell, value)
ZARVO_NUMERIC_CELL_BODY(IdxCell, index.value)

#undef ZARVO_NUMERIC_CELL_BODY

// A bool is stored as one byte, 1 or 0; any non-zero byte reads as true, so
// the value never holds a byte that is not a valid bool.
ZARVO_CELL_CREATE(BoolCell)
void BoolCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const BoolCell*>(&other)) value = o->value;
}
SSlave<Cell> BoolCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<BoolCell>(message)) value = m->value;
  return {};
}
bool BoolCell::IsEqual(const Cell& other) const {
  return SameClass(*this, other) && value == static_cast<const BoolCell&>(other).value;
}
bool BoolCell::Import(MemBlockR& r, double /*version*/) {
  std::uint8_t b = 0;
  if (!r.ReadNext(b)) return false;
  value = b != 0;
  return true;
}
bool BoolCell::Export(MemBlockW& w) const {
  const std::uint8_t b = value ? 1 : 0;
  return w.WriteNext(b);
}

// -------------------------------------------------------------------- texts

ZARVO_CELL_CREATE(StringCell)
StringCell& StringCell::operator=(const StringCell& other) {
  if (&other != this) value.SetString(other.value);
  return *this;
}
bool StringCell::operator==(const StringCell& other) const { return TextsEqual(value, other.value); }
void StringCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const StringCell*>(&other)) *this = *o;
}
SSlave<Cell> StringCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<StringCell>(message)) *this = *m;
  return {};
}
bool StringCell::IsEqual(const Cell& other) const {
  return SameClass(*this, other) && TextsEqual(value, static_cast<const StringCell&>(other).value);
}
bool StringCell::Import(MemBlockR& r, double version) { return value.Import(r, version); }
bool StringCell::Export(MemBlockW& w) const { return value.Export(w); }

ZARVO_CELL_CREATE(PathCell)
void PathCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const PathCell*>(&other); o && o != this) value.SetString(o->value);
}
SSlave<Cell> PathCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<PathCell>(message); m && m != this) value.SetString(m->value);
  return {};
}
bool PathCell::IsEqual(const Cell& other) const {
  return SameClass(*this, other) && TextsEqual(value, static_cast<const PathCell&>(other).value);
}
bool PathCell::Import(MemBlockR& r, double version) { return value.Import(r, version); }
bool PathCell::Export(MemBlockW& w) const { return value.Export(w); }

ZARVO_CELL_NO_FACTORY(FlagsCell)
