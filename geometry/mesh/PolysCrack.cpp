// Polys: whether a chord runs inside a polygon, and the removal of spikes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/mesh/Polys.h"

template <class I, class P>
int FixPolygonCrack_angle(DynamicArray<I>* removed, P& pnts, DynamicArray<I>& idx, double tol) {
  int count = 0;
  const int nPnt = pnts.pnt.count;
  // All indices are checked before anything is deleted, so one bad index leaves the list whole.
  for (int k = 0; k < idx.count; ++k)
    if (idx.items[k] < 0 || idx.items[k] >= nPnt) return 0;
  auto at = [&](int k) -> const Vec3<double>& { return pnts.pnt.items[idx.items[k]].pos; };
  int j = 0;
  while (idx.count > 2 && j < idx.count) {
    const int n = idx.count;
    const int prev = (j + n - 1) % n, next = (j + 1) % n;
    const Vec3<double>& pj = at(j);
    const Vec3<double> toPrev = (at(prev) - pj).Unit(), toNext = (at(next) - pj).Unit();
    // The angle test separates a spike from a straight run: both are collinear, but the neighbours
    // of a spike tip lie on the same side of it.
    if (at(prev).DistLine(pj, at(next)) < tol && toPrev.Angle(toNext) < std::numbers::pi / 2) {
      idx.Delete(j);
      if (removed) removed->Add(j, n);
      // Deleting j moves later entries down by one. With j = 0 and n = 7, prev goes from 6 to 5.
      // Each recorded position thus refers to the list as it stood at that deletion.
      const int prevNow = prev < j ? prev : prev - 1;
      idx.Delete(prevNow);
      if (removed) removed->Add(prevNow, n);
      count += 2;
      if (prev == 0) break;
      j = prev < j ? prev : idx.count;
      continue;
    }
    ++j;
  }
  return count;
}

template int FixPolygonCrack_angle<int, Points<double>>(DynamicArray<int>*, Points<double>&, DynamicArray<int>&,
                                                        double);

int Polys::FixPolygonCracksUV_angle(int i, double tol) {
  if (i < 0 || i >= pols.count || !pols.items[i]) return 0;
  Pol& p = *pols.items[i];
  DynamicArray<int> removed;
  const int n = FixPolygonCrack_angle<int, Points<double>>(&removed, pnts, p.corners, tol);
  if (n == 0) return 0;
  if (IsPolTopoCurrent()) polTopo.pntPol.Reset();
  // The planar form was built from the old corners, so it is dropped.
  p.plane.ResetObj();
  p.RefreshBox();
  uvMaps.DeletePolPntIUV(i, removed);
  return n;
}

bool Polys::IsCutEdgInsidePolygon(int i, const PNTEDGPARAMPARAM& p, const PNTEDGPARAMPARAM& q, double tol) const {
  if (i < 0 || i >= pols.count || !pols.items[i]) return false;
  const Pol& pol = *pols.items[i];
  if (p.pnt == -1 && p.corner == -1) return pol.IsCutEdgInsidePolygon(p, q, tol);
  DynamicArray<int> at;
  polTopo.PntInPolIncid(at, p.pnt, i);
  std::sort(at.begin(), at.end());
  PNTEDGPARAMPARAM tried = p;
  // A bridged point occupies several corners, and the chord may enter the face from just one of
  // them, so one success is enough. A point the polygon lacks gives no corners and false.
  for (int k = 0; k < at.count; ++k) {
    tried.corner = at.items[k];
    if (pol.IsCutEdgInsidePolygon(tried, q, tol)) return true;
  }
  return false;
}
