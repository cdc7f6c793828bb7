#pragma once
// Segment zones: one zone per picked edge (a curve segment, a polygon edge
// or a surface edge), its pick directed from one end point into the edge.
// SegValZone adds a distance with a handle at the edge's middle; SegTool is
// the edit tool that makes one SegValZone per picked edge and hands the
// distances to the polygon offset engine.
//
// A zone made for a pick that names no edge keeps it but draws and exports
// nothing, and a pick whose edge is gone draws nothing.

#include "foundation/ownership/SObject.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Zone.h"

template <class T>
class BaseSegment;
struct HndParam;

class SegZone : public Zone {
  ZARVO_CELL_CLASS(SegZone, Zone)

 public:
  // Keeps a copy of pick.
  SegZone(EditTool& tool, const GeomPick<double>& pick);
  ~SegZone() override;

  // 0 for the same item and edge as the zone's pick, 1 otherwise (and
  // without a pick).
  int RemPick(const GeomPick<double>& pick) override;
  // The pick moves to the other end of its segment.
  void ReversePicks() override;
  // InZone when the snap object finds pick on the zone's edge; else Free.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // A copy of the pick; false (nothing appended) for a pick naming no edge.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // The control points of the picked segment; true.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // The segment in colour 1; with flag 1 the zone index 20 pixels behind
  // the picked end, with flag 2 an arrow from that end into the segment.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // The control point at the pick's end point; false, out untouched,
  // without a segment.
  bool CalcEndCp(Vec3<double>& out) const;
  // Whether the zone's pick names an edge: a curve segment, a polygon edge
  // or a surface edge.
  bool IsEdgePick() const;

  SObject<GeomPick<double>> pick;  // owned

 protected:
  // The picked segment: the snap object's own, or (a polygon edge, which
  // has no stored segment) a new one put in owned. Null for none.
  const BaseSegment<double>* Seg(SObject<BaseSegment<double>>& owned) const;
};

class SegValZone : public SegZone {
  ZARVO_CELL_CLASS(SegValZone, SegZone)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kOffset = 0 };

  // The zone with its "Offset" (0) and a handle at the middle of the picked
  // edge editing it as valueKind says, observed by the zone and the tool.
  SegValZone(EditTool& tool, const GeomPick<double>& pick, Tag& valueKind);
  ~SegValZone() override;

  // The handle's value; 0 when it has none.
  double Offset() const;
  // The middle of the picked edge; the origin for a pick of no edge.
  static Vec3<double> CalcEdgMid(const GObj* obj, const GeomPick<double>& pick);

  SObject<Hnd> hnd;
};

class SegTool : public EditTool {
  ZARVO_CELL_CLASS(SegTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kDistValType = kShowHndVal + 1 };

  // Registry use: "DistValType" at the value type's defaults.
  SegTool();
  // Distances: "DistValType" set to a distance (Type 1) adjusted by every
  // drag (Adjust 0) over the whole range (Range 0).
  explicit SegTool(Snap& snap);
  ~SegTool() override;

  // Curve segments and surface edges.
  f_SnapMask PickMask() override;
  // An edge pick, aligned to the nearer end of its segment, becomes a new
  // SegValZone; any other pick is refused (-1).
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;

  // The offset engine's input. segmentIds: the snap object's segments
  // numbered afresh (entry i: the curve of segment i); distances: one per
  // segment, 0 unless a zone gives it one, a magnitude below tolerance
  // counting as 0; edgeParams: one record per surface edge zone with its
  // distance as given. Picks of other kinds, and curve picks whose segment
  // number lies outside the distances, export nothing. True when anything
  // was exported.
  bool ExportOffsetParam(DynamicArray<int>& segmentIds, DynamicArray<double>& distances,
                         Container<HndParam>& edgeParams, double tolerance);

  Tag& DistValTypeTag();
};
