#pragma once
// The n-gon roof tool "MENU_ZARVO2020_RoofCircleTool" ("NGon Roof"): a
// pyramid roof over a regular polygon drawn with the circle input (centre,
// then radius, diameter, three points or an ellipse), built by the roof
// builder's n-gon routine from the options root ("Roof", "NGonRoof") and
// written into the layer, joined with the closed volumes of the selected
// polygons while the "add" button ("Roof" / "Unify") is on. It follows the
// older primitive tools' protocol (PrimTool.h).

#include "objects/primitives/PrimTool.h"
#include "sdk/Module.h"

class CircTool;

struct st_RoofCircleData : PrimToolData {
  st_RoofCircleData();
  ~st_RoofCircleData() override;
  CircTool& Tool() const;
};

// Panel control ids (the 0x8400 block is the sketch and legacy frames').
enum : unsigned long {
  kRoofCircleCtlMode = 0x8009,
  kRoofCircleCtlSlope = 0x8653,
  kRoofCircleCtlSides = 0x8651,
  kRoofCircleCtlBaseMode = 0x8010,
  kRoofCircleCtlCentre = 0x8011,
  kRoofCircleCtlRadiusA = 0x8012,
  kRoofCircleCtlRadiusB = 0x8013,
  kRoofCircleCtlShowDim = 0x8015,
};

// A version other than 4 answers 1; 0 once the record, the circle input
// (its mode bound to "NGonRoof" / "Mode") and its "add" button are in place.
int Activate_q_RoofCircleTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests).
void DrawRoofCircle(void* instance, st_LWWireDrawAccess* access);
const char* BuildRoofCircle(void* instance, st_MeshEditOp* op);
st_LWXPanel* PanelRoofCircle(void* instance);
// The value's storage, or null while the control shows no value (or for an
// unknown id).
void* GetRoofCircle(void* instance, unsigned long cid);
// 2 after a handled change (options saved, tool refreshed, test 1); 0 for
// an unknown id or a refused value. "Mode" is folded by 2, "Slope" clamped
// into 0 ... pi/2 (a value that is not a number refused), "Edge Count" of 2
// or less stored as 3, the UV sizes as the legacy UV controls take them.
int SetRoofCircle(void* instance, unsigned long cid, void* value);
