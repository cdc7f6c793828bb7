/*
 * Computes, widens and compares axis-aligned boxes in space and in the plane. The setters that
 * take points start both corners at the first one and widen with AddPnt, so the points may come in
 * any order. The tests read corners only and ignore isSet, so a caller that may hold an unset box
 * has to check the flag first.
 */
#include "foundation/math/BBox.h"

#include <limits>

template <class T>
void BBox<T>::SetEmpty() {
  // Any finite point is below m and above -m, so the first AddPnt replaces all six bounds.
  const T m = static_cast<T>(std::numeric_limits<double>::max());
  min = Vec3<T>(m, m, m);
  max = Vec3<T>(-m, -m, -m);
  isSet = true;
}

template <class T>
void BBox<T>::Set(const Vec3<T>* points, int n) {
  if (n <= 0) return;
  isSet = true;
  min = max = points[0];
  for (int i = 1; i < n; ++i) AddPnt(points[i]);
}

template <class T>
void BBox<T>::Set2Pnt(const Vec3<T>& a, const Vec3<T>& b) {
  isSet = true;
  // Neither argument has to be the lower corner: a = (1, 5, 0) and b = (3, 2, 4) give min (1, 2,
  // 0) and max (3, 5, 4).
  min = a;
  max = a;
  AddPnt(b);
}

template <class T>
void BBox<T>::AddBox(const BBox& b) {
  // Adding a SetEmpty box changes nothing, as its inverted corners pass neither test.
  for (int a = 0; a < 3; ++a) {
    if (b.max[a] > max[a]) max[a] = b.max[a];
    if (b.min[a] < min[a]) min[a] = b.min[a];
  }
}

template <class T>
void BBox<T>::Move(const Vec3<T>& v) {
  min += v;
  max += v;
}

template <class T>
bool BBox<T>::IsPntInside(const Vec3<T>& p, T tol) const {
  for (int a = 0; a < 3; ++a)
    if (p[a] - tol > max[a] || p[a] < min[a] - tol) return false;
  return true;
}

template <class T>
bool BBox<T>::IsBoxOverlap(const BBox& b, T tol) const {
  for (int a = 0; a < 3; ++a)
    if (b.min[a] - tol > max[a] || min[a] - tol > b.max[a]) return false;
  return true;
}

template <class T>
bool BBox<T>::IsBoxEqual(const BBox& b) const {
  return max == b.max && min == b.min;
}

template <class T>
bool BBox<T>::IsBoxColl(const Vec3<T>& aMin, const Vec3<T>& aMax, const Vec3<T>& origin,
                        const Vec3<T>& i, const Vec3<T>& j, const Vec3<T>& k, const Vec3<T>& bMin,
                        const Vec3<T>& bMax) {
  // B's corners in world axes against A.
  Vec3<T> corners[8];
  // The bits of c pick the corner: c = 5 (binary 101) takes the maximum in x and z and the minimum
  // in y.
  for (int c = 0; c < 8; ++c) {
    const T x = (c & 1) ? bMax.x : bMin.x;
    const T y = (c & 2) ? bMax.y : bMin.y;
    const T z = (c & 4) ? bMax.z : bMin.z;
    corners[c] = origin + i * x + j * y + k * z;
  }
  BBox w;
  w.Set(corners, 8);
  for (int a = 0; a < 3; ++a)
    if (w.min[a] > aMax[a] || aMin[a] > w.max[a]) return false;

  // A's corners in B's frame against B.
  for (int c = 0; c < 8; ++c) {
    const Vec3<T> p((c & 1) ? aMax.x : aMin.x, (c & 2) ? aMax.y : aMin.y,
                    (c & 4) ? aMax.z : aMin.z);
    // Dot products with i, j and k give B's coordinates only when the three are unit length and
    // mutually perpendicular, so the frame must be orthonormal.
    const Vec3<T> d = p - origin;
    corners[c] = Vec3<T>(d.Dot(i), d.Dot(j), d.Dot(k));
  }
  BBox l;
  l.Set(corners, 8);
  for (int a = 0; a < 3; ++a)
    if (l.min[a] > bMax[a] || bMin[a] > l.max[a]) return false;
  return true;
}

template <class T>
void BBox2D<T>::SetPntArray(const Vec2<T>* points, int n) {
  if (n <= 0) {
    // Unlike BBox::Set, which leaves the flag alone for an empty input, this clears it, so a
    // reused box does not pass for the bounds of no points.
    isSet = false;
    return;
  }
  isSet = true;
  // Grown in a local box, which stays in registers: the points might
  // otherwise alias the members, which would be stored at every point.
  BBox2D b;
  b.min = b.max = points[0];
  for (int i = 1; i < n; ++i) b.AddPnt(points[i]);
  min = b.min;
  max = b.max;
}

template <class T>
void BBox2D<T>::Set2Pnt(const Vec2<T>& a, const Vec2<T>& b) {
  isSet = true;
  min = max = a;
  AddPnt(b);
}

template <class T>
bool BBox2D<T>::IsBoxOverlap(const BBox2D& b, T tol) const {
  for (int a = 0; a < 2; ++a)
    if (b.min[a] - tol > max[a] || min[a] - tol > b.max[a]) return false;
  return true;
}

template <class T>
Vec2<T> BBox2D<T>::CalcCagePnt(e_Cage9 c) const {
  // For int boxes the division truncates towards zero: 0 and 3 give 1, and -3 and 0 give -1.
  const T cx = (min.x + max.x) / T(2);
  const T cy = (min.y + max.y) / T(2);
  switch (c) {
    case CAGE_X0Y0: return min;
    case CAGE_X1Y0: return {max.x, min.y};
    case CAGE_X1Y1: return max;
    case CAGE_X0Y1: return {min.x, max.y};
    case CAGE_CXY0: return {cx, min.y};
    case CAGE_X1CY: return {max.x, cy};
    case CAGE_CXY1: return {cx, max.y};
    case CAGE_X0CY: return {min.x, cy};
    default: return {cx, cy};
  }
}

template <class T>
void BBox2D<T>::ExpandPivot(const Vec2<T>& d, e_Cage9 c) {
  const T hx = d.x / T(2);
  const T hy = d.y / T(2);
  switch (c) {
    case CAGE_X0Y0:
      max += d;
      break;
    case CAGE_X1Y0:
      min.x -= d.x;
      max.y += d.y;
      break;
    case CAGE_X1Y1:
      min -= d;
      break;
    case CAGE_X0Y1:
      max.x += d.x;
      min.y -= d.y;
      break;
    case CAGE_CXY0:
      min.x -= hx;
      max.x += hx;
      max.y += d.y;
      break;
    case CAGE_X1CY:
      min.x -= d.x;
      min.y -= hy;
      max.y += hy;
      break;
    case CAGE_CXY1:
      min.x -= hx;
      max.x += hx;
      min.y -= d.y;
      break;
    case CAGE_X0CY:
      max.x += d.x;
      min.y -= hy;
      max.y += hy;
      break;
    case CAGE_CENTRE:
      // The full d on both sides grows the size by 2d: a 4 by 2 box with d = (2, 2) becomes 8 by
      // 6, where a corner anchor would give 6 by 4.
      min -= d;
      max += d;
      break;
    default:
      break;
  }
}

template <class T>
int BBox2D<T>::FindIsland(const DynamicArray<BBox2D>& boxes) {
  int r = 0;
  for (int i = 1; i < boxes.count; ++i) {
    const BBox2D& b = boxes[i];
    const BBox2D& o = boxes[r];
    // Each box is compared with the current r only, so a box apart from the nest is skipped, and
    // of equal boxes the last one wins.
    if (b.min.x <= o.min.x && b.min.y <= o.min.y && b.max.x >= o.max.x && b.max.y >= o.max.y) r = i;
  }
  return r;
}

// The member bodies above are visible only in this source, so another element type needs its own
// line here to link. The point-set overloads of Set are defined in the header and do not depend on
// this list.
template class BBox<double>;
template class BBox<float>;
template class BBox2D<double>;
template class BBox2D<float>;
template class BBox2D<int>;
