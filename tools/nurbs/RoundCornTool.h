#pragma once
// "Round Corner": the user picks corners of NURBS curves and of the
// outlines of polygons and flat surfaces, gives each a radius (or chamfer
// distance) by dragging its handle or in the panel, and chooses fillet,
// chamfer or blend for all of them (the options "RoundCorn", RCornOpt).
// CornTool keeps one CornZone per corner; every build rounds the picked
// corners of the NURBS read at the first build and writes the result in
// place of the elements it changed.
//
// The panel helpers at the end serve both round tools ("Round Corner" and
// "Round Edge"), whose panels share most fields under other ids.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/framework/EditTool.h"
#include "tools/nurbs/LwPlugin.h"

class CornZone;
class RCornOpt;
template <class T>
class Pt0ParamSel;

class CornTool : public EditTool {
  ZARVO_CELL_CLASS(CornTool, EditTool)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kDistValType = kShowHndVal + 1 };

  CornTool();
  // The edit tool on nurbs; "DistValType" a distance (Type 1, Adjust 0)
  // that never goes below 0 (Range 1).
  explicit CornTool(Nurbs<double>& nurbs);
  ~CornTool() override;

  // With the linked threshold changed, every zone whose corner no longer
  // turns by more than it goes (the last zone takes its place); zones
  // dropped stay dropped. Then the edit tool's refresh.
  void Refresh() override;
  // The edit tool's fields when fewer than six exist, then "DistValType";
  // nothing once it exists.
  void AllocTags() override;
  // "DistValType", then "Fix".
  void DefaultTags() override;
  // A new zone for a pick that names a corner turning by strictly more
  // than the threshold; its index, else -1.
  int AddPickToZones(const GeomPick<double>& pick, e_Bool& verdict, int pickCount) override;
  // Curve segments, surface edges and polygon edges; with Ctrl whole
  // polygon surfaces and whole flat, Bezier and NURBS surfaces.
  f_SnapMask PickMask() override { return 0x4410; }
  f_SnapMask PickMaskCtrl() override { return 0x1080; }

  // One record per zone, in zone order: the corner (element, loop and the
  // edge starting there) and its value; sorted by (element, loop, point)
  // when there are two or more.
  void ExportCorners(Pt0ParamSel<double>& sel) const;

  Tag& DistValTypeTag();
};

// Panel control ids of "Round Corner".
enum : unsigned long {
  kRoundCornCtlSelectAll = 0x8000,
  kRoundCornCtlAngle = 0x8001,
  kRoundCornCtlMode = 0x8002,
  kRoundCornCtlBlend = 0x8003,
  kRoundCornCtlLimits = 0x8004,
  kRoundCornCtlRadius = 0x8005,
  kRoundCornCtlShowHnd = 0x8006,
  kRoundCornCtlShowDim = 0x8007,
};

class RoundCornTRLwPlugin : public LwPlugin<CornTool> {
 public:
  st_LWXPanel* Panel() override;
  // The layer read and the tool made at the first build; without zones the
  // preview goes and nothing is written.
  void UpdateMesh(st_MeshEditOp* op) override;
};

int RoundCornTRActivate(int version, GlobalFunc* global, void* local, void* serverData);
void RoundCornTRSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void RoundCornTRSaveToValutFnc(st_LWXPanel* panel, int cid);

// The panel's values (instance ignored). Null values and numbers that are
// not finite are refused (0). An accepted id refreshes the tool and the
// panel view and asks for a build (dirty and test code 1); it answers 2.
void* GetRoundCornTR(void* instance, unsigned long cid);
int SetRoundCornTR(void* instance, unsigned long cid, void* value);

// ------------------------------------------ the panels of both round tools

// Where a round tool's panel keeps the fields the two share: control ids
// and the option fields of the switches.
struct RoundPanelIds {
  unsigned long angle, mode, blend, radius, limits, showHnd, showDim;
  int showHndField, showDimField;
};

// The value of cid among the shared fields of opt (its field 0 the angle
// threshold, 1 the "Round" options); null for no value: "Blend Scale"
// outside blend mode, "Show Dimension" while handles are hidden, the
// radius without a tool. found tells whether cid is one of ids'.
void* GetRoundPanel(const RoundPanelIds& ids, HCell* opt, EditTool* tool, unsigned long cid, bool& found);
// Stores value for cid: the threshold never below 0, the choices wrapped,
// "Blend Scale" as given in any mode, the radius (ignored without a tool)
// never below 0 into every zone. -1 when cid is not one of ids'; else 0
// for a refused value and 2 when taken (or ignored).
int SetRoundPanel(const RoundPanelIds& ids, HCell* opt, EditTool* tool, unsigned long cid, const void* value);
