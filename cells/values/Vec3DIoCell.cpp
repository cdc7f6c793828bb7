#include "cells/values/Vec3DIoCell.h"

#include "foundation/streams/MemBlock.h"

ZARVO_CELL_CREATE(Vec3DIoCell)

void Vec3DIoCell::Copy(const Cell& other) {
  const auto* o = dynamic_cast<const Vec3DIoCell*>(&other);
  if (!o || o == this) return;
  HCell::Copy(other);
  value = o->value;
}

void Vec3DIoCell::CopyValue(const Cell& other) {
  const auto* o = dynamic_cast<const Vec3DIoCell*>(&other);
  if (!o || o == this) return;
  HCell::CopyValue(other);
  value = o->value;
}

SSlave<Cell> Vec3DIoCell::Processing(const Cell& /*message*/) { return {}; }

bool Vec3DIoCell::IsEqual(const Cell& other) const {
  if (!HCell::IsEqual(other)) return false;
  const auto* o = dynamic_cast<const Vec3DIoCell*>(&other);
  return o && o->value == value;
}

bool Vec3DIoCell::Import(MemBlockR& r, double version) {
  Vec3<double> p;
  if (!p.Import(r, version)) return false;
  value = p;
  return HCell::Import(r, version);
}

bool Vec3DIoCell::Export(MemBlockW& w) const { return value.Export(w) && HCell::Export(w); }
