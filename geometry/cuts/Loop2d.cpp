#include "geometry/cuts/Loop2d.h"

namespace {

template <class T>
Vec2<T> Step(const Vec2<T>& a, const Vec2<T>& b) {
  const Vec2<T> d(b.x - a.x, b.y - a.y);
  return d.Len() > T(1e-10) ? d.Unit() : Vec2<T>();
}

}  // namespace

template <class T>
e_CwAcw CalcAcwLoopOrient2dFnc(const DynamicArray<Vec2<T>>& loop) {
  const int n = loop.count;
  if (n < 3) return CwAcw_None;
  T sum = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2<T> d1 = Step(loop.items[i], loop.items[(i + 1) % n]);
    const Vec2<T> d2 = Step(loop.items[(i + 1) % n], loop.items[(i + 2) % n]);
    const T cross = d1.Cross2D(d2);
    // A zero step has no angle (-1) and no cross product, so it adds nothing.
    if (cross > T(0)) {
      sum += d1.Angle(d2);
    } else if (cross < T(0)) {
      sum -= d1.Angle(d2);
    }
  }
  if (sum > T(0)) return CwAcw_Acw;
  if (sum < T(0)) return CwAcw_Cw;
  return CwAcw_None;
}

template <class T>
void ShrinkArrayScratchLoop(DynamicArray<Vec2<T>>& loop) {
  if (loop.count < 2) return;
  // One walk steps back only two places after a removal, so a removal that
  // wraps past the end of the array can bring together points the walk has
  // already passed; walks repeat until one removes nothing.
  bool removed = true;
  while (removed && loop.count > 0) {
    removed = false;
    int i = 0;
    while (i < loop.count) {
      const int n = loop.count;
      const int a = (i + 1) % n;
      const int b = (i + 2) % n;
      if (loop.items[i] == loop.items[a]) {
        loop.Delete(i);
        removed = true;
        i -= 1;
      } else if (loop.items[i] == loop.items[b]) {
        // The spike out to a and back; when it wraps past the end, the later
        // slot goes first so that the earlier one keeps its index.
        if (a < b) {
          loop.Delete(b);
          loop.Delete(a);
        } else {
          loop.Delete(a);
          loop.Delete(b);
        }
        removed = true;
        i -= 2;
      }
      ++i;
      if (i < 0) i = 0;
    }
  }
}

template e_CwAcw CalcAcwLoopOrient2dFnc<float>(const DynamicArray<Vec2<float>>&);
template e_CwAcw CalcAcwLoopOrient2dFnc<double>(const DynamicArray<Vec2<double>>&);
template void ShrinkArrayScratchLoop<float>(DynamicArray<Vec2<float>>&);
template void ShrinkArrayScratchLoop<double>(DynamicArray<Vec2<double>>&);
