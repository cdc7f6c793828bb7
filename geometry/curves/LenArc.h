#pragma once
// Arc-length tables of curved segments. A table is a Container<LenArc> of
// short circular arcs through three curve points each, in parameter order;
// every arc knows the length of all arcs before it, so the whole length, the
// length up to a parameter and the parameter at a length cost a binary search
// and a few curve evaluations. The segments build and keep their own table
// (AllocLength) and answer their length queries through the statics here.
//
// S is the segment interface (BaseSegment<T>); what is used of it: Count(),
// CalcPnt(out, t), CalcCp(out, i), IsSingularP(tol), StartT(), EndT() and the
// closed flag. The tables are read-only once built, so any number of threads
// may query one; building needs the segment to itself.

#include "foundation/containers/Container.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"

template <class T, class S>
class LenArc {
 public:
  using Table = Container<LenArc>;

  Vec3<T> p0, p1, p2;   // curve points at t0, t1, t2
  T t0 = T(0);          // start parameter
  T t1 = T(0);          // middle parameter, (t0 + t2) / 2
  T t2 = T(0);          // end parameter
  T length = T(0);      // Arc3PntLength(p0, p1, p2): the circular arc, or the chord
  T offset = T(0);      // length of all arcs before this one: the length at t0
  bool converged = false;

  LenArc() = default;
  // The three points and parameters; the length computed, offset 0, not
  // converged.
  LenArc(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T ta, T tb, T tc);
  LenArc(const LenArc&) = default;
  LenArc& operator=(const LenArc&) = default;
  virtual ~LenArc() = default;

  // Builds the table of s over its knots U into an empty table. Two control
  // points, or none: no table (a straight piece is measured directly). All control
  // points within tol of the first per coordinate: one converged entry of
  // length 0 at that point. Otherwise one arc per knot span (empty spans
  // included), then passes that halve every arc not yet converged, until a
  // pass halves nothing or the table holds at least 16 p (number of spans)
  // arcs (checked between passes, so a pass may overshoot the bound; arcs
  // left unconverged keep their lengths). The halves of an arc converge when
  // their lengths add up to the arc's within tol. A knot vector too short for
  // one span leaves the table empty. Costs two curve points per halving.
  static void AllocLen(Table& table, const S& s, const BKnot<T>& U, T tol);

  // The whole length: two control points the distance from StartT() to
  // EndT(); otherwise the last entry's offset plus length, 0 for an empty
  // table.
  static T CalcLength(const Table& table, const S& s);
  // The length from the start to t: two control points the distance between
  // the points at StartT() and t; otherwise the offset of the arc holding t
  // plus the three-point arc from its start to t; 0 for t before the table
  // or an empty table.
  static T CalcLength(const Table& table, const S& s, T t);
  // The parameter at arc length len from the start: StartT() for len <= 0;
  // two control points by proportion (StartT() for a zero-length piece);
  // otherwise a search by quarters inside the arc holding len, at most 64
  // steps of three curve points each. -1 for an empty table.
  static T CalcLengthT(const Table& table, const S& s, T len);
  // The rough length without a table: the polyline through the curve points
  // at the Greville parameters of the distinct control points (0 for none,
  // or for a degree below 1).
  static T CalcLengthRaw(const S& s, const BKnot<T>& U);

  // The entry whose start parameter is the last one not above t (t equal to
  // a start picks the entry before it when that start is repeated); -1 for
  // an empty table or t before the first start.
  static int FindArcSpanT(const Table& table, T t);
  // The same over the offsets.
  static int FindArcSpanLength(const Table& table, T len);
};
