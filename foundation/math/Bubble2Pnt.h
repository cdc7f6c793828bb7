#pragma once
// A piece of a curve between two parameters, bounded by the bubble of its two
// end points; the intersection searches split pieces until they are small.

#include "foundation/math/BBubble.h"

template <class T>
class Bubble2Pnt : public BBubble<T> {
 public:
  T t0 = T(0);
  T t1 = T(0);
  Vec3<T> p0;
  Vec3<T> p1;

  Bubble2Pnt() = default;
  Bubble2Pnt(const Bubble2Pnt&) = default;
  Bubble2Pnt& operator=(const Bubble2Pnt&) = default;
  ~Bubble2Pnt() override = default;

  // Splits at point p, parameter t: this piece becomes [t0, t] ending at p,
  // the returned new piece (owned by the caller) is [t, old t1] from p to the
  // old p1. Both bubbles are rebuilt with this piece's axis; minRadius is
  // lowered to the smaller of the two radii.
  Bubble2Pnt* Divide(const Vec3<T>& p, T t, T& minRadius);
  // The same with the second part written into this piece and src keeping
  // the first; both bubbles use src's axis.
  void Divide(Bubble2Pnt& src, const Vec3<T>& p, T t, T& minRadius);

  // Pieces sort by their start parameter.
  bool operator<(const Bubble2Pnt& o) const { return t0 < o.t0; }
  bool operator<=(const Bubble2Pnt& o) const { return t0 <= o.t0; }
};
