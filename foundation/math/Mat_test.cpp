/*
 * Checks storage order, products, the viewing matrix and point transforms of Mat3 and Mat4 against
 * values worked out by hand or rebuilt from the view axes. Expected matrices are written row by
 * row and read back through At, so swapped rows and columns show up as failures.
 */
#include "foundation/math/Mat.h"

#include <gtest/gtest.h>

namespace {

using M4 = Mat4<float>;

M4 Identity() {
  M4 m;
  for (int i = 0; i < 4; ++i) m.At(i, i) = 1;
  return m;
}

void ExpectRows(const M4& m, const float (&rows)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " col " << c);
      EXPECT_FLOAT_EQ(m.At(r, c), rows[r][c]);
    }
}

TEST(Mat3, StoresColumnsAndMultiplies) {
  Mat3<double> a, b, out;
  // a = [[1,2,0],[0,1,0],[0,0,3]], b = [[1,0,0],[4,1,0],[0,0,1]] (rows)
  a.At(0, 0) = 1; a.At(0, 1) = 2; a.At(1, 1) = 1; a.At(2, 2) = 3;
  b.At(0, 0) = 1; b.At(1, 0) = 4; b.At(1, 1) = 1; b.At(2, 2) = 1;
  EXPECT_EQ(a.m[3], 2);  // row 0, column 1
  a.DotMatrix(out, b);
  // Entry (0,0) is 1*1 + 2*4 = 9; the reversed product b * a would give 1 there.
  const double want[3][3] = {{9, 2, 0}, {4, 1, 0}, {0, 0, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out.At(r, c), want[r][c]);
  EXPECT_EQ(a.At(0, 1), 2);  // operands unchanged
}

TEST(Mat4, LookAtAlongMinusZ) {
  M4 m;
  // F is +Z, so S = up x F is +X, and the eye's distance enters row 2 as -(F . eye) = -5.
  m.SetGLViewLookAt({0, 0, 0}, {0, 0, 5}, {0, 1, 0});
  ExpectRows(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -5}, {0, 0, 0, 1}});
}

TEST(Mat4, DegenerateLookAtGivesZeroRows) {
  M4 m;
  m.SetGLViewLookAt({1, 1, 1}, {1, 1, 1}, {0, 1, 0});
  ExpectRows(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
  // The view runs along up, so S and V vanish, but F = (0,1,0) survives with -3 in column 3.
  m.SetGLViewLookAt({0, 0, 0}, {0, 3, 0}, {0, 1, 0});
  ExpectRows(m, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, -3}, {0, 0, 0, 1}});
}

TEST(Mat4, ProductAndTransform) {
  M4 look;
  look.SetGLViewLookAt({1, 2, 3}, {4, -2, 6}, {0, 0, 1});
  const M4 p = Identity() * look;
  // Exact comparison holds because multiplying by ones and adding zeros rounds nothing.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p.m[i], look.m[i]);

  // Transform of a point gives its viewing coordinates: its offset from the
  // eye along S, V and F.
  const Vec3<float> eye(4, -2, 6), pt(0.5f, 1, -1);
  const Vec4<float> v = look.Transform({pt.x, pt.y, pt.z, 1});
  const Vec3<float> f = (eye - Vec3<float>(1, 2, 3)).Unit();
  const Vec3<float> s = CrossRight(Vec3<float>(0, 0, 1), f).Unit();
  const Vec3<float> u = CrossRight(f, s);
  EXPECT_NEAR(v.x, s.Dot(pt - eye), 1e-5);
  EXPECT_NEAR(v.y, u.Dot(pt - eye), 1e-5);
  EXPECT_NEAR(v.z, f.Dot(pt - eye), 1e-5);
  EXPECT_FLOAT_EQ(v.w, 1);

  M4 a = Identity(), b = Identity();
  a.At(0, 3) = 2;  // translate x by 2
  b.At(0, 0) = 3;  // scale x by 3
  // b acts first: x goes 1 -> 3 -> 5, whereas b * a would give 9.
  const Vec4<float> q = (a * b).Transform({1, 1, 1, 1});
  EXPECT_EQ(q, Vec4<float>(5, 1, 1, 1));
}

}  // namespace
