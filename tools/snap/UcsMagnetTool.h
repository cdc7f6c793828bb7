#pragma once
// "UCS Magnet": the interactive host tool that pulls every point of the
// edited (selected) faces lying closer than the magnet threshold to the
// scene's stored work plane onto it. A drag sets the threshold to its value
// at the mouse-down plus the horizontal drag; in Auto mode the mouse-down on
// a face first makes that face's plane the stored plane. While active it
// draws the two planes at plus and minus the threshold and the moved
// points. Every callback tolerates a null instance or event and throws
// nothing.

#include "foundation/math/VectorArray.h"
#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

class CSnap;
class LwElements;
class LwViewport;

// The tool instance, one per activation (zero-filled on creation); the two
// objects are owned and deleted by DoneUCSMagnet. The engine is not the
// scene's active one.
struct st_UCSMagnetData {
  LwElements* elements;    // mirror of the host mesh (selected faces)
  CSnap* snap;             // engine over elements; its object is pulled
  double startThreshold;   // the threshold at the last mouse-down
  int active;              // 1 from a mouse-down to the end or a reset
  int testCode;            // TOOLTEST_*: 0 after an active build, 1 wanting one, 4 to clone
  int redraw;              // non-zero while a redraw is pending
};

// The viewport of the draw callback, and the positions the last pulling
// build wrote (kept after the end); both live as long as the library.
extern LwViewport ucsmagnet_draw_viewport;
extern VectorArray<Vec3<double>, double> ucsmagnet_movedPntPos;

// The panel's one control, "Threshold" (distance).
constexpr unsigned long kUcsMagnetThresholdId = 0x8000;

// A version other than 4 answers 1 and does nothing; otherwise 0.
int Activate_q_UCSMagnetTool(int version, GlobalFunc* global, void* local, void* serverData);

void DoneUCSMagnet(void* instance);
const char* HelpUCSMagnet(void* instance, st_LWToolEvent* event);
// While active: the planes at plus and minus the threshold along the
// stored plane's unit normal (two axis lines each, from o + I and o + J to
// o), then a point marker at every moved position. Nothing while inactive.
void DrawUCSMagnet(void* instance, st_LWWireDrawAccess* access);
int DirtyUCSMagnet(void* instance);
// Codes 0, 1 and 2 make the tool inactive.
void EventUCSMagnet(void* instance, int code);
st_LWXPanel* PanelUCSMagnet(void* instance);
// Makes the tool active and notes the threshold. In Auto mode a face under
// the cursor with a normal becomes the stored plane (origin at its first
// point, K its normal, I across the up hint (1, 0, 0), or (0, 1, 0) for a
// normal along X) and the options are saved; a face without a normal
// leaves the stored plane alone. Answers 1.
int DownUCSMagnet(void* instance, st_LWToolEvent* event);
// While active: threshold := the mouse-down's value + the drag's dx.
void MoveUCSMagnet(void* instance, st_LWToolEvent* event);
int TestUCSMagnet(void* instance);
// Reads the selected faces again when the mirror no longer matches the
// build's edit. While active: a threshold below 0 or not finite is stored
// as 0; with a stored plane GObj::Magnet pulls the points through this
// build's edit into ucsmagnet_movedPntPos. Answers null.
const char* BuildUCSMagnet(void* instance, st_MeshEditOp* op);
// Whatever keep says: saves the options, becomes inactive and empties the
// engine's geometry and the mirror.
void EndUCSMagnet(void* instance, int keep);

void* GetUCSMagnet(void* instance, unsigned long id);
int SetUCSMagnet(void* instance, unsigned long id, void* value);
