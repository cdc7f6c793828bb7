#pragma once
// Point lists written out in tests.

#include <initializer_list>

#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

namespace math_test {

inline VectorArray<Vec3<double>, double> Pts(std::initializer_list<Vec3<double>> l) {
  VectorArray<Vec3<double>, double> a;
  for (const Vec3<double>& p : l) a.Add(p, 8);
  return a;
}

}  // namespace math_test
