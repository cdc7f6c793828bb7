#pragma once
// Test helper of the wrapped picks and the handles: a small object whose
// polygons meet at a right angle, and snap points on it.

#include <vector>

#include "geometry/mesh/Polys.h"
#include "geometry/mesh/QuadElem.h"
#include "tools/framework/GObj.h"
#include "tools/framework/WrapPick.h"

// A floor (polygon 0, in z = 0) and a wall (polygon 1, in y = 0) folded at
// 90 degrees along their shared edge from (0,0,0) to (1,0,0), and a square
// apart from both (polygon 2).
struct Fold {
  QuadElem elem;  // outlives the object
  GObj obj;
  Fold() {
    obj.polys = new Polys(elem);
    Points<double>& pts = obj.polys->pnts;
    const Vec3<double> at[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1},
                               {0, 0, 1}, {5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {5, 6, 0}};
    for (const Vec3<double>& p : at) pts.AddNewPoint(p, 16);
    Add({0, 1, 2, 3});
    Add({1, 0, 5, 4});
    Add({6, 7, 8, 9});
  }
  void Add(std::vector<int> corners) {
    Container<Pol>& pols = obj.polys->pols;
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity,
                                new Pol(obj.polys->pnts, corners.data(), static_cast<int>(corners.size())), 4);
  }
  WrapEventPick* Point(const GeomPick<double>& g, f_SnapMask kind = 0x4000) {
    return new WrapEventPick(kind, Vec3<double>(), Vec3<double>(), 0, 0, new WrapPick(g, obj));
  }
};
