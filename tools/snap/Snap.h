#pragma once
// Snap: the snapping object, a GObj whose elements are the host mesh mirror.
// Interactive tools ask it for the picks of its own geometry under the mouse
// and for snapped points; the snapping engine (CSnap) implements every
// operation. The base answers "nothing found" wherever it can, so that a
// stand-in object only needs the two geometry picks.

#include "foundation/containers/Container.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/tools/snap/SnapMask.h"
#include "tools/framework/GObj.h"

class BEvent;
class Hnd;
class SnapRes;
class Ucs;
template <class T>
class CSys;

class Snap : public GObj {
  ZARVO_CELL_CLASS(Snap, GObj)

 public:
  Snap() = default;
  // Reads from elements, which must outlive the object.
  explicit Snap(Elements& elements) : GObj(elements) {}
  ~Snap() override;

  // A snapping object has no coordinate system of its own: false, cs
  // untouched.
  bool CalcObjCSys(CSys<double>& cs) override;

  // Forgets the last snap's findings (projection memory stays).
  virtual void ClearSnapResult();
  // The curve, surface or polygon under the cursor becomes the best point
  // of the snap result; false when there is none.
  virtual bool PickCurve(const BEvent& ev);
  virtual bool PickSurf(const BEvent& ev);
  virtual bool PickPolygon(const BEvent& ev);
  // The plane under the cursor becomes ucs's coordinate system; false (ucs
  // unchanged) when there is none.
  virtual bool PickUcs(Ucs& ucs, const BEvent& ev);
  // Appends to out the picks of the object's geometry nearest the event for
  // the element kinds of mask; true when out received at least one. Picks
  // are owned by out.
  virtual bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent& ev) = 0;
  // As PickGeom, but a pick is extended to the connected geometry it belongs
  // to, and with nothing under the cursor every element of the asked kinds
  // is picked.
  virtual bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent& ev) = 0;
  // Snaps the event: its snapped output, and the best point in the snap
  // result; true when there is a best point.
  virtual bool SnapPoint(BEvent& ev, SSlave<Hnd>& hnd, Ucs* ucs);
  // length rounded to the work-plane grid into out; false, out = length,
  // when nothing rounds it.
  virtual bool SnapLength(double& out, double length) const;
  // The result of the last snap; null for an object that keeps none.
  virtual const SnapRes* SnapResult() const;
  virtual SnapRes* SnapResultM();
};
