#pragma once
// Two small matrices: Mat3 composes the axis rotations of a frame rotation by
// Euler angles; Mat4 is the view matrix of the software camera. General
// modelling transforms go through CSys instead.

#include "foundation/math/Vec.h"

// Nine values stored column after column: row r, column c at index 3c + r.
template <class T>
struct Mat3 {
  T m[9] = {};

  Mat3() = default;
  Mat3(const Mat3&) = default;
  Mat3& operator=(const Mat3&) = default;
  virtual ~Mat3() = default;

  T& At(int r, int c) { return m[3 * c + r]; }
  const T& At(int r, int c) const { return m[3 * c + r]; }

  // out = this * b. out must be a third matrix (neither this nor b).
  void DotMatrix(Mat3& out, Mat3& b);
};

// Sixteen values column after column (row r, column c at 4c + r), the OpenGL
// layout.
template <class T>
struct Mat4 {
  T m[16] = {};

  Mat4() = default;
  Mat4(const Mat4&) = default;
  Mat4& operator=(const Mat4&) = default;
  virtual ~Mat4() = default;

  T& At(int r, int c) { return m[4 * c + r]; }
  const T& At(int r, int c) const { return m[4 * c + r]; }

  // The identity matrix.
  static Mat4 Identity() {
    Mat4 out;
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = T(1);
    return out;
  }

  // this * b.
  Mat4 operator*(const Mat4& b) const;
  // this * v, v taken as a column.
  Vec4<T> Transform(const Vec4<T>& v) const;
  // Overwrites all sixteen values with the viewing matrix of an eye at `eye`
  // looking at `target` (note the order: target first). The camera looks
  // along -F with F = unit(eye - target); rows 0..2 are S = unit(up x F),
  // V = F x S and F, each with -(axis . eye) in column 3; row 3 is (0,0,0,1).
  // Equal target and eye, or up along the view, give zero rows.
  void SetGLViewLookAt(Vec3<T> target, Vec3<T> eye, Vec3<T> up);
};
