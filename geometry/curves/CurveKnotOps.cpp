/*
 * Edits a control-point line and its knot vector together, one knot in or out. Insertion blends
 * neighbouring points, and removal solves the same blends backwards from both ends and then closes
 * the gap in the array. Both finish on periodic curves by copying changed points onto their twins
 * and, near the ends, rebuilding the outer knots; these steps use the new counts and so must come
 * last. Scratch arrays are sized for degrees up to 3.
 */
#include "geometry/curves/CurveKnotOps.h"

#include <type_traits>

#include "foundation/containers/ArrayGrowth.h"
#include "geometry/curves/CpCoords.h"

namespace {

template <class P>
int LineCount(const ObjectArray<P>& a) {
  return a.count;
}
template <class P, class G>
int LineCount(const GridMArrayU<P, G>& a) {
  return a.Count();
}
template <class P, class G>
int LineCount(const GridMArrayV<P, G>& a) {
  return a.Count();
}

// Tells removal whether it may shrink the point count itself; for a grid view the count stays as
// it is.
template <class A>
constexpr bool kIsArray = false;
template <class P>
constexpr bool kIsArray<ObjectArray<P>> = true;

}  // namespace

// Example with p = 2, K = 8 and interior knots 0, 0.3, 0.6, 1 at indexes 2 to 5: the right end
// becomes 1.3, 1.6 and the left end -0.7, -0.4. U[p] and U[K-1-p] are read as the period ends, so
// they must already be right.
template <class T>
void RefreshPeriodicKnots(BKnot<T>& U) {
  const int p = U.degree;
  const int K = U.count;
  T* u = U.items;
  const T a = u[p];
  const T b = u[K - 1 - p];
  for (int i = 0; i < p; ++i) u[K - p + i] = u[p + 1 + i] - a + b;
  for (int i = 0; i < p; ++i) u[i] = a - (b - u[K - 1 - 2 * p + i]);
}

template <class P>
void ArrayShiftRightEnd(ObjectArray<P>& a, int at, int by) {
  // Runs from the top down so that each item is read before its place is overwritten.
  for (int i = a.count - 1; i >= at + by; --i) a.items[i] = a.items[i - by];
}

template <class T, class P>
void InsertCurKnotFnc(ObjectArray<P>& pts, BKnot<T>& U, bool closed, const T& u, int growth) {
  using V = CpVec<P>;
  const int p = U.degree;
  const int k = U.FindBinTreeSpan(u);
  pts.AddEmptyM(growth);
  // The shift leaves indexes up to k alone, so the blends below still read the old points k - p to
  // k. Old point k now also stands at k + 1, where it survives the writes.
  ArrayShiftRightEnd(pts, k, 1);

  // Q_j = (1 - alpha) P[i-1] + alpha P[i], alpha = (u - U[i]) / (U[i+p] - U[i]),
  // i = k - p + 1 + j: all from the old points before any is written.
  V q[3];
  const T* kn = U.items;
  for (int j = 0; j < p; ++j) {
    const int i = k - p + 1 + j;
    // The nonempty span k lies inside U[i] .. U[i+p], so the divisor is positive. If U[i] already
    // equals u, alpha is 0 and the result is P[i-1].
    const T alpha = (u - kn[i]) / (kn[i + p] - kn[i]);
    q[j] = CpCoords(pts.items[i - 1]) * (T(1) - alpha) + CpCoords(pts.items[i]) * alpha;
  }
  for (int j = 0; j < p; ++j) SetCpCoords(pts.items[k - p + 1 + j], q[j]);

  // Going in after index k keeps the vector sorted and puts u behind any equal knots. U.items is
  // replaced here, so kn must not be used from now on.
  U.items = InsertItemToArray(U.items, U.count, U.capacity, k + 1, u, growth);

  if (!closed) return;
  WrapClosedCopies(pts, k - p + 1, k, p, pts.count);
  if (TouchesPeriodicEnds(k - p, p, U.count)) RefreshPeriodicKnots(U);
}

template <class T, class A>
int RemoveCurvKnotFnc(A& pts, BKnot<T>& U, int r, int s, int num, f_RemKnotFlag flags) {
  using P = std::remove_cvref_t<decltype(pts[0])>;
  using V = CpVec<P>;
  if (num <= 0) return 0;
  const int p = U.degree;
  const int K = U.count;
  const T* kn = U.items;
  const T u = kn[r];
  const int ord = p + 1;
  const int n = K - p - 2;
  // Index of the first point to drop. For a cubic with r = 4 and s = 1 it is (8 - 1 - 3) / 2 = 2,
  // the middle of the affected points 1 to 3.
  const int fout = (2 * r - s - p) / 2;
  int first = r - p;
  int last = r - s;

  // temp holds the points solved from both ends towards the middle (A5.8):
  // temp[0] and temp[last + 1 - off] are the untouched neighbours.
  V temp[2 * 3 + 2];
  for (int t = 0; t < num; ++t) {
    const int off = first - 1;
    temp[0] = CpCoords(pts[off]);
    temp[last + 1 - off] = CpCoords(pts[last + 1]);
    int i = first;
    int j = last;
    int ii = 1;
    int jj = last - off;
    while (j - i > t) {
      const T ai = (u - kn[i]) / (kn[i + ord + t] - kn[i]);
      const T aj = (u - kn[j - t]) / (kn[j + ord] - kn[j - t]);
      // Insertion's blend solved for its unknown point: the left side works from the neighbour
      // before, the right side from the one after. With an even degree and a simple knot the two
      // sides meet without a middle point, and the compaction below keeps the right-hand result.
      temp[ii] = (CpCoords(pts[i]) - temp[ii - 1] * (T(1) - ai)) / ai;
      temp[jj] = (CpCoords(pts[j]) - temp[jj + 1] * aj) / (T(1) - aj);
      ++i;
      ++ii;
      --j;
      --jj;
    }
    if (flags & RemKnotPoints) {
      i = first;
      j = last;
      while (j - i > t) {
        SetCpCoords(pts[i], temp[i - off]);
        SetCpCoords(pts[j], temp[j - off]);
        ++i;
        --j;
      }
    }
    --first;
    ++last;
  }

  // The first write goes to r + 1 - num, so r must be the last of equal knots. With RemKnotPoints
  // alone U is left intact, and further lines can be processed against the same knots.
  if (flags & RemKnotKnots) {
    for (int k = r + 1; k < K; ++k) U.items[k - num] = U.items[k];
    U.count -= num;
  }

  int M = LineCount(pts);
  if (flags & RemKnotPoints) {
    int i = fout;
    int j = fout;
    for (int k = 1; k < num; ++k) {
      if (k % 2 == 1)
        ++i;
      else
        --j;
    }
    // n is the last point index before removal. In the cubic example points 3 and 4 move to 2 and
    // 3; in a grid view the last place keeps its stale value.
    for (int k = i + 1; k <= n; ++k) pts[j++] = pts[k];
    if constexpr (kIsArray<A>) pts.count -= num;
    M -= num;
  }

  // No closed flag is passed: unequal knots 0 and p mark a periodic vector, as a clamped one
  // starts with p + 1 equal knots. After compaction the rewritten points lie within this range,
  // and M leaves out the stale places.
  if (U.items[0] != U.items[p] && (flags & RemKnotPoints)) {
    WrapClosedCopies(pts, r - p - 1, r - 2, p, M);
  }
  if (U.items[0] != U.items[p] && (flags & RemKnotKnots) && TouchesPeriodicEnds(r - p - 1, p, U.count)) {
    RefreshPeriodicKnots(U);
  }
  return num;
}

// The templates are defined in this source file, so other files can link only against the
// combinations listed here. A new point kind or view needs its own entry.
#define ZARVO_CURVE_KNOT_OPS(T)                                                                        \
  template void RefreshPeriodicKnots<T>(BKnot<T>&);                                                    \
  template void ArrayShiftRightEnd<PntP<T>>(ObjectArray<PntP<T>>&, int, int);                          \
  template void ArrayShiftRightEnd<PntPw<T>>(ObjectArray<PntPw<T>>&, int, int);                        \
  template void InsertCurKnotFnc<T, PntP<T>>(ObjectArray<PntP<T>>&, BKnot<T>&, bool, const T&, int);   \
  template void InsertCurKnotFnc<T, PntPw<T>>(ObjectArray<PntPw<T>>&, BKnot<T>&, bool, const T&, int); \
  template int RemoveCurvKnotFnc<T, ObjectArray<PntP<T>>>(ObjectArray<PntP<T>>&, BKnot<T>&, int, int,  \
                                                          int, f_RemKnotFlag);                         \
  template int RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>>(ObjectArray<PntPw<T>>&, BKnot<T>&, int,     \
                                                           int, int, f_RemKnotFlag);                   \
  template int RemoveCurvKnotFnc<T, GridMArrayU<PntP<T>, ObjectGrid<PntP<T>>>>(                        \
      GridMArrayU<PntP<T>, ObjectGrid<PntP<T>>>&, BKnot<T>&, int, int, int, f_RemKnotFlag);            \
  template int RemoveCurvKnotFnc<T, GridMArrayV<PntP<T>, ObjectGrid<PntP<T>>>>(                        \
      GridMArrayV<PntP<T>, ObjectGrid<PntP<T>>>&, BKnot<T>&, int, int, int, f_RemKnotFlag);            \
  template int RemoveCurvKnotFnc<T, GridMArrayU<PntPw<T>, ObjectGrid<PntPw<T>>>>(                      \
      GridMArrayU<PntPw<T>, ObjectGrid<PntPw<T>>>&, BKnot<T>&, int, int, int, f_RemKnotFlag);          \
  template int RemoveCurvKnotFnc<T, GridMArrayV<PntPw<T>, ObjectGrid<PntPw<T>>>>(                      \
      GridMArrayV<PntPw<T>, ObjectGrid<PntPw<T>>>&, BKnot<T>&, int, int, int, f_RemKnotFlag);

ZARVO_CURVE_KNOT_OPS(double)
ZARVO_CURVE_KNOT_OPS(float)
