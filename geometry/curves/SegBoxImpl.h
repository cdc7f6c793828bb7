#pragma once
// How a segment's cached box follows its control points when every kind
// moves them the same way. Include it from the segment .cpp files only.
//
// An unset box stays unset (there is nothing to move); a changed box marks
// the bubble not built.

#include <cmath>
#include <utility>

#include "foundation/math/BBox.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"

namespace segbox {

// A box is built from finite points only: one NaN seeding it would make
// every comparison after it false and hide the finite points from it.
// The box of the finite points among pts[0..n), flag set; the empty box
// (SetEmpty) when none is.
// Adding a finite point to the empty box makes the box that point, so the
// first finite point is taken as the box directly.
template <class T, class At>
void SetFinite(BaseSegment<T>& s, int n, At at) {
  s.bubble.axis = -1;
  int i = 0;
  for (; i < n; ++i) {
    const Vec3<T> p = at(i);
    if (!p.IsFinite()) continue;
    s.box.min = p;
    s.box.max = p;
    s.box.isSet = true;
    break;
  }
  if (i == n) {
    s.box.SetEmpty();
    return;
  }
  for (++i; i < n; ++i) {
    const Vec3<T> p = at(i);
    if (p.IsFinite()) s.box.AddPnt(p);
  }
}

// The box of two finite ends a and b (every line an offset makes) as
// SetFinite builds it, the first widened by the second, without its walk;
// false, and nothing set, when either is not finite.
template <class T>
bool SetTwoFinite(BaseSegment<T>& s, const Vec3<T>& a, const Vec3<T>& b) {
  // Both finite, as IsFinite tells: v - v is 0 for a finite v and NaN for
  // any other, so the sum of the six differences is 0 exactly when all are
  // finite (one test, without a branch a coordinate).
  const T any = ((a.x - a.x) + (a.y - a.y) + (a.z - a.z)) + ((b.x - b.x) + (b.y - b.y) + (b.z - b.z));
  if (!(any == T(0))) return false;
  s.bubble.axis = -1;
  // BBox::Set2Pnt in place: every offset line and base sets its box here.
  s.box.isSet = true;
  s.box.min = a;
  s.box.max = a;
  s.box.AddPnt(b);
  return true;
}

// The control points were put on z = 0.
template <class T>
void Flatten2D(BaseSegment<T>& s) {
  if (!s.box.isSet) return;
  s.bubble.axis = -1;
  s.box.min.z = T(0);
  s.box.max.z = T(0);
}

template <class T>
void Move(BaseSegment<T>& s, const Vec3<T>& v) {
  if (!s.box.isSet) return;
  s.bubble.axis = -1;
  s.box.Move(v);
}

template <class T>
void Move2D(BaseSegment<T>& s, const Vec2<T>& v) {
  if (!s.box.isSet) return;
  s.bubble.axis = -1;
  s.box.min.x += v.x;
  s.box.max.x += v.x;
  s.box.min.y += v.y;
  s.box.max.y += v.y;
}

// x and y scaled by f; a negative factor mirrors the box, so its corners
// change places.
template <class T>
void Scale2D(BaseSegment<T>& s, const Vec2<T>& f) {
  if (!s.box.isSet) return;
  s.bubble.axis = -1;
  BBox<T>& b = s.box;
  b.min.x *= f.x;
  b.max.x *= f.x;
  b.min.y *= f.y;
  b.max.y *= f.y;
  if (b.min.x > b.max.x) std::swap(b.min.x, b.max.x);
  if (b.min.y > b.max.y) std::swap(b.min.y, b.max.y);
}

}  // namespace segbox
