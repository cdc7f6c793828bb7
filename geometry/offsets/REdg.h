#pragma once
// The sides of rounded patches: a segment the reference does not own, walked
// forwards or against its own sense. The corner builders ask a side only for
// its ends, its end tangents and the outward rays at its distinct points.

#include <cstdint>

#include "foundation/math/BRay.h"
#include "foundation/math/CwAcw.h"
#include "geometry/curves/BaseSegment.h"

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
