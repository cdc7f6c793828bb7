#pragma once
// The floor tool "MENU_ZARVO2020_FloorTool": a click in a viewport lays
// floors or ceilings under the closed outlines of the primary layer's
// selection, at its bottom or top along the clicked view's up axis; a drag
// sets the outline offset (horizontally) and the slab thickness
// (vertically). The slabs are built by the floor object's builder
// (FloorObj::AllocFloorInto) on scratch objects of the tool and written
// into the layer as new geometry; no object cell is made. It runs on the
// sketch servers' frame without an input tool: its own down, move and event
// callbacks, and a panel whose values live in the options root ("Floor",
// "PolygonsNurbs", "FreezeErr", "SketchColor") and the legacy block (the
// offset tolerance and the floor UV record), saved at every change.

#include <cstdint>
#include <memory>

#include "sdk/Module.h"
#include "tools/sketch/SketchServer.h"

class GObj;

struct st_FloorData : SketchData {
  st_FloorData();
  // The scratch objects go before the mirror they stand on.
  ~st_FloorData() override;

  std::unique_ptr<GObj> source;  // the geometry read from the host (over inElems)
  std::unique_ptr<GObj> target;  // the outlines found and the slabs built (over inElems)
  double offsetAtDown = 0.0;     // "Offset" when the button went down
  double thickAtDown = 0.0;      // "Thickness" when the button went down
  std::int32_t groundAxis = 1;   // up axis of the cutting frame (e_PAxis, folded by 8)
  std::int32_t active = 0;       // set by the first click, cleared by reset
};

// Panel control ids (the 0x8400 block shares the sketch and legacy ids).
enum : unsigned long {
  kFloorCtlMode = 0x8000,
  kFloorCtlReduce = 0x8001,
  kFloorCtlGeomMode = 0x8002,
  kFloorCtlCount = 0x8003,
  kFloorCtlThickness = 0x8004,
  kFloorCtlOffset = 0x8005,
  kFloorCtlShowDim = 0x8008,
  kFloorCtlGround = 0x8403,
  kFloorCtlOffsetTol = 0x840a,
};

// A version other than 4 answers 1; 0 once the record and callbacks are
// in place (count, handle and adjust unset).
int Activate_q_FloorTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests).
int DownFloor(void* instance, st_LWToolEvent* event);
void MoveFloor(void* instance, st_LWToolEvent* event);
void EventFloor(void* instance, int code);
void DrawFloor(void* instance, st_LWWireDrawAccess* access);
const char* BuildFloor(void* instance, st_MeshEditOp* op);
void EndFloor(void* instance, int keep);
st_LWXPanel* PanelFloor(void* instance);
// The value's storage, or null when the control shows no value now (or the
// id is unknown).
void* GetFloor(void* instance, unsigned long cid);
// 2 after an accepted value (options saved, test 1, dirty); 0 for an
// unknown id or a refused value, nothing changed.
int SetFloor(void* instance, unsigned long cid, void* value);

// The pixel size of the panel's viewport, which the panel never refreshes:
// the floors of "Freeze Tolerance" and "Offset Tolerance" are a tenth of it.
inline constexpr double kFloorPanelPixel = 0.00015873015873015873;
