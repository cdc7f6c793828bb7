/*
 * Answers geometric questions about a list of points or normals held in the DynamicArray base.
 * IsFlatness builds its plane from the list itself in three passes, and FindCornerPoint2D reduces
 * its question to FindNearestPnt. Distances are compared squared, which spares the roots, so a
 * tolerance on them is squared too. The macros at the end compile the members for double and
 * float.
 */
#include "foundation/math/VectorArray.h"

#include <cmath>

template <class V, class S>
bool VectorArray<V, S>::IsClosed() const {
  return this->count >= 3 && this->items[this->count - 1] == this->items[0];
}

template <class V, class S>
bool VectorArray<V, S>::IsCollinear(S tol) const {
  const int n = this->count;
  if (n < 3) return true;
  const V* p = this->items;
  // tol limits an angle, so the sideways offset it permits grows with the distance from p0: at
  // 0.01, a point 3 units along may be about 0.03 off.
  const V d = (p[1] - p[0]).Unit();
  for (int k = 2; k < n; ++k)
    if (d.Angle((p[k] - p[0]).Unit()) > tol) return false;
  return true;
}

template <class V, class S>
int VectorArray<V, S>::IsFlatness(S tol) const {
  const int n = this->count;
  if (n < 3) return -1;
  const V* p = this->items;
  const S tol2 = tol * tol;

  int far = 0;
  S farD2 = S(0);
  for (int i = 1; i < n; ++i) {
    const S d2 = (p[i] - p[0]).LenSq();
    if (d2 > farD2) {
      farD2 = d2;
      far = i;
    }
  }
  // far stays 0 when all points coincide; with tol 0 the first test is false, so this check alone
  // stops a zero direction.
  if (tol2 > farD2 || far == 0) return -1;
  const V u = (p[far] - p[0]).Unit();

  int off = 0;
  S offD2 = S(0);
  for (int i = 1; i < n; ++i) {
    const V w = p[i] - p[0];
    const S wu = w.Dot(u);
    // Pythagoras: the squared length of w less its squared part along u is the squared distance
    // from the line through p0 and p[far].
    const S d2 = w.LenSq() - wu * wu;
    if (d2 > offD2) {
      offD2 = d2;
      off = i;
    }
  }
  if (tol2 > offD2 || off == 0) return -1;
  const V v = (p[off] - p[0]).Unit();
  const V m = CrossRight(v, u).Unit();
  const S mm = m.Dot(m);

  for (int i = 1; i < n; ++i) {
    // The sign of m does not matter because both sides of the plane are tested. A zero m gives s =
    // 0 instead of a division by zero.
    const S s = mm != S(0) ? (p[i] - p[0]).Dot(m) / mm : S(0);
    if (s > tol || s < -tol) return 1;
  }
  return 0;
}

template <class V, class S>
void VectorArray<V, S>::FixScratch(S angle) {
  for (int j = 1; j < this->count - 1; ++j) {
    // count and items are read afresh on each turn because Delete shortens the list; p[j + 1] thus
    // stays inside it.
    const V* p = this->items;
    if (angle > V::Angle3pnt(p[j - 1], p[j], p[j + 1])) this->Delete(j);
  }
}

template <class V, class S>
int VectorArray<V, S>::FindNearestPnt(const V& p) const {
  const int n = this->count;
  if (n <= 0) return -1;
  int best = 0;
  S bestD2 = (this->items[0] - p).LenSq();
  for (int i = 1; i < n; ++i) {
    const S d2 = (this->items[i] - p).LenSq();
    if (d2 < bestD2) {
      bestD2 = d2;
      best = i;
    }
  }
  return best;
}

template <class V, class S>
int VectorArray<V, S>::FindCornerPoint2D(e_Corn4 c) const {
  const int n = this->count;
  if (n <= 0) return -1;
  V lo = this->items[0], hi = this->items[0];
  for (int i = 1; i < n; ++i) {
    const V& q = this->items[i];
    if (q.x < lo.x) lo.x = q.x;
    if (q.y < lo.y) lo.y = q.y;
    if (q.x > hi.x) hi.x = q.x;
    if (q.y > hi.y) hi.y = q.y;
  }
  // For an unlisted c the target stays items[0], whose distance of 0 no later point can beat, so
  // the result is 0.
  V corner = this->items[0];
  switch (c) {
    case e_Corn4Start: corner = V(lo.x, lo.y); break;
    case e_Corn4UEnd: corner = V(hi.x, lo.y); break;
    case e_Corn4End: corner = V(hi.x, hi.y); break;
    case e_Corn4VEnd: corner = V(lo.x, hi.y); break;
    default: break;
  }
  return FindNearestPnt(corner);
}

template <class V, class S>
int VectorArray<V, S>::Find3DifferentNormals(DynamicArray<int>& out) const {
  const int n = this->count;
  const V* nm = this->items;
  const S kDiff = S(0.001);
  out.ReAlloc(3);
  out[0] = 0;
  // The second pick is the first normal unlike nm[0] and is not reconsidered, so the result
  // depends on list order.
  int b = 1;
  while (b < n && !(nm[b].Angle(nm[0]) > kDiff)) ++b;
  if (b >= n) {
    out.ReAlloc(1);
    return 1;
  }
  out[1] = b;
  for (int j = b + 1; j < n; ++j) {
    if (nm[j].Angle(nm[0]) > kDiff && nm[j].Angle(nm[b]) > kDiff) {
      out[2] = j;
      return 3;
    }
  }
  out.ReAlloc(2);
  return 2;
}

template <class V, class S>
void VectorArray<V, S>::AritmeticRotAcw(S angle, const DynamicArray<int>& indexes) {
  const S c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k < indexes.count; ++k) {
    V& p = this->items[indexes[k]];
    // The new vector is complete before it is assigned, so both coordinates use the old p.x and
    // p.y.
    p = V(p.x * c - p.y * s, p.x * s + p.y * c);
  }
}

// The bodies live in this source file, so a member used elsewhere must be listed here for its
// vector size, or linking fails.
#define ZARVO_VECTOR_ARRAY_3D(S)                                                        \
  template bool VectorArray<Vec3<S>, S>::IsClosed() const;                              \
  template bool VectorArray<Vec3<S>, S>::IsCollinear(S) const;                          \
  template int VectorArray<Vec3<S>, S>::IsFlatness(S) const;                            \
  template void VectorArray<Vec3<S>, S>::FixScratch(S);                                 \
  template int VectorArray<Vec3<S>, S>::FindNearestPnt(const Vec3<S>&) const;           \
  template int VectorArray<Vec3<S>, S>::Find3DifferentNormals(DynamicArray<int>&) const;
#define ZARVO_VECTOR_ARRAY_2D(S)                                                \
  template int VectorArray<Vec2<S>, S>::FindNearestPnt(const Vec2<S>&) const;   \
  template int VectorArray<Vec2<S>, S>::FindCornerPoint2D(e_Corn4) const;       \
  template void VectorArray<Vec2<S>, S>::AritmeticRotAcw(S, const DynamicArray<int>&);

ZARVO_VECTOR_ARRAY_3D(double)
ZARVO_VECTOR_ARRAY_3D(float)
ZARVO_VECTOR_ARRAY_2D(double)
ZARVO_VECTOR_ARRAY_2D(float)
