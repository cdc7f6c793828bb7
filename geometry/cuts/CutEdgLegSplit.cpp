// CutEdgLeg: what follows the cut, the walk over the untouched remainder of
// a piece and the welding of the other set's pieces into this one's points.

#include "geometry/cuts/CutEdgLeg.h"

void CutEdgLeg::ExportConnectedPolys_cumulative(DynamicArray<int>& out, const int* starts, int n) {
  if (n <= 0 || starts == nullptr) return;
  if (!IsPolTopoCurrent()) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
  while (polTouched.count < pols.count) polTouched.Add(false, pols.count);
  const int first = out.count;
  DynamicArray<int> around;
  auto visit = [&](int pnt) {
    if (pnt < 0 || pnt >= pnts.pnt.count) return;
    around.count = 0;
    polTopo.PntIncidPolys(pnt, around);
    for (int a = 0; a < around.count; ++a) {
      const int q = around[a];
      if (q < 0 || q >= pols.count || polTouched[q]) continue;
      polTouched[q] = true;
      out.Add(q, 16);
    }
  };
  for (int s = 0; s < n; ++s) visit(starts[s]);
  for (int i = first; i < out.count; ++i) {
    const Pol* p = pols.items[out[i]];
    if (p == nullptr) continue;
    for (int c = 0; c < p->corners.count; ++c) visit(p->corners[c]);
  }
}

void CutEdgLeg::UnifyPointsAobj_withBobj(const CutEdgLeg& B, Polys& p) {
  DynamicArray<int> map;
  const int n = p.pnts.pnt.count;
  for (int i = 0; i < n; ++i) map.Add(-1, n);
  const int edges = edgStart.count < B.edgStart.count ? edgStart.count : B.edgStart.count;
  for (int e = 0; e < edges; ++e) {
    if (B.edgStart[e] >= 0 && B.edgStart[e] < n) map[B.edgStart[e]] = edgStart[e];
    if (B.edgEnd[e] >= 0 && B.edgEnd[e] < n) map[B.edgEnd[e]] = edgEnd[e];
  }
  for (int i = 0; i < n; ++i) {
    if (map[i] != -1) continue;
    map[i] = pnts.pnt.count;
    pnts.pnt.Add(p.pnts.pnt[i], n);
  }
  for (int k = 0; k < p.pols.count; ++k) {
    Pol* q = p.pols.items[k];
    if (q == nullptr) continue;
    for (int c = 0; c < q->corners.count; ++c)
      if (q->corners[c] >= 0 && q->corners[c] < n) q->corners[c] = map[q->corners[c]];
  }
}
