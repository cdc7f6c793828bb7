#include "cells/values/EnumICell.h"

#include "cells/CellRegistry.h"
#include "foundation/streams/MemBlock.h"

namespace {

// A message that is-a `self`'s class by the registered bases, read as a
// cell of the family B; the cast guards against a registration whose base
// differs from the C++ one.
template <class B>
const B* AdoptableBy(const Cell& self, const Cell& message) {
  if (!IsInheritedKey(message.CellSKey(), self.CellSKey())) return nullptr;
  return dynamic_cast<const B*>(&message);
}

// A stream that ends inside the 4 bytes leaves the value as it was.
bool ReadEnumValue(MemBlockR& r, std::int32_t& value) {
  std::int32_t v = 0;
  if (!r.ReadNext(v)) return false;
  value = v;
  return true;
}

}  // namespace

const char* EnumChoiceName(const char* const* names, int count, int value) {
  return names && value >= 0 && value < count ? names[value] : nullptr;
}

// ---------------------------------------------------------------- EnumICell

ZARVO_CELL_NO_FACTORY(EnumICell)

void EnumICell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const EnumICell*>(&other)) value = o->Int();
}

SSlave<Cell> EnumICell::Processing(const Cell& message) {
  if (const auto* m = AdoptableBy<EnumICell>(*this, message)) value = m->Int();
  return {};
}

bool EnumICell::IsEqual(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const auto* o = dynamic_cast<const EnumICell*>(&other);
  return o && o->Int() == Int();
}

bool EnumICell::Import(MemBlockR& r, double /*version*/) { return ReadEnumValue(r, value); }

bool EnumICell::Export(MemBlockW& w) const { return w.WriteNext(value); }

// ------------------------------------------------------------ PlainEnumCell

void PlainEnumCell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const PlainEnumCell*>(&other)) value = o->value;
}

SSlave<Cell> PlainEnumCell::Processing(const Cell& message) {
  if (const auto* m = AdoptableBy<PlainEnumCell>(*this, message)) value = m->value;
  return {};
}

bool PlainEnumCell::IsEqual(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const auto* o = dynamic_cast<const PlainEnumCell*>(&other);
  return o && o->value == value;
}

bool PlainEnumCell::Import(MemBlockR& r, double /*version*/) { return ReadEnumValue(r, value); }

bool PlainEnumCell::Export(MemBlockW& w) const { return w.WriteNext(value); }
