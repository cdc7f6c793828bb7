#pragma once
// The coordinates that the knot algorithms compute with: the position of a
// plain control point, the homogeneous (w x, w y, w z, w) of a weighted one,
// the value itself in plain vector grids. A control point whose coordinates
// are recomputed loses its point reference (state -1, no point, no UV); a
// point copied whole keeps it.

#include <type_traits>
#include <utility>

#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/PRef.h"

template <class T>
const Vec3<T>& CpCoords(const PntP<T>& p) {
  return p.cp;
}
template <class T>
const Vec4<T>& CpCoords(const PntPw<T>& p) {
  return p.pw;
}
template <class T>
const Vec3<T>& CpCoords(const Vec3<T>& p) {
  return p;
}
template <class T>
const Vec4<T>& CpCoords(const Vec4<T>& p) {
  return p;
}

template <class T>
void SetCpCoords(PntP<T>& p, const Vec3<T>& v) {
  p.state = -1;
  p.pnt = -1;
  p.uv = Interval();
  p.cp = v;
}
template <class T>
void SetCpCoords(PntPw<T>& p, const Vec4<T>& v) {
  p.state = -1;
  p.pnt = -1;
  p.uv = Interval();
  p.pw = v;
}
template <class T>
void SetCpCoords(Vec3<T>& p, const Vec3<T>& v) {
  p = v;
}
template <class T>
void SetCpCoords(Vec4<T>& p, const Vec4<T>& v) {
  p = v;
}

// The vector type of the arithmetic on control points of type P.
template <class P>
using CpVec = std::remove_cvref_t<decltype(CpCoords(std::declval<const P&>()))>;
