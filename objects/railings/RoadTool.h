#pragma once
// The Road TR tool: picked NURBS curves (or surface edges) of the layer,
// with width handles dragged along them, become a road: its edge curves or
// the flat surface between them, with lane and side-lane lines per sketch
// colour (RoadNurbs over the options "Road"). The picked curves are
// replaced at every build; the tool reads the layer once per activation
// and rebuilds from the scene as it found it.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/nurbs/LwPlugin.h"

// Panel control ids.
enum : unsigned long {
  kRoadCtlSelectAll = 0x8000,
  kRoadCtlAxis = 0x8001,
  kRoadCtlEditMode = 0x8002,
  kRoadCtlSketchColor = 0x8003,
  kRoadCtlGeometry = 0x8004,
  kRoadCtlWidth = 0x8005,
  kRoadCtlLanes = 0x8006,
  kRoadCtlLaneCount = 0x8007,
  kRoadCtlSideLanes = 0x8008,
  kRoadCtlSideWidth = 0x8009,
  kRoadCtlShowEdges = 0x800A,
  kRoadCtlShowHandles = 0x800B,
  kRoadCtlShowDimension = 0x800C,
};

class RoadTRLwPlugin : public LwPlugin<OffsetTool> {
 public:
  st_LWXPanel* Panel() override;
  // Reads the layer's selected NURBS with their sketch colours and makes
  // the offset tool at the first build; with nothing picked the last result
  // goes and nothing is written; otherwise the road over the picks (their
  // handle widths halved) is written in place of the picked curves.
  void UpdateMesh(st_MeshEditOp* op) override;
};

// The server's activation: the base's; the host's tool table is filled
// only when the version was accepted (4).
int RoadTRActivate(int version, GlobalFunc* global, void* local, void* serverData);
// "Select All <ctrl-LMB>".
void RoadTRSelectAllEditToolFnc(void* data, int cid);
// The sketch-colour popup: the number of colours present in the tool's
// picks, and the name of the i-th present one (lowest colour first); 0 and
// null without a tool or beyond the present colours.
int RoadTR_SketchColorCount(void* data);
const char* RoadTR_SketchColorName(void* data, int index);

// The panel's values (instance ignored: the one adapter answers). Ids
// outside 0x8001 .. 0x800C read null and their sets answer 0; a distance
// that is not finite is refused with 0.
void* GetRoadTR(void* instance, unsigned long cid);
int SetRoadTR(void* instance, unsigned long cid, void* value);
