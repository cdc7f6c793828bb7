#pragma once
// The knot refinement tools. "Refine" inserts adaptive knots into every
// NURBS curve segment and surface edge of the layer for the maximum turning
// angle of the options "Refine" (RefineOpt). "Refine Edge" works on edge
// rows the user chooses: RefineTool keeps one RefineZone per row, with the
// knot parameters to insert and the knot indices to remove on that row
// (placed by clicking in "Add Knot" and "Remove Knot" mode), and every build
// exports all zones into a RefineDataCell for the refine operation; in
// "Adaptive" mode the knots of the chosen rows are computed instead.
//
// Parameters and indices of a zone are kept in the row's orientation: a
// surface of the row whose edge runs the other way has its picks mirrored
// into it (t' = EndT - (t - StartT)) and its knot indices counted from the
// far end. Two points coincide when each coordinate differs by less than
// the selection threshold of the tool's current event.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "geometry/nurbs/RefineDataCell.h"
#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/framework/EdgeZone.h"
#include "tools/framework/EditTool.h"
#include "tools/nurbs/LwPlugin.h"

template <class T>
class BaseSegment;
class RefineOpt;

// ------------------------------------------------------------------ Refine

// Panel control ids of "Refine".
enum : unsigned long {
  kRefineCtlAngle = 0x8000,
  kRefineCtlRatio = 0x8001,
  kRefineCtlLow = 0x8002,
  kRefineCtlMedium = 0x8003,
  kRefineCtlHigh = 0x8004,
  kRefineCtlNormalize = 0x8005,
  kRefineCtlShowIso = 0x8011,
  kRefineCtlShowCp = 0x8012,
  kRefineCtlShowKnotVal = 0x8013,
};

// The angle limits of "Max Angle" (1 and 180 degrees) and the three levels.
inline constexpr double kRefineAngleMin = 0.017453292519943295;
inline constexpr double kRefineAngleMax = 3.141592653589793;
inline constexpr double kRefineAngleLow = 0.7853981633974483;
inline constexpr double kRefineAngleMedium = 0.2617993877991494;
inline constexpr double kRefineAngleHigh = 0.17453292519943295;

class RefineLwPlugin : public LwPlugin<EditTool> {
 public:
  st_LWXPanel* Panel() override;
  // The whole layer refined adaptively at every build ("Mode" and the
  // tool's picks are not read); the refined elements replace their
  // sources. A layer without elements writes nothing and drops the preview.
  void UpdateMesh(st_MeshEditOp* op) override;
};

int RefineActivate(int version, GlobalFunc* global, void* local, void* serverData);
void RefineSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void RefineSaveToValutFnc(st_LWXPanel* panel, int cid);
// The level buttons: "Angle" set to 45, 15 and 10 degrees (the host's
// arguments are not read).
void Btn_RefineSetLevelLow(st_LWXPanel* panel, int cid);
void Btn_RefineSetLevelMedium(st_LWXPanel* panel, int cid);
void Btn_RefineSetLevelHigh(st_LWXPanel* panel, int cid);

// The panel's values (instance ignored). "Max Angle" is clamped to 1 to
// 180 degrees and "Uniform Ratio" to 0 to 1; a value that is not finite,
// or null, is refused (0) and stores nothing. "Normalize Knot(s)", the
// buttons and any other id read no value and their sets answer 0.
void* GetRefine(void* instance, unsigned long cid);
int SetRefine(void* instance, unsigned long cid, void* value);

// -------------------------------------------------------------- RefineZone

class RefineZone : public EdgesZone {
  ZARVO_CELL_CLASS(RefineZone, EdgesZone)

 public:
  explicit RefineZone(EditTool& tool);
  ~RefineZone() override;

  // -1 once the zone holds edges. A curve segment gives the one entry
  // {element, 0, segment, -1}; a surface edge the row of surface edges
  // through it (Nurbs::CalcSurEtpRow from {element, loop, edge, 1}), each
  // with the orientation under which it runs with the row. 0; -1 for any
  // other pick, or a pick whose element the NURBS lacks.
  int AddPick(const GeomPick<double>& pick) override;
  // 0 when the pick names an edge of the list, else -1.
  int RemPick(const GeomPick<double>& pick) override;
  // Every edge of the list in colour 1.
  void Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) override;

  // The entry the pick lies on (its index into entry), whether the entry's
  // surface runs against the row (rev; left as the caller set it for a
  // curve segment) and the pick's parameter in the row's orientation. False
  // without a finite edge parameter, for no matching entry (entry -1) and
  // for an entry whose element, loop or edge the NURBS no longer holds.
  bool CalcPickEtpIOrderKnotT(const GeomPick<double>& pick, int& entry, e_FwdRev& rev, double& t) const;
  // The pick's parameter appended to the insert list, unless its point
  // coincides with a knot of the segment (end knots included; not asked of
  // a straight line segment) or with a listed parameter.
  bool InsertKnot(const GeomPick<double>& pick);
  // The first listed parameter whose point coincides with the pick's goes;
  // else the first interior knot there whose index is not yet listed is
  // added to the remove list (counted in the row's orientation). A listed
  // index stays for the zone's life.
  bool RemoveKnot(const GeomPick<double>& pick);

  DynamicArray<double> knotT;  // parameters to insert, in the row's orientation
  DynamicArray<int> knotI;     // knot indices to remove, in the row's orientation

 private:
  // The point at row parameter s of segment S (mirrored back when rev).
  static Vec3<double> RowPnt(const BaseSegment<double>& S, double s, bool rev);
  // Each coordinate of a and b less than the event's selection threshold
  // apart.
  bool Coincide(const Vec3<double>& a, const Vec3<double>& b) const;
  // The segment of the entry; null when the NURBS no longer holds it.
  const BaseSegment<double>* EntrySeg(int entry) const;
};

// -------------------------------------------------------------- RefineTool

class RefineTool : public EditTool {
  ZARVO_CELL_CLASS(RefineTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMode = kShowHndVal + 1 };
  // The tool's modes (ec_RefToolMode).
  enum : int { kSelectEdge = 0, kAddKnot = 1, kRemoveKnot = 2 };

  RefineTool();
  // The edit tool on nurbs, the fields, and the in-viewport group below the
  // tool's box holding the button that steps "Mode".
  explicit RefineTool(Nurbs<double>& nurbs);
  ~RefineTool() override;

  // The edit tool's fields when fewer than six exist, then "Mode"; nothing
  // once "Mode" exists.
  void AllocTags() override;
  // "Mode" 0, then "Fix".
  void DefaultTags() override;
  // Only on a down (phase 0): "Add Knot" inserts, "Remove Knot" removes on
  // the zone at zoneIndex. Answers whether the zone changed.
  bool EditPickInZone(const GeomPick<double>& pick, int zoneIndex, int phase) override;
  // The first zone that takes the pick; else a new RefineZone with it.
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;
  // Curve segments and surface edges.
  f_SnapMask PickMask() override { return 0x410; }
  f_SnapMask PickMaskCtrl() override { return 0x80; }
  // Clicks go to the zones while adding or removing knots.
  bool EditZoneMode() override;

  // "Mode" (its value, -1 without the field) and its field.
  int Mode() const;
  Tag* ModeTag() const;
  // Shows or hides every in-viewport button group.
  void ShowButtons(bool shown);

  // The zones' lists appended to cell (sized first) in zone order, one run
  // per zone holding the start and count of its edges, parameters and
  // indices.
  void ExportRefData(RefineDataCell<double>& cell) const;
};

// ------------------------------------------------------------- Refine Edge

// Panel control ids of "Refine Edge".
enum : unsigned long {
  kEdgeRefineCtlSelectAll = 0x8000,
  kEdgeRefineCtlMode = 0x8001,
  kEdgeRefineCtlToolMode = 0x8002,
  kEdgeRefineCtlAngle = 0x8003,
  kEdgeRefineCtlRatio = 0x8004,
  kEdgeRefineCtlLow = 0x8005,
  kEdgeRefineCtlMedium = 0x8006,
  kEdgeRefineCtlHigh = 0x8007,
  kEdgeRefineCtlShowIso = 0x8011,
  kEdgeRefineCtlShowCp = 0x8012,
  kEdgeRefineCtlShowKnotVal = 0x8013,
};

class EdgeRefineLwPlugin : public LwPlugin<RefineTool> {
 public:
  st_LWXPanel* Panel() override;
  // The layer read (with UV data) and the tool made at the first build;
  // without zones nothing is written and the preview goes; otherwise the
  // zones' work order is refined and written in place of its sources.
  void UpdateMesh(st_MeshEditOp* op) override;
};

int EdgeRefineActivate(int version, GlobalFunc* global, void* local, void* serverData);
void EdgeRefineSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void EdgeRefineSaveToValutFnc(st_LWXPanel* panel, int cid);
void Btn_EdgRefineSetLevelLow(st_LWXPanel* panel, int cid);
void Btn_EdgRefineSetLevelMedium(st_LWXPanel* panel, int cid);
void Btn_EdgRefineSetLevelHigh(st_LWXPanel* panel, int cid);

// The panel's values (instance ignored). " Mode" is "Mode" of the options;
// "Manual Mode" (the tool's mode) has a value only in "Manual" with a tool,
// "Max Angle" and "Uniform Ratio" only in "Adaptive". Every id of the panel
// answers 2 to a set, also when it is ignored in the current mode; any
// other id answers 0. Null values and numbers that are not finite store
// nothing.
void* GetEdgeRefine(void* instance, unsigned long cid);
int SetEdgeRefine(void* instance, unsigned long cid, void* value);
