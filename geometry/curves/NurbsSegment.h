#pragma once
// NurbsSegment<T>: the rational B-spline curve piece (type code 2) of degree
// 1 to 3 over weighted control-point references (homogeneous w x, w y, w z,
// w) into the object's shared points. Lines, arcs, circles, ellipses and
// fitted curves are built as NURBS segments, and the other kinds convert
// into them.
//
// A closed (periodic) segment stores its first p control points again at
// its end; closed is knot[0] != knot[p]. Count() includes the repeats,
// TpCount() does not. The parameter range is knot[p] .. knot[K - p - 1].
// The cached homogeneous coordinates follow the shared points only through
// RefreshP. Weights are kept positive: every builder and the reader turn a
// weight that is not positive and finite into 1, and evaluation does not test
// for a zero weight or an empty span.
//
// Evaluation builds its basis records on the stack: no allocation, no
// virtual call per control point, so any number of threads may evaluate one
// segment at once. Building, editing and AllocLength need it to themselves.
//
// Record (little-endian): int32 count (repeats included), then per control
// point int32 point index, float64 weight, int32 UV start, int32 UV count;
// then the knot record. No positions and no closed flag: the reader of the
// curve calls RefreshP, RefreshBox and RefreshClosed afterwards.

#include "foundation/containers/ObjectArray.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/IdxItem.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/PRef.h"

template <class T>
class NurbsSegment : public BaseSegment<T> {
 public:
  using Chain = typename BaseSegment<T>::Chain;
  using BaseSegment<T>::CalcTan;
  using BaseSegment<T>::ChangeP;
  using BaseSegment<T>::LoopCount;
  using BaseSegment<T>::RefreshNoPnt;
  using BaseSegment<T>::RefreshBox;

  ObjectArray<PntPw<T>> cp;
  BKnot<T> knot;
  Container<LenArc<T, BaseSegment<T>>> arcs;  // empty until AllocLength

  NurbsSegment() = default;
  // AllocSingular(v, index, knot); id taken when 0 or more.
  NurbsSegment(const Vec3<T>& v, int index, const BKnot<T>& k, int id);
  // One control point per index: the shared position times weight w[j]
  // (1 when missing, not positive or not finite), no UV; closed only with at
  // least degree points, the degree lowered to count - 1; closed repeats the
  // first degree points; default knots; box of the indexed points. Indices
  // must lie inside pts.
  NurbsSegment(const Points<T>& pts, const DynamicArray<int>& idx, const DynamicArray<T>& w, int degree,
               bool closed);
  // Interpolation of the points (BaseSegment::AllocInterp).
  NurbsSegment(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* params, int degree, bool closed);
  // Copies of the control points and the knot vector; id taken when not
  // -1; then RefreshClosed and RefreshBox.
  NurbsSegment(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& k, int id, const e_SegId&);
  NurbsSegment(const PRef<T>& a, const PRef<T>& b);
  // Degree-1 line between two shared points over [0, 0, 1, 1].
  NurbsSegment(const Points<T>& pts, int i0, int i1);
  NurbsSegment(const Vec3<T>& a, const Vec3<T>& b);

  // From positions, as the (Points, indices) constructor: no point indices;
  // bubble not built; box over the positions.
  void AllocSeg(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* w, int degree, bool closed);
  // A segment collapsed onto v: the control points evaluation over k reads
  // (K - p - 1; for an unclamped k that includes the p repeats, and closed
  // is set), all (v, 1) with point index index; the knot copied; box = v.
  // Nothing for a knot vector that is not valid.
  void AllocSingular(const Vec3<T>& v, int index, const BKnot<T>& k);
  // Quadratic rational arc p0 .. p2 with corner p1, middle weight the cosine
  // of the angle at p0 between p2 - p0 and p1 - p0 (a circular arc when the
  // legs are equal); knots [0, 0, 0, 1, 1, 1].
  void AllocArc(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2, int i0, int i1, int i2);
  // Least-squares approximation of pts by n control points (n - 1 passed on
  // as GlobalCurveAprox's n), then ClearPnt and the box over the points.
  // params receives the points' parameters. False, nothing changed, for
  // fewer than 2 points or when the fit fails (see CurveFit.h).
  bool AllocAprox(DynamicArray<T>& params, const VectorArray<Vec3<T>, T>& pts, int degree, int n);

  // The box of the curve itself: eight samples per knot span and the end
  // point.
  void RefreshBoxFit() override;

  // Circle of radius r about the origin at z = 0: four quarter arcs from
  // (0, -r) anticlockwise, corner weights cos 45 deg.
  static void CircleCS(Chain& cont, T r);
  // The circle of radius a scaled by b / a in y; nothing unless a, b > 0.
  static void EllipseCS(Chain& cont, T a, T b);
  // Arc of radius r from angle 0 to theta (negative: clockwise) in
  // ArcPieceCount(theta) equal pieces. Nothing for theta = 0 (no arc, and
  // its corner would not be defined), when r or theta is not finite, or
  // for more turns than ArcPieceCount takes.
  static void ArcCS(Chain& cont, T r, T theta);
  // The equal pieces an arc of the signed sweep is split into: the least
  // count whose pieces turn at most a quarter (a sweep within 1e-9 of a
  // whole number of quarters takes that number), so no corner weight falls
  // below cos 45 deg and no corner lies farther than r sqrt 2 from the
  // centre. 0 for a sweep of 0, one that is not finite, or one of more than
  // 1024 turns.
  static int ArcPieceCount(T sweep);
  // The control points of the arc piece of radius r about the origin at
  // z = 0 from angle a0 to a1 (at most a quarter apart): the two ends and
  // the corner where their tangents meet, r / cos h along the middle
  // direction, h half the piece's turn; corner weight cos h.
  static void ArcPieceCps(T r, T a0, T a1, Vec3<T> (&cps)[3], T& weight);
  // Anticlockwise arc about the origin from the direction of a to that of b
  // (a full circle when they agree), radius |a|, in ceil(sweep / (pi/2))
  // pieces. Nothing unless 0 < |a| <= 2e8.
  static void ArcCS(Chain& cont, const Vec3<T>& a, const Vec3<T>& b);
  // ------------------------------------------- sweeps and legacy offsets

  // Appends the lines and corner arcs of the polyline pts, corner i rounded
  // with radii[i] (0 where radii ends): each corner is trimmed by
  // r / tan(angle / 2) on both legs; an edge whose trims overlap gets no line
  // and its two trims meet at the point dividing it in their ratio; a corner
  // whose trim is not above tol gets no arc. A corner whose legs point the
  // same way, or whose neighbour coincides with it, is not trimmed.
  static void Pipe(Chain& out, const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>& radii, bool closed,
                   T tol);
  // frames gets one array of frames per segment of segs, along its iso
  // parameters: origin on the curve, K against the tangent, I and J turned
  // about K as little as possible from frame to frame (or J = up with
  // fixedUp), mitred at the joints. A frame whose K runs along up with
  // fixedUp keeps I = J = 0. extra is not read.
  static void CreateRail(Container<DynamicArray<CSys<T>>>& frames, const Chain& segs, const Vec3<T>& up,
                         const Vec3<T>& up2, bool fixedUp, int divisions, bool closed, T extra);
  // The first derivative at t in cs's I and J (x and y without cs).
  void CalcDerCsLeg(Vec2<T>& out, T t, const CSys<T>* cs) const;
  T CalcOPntVelocityLeg(Vec2<T>& out, T t, T dist, e_CwAcw side, const CSys<T>* cs) const override;
  // Whether the offset curve at t runs the same way as the curve (within
  // 0.001 rad); a derivative of length 1e-10 or less counts as valid.
  bool CalcOParamValidLeg(T t, T dist, e_CwAcw side, const CSys<T>* cs) const override;
  bool CalcOSubSegValidLeg(DynamicArray<bool>& valid, DynamicArray<T>& ts, T dist, e_CwAcw side,
                           const CSys<T>* cs) const override;
  // Appends the runs of valid parameters of ts, each change between valid
  // and invalid located by bisection to 1e-10 (at most 64 halvings).
  void CalcValidOSubIntrLeg(Container<DynamicArray<T>>& out, const DynamicArray<T>& ts,
                            const DynamicArray<bool>& valid, T dist, e_CwAcw side,
                            const CSys<T>* cs) const override;

  static NurbsSegment* CreateArc(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2);
  static NurbsSegment* CreateTanLine(const Vec3<T>& p, const Vec3<T>& d, T len);
  static void Curve(Chain& cont, const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>& w, int degree,
                    bool closed);
  // A two-point segment of any kind becomes a NURBS line through its ends;
  // a NURBS segment is cloned, a Bezier one converted. Null for a line kind
  // that has no two points.
  static NurbsSegment* CloneNSeg(const BaseSegment<T>& src);

  // Control point i's position taken into cs, times its weight, and the
  // weight.
  void CalculatePw_CS(Vec4<T>& out, int i, const CSys<T>& cs) const;

  // ------------------------------------------------- chain unification

  // Type 2: every line becomes a NURBS line through its end references (its
  // id not kept) and every Bezier segment its NURBS copy; any other type:
  // every line becomes a Bezier line. Then UnifyKnots.
  static void Unify(Chain& cont, const e_SegType& type);
  // Raises every segment to the chain's highest degree, normalises every
  // knot vector to [0, 1], snaps knots within 1e-10 of an earlier
  // segment's onto them, and inserts into each segment the knots the others
  // have and it lacks: afterwards all share degree and knot vector. A
  // segment whose kind cannot be raised or refined stays as it is. flag is
  // not used.
  static void UnifyKnots(Chain& cont, bool& flag);

  // ---------------------------------------------- interactive edits

  // 1 / (the largest rational basis value at item.t): how far a control
  // point must move to move the curve point by one unit, where that point
  // acts most.
  T CalcReposCpRatio(const IdxItem<T>& item) const;
  // Moves control point item.i mod n (with its repeat on a closed segment)
  // towards target by |C - target| x CalcReposCpRatio, C the curve point
  // at item.t; answers that distance. Nothing moves (0) for an index
  // outside the control points.
  T ReposCP(const Vec3<T>& target, const IdxItem<T>& item, int n);

  // -------------------------------------------- perpendicular searches
  //
  // The parameter in [a, b] (clipped to the range) whose tangent is
  // perpendicular to (Perp), or passes through (Tan), the direction to p:
  // five samples per round, the interval shrunk around the best, until it
  // no longer shrinks in floating point or after 64 rounds. Found when the
  // best sample's |cos| (|tan|) of the angle is below 1e-5 (as a float);
  // then res gets the parameter and the point (its distance is not
  // touched), otherwise res is unchanged and the answer false. The Axis
  // forms measure the angle in the view plane of a principal axis (0 to 5);
  // any other axis value measures in space.
  bool IteratePerpPnt(SegCutLeg<T>& res, const Vec3<T>& p, T a, T b) const;
  bool IteratePerpPntAxis(SegCutLeg<T>& res, const Vec3<T>& p, e_PAxis axis, T a, T b) const;
  bool IterateTanPnt(SegCutLeg<T>& res, const Vec3<T>& p, T a, T b) const;
  bool IterateTanPntAxis(SegCutLeg<T>& res, const Vec3<T>& p, e_PAxis axis, T a, T b) const;

  // ------------------------------------------------ the segment interface

  void AllocP(int n) override;
  void AllocPIntr(const BaseSegment<T>& src, const Interval& r) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;
  void AllocDefKnot(bool closedKnot) override;
  // This segment becomes the offset of src by dist to side, in the plane of
  // cs (or of x and y without cs): src's knots and closed flag, the control
  // points moved so that the curve lies dist along the perpendicular at the
  // parameter of each control point, the inner end points pulled onto the
  // end tangents. Unchanged when the offset system cannot be solved. params
  // is not read.
  void AllocOffsetIsoSegCsLeg(DynamicArray<T>& params, T dist, e_CwAcw side, const BaseSegment<T>& src,
                              const CSys<T>* cs) override;
  // Builds the arc-length table anew (an old one is dropped first).
  void AllocLength(T tol) override;
  BaseSegment<T>* CloneEmpty() const override;
  BaseSegment<T>* Clone() const override;
  BaseSegment<T>* CloneNoPnt() const override;
  BaseSegment<T>* CloneSingular(const Vec3<T>& p, int pnt) const override;
  BaseSegment<T>* CloneMove(const Vec3<T>& v, T s) const override;
  BaseSegment<T>* CloneProjectNoPnt(const CSys<T>& cs) const override;
  BaseSegment<T>* CloneProjectNoPnt(const Vec3<T>& dir, const CSys<T>& cs) const override;
  BaseSegment<T>* CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const override;
  BaseSegment<T>* CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const override;
  // A copy without points whose curve passes, at each control point's iso
  // parameter, through that point's target rays[point index].origin + dist
  // * direction (the ends once, then rounds over the others until they stop
  // getting closer, at most 64). A control point whose index does not index
  // rays keeps its position.
  BaseSegment<T>* CloneExtrude(const DynamicArray<BRay<T>>& rays, T dist) const override;
  BaseSegment<T>* CloneDegElevate(int ph) const override;
  BaseSegment<T>* CloneInsertKnot(const DynamicArray<T>& ts) const override;
  BaseSegment<T>* CloneRemoveKnot(const DynamicArray<int>& idx) const override;
  // From a NURBS source its control points and knots; from another kind one
  // weighted reference per source reference and the source's knots.
  void Copy(const BaseSegment<T>& src, bool clearPnt) override;
  // id -1, no box, bubble not built, no control points, no knots, no length
  // table; closed stays.
  void Reset() override;
  void RefreshClosed() override;
  void RefreshNoPnt(Points<T>& pts) override;
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int i) override;
  void RefreshBox(const Points<T>& pts) override;
  void RefreshBox() override;
  void RemapPLegacy(Remap<T>& remap) override;
  void ClearPnt() override;
  void ChangeWeight(int i, T w) override;
  bool SetKnot(const BKnot<T>& k) override;
  void NormalizeKnot() override;
  void Reverse() override;
  void ShiftClosed(int k) override;
  void Flatten2D() override;
  // Changes the weight of the control point the curve point at t pulls
  // towards (of the p + 1 acting at t: the second, or for a cubic the
  // stronger of the two inner ones) so that the curve point moves towards
  // target along the line to it (measured in the view plane of axis 0 to 5,
  // else in space); the point's repeats and other uses of its shared point
  // change alike. Answers the control point's index; -1, nothing changed,
  // for fewer than three control points or when the new weight would not be
  // positive and finite.
  int DragFootPntWght(Vec3<T> target, T t, e_PAxis axis) override;
  void Move(const Vec3<T>& v) override;
  void Move2D(const Vec2<T>& v) override;
  void Scale2D(const Vec2<T>& s) override;
  void RotateAcw2D(T angle) override;
  void CalcPnt(Vec3<T>& out, T t) const override;
  void CalcCp(Vec3<T>& out, int i) const override { out = cp.items[i].CalcCp(); }
  BaseSegment<T>* TransfWorldToCs(const CSys<T>& cs, bool flat) override;
  void CalcPw4(Vec4<T>& out, int i) const override { out = cp.items[i].pw; }
  void CalcTan(Vec3<T>& out, T t) const override;
  void CalcTan(BRay<T>& out, T t) const override;
  void CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const override;
  void CalcVel(BRay<T>& out, T t) const override;
  void CalcAcc(BRay<T>& out, T t) const override;
  // The point, the point with the first derivative, and the derivatives up
  // to the second, for parameters met in order (a display's or a sampler's
  // walk): the knot span of the previous call (hint, -1 at the start) is
  // tried before the span search. Bit for bit what the forms without a hint
  // give, in any order of parameters.
  void CalcPnt(Vec3<T>& out, T t, int& hint) const;
  void CalcVel(BRay<T>& out, T t, int& hint) const;
  void CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t, int& hint) const;
  // The same at count parameters ts into out[0 .. count - 1], the hint
  // passed on from one to the next: out[i] is bit for bit the single call
  // at ts[i]. For a walk (a display's, a sampler's) in one call: runs in one
  // span share its knots and control points, and several parameters are
  // evaluated side by side where the processor allows.
  void CalcPnt(Vec3<T>* out, const T* ts, int count, int& hint) const;
  void CalcVel(BRay<T>* out, const T* ts, int count, int& hint) const;
  void CalcDer(StaticArray<Vec3<T>, 3, 3>* out, const T* ts, int count, int& hint) const;
  void CalcKnot(BKnot<T>& out) const override { out = knot; }
  T CalcIsoT(int i) const override;
  bool IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T tol) const override;
  bool IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T tol) const override;
  bool IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, T maxDist,
                  T unused) const override;
  bool IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, T maxDist,
                    T unused) const override;
  bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T tol) const override;
  bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const override;
  bool IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T unused) const override;
  bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist, T tol) const override;
  bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                      T maxDist) const override;
  // One result per interval between neighbouring Greville parameters in
  // which the tangent-point (perpendicular-foot) search finds one, in the
  // view plane of a principal axis 0 to 5, in space for any other axis
  // value; appended to out. True when out holds any result afterwards. The
  // ray is not used.
  bool CalcNearTan(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>& ray,
                   e_PAxis axis) const override;
  bool CalcNearPerp(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>& ray,
                    e_PAxis axis) const override;
  T CalcLengthRaw() const override;
  T CalcLength() const override;
  T CalcLength(T t) const override;
  T CalcLengthT(T len) const override;
  void WangSumF32_Pw(std::uint32_t& hash) const override;
  bool IsNaN() const override;
  bool IsLocked() const override;
  bool IsNormalizedKnot() const override;
  bool IsNSEG() const override { return true; }
  // Three control points forming the quadratic rational arc: equal legs and
  // end weights, the middle weight the cosine of the half angle (within tol).
  bool IsArc(T tol) const override;
  // Every control point within tol of the first in x, y and z each.
  bool IsSingularP(T tol) const override;
  bool IsEqual(const BaseSegment<T>& o) const override;
  bool IsLength() const override { return arcs.count > 0; }
  // False at the first short read, for a negative count or one larger than
  // the stream can hold, and, with control points, for a degree outside
  // 1..3 or a knot count other than count + degree + 1. A stored weight that
  // is not positive and finite reads as 1.
  bool Import(MemBlockR& in, double version) override;
  bool Export(MemBlockW& out) const override;
  void Log(const char* name, int level) const override;
  e_SegType SegType() const override { return SegType_Nurbs; }
  int Count() const override { return cp.count; }
  int TpCount() const override { return this->closed ? cp.count - knot.degree : cp.count; }
  int IsoSpanCount() const override;
  int LoopCount(bool last) const override;
  int Pnt(int i) const override { return cp.items[i].pnt; }
  const PRef<T>& PC(int i) const override { return cp.items[i]; }
  PRef<T>& PM(int i) override { return cp.items[i]; }
  T Weight(int i) const override { return cp.items[i].pw.w; }
  const Interval& UvC(int i) const override { return cp.items[i].uv; }
  const BKnot<T>* Knot() const override { return &knot; }
  BKnot<T>* KnotM() override { return &knot; }
  int Degree() const override { return knot.degree; }
  // 0 for a segment without a valid knot vector (an empty one).
  T StartT() const override { return knot.IsValid() ? knot.StartT() : T(0); }
  T MidT() const override { return T(0.5) * (StartT() + EndT()); }
  T EndT() const override { return knot.IsValid() ? knot.EndT() : T(0); }
};
