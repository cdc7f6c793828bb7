#pragma once
// HndParam: one edge of the polygon offset engine's input, a pick of the
// edge and the offset distance the user gave it. The pick is shared with
// whoever else holds it; the record owns no other resource.

#include "foundation/ownership/SPointer.h"
#include "geometry/surfaces/GeomPick.h"

struct HndParam {
  HndParam() = default;
  // Holds pick (which must come from new; the record then owns it jointly
  // with the other holders) and the distance.
  HndParam(GeomPick<double>* pick, double value);
  virtual ~HndParam();

  SPointer<GeomPick<double>> pick;
  double value = 0;
};
