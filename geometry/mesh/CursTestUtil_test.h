#pragma once
// Helpers of the curve-set tests: positions of control points, chain checks
// and position lists.

#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"

namespace curs_test {

using V3 = Vec3<double>;
using VA = VectorArray<V3, double>;

inline VA Positions(std::initializer_list<V3> ps) {
  VA out;
  for (const V3& p : ps) out.Add(p, 8);
  return out;
}

inline V3 Cp(const Cur& c, int seg, int k) {
  V3 p;
  c.segs.items[seg]->CalcCp(p, k);
  return p;
}

inline int LastPnt(const BaseSegment<double>& s) { return s.Pnt(s.Count() - 1); }

inline V3 StartOf(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[0];
  V3 p;
  s.CalcPnt(p, s.StartT());
  return p;
}

inline V3 EndOf(const Cur& c) {
  const BaseSegment<double>& s = *c.segs.items[c.segs.count - 1];
  V3 p;
  s.CalcPnt(p, s.EndT());
  return p;
}

inline void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Every interior joint is one point index, every control point names a
// point of pts at its cached position, and a closed curve ends on its first
// point.
inline void ExpectChained(const Cur& c, const Points<double>& pts) {
  ASSERT_GT(c.segs.count, 0);
  for (int j = 0; j < c.segs.count; ++j) {
    const BaseSegment<double>& s = *c.segs.items[j];
    for (int k = 0; k < s.Count(); ++k) {
      ASSERT_GE(s.Pnt(k), 0);
      ASSERT_LT(s.Pnt(k), pts.pnt.count);
      ExpectNear(Cp(c, j, k), pts.pnt[s.Pnt(k)].pos, 1e-9);
    }
    if (j > 0) {
      EXPECT_EQ(LastPnt(*c.segs.items[j - 1]), s.Pnt(0)) << "joint " << j;
    }
  }
  if (c.closed) {
    EXPECT_EQ(LastPnt(*c.segs.items[c.segs.count - 1]), c.segs.items[0]->Pnt(0));
  }
}

}  // namespace curs_test
