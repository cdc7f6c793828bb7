#include "geometry/surfaces/Remap.h"

#include "geometry/mesh/Points.h"

template <class T>
Remap<T>::Remap(Points<T>& d, const Points<T>& s, int mode) : dst(&d), src(&s) {
  const int n = PointCount(s);
  table.ReAlloc(n);
  if (mode == 0 || mode == 1) d.pnt.ReAllocMem(d.pnt.count + n);
  if (mode == 0)
    for (int i = 0; i < n; ++i) table[i] = -1;
}

template class Remap<double>;
template class Remap<float>;
