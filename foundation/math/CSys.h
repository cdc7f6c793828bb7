#pragma once
// The placement frame: axes I, J, K and an origin. Geometry is built in a
// frame's local coordinates and converted to world coordinates through it.
//
// Handedness: every builder except AllocIRight makes K = Cross(I, J) with the
// system's Cross (J x I by the right-hand formula), so the frames are
// left-handed by the formula; AllocIRight makes K = I x J and IsRight tells
// the two apart. Anticlockwise means turning from I towards J about K.
//
// Builders normalise the axes they derive and store the axes they are given
// as they are. Nothing re-orthonormalises a frame later. World to local takes
// dot products with the axes and local to world the linear combination; they
// are inverse to each other only while the axes are orthonormal (Scale2 makes
// them scaled: local to world scales, world to local does not divide).
//
// Tolerances: 0.001 for degenerate frames (AllocK, AllocPol); 1e-10 for the
// plane tests; angles in radians.
//
// Point sets of the mesh model are reached through functions the point-set
// type answers (argument-dependent lookup): PointCount(points),
// PointPosition(points, i) (modifiable on a non-const set),
// PointsReAlloc(points, n) (sizes the record array to n records; only
// positions are written into new ones) and, for mirroring,
// SetPointState(points, i, state).

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

class MemBlockW;
class MemBlockR;

template <class T>
class CSys {
 public:
  Vec3<T> I{1, 0, 0};
  Vec3<T> J{0, 1, 0};
  Vec3<T> K{0, 0, 1};
  Vec3<T> origin;

  // ---------------------------------------------------------------- builders
  // Each builder that ends by normalising an axis returns whether that axis
  // had a length (false leaves it the zero vector).

  // I = unit(i); J = unit(I x hint), the hint playing K; K = unit(Cross(I, J)).
  bool AllocI(const Vec3<T>& o, const Vec3<T>& i, const Vec3<T>& hint);
  // J = unit(j); I = unit(hint x J), the hint playing K; K = unit(Cross(I, J)).
  bool AllocJ(const Vec3<T>& o, const Vec3<T>& j, const Vec3<T>& hint);
  // K = unit(k); I = unit(K x up), up playing J; J = unit(I x K). When K is
  // parallel to up (or an argument is zero) all twelve values, origin
  // included, become 0 and the result is false.
  bool AllocK(const Vec3<T>& o, const Vec3<T>& k, const Vec3<T>& up);
  // The right-handed builder: I = unit(i), J = unit(hint x I), K = unit(I x J).
  bool AllocIRight(const Vec3<T>& o, const Vec3<T>& i, const Vec3<T>& hint);
  // I = unit(pu - o), J = unit(pv - o) (not made perpendicular to I),
  // K = unit(Cross(I, J)).
  bool AllocUV(const Vec3<T>& o, const Vec3<T>& pu, const Vec3<T>& pv);
  // The frame of a polygon corner: origin a, K the right-hand normal of a, b,
  // c, I = unit(b - a), J = unit(Cross(K, I)). Collinear or coincident points
  // (corner angle within 0.001 of 0 or pi) give the +Y principal frame at the
  // world origin and false.
  bool AllocPol(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c);
  // K = k unchanged; I = unit(p - o); J = unit(Cross(K, I)).
  bool Alloc2PntIK(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& k);
  bool Alloc2PntIKport(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& k);
  // K = k unchanged; J = unit(p - o); I = unit(Cross(J, K)).
  bool Alloc2PntJK(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& k);
  // J = j and K = k unchanged; I = unit(Cross(J, K)).
  bool Alloc2VecJK(const Vec3<T>& o, const Vec3<T>& j, const Vec3<T>& k);
  // I = unit(p - o); J = unit(Cross(n, I)); K = unit(Cross(I, J)): the normal
  // n is re-made perpendicular to I.
  bool AllocOrigin_IPntNorm_Kup(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& n);
  // I = i and J = j unchanged; K = unit(Cross(I, J)); the origin stays.
  bool SetIJ(const Vec3<T>& i, const Vec3<T>& j);
  // The principal frame of a view at the world origin; for a value outside
  // 0..5 only the origin is zeroed.
  void AllocPAxisLeft(e_PAxis axis);
  // I *= s.x, J *= s.y, K *= s.z; a factor of exactly 0 leaves its axis.
  void Scale2(const Vec3<T>& s);
  void Copy(const CSys& other) { *this = other; }
  // A heap copy owned by the caller.
  CSys* Clone() const { return new CSys(*this); }

  // ---------------------------------------------------------------- conversions
  // Every conversion may write into its own argument.

  // (I.d, J.d, K.d) with d = p - origin.
  void CalcPntWorldToCs(Vec3<T>& out, const Vec3<T>& p) const {
    const Vec3<T> d = p - origin;
    out = Vec3<T>(I.Dot(d), J.Dot(d), K.Dot(d));
  }
  void CalcPntWorldToCs(Vec2<T>& out, const Vec3<T>& p) const {
    const Vec3<T> d = p - origin;
    out = Vec2<T>(I.Dot(d), J.Dot(d));
  }
  void TRANSF_XY(Vec2<T>& out, const Vec3<T>& p) const { CalcPntWorldToCs(out, p); }
  // origin + x I + y J + z K.
  void CalcPntCsToWorld(Vec3<T>& out, const Vec3<T>& l) const {
    out = origin + I * l.x + J * l.y + K * l.z;
  }
  void CalcPntCsToWorld(Vec3<T>& out, T x, T y, T z) const {
    out = origin + I * x + J * y + K * z;
  }
  void CalcVectorWorldToCs(Vec3<T>& out, const Vec3<T>& v) const {
    out = Vec3<T>(I.Dot(v), J.Dot(v), K.Dot(v));
  }
  void CalcVectorCsToWorld(Vec3<T>& out, const Vec3<T>& v) const {
    out = I * v.x + J * v.y + K * v.z;
  }
  // The frame s given in world coordinates, expressed in this frame (origin
  // as a point, axes as vectors), and back.
  void CalcCSysWorldToCs(CSys& out, const CSys& s) const;
  void CalcCSysCsToWorld(CSys& out, const CSys& s) const;
  void CalcCSysCsToWorld(CSys& s) const { CalcCSysCsToWorld(s, s); }

  // ---------------------------------------------------------------- point sets
  // The output array is sized to the input's count (DynamicArray::ReAlloc)
  // and every point converted; an output may be its own input.

  void CalcPntsWorldToCs(VectorArray<Vec2<T>, T>& out, const VectorArray<Vec3<T>, T>& in) const;
  void CalcPntsWorldToCs(VectorArray<Vec3<T>, T>& out, const VectorArray<Vec3<T>, T>& in) const;
  // As CalcPntsWorldToCs, then every local z set to 0.
  void CalculatePntsWorldToCs_XY(VectorArray<Vec3<T>, T>& out,
                                 const VectorArray<Vec3<T>, T>& in) const;
  // In place.
  void CalcPntsCsToWorld(VectorArray<Vec3<T>, T>& points) const;
  // Every position of a point set, in place.
  template <class Points>
  void CalcPntsWorldToCs(Points& points) const;
  template <class Points>
  void CalcPntsCsToWorld(Points& points) const;
  // out's record array sized to in's count; positions written only.
  template <class Points>
  void CalcPntsWorldToCs(Points& out, const Points& in) const;
  // The listed points' local x, y; out gets the index count.
  template <class Points>
  void CalcPntsWorldToCs(VectorArray<Vec2<T>, T>& out, const Points& in,
                         const DynamicArray<int>& indices) const;

  // ---------------------------------------------------------------- boxes
  // Local boxes of world points (and world boxes of local points), grown from
  // the empty box: no points leave the empty box with its flag set.

  void CalcBoxWorldToCs(BBox<T>& out, const VectorArray<Vec3<T>, T>& points) const;
  // The fixed array's recorded count of points.
  void CalcBoxWorldToCs(BBox<T>& out, const StaticArray<Vec3<T>, 8, 8>& points) const;
  template <class Points>
  void CalcBoxWorldToCs(BBox<T>& out, const Points& points) const;
  void CalcBoxCsToWorld(BBox<T>& out, const StaticArray<Vec3<T>, 8, 8>& points) const;
  // out = the five world points of the closed outline of the local box's
  // bottom (min z) face: (min.x, min.y), (max.x, min.y), (max.x, max.y),
  // (min.x, max.y) and the first again. OutlineBOXtop: the same at max z.
  void OutlineBOXbottom(VectorArray<Vec3<T>, T>& out, const BBox<T>& box) const;
  void OutlineBOXtop(VectorArray<Vec3<T>, T>& out, const BBox<T>& box) const;

  // ---------------------------------------------------------------- rotations
  // Rotates v anticlockwise by a about K (in local coordinates, K part kept).
  void RotateVectorACW(Vec3<T>& v, T a) const;
  // Rotates p anticlockwise by a about the line through the origin along K.
  void RotatePntACW(Vec3<T>& p, T a) const;
  // Rotates I and J about K, both against the frame as it was; origin and K
  // stay.
  void RotateCSys(T a);
  // Rotates s's axes and origin about this frame's K axis line, then
  // normalises s's axes.
  void RotateCSysACW(CSys& s, T a) const;
  // Rotates s's axes only, without normalising.
  void RotateCSysACWlegacy(CSys& s, T a) const;
  // out's axes = this frame's axes turned by Rx(angles.x) Ry(angles.y)
  // Rz(angles.z) in local coordinates; out's origin is left as the caller set
  // it. All three angles exactly 0: out becomes a complete copy of this frame.
  void RotateCSysXYZ(CSys& out, Vec3<T>& angles) const;

  // ---------------------------------------------------------------- queries
  // Exact equality of all twelve values.
  bool operator==(const CSys& o) const {
    return I == o.I && J == o.J && K == o.K && origin == o.origin;
  }
  bool IsNaN() const;
  // False when I, J or K is exactly the zero vector.
  bool IsActive() const;
  // True when I x J (right-hand) makes an angle below pi/2 with K; a zero
  // I x J counts as right.
  bool IsRight() const;
  // (|I|, |J|, |K|).
  void CalcDim(Vec3<T>& out) const { out = Vec3<T>(I.Len(), J.Len(), K.Len()); }
  // 6 unless every origin component is strictly within tol of 0 and some
  // component of I is exactly +-1; then K's principal axis within tol.
  e_PAxis RecognizePAxis(T tol) const;

  // I, J, K, origin as twelve raw little-endian T (96 bytes for double).
  bool Export(MemBlockW& out) const;
  // Stops at the first vector that cannot be read (false); the vectors read
  // before keep their new values. Version unused.
  bool Import(MemBlockR& in, double version);

  // ---------------------------------------------------------------- plane operations
  // The frame's XY plane as a work plane. Winding results: 1 anticlockwise,
  // 0 clockwise, -1 undetermined.

  // Anticlockwise angle of v about K from I in [0, 2 pi); -1 along K.
  T AngleAcwVectorWorld(const Vec3<T>& v) const;
  // Anticlockwise angle of the point p about the origin and K, placed within
  // whole turns of ref so that a dragged angle stays continuous: for ref 0 in
  // (-pi, pi]; for ref > 0 in [n pi - pi/2, n pi + 3 pi/2) and for ref < 0 in
  // (n pi - 3 pi/2, n pi + pi/2], with n = ref / pi truncated. Angles within
  // 1e-10 of 0 or pi snap to them. The origin itself gives -1 (before
  // placing); a ref that is not finite leaves the angle in (-pi, pi].
  T AngleAcwPntWorld(const Vec3<T>& p, T ref) const;
  // 1 when b lies anticlockwise of a in the plane, 0 clockwise, -1 parallel.
  int CalcAcwWorld(const Vec3<T>& a, const Vec3<T>& b) const;
  // Winding of an open chain from the turning at its interior corners (the
  // closing corners are not visited), -1 for fewer than three points or a
  // zero total. Edges without length in the plane are skipped, so a repeated
  // point neither adds a corner nor flips the result.
  int CalcAcwWorld(const VectorArray<Vec3<T>, T>& loop) const;
  // The same walk in world x, y; a corner whose cross product is exactly 0
  // adds nothing.
  static int CalcOrient2D(const VectorArray<Vec3<T>, T>& loop);
  // Quadrant of v in the plane, numbered anticlockwise from the I-J quadrant
  // (0..3); a zero v gives 0. v is not changed.
  int CheckQuadrant(Vec3<T>& v) const;
  // +1 when p lies on K's side of the plane (the origin too), -1 otherwise
  // (points in the plane included).
  T CheckPlaneSide(const Vec3<T>& p) const;

  // out = the unit direction from b to a snapped to the nearest multiple of
  // step from I (on the side of J where a - b lies); directions along I,
  // opposite to it or zero, and a step that is not positive, give the
  // unsnapped direction.
  void AngleSnap(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b, T step) const;
  // out = the unit diagonal of the quadrant of a - b.
  void CrossSnap(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b) const;
  // out = the unit diagonal of a size.x by size.y rectangle (swapped when
  // flag is non-zero) in the quadrant of a - b.
  void CrossSnapShape(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& size,
                      int flag) const;
  // Re-aims K at dir (stored unchanged) unless it is within tol already,
  // keeping J as upright as it can; the origin does not move.
  void AlignK_upJ(const Vec3<T>& dir, T tol);
  // Mirrors the frame s across the plane through a that contains unit(b - a)
  // and this frame's K; s's axes are normalised afterwards.
  void MirrorCSys(CSys& s, const Vec3<T>& a, const Vec3<T>& b) const;
  // Mirrors every point of a point set across the plane of MirrorCSys and
  // marks it moved (state 2).
  template <class Points>
  void MirrorPnts(Points& points, const Vec3<T>& a, const Vec3<T>& b) const;
  // True when every point's signed height above the plane is within tol
  // (measured in units of K); true for an empty list.
  bool IsPntsOnPlane(const VectorArray<Vec3<T>, T>& points, T tol) const;
  // out = the ray's crossing with the plane; a ray running along the plane
  // (angle to K within 1e-10 of pi/2) gives its origin projected onto the
  // plane. A ray that the plane crossing itself finds parallel leaves out
  // unchanged.
  void IntersectEventCSys(Vec3<T>& out, const BRay<T>& ray) const;
  // Local x, y of the ray's crossing. In a principal view 0..5 they are read
  // straight from the ray origin with the view's signs (exact for frames whose
  // I and J are the view's principal axes); in a free view (any other value)
  // the crossing is computed without a parallel test.
  void IntersectEventCSysCsFast(Vec2<T>& out, const BRay<T>& ray, e_PAxis axis) const;

  // Offsets the polyline `line` (closed when it IsClosed) to two side lines
  // in the plane, each sized to the line's count: side 0 (left) keeps the
  // line as first and moves second by dist to the right, 1 (right) moves
  // first by dist to the left and keeps second, 2 (centre) moves each by
  // dist / 2; inner corners move along their mitre by the mitre factor.
  // Another side value writes no point. Fewer than two points: both outputs
  // become empty.
  void Offset(VectorArray<Vec3<T>, T>& first, VectorArray<Vec3<T>, T>& second,
              const VectorArray<Vec3<T>, T>& line, int side, T dist) const;
  // The same with the side read from an enumeration cell (left/right/centre).
  template <class LRC>
  void Offset(VectorArray<Vec3<T>, T>& first, VectorArray<Vec3<T>, T>& second,
              const VectorArray<Vec3<T>, T>& line, const LRC& side, T dist) const {
    Offset(first, second, line, static_cast<int>(side.Int()), dist);
  }

  // ---------------------------------------------------------------- helpers
  // The mirror of p across the plane through a with normal n: p - 2 ((p - a).n)
  // / (n.n) n, p itself for a zero n.
  static Vec3<T> MirrorPnt(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& n);
  // Normal of the mirror plane of MirrorCSys: unit(K x unit(b - a)).
  Vec3<T> MirrorNormal(const Vec3<T>& a, const Vec3<T>& b) const;
};

// ---------------------------------------------------------------- point-set templates

template <class T>
template <class Points>
void CSys<T>::CalcPntsWorldToCs(Points& points) const {
  const int n = PointCount(points);
  for (int i = 0; i < n; ++i) {
    Vec3<T>& p = PointPosition(points, i);
    CalcPntWorldToCs(p, p);
  }
}

template <class T>
template <class Points>
void CSys<T>::CalcPntsCsToWorld(Points& points) const {
  const int n = PointCount(points);
  for (int i = 0; i < n; ++i) {
    Vec3<T>& p = PointPosition(points, i);
    CalcPntCsToWorld(p, p);
  }
}

template <class T>
template <class Points>
void CSys<T>::CalcPntsWorldToCs(Points& out, const Points& in) const {
  const int n = PointCount(in);
  PointsReAlloc(out, n);
  for (int i = 0; i < n; ++i) CalcPntWorldToCs(PointPosition(out, i), PointPosition(in, i));
}

template <class T>
template <class Points>
void CSys<T>::CalcPntsWorldToCs(VectorArray<Vec2<T>, T>& out, const Points& in,
                                const DynamicArray<int>& indices) const {
  const int n = indices.count;
  out.ReAlloc(n);
  for (int k = 0; k < n; ++k) CalcPntWorldToCs(out[k], PointPosition(in, indices[k]));
}

template <class T>
template <class Points>
void CSys<T>::CalcBoxWorldToCs(BBox<T>& out, const Points& points) const {
  out.SetEmpty();
  const int n = PointCount(points);
  for (int i = 0; i < n; ++i) {
    Vec3<T> l;
    CalcPntWorldToCs(l, PointPosition(points, i));
    out.AddPnt(l);
  }
}

template <class T>
template <class Points>
void CSys<T>::MirrorPnts(Points& points, const Vec3<T>& a, const Vec3<T>& b) const {
  const Vec3<T> n = MirrorNormal(a, b);
  const int count = PointCount(points);
  for (int i = 0; i < count; ++i) {
    Vec3<T>& p = PointPosition(points, i);
    p = MirrorPnt(p, a, n);
    SetPointState(points, i, 2);
  }
}
