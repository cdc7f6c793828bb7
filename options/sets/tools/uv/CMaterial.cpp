/*
 * Copies, compares and stores a material as a text cell extended by a colour. The overloads taking
 * a StringCell or Cell find out by dynamic_cast whether the other side is a material at all.
 */
#include "options/sets/tools/uv/CMaterial.h"

#include "foundation/streams/MemBlock.h"

ZARVO_CELL_NO_FACTORY(BMaterial)

BMaterial* BMaterial::Clone() const {
  auto* m = new CMaterial;
  // Every unit, also past a NUL a stored name may hold, so the clone writes
  // the very record of its original.
  m->value = value;
  m->color = color;
  return m;
}

// No tolerance is applied, and a NaN component makes a material unequal even to itself.
bool BMaterial::IsEqual(const BMaterial& other) const {
  return StringCell::operator==(other) && color.x == other.color.x && color.y == other.color.y &&
         color.z == other.color.z;
}

const char* BMaterial::NameP() const { return value.Text(); }

StringCell& BMaterial::operator=(const StringCell& other) {
  if (&other == this) return *this;
  StringCell::operator=(other);
  if (const auto* m = dynamic_cast<const BMaterial*>(&other)) color = m->color;
  return *this;
}

// Unlike the Cell overload below, this does not compare class keys.
bool BMaterial::operator==(const StringCell& other) const {
  const auto* m = dynamic_cast<const BMaterial*>(&other);
  return m && IsEqual(*m);
}

bool BMaterial::IsEqual(const Cell& other) const {
  const auto* m = dynamic_cast<const BMaterial*>(&other);
  return m && other.CellSKey() == CellSKey() && IsEqual(*m);
}

// The order must match Export. A failure in the colour comes after the name was read, so false
// does not mean the cell is unchanged.
bool BMaterial::Import(MemBlockR& r, double version) {
  if (!value.Import(r, version)) return false;
  return color.Import(r, version);
}

bool BMaterial::Export(MemBlockW& w) const { return value.Export(w) && color.Export(w); }
