/*
 * Builds, stores, reshapes and samples knot vectors of degree 0 to 3. Layouts allocate a fresh
 * buffer, fill the knots and set the degree; the record reader accepts values only after checking
 * degree, finiteness and order, because the span search and the basis functions index by them
 * unchecked. Parameter sets start from the peak of each control point's basis function, kept in a
 * per-thread memo, and can then be snapped onto the knots. The insertion lists walk two ascending
 * vectors in step to find the knots one lacks. Closed vectors run through most of this as one
 * period plus p continued knots at each end.
 */
#include "geometry/curves/BKnot.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/ArraySearch.h"
#include "foundation/containers/ElementPool.h"
#include "foundation/text/DebugLog.h"
#include "foundation/text/DynamicString.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/StoredScalar.h"

// ------------------------------------------------------- construction, record

template <class T>
BKnot<T>::BKnot(const BKnot& k, const CmdRev&) : DynamicArray<T>(k), degree(k.degree) {
  // Needs the degree already copied by the initializer list: the mirror range is read at U[p] and
  // U[K-1-p].
  Reverse();
}

template <class T>
BKnot<T>& BKnot<T>::operator=(const BKnot& src) {
  // The source's kind is known here: no cast to ask it (every segment copy
  // comes through here).
  if (&src == this) return *this;
  degree = src.degree;
  // AddArray appends, so the count is cleared first to make this a replacement.
  count = 0;
  this->AddArray(src);
  return *this;
}

template <class T>
BKnot<T>& BKnot<T>::operator=(const DynamicArray<T>& src) {
  if (&src == this) return *this;
  const auto* k = dynamic_cast<const BKnot*>(&src);
  degree = k ? k->degree : 0;
  count = 0;
  this->AddArray(src);
  return *this;
}

template <class T>
void BKnot<T>::Reset() {
  count = 0;
  degree = 0;
}

template <class T>
bool BKnot<T>::Export(MemBlockW& out) const {
  // Taken as an int32 of its own so that the record's first field has a fixed width.
  const std::int32_t p = degree;
  if (!out.WriteNextRaw(&p, sizeof p)) return false;
  if constexpr (sizeof(T) == sizeof(double)) {
    return ArrayExport(*this, out);
  } else {
    // The record holds 64-bit knots whatever the scalar: the float twin
    // widens each value, so both write the same bytes for the same knots.
    const std::int32_t n = count;
    if (!out.WriteNext(n)) return false;
    for (int i = 0; i < count; ++i)
      if (!out.WriteNext(static_cast<double>(items[i]))) return false;
    return true;
  }
}

template <class T>
bool BKnot<T>::Import(MemBlockR& in, double /*version*/) {
  // The degree waits in a local until the values are read, because the Reset on the way would set
  // it back to 0.
  std::int32_t p = 0;
  if (!in.ReadNextRaw(&p, sizeof p)) {
    Reset();
    return false;
  }
  if constexpr (sizeof(T) == sizeof(double)) {
    if (!ArrayImport(*this, items, in)) return false;  // Reset has run: degree 0
  } else {
    // 64-bit knots narrowed to the scalar; a value beyond its range turns
    // infinite and is refused below with the others.
    Reset();
    std::int32_t n = 0;
    // The size is tested before allocating, so a damaged count cannot ask for a huge buffer: n =
    // 10 needs 80 bytes left. The negative test comes first, since the cast would turn -1 into a
    // huge unsigned number.
    if (!in.ReadNext(n) || n < 0 || static_cast<std::uint64_t>(n) * 8u > in.Remaining()) return false;
    this->ReAlloc(n);
    for (int i = 0; i < n; ++i) {
      double v = 0;
      if (!in.ReadNext(v)) {
        Reset();
        return false;
      }
      items[i] = NarrowStored<T>(v);
    }
  }
  // The degree must be in range before IsSoundKnot runs, as that computes 2p + 2 and indexes with
  // p.
  bool ok = p >= 0 && p <= 3;
  if (ok) {
    degree = p;
    ok = IsSoundKnot();
  }
  if (!ok) {
    Reset();
    return false;
  }
  return true;
}

template <class T>
bool BKnot<T>::IsSoundKnot() const {
  const int p = degree;
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(items[i]) || (i > 0 && !(items[i - 1] <= items[i]))) return false;
  }
  // An end knot of a valid vector repeated more than p + 1 times leaves
  // the first or last span empty: the span search lands there at the range
  // ends and the basis values become 0/0. (A shorter vector is no curve;
  // the segment readers judge its size against their control points.)
  if (p >= 0 && count >= 2 * p + 2) return items[p] < items[p + 1] && items[count - p - 2] < items[count - p - 1];
  return true;
}

template <class T>
bool BKnot<T>::IsEqualKnot(const BKnot& k) const {
  if (count != k.count || degree != k.degree) return false;
  for (int i = 0; i < count; ++i) {
    if (!(items[i] == k.items[i])) return false;
  }
  return true;
}

// ------------------------------------------------------------------ layouts

template <class T>
void BKnot<T>::AllocFresh(int n) {
  // The old values are not wanted, so the buffer is given back before the new one is allocated.
  // Pointer, capacity and count are cleared together, which leaves ReAlloc an empty array with
  // nothing to carry over.
  if (this->capacity > 0) ElementPool::ArrayFree(static_cast<void*>(items));
  items = nullptr;
  this->capacity = 0;
  count = 0;
  this->ReAlloc(n);
}

template <class T>
void BKnot<T>::AllocDefKnot(int p, bool closed, int n) {
  // K = n + p + 1 in both layouts. An open cubic with n = 5 gets 0 0 0 0 1 2 2 2 2, scaled to 0 0
  // 0 0 0.5 1 1 1 1; a closed quadratic with n = 5 gets -2 .. 5, whose range [0, 3] is then mapped
  // onto [0, 1].
  const int k = p + n + 1;
  AllocFresh(k);
  degree = p;
  // Open: clamp(j - p, 0, n - p) is p + 1 zeros, 1 .. n - p - 1, then p + 1
  // times n - p; the clamp keeps a short n inside the buffer.
  for (int j = 0; j < k; ++j) {
    int v = j - p;
    if (!closed) {
      // The upper limit goes first: should n - p be negative, the lower one still brings the knot
      // back to 0.
      if (v > n - p) v = n - p;
      if (v < 0) v = 0;
    }
    items[j] = T(v);
  }
  ScaleParamRange(T(0), T(1), closed);
}

template <class T>
void BKnot<T>::AllocKnotEq98(const DynamicArray<T>& params, int m, int preq, bool closed, bool startDer,
                             bool endDer) {
  const int sd = startDer ? 1 : 0;
  const int ed = endDer ? 1 : 0;
  // j is the number of distinct control points, and the degree stays below it. A closed vector
  // gets p more knots to continue the period, so K = j + 2p + 1 instead of j + p + 1.
  const int j = m + sd + ed;
  const int c = j == 2 ? 1 : (j == 3 ? 2 : 3);
  const int p = preq < 2 ? c : (preq < c ? preq : c);
  const int d = closed ? p : 0;
  AllocFresh(j + d + p + 1);
  degree = p;
  const int k = count;
  if (closed) {
    if (params.count < j + 1) {
      count = 0;
      return;
    }
    // The parameters themselves become the knots of one period, and the p outer knots on each side
    // are copied from the opposite end. With p = 2, j = 4 and params 0, 0.2, 0.5, 0.8, 1 the left
    // pair is -0.5, -0.2 and the right pair 1.2, 1.5. The sums leave out the range start, so
    // params[0] has to be 0.
    for (int i = 0; i <= j; ++i) items[p + i] = params[i];
    for (int q = 0; q < p; ++q) {
      items[q] = items[j + q] - items[j + p];
      items[j + p + 1 + q] = items[j + p] + items[p + 1 + q];
    }
    return;
  }
  if (params.count < m) {
    count = 0;
    return;
  }
  // Each interior knot is the mean of p consecutive parameters. Five points of degree 3 without
  // end derivatives have one, U[4] = (t1 + t2 + t3) / 3. A start derivative begins the averages at
  // t0 and moves them one place up, an end derivative adds one more at the far end.
  for (int l = startDer ? 0 : 1; l <= m - 1 + ed - p; ++l) {
    T sum = T(0);
    for (int i = l; i < l + p; ++i) sum += params[i];
    items[l + p + sd] = sum / T(p);
  }
  for (int i = 0; i <= p && i < k; ++i) items[i] = T(0);
  for (int i = k - 1 - p; i < k; ++i) {
    if (i >= 0) items[i] = T(1);
  }
}

template <class T>
void BKnot<T>::AllocKnotEq969(const DynamicArray<T>& params, int n, int p) {
  const int k = n + p + 2;
  AllocFresh(k);
  degree = p;
  // Fills everything with the clamped ends first, so the early return below still leaves ascending
  // knots.
  for (int i = 0; i < k; ++i) items[i] = i <= p ? T(0) : T(1);
  const int c = params.count;
  if (n - p < 1 || c < 2) return;
  // d is the number of parameters per span, and knot j is interpolated at position j d. With c =
  // 10, n = 5, p = 3, d is 10/3: j = 1 gives i = 3, alpha = 1/3 and U[4] = params[3] / 3 + 2
  // params[2] / 3.
  const T d = T(c) / T(n - p + 1);
  for (int j = 1; j <= n - p; ++j) {
    int i = static_cast<int>(std::floor(T(j) * d));
    const T alpha = T(j) * d - T(i);
    if (i < 1) i = 1;  // too few parameters: stay inside them
    if (i > c - 1) i = c - 1;
    items[p + j] = alpha * params[i] + (T(1) - alpha) * params[i - 1];
  }
}

// ---------------------------------------------------------------- reshaping

template <class T>
void BKnot<T>::ScaleParamRange(T a, T b, bool closed) {
  if (!IsValid()) return;
  const int p = degree;
  const int k = count;
  const T s = items[p];
  const T e = items[k - 1 - p];
  if (s == a && e == b) return;
  if (s == e) return;  // empty range: no factor to scale by
  const T factor = (b - a) / (e - s);
  const T shift = s + (a - s);
  // Moves the range start to 0, scales, then moves it to a: from [2, 6] to [0, 1] the factor is
  // 1/4 and knot 3 becomes 0.25. Rounding can leave equal end knots slightly off, so the open case
  // writes a and b outright.
  for (int i = 0; i < k; ++i) items[i] -= s;
  for (int i = 0; i < k; ++i) items[i] *= factor;
  for (int i = 0; i < k; ++i) items[i] += shift;
  if (closed) {
    for (int q = 0; q < p; ++q) {
      // The left outer knots repeat the spacing before the range end, the right ones the spacing
      // after its start. With -2 .. 5, p = 2, mapped onto [0, 1], they become -2/3, -1/3 and 4/3,
      // 5/3.
      items[q] = a - (items[k - 1 - p] - items[k - 1 - 2 * p + q]);
      items[k - p + q] = (items[p + 1 + q] - items[p]) + b;
    }
  } else {
    for (int q = 0; q <= p; ++q) {
      items[q] = a;
      items[k - 1 - q] = b;
    }
  }
}

template <class T>
void BKnot<T>::Reverse() {
  if (count < 2 || !IsValid()) return;
  // Read before the values move. Reversing makes the order descending and negating makes it
  // ascending again: 0 0 0 0.2 1 1 1 becomes 0 0 0 0.8 1 1 1.
  const T se = StartT() + EndT();
  DynamicArray<T>::Reverse();
  for (int i = 0; i < count; ++i) items[i] = -items[i] + se;
}

template <class T>
DynamicArray<T>& BKnot<T>::ShiftBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

template <class T>
void BKnot<T>::ShiftClosed(int s) {
  if (s <= 0 || !IsValid()) return;
  DynamicArray<T>& shifted = ShiftBuffM_Reset();
  shifted.ReAlloc(count);
  // Goes through the scratch array because CalcOverlapT reads knots that writing in place would
  // already have replaced.
  for (int i = 0; i < count; ++i) shifted[i] = CalcOverlapT(s + i);
  for (int i = 0; i < count; ++i) items[i] = shifted[i];
}

template <class T>
T BKnot<T>::CalcOverlapT(int i) const {
  const int p = degree;
  const int period = count - 1 - 2 * p;  // knots per period
  if (period <= 0 || p < 0) return count > 0 ? items[i < 0 ? 0 : (i < count ? i : count - 1)] : T(0);
  // U[p+1] .. U[p+period] stand for one period; q counts whole periods from there and the
  // remainder picks the knot. For -2 .. 5 with p = 2 the period is 3 knots of total length 3, so i
  // = 9 gives q = 2, remainder 0 and 2 * 3 + U[3] = 7.
  const int q = (i - p - 1) / period;  // rounds toward zero
  if (q == 0) return items[i];
  return T(q) * (items[count - 1 - p] - items[p]) + items[p + 1 + (i - p - 1) % period];
}

template <class T>
bool BKnot<T>::RoundNumErr(const BKnot& ref, T tol) {
  bool changed = false;
  int i = 0;
  int j = 0;
  while (i < count && j < ref.count) {
    const T v = items[i];
    const T r = ref.items[j];
    // A match uses up one knot on each side, so a double knot is snapped twice only if ref holds
    // the value twice. Without a match the smaller side moves on, which relies on both vectors
    // ascending.
    if (r - tol < v && v < r + tol) {
      if (v != r) changed = true;
      items[i] = r;
      ++i;
      ++j;
    } else if (v < r) {
      ++i;
    } else {
      ++j;
    }
  }
  return changed;
}

// -------------------------------------------------- span search, validity

template <class T>
int BKnot<T>::FindSpanFrom(T u, int hint) const {
  if (!IsValid()) return -1;
  const int p = degree;
  const int n = count - p - 1;
  // The ends, and a NaN, keep the search's own answers.
  if (hint >= p && hint < n && u > items[p] && u < items[n] && items[hint] <= u) {
    if (u < items[hint + 1]) return hint;
    // Here u is at or above U[hint+1], as the test before failed. The bound on hint + 1 keeps hint
    // + 2 from passing the end knot.
    if (hint + 1 < n && u < items[hint + 2]) return hint + 1;
  }
  return FindSpan(u);
}

template <class T>
void BKnot<T>::CalcCpSpans(StaticArray<int, 4, 4>& out, int i) const {
  out.count = 0;
  const int p = degree;
  const int n = count - 2 * p - 1;
  for (int s = i; s <= i + p; ++s) {
    if (s < 0 || s + 1 >= count || items[s] == items[s + 1]) continue;
    int m = s;
    // Spans outside p .. p + n - 1 are moved by whole periods. With -2 .. 5 and p = 2, n is 3 and
    // control point 0 acts on spans 0, 1, 2, which become 3, 4, 2. Adding 2n keeps the remainder
    // from going negative. When n is small two spans can land on one, hence the search for
    // duplicates.
    if (n > 0) {
      if (m < p)
        m = p + (m - p + 2 * n) % n;
      else if (m > p + n - 1)
        m = p + (m - p - n) % n;
    }
    bool seen = false;
    for (int k = 0; k < out.count; ++k) seen = seen || out.items[k] == m;
    if (!seen && out.count < 4) out.items[out.count++] = m;
  }
}

// ------------------------------------------------------------ parameter sets

template <class T>
T BKnot<T>::CalcFastIsoClosedT(int i) const {
  // The copy's mean lies one period later, inside the range: for -2 .. 5 with p = 2 it is (2 + 3)
  // / 2 = 2.5, where control point 0 itself would give -0.5.
  if (i == 0) i = count - 2 * degree - 1;
  T sum = T(0);
  for (int k = i + 1; k <= i + degree; ++k) sum += items[k];
  return sum / T(degree);
}

template <class T>
T BKnot<T>::CalcNearestRawT(int i, bool closed) const {
  const int p = degree;
  if (!closed) {
    if (i == 0) return items[p];
    if (i == count - p - 2) return items[count - 1 - p];
  }
  T x[5];
  T f[5];
  x[0] = items[i + 1];
  x[4] = items[i + p];
  BasisFun(i, x[0], *this, f[0]);
  BasisFun(i, x[4], *this, f[4]);
  // Three inner quarter points of [x0, x4], each the previous plus a
  // quarter, evaluated; then the first of the largest values.
  auto inner = [&]() {
    const T q = (x[4] - x[0]) * T(0.25);
    for (int k = 1; k <= 3; ++k) {
      x[k] = x[k - 1] + q;
      BasisFun(i, x[k], *this, f[k]);
    }
    int best = 0;
    for (int k = 1; k < 5; ++k) {
      if (f[k] > f[best]) best = k;
    }
    return best;
  };
  int best = inner();
  // A best sample in the middle halves the bracket, one at an end quarters it: from [0, 1] a peak
  // at 0.5 leaves [0.25, 0.75], one at 0 leaves [0, 0.25]. It stops once the inner samples
  // coincide, which for degree 1 is at once, since U[i+1] is then also U[i+p].
  for (int step = 0; step < 65 && x[3] - x[1] > T(0); ++step) {
    // The best sample's neighbourhood, its ends keeping their known values.
    static constexpr int kLo[5] = {0, 0, 1, 2, 3};
    static constexpr int kHi[5] = {1, 2, 3, 4, 4};
    const T lo = x[kLo[best]];
    const T flo = f[kLo[best]];
    const T hi = x[kHi[best]];
    const T fhi = f[kHi[best]];
    x[0] = lo;
    f[0] = flo;
    x[4] = hi;
    f[4] = fhi;
    best = inner();
  }
  return x[best];
}

namespace {

// The peaks CalcNearestRawT finds for control points 0 .. m of one knot
// vector, kept per thread for the last vector asked about. Each peak costs a
// search of some 150 basis evaluations, and the surfaces of one object are
// mostly sampled on the same knots in both directions, one after the other.
template <class T>
struct PeakMemo {
  DynamicArray<T> knots;
  DynamicArray<T> peaks;
  // Matches no valid vector, so a new or half-filled memo is never taken for a hit.
  int degree = -1;
  bool closed = false;

  // Whether k (bit for bit), closed and m are those of the kept peaks.
  bool Holds(const BKnot<T>& k, bool c, int m) const {
    // Comparing bytes can only cost a needless refill, as for 0 against -0. An empty vector skips
    // memcmp, whose pointers might be null.
    return degree == k.degree && closed == c && peaks.count == m + 1 && knots.count == k.count &&
           (k.count == 0 || std::memcmp(knots.items, k.items, sizeof(T) * static_cast<std::size_t>(k.count)) == 0);
  }
};

}  // namespace

template <class T>
void BKnot<T>::AppendIsoT(DynamicArray<T>& out, int c, bool closed, const e_IsoRange& r) const {
  const int p = degree;
  // Index of the last peak. For a closed vector it is control point N, the copy of point 0 one
  // period later, so that the last distinct point also has a next one to step towards.
  const int m = closed ? count - 2 * p - 1 : count - p - 2;
  if (!IsValid() || m < 0) return;
  thread_local PeakMemo<T> memo;
  if (!memo.Holds(*this, closed, m)) {
    memo.degree = -1;  // not valid while being refilled
    memo.peaks.Reset();
    memo.peaks.ReAllocMem(m + 1);
    for (int j = 0; j <= m; ++j) memo.peaks.Add(CalcNearestRawT(j, closed), m + 1);
    memo.knots.Reset();
    memo.knots.ReAllocMem(count);
    for (int j = 0; j < count; ++j) memo.knots.Add(items[j], count);
    memo.closed = closed;
    memo.degree = p;
  }
  const T* peak = memo.peaks.items;
  out.ReAllocMem(out.count + (c > 1 ? c : 1) * m + 1);
  for (int j = 0; j < m; ++j) {
    const T t = peak[j];
    out.Add(CalcValidT(t, closed), m);
    if (c >= 2) {
      const T next = peak[j + 1];
      // Steps between the raw peaks and only then wraps. For the closed knots -2 .. 5, p = 2, the
      // first peaks are -0.5 and 0.5; wrapped beforehand they would be 2.5 and 0.5, and the
      // samples would run backwards through the whole range.
      for (int k = 1; k < c; ++k) out.Add(CalcValidT(t + (next - t) / T(c) * T(k), closed), m);
    }
  }
  if (r == IsoRangeWithEnd || (r == IsoRangeEndIfOpen && !closed)) {
    out.Add(CalcValidT(peak[m], closed), 1);
  }
}

template <class T>
void BKnot<T>::CalcIsoT(DynamicArray<T>& out, int c, bool closed, const e_IsoRange& r) const {
  out.Reset();
  AppendIsoT(out, c, closed, r);
}

template <class T>
int BKnot<T>::CalcIsoSpan(const DynamicArray<T>& iso, bool closed, const T& u) const {
  const int n = iso.count;
  const int last = closed ? n - 1 : n - 2;
  for (int j = 0; j <= last; ++j) {
    const T a = iso[j];
    const T b = iso[(j + 1) % n];
    if (a <= b) {
      if (a <= u && u < b) return j;
    } else if (u >= a || u < b) {
      // Reached when a > b, the interval that crosses the range end. For the set 2.5, 0.5, 1.5 on
      // [0, 3] both u = 2.8 and u = 0.2 give 0. Intervals are half open, so the last value of an
      // open set gives -1.
      return j;
    }
  }
  return -1;
}

template <class T>
void BKnot<T>::CalcIsoRange(Vec2<T>& out, const DynamicArray<T>& iso, int i) const {
  out = {iso[i], iso[(i + 1) % iso.count]};
  // With the range [0, 3] the wrapping pair (2.5, 0.5) becomes (-0.5, 0.5), so callers get an
  // ascending interval.
  if (out.x > out.y) out.x -= EndT() - StartT();
}

template <class T>
void BKnot<T>::CalcSpanDivT(DynamicArray<T>& out, int c, bool noEnd) const {
  out.Reset();
  if (!IsValid()) return;
  const int p = degree;
  const int spans = count - 2 * p - 1;
  out.ReAllocMem((c > 1 ? c : 1) * spans + 1);
  if (c == 1) {
    for (int s = p; s <= count - p - 2; ++s) out.Add(items[s], spans);
  } else if (c > 1) {
    for (int s = p; s <= count - p - 2; ++s) {
      // Knots 0 0 0 1 3 3 3 with p = 2 and c = 2 give 0, 0.5, 1, 2 and the end 3. An empty span
      // has step 0 and adds its knot c times.
      const T step = (items[s + 1] - items[s]) / T(c);
      for (int h = 0; h < c; ++h) out.Add(items[s] + step * T(h), spans);
    }
  }
  if (!noEnd) out.Add(items[count - p - 1], 1);
}

template <class T>
void BKnot<T>::CalcSpanDivT(DynamicArray<T>& out, T a, T b, int c) const {
  CalcSpanDivT(out, c, false);
  if (out.count == 0) return;
  int ia = out.FindBinTreeSpan(a);
  const int ib = out.FindBinTreeSpan(b);
  if (ia < 0) ia = 0;
  // At least the value a stands for, so that a and b in one division
  // interval give [a, b].
  CropIntervalArray(out, ia, ib - ia > 1 ? ib - ia : 1);
  out[0] = a;
  out.Add(b, 1);
}

template <class T>
void BKnot<T>::CalcKinksKnots(DynamicArray<T>& out, const Vec2<T>& t) const {
  DynamicArray<T> pair(RoomFor{2});
  pair.Add(t.x, 2);
  pair.Add(t.y, 2);
  CalcKinksKnots(out, pair);
}

template <class T>
void BKnot<T>::CalcKinksKnots(DynamicArray<T>& out, const DynamicArray<T>& t) const {
  out.Reset();
  for (int k = 0; k < t.count; ++k) {
    const T v = t[k];
    const int at = this->FindBinTree(v);
    // Multiplicity is read from the knots and not from out: a cubic holding v twice gets it two
    // more times, and a value listed twice in t is handled twice.
    const int m = at < 0 ? 0 : ArrayFindNeighbourRedundantCount(*this, at);
    for (int r = m; r < degree + 1; ++r) out.Add(v, degree + 1);
  }
}

template <class T>
void BKnot<T>::CalcUniformRangeRefineT(DynamicArray<T>& t, T w) const {
  if (!IsValid()) return;
  // Written as a negation so that a NaN weight becomes 0 and leaves the parameters alone.
  if (!(w > T(0))) w = T(0);
  if (w > T(1)) w = T(1);
  int k = 0;
  while (k < t.count) {
    const int s = FindSpan(t[k]);
    int end = k + 1;
    while (end < t.count && FindSpan(t[end]) == s) ++end;
    // The r parameters sharing a span are drawn towards its r inner division points. In the span
    // [0, 1] the values 0.1, 0.2, 0.3 aim at 0.25, 0.5, 0.75, and w = 0.5 gives 0.175, 0.35,
    // 0.525. A parameter at the range end belongs to the last span and is drawn inward too.
    const int r = end - k;
    const T step = (items[s + 1] - items[s]) / T(r + 1);
    for (int q = 0; q < r; ++q) t[k + q] = (items[s] + T(q + 1) * step) * w + t[k + q] * (T(1) - w);
    k = end;
  }
}

template <class T>
void BKnot<T>::LegacyIsoIdxT(DynamicArray<IdxItem<T>>& out, bool closed, bool /*flag*/) const {
  const int p = degree;
  const int n = closed ? count - 1 - 2 * p : count - 1 - p;
  out.ReAlloc(n);
  for (int j = 0; j < n; ++j) {
    out[j].i = j;
    if (closed) {
      out[j].t = CalcFastIsoClosedT(j);
    } else if (j == 0) {
      out[j].t = items[p];
    } else if (j == n - 1) {
      out[j].t = items[count - 1 - p];
    } else {
      out[j].t = CalcFastIsoT(j, false);
    }
  }
}

template <class T>
void BKnot<T>::LegacyIsoRangesT(DynamicArray<Range<T>>& out, bool reversed) const {
  if (!IsValid()) return;
  const int p = degree;
  const bool closed = items[0] != items[p];
  const int c = closed ? count - 1 - 2 * p : count - 1 - p;
  if (c <= 1) return;
  // A closed set starts at control point 1, because point 0 answers with the value of its copy N
  // and would make the first range descend. For -2 .. 5 with p = 2 the points 1 .. 4 give 0.5,
  // 1.5, 2.5, 3.5, three ranges covering one period.
  const int e = closed ? 1 : 0;
  const int n = closed ? c : c - 1;
  out.ReAlloc(n);
  // Range j runs from the parameter of control point e + j to that of e + j + 1.
  for (int j = 0; j < n; ++j) {
    const Range<T> r(CalcFastIsoT(e + j, closed), CalcFastIsoT(e + j + 1, closed));
    out[reversed ? n - 1 - j : j] = r;
  }
}

template <class T>
void BKnot<T>::Log(const char* logName, const char* label) const {
  DynamicString<char> knots;
  knots.PrintfDAD(*this);
  if (label)
    DebugLogLine(logName, "%s Deg%d, %s", label, int(degree), knots.Text());
  else
    DebugLogLine(logName, "Deg%d, %s", int(degree), knots.Text());
  KnotIso<T> iso;
  const bool valid = IsValid();
  // StartT indexes by the degree, so it is asked only of a valid vector; otherwise the iso lines
  // are logged empty.
  const bool closed = valid && StartT() != items[0];
  if (valid) iso.Alloc(*this, 1, closed, IsoRangeEndIfOpen);
  DynamicString<char> text;
  text.PrintfDAD(iso);
  DebugLogLine(logName, "Iso Raw: , %s", text.Text());
  if (valid) iso.QuantizeIso(*this, closed, T(1e-4) * (EndT() - StartT()));
  DynamicString<char> quantized;
  quantized.PrintfDAD(iso);
  DebugLogLine(logName, "Iso Quant: , %s", quantized.Text());
}

// ------------------------------------------------------------------ KnotIso

template <class T>
void KnotIso<T>::Reset() {
  this->count = 0;
  quantized = false;
  range = static_cast<e_IsoRange>(-1);
}

template <class T>
void KnotIso<T>::Alloc(const BKnot<T>& k, int c, bool closed, const e_IsoRange& r) {
  range = r;
  // Appends instead of calling CalcIsoT, whose Reset is virtual and would set the range just
  // stored back to -1.
  k.AppendIsoT(*this, c, closed, r);
}

template <class T>
void KnotIso<T>::QuantizeIso(const BKnot<T>& k, bool closed, T tol) {
  for (int i = 0; i < this->count; ++i) {
    T& v = this->items[i];
    for (int j = 0; j < k.count; ++j) {
      const T r = k.items[j];
      if (r - tol < v && v < r + tol) {
        v = r;
        break;
      }
    }
    // Comes after the snapping because it compares exactly: on [0, 1] with tolerance 1e-4, 0.99995
    // first becomes 1 and then 0, the same place on a closed curve.
    if (closed && k.IsValid() && v == k.EndT()) v = k.StartT();
  }
  quantized = true;
}

template <class T>
void KnotIso<T>::AllocQuantize(const BKnot<T>& k, bool closed, const e_IsoRange& r) {
  Alloc(k, 1, closed, r);
  if (k.IsValid()) QuantizeIso(k, closed, T(1e-4) * (k.EndT() - k.StartT()));
}

// --------------------------------------------------------------- KnotInsert

template <class T>
void KnotInsert<T>::Reset() {
  this->count = 0;
  keepStart = false;
  keepEnd = false;
}

template <class T>
int KnotInsert<T>::AddKnot(const BKnot<T>& cur, const BKnot<T>& target) {
  this->ReAllocMem(target.count);
  const int pt = target.degree;
  const int nt = target.count - pt - 2;
  if (pt >= nt) return 0;
  int added = 0;
  int j = pt + 1;
  int d = cur.degree + 1;
  int k = 0;
  // j walks target's interior knots, k the list and d cur, and a match uses up one entry, which is
  // how multiplicities are counted. With cur holding 0.5 and target 0.25, 0.5, 0.5, an empty list
  // gains 0.25 and one 0.5; a second call finds both and adds nothing. Inserting at k keeps the
  // list ascending.
  while (j <= nt) {
    const T f = target.items[j];
    if (k < this->count && this->items[k] == f) {
      ++j;
      ++k;
    } else if (k < this->count && this->items[k] < f) {
      ++k;
    } else if (d < cur.count && cur.items[d] == f) {
      ++j;
      ++d;
    } else if (d >= cur.count || cur.items[d] > f) {
      // cur has no such knot left (past its end also for a cur that does
      // not cover target's range, or for a value that compares with
      // nothing): f is missing.
      this->items = InsertItemToArray(this->items, this->count, this->capacity, k, f, 4);
      ++j;
      ++k;
      ++added;
    } else {
      ++d;
    }
  }
  return added;
}

template <class T>
int KnotInsert<T>::AddKnotLegacy(const BKnot<T>& cur, const BKnot<T>& target) {
  int added = 0;
  int i = cur.degree;
  const int nc = cur.count - cur.degree - 2;
  int j = target.degree;
  const int nt = target.count - target.degree - 2;
  if (i <= nc) {
    while (j <= nt) {
      const T f = target.items[j];
      const T g = cur.items[i];
      if (f == g) {
        ++j;
        // Once cur's last knot before its end is used up, the rest of target is missing from cur
        // and the loop after this one appends it. With cur holding 0.5 and target 0.25, 0.5, 0.75,
        // this loop adds 0.25 and that one 0.75.
        if (i == nc) break;
        ++i;
      } else if (g > f) {
        this->Add(f, 4);
        ++j;
        ++added;
      } else {
        // f above g, or values that do not compare: move on in cur.
        if (i == nc) break;
        ++i;
      }
    }
  }
  for (; j <= nt; ++j) {
    this->Add(target.items[j], 4);
    ++added;
  }
  return added;
}

// The member bodies are in this source file, so another scalar type needs its own instantiation
// lines here to link.
template class BKnot<double>;
template class BKnot<float>;
template class KnotIso<double>;
template class KnotIso<float>;
template class KnotInsert<double>;
template class KnotInsert<float>;
