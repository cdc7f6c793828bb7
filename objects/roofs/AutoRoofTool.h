#pragma once
// The automatic roof tool "MENU_ZARVO2020_AutoRoof": a click in a viewport
// puts a hip roof over every closed top outline of the primary layer's
// selection, rising along the clicked view's up axis (Top for a view
// without one); the panel sets the pitch and the solver's step limit, and
// every change rebuilds the roof. The roof is built by the automatic roof
// object's driver (AutoRoofObj::AllocAutoRoof) on an object of the tool,
// without a parent link, and written into the layer as new geometry. It
// runs on the sketch servers' frame without an input tool: its own down,
// move and event callbacks, and a panel whose values live in the roof's
// fields, linked with the options root's "Roof" and "AutoRoof" and saved at
// every change.

#include <cstdint>
#include <memory>

#include "sdk/Module.h"
#include "tools/sketch/SketchServer.h"

class AutoRoofObj;
class GObj;

struct st_AutoRoofData : SketchData {
  st_AutoRoofData();
  // The working object and the roof go before the mirror they stand on.
  ~st_AutoRoofData() override;

  std::unique_ptr<GObj> source;       // the selected geometry read from the host (over inElems)
  std::unique_ptr<AutoRoofObj> roof;  // the outlines found and the roof built (over inElems)
  std::int32_t groundAxis = 1;        // up axis of the roof (e_PAxis, folded by 8)
  std::int32_t active = 0;            // set by the first click, cleared by reset
};

// Panel control ids.
enum : unsigned long {
  kAutoRoofCtlSlope = 0x8001,
  kAutoRoofCtlMaxIter = 0x8002,
  kAutoRoofCtlGround = 0x8403,
};

// A version other than 4 answers 1; 0 once the record and callbacks are
// in place (count, handle, adjust, start and up unset).
int Activate_q_AutoRoof(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests).
int DownAutoRoof(void* instance, st_LWToolEvent* event);
void MoveAutoRoof(void* instance, st_LWToolEvent* event);
void EventAutoRoof(void* instance, int code);
void DrawAutoRoof(void* instance, st_LWWireDrawAccess* access);
const char* BuildAutoRoof(void* instance, st_MeshEditOp* op);
void EndAutoRoof(void* instance, int keep);
st_LWXPanel* PanelAutoRoof(void* instance);
// The value's storage, or null for an unknown id.
void* GetAutoRoof(void* instance, unsigned long cid);
// 2 after an accepted value (options saved, test 1, dirty); 0 for an
// unknown id or a value that is not a number, nothing changed. "Slope" is
// clamped into 0 ... pi/2, "Max. Cycles" below 1 becomes 1, "Ground
// Viewport" is folded by 8.
int SetAutoRoof(void* instance, unsigned long cid, void* value);
