// The tangent apex of an arc's two ends.

#include <gtest/gtest.h>

#include "tools/sketch/ArcGeometry.h"

namespace {

using V = Vec3<double>;

TEST(ArcApex, CompletesTheIsoscelesTriangleOrLeavesTheApex) {
  using Fn = bool (*)(const V&, const V&, const V&, V&);
  struct Case {
    const char* name;
    Fn fn;
    V a, b, c;
    bool ok;
    V apex;
  } cases[] = {
      {"AC at 45 degrees", &completeIsoscelesTriangleC_AC, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},
      {"CA points away from b", &completeIsoscelesTriangleC_CA, {0, 0, 0}, {-1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},
      // Beyond a right angle the apex lies behind a.
      {"AC obtuse", &completeIsoscelesTriangleC_AC, {0, 0, 0}, {-1, 0, 0}, {1, 1, 0}, true, {1, 0, 0}},
      {"b = a", &completeIsoscelesTriangleC_AC, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, false, {7, 7, 7}},
      {"c = a", &completeIsoscelesTriangleC_CA, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, false, {7, 7, 7}},
      {"b = c", &completeIsoscelesTriangleC_AC, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, false, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V apex(7, 7, 7);
    EXPECT_EQ(c.fn(c.a, c.b, c.c, apex), c.ok);
    EXPECT_NEAR(apex.x, c.apex.x, 1e-12);
    EXPECT_NEAR(apex.y, c.apex.y, 1e-12);
    EXPECT_NEAR(apex.z, c.apex.z, 1e-12);
    if (c.ok) {
      EXPECT_NEAR((apex - c.a).Len(), (apex - c.c).Len(), 1e-12);
    }
  }
}

// Tangents square to the chord are parallel and never meet: no apex, and
// none of the 1e16-away points a literal cos(acos(0)) would give.
TEST(ArcApex, ApexParallelTangents) {
  for (auto fn : {&completeIsoscelesTriangleC_AC, &completeIsoscelesTriangleC_CA}) {
    V apex(3, 4, 5);
    EXPECT_FALSE(fn(V(0, 0, 0), V(0, 1, 0), V(2, 0, 0), apex));
    EXPECT_EQ(apex, V(3, 4, 5));
  }
}

}  // namespace
