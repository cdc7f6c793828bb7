#pragma once
// Small NURBS objects shared by the tests of the edge topology and the
// operations on it.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/containers/Container.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Quad.h"

namespace nurbs_test {

using N = Nurbs<double>;

inline void AddElem(N& n, Element<double>* e) {
  if (e) e->elemI = n.elements.count;
  n.elements.items = MoveItemToCont(n.elements.items, n.elements.count, n.elements.capacity, e, 4);
}

// Points 0 (0,0) 1 (1,0) 2 (2,0) 3 (0,1) 4 (1,1) 5 (2,1) in z = 0, with
// points 2 and 5 lifted to x = 1, z = fold when fold is not 0 (the second
// quad then stands upright). Quad 0 on 0 1 4 3, quad 1 on 1 2 5 4: they
// share the edge between points 1 and 4.
struct TwoQuads {
  N n;
  explicit TwoQuads(double fold = 0) {
    const double x2 = fold != 0 ? 1 : 2;
    for (const Vec3<double>& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(x2, 0, fold),
                                  Vec3<double>(0, 1, 0), Vec3<double>(1, 1, 0), Vec3<double>(x2, 1, fold)})
      n.points.AddNewPoint(p, 8);
    AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(0, 1, 4, 3)));
    AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(1, 2, 5, 4)));
    for (int i = 0; i < n.elements.count; ++i) n.elements.items[i]->RefreshBox();
    n.AllocPntTopo();
  }
  // The edge of quad k between points 1 and 4.
  EdgTopo Shared(int k) const {
    for (int e = 0; e < 4; ++e) {
      const EdgTopo t{k, 0, e};
      const int a = n.EdgStartPnt(t), b = n.EdgEndPnt(t);
      if ((a == 1 && b == 4) || (a == 4 && b == 1)) return t;
    }
    ADD_FAILURE() << "quad " << k << " has no shared edge";
    return {};
  }
};

// An nx x ny sheet of unit quads in z = 0: the quad of cell (cx, cy) is
// element cx + nx * cy, on the points (cx, cy) (cx+1, cy) (cx+1, cy+1)
// (cx, cy+1) of a shared (nx+1) x (ny+1) lattice.
inline void AddSheet(N& n, int nx, int ny) {
  auto at = [&](int x, int y) { return x + (nx + 1) * y; };
  for (int y = 0; y <= ny; ++y)
    for (int x = 0; x <= nx; ++x) n.points.AddNewPoint(Vec3<double>(x, y, 0), (nx + 1) * (ny + 1));
  for (int cy = 0; cy < ny; ++cy)
    for (int cx = 0; cx < nx; ++cx)
      AddElem(n, new Quad<double>(n.points, nullptr,
                                  Vec4<int>(at(cx, cy), at(cx + 1, cy), at(cx + 1, cy + 1), at(cx, cy + 1))));
  n.AllocPntTopo();
}

}  // namespace nurbs_test

#include "geometry/curves/NurbsCurve.h"

namespace nurbs_test {

// An object with one curve over points 0..n (on the x axis, or around the
// unit square when closed, n = 4 then): n line segments.
struct Polyline {
  N n;
  Polyline(int segs, bool closed) {
    const int pts = closed ? segs : segs + 1;
    DynamicArray<int> idx;
    for (int i = 0; i < pts; ++i) {
      const Vec3<double> p = closed ? Vec3<double>(i == 1 || i == 2, i >= 2, 0) : Vec3<double>(i, 0, 0);
      idx.Add(n.points.AddNewPoint(p, pts), pts);
    }
    AddElem(n, new NurbsCurve<double>(n.points, idx, closed));
    n.elements.items[0]->RefreshBox();
    n.AllocPntTopo();
  }
};

// The point indices of a curve's segments, segment by segment.
inline std::vector<std::vector<int>> SegPoints(const Element<double>& e) {
  std::vector<std::vector<int>> out;
  const auto& c = static_cast<const NurbsCurve<double>&>(e);
  for (int s = 0; s < c.segs.count; ++s) {
    out.emplace_back();
    for (int k = 0; k < c.segs.items[s]->Count(); ++k) out.back().push_back(c.segs.items[s]->Pnt(k));
  }
  return out;
}

}  // namespace nurbs_test
