#pragma once
// "UCS face": the interactive host tool that sets the scene's stored work
// plane from a click. A point-input tool builds its own work plane on the
// click in Auto mode (on the face under the cursor in a free view); when
// the tool ends, its tool coordinate system becomes the stored plane and the
// snapping "Mode" becomes Fix. A small panel moves the tool origin, makes
// the current tool system the stored plane ("Set Origin") and turns the
// plane about its normal ("Rotate"). Every callback tolerates a null
// instance or event and throws nothing.

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

class CSnap;
class LwElements;
class LwViewport;
class PointCsTool;

// The tool instance, one per activation (zero-filled on creation); the three
// objects are owned and deleted by DoneUCSface.
struct st_UCSfaceData {
  LwElements* elements;  // mirror of the host mesh
  CSnap* snap;           // snap engine over elements, the scene's active one
  PointCsTool* tool;     // the point input; its "WorkUcs" is its work plane
  int testCode;          // TOOLTEST_*: 0 after a build, 1 wanting one, 4 to clone
  int redraw;            // non-zero while a redraw is pending
};

// The viewport the draw callback sets up; lives as long as the library.
extern LwViewport ucsface_draw_viewport;

// Panel control ids.
enum : unsigned long {
  kUcsFaceOriginId = 0x8000,   // "Origin Position" (distance3)
  kUcsFaceSetOriginId = 0x8001,  // "Set Origin" (button)
  kUcsFaceRotateId = 0x8002,   // "Rotate" (button)
  kUcsFaceAngleId = 0x8003,    // "Angle" (angle)
};

// A version other than 4 answers 1 and does nothing; otherwise 0. Loads the
// options, fills the tool record, makes the engine the scene's active snap
// engine (and the one the scene's event snaps with) and asks for a build.
int Activate_q_UCSface(int version, GlobalFunc* global, void* local, void* serverData);

void DoneUCSface(void* instance);
// The tool, its snap result and, once placed, its coordinate system.
void DrawUCSface(void* instance, st_LWWireDrawAccess* access);
// "UCS disabled!" while the snapping "Mode" is Off; otherwise null.
const char* HelpUCSface(void* instance, st_LWToolEvent* event);
int DirtyUCSface(void* instance);
int CountUCSface(void* instance, st_LWToolEvent* event);
int HandleUCSface(void* instance, st_LWToolEvent* event, int index, double position[3]);
int AdjustUCSface(void* instance, st_LWToolEvent* event, int index);
// Switches "Mode" to Auto (unmarked), then hands the click to the tool; the
// first click builds the tool's work plane. The event flag of value 8 asks
// for a clone (test answer 4). A click at no finite position is refused
// with the error kUcsFaceNoPlaneMsg and changes nothing. Answers 1.
int DownUCSface(void* instance, st_LWToolEvent* event);
// Codes 0, 1 and 2 reset the tool.
void EventUCSface(void* instance, int code);
// Null when the host has no panel service or refuses the panel.
st_LWXPanel* PanelUCSface(void* instance);
int TestUCSface(void* instance);
// Reads the host mesh again when the mirror no longer matches the build's
// edit (background layers too when SNAP and BG LAYERS are both on) and
// rebuilds the engine's geometry; then refreshes the tool. Answers null.
const char* BuildUCSface(void* instance, st_MeshEditOp* op);
// Whatever keep says: "Mode" := Fix (unmarked); the stored plane := the
// tool coordinate system, or the ground frame while the tool has none;
// the engine's geometry, the mirror and the tool are emptied; the Snap
// Panel is rebuilt. A tool system that is not finite fixes nothing: the
// error kUcsFaceNoPlaneMsg, the mode and the stored plane as they were.
void EndUCSface(void* instance, int keep);
inline constexpr char kUcsFaceNoPlaneMsg[] = "No work plane at this click!";

// The panel's values: the angle, and the stored plane's origin (null while
// the scene holds no stored plane); null for other ids.
void* GetUCSface(void* instance, unsigned long id);
// The angle, or the tool origin moved to the given point; the options are
// saved and 2 is answered. A value that is not finite is refused (0,
// nothing changes), as is any other id.
int SetUCSface(void* instance, unsigned long id, void* value);
// "Set Origin" and "Rotate"; both do nothing while the tool is not placed.
void BtnUCSOriginFunc(st_LWXPanel* panel, int cid);
void BtnUCSRotateFunc(st_LWXPanel* panel, int cid);
