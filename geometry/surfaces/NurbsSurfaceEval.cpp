// Evaluation of the NURBS surface: point, first and second derivatives,
// normal ray and the net's hash. Each call builds its basis records on the
// stack and reads only the (p + 1) x (q + 1) active control points, so it
// allocates nothing and shares nothing between threads.

#include "foundation/containers/StaticGrid.h"
#include "foundation/math/BRay.h"
#include "geometry/surfaces/NurbsSurface.h"

template <class T>
void NurbsSurface<T>::CalcPnt(Vec3<T>& out, T u, T v) const {
  SurfN<T> n;
  n.nu.Alloc(this->knotU, u, this->closedU);
  n.nv.Alloc(this->knotV, v, this->closedV);
  n.CalcPnt(out, net);
}

template <class T>
bool NurbsSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
  const SurfDerN<T, 2> d(this->knotU, this->knotV, u, v);
  StaticGrid<Vec3<T>, 2, 2> s;
  d.CalcDerivPw(s, net);
  du.origin = s.items[0][0];
  du.dir = s.items[1][0];
  dv.origin = s.items[0][0];
  dv.dir = s.items[0][1];
  return true;
}

template <class T>
bool NurbsSurface<T>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
  const SurfDerN<T, 3> d(this->knotU, this->knotV, u, v);
  StaticGrid<Vec3<T>, 3, 3> s;
  d.CalcDerivPw(s, net);
  duu.origin = s.items[0][0];
  duu.dir = s.items[2][0];
  dvv.origin = s.items[0][0];
  dvv.dir = s.items[0][2];
  // Callers treat the second derivatives as a hint and read the rays; the
  // answer stays false as for every grid surface.
  return false;
}

template <class T>
bool NurbsSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
  if (GridSurface<T>::CalcRayNorm(out, u, v)) return true;
  BRay<T> du, dv;
  CalcDer(du, dv, u, v);
  // Cross(a, b) is b x a: this is Sv x Su, the side the net's edge order
  // (anticlockwise seen from the front) makes the front.
  Vec3<T> n;
  n.Cross(du.dir, dv.dir);
  const T len = n.Len();
  if (!(len > T(1e-10))) return false;
  out.origin = du.origin;
  out.dir = n / len;
  return true;
}

template <class T>
void NurbsSurface<T>::WangSumF32(std::uint32_t& sum) const {
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) net.rows[i][j].pw.WangSumF32(sum);
  }
}

#define ZARVO_NURBS_SURFACE_EVAL(T)                                                \
  template void NurbsSurface<T>::CalcPnt(Vec3<T>&, T, T) const;                     \
  template bool NurbsSurface<T>::CalcDer(BRay<T>&, BRay<T>&, T, T) const;           \
  template bool NurbsSurface<T>::CalcAcc(BRay<T>&, BRay<T>&, T, T) const;           \
  template bool NurbsSurface<T>::CalcRayNorm(BRay<T>&, T, T) const;                 \
  template void NurbsSurface<T>::WangSumF32(std::uint32_t&) const;

ZARVO_NURBS_SURFACE_EVAL(double)
ZARVO_NURBS_SURFACE_EVAL(float)
