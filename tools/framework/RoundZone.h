#pragma once
// RoundZone: the zone of the older round tool, one place to round made of
// two picks and a radius, in one of three handle modes: between the free
// ends of two curve segments with a ray handle on each end's extension (0),
// at the corner where two segments meet (1), along a surface edge (2).
// RoundRayHnd is the ray handle of mode 0: it slides along the extension
// of a curve end and, while dragged, recomputes the zone's radius.
//
// Both ray handles of a mode-0 zone edit "Ray0Dist"; "Ray1Dist" is stored
// and edited by nothing.

#include <cstdint>

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Zone.h"

template <class T>
class CurPick;
class ec_RoundMode;
class RoundZone;

using e_FilletHndMode = std::int32_t;
inline constexpr e_FilletHndMode FilletHndMode_Ends = 0;
inline constexpr e_FilletHndMode FilletHndMode_Corner = 1;
inline constexpr e_FilletHndMode FilletHndMode_Edge = 2;

class RoundRayHnd : public RayHnd {
 public:
  // The ray handle on pick, its ray leaving the picked curve end along the
  // curve: the start tangent reversed at a segment's start, the end tangent
  // at its end. roundMode and zone must outlive the handle.
  RoundRayHnd(RoundZone& zone, const CurPick<double>& pick, const ec_RoundMode& roundMode, const GObj& snapObject,
              Tag& value, Tag& valueKind);

  // Moves along the ray; then, for a fillet (0) or a chamfer (1), sets the
  // zone's radius from theta, the angle between the two rays, d, the
  // distance from this ray's origin to the radius handle, and v, this
  // handle's value: (d - v) tan(theta/2), respectively (d - v) 2 sin(theta/2).
  // The radius stays when the rays are opposite (theta within 1e-10 of pi),
  // a ray has no direction, or the result is not finite.
  void MoveHnd(const BEvent& ev) override;

  const ec_RoundMode& roundMode;
  RoundZone& zone;
};

class RoundZone : public Zone {
  ZARVO_CELL_CLASS(RoundZone, Zone)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kRadius = 0, kRay0Dist, kRay1Dist };

  // Keeps copies of a and b; the radius handle edits "Radius" as
  // radiusKind says. Mode 0 adds a ray handle on each curve pick, both
  // editing "Ray0Dist" (set to 1, clamped to their limits); mode 1 places
  // the radius handle on the end point b names; mode 2 at the middle of a's
  // surface edge. roundMode must outlive the zone.
  RoundZone(EditTool& tool, const ec_RoundMode& roundMode, e_FilletHndMode mode, const GeomPick<double>& a,
            const GeomPick<double>& b, Tag& radiusKind, Tag& rayKind);
  ~RoundZone() override;

  // 0 when a or b names the pick's item and edge; otherwise 2.
  int RemPick(const GeomPick<double>& pick) override;
  // InZone for a curve pick at the same end of a's or b's segment (its end
  // from its parameter, else its end point), and for a pick of a's surface
  // edge; Free otherwise, so a segment may serve two zones, one per end.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // Copies of a and b; true.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // Nothing; false.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // In radians, 0 to pi: mode 2 the angle between the two surfaces' normals
  // at the middles of the picked edges, mode 1 between a's end tangent and
  // b's start tangent; 1.7976931348623157e308 (no angle) for mode 0 or when
  // a normal or tangent cannot be had.
  double CalcThreshAngle() const;

  double Radius() const;
  double Ray0Dist() const;
  double Ray1Dist() const;

  const ec_RoundMode& roundMode;
  e_FilletHndMode mode;
  SObject<GeomPick<double>> pickA;  // owned
  SObject<GeomPick<double>> pickB;  // owned
  SObject<Hnd> rayHndA;             // mode 0 only
  SObject<Hnd> rayHndB;             // mode 0 only
  SObject<Hnd> radiusHnd;
};
