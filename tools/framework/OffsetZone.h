#pragma once
// Offset zones: one valued zone per picked edge of a NURBS object, holding
// the edge, the edge of the neighbouring surface that shares it and the
// range of angles between the two surfaces along it, with a value handle at
// the edge's middle. OffsetTool is the edit tool that makes them; with its
// angle threshold linked, only edges whose surfaces meet at an angle of at
// least the threshold somewhere along them can be picked, and a raised
// threshold drops the zones now below it. The tool hands its zones to the
// NURBS operations as an edge-parameter selection.
//
// A zone made from a pick that names no edge has no edge, segment or
// handle: it draws, exports and selects nothing.

#include "foundation/math/PntTopo.h"
#include "foundation/math/Range.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Zone.h"

template <class T>
class BaseSegment;
template <class T>
class EtpParamSel;
class ec_ValRange;

class OffsetZone : public Zone {
  ZARVO_CELL_CLASS(OffsetZone, Zone)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kOffset = 0 };

  // From the tool's NURBS object (no edge without one).
  OffsetZone(EditTool& tool, const GeomPick<double>& pick, Tag& valueKind);
  ~OffsetZone() override;

  // Whether a pick may make a zone under threshold (radians): an edge
  // pick on an edge that another surface shares, whose surfaces meet along
  // it at an angle of at least threshold somewhere.
  static bool IsUsablePick(const Nurbs<double>& nurbs, double threshold, const GeomPick<double>& pick);

  // 0 when pick names the edge or the shared edge; otherwise -1.
  int RemPick(const GeomPick<double>& pick) override;
  // InZone for the edge or the shared edge. Otherwise Free, unless the
  // tool's angle threshold is linked: then the shared verdict decides
  // (computed once per pick), Unusable when the pick is not usable.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // The sketch colour of the edge's element; -1 without an edge.
  int CalcSketchColor() const override;
  // The segment's point at each of its parameter points; false without a
  // NURBS object, true (nothing appended) without an edge.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // The segment in colour 1.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // Whether pick names this zone's edge or its shared edge.
  bool IsZoneEdg(const GeomPick<double>& pick) const;
  bool HasEdg() const { return edge.elem >= 0 && seg.Obj() != nullptr; }
  // The handle's value; 0 without a handle or value.
  double Offset() const;

  SurfEdgTopo edge;        // elem -1: the pick named no edge
  SurfEdgTopo sharedEdge;  // elem -1: no neighbour
  Range<double> angles;    // empty (largest, -largest) without a neighbour
  SObject<BaseSegment<double>> seg;
  SObject<Hnd> hnd;
};

class OffsetTool : public EditTool {
  ZARVO_CELL_CLASS(OffsetTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kDistValType = kShowHndVal + 1 };

  OffsetTool();
  // "DistValType" becomes a distance (Type 1, Adjust 0) with range.
  OffsetTool(Nurbs<double>& nurbs, const f_SnapMask& pickMask, const f_SnapMask& ctrlMask, const ec_ValRange& range);
  ~OffsetTool() override;

  // With the angle threshold linked and its option changed, every zone
  // whose largest angle is below the threshold goes (the last zone takes its
  // place); then the edit tool's refresh.
  void Refresh() override;
  f_SnapMask PickMask() override { return pickMask; }
  f_SnapMask PickMaskCtrl() override { return ctrlMask; }
  // A pick the threshold refuses gives -1; any other makes a new zone.
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;

  // Per zone with an edge, in zone order: its edge, as many copies of its
  // value as its segment has parameter points, and an item over them.
  void ExportParamSel(EtpParamSel<double>& sel) const;

  Tag& DistValTypeTag();

  f_SnapMask pickMask = 0;
  f_SnapMask ctrlMask = 0;
};
