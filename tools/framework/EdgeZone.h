#pragma once
// Edge selection of a NURBS object: EdgesZone keeps a list of picked edges
// (curve segments and surface edges), EdgeSelect says which of the two
// kinds may be picked (two switches linked to a tool's options; an unlinked
// switch counts as on), and EdgeTool is the edit tool that collects every
// picked edge, in practice all in its first zone.
//
// EdgZone is a single-edge zone with a ray handle. Nothing creates it yet;
// it is kept complete so that a tool can.

#include "foundation/math/PntTopo.h"
#include "foundation/ownership/SObject.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Zone.h"

class EdgesZone : public Zone {
  ZARVO_CELL_CLASS(EdgesZone, Zone)

 public:
  explicit EdgesZone(EditTool& tool);
  ~EdgesZone() override;

  // The picked edge (curve segment, surface or polygon edge) appended:
  // answers its index; -1 for any other pick and for an edge already held.
  int AddPick(const GeomPick<double>& pick) override;
  // -1 for any other pick or an edge not held; else the entry goes (the
  // last takes its place) and the number left is answered (0: the tool
  // deletes the zone).
  int RemPick(const GeomPick<double>& pick) override;
  // InZone for an edge pick naming a held edge; else Free.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // The picks are not kept: nothing appended, true.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // The parameter points along every held edge of the tool's NURBS object
  // (an entry naming no element of it adds nothing); false without one.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // Every held edge of the NURBS object in colour 1.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // Drop the entries on curves (element type 1), respectively on triangles,
  // quads, polygon islands and surfaces (types 2 to 7); entries whose
  // element the object lacks stay. Walked from the last entry, a hole filled
  // by the current last.
  void RemCurEtp();
  void RemSurEtp();

  // The index of the entry of pick's edge, or -1 (also for no edge pick).
  int FindEdg(const GeomPick<double>& pick) const;

  // {element, island (0 for a curve), edge or segment, -1}, unique.
  DynamicArray<SurfEdgTopo> edges;

 private:
  // Removes entries whose element has a type in [lo, hi].
  void RemTypes(int lo, int hi);
};

class EdgeSelect : public HCell {
  ZARVO_CELL_CLASS(EdgeSelect, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kCurEdg = 0, kSurEdg };

  EdgeSelect();
  ~EdgeSelect() override;

  // The switches are links only: nothing to reset.
  void DefaultTags() override {}

  // Link the switch to tag, leaving the tag it linked before.
  void SetCurEdg(Tag& tag);
  void SetSurEdg(Tag& tag);

  // Whether the switch links a tag that holds a value.
  bool IsLinked(int field) const;
  // The switch: its linked value is not 0, or it is not linked.
  bool IsOn(int field) const;
  bool IsCurEdg() const { return IsOn(kCurEdg); }
  bool IsSurEdg() const { return IsOn(kSurEdg); }
};

class EdgeTool : public EditTool {
  ZARVO_CELL_CLASS(EdgeTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kSelect = kShowHndVal + 1 };

  EdgeTool();
  explicit EdgeTool(Nurbs<double>& nurbs);
  ~EdgeTool() override;

  // Switching a kind of edge off drops the held edges of that kind (zones
  // left empty live on), then the switches are refreshed; then the edit
  // tool's refresh.
  void Refresh() override;
  // 0x10 with curve segments allowed, plus 0x4400 with surface edges.
  f_SnapMask PickMask() override;
  // Whole surfaces and polygons (0x1080) with surface edges allowed.
  f_SnapMask PickMaskCtrl() override;
  // The first zone that takes the pick; else a new zone, holding the pick's
  // edge when it is an edge pick, appended. Answers the zone's index.
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;

  // The owned switches (null only before the fields exist).
  EdgeSelect* Select() const;
};

class EdgZone : public Zone {
  ZARVO_CELL_CLASS(EdgZone, Zone)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kRayVal = 0 };

  // "RayVal" starts at half the raw length of the picked edge of the tool's
  // snap object (0 when it has none), edited by a ray handle out of the edge
  // (no handle without a snap object).
  EdgZone(EditTool& tool, const GeomPick<double>& pick, Tag& valueKind);
  ~EdgZone() override;

  // Resetting keeps the ray length.
  void DefaultTags() override {}

  // 0 for the zone's own edge (the zone goes), -1 for any other pick.
  int RemPick(const GeomPick<double>& pick) override;
  // The pick moves to the other end of its segment.
  void ReversePicks() override;
  // InZone for the same edge of the snap object; else Free.
  e_PickUsability CalcPickUsability(const GeomPick<double>& pick, e_Bool& verdict) override;
  // A surface edge pick of the zone's element, island, edge and parameter.
  bool ExportPicks(Container<GeomPick<double>>& out) const override;
  // Nothing; false.
  bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
  // The picked edge in colour 1.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  double RayVal() const;

  ESurPick<double> pick;
  SObject<Hnd> hnd;
};
