#pragma once
// The drag records of "Drag & Weight": one drag gesture's picks turned into
// edited copies of the picked elements. DragPolys holds the copies of the
// picked polygons (DragPol) and flat and NURBS surfaces (DragFSurf,
// DragNSurf) over its own points; DragCurs the copies of the picked curves
// (DragCur) over a point container the caller gives. Every build makes the
// sets afresh from the picks, writes them in place of their sources
// (WriteRemove) and keeps them for the preview until the next build.
//
// Drag rules, for every kind: a point the copy shares with its neighbours is
// moved once per build, by the first pick that reaches it (a point in state
// 0 takes the target and becomes 2; a state-3 point always follows; any
// other state stays). "In the view" means: in a principal view (axis 0..5)
// only the two components the view shows change, in a free view all three.
//
// Ownership: each set owns its items and their pick clones; items borrow
// their source elements (the snapping object's geometry), which must
// outlive the set. Bad input never reaches the points: a target that is not
// a finite point drags nothing, and a weight that is not a finite number
// above 0 changes no weight and records nothing.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GP.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/SIEP.h"

class Elements;
class Viewport;
template <class T>
class Remap;

// The number of decimals of weight texts: the snapping options'
// "DeltaWeightPrec" clamped to 0..17 (2 without options).
int DragWeightPrec();
// Whether w may become a control point's weight.
bool IsDragWeight(double w);

class DragPol : public Pol {
 public:
  // A copy of src whose corners are remapped into remap's destination.
  DragPol(Remap<double>& remap, const Pol& src);

  // Applies one pick (the class comment of DragElements.h): a corner pick
  // moves that corner, an edge pick both ends (dual) or the end nearer the
  // pick (single), an interior pick the whole polygon by target - foot
  // while no corner has moved yet. A pick that moves nothing is not kept.
  void DragPos(Points<double>& pts, const PolPick<double>& pick, const Vec3<double>& target, e_PAxis axis,
               bool dual);
  // A cross at each kept pick with the source outline, then a marker at
  // every moved corner of the copy.
  void Draw(Viewport& vp) const;

  const Pol* source;
  Container<PolPick<double>> picks;
  DynamicArray<int> dragged;  // corner positions moved so far
};

class DragFSurf : public FSurf<double> {
 public:
  DragFSurf(Remap<double>& remap, const FSurf<double>& src);
  ~DragFSurf() override;

  // Boundary picks come as plain surface picks, interior picks with their
  // foot (FSurPick).
  void DragPos(Points<double>& pts, const ESurPick<double>& pick, const Vec3<double>& target, e_PAxis axis,
               bool dual);
  // A boundary control point takes weight w.
  void DragWeight(const ESurPick<double>& pick, const Vec3<double>& target, double w, e_PAxis axis);
  void Draw(Viewport& vp) const;
  void DrawShift(Viewport&, const Vec3<double>&) const {}

  const FSurf<double>* source;
  Container<ESurPick<double>> picks;
  DynamicArray<SIEP> dragged;
};

class DragNSurf : public NSurf<double> {
 public:
  DragNSurf(Remap<double>& remap, const NSurf<double>& src);
  ~DragNSurf() override;

  // Boundary picks come as plain surface picks, net points and interior
  // points as grid picks (GSurPick).
  void DragPos(Points<double>& pts, const ESurPick<double>& pick, const Vec3<double>& target, e_PAxis axis,
               bool dual);
  // A net control point takes weight w.
  void DragWeight(const ESurPick<double>& pick, const Vec3<double>& target, double w, e_PAxis axis);
  void Draw(Viewport& vp) const;
  void DrawShift(Viewport&, const Vec3<double>&) const {}

  const NSurf<double>* source;
  Container<ESurPick<double>> picks;
  DynamicArray<SIEP> dragged;   // points moved through boundary edges
  DynamicArray<GP> draggedCps;  // net positions moved directly
};

class DragPolys : public Polys {
 public:
  // Copies of the picked polygons and surfaces of src (one per element,
  // however many picks name it), each pick applied in order: moved to
  // target, or in weightMode re-weighted (polygons are then copied
  // unchanged). Surfaces of neither kind and picks naming nothing in src
  // are skipped.
  DragPolys(Elements& el, const Polys& src, const Container<GeomPick<double>>& polPicks,
            const Container<GeomPick<double>>& surfPicks, const Vec3<double>& target, double weight, e_PAxis axis,
            bool dual, bool weightMode);
  ~DragPolys() override;

  // The copies written into el, then their sources removed from it (in
  // this order: the host drops a removed point no polygon uses, and the
  // copies' corners are the sources' own points).
  void WriteRemove(Elements& el);
  void Draw(Viewport& vp) const;

  int DragPolCount() const { return pols.count; }
  DragPol* DragPolAt(int i) const { return static_cast<DragPol*>(pols.items[i]); }

  Vec3<double> target;
  bool weightMode = false;
};

class DragCur : public Cur {
 public:
  DragCur(Remap<double>& remap, const Cur& src);
  ~DragCur() override;

  void DragPos(Points<double>& pts, const CurPick<double>& pick, const Vec3<double>& target, e_PAxis axis,
               bool dual);
  // A control point takes weight w, or the weight nearest a curve point
  // pulls it towards target.
  void DragWeight(const CurPick<double>& pick, const Vec3<double>& target, double w, e_PAxis axis);
  void Draw(Viewport& vp) const;
  // The weight pull of each curve-point pick: its line from the moved
  // control point, the target's foot on it and the weight there.
  void DrawShift(Viewport& vp, const Vec3<double>& target, e_PAxis axis) const;

  const Cur* source;
  Container<CurPick<double>> picks;
  Container<DynamicArray<int>> segPnts;  // per source segment, the control points changed (null: none)

 private:
  DynamicArray<int>& SegList(int seg);
  bool HasSegList(int seg) const;
};

class DragCurs : public Curs {
 public:
  // Copies of the picked curves of src over dest (which must outlive the
  // set), each pick applied in order.
  DragCurs(Points<double>& dest, const Curs& src, const Container<GeomPick<double>>& curPicks,
           const Vec3<double>& target, double weight, e_PAxis axis, bool dual, bool weightMode);
  ~DragCurs() override;

  // The copies written into el, then their sources removed from it.
  void WriteRemove(Elements& el);
  void Draw(Viewport& vp) const;

  Vec3<double> target;
  e_PAxis axis = PAXIS_FREE;
  bool weightMode = false;
};
