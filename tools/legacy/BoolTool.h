#pragma once
// "Bool" on the older tool frame: one click on a curve or a polygon volume
// of the selected geometry of the primary layer combines it, by add,
// subtract or intersect, with the rest: a clicked curve cuts the closed
// curve loops lying in the cut plane, a clicked volume the other volumes.
// The click frame of the trim tool (TrimExtendTool.h): no tool object, no
// handles, no preview.

#include <cstdint>

#include "tools/legacy/TrimExtendTool.h"

// Panel ids ("boolean" is the block's shared boolean control).
enum : unsigned long {
  kBoolCtlMode = kLegacyCtlPolBoolean,
  kBoolCtlKeepCut = 0x8002,
  kBoolCtlCurves = 0x8003,
  kBoolCtlPolygons = 0x8004,
};

// The choices of "boolean", null-ended, and their count.
extern const char* const kBoolToolChoices[];
constexpr int kBoolToolModes = 3;

// The record: the input mirror is SketchData::inElems, and the snapping
// engine SketchData::snap over it is also the object whose curves and
// volumes are combined.
struct st_BoolData : SketchData {
  std::uint8_t click = 0;  // a click waits for the next build
};

// The boolean code of a stored mode: (mode + 6) mod 5 of its non-negative
// remainder by 3, so add 1, sub 2 and int 3 whatever the stored integer.
int BoolToolCode(int mode);

int Activate_q_BoolTool(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's table (public for the tests).
void EventBool(void* instance, int code);
// Answers 1; the click is kept for the build and test answers 4.
int DownBool(void* instance, st_LWToolEvent* event);
st_LWXPanel* PanelBool(void* instance);
// "keep cut object" has a value only while the mode is sub.
void* GetBool(void* instance, unsigned long cid);
// "boolean" is stored as its non-negative remainder by 3 (also in the
// panel's value); the switches as given.
int SetBool(void* instance, unsigned long cid, void* value);
const char* BuildBool(void* instance, st_MeshEditOp* op);
void EndBool(void* instance, int keep);
