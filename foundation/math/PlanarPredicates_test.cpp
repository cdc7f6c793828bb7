#include "foundation/math/PlanarPredicates.h"

#include <gtest/gtest.h>

namespace {

using V3 = Vec3<double>;

TEST(CalcSurfNormFnc, RightHandNormalOfThreePoints) {
  V3 n;
  EXPECT_TRUE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(5, 0, 0), V3(0, 2, 0), 0.001));
  EXPECT_EQ(n, V3(0, 0, 1));
  EXPECT_TRUE(CalcSurfNormFnc(n, V3(0, 0, 0), V3(0, 2, 0), V3(5, 0, 0), 0.001));
  EXPECT_EQ(n, V3(0, 0, -1));
}

TEST(CalcSurfNormFnc, RefusesDegenerateCornersWithoutWriting) {
  const V3 keep(7, 7, 7);
  struct Case {
    const char* name;
    V3 a, b, c;
  } cases[] = {
      {"collinear", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
      {"turning back", {0, 0, 0}, {1, 0, 0}, {-2, 0, 0}},
      {"zero leg", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
      {"within tol", {0, 0, 0}, {1, 0, 0}, {1, 0.0005, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V3 n = keep;
    EXPECT_FALSE(CalcSurfNormFnc(n, c.a, c.b, c.c, 0.001));
    EXPECT_EQ(n, keep);
  }
  Vec3<float> nf;
  EXPECT_TRUE(CalcSurfNormFnc<float>(nf, {0, 0, 0}, {1, 0, 0}, {1, 0.01f, 0}, 0.001f));
  EXPECT_EQ(nf, Vec3<float>(0, 0, 1));
}

}  // namespace
