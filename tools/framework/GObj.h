#pragma once
// GObj: the parametric object a wrap observes. Only what the viewport's
// pick drawing, the wraps and the scene's focus read is here so far: the
// object's curves, its polygons and surfaces (a polygon set over the
// object's elements, none until the object builds one), all owned by the
// object, and its link to a parent object. The object base completes it.
// A cell: wraps and picks observe it through SSlave<GObj> (its embedded
// master), which reads null once it is gone.

#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "options/sets/tools/snap/SnapMask.h"
#include "tools/framework/Choice.h"

class BEvent;
class CsTool;
template <class T>
class BaseSegment;
template <class T>
class GeomPick;
template <class T>
class CSys;
class Hnd;
class Wrap;

class GObj : public Choice {
  ZARVO_CELL_CLASS(GObj, Choice)

 public:
  GObj() = default;
  ~GObj() override;

  // Whether the object has built its geometry, and whether its last build
  // changed it: a plain object is built and never modified.
  virtual bool IsBuild() const;
  virtual bool IsModify() const;
  // The tool of a tool-like object; none here.
  virtual CsTool* Tool();
  // Offers the object's geometry near the event to the event's scene
  // snapping pass (BEvent::AddSnapPnt) for the kinds of mask; a plain object
  // offers nothing.
  virtual void CalcNearSnap(BEvent& ev, const SSlave<Hnd>& hnd, SSlave<Wrap> wrap, f_SnapMask mask) const;
  // The object's coordinate system: its tool's, when it has a tool; false
  // (cs untouched) otherwise.
  virtual bool CalcObjCSys(CSys<double>& cs);

  // ------------------------------------------------------ picks of edges
  // The segment a pick names, owned by the object: segment EdgI of curve
  // ItemI for a curve segment pick, edge EdgI of loop Ih of surface ItemI
  // for a surface edge pick; null for any other pick or one naming nothing
  // here.
  const BaseSegment<double>* PickSeg(const GeomPick<double>& p) const;
  // Both picks name the same edge: the same segment of the same curve, or
  // surface edges running through the same points (either way round, so
  // the two sides of a shared edge are one edge).
  bool IsEqualPickEdg(const GeomPick<double>& a, const GeomPick<double>& b) const;
  // A pick of an end point of a curve segment moves to the segment's other
  // end; polygon and surface edge picks as the polygons flip them; others
  // unchanged.
  void FlipEndSegPntI(GeomPick<double>& p) const;
  // A curve segment pick names the segment end nearer its parameter (the
  // first point without one); surface edge picks as the polygons align
  // them; others unchanged.
  void AlignToEndSegPntI(GeomPick<double>& p) const;

  SSlave<Wrap> node;         // the build-tree node holding the object, if any
  Curs curs;
  SObject<Polys> polys;  // polygons and surfaces, indexed as picks name them
  SSlave<GObj> parent;   // the parent object; empty when there is none
};
