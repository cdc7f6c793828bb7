#include "geometry/mesh/ShpInst.h"

void ShpInst::CalcBox() {
  box.SetEmpty();
  for (int c = 0; c < 8; ++c) {
    Vec3<double> w;
    placement.CalcPntCsToWorld(w, (c & 1) ? size.x : 0.0, (c & 2) ? size.y : 0.0, (c & 4) ? size.z : 0.0);
    box.AddPnt(w);
  }
}

void ShpInst::TransfCStoWorld(const CSys<double>& cs) {
  cs.CalcCSysCsToWorld(placement);
  for (int i = 0; i < pnts.count; ++i) cs.CalcPntCsToWorld(pnts.items[i], pnts.items[i]);
  CalcBox();
}

void ShpInst::CalcCylCentDown(Vec3<double>& out) const {
  placement.CalcPntCsToWorld(out, size.x / 2, size.y / 2, 0.0);
}

void ShpInst::CalcBubCent(Vec3<double>& out) const { placement.CalcPntCsToWorld(out, size.x / 2, size.y / 2, size.z / 2); }
