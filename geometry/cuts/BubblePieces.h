#pragma once
// The four operations on the bubble-piece lists of the intersection searches
// (initialise, divide, prune, sort-and-merge), written once for both kinds of
// list: owned pieces (Container) and pieces by value (DynamicArray).

#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Bubble2Pnt.h"
#include "foundation/math/PAxis.h"

template <class T>
class BaseSegment;

// Parameter gap up to which sort-and-merge still joins two pieces.
inline constexpr double kPieceMergeGap = 0.0001;

// The list becomes the one piece [a, b] of seg with its Set2Pnt bubble for
// axis; minRadius = that piece's radius.
template <class T, class L>
void InitializeBubbles(L& list, T& minRadius, const BaseSegment<T>& seg, T a, T b, e_PAxis axis);

// Every piece present splits at its parameter midpoint; the second halves
// are appended, so the list doubles. minRadius only falls.
template <class T, class L>
void DivideBubbles(L& list, T& minRadius, const BaseSegment<T>& seg);

// Whether two piece bubbles touch: |c1 - c2| - r1 - r2 <= 0, the distance
// taken in space when inSpace or p has no principal view, else in p's view
// plane. The pruning decides by it, and so do the searches that must find
// what the pruning keeps.
template <class T>
inline bool BubblesTouch(const Bubble2Pnt<T>& p, const Bubble2Pnt<T>& q, bool inSpace) {
  T d;
  if (inSpace || !IsPrincipalAxis(p.axis)) {
    d = (p.centre - q.centre).Len();
  } else {
    const int x = xpaxis[p.axis], y = ypaxis[p.axis];
    const T dx = p.centre[x] - q.centre[x], dy = p.centre[y] - q.centre[y];
    d = std::sqrt(dx * dx + dy * dy);
  }
  return d - p.radius - q.radius <= T(0);
}

// Removes every piece of a whose bubble touches no piece of b, then every
// piece of b touching no remaining piece of a (a removed piece takes the
// last one's slot). Bubbles touch when |c1 - c2| - r1 - r2 <= 0, the distance
// taken in space when inSpace, else in the view plane of the bubbles' axis.
template <class T, class L>
void ReduceBubbles(L& a, L& b, bool inSpace);

// Sorts by t0 and joins every piece starting at most kPieceMergeGap after
// the current one's end into it; the list is compacted.
template <class T, class L>
void SortBubbles(L& list);
