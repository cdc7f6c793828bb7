#pragma once
// Constr: the base of the snap constraints that tool handles hold. A plain
// Cell (nothing of it is stored) that embeds its own master, so handles keep
// observers (SSlave<Constr>) that read none once the constraint is gone. The
// base answers "no constraint" everywhere; the four kinds override what they
// need. Rays and points handed out stay valid until the next call of the same
// operation on any object of the class (callers copy them).

#include "cells/Cell.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"

class BShapeLibrary;
class Hnd;
class Tag;
class Ucs;

class Constr : public Cell {
  ZARVO_CELL_CLASS(Constr, Cell)

 public:
  Constr();
  // Observers read none from here on.
  ~Constr() override;

  bool IsThisSM() const override { return true; }
  SMaster<Cell>* ThisSM() override { return &master; }
  SSlave<Cell>* ThisSL() override { return &master; }
  const SMaster<Cell>* ThisSMC() const override { return &master; }
  const SSlave<Cell>* ThisSLC() const override { return &master; }

  // The constraint line for an event ray; null: no ray.
  virtual const BRay<double>* CalcRay(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const;
  // The constrained point; null: no point.
  virtual const Vec3<double>* CalcPoint(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const;
  virtual bool IsPivot() const;
  virtual bool IsChain() const;
  // The pivot's position; null: no pivot.
  virtual const Vec3<double>* Pivot() const;
  // Links to the pivot handle and to a chain's neighbours; empty in the base.
  virtual SSlave<Hnd> PivotHnd() const;
  virtual SSlave<Hnd> Prev() const;
  virtual SSlave<Hnd> Next() const;

 private:
  SMaster<Cell> master;
};

// Every kind below answers only while angle snapping is active for the
// event: the snapping option "AngleCtrl" differs from the event's Ctrl
// state. The angle step is the option "AngleVal" (radians). The cursor
// point H is the event ray's crossing with the work plane. A kind that
// needs handles answers null once one of them is gone, and every kind
// answers null where its result would not be a finite direction or point
// (the cursor on the pivot, an event ray that is not a number).

// A fixed line: its direction turned towards the side the cursor is on.
class RayConstr : public Constr {
  ZARVO_CELL_CLASS(RayConstr, Constr)

 public:
  RayConstr() = default;
  explicit RayConstr(const BRay<double>& r) : ray(r) {}
  void Copy(const Cell& other) override;

  // The stored ray, reversed when the event ray passes behind its origin.
  const BRay<double>* CalcRay(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const override;

  BRay<double> ray;
};

// Lines through a pivot handle at whole angle steps.
class PivConstr : public Constr {
  ZARVO_CELL_CLASS(PivConstr, Constr)

 public:
  PivConstr() = default;
  explicit PivConstr(SSlave<Hnd> pivot);
  void Copy(const Cell& other) override;

  // From the pivot towards H, snapped to angle steps in the plane; null
  // without a plane.
  const BRay<double>* CalcRay(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const override;
  bool IsPivot() const override;
  const Vec3<double>* Pivot() const override;
  SSlave<Hnd> PivotHnd() const override;

  SSlave<Hnd> pivotHnd;
};

// The diagonal of the cursor's quadrant about a corner handle: 45 degrees,
// or the proportions of the library's current shape.
class CornUcsConstr : public Constr {
  ZARVO_CELL_CLASS(CornUcsConstr, Constr)

 public:
  CornUcsConstr() = default;
  // library: not owned, may be null; swap: a field whose non-zero integer
  // exchanges the shape's width and height.
  CornUcsConstr(SSlave<Hnd> corner, SSlave<Tag> swap, BShapeLibrary* library);
  void Copy(const Cell& other) override;

  // Wraps the library's current preset index into its file range (stored
  // back); a valid preset with a size of some extent gives its diagonal,
  // anything else the 45-degree one. Null without a plane.
  const BRay<double>* CalcRay(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const override;
  bool IsPivot() const override;
  const Vec3<double>* Pivot() const override;
  SSlave<Hnd> PivotHnd() const override;

  BShapeLibrary* library = nullptr;  // not owned
  SSlave<Tag> swapTag;
  SSlave<Hnd> cornerHnd;
};

// The crossing of two angle-stepped lines, from a chain's previous and next
// handles towards H.
class ChainUcsConstr : public Constr {
  ZARVO_CELL_CLASS(ChainUcsConstr, Constr)

 public:
  ChainUcsConstr() = default;
  ChainUcsConstr(SSlave<Hnd> prev, SSlave<Hnd> next);
  void Copy(const Cell& other) override;

  // The crossing; H itself when the two snapped directions are parallel or
  // opposite within 0.001 rad. Null without a plane.
  const Vec3<double>* CalcPoint(const BRay<double>& eventRay, bool ctrl, const CSys<double>* csys) const override;
  bool IsChain() const override { return true; }
  SSlave<Hnd> Prev() const override { return prevHnd; }
  SSlave<Hnd> Next() const override { return nextHnd; }

  SSlave<Hnd> prevHnd;
  SSlave<Hnd> nextHnd;
  SSlave<Ucs> ucs;  // always empty
};
