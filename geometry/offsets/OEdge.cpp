#include "geometry/offsets/OEdge.h"

#include "geometry/curves/BaseSegment.h"

template <class T>
OEdge<T>::~OEdge() {
  delete seg;
}

template <class T>
void OEdge<T>::AllocOEdgOffsetsFast(const IntrArr<T, DynamicArray<T>>& vals, const e_FwdRev& dir,
                                    const e_CwAcw& orient, const ec_OSide& side, int capacity) {
  const int n = vals.Count();
  if (!seg || n <= 0 || n != seg->TpCount()) return;
  if (vals.intr.start < 0 || vals.intr.start + n > vals.array.count) return;
  // A list starting at 0 may still taper up to a real offset: only a list
  // of zeros offsets nothing.
  bool any = false;
  for (int i = 0; i < n && !any; ++i) any = vals[i] != 0;
  if (!any) return;
  if (offVals.capacity == 0 && capacity > 0) offVals.ReAllocMem(capacity);
  const int s = offVals.count;
  // Copied first: vals may view the shared array itself, which may move.
  DynamicArray<T> take;
  take.ReAlloc(n);
  for (int i = 0; i < n; ++i) take.items[i] = vals[i];
  for (int i = 0; i < n; ++i) offVals.Add(take.items[i], n);
  T* v = offVals.items + s;
  if (side.Int() == 0) {
    if (orient == CwAcw_Cw) {
      for (int i = 0; i < n; ++i)
        if (v[i] < 0) v[i] = 0;
    } else if (orient == CwAcw_Acw) {
      for (int i = 0; i < n; ++i) v[i] = v[i] > 0 ? T(0) : -v[i];
    }
  }
  if (dir == 1) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
      const T t = v[i];
      v[i] = v[j];
      v[j] = t;
    }
    for (int i = 0; i < n; ++i) v[i] = -v[i];
  }
  T first = 0;
  for (int i = 0; i < n && first == 0; ++i) first = v[i];
  if (first > 0)
    fwdOff = Interval(s, n);
  else if (first < 0)
    revOff = Interval(s, n);
}

template class OEdge<double>;
template class OEdge<float>;
