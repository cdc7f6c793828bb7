/*
 * Moves the ends of a straight edge in place so that it follows a dragged point, either shifting
 * both ends or turning one about the other. Both functions treat axis values outside 0 to 5 as a
 * free view.
 */
#include "geometry/DragEdg.h"

template <class T>
void DragEdgDualPnt(Vec3<T>& p0, Vec3<T>& p1, T t, const Vec3<T>& target, e_PAxis axis) {
  // Taken before either end changes. For ends (0, 0, 0) and (2, 0, 0), t = 0.5 and target (1, 1,
  // 5), d is (0, 1, 5).
  const Vec3<T> d = target - (p0 + (p1 - p0) * t);
  const int a = static_cast<int>(axis);
  if (a < 0 || a > 5) {
    p0 += d;
    p1 += d;
    return;
  }
  const int x = xpaxis[a];
  const int y = ypaxis[a];
  p0[x] += d[x];
  p0[y] += d[y];
  p1[x] += d[x];
  p1[y] += d[y];
}

template <class T>
int DragEdgSinglePnt(Vec3<T>& p0, Vec3<T>& p1, T t, const Vec3<T>& target, e_PAxis axis) {
  const T g = (p1 - p0).Len();
  const int a = static_cast<int>(axis);
  // At exactly 0.5 the first end moves.
  const bool moveEnd = t > T(0.5);
  const Vec3<T>& fixed = moveEnd ? p0 : p1;
  const Vec3<T>& moving = moveEnd ? p1 : p0;
  Vec3<T> dir = target - fixed;
  if (a >= 0 && a <= 5 && g > T(0)) {
    const int c = a % 3;
    dir[c] = (moving[c] - fixed[c]) / g;
  }
  const Vec3<T> np = fixed + dir.Unit() * g;
  if (moveEnd) {
    p1 = np;
    return 1;
  }
  p0 = np;
  return 0;
}

template void DragEdgDualPnt(Vec3<double>&, Vec3<double>&, double, const Vec3<double>&, e_PAxis);
template void DragEdgDualPnt(Vec3<float>&, Vec3<float>&, float, const Vec3<float>&, e_PAxis);
template int DragEdgSinglePnt(Vec3<double>&, Vec3<double>&, double, const Vec3<double>&, e_PAxis);
template int DragEdgSinglePnt(Vec3<float>&, Vec3<float>&, float, const Vec3<float>&, e_PAxis);
