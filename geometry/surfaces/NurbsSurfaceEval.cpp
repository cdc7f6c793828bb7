// Evaluation of the NURBS surface: point, first and second derivatives,
// normal ray and the net's hash. Each call builds its basis records on the
// stack and reads only the (p + 1) x (q + 1) active control points, so it
// allocates nothing and shares nothing between threads.

#include "foundation/containers/StaticGrid.h"
#include "foundation/math/BRay.h"
#include "geometry/surfaces/NurbsSurface.h"

#include <cstring>

namespace {

// The kept basis of a previous u serves again only for the very same
// number, bit for bit (0 and -0 differ, as they may in a zero-length span).
template <class T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

template <class T>
void NurbsSurface<T>::CalcPnt(Vec3<T>& out, T u, T v) const {
  SurfN<T> n;
  n.nu.Alloc(this->knotU, u, this->closedU);
  n.nv.Alloc(this->knotV, v, this->closedV);
  n.CalcPnt(out, net);
}

template <class T>
void NurbsSurface<T>::CalcPnt(Vec3<T>& out, T u, T v, SurfHint<T>& hint) const {
  if (!hint.haveN || !SameBits(u, hint.nT)) {
    hint.nu.Alloc(this->knotU, u, this->closedU, hint.spanU);
    hint.nT = u;
    hint.haveN = true;
  }
  SurfN<T> n;
  n.nu = hint.nu;
  n.nv.Alloc(this->knotV, v, this->closedV, hint.spanV);
  n.CalcPnt(out, net);
}

template <class T>
void NurbsSurface<T>::CalcPntGrid(ObjectGrid<PntP<T>>& out, const DynamicArray<T>& us,
                                  const DynamicArray<T>& vs) const {
  SurfN<T>::CalcPntGrid(out, this->knotU, us, this->closedU, this->knotV, vs, this->closedV, net);
}

namespace {

// S, Su and Sv from the first-derivative basis records of u and v.
template <class T>
void FirstDerivs(BRay<T>& du, BRay<T>& dv, const SegDerN<T, 2>& ru, const SegDerN<T, 2>& rv,
                 const ObjectGrid<PntPw<T>>& net) {
  const int p = ru.degree, q = rv.degree;
  const int r0 = ru.first, c0 = rv.first;
  // An invalid knot vector, or one that does not fit the net, gives zeros.
  if (ru.span < 0 || rv.span < 0 || r0 < 0 || c0 < 0 || ru.ders[0].count != p + 1 ||
      rv.ders[0].count != q + 1 || r0 + p >= net.nU || c0 + q >= net.nV) {
    du = BRay<T>();
    dv = BRay<T>();
    return;
  }
  const T* nu0 = ru.ders[0].items;
  const T* nu1 = ru.ders[1].items;
  const T* nv0 = rv.ders[0].items;
  const T* nv1 = rv.ders[1].items;
  Vec4<T> s, su, sv;
  for (int l = 0; l <= q; ++l) {
    Vec4<T> t0, t1;
    for (int k = 0; k <= p; ++k) {
      const Vec4<T>& h = net.rows[r0 + k][c0 + l].pw;
      t0 += h * nu0[k];
      t1 += h * nu1[k];
    }
    s += t0 * nv0[l];
    su += t1 * nv0[l];
    sv += t0 * nv1[l];
  }
  const Vec3<T> pt(s.x / s.w, s.y / s.w, s.z / s.w);
  du.origin = pt;
  dv.origin = pt;
  du.dir = (Vec3<T>(su.x, su.y, su.z) - pt * su.w) / s.w;
  dv.dir = (Vec3<T>(sv.x, sv.y, sv.z) - pt * sv.w) / s.w;
}

}  // namespace

// The first derivatives alone: one pass over the active block gathers the
// homogeneous S, Su and Sv (the mixed term, which the general table also
// forms, is not needed), then the rational rule S' = (A' - w' S) / w. The
// display and the searches call this once per sample, so it is kept short.
template <class T>
bool NurbsSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
  const SurfDerN<T, 2> d(this->knotU, this->knotV, u, v);
  FirstDerivs(du, dv, d.du, d.dv, net);
  return true;
}

template <class T>
bool NurbsSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v, SurfHint<T>& hint) const {
  if (!hint.haveDer || !SameBits(u, hint.derT)) {
    hint.du.Alloc(this->knotU, u, hint.spanU);
    hint.derT = u;
    hint.haveDer = true;
  }
  SegDerN<T, 2> rv;
  rv.Alloc(this->knotV, v, hint.spanV);
  FirstDerivs(du, dv, hint.du, rv, net);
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
  template void NurbsSurface<T>::CalcPntGrid(ObjectGrid<PntP<T>>&, const DynamicArray<T>&,  \
                                             const DynamicArray<T>&) const;                \
  template bool NurbsSurface<T>::CalcDer(BRay<T>&, BRay<T>&, T, T) const;           \
  template void NurbsSurface<T>::CalcPnt(Vec3<T>&, T, T, SurfHint<T>&) const;       \
  template bool NurbsSurface<T>::CalcDer(BRay<T>&, BRay<T>&, T, T, SurfHint<T>&) const; \
  template bool NurbsSurface<T>::CalcAcc(BRay<T>&, BRay<T>&, T, T) const;           \
  template bool NurbsSurface<T>::CalcRayNorm(BRay<T>&, T, T) const;                 \
  template void NurbsSurface<T>::WangSumF32(std::uint32_t&) const;

ZARVO_NURBS_SURFACE_EVAL(double)
ZARVO_NURBS_SURFACE_EVAL(float)
