// Offset copies of a polygon set.

#include "geometry/mesh/Polys.h"

void Polys::OffsetPolysUV(DynamicArray<int>& made, const DynamicArray<int>* sel, double dist,
                          const VectorArray<Vec3<double>, double>& dirs) {
  const int n = pnts.pnt.count;
  if (dirs.count < n) return;
  const bool topo = IsPolTopoCurrent();
  for (int j = 0; j < n; ++j) pnts.AddNewPoint(pnts.pnt.items[j].pos + dirs.items[j] * dist, n);
  // The table grows with the points so that it stays current.
  if (topo)
    while (polTopo.pntPol.count < pnts.pnt.count) polTopo.pntPol.AddEmpty(n);
  const int count = sel ? sel->count : pols.count;
  DynamicArray<int> idx;
  for (int k = 0; k < count; ++k) {
    const int b = sel ? sel->items[k] : k;
    const Pol* p = b >= 0 && b < pols.count ? pols.items[b] : nullptr;
    if (!p) {
      // An empty slot of the whole set stays out of made; a bad listed index
      // keeps made parallel to the list.
      if (sel) made.Add(-1, count);
      continue;
    }
    idx.count = 0;
    for (int c = 0; c < p->corners.count; ++c) idx.Add(p->corners.items[c] + n, p->corners.count);
    if (!AddPol(idx, count)) {
      if (sel) made.Add(-1, count);
      continue;
    }
    const int o = pols.count - 1;
    Pol* q = pols.items[o];
    q->elemI = p->elemI;
    q->sketchColor = p->sketchColor;
    q->material = p->material;
    q->freezeMark = p->freezeMark;
    uvMaps.AddUvPol(b, count);
    if (topo) polTopo.AddPolPntPolI(o);
    made.Add(o, count);
  }
}
