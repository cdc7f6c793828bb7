#pragma once
// "Trim" and "Extend" on the older tool frame: one click on a curve of the
// selected geometry of the primary layer. Trim removes the stretch of the
// clicked curve between the two crossings nearest the click; Extend
// lengthens the clicked end of the curve up to the next curve it meets.
// Both find crossings in the cut plane of the clicked view (GObj::CutPlane).
// No tool object, no handles, no preview: a click flag takes the click to
// the next build, where the snapping engine picks the curve under it. The
// Boolean tool shares the frame's draw and down of these click tools.

#include <cstdint>

#include "tools/legacy/LegacyFrame.h"

// Panel ids.
enum : unsigned long {
  kTrimCtlCurves = 0x8000,
  kTrimCtlPolygons = 0x8001,
  kExtendCtlReduce = 0x8000,
};

// What the builds say when the trimmed pick is not a curve's.
inline constexpr char kCutPlaneMsg[] = "Cannot recognize cut plane!";

// The records: the input mirror is SketchData::inElems (the selected
// geometry of the primary layer), the snapping engine SketchData::snap over
// it (not the scene's active engine).
struct st_TrimData : SketchData {
  std::uint8_t click = 0;  // a click waits for the next build
};
struct st_ExtendData : SketchData {
  std::int32_t click = 0;  // a click waits for the next build
};

// The click tools' draw: a viewport refreshed from the access, nothing
// drawn, the redraw flag cleared.
void LegacyClickDraw(void* instance, st_LWWireDrawAccess* access);
// The click tools' down: the record's viewport and the scene's event
// refreshed from the host event. False without a record or a scene.
bool LegacyClickDown(SketchData& r, st_LWToolEvent* event);
// The engine over the record's mirror with the legacy snap settings, kept
// out of the scene (the click tools only pick with it).
bool LegacyClickSetup(SketchData& r);
// The click tools' end: the engine's geometry and the mirror reset, the
// options saved, test 1.
void LegacyClickEnd(SketchData& r);
// The click tools' host table: the frame's done, help, dirty and test, the
// click draw, and the tool's own entries.
SketchTable LegacyClickTable(void (*event)(void*, int), st_LWXPanel* (*panel)(void*),
                             int (*down)(void*, st_LWToolEvent*), const char* (*build)(void*, st_MeshEditOp*),
                             void (*end)(void*, int));
// The down of a click tool that keeps the click for the build and answers
// test 4 (the current result kept, a new edit begun), the clone flag or
// not. Answers 1.
template <class R>
int LegacyClickDownKeep(void* instance, st_LWToolEvent* event) {
  R* r = static_cast<R*>(instance);
  if (!r) return 1;
  try {
    LegacyClickDown(*r, event);
  } catch (...) {
  }
  r->click = 1;
  r->testCode = TOOLTEST_CLONE;
  return 1;
}

int Activate_q_TrimTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_ExtendTool(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's tables (public for the tests).
void EventTrim(void* instance, int code);
// Answers 1; the click is kept for the build and test answers 4 (keep the
// current result, begin a new edit), the clone flag or not.
int DownTrim(void* instance, st_LWToolEvent* event);
st_LWXPanel* PanelTrim(void* instance);
void* GetTrim(void* instance, unsigned long cid);
int SetTrim(void* instance, unsigned long cid, void* value);
const char* BuildTrim(void* instance, st_MeshEditOp* op);
void EndTrim(void* instance, int keep);

// Codes 0 and 1 forget a click, 2 takes one.
void EventExtend(void* instance, int code);
int DownExtend(void* instance, st_LWToolEvent* event);
void UpExtend(void* instance, st_LWToolEvent* event);
st_LWXPanel* PanelExtend(void* instance);
void* GetExtend(void* instance, unsigned long cid);
int SetExtend(void* instance, unsigned long cid, void* value);
// Ends with test 2 (accept: the result is kept, the edit ends), the click
// flag as it was.
const char* BuildExtend(void* instance, st_MeshEditOp* op);
void EndExtend(void* instance, int keep);
