#pragma once
// Vec3DIoCell: a hierarchical cell that holds a 3D point beside its named
// fields; the base of the cells that are a point with settings of their own
// (a chain point, for example). It declares no fields itself.
//
// Copy, CopyValue and IsEqual take the fields (position by position, as HCell does)
// and the point; the payload is the point's three doubles followed by the
// HCell payload of the fields read at the same stored version. Messages are
// ignored. The point, like every value member, is set without marking.

#include "cells/HCell.h"
#include "foundation/math/Vec.h"

class Vec3DIoCell : public HCell {
  ZARVO_CELL_CLASS(Vec3DIoCell, HCell)

 public:
  Vec3<double> value;

  virtual void Ini(const Vec3<double>& v) { value = v; }
  void Copy(const Cell& other) override;
  // The fields' values and the point.
  void CopyValue(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  // False when the point or the fields cannot be read; a stream that ends
  // inside the point leaves the point as it was.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
