// Iso and span division of BaseSegment<T> into parameter and point lists,
// and the drawing of segments into a viewport. Lines are divided directly;
// the curved kinds take their parameters from their knot vector.
#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/EdgSpot.h"

namespace {

// A dotted line of a broken view (a pixel size of 0, a huge segment) must not
// turn into an endless or a practically endless drawing: at most this many
// dots per line or knot span, and this many halvings between two dots.
constexpr int kMaxDotLevels = 20;
// The value is 1048576, kept as a double so that a length ratio of any size can be compared with
// it before it is narrowed to int.
constexpr double kMaxDots = double(1 << kMaxDotLevels);
// Labels sit this many pixels beside their edge.
constexpr int kLabelPix = 20;

// The two overloads of Put let one Append fill both kinds of output list. This one drops the
// segment index and the parameter; a further output kind needs its own overload.
template <class T>
void Put(Vec3<T>& item, int, T, const Vec3<T>& pos) {
  item = pos;
}

template <class T>
void Put(SegIsoDivFootPos<T>& item, int seg, T t, const Vec3<T>& pos) {
  item.seg = seg;
  item.t = t;
  item.pos = pos;
}

template <class P, class T>
void Append(DynamicArray<P>& out, int step, int seg, T t, const Vec3<T>& pos) {
  P item{};
  Put(item, seg, t, pos);
  out.Add(item, step);
}

// The spacing is usable when positive and finite.
template <class T>
bool IsSpacing(T s) {
  // The comparison is false for NaN as well as for zero and negative values, so isfinite is left
  // to turn away only infinity.
  return s > T(0) && std::isfinite(s);
}

// Draws the point at the middle parameter, then does the same for the lower and the upper half,
// until the ends of an interval are no farther apart than the spacing. The dots at t0 and t1 are
// left to the caller. p0 and p1 must be the points at t0 and t1, since only their distance decides
// whether to go on.
template <class T>
void DotsMid(const BaseSegment<T>& s, BaseViewport<T>& vp, T spacing, T t0, T t1, const Vec3<T>& p0,
             const Vec3<T>& p1, e_BrushSize brush, e_Col col, int depth) {
  // Written as a negated "greater than" so that a NaN distance ends the recursion too. Depths 0 to
  // 19 draw, so a call from depth 0 gives at most 2^20 - 1 dots.
  if (depth >= kMaxDotLevels || !((p0 - p1).Len() > spacing)) return;
  const T tm = (t0 + t1) * T(0.5);
  Vec3<T> pm;
  s.CalcPnt(pm, tm);
  vp.DRAW_PNT(pm, brush, col);
  DotsMid(s, vp, spacing, t0, tm, p0, pm, brush, col, depth + 1);
  DotsMid(s, vp, spacing, tm, t1, pm, p1, brush, col, depth + 1);
}

// The label text copied into the thread's label buffer and drawn beside the
// ray.
template <class T>
void DrawLabel(BaseViewport<T>& vp, const BRay<T>& ray, const char* label, e_Col col) {
  Vec3<T> pos;
  vp.CalcEdgSidePos(pos, ray, kLabelPix);
  // This is a reference to a shared buffer, not a copy: the text in it lasts only until the next
  // label is set.
  DynamicString<char>& text = BaseViewport<T>::TCharBuffM();
  text.SetString(label);
  vp.DRAW_TEXT(pos, text.Text(), col);
}

}  // namespace

// ---------------------------------------------------------- parameter lists

template <class T>
void BaseSegment<T>::CalcIsoDivT(DynamicArray<T>& out, int n, bool noEnd) const {
  const BKnot<T>* k = Knot();
  if (SegType() == SegType_Line || !k) {
    // For a line the list is replaced, whatever it held before, and n plays no part because only
    // the parameters 0 and 1 exist.
    out.Reset();
    out.Add(T(0), 2);
    if (!noEnd) out.Add(T(1), 2);
    return;
  }
  k->CalcIsoT(out, n, closed, noEnd ? IsoRangeWithoutEnd : IsoRangeWithEnd);
}

template <class T>
void BaseSegment<T>::CalcIsoRangesT(DynamicArray<Range<T>>& out, bool reversed) const {
  // A line, or a segment without a knot vector, counts as one range from 0 to 1. It is added
  // behind what the list already holds, as there is no Reset here.
  const BKnot<T>* k = Knot();
  if (SegType() == SegType_Line || !k) {
    out.Add(Range<T>(T(0), T(1)), 1);
    return;
  }
  k->LegacyIsoRangesT(out, reversed);
}

// ------------------------------------------------------------- point lists

template <class T>
template <class P>
void BaseSegment<T>::CalcIsoDivPoints(DynamicArray<P>& out, int segIndex, int n, const e_IsoRange& range,
                                      int growStep) const {
  // The number of control points decides, not the segment type, so a NURBS with two control points
  // takes this way as well.
  if (Count() == 2) {
    // The ends as they are cached, at 0 and 1 whatever the parameter range.
    Vec3<T> p;
    CalcCp(p, 0);
    Append(out, growStep > 2 ? growStep : 2, segIndex, T(0), p);
    // IsoRangeEndIfOpen includes the end here without a look at the closed flag: a segment with
    // two control points is treated as open.
    if (range == IsoRangeWithEnd || range == IsoRangeEndIfOpen) {
      CalcCp(p, Count() - 1);
      Append(out, growStep > 2 ? growStep : 2, segIndex, T(1), p);
    }
    return;
  }
  const BKnot<T>* k = Knot();
  // With more than two control points the parameters can come only from a knot vector; without one
  // the list stays as it was.
  if (!k) return;
  DynamicArray<T> params;
  k->CalcIsoT(params, n, closed, range);
  // The chain overload passes an estimate for the whole chain, so the larger of the two numbers
  // lets early growth serve the later segments too.
  const int step = growStep > params.count ? growStep : params.count;
  for (const T t : params) {
    Vec3<T> p;
    CalcPnt(p, t);
    Append(out, step, segIndex, t, p);
  }
}

// Appends the points of the segments in chain order. With skipJoints a segment leaves out its end,
// because the next one starts at the same place; only the last segment of an open chain keeps it.
// Two joined lines give 1 + 2 = 3 points when open and 1 + 1 = 2 when closed, where the last end
// is also the first start.
template <class T>
template <class P>
void BaseSegment<T>::CalcIsoDivPoints(DynamicArray<P>& out, const Chain& chain, int n, bool closedChain,
                                      bool skipJoints) {
  const int m = chain.count;
  if (m <= 0) return;
  // Sums the TpCount of the segments, so that n times the sum can serve as growth step: n = 5 and
  // a sum of 4 give 20.
  int tp = 0;
  for (int k = 0; k < m; ++k)
    if (chain.items[k]) tp += chain.items[k]->TpCount();
  const int growStep = n * tp;
  for (int k = 0; k < m; ++k) {
    const BaseSegment* s = chain.items[k];
    if (!s) continue;
    const e_IsoRange range =
        skipJoints && (closedChain || k != m - 1) ? IsoRangeWithoutEnd : IsoRangeWithEnd;
    // A null item adds no points but still uses up its index, so the segment number stored with a
    // point is the position in the chain.
    s->CalcIsoDivPoints(out, k, n, range, growStep);
  }
}

template <class T>
void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, int n, bool noEnd) const {
  const BKnot<T>* k = Knot();
  if (SegType() == SegType_Line || !k) {
    Vec3<T> p;
    // The ends are read from the control points, so a line gives two points for any n. They are
    // appended to the list, not put in place of its contents.
    CalcCp(p, 0);
    out.Add(p, 2);
    if (!noEnd) {
      CalcCp(p, Count() - 1);
      out.Add(p, 2);
    }
    return;
  }
  DynamicArray<T> params;
  k->CalcSpanDivT(params, n, noEnd);
  for (const T t : params) {
    Vec3<T> p;
    CalcPnt(p, t);
    out.Add(p, params.count);
  }
}

// Divides only the part from t0 to t1 and includes both of its ends.
template <class T>
void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, T t0, T t1, int n) const {
  const BKnot<T>* k = Knot();
  if (SegType() == SegType_Line || !k) {
    Vec3<T> p;
    // The ends are evaluated rather than read from the control points, because t0 and t1 may lie
    // inside the line: 0.25 and 0.5 on a line from x = 0 to x = 4 give x = 1 and x = 2.
    CalcPnt(p, t0);
    out.Add(p, 2);
    CalcPnt(p, t1);
    out.Add(p, 2);
    return;
  }
  DynamicArray<T> params;
  k->CalcSpanDivT(params, t0, t1, n);
  for (const T t : params) {
    Vec3<T> p;
    CalcPnt(p, t);
    out.Add(p, params.count);
  }
}

// Follows the same joint rule as the iso division over a chain. A line followed by a curve of 9
// points gives 1 + 9 when open and 1 + 8 when closed.
template <class T>
void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, const Chain& chain, int n,
                                       bool closedChain, bool skipJoints) {
  const int m = chain.count;
  for (int j = 0; j < m; ++j)
    if (chain.items[j])
      chain.items[j]->CalcSpanDivPoints(out, n, skipJoints && (closedChain || j != m - 1));
}

template <class T>
void BaseSegment<T>::CalcEdgSpots(Container<EdgSpot<T>>& out, const Vec3<T>& normal) const {
  DynamicArray<T> params;
  CalcIsoDivT(params, 1, false);
  for (const T t : params) {
    EdgSpot<T>* s = out.AddEmptyM(params.count);
    s->t = t;
    CalcPnt(s->pos, t);
    CalcTan(s->tan, t);
    // The normal is stored as it was passed in, whatever its length. Only the side vector is
    // brought to unit length.
    s->norm = normal;
    // tangent x normal in the right-handed sense: Vec3::Cross would give
    // normal x tangent.
    s->side = CrossRight(s->tan, normal).Unit();
  }
}

// ----------------------------------------------------------------- drawing

template <class T>
void BaseSegment<T>::Draw(BaseViewport<T>& vp, e_Col col, const char* label) const {
  if (Count() == 2) {
    Vec3<T> a, b;
    CalcCp(a, 0);
    CalcCp(b, Count() - 1);
    vp.DRAW_LINE(a, b, col);
    // The ray starts in the middle of the line and points from its end to its start, which settles
    // the side the label falls on. For a line from x = 0 to x = 2 it starts at x = 1 and runs
    // towards -x.
    if (label) DrawLabel(vp, BRay<T>((a + b) * T(0.5), (a - b).Unit()), label, col);
    return;
  }
  {
    // CalcSpanDivPoints appends, so the borrowed list has to be empty here, or the first line
    // would start at a leftover point. The block ends the hold on the list before the label is
    // drawn.
    auto pos = PosBuffM_Reset();
    CalcSpanDivPoints(*pos, vp.NurbsDiv(), false);
    for (int j = 1; j < pos->count; ++j) vp.DRAW_LINE((*pos)[j - 1], (*pos)[j], col);
  }
  if (label) {
    BRay<T> ray;
    CalcTan(ray, MidT());
    DrawLabel(vp, ray, label, col);
  }
}

// Draws dots at a spacing given in pixels, over the whole segment or over a parameter range. A
// line is stepped evenly from its start; a curve is handled span by span through DotsMid. Without
// a usable spacing only the ends of the line or of each span are drawn.
template <class T>
void BaseSegment<T>::DrawDots(BaseViewport<T>& vp, int spacingPix, e_BrushSize brush, e_Col col,
                              const Range<T>* range) const {
  const T spacing = vp.PixSize() * static_cast<T>(spacingPix);
  const bool spaced = IsSpacing(spacing);
  if (Count() == 2) {
    Vec3<T> p, q;
    if (range) {
      CalcPnt(p, range->lo);
      CalcPnt(q, range->hi);
    } else {
      CalcCp(p, 0);
      CalcCp(q, Count() - 1);
    }
    if (!spaced) {
      vp.DRAW_PNT(p, brush, col);
      vp.DRAW_PNT(q, brush, col);
      return;
    }
    Vec3<T> a, b;
    CalcCp(a, 0);
    CalcCp(b, Count() - 1);
    T len = (b - a).Len();
    if (range) len *= range->hi - range->lo;
    // The ratio is compared as a double first, because converting a value beyond the range of int
    // is undefined.
    const double ratio = static_cast<double>(len / spacing);
    int count = ratio < kMaxDots ? static_cast<int>(ratio) : static_cast<int>(kMaxDots);
    // The cast cuts the fraction off and at least two dots are kept. A length of 10 gives 3 dots
    // at spacing 3, and 2 at spacing 20.
    if (count <= 1) count = 2;
    const Vec3<T> dir = (q - p).Unit();
    const T step = len / static_cast<T>(count);
    // The index stops before count, so the far end gets no dot: length 10 at spacing 2 gives 0, 2,
    // 4, 6 and 8.
    for (int j = 0; j < count; ++j) vp.DRAW_PNT(p + dir * (static_cast<T>(j) * step), brush, col);
    return;
  }
  const BKnot<T>* k = Knot();
  if (!k) return;
  const int p = k->degree;
  // The first and last knots of the vector bound no span of the curve. Nine knots of degree 3
  // leave 9 - 6 - 1 = 2 spans, the first from items[3] to items[4].
  const int spans = k->count - 2 * p - 1;
  for (int j = 0; j < spans; ++j) {
    T t0 = k->items[p + j];
    T t1 = k->items[p + j + 1];
    if (range) {
      // Every span the range overlaps, also one that holds the whole range.
      if (t1 < range->lo || t0 > range->hi) continue;
      // The span is cut down to the range, so a range from 0.1 to 0.2 within a span from 0 to 0.5
      // is drawn from 0.1 to 0.2.
      if (t0 < range->lo) t0 = range->lo;
      if (t1 > range->hi) t1 = range->hi;
    }
    Vec3<T> p0, p1;
    CalcPnt(p0, t0);
    CalcPnt(p1, t1);
    // Both ends are drawn for each span, so a knot between two drawn spans gets a dot from either
    // side.
    vp.DRAW_PNT(p0, brush, col);
    vp.DRAW_PNT(p1, brush, col);
    if (spaced) DotsMid(*this, vp, spacing, t0, t1, p0, p1, brush, col, 0);
  }
}

template <class T>
void BaseSegment<T>::DrawDotsMid(BaseViewport<T>& vp, T spacing, T t0, T t1, const Vec3<T>& p0,
                                 const Vec3<T>& p1, e_BrushSize brush, e_Col col) const {
  // A spacing of 0 would send the recursion down through all its levels, so it is refused before
  // the first halving.
  if (!IsSpacing(spacing)) return;
  DotsMid(*this, vp, spacing, t0, t1, p0, p1, brush, col, 0);
}

template <class T>
void BaseSegment<T>::DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  for (int j = 0; j < TpCount(); ++j) {
    Vec3<T> p;
    CalcPnt(p, CalcIsoT(j));
    vp.DRAW_PNT(p, brush, col);
  }
}

template <class T>
void BaseSegment<T>::DrawCP(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  Vec3<T> prev;
  for (int j = 0; j < Count(); ++j) {
    Vec3<T> p;
    CalcCp(p, j);
    vp.DRAW_PNT(p, brush, col);
    // At the first point prev is not set yet, hence the test. Each later line runs from the new
    // point back to the one before it.
    if (j > 0) vp.DRAW_LINE(p, prev, col);
    prev = p;
  }
}

// Builds a cubic in two steps: it interpolates the two ray origins with a and b between them, then
// lets FixEndNormals move the inner control points onto the lines of the two rays. The second step
// works on the control points made by the first, so the order matters, and the finished curve need
// not pass through a and b any more.
template <class T>
void BaseSegment<T>::AllocIsoBezier(const BRay<T>& r1, const Vec3<T>& a, const Vec3<T>& b, const BRay<T>& r2) {
  VectorArray<Vec3<T>, T> pts;
  // AddFast takes no growth step, so the room for the four points is made first.
  pts.ReAllocMem(4);
  pts.AddFast(r1.origin);
  pts.AddFast(a);
  pts.AddFast(b);
  pts.AddFast(r2.origin);
  AllocInterp(pts, nullptr, 3, false);
  FixEndNormals(r1, r2);
}

// The method bodies are in a source file, so other files can link only to what is instantiated
// here. A new method, or a new point type for CalcIsoDivPoints, needs its own line in this list.
#define ZARVO_SEGMENT_DIV(T)                                                                            \
  template void BaseSegment<T>::CalcIsoDivT(DynamicArray<T>&, int, bool) const;                         \
  template void BaseSegment<T>::CalcIsoRangesT(DynamicArray<Range<T>>&, bool) const;                    \
  template void BaseSegment<T>::CalcIsoDivPoints(DynamicArray<Vec3<T>>&, int, int, const e_IsoRange&,   \
                                                 int) const;                                            \
  template void BaseSegment<T>::CalcIsoDivPoints(DynamicArray<SegIsoDivFootPos<T>>&, int, int,          \
                                                 const e_IsoRange&, int) const;                         \
  template void BaseSegment<T>::CalcIsoDivPoints(DynamicArray<Vec3<T>>&, const Chain&, int, bool, bool); \
  template void BaseSegment<T>::CalcIsoDivPoints(DynamicArray<SegIsoDivFootPos<T>>&, const Chain&, int, \
                                                 bool, bool);                                           \
  template void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>&, int, bool) const;             \
  template void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>&, T, T, int) const;             \
  template void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>&, const Chain&, int, bool,      \
                                                  bool);                                                \
  template void BaseSegment<T>::CalcEdgSpots(Container<EdgSpot<T>>&, const Vec3<T>&) const;             \
  template void BaseSegment<T>::Draw(BaseViewport<T>&, e_Col, const char*) const;                       \
  template void BaseSegment<T>::DrawDots(BaseViewport<T>&, int, e_BrushSize, e_Col, const Range<T>*)    \
      const;                                                                                            \
  template void BaseSegment<T>::DrawDotsMid(BaseViewport<T>&, T, T, T, const Vec3<T>&, const Vec3<T>&,  \
                                            e_BrushSize, e_Col) const;                                  \
  template void BaseSegment<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col) const;                    \
  template void BaseSegment<T>::DrawCP(BaseViewport<T>&, e_BrushSize, e_Col) const;                    \
  template void BaseSegment<T>::AllocIsoBezier(const BRay<T>&, const Vec3<T>&, const Vec3<T>&,           \
                                               const BRay<T>&);

ZARVO_SEGMENT_DIV(double)
ZARVO_SEGMENT_DIV(float)
