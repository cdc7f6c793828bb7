#pragma once
// NURBS objects of curved curves and surfaces shared by the tests of the
// refinement and the freeze: grid surfaces on bent nets, cubic curves and
// flat surfaces bounded by curve loops.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace grid_test {

template <class T>
struct Obj {
  using V3 = Vec3<T>;
  Nurbs<T> n;

  int Pt(const V3& p) { return n.points.AddNewPoint(p, 16); }
  int Add(Element<T>* e) {
    if (e) {
      e->elemI = n.elements.count;
      e->RefreshBox();
    }
    n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 4);
    return n.elements.count - 1;
  }
  // A NURBS surface on a grid of point indices, rows along U.
  int AddGrid(const std::vector<std::vector<int>>& rows) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, static_cast<int>(rows.size()),
                 static_cast<int>(rows[0].size()));
    for (int i = 0; i < idx.nU; ++i)
      for (int j = 0; j < idx.nV; ++j) idx(i, j) = rows[i][j];
    auto* s = new NurbsSurface<T>(n.points);
    s->AllocGrid(idx);
    return Add(s);
  }
  // New points on an nu x nv net at x0 + i, j, with a bump f(i, j) in z.
  template <class F>
  std::vector<std::vector<int>> Net(int nu, int nv, T x0, F f) {
    std::vector<std::vector<int>> rows(nu, std::vector<int>(nv));
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) rows[i][j] = Pt(V3(x0 + T(i), T(j), f(i, j)));
    return rows;
  }
  // A cubic segment over new points.
  NurbsSegment<T>* Cubic(const std::vector<V3>& cps, bool closed = false) {
    DynamicArray<int> idx;
    for (const V3& p : cps) idx.Add(Pt(p), 8);
    DynamicArray<T> w;
    return new NurbsSegment<T>(n.points, idx, w, 3, closed);
  }
  int AddCurve(BaseSegment<T>* first, bool closed = false) {
    auto* c = new NurbsCurve<T>(n.points, first, closed);
    return Add(c);
  }
};

// A bumpy 4 x 4 net: a bicubic surface whose control rows all turn.
template <class T>
T Bump(int i, int j) {
  return T((i == 1 || i == 2) && (j == 1 || j == 2) ? 1.5 : 0) + T(0.25) * T(i % 2);
}

// The points of a sampled grid surface at (u, v) in [0, 1]^2.
template <class T>
std::vector<Vec3<T>> Samples(const GridSurface<T>& s, int k) {
  std::vector<Vec3<T>> out;
  const T u0 = s.knotU.StartT(), u1 = s.knotU.EndT(), v0 = s.knotV.StartT(), v1 = s.knotV.EndT();
  for (int a = 0; a <= k; ++a)
    for (int b = 0; b <= k; ++b) {
      Vec3<T> p;
      s.CalcPnt(p, u0 + (u1 - u0) * T(a) / T(k), v0 + (v1 - v0) * T(b) / T(k));
      out.push_back(p);
    }
  return out;
}

template <class T>
std::vector<Vec3<T>> Samples(const BaseSegment<T>& s, int k) {
  std::vector<Vec3<T>> out;
  for (int a = 0; a <= k; ++a) {
    Vec3<T> p;
    s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * T(a) / T(k));
    out.push_back(p);
  }
  return out;
}

template <class T>
::testing::AssertionResult Near(const std::vector<Vec3<T>>& a, const std::vector<Vec3<T>>& b, double tol) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " " << b.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (!((a[i] - b[i]).Len() <= tol))
      return ::testing::AssertionFailure() << "sample " << i << " off by " << (a[i] - b[i]).Len();
  return ::testing::AssertionSuccess();
}

}  // namespace grid_test
