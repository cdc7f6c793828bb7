#pragma once
// "Reduce" on the older tool frame: the selected surfaces' outlines and the
// layer's curves lose the points where they turn by less than "Angle
// Threshold", and the simplified surfaces, polygons and curves replace the
// ones they came from. No pick tool, no handles, no preview: activation, a
// click and every panel change each run the reduction once.

#include <cstdint>
#include <memory>

#include "tools/legacy/LegacyFrame.h"

class GObj;

// Panel ids of "Angle Threshold", "Reduce Points" and "Reduce Surfaces".
enum : unsigned long {
  kReduceCtlAngle = 0x8000,
  kReduceCtlPoints = 0x8003,
  kReduceCtlSurfaces = 0x8004,
};

// The record: the input mirror is SketchData::inElems; obj is built over it
// and goes before it.
struct st_ReduceData : SketchData {
  st_ReduceData();
  ~st_ReduceData() override;

  std::unique_ptr<GObj> obj;  // the layer's polygons (as flat surfaces), surfaces and curves
  std::int32_t active = 0;    // the build reduces only while 1
};

int Activate_q_Reduce(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's table (public for the tests).
int DownReduce(void* instance, st_LWToolEvent* event);
st_LWXPanel* PanelReduce(void* instance);
void* GetReduce(void* instance, unsigned long cid);
// "Angle Threshold" below 0 is stored as 0; a null or non-finite value, or
// an id the panel does not carry, answers 0 and changes nothing.
int SetReduce(void* instance, unsigned long cid, void* value);
const char* BuildReduce(void* instance, st_MeshEditOp* op);
void EndReduce(void* instance, int keep);
