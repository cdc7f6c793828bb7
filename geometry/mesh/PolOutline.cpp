#include "geometry/mesh/PolOutline.h"

#include <cmath>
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

template <class T>
bool AlignPolNorm(int& rotations, const Points<T>& points, DynamicArray<int>& list,
                  const Vec3<T>& normal) {
  for (int r = 0; r < list.count; ++r) {
    rotations = r;
    Vec3<T> n;
    if (CalcSurfNormFnc<T>(points, list, n, T(0.001))) {
      if (n.Angle(normal) > std::numbers::pi_v<T> / 2) {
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
