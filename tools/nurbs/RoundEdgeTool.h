#pragma once
// "Round Edge": the user picks edges shared by two surfaces (flat
// surfaces, polygons, Bezier and NURBS surfaces), gives each a radius by
// dragging its handle or in the panel, and chooses fillet, chamfer or blend
// for all of them (the options "RoundEdg", REdgOpt). The pick tool is an
// OffsetTool on surface and polygon edges whose angle threshold keeps out
// edges flatter than it; each picked edge is one offset zone. Every build
// rounds the zones' edges of the NURBS read at the first build and writes
// the trimmed surfaces and the rounds in place of the surfaces they came
// from.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/framework/OffsetZone.h"
#include "tools/nurbs/LwPlugin.h"

// Panel control ids of "Round Edge". "Limits" is served under its id with
// no control carrying it.
enum : unsigned long {
  kRoundEdgeCtlSelectAll = 0x8000,
  kRoundEdgeCtlAngle = 0x8001,
  kRoundEdgeCtlMode = 0x8002,
  kRoundEdgeCtlRadius = 0x8003,
  kRoundEdgeCtlBlend = 0x8004,
  kRoundEdgeCtlNurbTopo = 0x8005,
  kRoundEdgeCtlLimits = 0x8006,
  kRoundEdgeCtlShowHnd = 0x8008,
  kRoundEdgeCtlShowDim = 0x8009,
  kRoundEdgeCtlShowIso = 0x8010,
};

class RoundEdgeTRLwPlugin : public LwPlugin<OffsetTool> {
 public:
  st_LWXPanel* Panel() override;
  // The layer read with its UV data, its iso parameters quantised, and
  // the tool made at the first build; without zones the preview goes and
  // nothing is written.
  void UpdateMesh(st_MeshEditOp* op) override;
};

int RoundEdgeTRActivate(int version, GlobalFunc* global, void* local, void* serverData);
void RoundEdgeTRSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void RoundEdgeTRSaveToValutFnc(st_LWXPanel* panel, int cid);

// The panel's values (instance ignored), as those of "Round Corner".
void* GetRoundEdgeTR(void* instance, unsigned long cid);
int SetRoundEdgeTR(void* instance, unsigned long cid, void* value);
