#pragma once
// A point set of the mesh model's shape for the math tests: records with the
// position first and a state after it, answering the point-set functions.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

namespace math_test {

struct PntRec {
  Vec3<double> pos;
  std::int32_t state = 3;
};

struct Points {
  DynamicArray<PntRec> pnts;

  void Add(const Vec3<double>& p) {
    PntRec r;
    r.pos = p;
    pnts.Add(r, 8);
  }
};

inline int PointCount(const Points& points) { return points.pnts.count; }
inline const Vec3<double>& PointPosition(const Points& points, int i) { return points.pnts[i].pos; }
inline Vec3<double>& PointPosition(Points& points, int i) { return points.pnts[i].pos; }
inline void PointsReAlloc(Points& points, int n) {
  const int old = points.pnts.count;
  points.pnts.ReAlloc(n);
  for (int i = old; i < n; ++i) points.pnts[i] = PntRec();
}
inline void SetPointState(Points& points, int i, int state) { points.pnts[i].state = state; }

// A control-point reference naming a point by index.
struct Ref {
  int point = -1;
};
inline int PointIndex(const Ref& r) { return r.point; }

}  // namespace math_test
