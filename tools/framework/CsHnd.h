#pragma once
// The handles of the construction-plane tools: the depth of an extrusion,
// the points of the tool's construction, the origin of its work plane, and
// a value handle that slides along a ray.

#include "foundation/math/BRay.h"
#include "tools/framework/Hnd.h"

class CsTool;
class GObj;
template <class T>
class GeomPick;

// The extrusion depth along the tool's Z axis, measured from the pivot.
class DepthHnd : public Hnd {
 public:
  DepthHnd(const Vec3<double>& p, CsTool& tool);

  bool IsDisabledViewport(e_Alignment a) const override { return a == 1 || !enabled; }
  bool IsGripONLY(e_Alignment a) const override { return !IsDisabledViewport(a) && a != 0; }
  bool IsDepthHnd() const override { return true; }
  bool CanBeMoveByPivot() const override { return true; }
  bool Draw(Viewport& vp) override;
  void MoveHnd(const BEvent& ev) override;

  // Position and down position := pivot + Z x depth.
  void RefreshPos();
  void DrawDim(Viewport& vp);

  CsTool& tool;
};

// A point of the tool's construction; its flags pick the symbol and what a
// drag does besides moving it.
class CsHnd : public Hnd {
 public:
  enum : int {
    kBarY = 0x2,
    kBarX = 0x4,
    kDblBarX = 0x8,
    kDblBarY = 0x10,
    kPlus = 0x20,
    kDirFirst = 0x80,
    kDirSecond = 0x100,
    kGripOnly = 1 << 16,
    kPivot = 1 << 22,
    kMoveAll = 1 << 23,
  };
  CsHnd(const Vec3<double>& p, CsTool& tool, int flags, int priority = 0);

  bool IsDisabledViewport(e_Alignment a) const override { return a == 0 || !enabled; }
  bool IsGripONLY(e_Alignment) const override { return (flags & kGripOnly) != 0; }
  bool IsCsHnd() const override { return true; }
  int GetCsHndType() const override { return flags; }
  bool IsPivot() const override { return (flags & kPivot) != 0; }
  bool CanBePivot() const override { return true; }
  bool CanBeMoveByPivot() const override { return true; }
  bool Draw(Viewport& vp) override;
  void MoveHnd(const BEvent& ev) override;
  Ucs* WorkUcs() const override;

  CsTool& tool;
  int flags;
};

// Moves the work plane along its normal; the top of the extrusion stays.
class OriginHnd : public Hnd {
 public:
  OriginHnd(const Vec3<double>& p, CsTool& tool);

  bool IsDisabledViewport(e_Alignment a) const override { return a != 0 || !enabled; }
  bool IsGripONLY(e_Alignment) const override { return false; }
  bool IsOriginHnd() const override { return true; }
  bool CanBeMoveByPivot() const override { return true; }
  bool Draw(Viewport& vp) override;
  void MoveHnd(const BEvent& ev) override;

  CsTool& tool;
};

// A value handle on the ray origin + direction x value.
class RayHnd : public Hnd {
 public:
  RayHnd(const BRay<double>& ray, Tag& value, Tag& valueType);
  // A plain distance value without a value type.
  RayHnd(const BRay<double>& ray, Tag& value);
  // The ray leaves the picked geometry of object: out of a free end of an
  // open curve along its tangent, square out of a surface edge (at its
  // middle) or out of a polygon edge (at its middle). Any other curve pick
  // (an inner segment, a closed curve) takes the tangent at the pick's
  // parameter. A pick naming nothing of the object leaves the handle
  // disabled on a zero ray.
  RayHnd(const GeomPick<double>& pick, const GObj& object, Tag& value, Tag& valueType);

  bool IsRayHnd() const override { return true; }
  bool Draw(Viewport& vp) override;
  void MoveHnd(const BEvent& ev) override;
  bool AdjustValue(const BEvent& ev) override;

  // Position (and down position with both) := origin + direction x value.
  void PlaceOnRay(bool both);

  BRay<double> ray;
};
