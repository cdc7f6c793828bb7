#pragma once
// Rounding the edges between surfaces. An EdgRail is one rail of a rounded
// edge: a boundary segment of an output surface running along the edge, with
// what its two ends know about the rail ends on the other side of the edge.
// A SegRef is a side of a rounded patch: a segment the reference does not
// own, walked forwards or against its own sense; the corner builders ask a
// side only for its ends, its end tangents and the outward rays at its
// distinct points.

#include <cstdint>
#include <limits>

#include "foundation/containers/GridIndex.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"

template <class T>
class BaseSegment;

template <class T>
struct EdgRail {
  std::int32_t seg = -1;  // index into the edge's rail segments
  SurfEdgTopo surfEdg;    // the output surface edge the rail is
  std::int32_t surfType = -1;
  // Per end (0 start, 1 end): how the end lies against the other side's rail
  // end along the edge: 0 nearer the edge's end, 1 farther, 3 level with it;
  // -1 unset.
  std::int32_t endKind[2] = {-1, -1};
  Vec3<T> endPnt[2];    // the rail segment's first and last control point
  Vec3<T> edgFoot[2];   // the end points projected onto the edge
  Vec3<T> matched[2];   // the point facing the other side's rail end
  T matchedT[2] = {std::numeric_limits<T>::max(), std::numeric_limits<T>::max()};
  // -1 unset; 1 the corner code uses the matched point instead of the end
  // point, 0 the edge's own control point as corner.
  std::int32_t endState[2] = {-1, -1};

  // The two rail points a (from r1) and b (from r2) and the corner between
  // them at one end of the edge segment seg. False, with nothing written,
  // for an end other than 0 and 1 or a segment without control points.
  static bool CalcCorn(Vec3<T>& a, Vec3<T>& corner, Vec3<T>& b, const EdgRail& r1, const EdgRail& r2,
                       const BaseSegment<T>& seg, const e_FwdRev& end);
};

extern template struct EdgRail<double>;
extern template struct EdgRail<float>;

template <class T>
class SegRef {
 public:
  const BaseSegment<T>* segment = nullptr;  // not owned
  std::int32_t reversed = 0;                // 1: the reference runs against the segment

  SegRef() = default;
  SegRef(const BaseSegment<T>* seg, std::int32_t rev) : segment(seg), reversed(rev) {}
  virtual ~SegRef() = default;

  // New references the caller owns; CloneRev walks the other way.
  virtual SegRef* Clone() const;
  virtual SegRef* CloneRev() const;
  // The outward ray at distinct point i of the reference (counted from the
  // segment's far end when reversed). A plain reference knows no surface to
  // leave, so its ray is the default one.
  virtual BRay<T> CalcPerpOut(int i) const;
  virtual bool IsSurfEdg() const { return false; }

  // The first point of the reference (the segment's last control point when
  // reversed); the origin without a segment.
  Vec3<T> StartPnt() const;
  // Unit tangent pointing into the side from its start, and from its end
  // (so minus the running direction there). A tangent of no length, or no
  // segment, gives the zero vector.
  Vec3<T> StartInNorm() const;
  Vec3<T> EndInNorm() const;
};

// A side lying on the boundary of a flat face: the outward ray leaves the
// boundary in the face's plane, away from the face.
template <class T>
class FlatSurEdgRef : public SegRef<T> {
 public:
  Vec3<T> normal;                    // the flat face's normal
  std::int32_t orientation = CwAcw_Cw;  // e_CwAcw of the face's loop

  FlatSurEdgRef() = default;
  FlatSurEdgRef(const BaseSegment<T>* seg, std::int32_t rev, const Vec3<T>& n, std::int32_t orient)
      : SegRef<T>(seg, rev), normal(n), orientation(orient) {}

  SegRef<T>* Clone() const override;
  SegRef<T>* CloneRev() const override;
  BRay<T> CalcPerpOut(int i) const override;
  bool IsSurfEdg() const override { return true; }
};
