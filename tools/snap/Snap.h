#pragma once
// Snap: the snapping object, a GObj whose elements are the host mesh mirror.
// Edit tools that work on the host mesh ask it for the picks of its own
// geometry under the mouse. Only the picking operations the edit tools call
// are declared here; the snapping engine implements them.

#include "foundation/containers/Container.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/tools/snap/SnapMask.h"
#include "tools/framework/GObj.h"

class BEvent;
template <class T>
class CSys;

class Snap : public GObj {
  ZARVO_CELL_CLASS(Snap, GObj)

 public:
  Snap() = default;
  ~Snap() override;

  // A snapping object has no coordinate system of its own: false, cs
  // untouched.
  bool CalcObjCSys(CSys<double>& cs) override;

  // Appends to out the picks of the object's geometry nearest the event for
  // the element kinds of mask; true when out received at least one. Picks
  // are owned by out.
  virtual bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent& ev) = 0;
  // As PickGeom, but a pick is extended to the connected geometry it belongs
  // to, and with nothing under the cursor every element of the asked kinds
  // is picked.
  virtual bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent& ev) = 0;
};
