#pragma once
// HPick: a cell that owns one copy of a geometry pick, the base of the
// picked vertices and links of the older tools' chains. The least form the
// framework's chains need; the legacy tools complete it here.

#include "cells/HCell.h"
#include "foundation/ownership/SObject.h"
#include "geometry/surfaces/GeomPick.h"

class HPick : public HCell {
  ZARVO_CELL_CLASS(HPick, HCell)

 public:
  // No pick (registry use).
  HPick() = default;
  // Owns a copy of pick.
  explicit HPick(const GeomPick<double>& pick);
  HPick(const HPick&) = delete;
  HPick& operator=(const HPick&) = delete;
  ~HPick() override;

  SObject<GeomPick<double>> pick;  // owned; null only for a registry-made cell
};
