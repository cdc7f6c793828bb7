#include "geometry/surfaces/Iterator.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int kMaxIterations = 64;

// t[0..4] = the quarter points of [lo, hi], built by adding q again so that
// the inner points fall where the carried samples were taken.
template <class T>
void QuarterPoints(T* t, T lo, T hi) {
  const T q = (hi - lo) * T(0.25);
  t[0] = lo;
  t[1] = lo + q;
  t[2] = t[1] + q;
  t[3] = t[2] + q;
  t[4] = hi;
}

// The first index of the smallest dist among the five samples.
template <class T>
int BestOfFive(IterPosDistFunctor<T>* const* f) {
  int best = 0;
  for (int k = 1; k < 5; ++k) {
    if (f[k]->dist < f[best]->dist) best = k;
  }
  return best;
}

// Shrinks the bracket t[0..4] of the five samples around sample u, carrying
// over the samples that lie on the new grid and evaluating the others at
// its quarter points; t becomes the new grid.
template <class T>
void ShrinkAround(IterPosDistFunctor<T>* const* f, T* t, int u) {
  T lo = t[0];
  T hi = t[4];
  switch (u) {
    case 0:
      hi = t[1];
      f[4]->CopyResult(*f[1]);
      break;
    case 1:
      hi = t[2];
      f[4]->CopyResult(*f[2]);
      f[2]->CopyResult(*f[1]);
      break;
    case 2:
      lo = t[1];
      hi = t[3];
      f[0]->CopyResult(*f[1]);
      f[4]->CopyResult(*f[3]);
      break;
    case 3:
      lo = t[2];
      f[0]->CopyResult(*f[2]);
      f[2]->CopyResult(*f[3]);
      break;
    default:
      lo = t[3];
      f[0]->CopyResult(*f[3]);
      break;
  }
  QuarterPoints(t, lo, hi);
  f[1]->Calculate(t[1]);
  if (u == 0 || u == 4) f[2]->Calculate(t[2]);
  f[3]->Calculate(t[3]);
}

}  // namespace

template <class T>
bool Iterator<T>::Run5PntMin(IterPosDistFunctor<T>* const* f, T a, T b) {
  T t[5];
  QuarterPoints(t, a, b);
  for (int k = 0; k < 5; ++k) f[k]->Calculate(t[k]);
  if (!f[0]->IsInRange(*f[4])) return false;
  for (int it = 0; it < kMaxIterations; ++it) {
    ShrinkAround(f, t, BestOfFive(f));
    if (!f[0]->IsInRange(*f[4])) return false;
    if (!(t[3] - t[1] > T(0))) return true;
  }
  return true;
}

template <class T>
bool Iterator<T>::Iterate5PntMin(Container<Container<IterPosDistFunctor<T>>>& spans,
                                 const DynamicArray<T>& ts, T tol) {
  const int count = spans.count;
  DynamicArray<IterPosDistFunctor<T>* const*> span;
  DynamicArray<int> slot;
  span.ReAlloc(count);
  slot.ReAlloc(count);
  for (int k = 0; k < count; ++k) span.items[k] = spans.items[k]->items;
  int winner = -1;
  const bool found = count > 0 && Iterate5PntMin(span.items, ts.items, ts.items + 1, count, slot.items, tol, &winner);
  // The winner moves to the front; every other span is dropped.
  if (found && winner != 0) std::swap(spans.items[0], spans.items[winner]);
  while (spans.count > (found ? 1 : 0)) spans.DeleteLast();
  return found;
}

template <class T>
bool Iterator<T>::Iterate5PntMin(IterPosDistFunctor<T>* const* const* span, const T* lo, const T* hi,
                                 int count, int* slot, T tol, int* winner) {
  // slot[0 .. n) are the spans still in play; pruning span k moves the last
  // one into its place, as the Container form's DeleteFast does.
  int n = count;
  for (int k = 0; k < n; ++k) slot[k] = k;
  for (int k = n - 1; k >= 0; --k) {
    const int s = slot[k];
    IterPosDistFunctor<T>* const* f = span[s];
    f[0]->Calculate(lo[s]);
    f[4]->Calculate(hi[s]);
    if (!f[0]->IsInRange(*f[4])) {
      slot[k] = slot[--n];
      continue;
    }
    T t[5];
    QuarterPoints(t, lo[s], hi[s]);
    for (int i = 1; i < 4; ++i) f[i]->Calculate(t[i]);
  }
  if (n == 0) return false;

  for (int it = 0; it < kMaxIterations; ++it) {
    for (int k = n - 1; k >= 0; --k) {
      IterPosDistFunctor<T>* const* f = span[slot[k]];
      T t[5];
      for (int i = 0; i < 5; ++i) t[i] = f[i]->t;
      ShrinkAround(f, t, BestOfFive(f));
      if (t[1] == t[3]) break;
      if (!f[0]->IsInRange(*f[4])) {
        slot[k] = slot[--n];
        if (n == 0) return false;
      }
    }
    if (n == 1) {
      IterPosDistFunctor<T>* const* f = span[slot[0]];
      if (std::abs(f[3]->dist - f[1]->dist) <= tol) {
        *winner = slot[0];
        return true;
      }
    }
  }

  while (n > 1) {
    const IterPosDistFunctor<T>& first = *span[slot[0]][2];
    const IterPosDistFunctor<T>& last = *span[slot[n - 1]][2];
    if (!first.IsThisBetter(last)) slot[0] = slot[n - 1];
    --n;
  }
  *winner = slot[0];
  return true;
}

template <class T>
bool Iterator<T>::RunGrid25PntMin(IterPosDistFunctor2<T>* const* f, const Vec2<T>& lo, const Vec2<T>& hi) {
  T u[5];
  T v[5];
  QuarterPoints(u, lo.x, hi.x);
  QuarterPoints(v, lo.y, hi.y);
  for (int i = 0; i < 25; ++i) f[i]->Calculate(u[i % 5], v[i / 5]);
  for (int it = 0;;) {
    T best = std::numeric_limits<T>::max();
    int bestIndex = -1;
    // Edges along u (sample i and its u neighbour i + 1), then along v
    // (sample i and i + 5); of the two ends the lower only when the higher
    // is strictly farther.
    const auto consider = [&](int i, int j) {
      const T d = f[i]->CalculateEdgDist(*f[j]);
      if (d < best) {
        best = d;
        bestIndex = f[j]->dist > f[i]->dist ? i : j;
      }
    };
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 5; ++r) consider(5 * r + c, 5 * r + c + 1);
    }
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 5; ++c) consider(5 * r + c, 5 * r + c + 5);
    }
    if (bestIndex < 0) return false;

    // Each direction keeps the two quarters around the best sample's index
    // in it (one quarter at the border).
    const auto shrink = [](T* p, int k) {
      const T a = k == 0 ? p[0] : (k == 4 ? p[3] : p[k - 1]);
      const T b = k == 0 ? p[1] : (k == 4 ? p[4] : p[k + 1]);
      QuarterPoints(p, a, b);
    };
    shrink(u, bestIndex % 5);
    shrink(v, bestIndex / 5);
    for (int i = 0; i < 25; ++i) f[i]->Calculate(u[i % 5], v[i / 5]);
    if (!f[0]->IsInRange(*f[0], *f[4], *f[20], *f[24])) return false;
    ++it;
    if (it >= kMaxIterations || !(u[3] - u[1] > T(0) || v[3] - v[1] > T(0))) return true;
  }
}

template <class T>
bool Iterator<T>::RunValidBounday(IterValF<T>& lo, IterValF<T>& hi, IterValF<T>* const* w, T e) {
  if (lo.valid && hi.valid) return true;
  if (!lo.valid && !hi.valid) return false;
  if (w[0] != &lo) w[0]->Copy(lo);
  if (w[2] != &hi) w[2]->Copy(hi);
  for (int k = 0; k < kMaxIterations && w[2]->x - w[0]->x > e; ++k) {
    w[1]->Alloc((w[0]->x + w[2]->x) * T(0.5));
    if (w[1]->valid != w[0]->valid)
      w[2]->Copy(*w[1]);
    else
      w[0]->Copy(*w[1]);
  }
  if (lo.valid) {
    if (&hi != w[0]) hi.Copy(*w[0]);
  } else if (&lo != w[2]) {
    lo.Copy(*w[2]);
  }
  return true;
}

template <class T>
int Iterator<T>::Run3Value(IterValF<T>* const* w, T a, T b, T c, T d, T e) {
  w[0]->Alloc(a);
  w[2]->Alloc(b);
  const bool lowValid = w[0]->valid;
  const bool highValid = w[2]->valid;
  RunValidBounday(*w[0], *w[2], w, e);
  // The boundary search moves the work functors themselves, so the valid end
  // now holds the boundary point too; evaluated again where it started, it
  // lets the value search cover the whole valid part.
  if (lowValid && !highValid)
    w[0]->Alloc(a);
  else if (highValid && !lowValid)
    w[2]->Alloc(b);

  const auto matches = [c, d](const IterValF<T>& s) { return s.valid && std::abs(s.value - c) < d; };
  if (matches(*w[0])) return 0;
  if (matches(*w[2])) return 2;
  w[1]->Alloc((w[0]->x + w[2]->x) * T(0.5));
  for (int j = 0;; ++j) {
    if (matches(*w[1])) return 1;
    if (std::abs(w[1]->x - w[0]->x) < e) return 1;
    if (j > kMaxIterations - 1) return 1;
    if (std::abs(w[1]->x - w[2]->x) < e) return 1;
    if (!w[0]->valid) {
      if (!w[1]->valid || !w[2]->valid) return 1;
      w[0]->Copy(*w[1]);
    } else if (!w[1]->valid) {
      return 1;
    } else if (!w[2]->valid) {
      w[2]->Copy(*w[1]);
    } else {
      // Keep the half whose ends bracket c; "below" is value < c, so a NaN
      // value is never below.
      const bool b0 = w[0]->value < c;
      const bool b1 = w[1]->value < c;
      const bool b2 = w[2]->value < c;
      if (b0 && b1) {
        if (b2) return 2;
        w[0]->Copy(*w[1]);
      } else if (b0) {
        if (b2) return 1;
        w[2]->Copy(*w[1]);
      } else if (b1) {
        if (!b2) return 1;
        w[2]->Copy(*w[1]);
      } else {
        if (!b2) return 0;
        w[0]->Copy(*w[1]);
      }
    }
    w[1]->Alloc((w[0]->x + w[2]->x) * T(0.5));
  }
}

template class Iterator<double>;
template class Iterator<float>;
