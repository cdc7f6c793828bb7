#pragma once
// The tangent rays of two lines at once, inline for the joints of an
// offset's loop, which read both of their lines at every corner.
// LineSegment::CalcTanOfLines is this, out of line.

#include <cmath>

#include "foundation/math/BRay.h"
#include "geometry/curves/LineSegment.h"

// CalcTanOfLine of a at ta into ra and of b at tb into rb, bit for bit.
// Direction and CalcPnt, one line in each lane of two-wide vector steps: a
// lane rounds as the scalar operation does, so each ray is the one
// CalcTanOfLine gives, for about half the operations and one division of
// each coordinate for both lines.
template <class T>
inline void LineTangents(const LineSegment<T>& a, T ta, BRay<T>& ra, const LineSegment<T>& b, T tb, BRay<T>& rb) {
  typedef T V __attribute__((vector_size(2 * sizeof(T))));
  const Vec3<T>& a0 = a.cp.items[0].cp;
  const Vec3<T>& a1 = a.cp.items[1].cp;
  const Vec3<T>& b0 = b.cp.items[0].cp;
  const Vec3<T>& b1 = b.cp.items[1].cp;
  const V x0 = {a0.x, b0.x}, y0 = {a0.y, b0.y}, z0 = {a0.z, b0.z};
  const V dx = V{a1.x, b1.x} - x0, dy = V{a1.y, b1.y} - y0, dz = V{a1.z, b1.z} - z0;
  const V sq = dx * dx + dy * dy + dz * dz;
  const V len = {std::sqrt(sq[0]), std::sqrt(sq[1])};
  const V ux = dx / len, uy = dy / len, uz = dz / len;
  const V t = {ta, tb};
  const V ox = x0 + dx * t, oy = y0 + dy * t, oz = z0 + dz * t;
  ra.dir = len[0] > T(0) ? Vec3<T>(ux[0], uy[0], uz[0]) : Vec3<T>();
  rb.dir = len[1] > T(0) ? Vec3<T>(ux[1], uy[1], uz[1]) : Vec3<T>();
  ra.origin = Vec3<T>(ox[0], oy[0], oz[0]);
  rb.origin = Vec3<T>(ox[1], oy[1], oz[1]);
}
