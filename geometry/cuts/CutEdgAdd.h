#pragma once
// The body of CutEdg::AddCutThresh, for the sources that inline it:
// CutEdg.cpp itself and the crossing of two lines, which adds two cuts a
// crossing. Include only from .cpp files.

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/cuts/CutEdg.h"

namespace cutedg_detail {

template <class T>
inline bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// CheckDuplicated's body, inlined into AddCut, which asks it of every cut.
template <class T>
[[gnu::always_inline]] inline int FindDuplicate(const Container<SegCut<T, Vec3<T>>>& cuts, int& insertAt,
                                                const Vec3<T>& p, T t, T tol) {
  // One pass reads each cut once for both answers (a dense offset's lists
  // hold dozens of cuts, each behind a pointer).
  insertAt = -1;
  int dup = -1;
  int i = 0;
  for (; i < cuts.count; ++i) {
    const SegCut<T, Vec3<T>>& c = *cuts.items[i];
    if (insertAt < 0 && !(c.t < t)) insertAt = i;
    if (tol > T(0) && Near(c.pos, p, tol)) {
      dup = i;
      break;
    }
  }
  if (insertAt < 0) {
    while (i < cuts.count && cuts.items[i]->t < t) ++i;
    insertAt = i;
  }
  return dup;
}

}  // namespace cutedg_detail

template <class T>
template <class E>
inline int CutEdg<T>::AddCut(const Cut& cut, T tol, const E& ends) {
  if (!std::isfinite(cut.t) || !std::isfinite(cut.pos.x) || !std::isfinite(cut.pos.y) ||
      !std::isfinite(cut.pos.z))
    return -1;
  auto endCut = [this](const Vec3<T>& p, T t) {
    Cut c;
    c.t = t;
    c.pos = p;
    c.side = -1;
    c.dist = std::numeric_limits<T>::max();
    c.pnt = -1;
    c.count = 1;
    return NewCut(c);
  };
  if (tol > T(0) && ends.Open()) {
    const Vec3<T> s = ends.Start();
    if (cutedg_detail::Near(cut.pos, s, tol)) {
      const T st = ends.StartT();
      if (cuts.count > 0 && cuts.items[0]->t == st) return 0;
      cuts.items = InsertItemToCont(cuts.items, cuts.count, cuts.capacity, endCut(s, st), 0, 16);
      return 0;
    }
    const Vec3<T> e = ends.End();
    if (cutedg_detail::Near(cut.pos, e, tol)) {
      const T et = ends.EndT();
      if (cuts.count > 0 && cuts.items[cuts.count - 1]->t == et) return cuts.count - 1;
      cuts.items = MoveItemToCont(cuts.items, cuts.count, cuts.capacity, endCut(e, et), 16);
      return cuts.count - 1;
    }
  }
  int at = 0;
  const int dup = cutedg_detail::FindDuplicate(cuts, at, cut.pos, cut.t, tol);
  if (dup >= 0) {
    ++cuts.items[dup]->count;
    return dup;
  }
  Cut* const made = NewCut(cut);
  if (cuts.count < cuts.capacity) {
    // The list has room (lists keep theirs between runs): the cuts after
    // at, seldom more than a few, move up by a plain loop, not a call.
    for (int k = cuts.count; k > at; --k) cuts.items[k] = cuts.items[k - 1];
    cuts.items[at] = made;
    ++cuts.count;
    return at;
  }
  cuts.items = InsertItemToCont(cuts.items, cuts.count, cuts.capacity, made, at, std::max(4, cuts.count));
  return at;
}

template <class T>
inline int CutEdg<T>::AddCutThreshInline(const Cut& cut, T tol, const Ends& ends) {
  struct Given {
    const Ends& e;
    bool Open() const { return e.open; }
    const Vec3<T>& Start() const { return e.start; }
    const Vec3<T>& End() const { return e.end; }
    T StartT() const { return e.startT; }
    T EndT() const { return e.endT; }
  };
  return AddCut(cut, tol, Given{ends});
}
