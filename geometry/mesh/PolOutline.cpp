#include "geometry/mesh/PolOutline.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Points.h"

template <class T>
void FlipPolNorm(int* list, int n) {
  if (n < 3) return;
  for (int a = 1, b = n - 1; a < b; ++a, --b) {
    const int t = list[a];
    list[a] = list[b];
    list[b] = t;
  }
}

template <class T>
void FlipPolNorm(DynamicArray<int>& list) {
  FlipPolNorm<T>(list.items, list.count);
}

namespace {

void RemoveAt(DynamicArray<int>* removed, DynamicArray<int>& list, int pos) {
  list.Delete(pos);
  if (removed) removed->Add(pos, 8);
}

// One round of spike removal; answers the spikes found.
int RemoveSpikes(DynamicArray<int>* removed, DynamicArray<int>& list) {
  const int n = list.count;
  auto at = [&](int i) { return list.items[((i % n) + n) % n]; };
  DynamicArray<bool> drop(n);
  for (int i = 0; i < n; ++i) drop.items[i] = false;
  int spikes = 0;
  int centre = 0;
  while (centre < n) {
    int left = centre - 1;
    int right = centre + 1;
    if (at(left) != at(right)) {
      ++centre;
      continue;
    }
    ++spikes;
    // Widen while the next outer pair also matches and the span still fits.
    while (right - left + 3 <= n && at(left - 1) == at(right + 1)) {
      --left;
      ++right;
    }
    for (int i = left; i < right; ++i) drop.items[((i % n) + n) % n] = true;
    centre = right + 1;
  }
  for (int i = n - 1; i >= 0; --i)
    if (drop.items[i]) RemoveAt(removed, list, i);
  return spikes;
}

}  // namespace

template <class T>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<int>& list) {
  int repairs = 0;
  for (int i = list.count - 1; i >= 0 && list.count > 1; --i) {
    if (i >= list.count) continue;
    if (list.items[i] == list.items[(i + 1) % list.count]) {
      RemoveAt(removed, list, i);
      ++repairs;
    }
  }
  bool found = true;
  while (found && list.count >= 4) {
    const int spikes = RemoveSpikes(removed, list);
    repairs += spikes;
    found = spikes > 0;
  }
  if (list.count <= 2) {
    if (removed)
      for (int i = 0; i < list.count; ++i) removed->Add(0, 8);
    list.count = 0;
  }
  return repairs;
}

namespace {

constexpr double kCornerTol = 0.001;

// What AlignPolNorm decides for one rotation (corners a, b and c of the
// list), told from the legs b - a and c - a without roots or divisions: 1
// the corner has a normal and it lies more than 90 degrees from ref, 0 it
// has one within 90 degrees, -1 when that is not clear beyond the rounding
// of the exact test (a corner near the angle limits or near square to ref,
// values out of range or not finite). A corner surely inside the limits
// has a cross product far from zero, so its unit normal always passes the
// length test, and its direction is that of b - a x c - a.
template <class T>
int QuickCornerTurn(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, const Vec3<T>& ref) {
  constexpr T kMargin = std::numeric_limits<T>::epsilon() * T(1 << 20);
  constexpr T kLow = std::numeric_limits<T>::min() / std::numeric_limits<T>::epsilon();
  constexpr T kTol = T(kCornerTol);
  constexpr T kLim = T(1) - kTol * kTol * T(0.5) - kMargin;
  const Vec3<T> e1 = b - a, e2 = c - a;
  const T l1 = e1.LenSq(), l2 = e2.LenSq(), ll = l1 * l2;
  if (!(l1 > kLow && l2 > kLow && ll > kLow && ll < std::numeric_limits<T>::max())) return -1;
  const T d = e1.Dot(e2);
  if (!(d * d < kLim * kLim * ll)) return -1;
  const Vec3<T> x = CrossRight(e1, e2);
  const T s = x.Dot(ref);
  if (!(s * s > kMargin * kMargin * (x.LenSq() * ref.LenSq()))) return -1;
  return s < T(0) ? 1 : 0;
}

// n.Angle(ref) > pi / 2 for a unit n, told by the sign of n . ref where that
// sign is clear of the rounding of the angle; the arc cosine otherwise (ref
// near square to n, of zero length or not finite).
template <class T>
bool AngleAboveRight(const Vec3<T>& n, const Vec3<T>& ref) {
  constexpr T kMargin = std::numeric_limits<T>::epsilon() * T(1 << 20);
  const T d = n.Dot(ref);
  const T nn = n.LenSq();
  if (nn > T(0.99) && nn < T(1.01) && d * d > kMargin * kMargin * ref.LenSq()) return d < T(0);
  return n.Angle(ref) > std::numbers::pi_v<T> / 2;
}

// AlignPolNorm, rotation by rotation.
template <class T>
[[gnu::noinline]] bool AlignPolNormTurning(int& rotations, const Points<T>& points, DynamicArray<int>& list,
                                           const Vec3<T>& normal) {
  for (int r = 0; r < list.count; ++r) {
    rotations = r;
    if (list.count >= 3) {
      const int quick = QuickCornerTurn(PointPosition(points, list.items[0]), PointPosition(points, list.items[1]),
                                        PointPosition(points, list.items[list.count - 1]), normal);
      if (quick == 1) {
        FlipPolNorm<T>(list);
        return true;
      }
      if (quick == 0) return false;
    }
    Vec3<T> n;
    if (CalcSurfNormFnc<T>(points, list, n, T(kCornerTol))) {
      if (AngleAboveRight(n, normal)) {
        FlipPolNorm<T>(list);
        return true;
      }
      return false;
    }
    ArrayShiftFnc(list.items, list.count);
  }
  rotations = -1;
  return false;
}

}  // namespace

// Nearly every outline is decided by its first corner's quick test: that
// test comes first, the rest out of line.
template <class T>
bool AlignPolNorm(int& rotations, const Points<T>& points, DynamicArray<int>& list,
                  const Vec3<T>& normal) {
  if (list.count >= 3) {
    const int* c = list.items;
    const int quick = QuickCornerTurn(PointPosition(points, c[0]), PointPosition(points, c[1]),
                                      PointPosition(points, c[list.count - 1]), normal);
    if (quick >= 0) {
      rotations = 0;
      if (quick == 1) FlipPolNorm<T>(list);
      return quick == 1;
    }
  }
  return AlignPolNormTurning(rotations, points, list, normal);
}

#define ZARVO_POL_OUTLINE(T)                                               \
  template void FlipPolNorm<T>(DynamicArray<int>&);                        \
  template void FlipPolNorm<T>(int*, int);                                 \
  template int FixPolygonCrack<T>(DynamicArray<int>*, DynamicArray<int>&);
ZARVO_POL_OUTLINE(double)
ZARVO_POL_OUTLINE(float)
ZARVO_POL_OUTLINE(int)
template bool AlignPolNorm<double>(int&, const Points<double>&, DynamicArray<int>&,
                                   const Vec3<double>&);
template bool AlignPolNorm<float>(int&, const Points<float>&, DynamicArray<int>&,
                                  const Vec3<float>&);
