#pragma once
// "MENU_ZARVO2020_CrossWalk" ("CrossWalk"): a pedestrian crossing over the
// vector dragged with the vector input, from its start (pivot) to its end:
// a band of the panel's width around it, its ends optionally turned to the
// sidewalk edges the snapping found under each dragged end, filled with
// one of six patterns, written as closed curves or as polygons of the
// material "CrossWalk". Nothing is built before both points are placed.

#include "foundation/math/Vec.h"
#include "tools/sketch/SketchServer.h"

class VectorTool;

// Panel control ids ("Sketch Color" is the shared 0x8400).
enum : unsigned long {
  kCrossWalkCtlGeometry = 0x8000,
  kCrossWalkCtlFit = 0x8001,
  kCrossWalkCtlAlign = 0x8002,
  kCrossWalkCtlMode = 0x8003,
  kCrossWalkCtlLength = 0x8004,
  kCrossWalkCtlWidth = 0x8005,
  kCrossWalkCtlBarWidth = 0x8006,
  kCrossWalkCtlBarSpace = 0x8007,
  kCrossWalkCtlZebraOffset = 0x8008,
  kCrossWalkCtlSideWidth = 0x8009,
  kCrossWalkCtlSideSpace = 0x8010,
  kCrossWalkCtlSideLength = 0x8011,
  kCrossWalkCtlShowDim = 0x8012,
};

struct st_CrossWalkData : SketchData {
  st_CrossWalkData();
  ~st_CrossWalkData() override;
  VectorTool& Tool() const;
  // The end edges' directions: the snapped geometry's under each dragged
  // end, zero when none; the build writes back the ones it used.
  Vec3<double> n0, n1;
};

// A version other than 4 answers 1 and installs nothing.
int Activate_q_CrossWalk(int version, GlobalFunc* global, void* local, void* serverData);

void DrawCrossWalk(void* instance, st_LWWireDrawAccess* access);
int AdjustCrossWalk(void* instance, st_LWToolEvent* event, int index);
const char* BuildCrossWalk(void* instance, st_MeshEditOp* op);
void EndCrossWalk(void* instance, int keep);
st_LWXPanel* PanelCrossWalk(void* instance);
// The panel's values; a control that does not apply to the mode reads
// null. Set wraps "Geometry Type" and "Mode" into their lists and answers
// 2; a null value, a distance that is not finite or an unknown id answers
// 0.
void* GetCrossWalk(void* instance, unsigned long cid);
int SetCrossWalk(void* instance, unsigned long cid, void* value);
