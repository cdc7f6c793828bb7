#include "cells/values/EnumICell.h"

#include "foundation/streams/MemBlock.h"

ZARVO_CELL_NO_FACTORY(EnumICell)

void EnumICell::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const EnumICell*>(&other)) value = o->Int();
}

bool EnumICell::Import(MemBlockR& r, double /*version*/) { return r.ReadNext(value); }

bool EnumICell::Export(MemBlockW& w) const { return w.WriteNext(value); }
