// The points a polygon set reads from its element model.

#include "geometry/mesh/Points.h"

template <class T>
int Points<T>::AddElemPoint(const Vec3<T>& pos, int input, int step) {
  Pnt<T> p;
  p.pos = pos;
  p.state = PntStateInput;
  p.link = input;
  return AddItemToArray(pnt.items, pnt.count, pnt.capacity, p, step);
}

template int Points<double>::AddElemPoint(const Vec3<double>&, int, int);
template int Points<float>::AddElemPoint(const Vec3<float>&, int, int);
