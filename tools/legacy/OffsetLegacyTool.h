#pragma once
// "Offset Legacy" on the older tool frame: the selected curve segments and
// the edges of the selected polygons become zones of a segment tool, each
// with its own signed distance (a handle dragged in a view, or the panel's
// "Offset <shift>" for all of them). The build offsets the curves group by
// group and moves the polygon edges into their polygons, which are rebuilt
// around them as a seamless mesh; a polygon whose offset gives nothing
// stays as it was. Every build closes the host's mesh edit itself.

#include "tools/legacy/LegacyFrame.h"

class SegTool;

// Panel ids.
enum : unsigned long {
  kOffsetCtlMode = 0x8001,
  kOffsetCtlApprox = 0x8002,
  kOffsetCtlDist = 0x8004,
  kOffsetCtlShowHnd = 0x8005,
  kOffsetCtlShowDist = 0x8006,
  kOffsetCtlTol = kLegacyCtlOffsetTol,
};

// The host's panel functions, kept by the panel function.
extern const st_LWXPanelFuncs* xpanfOffset;

// The record: the input mirror (inElems), the snap engine over it (which
// also holds the layer's curves and polygons) and the segment tool on it
// are SketchData's.
struct st_OffsetData : SketchData {
  SegTool* Tool() const;
};

int Activate_OffsetLegacy(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's table (public for the tests).
void DoneOffset(void* instance);
const char* HelpOffset(void* instance, st_LWToolEvent* event);
int CountOffset(void* instance, st_LWToolEvent* event);
int HandleOffset(void* instance, st_LWToolEvent* event, int index, double position[3]);
int AdjustOffset(void* instance, st_LWToolEvent* event, int index);
// The tool's preview with its handles, their distances while "Show
// Distance" is on.
void DrawOffset(void* instance, st_LWWireDrawAccess* access);
int DirtyOffset(void* instance);
void EventOffset(void* instance, int code);
st_LWXPanel* PanelOffset(void* instance);
// "Offset <shift>": the first zone's distance (null without zones);
// "Offset Tolerance" null while "Approximation" is off, "Show Distance"
// while "Show Handles" is off.
void* GetOffset(void* instance, unsigned long cid);
// "Mode" folds by 2; "Offset <shift>" goes to every zone; "Offset
// Tolerance" is raised to a tenth of the current view's pixel. A null or
// non-finite value, or an id the panel does not carry, answers 0 and
// changes nothing; every accepted value saves the options and answers 2.
int SetOffset(void* instance, unsigned long cid, void* value);
const char* BuildOffset(void* instance, st_MeshEditOp* op);
int TestOffset(void* instance);
void EndOffset(void* instance, int keep);
int DownOffset(void* instance, st_LWToolEvent* event);
void UpOffset(void* instance, st_LWToolEvent* event);
