#pragma once
// OIso<T>: one iso point of a segment in the newer curve offset: where on
// the segment (parameter, point, in-plane left normal, tangent), how far the
// offset goes there, and whether the offset still runs with the curve.
//
// Everything lives in the XY plane of the offset's coordinate system; a
// positive offset moves to the left of the direction of travel. The records
// of one segment are the iso points of its distinct control points, so a
// segment with n of them is bent by an n x n linear system whose solution
// moves each control point along the normal of its own iso point.

#include <cstdint>

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/Vec.h"
#include "foundation/threads/ScratchLease.h"

template <class T>
class BaseSegment;
template <class T>
class BKnot;
template <class T, class V>
struct SegCut;
template <class V, class S>
class VectorArray;

// How the requested values of a segment are turned into its offsets.
enum e_OIso : std::int32_t {
  OIso_Keep = 0,
  OIso_Neg = 1,
  OIso_Rev = 2,     // order of the range reversed
  OIso_NegRev = 3,  // negated, order reversed
  OIso_Abs = 4,
  OIso_NegAbs = 5,
  OIso_Min = 6,     // min(v, 0)
  OIso_NegMin = 7,  // -min(v, 0)
  OIso_Max = 8,     // max(v, 0)
  OIso_NegMax = 9,  // -max(v, 0)
};

template <class T>
struct OIso {
  using View = IntrArr<OIso, DynamicArray<OIso>>;
  using Buff = DynamicArray<OIso>;

  T offset = T(0);  // requested signed offset
  T t = T(0);       // parameter on the segment
  Vec3<T> point;
  // In-plane unit left normal of the first derivative (zero where the
  // derivative has no in-plane length); for TransferSegIso records the unit
  // direction from the curve point to its target.
  Vec3<T> normal;
  Vec3<T> tangent;  // unit first derivative (3-D)
  bool valid = false;

  // Fills point, normal, tangent and valid from seg at t and offset; answers
  // the angle between the curve's direction and the offset point's velocity
  // (-1 when either has no length: such points count as valid).
  T AllocVnTan(const BaseSegment<T>& seg);
  // The same fields, without the angle: valid is told from the angle's
  // cosine where that is clear by a wide margin, and the arc cosine is
  // taken only near the limit (the same answer either way).
  void AllocVn(const BaseSegment<T>& seg);
  // AllocVn of a's and b's parameters (offsets and parameters set) on a
  // NURBS segment of degree 1 with the two weighted control points c0, c1
  // over the four knots k, not closed: bit for bit what the segment's
  // derivatives give, worked out here.
  static void AllocVnLine(OIso& a, OIso& b, const T* k, const Vec4<T>& c0, const Vec4<T>& c1);

  // out = the record at t with its offset interpolated between a and b
  // (linearly in the parameter; across the seam of a closed segment when
  // a.t >= b.t). False when t lies outside the pair.
  static bool CalcOIso(OIso& out, T t, const BaseSegment<T>& seg, const OIso& a, const OIso& b,
                       const BKnot<T>& knot);
  // The parameter half-way from a to b (across the seam when a.t > b.t);
  // false once the pair is 1e-10 or less apart.
  static bool CalcMidT(T& out, const OIso& a, const OIso& b, const BaseSegment<T>& seg);
  // Bisects for the place between a and b where validity changes; cut.side
  // is 1 when the valid run ends there, 0 when it starts. False when a and
  // b agree or the interpolation fails.
  static bool IterSegCut(SegCut<T, Vec2<T>>& cut, const OIso& a, const OIso& b, const BaseSegment<T>& seg);
  // The number of valid runs of the records (around the cycle when closed).
  static int CalcTrimPartsCount(const View& isos, bool closed);

  // Moves the control points of seg so that its normal displacement at each
  // record's parameter equals the record's offset; with fixTan an open
  // segment's inner end control points are pulled onto the offset end
  // tangents. False (seg unchanged) when the counts do not match the
  // segment or the system is singular.
  static bool OffsetSegIso(BaseSegment<T>& seg, const View& isos, bool fixTan);
  static bool OffsetSegIso(BaseSegment<T>& seg, const Buff& isos, bool fixTan);

  // A copy of seg (no points) bent through the targets, one per distinct
  // control point, at params or at the control points' iso parameters. Null
  // when the counts do not match or the system is singular; the caller owns
  // the result.
  static BaseSegment<T>* TransferSegIso(const BaseSegment<T>& seg, const VectorArray<Vec3<T>, T>& points,
                                        const DynamicArray<T>* params);
  static BaseSegment<T>* TransferSegIso(const BaseSegment<T>& seg,
                                        const GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>& points,
                                        const DynamicArray<T>* params);

  // This thread's record buffer with exactly n records (contents left).
  static ScratchLease<Buff> OIsoBuffM_ReAlloc(int n);

 private:
  // Both of the above: the angle is worked out when asked for, else -1.
  T Fill(const BaseSegment<T>& seg, bool angle);
  // Fill from the point and the first two derivatives at t.
  T FillFromDer(const Vec3<T>& d0, const Vec3<T>& d1, const Vec3<T>& d2, bool angle);
};
