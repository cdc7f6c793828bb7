#include "geometry/cuts/BubblePieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/sorting/SortArray.h"
#include "geometry/curves/BaseSegment.h"

namespace {

template <class T>
Bubble2Pnt<T>& At(Container<Bubble2Pnt<T>>& l, int i) {
  return *l.items[i];
}
template <class T>
Bubble2Pnt<T>& At(DynamicArray<Bubble2Pnt<T>>& l, int i) {
  return l.items[i];
}

template <class T>
void Append(Container<Bubble2Pnt<T>>& l, Bubble2Pnt<T>* p, int step) {
  l.items = MoveItemToCont(l.items, l.count, l.capacity, p, step);
}
template <class T>
void Append(DynamicArray<Bubble2Pnt<T>>& l, Bubble2Pnt<T>* p, int step) {
  l.Add(*p, step);
  delete p;
}

template <class T>
void Clear(Container<Bubble2Pnt<T>>& l) {
  l.Reset();
}
template <class T>
void Clear(DynamicArray<Bubble2Pnt<T>>& l) {
  l.Reset();
}

template <class T>
void Sort(Container<Bubble2Pnt<T>>& l) {
  if (l.count > 1) SortCont(l.items, 0, l.count - 1);
}
template <class T>
void Sort(DynamicArray<Bubble2Pnt<T>>& l) {
  if (l.count > 1) SortArray(l.items, 0, l.count - 1);
}

// Keeps the first n pieces, dropping the rest.
template <class T>
void Truncate(Container<Bubble2Pnt<T>>& l, int n) {
  while (l.count > n) l.DeleteLast();
}
template <class T>
void Truncate(DynamicArray<Bubble2Pnt<T>>& l, int n) {
  l.count = n;
}

template <class T>
void MoveDown(Container<Bubble2Pnt<T>>& l, int from, int to) {
  std::swap(l.items[from], l.items[to]);
}
template <class T>
void MoveDown(DynamicArray<Bubble2Pnt<T>>& l, int from, int to) {
  l.items[to] = l.items[from];
}

// The components in which BubblesTouch measures piece p's distances: space (-1),
// or the plane of its axis, as 3 xpaxis + ypaxis.
template <class T>
int TouchView(const Bubble2Pnt<T>& p, bool inSpace) {
  return inSpace || !IsPrincipalAxis(p.axis) ? -1 : 3 * xpaxis[p.axis] + ypaxis[p.axis];
}

// Of the components BubblesTouch measures in view, the one along which the finite
// centres of list spread most: a touch query's window on it then holds few
// pieces, where one on a component the pieces share (a curve running along
// another axis) would hold them all.
template <class T, class L>
int KeyComponent(L& list, int view) {
  int comps[3] = {0, 1, 2};
  int n = 3;
  if (view >= 0) {
    comps[0] = view / 3;
    comps[1] = view % 3;
    n = 2;
  }
  T lo[3], hi[3];
  for (int c = 0; c < n; ++c) {
    lo[c] = std::numeric_limits<T>::max();
    hi[c] = std::numeric_limits<T>::lowest();
  }
  for (int k = 0; k < list.count; ++k) {
    const Bubble2Pnt<T>& q = At(list, k);
    for (int c = 0; c < n; ++c) {
      const T v = q.centre[comps[c]];
      if (!std::isfinite(v)) continue;
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
  }
  int best = 0;
  for (int c = 1; c < n; ++c)
    if (hi[c] - lo[c] > hi[best] - lo[best]) best = c;
  return comps[best];
}

// The pieces of a list sorted by one centre coordinate, for the touch
// queries of Prune: two bubbles touch only when that coordinate differs by
// no more than their radii together. Pieces that touch nothing (a centre
// coordinate or radius that is not finite or not a number) are left out.
template <class T>
struct TouchIndex {
  std::vector<std::pair<T, int>> keys;
  T maxRadius = T(0);
};

template <class T, class L>
void BuildTouchIndex(TouchIndex<T>& idx, L& list, int comp) {
  idx.keys.clear();
  idx.maxRadius = T(0);
  for (int k = 0; k < list.count; ++k) {
    const Bubble2Pnt<T>& q = At(list, k);
    const T key = q.centre[comp];
    if (!std::isfinite(key) || std::isnan(q.radius)) continue;
    idx.keys.emplace_back(key, k);
    idx.maxRadius = std::max(idx.maxRadius, q.radius);
  }
  std::sort(idx.keys.begin(), idx.keys.end());
}

// Whether p touches a piece of list, asked through its index: the same
// answer as trying every piece, from the pieces whose key lies within p's
// reach. The reach is widened a little for the rounding of the distance.
template <class T, class L>
bool TouchesAny(const Bubble2Pnt<T>& p, L& list, const TouchIndex<T>& idx, int comp, bool inSpace) {
  const T kp = p.centre[comp];
  if (!std::isfinite(kp)) return false;
  const T reach = (p.radius + idx.maxRadius) * T(1 + 1e-6) + std::sqrt(std::numeric_limits<T>::min());
  auto first = idx.keys.begin(), last = idx.keys.end();
  if (std::isfinite(reach)) {
    first = std::lower_bound(idx.keys.begin(), idx.keys.end(), std::make_pair(kp - reach, -1));
  } else if (std::isnan(reach)) {
    return false;
  }
  for (auto it = first; it != last; ++it) {
    if (std::isfinite(reach) && it->first > kp + reach) break;
    if (BubblesTouch(p, At(list, it->second), inSpace)) return true;
  }
  return false;
}

template <class T, class L>
void Prune(L& from, L& against, bool inSpace) {
  if (from.count == 0) return;
  // Long lists are searched through an index on one coordinate, so that a
  // round costs about n log n instead of n times m; that needs one view for
  // all pieces of from.
  const int view = TouchView(At(from, 0), inSpace);
  bool indexed = static_cast<long>(from.count) * against.count > 4096;
  for (int i = 1; i < from.count && indexed; ++i) indexed = TouchView(At(from, i), inSpace) == view;
  thread_local TouchIndex<T> idx;
  const int comp = indexed ? KeyComponent<T>(against, view) : 0;
  if (indexed) BuildTouchIndex(idx, against, comp);
  for (int i = 0; i < from.count;) {
    bool any = false;
    if (indexed) {
      any = TouchesAny(At(from, i), against, idx, comp, inSpace);
    } else {
      for (int k = 0; k < against.count && !any; ++k) any = BubblesTouch(At(from, i), At(against, k), inSpace);
    }
    if (any) {
      ++i;
      continue;
    }
    const int last = from.count - 1;
    if (i != last) MoveDown(from, last, i);
    Truncate(from, last);
  }
}

}  // namespace

template <class T, class L>
void InitializeBubbles(L& list, T& minRadius, const BaseSegment<T>& seg, T a, T b, e_PAxis axis) {
  Clear(list);
  auto* p = new Bubble2Pnt<T>;
  p->t0 = a;
  p->t1 = b;
  seg.CalcPnt(p->p0, a);
  seg.CalcPnt(p->p1, b);
  p->Set2Pnt(p->p0, p->p1, axis);
  minRadius = p->radius;
  Append(list, p, 1);
}

template <class T, class L>
void DivideBubbles(L& list, T& minRadius, const BaseSegment<T>& seg) {
  const int n = list.count;
  for (int i = 0; i < n; ++i) {
    Bubble2Pnt<T>& piece = At(list, i);
    const T m = (piece.t0 + piece.t1) * T(0.5);
    Vec3<T> p;
    seg.CalcPnt(p, m);
    // The list may move its storage while appending: take the half first.
    Append(list, piece.Divide(p, m, minRadius), 2 * n);
  }
}

template <class T, class L>
void ReduceBubbles(L& a, L& b, bool inSpace) {
  Prune<T>(a, b, inSpace);
  Prune<T>(b, a, inSpace);
}

template <class T, class L>
void SortBubbles(L& list) {
  Sort(list);
  if (list.count == 0) return;
  int cur = 0;
  for (int i = 1; i < list.count; ++i) {
    Bubble2Pnt<T>& c = At(list, cur);
    Bubble2Pnt<T>& p = At(list, i);
    if (p.t0 <= c.t1 + T(kPieceMergeGap)) {
      c.t1 = p.t1;
      c.p1 = p.p1;
      c.Set2Pnt(c.p0, c.p1, static_cast<e_PAxis>(c.axis));
    } else {
      ++cur;
      if (cur != i) MoveDown(list, i, cur);
    }
  }
  Truncate(list, cur + 1);
}

#define ZARVO_PIECES(T, L)                                                                       \
  template void InitializeBubbles<T, L>(L&, T&, const BaseSegment<T>&, T, T, e_PAxis);            \
  template void DivideBubbles<T, L>(L&, T&, const BaseSegment<T>&);                               \
  template void ReduceBubbles<T, L>(L&, L&, bool);                                                 \
  template void SortBubbles<T, L>(L&);

ZARVO_PIECES(double, Container<Bubble2Pnt<double>>)
ZARVO_PIECES(double, DynamicArray<Bubble2Pnt<double>>)
ZARVO_PIECES(float, Container<Bubble2Pnt<float>>)
ZARVO_PIECES(float, DynamicArray<Bubble2Pnt<float>>)
#undef ZARVO_PIECES
