#pragma once
// Knot vectors: BKnot<T> holds the ascending knots U[0..K-1] of a B-spline
// piece together with its degree p, with the stored record, the default and
// fitted layouts, the span search and the parameter sets derived from the
// knots. KnotIso<T> is an iso-parameter set that can be snapped onto the
// knots, KnotInsert<T> the sorted knots still to be inserted to make two
// vectors compatible.
//
// The parameter range is [U[p], U[K-1-p]]. A vector is open (clamped) when
// U[0] == U[p], otherwise closed (periodic): an open vector has K - p - 1
// control points, a closed one N = K - 2p - 1 distinct ones (its control
// arrays hold N + p, the last p repeating the first p), and its knots
// continue periodically with the period L = U[K-1-p] - U[p].
//
// Contract shared by the operations: a knot vector has 0 <= p <= 3 and at
// least 2p + 2 knots ("a valid vector"); the evaluation records hold four
// basis values, which bounds the degree. The record reader refuses anything
// else; the builders are given valid sizes by their callers. Operations that
// would index outside a vector that is not valid do nothing (or answer -1),
// the parameter sets assume a valid vector with p >= 1 (a degree of 0 makes
// the knot averages 0/0). Knots and parameters are compared exactly, with no
// tolerance, except where a tolerance is passed.

#include <cstdint>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/Range.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/IdxItem.h"

// Selects the reversing copy constructor of BKnot.
struct CmdRev {};

// Whether a parameter set ends with the end parameter.
enum e_IsoRange : std::int32_t {
  IsoRangeWithEnd = 0,     // always
  IsoRangeWithoutEnd = 1,  // never (so does any value other than 0 and 2)
  IsoRangeEndIfOpen = 2,   // only for an open vector
};

template <class T>
class KnotIso;

template <class T>
class BKnot : public DynamicArray<T> {
 public:
  using DynamicArray<T>::items;
  using DynamicArray<T>::count;

  std::int32_t degree = 0;

  BKnot() = default;
  BKnot(const BKnot& k) : DynamicArray<T>(k), degree(k.degree) {}
  // A copy of k, reversed (Reverse()).
  BKnot(const BKnot& k, const CmdRev&);
  ~BKnot() override = default;

  BKnot& operator=(const BKnot& src);
  // Takes src's degree when src is a knot vector (0 otherwise), then its
  // values.
  BKnot& operator=(const DynamicArray<T>& src) override;

  // Count 0 and degree 0; the buffer stays.
  void Reset() override;

  // The knot record: int32 degree, int32 count K, K float64 values, for
  // every scalar (the float twin widens its knots). False only when the
  // stream refuses a write.
  bool Export(MemBlockW& out) const override;
  // Reads the knot record (the version is not used). False, leaving the
  // vector empty with degree 0, when the stream ends early, the count is
  // negative or needs more bytes than are left, the degree lies outside
  // 0..3, the values (narrowed to T) are not finite and non-decreasing, or
  // a vector of at least 2p + 2 knots repeats an end knot more than p + 1
  // times (U[p] == U[p+1] or U[K-p-2] == U[K-p-1]): a decreasing vector
  // would make the span search loop, a higher degree would overrun the
  // four-entry evaluation records, and an empty end span gives 0/0 basis
  // values.
  bool Import(MemBlockR& in, double version) override;

  // What the record reader demands of stored knots: every value finite and
  // not below the one before (a decreasing vector would make the span
  // search loop), and, for a vector of at least 2p + 2 knots, end spans
  // that are not empty (U[p] < U[p+1], U[K-p-2] < U[K-p-1]). Readers of
  // other stored forms of knots use it too.
  bool IsSoundKnot() const;

  // Same count, degree and every value exactly equal (a NaN never is).
  bool IsEqualKnot(const BKnot& k) const;

  // --------------------------------------------------------- layouts

  // Degree p and the default layout for n control points (n >= p + 1; a
  // closed vector's n counts the p repeated ones), scaled to [0, 1]: open
  // p + 1 zeros, 1 .. n - p - 1, p + 1 times n - p; closed U[j] = j - p.
  // The previous buffer is released.
  void AllocDefKnot(int p, bool closed, int n);
  // Knots for interpolating m points at params by knot averaging (The NURBS
  // Book eq. 9.8; with end derivatives the variant of eq. 9.22), one more
  // control point per requested end derivative. The degree is 1, 2 or 3 for
  // 2, 3 or more control points, lowered to preq when preq >= 2. params
  // holds m values in [0, 1] (closed: the m + ends + 1 values including the
  // closing one); with fewer the vector is left empty.
  void AllocKnotEq98(const DynamicArray<T>& params, int m, int preq, bool closed, bool startDer,
                     bool endDer);
  // Knots for a least-squares fit with n + 1 control points of degree p to
  // the given parameters (eq. 9.69); the caller passes at least n - p + 1
  // parameters.
  void AllocKnotEq969(const DynamicArray<T>& params, int n, int p);

  // --------------------------------------------------------- reshaping

  // Maps the parameter range onto [a, b] and fixes the end knots (open: the
  // first and last p + 1 become a and b; closed: the outer p continue
  // periodically). Nothing when the range already is [a, b] exactly, or is
  // empty (U[p] == U[K-1-p], which would divide by zero).
  void ScaleParamRange(T a, T b, bool closed);
  // Reverses the order and mirrors every value inside the range, which stays.
  void Reverse();
  // Rotates a closed vector by s knots: knot i becomes CalcOverlapT(s + i).
  // Nothing for s <= 0. Uses the calling thread's ShiftBuffM scratch array.
  void ShiftClosed(int s);
  // Knot i of the periodically continued vector (i may lie past the end).
  T CalcOverlapT(int i) const;
  // Snaps own knots onto knots of ref within tol (tol > 0), walking both
  // vectors in order; true when a knot changed.
  bool RoundNumErr(const BKnot& ref, T tol);

  // ---------------------------------------------- span search, validity

  // The knot span i with U[i] <= u < U[i+1] (The NURBS Book A2.1): p for u at
  // or below the start, K - p - 2 for u at or beyond the end (the last span,
  // not K - p - 1); -1 for a vector that is not valid. A NaN gives some span
  // inside the range. Defined here: every point and derivative of a curve
  // asks it, most of them of a single span or at an end.
  int FindSpan(T u) const {
    if (!IsValid()) return -1;
    const int p = degree;
    const int n = count - p - 1;  // the index of the end knot U[K-p-1]
    if (u >= items[n]) return n - 1;
    if (u <= items[p]) return p;
    int low = p;
    int high = n;
    int mid = (low + high) / 2;
    // Ends when u lies in span mid, or when the bracket cannot narrow (a NaN
    // u compares false with everything and ends it at once).
    while ((u < items[mid] || u >= items[mid + 1]) && high - low > 1) {
      if (u < items[mid])
        high = mid;
      else
        low = mid;
      mid = (low + high) / 2;
    }
    return mid;
  }
  // FindSpan(u), without the search when u lies in span hint or the next
  // one (hint: the span of the previous parameter of an ordered walk, -1 for
  // none). On a nondecreasing vector the same span as FindSpan for every u
  // and hint: inside the range a span holding u is the only one.
  int FindSpanFrom(T u, int hint) const;
  // u clamped into the range (open) or wrapped once by the period (closed).
  // Defined here: every iso record of an offset asks it.
  T CalcValidT(T u, bool closed) const {
    const T s = StartT();
    const T e = EndT();
    if (u < s) return closed ? e - (s - u) : s;
    if (u > e) return closed ? s + (u - e) : e;
    return u;
  }
  // The distinct non-empty spans control point i acts on, mapped into the
  // spans of one period, in the order met (at most p + 1 <= 4).
  void CalcCpSpans(StaticArray<int, 4, 4>& out, int i) const;

  // --------------------------------------------------------- parameter sets

  // Greville abscissa of control point i: (U[i+1] + ... + U[i+p]) / p;
  // closed vectors take control point 0 as its periodic copy N. Defined
  // here, as CalcValidT.
  T CalcFastIsoT(int i, bool closed) const {
    if (closed) return CalcFastIsoClosedT(i);
    T sum = T(0);
    for (int k = i + 1; k <= i + degree; ++k) sum += items[k];
    // A line's (degree 1) quotient is the sum itself.
    return degree == 1 ? sum : sum / T(degree);
  }
  T CalcFastIsoClosedT(int i) const;
  // The parameter where the basis function of control point i peaks: a
  // five-point bracketing search over [U[i+1], U[i+p]] (at most 65 steps);
  // an open vector's end points give the range ends.
  T CalcNearestRawT(int i, bool closed) const;
  // out = per control point its peak parameter and c - 1 evenly spaced
  // parameters towards the next, each made valid, and the end parameter as
  // r says (4 * 3 + 1 values for an open cubic of 5 points, c = 3, r = 0).
  void CalcIsoT(DynamicArray<T>& out, int c, bool closed, const e_IsoRange& r) const;
  // Index of the iso interval holding u (a closed set's last interval wraps
  // from its last value to its first); -1 when none does.
  int CalcIsoSpan(const DynamicArray<T>& iso, bool closed, const T& u) const;
  // out = (iso[i], iso[(i+1) mod count]), the start lowered by the period
  // when the interval wraps.
  void CalcIsoRange(Vec2<T>& out, const DynamicArray<T>& iso, int i) const;
  // Every span divided into c equal parts (c = 1: the span starts), then
  // U[K-p-1] unless noEnd.
  void CalcSpanDivT(DynamicArray<T>& out, int c, bool noEnd) const;
  // The same division cut to [a, b] (b >= a): a, the division values
  // strictly inside, b.
  void CalcSpanDivT(DynamicArray<T>& out, T a, T b, int c) const;
  // For each v of t: v appended p + 1 - m times, m its multiplicity among
  // the knots; the knots that break the curve at every v.
  void CalcKinksKnots(DynamicArray<T>& out, const Vec2<T>& t) const;
  void CalcKinksKnots(DynamicArray<T>& out, const DynamicArray<T>& t) const;
  // Blends ascending parameters towards an even spacing within their spans
  // by w in [0, 1] (clamped): 1 spaces each run evenly, 0 leaves it.
  void CalcUniformRangeRefineT(DynamicArray<T>& t, T w) const;
  // One (control-point index, parameter) item per distinct control point;
  // the flag is not used.
  void LegacyIsoIdxT(DynamicArray<IdxItem<T>>& out, bool closed, bool flag) const;
  // The intervals between the parameters of neighbouring control points,
  // ascending, or the same intervals from the far end down when reversed;
  // nothing for fewer than two control points.
  void LegacyIsoRangesT(DynamicArray<Range<T>>& out, bool reversed) const;

  // Three debug-log lines (DebugLogLine): the knots with the degree, the
  // iso parameters, and the iso parameters snapped onto the knots.
  void Log(const char* logName, const char* label) const;

  // The calling thread's scratch array of ShiftClosed, emptied (capacity
  // kept). Created on first use in a thread, freed at its exit.
  static DynamicArray<T>& ShiftBuffM_Reset();

  // Valid as stated at the top: 0 <= p <= 3 and K >= 2p + 2.
  bool IsValid() const { return degree >= 0 && degree <= 3 && count >= 2 * degree + 2; }
  // The range ends U[p] and U[K-1-p] of a valid vector.
  T StartT() const { return items[degree]; }
  T EndT() const { return items[count - 1 - degree]; }

 private:
  template <class>
  friend class KnotIso;

  // Appends CalcIsoT's values without emptying out first.
  void AppendIsoT(DynamicArray<T>& out, int c, bool closed, const e_IsoRange& r) const;
  // Replaces the buffer by a fresh one of n values.
  void AllocFresh(int n);
};

template <class T>
class KnotIso : public DynamicArray<T> {
 public:
  e_IsoRange range = static_cast<e_IsoRange>(-1);
  bool quantized = false;

  KnotIso() = default;
  ~KnotIso() override = default;

  // Count 0, not quantized, range -1.
  void Reset() override;

  // range = r and the parameters of k.CalcIsoT(c, closed, r) appended; the
  // set must be empty and c >= 1.
  void Alloc(const BKnot<T>& k, int c, bool closed, const e_IsoRange& r);
  // Every parameter snapped onto the first knot within tol; closed: a
  // parameter at the end of the range moves to its start.
  void QuantizeIso(const BKnot<T>& k, bool closed, T tol);
  // Alloc(k, 1, closed, r), then quantized with 1e-4 of the range length.
  void AllocQuantize(const BKnot<T>& k, bool closed, const e_IsoRange& r);
};

template <class T>
class KnotInsert : public DynamicArray<T> {
 public:
  // Read by the surface knot insertion after refining: keepStart alone drops
  // the last p control rows and knots, keepEnd alone the first p.
  bool keepStart = false;
  bool keepEnd = false;

  KnotInsert() = default;
  ~KnotInsert() override = default;

  // Count 0, both flags false.
  void Reset() override;

  // Merges into the sorted list the interior knots of target that neither
  // the list nor cur provides (multiplicities counted); returns how many
  // this call added. cur and target cover the same range.
  int AddKnot(const BKnot<T>& cur, const BKnot<T>& target);
  // The older merge of the mesh model's edge refinement: appends (unsorted,
  // without looking at the list) the knots of target from U[p] on that cur
  // lacks; returns how many.
  int AddKnotLegacy(const BKnot<T>& cur, const BKnot<T>& target);
};
