// The edits of NurbsSegment<T> that unify a chain or move a curve point
// interactively: chain unification to one degree and knot vector,
// control-point repositioning and the weight drag (The NURBS Book, section
// 11.3).
#include <cmath>
#include <limits>

#include "foundation/math/BRay.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegN.h"

namespace {

// Knots of neighbouring segments closer than this are one knot.
constexpr double kKnotSnap = 1e-10;

template <class T>
void Put(Container<BaseSegment<T>>& cont, int j, BaseSegment<T>* seg) {
  if (seg) cont.Replace(seg, j);
}

}  // namespace

// ------------------------------------------------------ chain unification

template <class T>
void NurbsSegment<T>::Unify(Chain& cont, const e_SegType& type) {
  for (int j = 0; j < cont.count; ++j) {
    const BaseSegment<T>* s = cont.items[j];
    if (!s) continue;
    if (type == SegType_Nurbs) {
      if (s->SegType() == SegType_Line)
        Put(cont, j, new NurbsSegment(s->PC(0), s->PC(s->Count() - 1)));
      else if (s->SegType() == SegType_Bezier)
        Put<T>(cont, j, CloneNSeg(*s));
    } else if (s->SegType() == SegType_Line) {
      Put(cont, j, new BezierSegment<T>(s->PC(0), s->PC(s->Count() - 1)));
    }
  }
  bool flag = false;
  UnifyKnots(cont, flag);
}

template <class T>
void NurbsSegment<T>::UnifyKnots(Chain& cont, bool&) {
  const int n = cont.count;
  int d = 0;
  for (int j = 0; j < n; ++j)
    if (cont.items[j] && cont.items[j]->Degree() > d) d = cont.items[j]->Degree();
  for (int j = 0; j < n; ++j)
    if (cont.items[j] && cont.items[j]->Degree() < d) Put(cont, j, cont.items[j]->CloneDegElevate(d));
  for (int j = 0; j < n; ++j)
    if (cont.items[j]) cont.items[j]->NormalizeKnot();
  // Knots that differ by rounding only would each be inserted into the
  // other segment as a knot of its own.
  for (int i = 0; i < n; ++i) {
    if (!cont.items[i] || !cont.items[i]->Knot()) continue;
    for (int k = i + 1; k < n; ++k) {
      if (!cont.items[k] || !cont.items[k]->KnotM()) continue;
      cont.items[k]->KnotM()->RoundNumErr(*cont.items[i]->Knot(), static_cast<T>(kKnotSnap));
    }
  }
  for (int j = 0; j < n; ++j) {
    BaseSegment<T>* s = cont.items[j];
    if (!s || !s->Knot()) continue;
    KnotInsert<T> add;
    for (int k = 0; k < n; ++k)
      if (k != j && cont.items[k] && cont.items[k]->Knot()) add.AddKnot(*s->Knot(), *cont.items[k]->Knot());
    if (add.count > 0) Put(cont, j, s->CloneInsertKnot(add));
  }
}

// ----------------------------------------------------- interactive edits

template <class T>
T NurbsSegment<T>::CalcReposCpRatio(const IdxItem<T>& item) const {
  SegN<T> b;
  b.Alloc(knot, item.t, this->closed);
  if (b.n.count <= 0) return T(0);
  const int p = knot.degree;
  int c = 0;
  for (int j = 1; j < b.n.count; ++j)
    if (b.n.items[j] > b.n.items[c]) c = j;
  T sum = T(0);
  for (int j = 0; j < b.n.count; ++j) sum += b.n.items[j] * Weight(b.span - p + j);
  return sum / (b.n.items[c] * Weight(b.span - p + c));
}

template <class T>
T NurbsSegment<T>::ReposCP(const Vec3<T>& target, const IdxItem<T>& item, int n) {
  const int i = item.i;
  const int l = n > 0 ? i % n : i;
  if (i < 0 || i >= cp.count || l < 0 || l >= cp.count) return T(0);
  Vec3<T> c;
  CalcPnt(c, item.t);
  const Vec3<T> p = cp.items[i].CalcCp();
  const T d = (c - target).Len();
  const T step = d * CalcReposCpRatio(item);
  const Vec3<T> u = (target - c).Unit();
  const Vec3<T> moved = p + u * step;
  cp.items[l].ChangeCp(moved);
  const int rep = l + this->TpCount();
  if (this->closed && l < knot.degree && rep < cp.count) cp.items[rep].ChangeCp(moved);
  return d;
}

template <class T>
int NurbsSegment<T>::DragFootPntWght(Vec3<T> target, T t, e_PAxis axis) {
  if (cp.count < 3) return -1;
  SegN<T> b;
  b.Alloc(knot, t, this->closed);
  if (b.n.count < 2) return -1;
  Vec3<T> c;
  CalcPnt(c, t);
  Vec4<T> rk;
  b.CalcRk(rk, *this);
  const T r[4] = {rk.x, rk.y, rk.z, rk.w};
  int o = 1;
  if (knot.degree == 3 && r[2] >= r[1]) o = 2;
  const int k = b.span - knot.degree + o;
  if (k < 0 || k >= cp.count) return -1;
  const Vec3<T> pk = cp.items[k].CalcCp();
  const BRay<T> ray(c, (pk - c).Unit());
  const T s = ray.ProjPntToRayNorm(target, axis);
  const T len = (pk - c).Len();
  const T m = std::fmin(len - static_cast<T>(1e-10), s);
  const T w = cp.items[k].pw.w * (T(1) + m / ((len - m) * r[o]));
  // A weight of 0 (or one that is not a number) would divide every curve
  // point by zero: such a drag changes nothing.
  if (!(w > T(0)) || !std::isfinite(w)) return -1;
  const int pnt = cp.items[k].pnt;
  if (pnt >= 0) {
    for (PntPw<T>& q : cp)
      if (q.pnt == pnt) q.ChangeWeight(w);
  } else {
    // Without a shared point only the control point itself and its closing
    // repeat are the same point; changing every point-less weight alike
    // would leave the curve where it was.
    const int tp = this->TpCount();
    for (int j = 0; j < cp.count; ++j)
      if (j == k || (this->closed && tp > 0 && j % tp == k % tp)) cp.items[j].ChangeWeight(w);
  }
  return k;
}

#define ZARVO_NURBS_EDIT(T)                                                                   \
  template void NurbsSegment<T>::Unify(Chain&, const e_SegType&);                             \
  template void NurbsSegment<T>::UnifyKnots(Chain&, bool&);                                   \
  template T NurbsSegment<T>::CalcReposCpRatio(const IdxItem<T>&) const;                      \
  template T NurbsSegment<T>::ReposCP(const Vec3<T>&, const IdxItem<T>&, int);                \
  template int NurbsSegment<T>::DragFootPntWght(Vec3<T>, T, e_PAxis);

ZARVO_NURBS_EDIT(double)
ZARVO_NURBS_EDIT(float)
