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

class Hnd;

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
