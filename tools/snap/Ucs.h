#pragma once
// Ucs: the work plane of the snapping engine. It is a cell so that a tool can
// hold it in a field ("WorkUcs") and tool buttons can follow that field. Only
// what the viewport's grid drawing, the handles and the tool buttons read is
// here so far: whether the plane is set, its coordinate system, the principal
// axis it was taken from, the polygon it was built on, and the event
// projected onto it.

#include "cells/HCell.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/ownership/SMaster.h"

template <class T>
class EventPick;
class Wrap;

class Ucs : public HCell {
  ZARVO_CELL_CLASS(Ucs, HCell)

 public:
  Ucs() = default;
  // The plane (set flag, system, axis, the polygon it rests on) only: the
  // copy is a cell of its own, without parent, children or observers of the
  // source.
  Ucs(const Ucs& other)
      : HCell(), isSet(other.isSet), cs(other.cs), pAxis(other.pAxis), pickWrap(other.pickWrap),
        pickPol(other.pickPol) {}
  Ucs& operator=(const Ucs& other) {
    isSet = other.isSet;
    cs = other.cs;
    pAxis = other.pAxis;
    pickWrap = other.pickWrap;
    pickPol = other.pickPol;
    return *this;
  }

  // The event on the plane. In the principal view the plane was taken from,
  // the ray origin with its depth component replaced by the plane origin's
  // (a plane taken from a principal view faces it); in any other
  // view the ray's crossing with the plane, or the ray origin dropped onto
  // the plane for a ray that runs along it.
  void ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const;
  // The event's point on the plane, in plane coordinates, rounded to the
  // nearest multiple of the snapping options' GridUnit, and its two grid
  // indices. A GridUnit that is not a positive finite number leaves the
  // point unrounded with indices (0, 0); indices beyond the int range are
  // clamped to it.
  Vec2<int> ProjectEventToGridCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis axis) const;
  // The same grid point as a world point.
  Vec2<int> ProjectEventToGrid(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const;

  // Whether the plane rests on the polygon p's wrapped pick names: a
  // polygon pick of the same node with the same polygon index. False for a
  // plane built on no polygon.
  bool IsEqualPick(const EventPick<double>& p) const;
  // Whether the plane is set and rests on a polygon whose node is alive.
  bool IsPickPol() const { return isSet && pickPol >= 0 && pickWrap.Obj() != nullptr; }
  // The box, in plane x and y, of the polygon the plane rests on. Unset
  // until the picked polygon's outline is reachable from here.
  BBox2D<double> CalcAreaBoxCS() const { return BBox2D<double>(); }
  // The plane := c (set; principal axis the one c matches exactly, else
  // free); no polygon.
  void Alloc(const CSys<double>& c);

  bool isSet = false;
  CSys<double> cs;
  e_PAxis pAxis = PAXIS_FREE;
  // The node and polygon index the plane was built on; -1: none.
  SSlave<Wrap> pickWrap;
  int pickPol = -1;
};
