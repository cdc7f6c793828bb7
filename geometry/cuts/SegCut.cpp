/*
 * Places offset cuts on a segment by arc length: a length is turned into a parameter with
 * CalcLengthT, and the position is evaluated from that parameter, so t, pos and dist stay in step.
 */
#include "geometry/cuts/SegCut.h"

#include <utility>

#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"

template <class T, class V>
void SegCut<T, V>::SortLimitOffsetCuts(ObjectArray<SegCut>& cuts, const BaseSegment<T>& seg, T tol) {
  if (cuts.count < 2) return;
  if (cuts.count > 2) {
    cuts.count = 0;
    return;
  }
  if (cuts[0].side == 1 && cuts[1].side == 0) std::swap(cuts[0], cuts[1]);
  if (cuts[0].side != 0 || cuts[1].side != 1) {
    cuts.count = 0;
    return;
  }
  const T len = seg.CalcLength();
  const T c = cuts[0].dist + cuts[1].dist;
  // Offsets that leave more than tol between them keep their own places.
  if (len > tol + c) return;
  // With length 10 and offsets 6 and 9, e = 10 * 6 / 15 = 4, leaving 6 for the second cut. Offsets
  // summing to zero would divide by zero, so they meet at the start.
  const T e = c != T(0) ? len * (cuts[0].dist / c) : T(0);
  const T t = seg.CalcLengthT(e);
  V p;
  seg.CalcPnt(p, t);
  // Both cuts end up as one point, so the second takes the first's number.
  const int no = cuts[0].pnt;
  cuts[0].t = cuts[1].t = t;
  cuts[0].pos = cuts[1].pos = p;
  cuts[0].side = 0;
  cuts[1].side = 1;
  cuts[0].dist = e;
  cuts[1].dist = len - e;
  cuts[0].pnt = cuts[1].pnt = no;
}

template <class T, class V>
bool SegCut<T, V>::ResizeOffset(const BaseSegment<T>& seg, T offset, int pntNo) {
  // An offset of 3 from the end of a length of 10 lies at arc length 7.
  const T a = side == 0 ? offset : seg.CalcLength() - offset;
  t = seg.CalcLengthT(a);
  seg.CalcPnt(pos, t);
  dist = offset;
  if (pntNo != -1) pnt = pntNo;
  return true;
}

template void SegCut<double, Vec3<double>>::SortLimitOffsetCuts(ObjectArray<SegCut>&, const BaseSegment<double>&,
                                                                 double);
template bool SegCut<double, Vec3<double>>::ResizeOffset(const BaseSegment<double>&, double, int);
template void SegCut<float, Vec3<float>>::SortLimitOffsetCuts(ObjectArray<SegCut>&, const BaseSegment<float>&,
                                                               float);
template bool SegCut<float, Vec3<float>>::ResizeOffset(const BaseSegment<float>&, float, int);
