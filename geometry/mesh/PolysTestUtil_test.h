#pragma once
// Small builders for the polygon-set tests: polygons over new points, UV
// lists that repeat each corner's x and y, and readers of corner lists.

#include <initializer_list>
#include <vector>

#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"

namespace polys_test {

using V3 = Vec3<double>;

// The indices of new points at the positions, in order.
inline std::vector<int> AddPoints(Polys& s, std::initializer_list<V3> at) {
  std::vector<int> out;
  for (const V3& p : at) out.push_back(s.pnts.AddNewPoint(p, 8));
  return out;
}

inline DynamicArray<int> Idx(const std::vector<int>& v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 8);
  return a;
}

// A polygon over the listed points; its index.
inline int AddPolIdx(Polys& s, const std::vector<int>& idx) {
  DynamicArray<int> a = Idx(idx);
  if (!s.AddPol(a, 4)) return -1;
  return s.pols.count - 1;
}

// A polygon over new points at the positions; its index.
inline int AddPolAt(Polys& s, std::initializer_list<V3> at) { return AddPolIdx(s, AddPoints(s, at)); }

// Map "uv" made when missing; polygon i (the last one, lists of the polygons
// before it made empty when missing) gets one value per corner: the corner
// point's x and y.
inline void AddXyUv(Polys& s, int i) {
  if (s.uvMaps.FindMap("uv") < 0) s.uvMaps.AddEmptyMap("uv", 0);
  UVMap<Polys, Pol, double>& m = *s.uvMaps.items[s.uvMaps.FindMap("uv")];
  while (m.pols.count < i) m.AddEmptyUVPol(0, 4);
  DynamicArray<int>* l = m.pols.AddEmptyM(4);
  const Pol& p = *s.pols.items[i];
  for (int c = 0; c < p.corners.count; ++c) {
    const V3& q = s.pnts.pnt.items[p.corners.items[c]].pos;
    l->Add(m.values.count, 4);
    m.values.Add(Vec2<double>(q.x, q.y), 4);
  }
}

inline std::vector<int> Corners(const Polys& s, int i) {
  const Pol* p = i >= 0 && i < s.pols.count ? s.pols.items[i] : nullptr;
  if (!p) return {-99};
  return std::vector<int>(p->corners.begin(), p->corners.end());
}

// Equal, or both not a number.
inline bool Same(double a, double b) { return a == b || (a != a && b != b); }

// Every corner of polygon i has the UV value of its point's x and y.
inline bool UvFollowsCorners(const Polys& s, int i) {
  const int mi = s.uvMaps.FindMap("uv");
  if (mi < 0) return false;
  const UVMap<Polys, Pol, double>& m = *s.uvMaps.items[mi];
  const Pol* p = s.pols.items[i];
  const DynamicArray<int>* l = m.List(i);
  if (!p || !l || l->count != p->corners.count) return false;
  for (int c = 0; c < p->corners.count; ++c) {
    const V3& q = s.pnts.pnt.items[p->corners.items[c]].pos;
    const int v = l->items[c];
    if (v < 0 || v >= m.values.count) return false;
    if (!Same(m.values.items[v].x, q.x) || !Same(m.values.items[v].y, q.y)) return false;
  }
  return true;
}

}  // namespace polys_test
