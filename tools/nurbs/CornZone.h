#pragma once
// CornZone: one picked corner of the Round Corner tool, where edge A of a
// loop (or curve) ends and the edge B after it starts. A pick on the part
// of either edge near the corner (range A, range B) names it. The zone
// carries the corner's radius or chamfer distance ("CornVal") and owns the
// handle, placed at the corner point, that drags it.
//
// The turning angle of a corner is computed here once, for the tool's pick
// test, its refresh and the zone's usability answer.

#include <limits>

#include "foundation/math/PntTopo.h"
#include "foundation/math/Range.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/Zone.h"

class Tag;
class Hnd;

class CornZone : public Zone {
  ZARVO_CELL_CLASS(CornZone, Zone)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kCornVal = 0 };

  // The corner the pick names (the tool has made sure there is one); the
  // handle at the first point of edge B, bound to "CornVal" and valueKind.
  CornZone(EditTool& tool, const GeomPick<double>& pick, Tag& valueKind);
  ~CornZone() override;

  // The corner a pick names: a segment of a curve of two or more segments,
  // or an edge of a triangle, quad, polygon island or flat surface. The
  // pick names the corner at the nearer end of its edge (the start for a
  // pick exactly at the middle or without a parameter); on an open curve
  // the first and last segments name their inner corner. False (outputs
  // partly written) for any other pick or a parameter outside the edge.
  static bool CalcEtpRangeT(const Nurbs<double>& nurbs, EdgTopo& a, EdgTopo& b, Range<double>& ra,
                            Range<double>& rb, const GeomPick<double>& pick);
  // The angle in radians between the end tangent of edge a and the start
  // tangent of edge b; 0 for a smooth joint, and also when an edge is
  // missing from nurbs or a tangent has no direction.
  static double CalcTurnAngle(const Nurbs<double>& nurbs, const EdgTopo& a, const EdgTopo& b);

  // The pick lies on edge A within range A or on edge B within range B
  // (bounds included).
  bool IsUsedPick(const GeomPick<double>& pick) const;
  // 0 for a pick on this corner (the tool deletes the zone); -1 otherwise.
  int RemPick(const GeomPick<double>& pick) override;
  // InZone on this corner; Free for another corner turning by more than the
  // tool's threshold; Unusable otherwise.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // Adds nothing: a corner takes no room in the tool's zone box.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // Two marks ten pixels long: out of the corner along edge B, into it
  // along edge A.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // The handle's value; 0 without one.
  double CornVal() const;
  double TurnAngle() const;

  // An edge before its corner is known, and an empty range.
  static constexpr EdgTopo kNoEdg{-1, 0, 0};
  static constexpr Range<double> kEmpty{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};

  EdgTopo edgeA = kNoEdg;  // ends at the corner
  EdgTopo edgeB = kNoEdg;  // starts at it; the corner is its first point
  Range<double> rangeA = kEmpty;
  Range<double> rangeB = kEmpty;
  SObject<Hnd> hnd;
};
