#include "geometry/mesh/ShpInst.h"

#include "foundation/containers/DynamicArray.h"

ShpInst::ShpInst(const VectorArray<Vec3<double>, double>& pos, const DynamicArray<int>& pts, int elem,
                 const Vec4<double>* cornerAngles, e_LibType type, const char* dir, const char* part) {
  if (pts.count <= 3) return;
  for (int k = 0; k < pts.count; ++k)
    if (pts.items[k] < 0 || pts.items[k] >= pos.count) return;
  hostIndex = elem;
  libType = type;
  const Vec3<double>& o = pos.items[pts.items[0]];
  placement.origin = o;
  Vec3<double>* axes[3] = {&placement.I, &placement.J, &placement.K};
  double* sizes[3] = {&size.x, &size.y, &size.z};
  for (int a = 0; a < 3; ++a) {
    Vec3<double> d = pos.items[pts.items[a + 1]] - o;
    *sizes[a] = d.Len();
    if (d.Normalize()) *axes[a] = d;
  }
  for (int k = 4; k < pts.count; ++k) pnts.Add(pos.items[pts.items[k]], 16);
  if (cornerAngles && UsesCorners(type)) corners = *cornerAngles;
  if (dir) libDir.SetString(dir);
  if (part) libPart.SetString(part);
  CalcBox();
}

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

void ShpInst::CalcSnapPnt(VectorArray<Vec3<double>, double>&) const {}
