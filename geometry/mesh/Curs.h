#pragma once
// Curs: the curve side of the mesh model, the NURBS curves of one object,
// tool or shape held as Cur objects over one shared point container. Sets
// are built from shapes (lines, polylines, arcs, circles, ellipses, springs,
// interpolated and explicit NURBS), from the curves of the element input
// and by copying other sets, then analysed, edited and written back.
//
// Conventions every member keeps:
// - Every curve indexes the points in use (pnts), which point at the set's
//   own points unless the set works on another container.
// - A final int argument named step is the growth step handed to a
//   container that must grow, never a count of items.
// - An operation that creates a curve answers its index, or -1 when it
//   refuses and changes nothing: coincident line ends or arc start and
//   middle, a radius below 1e-10 (arc, circle, spring), an angle below
//   1e-10 in magnitude (arc, spring), a position, radius or angle that is
//   not finite, a failed fit.
// - An operation that adds a segment addresses its curve by index and
//   answers the segment's index within the curve, or -1, nothing changed,
//   for a curve index outside the set or input that is not finite.
// - Chaining: a segment added to a curve whose last segment has a point
//   starts on that point (the two share its index); otherwise it starts on
//   a new point. Shapes therefore come out chained, and a closed shape ends
//   on its first point.
// - Points added here are new points (state 3, source -1). Shapes made
//   from numbers lie in the XY plane around the origin, anticlockwise about
//   +Z for positive angles.
//
// Members are grouped in companion sources: Curs.cpp (the core: the set,
// its copy, its empty curve, the refresh of positions, the whole-set
// transforms, the cut entry points and the fixed-tolerance reduction), CursBuild.cpp (filling
// from the element input, copying curves and segments in, numbering),
// CursShapes.cpp (lines, polylines, polygons, NURBS, arcs, circles,
// ellipses and springs), CursQuery.cpp (free ends, handles, picks,
// containment, shared and cut curves, the dominant axis, the shape
// normalisers), CursJoin.cpp (joining, exploding, connecting, reducing),
// CursCut.cpp (cutting and dividing, trimming, subdividing, offsetting,
// freezing, single-curve transforms), CursRound.cpp (corners and ends).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Points.h"

class Elements;
template <class A, class B>
class PairObj;
template <class T, int RowStep, int ItemStep>
class DynamicArray2D;
template <class T>
class BBox;
template <class T>
class BRay;
template <class T>
class CurPick;
template <class T>
class GeomPick;
template <class T>
class CSys;
template <class T>
class Remap;
template <class V, class S>
class VectorArray;
class ec_RoundMode;
// How the mass offset moves loops (geometry/curves/CGroups.h).
enum OffsetMode : int;

class Curs {
 public:
  Points<double>* pnts;     // the points every curve indexes; not owned
  Points<double> ownPnts;   // the set's own points
  Container<Cur> curs;      // owned; a slot is empty only inside an edit

  // An empty set on its own points.
  Curs();
  // An empty set on its own points holding a copy of every curve of other
  // that lies in the XY plane of cs (within tol); the copies' points are
  // copied once each, so points shared between copied curves stay shared.
  Curs(Curs& other, CSys<double>& cs, double tol);
  // A set on its own points holding copies of every point and curve of
  // src: nothing is shared with src (cut caches are not copied).
  Curs(const Curs& src);
  Curs& operator=(const Curs&) = delete;
  // The curves go first, then the own points.
  virtual ~Curs();

  // -------------------------------------------------------------- core

  // An empty, open curve over the points in use with sketch colour colour
  // and element index elem; its index.
  int AddEmptyCur(int colour, int elem, int step);
  // Every segment's cached positions re-read from the points in use, then
  // every curve's boxes.
  void RefreshP();
  // Every curve's closed flag set to closed and its chain given points
  // from its cached positions (neighbouring segments locked together,
  // wrapping when closed; missing points created in the points in use).
  void RefreshNoPnt(bool closed);

  // ------------------------------------------------- whole-set transforms
  //
  // Each moves every point in use, then refreshes the curves (RefreshP);
  // a set without points is left alone, not even refreshed.

  void TranfsAddCursPoints(const Vec3<double>& v);
  void TransfPointsCsToWorld(const CSys<double>& cs);
  void TransfPointsWorldToCs(const CSys<double>& cs);

  // ------------------------------------------------------ cut entry points

  // Every curve of other cut against every curve of this set in the axis
  // plane (other's curves record; both cut caches are filled). cuts
  // receives the shared markers.
  void CutCursCurs(Container<Index>& cuts, Curs& other, double tol, e_PAxis axis);
  // The cut positions of every curve in order (see Cur::ExportCutPoints,
  // each curve naming itself by its position in the set).
  void ExportCutPoints(VectorArray<Vec3<double>, double>& out, Container<CurPick<double>>* picks);
  // Consecutive collinear lines of every curve merged into one line, with
  // the fixed turn tolerance 0.001 rad whatever the argument: a reduced
  // curve's copy is appended to the set and the curve itself deleted, the
  // other curves keeping their order.
  void ReduceLines(double);

  // ------------------------------------------------ construction, filling

  // The curves and all three arrays of the points in use emptied, then one
  // curve per element of the input that is a curve (the older or the
  // current stored form, elements of fewer than two points skipped); an
  // input point several curves use becomes one point of the set.
  void AllocCurs(const Elements& elements);
  // Every segment's id set to id; a negative id changes nothing.
  void SetId(int id);
  // All segments numbered 0, 1, 2 ... in curve and segment order;
  // curveOfSeg[i] = the curve that holds segment id i.
  void SetUniqueSegID(DynamicArray<int>& curveOfSeg);
  // The union of the curve boxes; the empty box when no curve has one.
  void CalcBox(BBox<double>& box) const;

  // ---------------------------------------------------- copying curves in

  // A clone of cur re-indexed through remap (dst: the points in use, src:
  // cur's points), each source point copied on first use; share remap
  // between calls to keep shared points shared. Its index.
  int AddCurEx(Remap<double>& remap, const Cur& cur, int step);
  // A clone of cur keeping its own coordinates, given new points of points
  // (consecutive segments locked, a closed curve end to start). Its index.
  int AddCurEx(Points<double>& points, const Cur& cur, int step);
  // other's points appended to points in one block and a clone of each of
  // its curves with its indices shifted past the points held before.
  // Nothing for a set without curves.
  void AddCurs(Points<double>& points, const Curs& other);
  // An empty curve without colour or element index; the curve itself.
  Cur* AddEmptyCurM(int step);

  // -------------------------------------------------------------- shapes

  int AddLine(const Vec3<double>& a, const Vec3<double>& b, int colour, int step);
  // A line to b from the chained last point, or from a new point at a.
  int AddLineSeg(int curve, Vec3<double> a, Vec3<double> b, int step);
  // A line to a new point at p for drawing chains: on an empty curve a
  // singular segment marks the chain's first point, and the next call
  // replaces it.
  int AddLineSeg(int curve, Vec3<double> p, int step);
  // Lines through pts; closed adds the closing line (not for two points).
  // Fewer than two positions leave an empty curve.
  int AddPolyLine(const VectorArray<Vec3<double>, double>& pts, bool closed, int colour, int step);
  // Lines through pts[order[i]] and back to the first: n entries, n
  // segments; locked marks the curve closed. -1 for an entry naming no
  // position; fewer than two entries leave an empty curve.
  int AddPolygon(const VectorArray<Vec3<double>, double>& pts, const DynamicArray<int>& order, bool locked,
                 int colour, int step);
  // One NURBS segment of degree 1..3 over cps (at least two positions);
  // null weights read as 1.
  int AddNCur2(const VectorArray<Vec3<double>, double>& cps, DynamicArray<double>* weights, int degree,
               bool closed, int colour, int step);
  // A NURBS segment over cps appended to curve: a chained last point
  // replaces cps[0]. Weights of 0 or less read as 1.
  int AddNCur2Seg(int curve, const VectorArray<Vec3<double>, double>& cps, const DynamicArray<double>* weights,
                  int degree, bool closed, int step);
  // One segment interpolating pts (global interpolation).
  int AddGICur2(VectorArray<Vec3<double>, double>& pts, int degree, bool closed, int colour, int ignored);
  // The rational quadratic from a to c with middle control point b.
  int AddArc(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, int colour, int step);
  // Appends that arc segment to curve; answers 1 (-1 when refused).
  int AddArcSeg(int curve, Vec3<double> a, Vec3<double> b, Vec3<double> c, int step);
  // The arc of radius about the origin from angle 0 to angle (radians, the
  // sign the sense), in floor(|angle| / pi) + 1 equal pieces (the quotient
  // taken in single precision); a full turn is the circle.
  int AddArc(double radius, double angle, int colour, int step);
  // Four quarters from (0, -r, 0) anticlockwise, locked closed.
  int AddCircle(double radius, int colour, int step);
  // As the circle with radii rx and ry; no size check.
  int AddEllipse(double rx, double ry, int colour, int step);
  // The whole ellipse: a0 and a1 are not read.
  int AddEllipseSection(double rx, double ry, double a0, double a1, int colour, int step);
  // A cubic fitted to 8n + 9 samples of a helix from radius r0 to r1 over
  // angle, rising by height (n = floor(|angle| / (pi/2)) in single
  // precision), with 4n + 5 control points; open.
  int AddSpring(double r0, double r1, double angle, double height, int colour, int step);

  // ----------------------------------------------- copying single segments

  // A clone of segment seg of src's curve srcCurve (reversed when asked)
  // appended to curve dst: a chained last point becomes its first control
  // point, its other control points new points at src's positions.
  int AddCurSeg(int dst, const Curs& src, int srcCurve, int seg, bool reverse, int step);
  // A clone of segment seg of curve src of this set appended to curve dst,
  // sharing its point indices.
  int AddCurSeg(int dst, int src, int seg, int step);

  // ---------------------------------------------------- ends and handles

  // One record per free end of every open curve (an end lying within tol,
  // per coordinate, on a segment end of no other curve): the ray at the end
  // pointing back into the curve, and the pick of that end (start: segment
  // 0, position 0, start parameter; end: last segment, last position, end
  // parameter). Closed curves and a curve's own ends meeting add nothing.
  void CalculateUnconnectedEnds(Container<PairObj<BRay<double>, CurPick<double>>>& ends, double tol) const;
  // The handle positions: per curve the first control point of every
  // segment (and an open curve's last point); rows[curve] lists their
  // indices in pos, owner the curve of each, joints those after a first.
  void CalculateCursHndPos(VectorArray<Vec3<double>, double>& pos, DynamicArray2D<int, 1, 1>& rows,
                           DynamicArray<int>& owner, DynamicArray<int>& joints);

  // ------------------------------------------------------------- picks
  //
  // A pick that names no curve, segment or control-point position of the
  // set answers false (or -1); a parameter is compared with the segment's
  // middle parameter.

  // 0 below the middle parameter, else the segment's last position; -1 for
  // a pick without parameter.
  int CalcNearestEndSegPntI(const CurPick<double>& pick) const;
  bool IsSegStartPick(const CurPick<double>& pick) const;
  bool IsSegEndPick(const CurPick<double>& pick) const;
  // The curve's first control point (closed or not).
  bool IsOpenSegStartPick(const CurPick<double>& pick) const;
  // The last control point of the curve's last segment.
  bool IsOpenSegEndPick(const CurPick<double>& pick) const;
  // A free end of an open curve.
  bool IsOpenCurPick(const CurPick<double>& pick) const;
  // A joint: not a free end of an open curve; on a closed curve anything
  // but a single closed segment.
  bool IsCornPick(const CurPick<double>& pick) const;
  // The corner split into the incoming segment's end (in) and the outgoing
  // segment's start (out), wrapping around the curve; both untouched for a
  // pick naming nothing.
  void CalcCornPicks(CurPick<double>& in, CurPick<double>& out, const CurPick<double>& pick) const;
  // The picked segment's tangent at its start (end); false for a pick
  // without a segment of the set.
  bool PickSegTanStart(Vec3<double>& tan, const CurPick<double>& pick);
  bool PickSegTanEnd(Vec3<double>& tan, const CurPick<double>& pick);

  // ------------------------------------------- containment, equality, cuts

  // count[i] = the number of loops' curves that contain curve i.
  void CalculateInsideLoopCurs(DynamicArray<int>& count, Curs& loops, double tol, e_PAxis axis);
  // The same for the listed curves only; the others stay 0 (indices naming
  // no curve are skipped).
  void CalculateInsideLoopCurs(DynamicArray<int>& count, const DynamicArray<int>& subset, Curs& loops, double tol,
                               e_PAxis axis);
  // Every curve equal to a curve of other (within tol) is moved into common
  // and its equals deleted from other; deletion moves the last curve into
  // the freed slot of either set.
  void ExludeEqualCurs(Curs& common, Curs& other, double tol);
  // A copy in out of every curve lying in the XY plane of cs within tol.
  void ExportCursOnCS(Curs& out, const CSys<double>& cs, double tol);
  // The curves whose cut cache holds a cut, and all the others.
  void ExportCutsCurI(DynamicArray<int>& list);
  void ExportUnCutsCurI(DynamicArray<int>& list);

  // ------------------------------------------------- axis, normalisation

  // The axis of the smallest extent of the set's box (Z, then Y, then X on
  // ties); -1 for an empty set.
  e_PAxis CheckAxis() const;
  // The one open curve laid into the unit square: mode 0 puts its ends on
  // (0,0,0) and (1,0,0), mode 1 fits its box. size: the extents before
  // scaling. False, nothing changed, for other than one open non-empty
  // curve or a curve that crosses itself.
  bool NormalizeShape1d(Vec3<double>& size, int mode, e_PAxis axis);
  // Every point projected into the axis plane, then the set's box mapped
  // onto the unit square. False when a closed curve crosses itself, the
  // points being projected already.
  bool NormalizeShape2d(Vec3<double>& size, int ignored, e_PAxis axis);
  void Log(const char* label);

  // ------------------------------------------ joining, exploding, reducing

  // Merges coincident points (within tol, per coordinate), splits curves at
  // branches and gaps, drops duplicate single segments and joins curves
  // that meet end to end. The number of curves present at the start that
  // changed; 0, the set unchanged, when nothing did.
  int Join(double tol);
  // Every curve of several segments cut into one curve per segment (new
  // points for all but the first); with ownPoints the others get points of
  // their own. The number of curves exploded.
  int ExplodeCurs(bool ownPoints);
  // One curve of out per segment of curve (new points); the count copied.
  int ExplodeCurve(Curs& out, int curve) const;
  // Two open curves joined by lines end to end and start to start; else
  // each open one closed through where its end tangents meet. Nothing for
  // an index naming no curve.
  void Connect2Curs(int a, int b, int colour, e_PAxis axis);
  // Free ends (those coinciding, within 1e-10, with no other curve's
  // segment end) closer than tol moved onto each other; the others joined
  // to their nearest free end by new lines (their indices appended to
  // lines).
  void ConnectCurs(DynamicArray<int>& lines, int colour, double tol);
  // A copy in out of every curve with consecutive collinear lines (turn
  // below angle), each such run one line; their indices in reduced.
  void ReduceLines(Curs& out, DynamicArray<int>& reduced, double angle);
  // The segments not named by the curve-segment picks of every picked
  // curve, each a curve of out; the picked curves' indices in touched.
  void RemoveUsedPicks(Curs& out, DynamicArray<int>& touched, Container<GeomPick<double>>& picks);
  // Single-segment curves degenerate within tol deleted (the last curve
  // moving into each freed slot).
  void DeleteShortCurs(double tol);
  void FixNumErrCurs(double, double) {}

  // ------------------------------------------------ cutting and dividing
  //
  // Cuts go into the curves' cut caches (made when missing); ResetCuts
  // empties the lists and keeps the caches.

  // Every curve j cut against every curve k >= j (itself included) in the
  // axis plane; only pairs whose boxes overlap are searched. The curve
  // count.
  int CutCurs(Container<Index>& scratch, double tol, e_PAxis axis);
  // cur cut against every curve lying on the XY plane of cs, in the
  // principal plane nearest cs's K; false, nothing cut, when cur is off it.
  bool CutCurveCursUCS(Container<Index>& scratch, Cur& cur, CSys<double>& cs, double tol);
  // n - 1 cuts per segment at equal arc lengths (threshold 1e-10); nothing
  // for n < 2.
  void CutSubdivide(int n);
  // Every curve (onlyCut: every curve holding a cut) divided at its cuts
  // into pieces appended to out (one remap, so shared points stay shared),
  // then every cut list emptied.
  void DivideCutCurs(Curs& out, bool onlyCut, f_CutCurFlag flag, double tol);
  void ResetCuts();
  // The picked curve less the piece holding the pick (between its nearest
  // cuts with any curve), the remaining pieces joined, into out (passed
  // empty). This set keeps its geometry; the picked curve's segment ids are
  // renumbered and the cut lists emptied. Nothing for a pick naming no
  // curve.
  void Trim(Curs& out, const CurPick<double>& pick, e_PAxis axis, double tol);

  // ---------------------------------------------------------- offsetting

  // Every outline and hole grouped in the axis plane and offset by dist
  // (each segment alike) into out; nothing for |dist| <= 1e-10 or NaN.
  void OffsetCurs(Curs& out, double dist, double value, OffsetMode mode, bool flag, e_PAxis axis, double tol);

  // ----------------------------------------------------------- freezing

  // Every curve with segments replaced in place by lines: lines are kept,
  // other segments follow the curve within the area tolerance tol^2; a
  // closed curve stays closed.
  void FreezeCurs(double tol);
  // Lines approximating segment seg of curve src over [t0, t1] chained onto
  // curve dst; nothing for an interval below 9.999999747378752e-6 (which
  // bounds the recursion) or indices naming nothing.
  void FreezeCurSeg(int dst, int src, int seg, double t0, double t1, double areaTol);
  // Every curve that is not a polyline replaced by a polyline of n samples
  // per span.
  void FreezeCurs(int n);
  // The same into out; the frozen curves' indices appended to frozen.
  void FreezeCurs(Curs& out, DynamicArray<int>& frozen, int n);

  // ---------------------------------------------------------- transforms

  // The curve's points (each once) mapped from cs to world; points shared
  // with other curves move too.
  void TransfCurve(const CSys<double>& cs, int curve);
  // The curve rotated, scaled and flattened into cs's plane through a so
  // that its first point lands on a and its last on b. Nothing for a curve
  // without segments or whose chord is shorter than 1e-10.
  void FitCurveToLine(CSys<double>& cs, int curve, const Vec3<double>& a, const Vec3<double>& b);

  // --------------------------------------------------- corners and ends

  // Every corner of every curve rounded by its value (values[curve][seg]:
  // the corner at the end of segment seg) in the style of mode, into out.
  // With rounded: the indices of the curves that had a corner, and curves
  // without corners are not copied; without: such curves are copied. A
  // corner without a value, with a zero-length leg or a distance that is
  // not finite stays as it is. This set keeps its geometry; its cut lists
  // are emptied.
  void RoundCorn(Curs& out, DynamicArray<int>* rounded, Container<DynamicArray<double>>& values,
                 const ec_RoundMode& mode, double tol);
  // A fillet (mode 0) or chamfer between two picked free ends; corner and
  // the parameters along the end rays where the curves must end. False for
  // parallel end rays or a corner behind an end.
  bool Fillet(Curs& out, Vec3<double>& corner, double& t1, double& t2, CurPick<double>& pick1,
              CurPick<double>& pick2, double r, const ec_RoundMode& mode);
  // A cubic from the first picked end through c1 and c2 to the second.
  bool Blend(Curs& out, CurPick<double>& pick1, CurPick<double>& pick2, const Vec3<double>& c1,
             const Vec3<double>& c2);
  // The picked free end extended along its tangent to the first curve it
  // meets: the new piece into out, or (moveEnd) a copy of the curve with
  // that end moved. False for a pick at no end, a probe that meets nothing
  // or a set without extent.
  bool Extend(Curs& out, bool moveEnd, const CurPick<double>& pick, const CSys<double>& cs, double tol);
  void RemoveCurveSegment(int, int, double) {}

 private:
  // The curve at index curve, null for an index outside the set.
  Cur* CurAt(int curve) const;
  // The chained last point of c, -1 when there is none.
  static int ChainedPnt(const Cur& c);
  // Whether c's cut cache holds a cut.
  static bool HasCut(const Cur& c);
  // The corner between segments k and k1 of c, one of them curved, rounded
  // by r: cuts recorded on both, the corner curve added to tmp. False, no
  // cuts, when the offset or the tangent intersection fails.
  bool RoundCurvedCorn(Cur& c, Curs& tmp, int k, int k1, double r, int mode, int step, double tol);
  // c appended (owned).
  void AppendCur(Cur* c) { curs.items = MoveItemToCont(curs.items, curs.count, curs.capacity, c, 1); }
};
