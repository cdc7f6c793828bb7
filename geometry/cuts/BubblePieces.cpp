#include "geometry/cuts/BubblePieces.h"

#include <cmath>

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

template <class T>
bool Touch(const Bubble2Pnt<T>& p, const Bubble2Pnt<T>& q, bool inSpace) {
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

template <class T, class L>
void Prune(L& from, L& against, bool inSpace) {
  for (int i = 0; i < from.count;) {
    bool any = false;
    for (int k = 0; k < against.count && !any; ++k) any = Touch(At(from, i), At(against, k), inSpace);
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
