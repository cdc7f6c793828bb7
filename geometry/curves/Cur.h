#pragma once
// Cur: the curve of the mesh model. Every curve of a curve set (Curs) is a
// Cur over the set's Points<double>: a NurbsCurve<double> that also carries
// the sketch colour it is drawn and written with, the index of the input
// element (host polygon) it was read from, and a cut cache made on first
// use, through which curves are intersected with each other and divided at
// their cuts. On top of the curve it offers what the curve tools and the
// curve set ask: growing and extending ends, joining, offsetting, dividing,
// cropping, freezing into polylines, and touch and containment tests in a
// view plane.
//
// Contracts:
// - Point indices passed in must name points of the curve's points (or of
//   the pts argument, which callers pass as the same container); an
//   extension onto an index outside the points is refused.
// - The end operations (extending, the end pick) do nothing on a curve
//   without segments.
// - Positions are compared per coordinate, strictly (|difference| < tol on
//   x, y and z).
// - The cut cache points at this curve and its segments: a Cur must not be
//   cut from two threads at once.
//
// Members are grouped: Cur.cpp (construction, cut cache, growing,
// extending, joining, plane queries), CurDivide.cpp (offsetting, exploding,
// excluding, dividing, cropping, freezing).

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/Index.h"
#include "foundation/ownership/SObject.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/curves/NurbsCurve.h"

template <class T>
class BRay;
template <class T>
class CSys;
template <class T>
class CurPick;
template <class T>
class Remap;
template <class V, class S>
class VectorArray;

// A segment end (or control point) of a curve of a set: curve index,
// segment index within the curve, control-point position within the
// segment (0 the first, the segment's count - 1 the last).
struct CSP {
  std::int32_t cur = -1;
  std::int32_t seg = -1;
  std::int32_t pnt = -1;
};

class Cur : public NurbsCurve<double> {
 public:
  // The sketch colour is the element's own sketchColor (written in the
  // element header; SketchColor() answers it): codes 0..12 are the sketch
  // colours, -1 none.

  // The input element (host polygon) the curve was read from; -1 for a
  // curve an operation made.
  std::int32_t srcElem = -1;
  // Sole owner of the cut state; null until IniCutCur.
  SObject<CutCurve<double>> cut;

  // Empty and open, no colour, no source element.
  explicit Cur(const Points<double>& p);
  // A curve of its first segment (owned; may be null), closed when that
  // segment is locked or periodic; source element -1, no cut cache.
  Cur(const Points<double>& p, BaseSegment<double>* first, int colour);
  // The cut cache goes first (it refers to the segments), then the segments.
  ~Cur() override;

  // --------------------------------------------------- element slots
  //
  // Copy (element fields, closed, segment clones, src's sketch colour) and
  // Log are the curve's.

  // Element fields, closed, segment clones and sketch colour of this one;
  // source element -1, no cut cache. Null (nothing left behind) when a
  // segment cannot be cloned.
  Cur* Clone(const Points<double>& p) const override;
  // True exactly for the sketch colours 0..12 (compared unsigned: -1 is
  // none).
  bool IsSketchColor() const override;

  // An empty curve over p with this one's sketch colour and source element;
  // the caller owns it.
  Cur* CloneEmpty(const Points<double>& p) const;

  // ------------------------------------------------------- cut cache

  void IniCutCur();
  // Both caches made; the crossings of the two curves in the axis plane
  // recorded in both (box-prefiltered); cuts receives the shared markers.
  void CutCurveBB(Container<Index>& cuts, Cur& other, e_PAxis axis, double tol);
  // A cut at parameter t of segment seg (threshold thr); the index of the
  // cut standing for it, -1 when nothing was added (no such segment, a
  // parameter that is not finite).
  int AddCutThreshold(double t, int seg, double thr);
  // The positions of every cut, segment by segment, appended to out. With
  // picks, a cut whose shared marker has no index yet gets out's count as
  // index, and a pick {elem, segment, that index (-1 without a marker),
  // no parameter} is appended per cut: cuts two curves share get one index.
  // Answers out's count.
  int ExportCutPoints(VectorArray<Vec3<double>, double>& out, int elem, Container<CurPick<double>>* picks);

  // ------------------------------------------------- growing, extending

  // A NURBS segment over point indices idx with weights w (missing, zero or
  // negative weights read as 1; closed only with at least degree indices)
  // appended, then the closed state refreshed; its index.
  int AddCurSeg(const DynamicArray<int>& idx, const DynamicArray<double>& w, int degree, bool closedSeg,
                int step);
  // Clones of every segment of other (sharing its point indices) appended.
  void AddExCurSeg(const Cur& other);
  // A clone of other's segment seg appended; its index, -1 for no such
  // segment.
  int AddExCurSeg(const Cur& other, int seg, int step);
  // The first control point of the first segment (start) and/or the last of
  // the last segment (end) made to name point pnt; the segment reloads its
  // positions and box and the curve box grows by it. Nothing for a curve
  // without segments or an index that names no point.
  void ExtendCurve(int pnt, bool atStart, bool atEnd);
  // The start moved back by d along the unit start tangent, the end on by d
  // along the unit end tangent, onto new points of pts (growth step 16).
  // Nothing for a d that is not finite.
  void ExtendCurve(Points<double>& pts, double d, bool atStart, bool atEnd);
  // The end moved onto the point where its tangent line meets ray in the
  // axis plane; an end whose tangent is parallel to ray there is left as
  // it is.
  void ExtendCurve(Points<double>& pts, const BRay<double>& ray, bool atStart, bool atEnd, e_PAxis axis);
  // There is a segment and the last one has control points.
  bool IsCurveLastPntValid() const;
  // out = {elem, last segment, its last control point, its EndT()};
  // untouched for a curve without segments.
  void CalculateEndPick(CurPick<double>& out, int elem) const;

  // ---------------------------------------------------------- joining

  // Joins this curve and other at the point that control point at.pnt of
  // segment at.seg of this curve names: a CloneEmpty(pts) is appended to out
  // (growth step), this curve is reversed when the joint is its first
  // point, its segments move into the new curve, other is reversed when the
  // joint is its last point (and not its first), and its segments follow.
  // Both sources are left with empty slots for the caller to delete. The
  // new curve's index; -1, nothing changed, when at names no control point
  // of this curve. at2 is not read.
  int JoinCurveExclude(Points<double>& pts, Container<Cur>& out, Cur& other, const CSP& at, const CSP& at2,
                       int step);

  // ------------------------------------------------- offsets, pieces

  // The chain offset by d (or, with perSeg, by perSeg[segment id]; an id
  // outside perSeg offsets by 0) to side in the plane of cs; a distance
  // below tol in magnitude counts as 0. Every chunk of connected pieces
  // becomes a new curve over pts with new, locked points. Answers the number
  // of chunks; 0, nothing appended, when no segment has a non-zero
  // distance.
  int OffsetCurve(Container<Cur>& out, Points<double>& pts, double d, DynamicArray<double>* perSeg,
                  e_CwAcw side, const CSys<double>& cs, double arcTol, double tol);
  // The runs of consecutive segments whose dist[segment id] is not 0 (an
  // id outside dist counts as 0), each as a new curve of segment clones.
  // The int array is not read.
  void OffsetCurExplode(Points<double>& pts, Container<Cur>& out, DynamicArray<double>& dist,
                        DynamicArray<int>& unused);
  // Every run {start, count} of segments moved into a new curve (slots
  // here left empty), its index in out appended to outIdx. The part of a
  // run outside the segments is skipped.
  void ExcludeSegments(Points<double>& pts, Container<Cur>& out, DynamicArray<int>& outIdx,
                       DynamicArray<Interval>& runs);

  // ----------------------------------------------- dividing, freezing

  // The curve divided at its cuts into pieces over remap's destination (a
  // closed flag only for a single piece of a closed curve); each piece a new
  // curve with new, locked points. True for two or more pieces.
  bool DivideFromCuts(Remap<double>& remap, Container<Cur>& out, int flags, double tol);
  // Every segment cut at n equal arc lengths (n + 1 cuts, both ends
  // included), divided, and the cut lists emptied again. n <= 0 adds no
  // cut.
  void SubDivide(Remap<double>& remap, Container<Cur>& out, int n);
  // The part t0..t1 of segment seg as the only segment of a new open curve
  // with new points of pts; nothing when the crop is empty or seg names no
  // segment.
  void CropSegment(Container<Cur>& out, Points<double>& pts, int seg, double t0, double t1);
  // The chain sampled at n divisions per span as one polyline curve with new
  // points of pts; false for an empty curve or a polyline.
  bool Freeze(Container<Cur>& out, Points<double>& pts, int n, int step);

  // ------------------------------------------------ queries in a plane

  // Every control point within tol of the XY plane of cs; true when empty.
  bool IsCurveOnCS(const CSys<double>& cs, double tol) const;
  // The winding in cs of the control points listed as by ExportPnt:
  // 1 anticlockwise, 0 clockwise, -1 none.
  int CalculateCurveACWOrient(const CSys<double>& cs) const;
  // Where the marker of control point k of segment seg is drawn: the first
  // moved d along the start tangent, the last d back along the end tangent,
  // others where they are. The zero vector for a control point the curve
  // does not have.
  Vec3<double> CalculateCPDrawPosition(int seg, int k, double d) const;
  // 1 when this curve's start, 2 when its end lies on an end of a segment of
  // other (both may be set); 0 when the boxes are apart or a curve is
  // empty.
  int IsCurEndsConnectBB(const Cur& other, double tol) const;
  // Two open curves with a segment end of the one on a segment end of the
  // other.
  bool IsCurSegEndsConnectBB(const Cur& other, double tol) const;
  // A crossing-parity test in the axis plane: a probe from a point of this
  // curve is cut against loop (whose cut lists are emptied afterwards).
  // False for an empty curve or loop and for boxes apart by more than tol.
  bool IsCurveInsideLoop(Cur& loop, double tol, e_PAxis axis);
};
