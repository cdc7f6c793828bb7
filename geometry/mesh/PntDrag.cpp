#include "geometry/mesh/Points.h"

template <class T>
void Pnt<T>::Drag(const Vec3<T>& target, e_PAxis axis) {
  if (state != PntStateInput && state != PntStateNew) return;
  if (axis >= PAXIS_PX && axis <= PAXIS_NZ) {
    // The view cannot show the depth, so the coordinate along it stays.
    const int along = zpaxis[axis];
    for (int c = 0; c < 3; ++c)
      if (c != along) pos[c] = target[c];
  } else if (axis >= PAXIS_FREE) {
    pos = target;
  } else {
    // No view: nothing to drag in.
    return;
  }
  if (state == PntStateInput) state = PntStateMoved;
}

template void Pnt<double>::Drag(const Vec3<double>&, e_PAxis);
template void Pnt<float>::Drag(const Vec3<float>&, e_PAxis);
