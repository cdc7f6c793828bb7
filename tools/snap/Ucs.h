#pragma once
// Ucs: the work plane of the snapping engine. Only what the viewport's grid
// drawing reads is here so far: whether the plane is set, its coordinate
// system and the principal axis it was taken from.

#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"

class Ucs {
 public:
  bool isSet = false;
  CSys<double> cs;
  e_PAxis pAxis = PAXIS_FREE;
};
