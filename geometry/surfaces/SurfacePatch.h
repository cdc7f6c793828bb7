#pragma once
// Control nets and knot vectors of tensor-product surfaces built from curve
// segments: the Gordon surface through a network of two curve families
// (Patch_SegU_SegV, and Patch_SegU_SegV_isoQ for networks that already share
// knot vectors) and the loft (skin) through one family (Loft_NSegU).
//
// The U segments run in U and are stacked along V; the V segments run in V
// and are stacked along U; cross[i][j] is the point where V segment i meets
// U segment j (nV rows, nU columns). The Gordon surface is the skin through
// the U segments plus the skin through the V segments minus the
// tensor-product interpolant of the crossing points (L1 + L2 - T), after the
// three were made compatible. Nets are indexed [i][j], i along U. A PntP net
// is built from positions, a PntPw net from homogeneous coordinates (the
// weight summed like a coordinate). Result control points are fresh
// references (no point, state -1, UV {-1, 0}) except where boundary
// references are taken over.
//
// Of a family, only the first segment gives degree, knot vector and closed
// state (its knot vector unclamped at the start); every segment of a family
// must share the degree and the control-point count, or the call fails
// instead of reading past a segment. Failure (false) leaves net, knotU and
// knotV as they were: fewer than two segments in a family, a null segment,
// a crossing grid of other dimensions, data that do not fit the knot
// vectors, a singular or non-finite interpolation (coincident curves,
// repeated parameters), or a result control point whose weight is not
// finite and positive. No shared state: safe on several threads for
// different outputs.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/SurfaceInterpolation.h"

// The Gordon surface through the network. Per direction the skins take the
// family's own knot vector along the curves; across the curves, the other
// family's knots and its quantized iso parameters when that family's
// distinct control-point count equals the number of curves, otherwise
// averaged chord-length parameters and knots by averaging. Knots of the
// three surfaces within tolerance of the interpolant's knots are snapped
// onto them; then each direction is raised to the highest degree present
// and refined to the union of the knot vectors. With keepRefs, boundary
// control points take over the boundary segments' references (PRef::Copy)
// where the net's boundary has as many points as the segment (otherwise the
// two corners only), along a direction that is clamped at the start, and
// only references with a point.
template <class T, class P>
bool Patch_SegU_SegV(ObjectGrid<P>& net, BKnot<T>& knotU, BKnot<T>& knotV, const Container<BaseSegment<T>>& segU,
                     const Container<BaseSegment<T>>& segV, const DynamicGrid<Vec3<T>>& cross, T tolerance,
                     bool keepRefs);

// The Gordon surface over the knot vectors of the first U and the first V
// segment as they are, at their iso parameters (not snapped): no averaging,
// snapping, elevation or refinement. The network must match them: nU equal
// to the V knot vector's distinct control-point count and nV to the U one's.
// Boundary references are always taken over where a direction is clamped.
template <class T, class P>
bool Patch_SegU_SegV_isoQ(ObjectGrid<P>& net, BKnot<T>& knotU, BKnot<T>& knotV,
                          const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
                          const DynamicGrid<Vec3<T>>& cross);

// The loft through the sections (U segments): U knots of the first section;
// V by averaged chord-length parameters of the homogeneous control points,
// degree 1, 2 or 3 for 2, 3 or more items (sections plus one per tangent
// array), knots by averaging. V is closed when closed is set and there are
// more than two sections. A start (end) tangent array prescribes, per row,
// the first (last) leg of the V control polygon. When V is open, the first
// and last columns take the point indices (index only) of the first and last
// section's control points. Also false when the parameters decrease or two
// are equal (coincident sections).
template <class T>
bool Loft_NSegU(ObjectGrid<PntPw<T>>& net, BKnot<T>& knotU, BKnot<T>& knotV, const Container<BaseSegment<T>>& sections,
                bool closed, const LegArray<T>* startTangents, const LegArray<T>* endTangents);
