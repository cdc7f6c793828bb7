#pragma once
// "MENU_ZARVO2020_RoadLines" ("Road Lines"): lane markings painted along
// the selected curves of the layer by the settings of its panel alone (no
// mouse input): solid, dashed, dotted or dash-dotted, one line on the curve
// or two beside it, every piece outlined at the line width. The outlines
// replace the curves; settings that paint nothing leave the curves as they
// were.

#include "tools/sketch/SketchServer.h"

// Panel control ids ("Sketch Color" is the shared 0x8400).
enum : unsigned long {
  kRoadLinesCtlMode = 0x8000,
  kRoadLinesCtlSpace = 0x8001,
  kRoadLinesCtlLine1 = 0x8002,
  kRoadLinesCtlLine2 = 0x8003,
  kRoadLinesCtlWidth = 0x8004,
  kRoadLinesCtlLength = 0x8005,
  kRoadLinesCtlDashSpace = 0x8006,
  kRoadLinesCtlDotSpace = 0x8007,
  kRoadLinesCtlDashDotSpace = 0x8008,
  kRoadLinesCtlMaxOffsetErr = 0x840A,
};

struct st_RoadLinesData : SketchData {
  st_RoadLinesData();
  ~st_RoadLinesData() override;
  // Set by every build, cleared by the end.
  int built = 0;
};

// A version other than 4 answers 1; no options or host record 2; else 0.
int Activate_q_RoadLines(int version, GlobalFunc* global, void* local, void* serverData);

void DrawRoadLines(void* instance, st_LWWireDrawAccess* access);
const char* BuildRoadLines(void* instance, st_MeshEditOp* op);
void EndRoadLines(void* instance, int keep);
st_LWXPanel* PanelRoadLines(void* instance);
// The panel's values; a control that does not apply now reads null. Set
// wraps the choices into their lists and answers 2; a null value, a
// distance that is not finite or an unknown id answers 0.
void* GetRoadLines(void* instance, unsigned long cid);
int SetRoadLines(void* instance, unsigned long cid, void* value);
