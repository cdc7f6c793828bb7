#include "geometry/offsets/REdg.h"

#include "geometry/curves/BaseSegment.h"

template <class T>
bool EdgRail<T>::CalcCorn(Vec3<T>& a, Vec3<T>& corner, Vec3<T>& b, const EdgRail& r1, const EdgRail& r2,
                          const BaseSegment<T>& seg, const e_FwdRev& end) {
  if (end != e_Fwd && end != e_Rev) return false;
  const int n = seg.Count();
  if (n < 1) return false;
  const int e = end;
  a = r1.endState[e] == 1 ? r1.matched[e] : r1.endPnt[e];
  b = r2.endState[e] == 1 ? r2.matched[e] : r2.endPnt[e];
  if (r1.endState[e] == 0 || r2.endState[e] == 0) {
    seg.CalcCp(corner, e == 0 ? 0 : n - 1);
  } else if (r1.endKind[e] == 3) {
    corner = (r1.edgFoot[e] + r2.edgFoot[e]) * T(0.5);
  } else if (r1.endKind[e] == 0) {
    corner = r1.endState[e] != 1 ? r1.edgFoot[e] : r2.edgFoot[e];
  } else {
    corner = r2.endState[e] == 1 ? r1.edgFoot[e] : r2.edgFoot[e];
  }
  return true;
}

template struct EdgRail<double>;
template struct EdgRail<float>;
