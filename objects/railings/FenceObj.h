#pragma once
// FenceObj: library panels and columns along a chain. A column shape
// stands on the chain points and a panel shape is fitted between the faces
// of two columns, its repeatable middle laid a whole number of times and
// stretched evenly (Shape3D::TransfFence); the two step values written back
// make the chain snap to lengths that need no stretch. The stored object
// rebuilds from its own chain ("NetT") and fence settings ("Data"); the
// Fence tool runs the layout routine on a temporary one.
//
// Everything is built in the chain tool's frame, U = (0, 0, 1) up.

#include "objects/base/LwGObj.h"
#include "ui/panels/LwNumPanel.h"

class FenceObjOpt;
class NetTool;
class Shape3D;
class Tag;
template <class V, class S>
class VectorArray;

class FenceObj : public LwGObj {
  ZARVO_CELL_CLASS(FenceObj, GObj)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices (after "SetSuggest" and "UV").
  enum : int { kNetT = 2, kData = 3, kLastSeg = 4, kTerrain = 5, kPan = 6 };

  FenceObj();
  // Over a given element model (the Fence tool's), which must outlive it.
  explicit FenceObj(Elements& elements);
  ~FenceObj() override;

  // "Pan", "Terrain", "LastSeg", "Data" and "NetT" to their defaults, then
  // the base's "UV" and "SetSuggest".
  void DefaultTags() override;
  // When dirty: a dirty "EnabledCol" of "Data" sets the chain's "Start" and
  // "End" to its value; then the fields refreshed, the geometry reset and
  // built again.
  void Refresh() override;
  bool IsTool() const override { return true; }
  const char* StartNote() const override { return "Create Fence"; }
  const BTool* Tool() const override;
  BTool* ToolM() override;
  NumPanel* PanelM() override;
  // The object base's set-up; "Data" linked with the options' "Fence";
  // the chain in mode 1 with its step snap on the fence's step values and
  // its start/end and tangent buttons; the panel given its roots and filled
  // from the static declaration.
  void IniObj() override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }
  // The polygons with their UV maps and the surfaces into the element
  // model, then the base's write.
  void Write() override;
  int CSysOwner() const override { return 0; }

  // The object's build from its fields; false (nothing built) when the
  // chain cannot be exported.
  bool AllocFence();
  // The layout routine: columns of `column` on the chain points (from the
  // second on unless start; an end column on an open chain when end),
  // panels of `panel` between the columns' faces, appended to the polygon
  // set in `mode` (0 polygons, 1 instance records); the shapes' materials
  // joined to the object's. Then the step values into stepDist and
  // stepOffset. A shape that is null or not loaded is left out; fewer than
  // two points change nothing; a segment shorter than 1e-10 builds nothing.
  // endDirs: none, or the two tangent directions at the chain's ends.
  void AllocFence(Tag& stepDist, Tag& stepOffset, VectorArray<Vec4<double>, double>& chain,
                  SObject<VectorArray<Vec3<double>, double>>& endDirs, Shape3D* column, Shape3D* panel,
                  double columnHeight, double panelHeight, bool start, bool end, bool lastSegment, int mode);

  NetTool* NetT() const;
  FenceObjOpt* Data() const;
};

// The panel declaration, on a panel layer that binds none on this host.
class LightWavePanel_FenceObj : public LwNumPanel {
 public:
  LightWavePanel_FenceObj();
  ~LightWavePanel_FenceObj() override;
};

// Declares the fence object's panel on `panel`: the work plane's snapping,
// then "Fence" and "Column" (switch, height, thumbnail and library view,
// the last three only while the part is on) and "Tool" (the chain's
// controls, the last-segment and terrain switches, the labels).
void FenceObj_DeclarePanel(NumPanel& panel);
// The static declaration the objects' panels are offered, built on the
// first call.
NumPanel& FenceObj_GetNumPanel();
