#include "foundation/math/BBubble.h"

#include <cmath>

template <class T>
void BBubble<T>::SetBox(const BBox<T>& box, e_PAxis a) {
  if (IsPrincipalAxis(a))
    SetBoxORTHO(box, a);
  else
    SetBoxPersp(box);
}

template <class T>
void BBubble<T>::SetBoxPersp(const BBox<T>& box) {
  axis = PAXIS_FREE;
  centre = (box.min + box.max) * T(0.5);
  radiusSq = (centre - box.min).LenSq();
  radius = std::sqrt(radiusSq);
}

template <class T>
void BBubble<T>::SetBoxORTHO(const BBox<T>& box, e_PAxis a) {
  if (!IsPrincipalAxis(a)) {
    SetBoxPersp(box);
    return;
  }
  axis = a;
  centre = (box.min + box.max) * T(0.5);
  const int x = xpaxis[a];
  const int y = ypaxis[a];
  const T dx = centre[x] - box.min[x];
  const T dy = centre[y] - box.min[y];
  radiusSq = dx * dx + dy * dy;
  radius = std::sqrt(radiusSq);
}

template <class T>
void BBubble<T>::Set2Pnt(const Vec3<T>& a, const Vec3<T>& b, e_PAxis ax) {
  if (IsPrincipalAxis(ax))
    Set2PntAxis(a, b, ax);
  else
    Set2PntPersp(a, b);
}

template <class T>
void BBubble<T>::Set2PntPersp(const Vec3<T>& a, const Vec3<T>& b) {
  axis = PAXIS_FREE;
  centre = (a + b) * T(0.5);
  radius = (centre - a).Len();
  radiusSq = radius * radius;
}

template <class T>
void BBubble<T>::Set2PntAxis(const Vec3<T>& a, const Vec3<T>& b, e_PAxis ax) {
  if (!IsPrincipalAxis(ax)) {
    Set2PntPersp(a, b);
    return;
  }
  axis = ax;
  centre = (a + b) * T(0.5);
  const int x = xpaxis[ax];
  const int y = ypaxis[ax];
  const T dx = a[x] - b[x];
  const T dy = a[y] - b[y];
  radius = T(0.5) * std::sqrt(dx * dx + dy * dy);
  radiusSq = radius * radius;
}

// Sphere against box: reject on any axis where the centre lies more than r
// outside; then, by how many axes hold the centre within the slab, the
// nearest feature is a face (2 or 3 axes: touching), an edge (1 axis) or a
// corner (0 axes), compared against r^2 (Arvo, "A simple method for box-sphere
// intersection testing").
template <class T>
bool BBubble<T>::IsBoxColl(const Vec3<T>& c, T r, const Vec3<T>& min, const Vec3<T>& max) {
  for (int i = 0; i < 3; ++i)
    if (c[i] < min[i] - r || c[i] > max[i] + r) return false;
  int inside = 0;
  bool in[3];
  T q[3];
  for (int i = 0; i < 3; ++i) {
    const bool below = c[i] < min[i];
    const bool above = c[i] > max[i];
    in[i] = !below && !above;
    inside += in[i] ? 1 : 0;
    q[i] = below ? min[i] : max[i];
  }
  if (inside >= 2) return true;
  T d2 = T(0);
  for (int i = 0; i < 3; ++i) {
    if (in[i]) continue;  // only the edge case skips an axis
    const T d = c[i] - q[i];
    d2 += d * d;
  }
  return d2 <= r * r;
}

template class BBubble<double>;
template class BBubble<float>;
