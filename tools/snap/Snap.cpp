/*
 * Supplies the fallback bodies of the snapping operations: each finds nothing and returns false or
 * null.
 */
#include "tools/snap/Snap.h"

ZARVO_CELL_NO_FACTORY(Snap)

Snap::~Snap() = default;

bool Snap::CalcObjCSys(CSys<double>&) { return false; }

void Snap::ClearSnapResult() {}

bool Snap::PickCurve(const BEvent&) { return false; }

bool Snap::PickSurf(const BEvent&) { return false; }

bool Snap::PickPolygon(const BEvent&) { return false; }

bool Snap::PickUcs(Ucs&, const BEvent&) { return false; }

bool Snap::SnapPoint(BEvent&, SSlave<Hnd>&, Ucs*) { return false; }

bool Snap::SnapLength(double& out, double length) const {
  // out is filled even though the result is false, so a caller may use it without testing.
  out = length;
  return false;
}

const SnapRes* Snap::SnapResult() const { return nullptr; }

SnapRes* Snap::SnapResultM() { return nullptr; }
