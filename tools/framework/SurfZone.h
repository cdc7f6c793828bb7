#pragma once
// Surface zones: one zone is one connected patch of picked surfaces (or
// host polygons), optionally with a value handle at its first surface's
// centre. PickSurfTool is the edit tool that keeps picked surfaces as
// connected groups, merging two groups that a new pick joins, or keeps only
// the most recent pick.

#include "foundation/ownership/SObject.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Zone.h"

class SurfZone : public Zone {
  ZARVO_CELL_CLASS(SurfZone, Zone)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kValue = 0 };

  // Takes pick; with a value handle at its centre editing "Value" unless
  // the value kind held by valueKind has "Type" -1.
  SurfZone(EditTool& tool, const GeomPick<double>& pick, Tag& valueKind);
  // Takes pick; no handle.
  SurfZone(EditTool& tool, const GeomPick<double>& pick);
  ~SurfZone() override;

  // An empty zone takes any pick, another one a pick connected with one of
  // its picks; answers the new pick's index, or -1.
  int AddPick(const GeomPick<double>& pick) override;
  // Deletes the first pick of the same element, the last pick taking its
  // place: 0 when the zone is then empty, else the number of picks left
  // (the handle moved to the new first pick); -1 for a pick not here.
  int RemPick(const GeomPick<double>& pick) override;
  // InZone for a pick of an element the zone holds; else Free.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // Copies of the picks; true when there is one.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // The control points of every picked surface of the snap object; true.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // Every picked element or surface in colour 1.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // Whether the elements of two picks touch: through shared points of the
  // NURBS object, or in the snap object's surfaces or polygons.
  bool CalcPicksConnected(const GeomPick<double>& a, const GeomPick<double>& b) const;
  // The centre of the picked element or surface; the origin when there is
  // none.
  Vec3<double> CalcZoneCenter(const GeomPick<double>& pick) const;
  // When some pick of other touches some pick here, every pick of other
  // moves to the end of this zone (in order), other is left empty, true.
  bool AddZone(SurfZone& other);
  // Places the handle on the first pick's centre.
  void RefreshHnd();
  // Appends the element index of every pick.
  void ExportSurfI(DynamicArray<int>& out) const;

  Container<GeomPick<double>> picks;  // owned
  SObject<Hnd> hnd;
};

class PickSurfTool : public EditTool {
  ZARVO_CELL_CLASS(PickSurfTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kPickMode = kShowHndVal + 1 };

  PickSurfTool();
  explicit PickSurfTool(Snap& snap);
  ~PickSurfTool() override;

  // Flat, Bezier and NURBS surfaces; triangles, quads and polygon islands.
  f_SnapMask PickMask() override;
  // "PickMode" 0: the pick joins the first zone it touches, which then
  // merges into the first other zone it touches; a pick touching none makes
  // a zone. Any other mode: the zones are dropped and the pick makes the
  // only zone. A pick of no surface or polygon is refused (-1).
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;

  int PickMode() const;
  void SetPickMode(int mode);
};
