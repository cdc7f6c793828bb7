#pragma once
// Ucs: the work plane of the snapping engine. It is a cell so that a tool can
// hold it in a field ("WorkUcs") and tool buttons can follow that field. Only
// what the viewport's grid drawing, the handles and the tool buttons read is
// here so far: whether the plane is set, its coordinate system, the principal
// axis it was taken from, and the event projected onto it.

#include "cells/HCell.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"

class Ucs : public HCell {
  ZARVO_CELL_CLASS(Ucs, HCell)

 public:
  Ucs() = default;
  // The plane (set flag, system, axis) only: the copy is a cell of its own,
  // without parent, children or observers of the source.
  Ucs(const Ucs& other) : HCell(), isSet(other.isSet), cs(other.cs), pAxis(other.pAxis) {}
  Ucs& operator=(const Ucs& other) {
    isSet = other.isSet;
    cs = other.cs;
    pAxis = other.pAxis;
    return *this;
  }

  // The event on the plane. In the principal view the plane was taken from,
  // the ray origin with its depth component replaced by the plane origin's
  // (a plane taken from a principal view faces it); in any other
  // view the ray's crossing with the plane, or the ray origin dropped onto
  // the plane for a ray that runs along it.
  void ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const;

  bool isSet = false;
  CSys<double> cs;
  e_PAxis pAxis = PAXIS_FREE;
};
