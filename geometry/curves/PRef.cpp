/*
 * Implements control-point references that tie a position to a numbered shared point, with a state
 * and a uv run. The base handles number, state and uv; PntP adds plain coordinates and PntPw
 * weighted ones, stored as position times weight. Copying between kinds works because each asks
 * the source for its coordinates in the form it stores.
 */
#include "geometry/curves/PRef.h"

#include <cmath>

#include "geometry/offsets/NewPntCnt.h"

// ------------------------------------------------------------------ PRef

template <class T>
void PRef<T>::AllocPntUv(int index, const Interval& uvRun) {
  state = -1;
  pnt = index;
  uv = uvRun;
}

template <class T>
void PRef<T>::Copy(const PRef& r) {
  state = r.state;
  pnt = r.pnt;
  uv = r.uv;
}

// Unlike Copy, this leaves the uv run as it was.
template <class T>
void PRef<T>::ChangeP(const PRef& r) {
  state = r.state;
  pnt = r.pnt;
}

template <class T>
void PRef<T>::ChangeCpPnt(const Vec3<T>&, int index) {
  pnt = index;
}

template <class T>
bool PRef<T>::IsEqualCp(const PRef& r, T tol) const {
  return IsEqualPos(CalcCp(), r.CalcCp(), tol);
}

// Gives two references one common point. If just one is numbered and its state is 0 or 3, the
// other copies it. If both are unnumbered or both have state 3, they move to their midpoint under
// a new number: with the counter at 12, (0, 0, 0) and (2, 0, 0) become point 12 at (1, 0, 0), and
// the counter goes to 13. False means nothing changed.
template <class T>
bool PRef<T>::WeldNew(NewPntCnt& cnt, PRef& a, PRef& b) {
  if (a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state) return false;
  if (a.pnt != -1 || b.pnt != -1) {
    if (a.state == 0 && b.pnt == -1) {
      b.Copy(a);
      return true;
    }
    if (a.pnt == -1 && b.state == 0) {
      a.Copy(b);
      return true;
    }
    if (a.state == 3 && b.pnt == -1) {
      b.Copy(a);
      return true;
    }
    if (a.pnt == -1 && b.state == 3) {
      a.Copy(b);
      return true;
    }
    if (!(a.state == 3 && b.state == 3)) return false;
    a.state = b.state = -1;
    a.pnt = b.pnt = -1;
  }
  const Vec3<T> m = (a.CalcCp() + b.CalcCp()) * T(0.5);
  a.ChangeCp(m);
  b.ChangeCp(m);
  const std::int32_t g = cnt.count++;
  a.pnt = b.pnt = g;
  a.state = b.state = 3;
  return true;
}

template <class T>
bool PRef<T>::IsEqualCp(const PRef& r) const {
  return CalcCp() == r.CalcCp();
}

namespace {

// The fields every reference kind compares before its coordinates.
template <class T>
bool SameRef(const PRef<T>& a, const PRef<T>& b) {
  // Two references without a number never count as the same, even with equal coordinates.
  return a.state == b.state && a.pnt != -1 && a.pnt == b.pnt && a.uv == b.uv;
}

}  // namespace

// ------------------------------------------------------------------ PntP

template <class T>
void PntP<T>::Copy(const PRef<T>& r) {
  PRef<T>::Copy(r);
  r.CalcCp(cp);
}

template <class T>
void PntP<T>::ChangeP(const PRef<T>& r) {
  PRef<T>::ChangeP(r);
  cp = r.CalcCp();
}

template <class T>
void PntP<T>::ChangeCpPnt(const Vec3<T>& v, int index) {
  this->pnt = index;
  cp = v;
}

// The state records the change only for a numbered point; the position is replaced either way.
template <class T>
void PntP<T>::ChangeCpOldMerged(const Vec3<T>& v) {
  if (this->pnt >= 0) this->state = 1;
  cp = v;
}

template <class T>
void PntP<T>::ChangeCpOldModif(const Vec3<T>& v) {
  if (this->pnt >= 0) this->state = 2;
  cp = v;
}

template <class T>
void PntP<T>::MoveCpOldModif(const Vec3<T>& d) {
  if (this->pnt >= 0) this->state = 2;
  cp += d;
}

template <class T>
bool PntP<T>::IsEqual(const PntP& o) const {
  return SameRef<T>(*this, o) && cp == o.cp;
}

// ----------------------------------------------------------------- PntPw

template <class T>
void PntPw<T>::Copy(const PRef<T>& r) {
  PRef<T>::Copy(r);
  pw = r.CalcPw4();
}

// Divides by the old weight, which must not be 0, so the position stays put: (2, 0, 0.5) with
// weight 0.5 becomes (8, 0, 2) with weight 2, both at (4, 0, 1).
template <class T>
void PntPw<T>::ChangeWeight(T w) {
  const T old = pw.w;
  pw.x = w * (pw.x / old);
  pw.y = w * (pw.y / old);
  pw.z = w * (pw.z / old);
  pw.w = w;
}

template <class T>
void PntPw<T>::ChangeP(const PRef<T>& r) {
  PRef<T>::ChangeP(r);
  pw = r.CalcPw4();
}

template <class T>
void PntPw<T>::ChangeCpPnt(const Vec3<T>& v, int index) {
  this->pnt = index;
  ChangeCp(v);
}

// The shift is scaled by the weight because the stored coordinates are.
template <class T>
void PntPw<T>::MoveCp(const Vec3<T>& d) {
  pw.x += pw.w * d.x;
  pw.y += pw.w * d.y;
  pw.z += pw.w * d.z;
}

template <class T>
void PntPw<T>::ChangeCpOldMerged(const Vec3<T>& v) {
  if (this->pnt >= 0) this->state = 1;
  ChangeCp(v);
}

template <class T>
void PntPw<T>::ChangeCpOldModif(const Vec3<T>& v) {
  if (this->pnt >= 0) this->state = 2;
  ChangeCp(v);
}

template <class T>
void PntPw<T>::MoveCpOldModif(const Vec3<T>& d) {
  if (this->pnt >= 0) this->state = 2;
  MoveCp(d);
}

template <class T>
bool PntPw<T>::IsEqual(const PntPw& o) const {
  return SameRef<T>(*this, o) && pw == o.pw;
}

// The bodies live in this file, so other files can link only against the float and double versions
// listed here.
template class PRef<double>;
template class PRef<float>;
template class PntP<double>;
template class PntP<float>;
template class PntPw<double>;
template class PntPw<float>;
template class PntP2<double>;
template class PntP2<float>;
