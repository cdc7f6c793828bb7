/*
 * Builds labels, crosses, rays and arrows from the viewport's primitive line, point and text
 * calls. Sizes given in pixels are multiplied by PixSize() at the time of the call, so the results
 * are world coordinates for the current view. The two decimal labels go through one buffer per
 * thread, filled and drawn within the same call. CalcEdgSidePos draws nothing and only works out a
 * position, while DRAW_ARROW3D leaves its lines to two DRAW_ARROW calls.
 */
#include "geometry/BaseViewport.h"

#include <cmath>
#include <cstdio>

#include "foundation/text/DynamicString.h"

namespace {

// A label is short; the buffer never needs more.
constexpr int kLabelRoom = 128;

}  // namespace

template <class T>
DynamicString<char>& BaseViewport<T>::TCharBuffM() {
  // Each T has its own buffer, so float and double viewports on one thread do not share text.
  thread_local DynamicString<char> buff;
  return buff;
}

template <class T>
void BaseViewport<T>::DrawKnotVal(const Vec3<T>& p, T value, e_Col col) {
  DynamicString<char>& s = TCharBuffM();
  s.Reset();
  s.Printf(kLabelRoom, "%.*f", WghtDigits(), static_cast<double>(std::fabs(value)));
  DRAW_TEXT(p, s.Text(), col);
}

template <class T>
void BaseViewport<T>::DrawWghtRight(const Vec3<T>& p, e_Col col, T value) {
  DynamicString<char>& s = TCharBuffM();
  s.Reset();
  s.Printf(kLabelRoom, "%.*f", KnotDigits(), static_cast<double>(std::fabs(value)));
  DRAW_TEXT_RIGHT(p, 20, s.Text(), col);
}

template <class T>
void BaseViewport<T>::DRAW_CROSS(const Vec3<T>& p, int pixels, e_Col col) {
  const T h = static_cast<T>(pixels) * PixSize();
  DRAW_LINE(p - Vec3<T>(h, 0, 0), p + Vec3<T>(h, 0, 0), col);
  DRAW_LINE(p - Vec3<T>(0, h, 0), p + Vec3<T>(0, h, 0), col);
  DRAW_LINE(p - Vec3<T>(0, 0, h), p + Vec3<T>(0, 0, h), col);
}

template <class T>
void BaseViewport<T>::DRAW_RAY(const Vec3<T>& p, const Vec3<T>& dir, int pixels, e_BrushSize brush, e_Col col) {
  DRAW_PNT(p, brush, col);
  DRAW_LINE(p, p + dir.Unit() * (static_cast<T>(pixels) * PixSize()), col);
}

template <class T>
void BaseViewport<T>::DRAW_INT(const Vec3<T>& p, int n, e_Col col) {
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
  // enough.
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  DRAW_TEXT(p, text, col);
}

template <class T>
void BaseViewport<T>::CalcEdgSidePos(Vec3<T>& out, const BRay<T>& ray, int pixels) const {
  const e_PAxis v = PAxis();
  if (v < 0 || v > 5) {
    out = ray.origin;
    return;
  }
  BRay<T> r;
  ProjectRayWorldToView(r, ray);
  const Vec3<T> d = r.dir.Unit();
  // With K = +z and d = +x the side is +y; 20 pixels of size 0.1 then move the position by 2.
  const Vec3<T> side = CrossRight(CSysC().K, d).Unit();
  out = r.origin + side * (static_cast<T>(pixels) * PixSize());
}

template <class T>
void BaseViewport<T>::DRAW_ARROW(const BRay<T>& ray, const Vec3<T>& up, int length, int width, e_Col col) {
  const T pix = PixSize();
  const Vec3<T> d = ray.dir.Unit();
  const Vec3<T> tip = ray.origin + ray.dir;
  const Vec3<T> base = tip - d * (static_cast<T>(length) * pix);
  if (length >= 2) DRAW_LINE(ray.origin, base, col);
  if (width >= 3) {
    // An up parallel to d makes the cross product zero, which flattens the head onto the shaft
    // line.
    const Vec3<T> side = CrossRight(d, up).Unit() * (static_cast<T>(width) / T(2) * pix);
    const Vec3<T> a1 = base - side;
    const Vec3<T> a2 = base + side;
    DRAW_LINE(a1, a2, col);
    DRAW_LINE(tip, a1, col);
    DRAW_LINE(tip, a2, col);
  }
}

template <class T>
void BaseViewport<T>::DRAW_ARROW3D(const BRay<T>& ray, int length, int width, e_Col col) {
  const T ax = std::fabs(ray.dir.x), ay = std::fabs(ray.dir.y), az = std::fabs(ray.dir.z);
  // The two other axes can never be parallel to a non-zero direction, so neither head flattens.
  // For (0, 0, -5) i is 2, and up is X, then Y.
  const int i = az > (ax > ay ? ax : ay) ? 2 : (ay > ax ? 1 : 0);
  Vec3<T> up;
  up[(i + 1) % 3] = T(1);
  DRAW_ARROW(ray, up, length, width, col);
  // Cleared first, or up would still hold the previous axis and become a diagonal of the two.
  up = Vec3<T>();
  up[(i + 2) % 3] = T(1);
  DRAW_ARROW(ray, up, length, width, col);
}

template class BaseViewport<double>;
template class BaseViewport<float>;
