/*
 * Multiplies small fixed-size matrices, applies a 4 x 4 matrix to a column vector and builds a
 * view matrix from an eye, a target and an up direction.
 */
#include "foundation/math/Mat.h"

template <class T>
void Mat3<T>::DotMatrix(Mat3& out, Mat3& b) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      T s = T(0);
      for (int k = 0; k < 3; ++k) s += At(r, k) * b.At(k, c);
      // out is filled while both factors are still being read, so it must be a different object
      // from either.
      out.At(r, c) = s;
    }
  }
}

template <class T>
Mat4<T> Mat4<T>::operator*(const Mat4& b) const {
  Mat4 out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      T s = T(0);
      for (int k = 0; k < 4; ++k) s += At(r, k) * b.At(k, c);
      out.At(r, c) = s;
    }
  }
  return out;
}

template <class T>
Vec4<T> Mat4<T>::Transform(const Vec4<T>& v) const {
  Vec4<T> out;
  T* o[4] = {&out.x, &out.y, &out.z, &out.w};
  for (int r = 0; r < 4; ++r)
    *o[r] = At(r, 0) * v.x + At(r, 1) * v.y + At(r, 2) * v.z + At(r, 3) * v.w;
  return out;
}

template <class T>
void Mat4<T>::SetGLViewLookAt(Vec3<T> target, Vec3<T> eye, Vec3<T> up) {
  const Vec3<T> f = (eye - target).Unit();
  const Vec3<T> s = CrossRight(up, f).Unit();
  const Vec3<T> v = CrossRight(f, s);
  const Vec3<T>* rows[3] = {&s, &v, &f};
  for (int r = 0; r < 3; ++r) {
    At(r, 0) = rows[r]->x;
    At(r, 1) = rows[r]->y;
    At(r, 2) = rows[r]->z;
    // This term takes the eye to the origin. With the eye at (0, 0, 5) and the target at the
    // origin, f is (0, 0, 1) and the entry is -5, so the target lands at z = -5.
    At(r, 3) = -rows[r]->Dot(eye);
  }
  At(3, 0) = At(3, 1) = At(3, 2) = T(0);
  At(3, 3) = T(1);
}

template struct Mat3<double>;
template struct Mat3<float>;
template struct Mat4<double>;
template struct Mat4<float>;
