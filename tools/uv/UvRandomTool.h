#pragma once
// "Uv Random": the older host tool that scatters the UVs of the selected
// faces in the host's active UV map. Every closed volume of the selection
// gets its own random shift, turn about its mean and scale, within the
// ranges of the options' "RandUV" and with the random UV utility's formula
// (RandUvScatter). It has no viewport interaction: it builds on activation
// and after every panel change, drawing new values each time. A volume
// without the active map is skipped and no map is made; only UVs are
// written, the polygons stay. Every callback tolerates a null instance and
// throws nothing.

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

class GObj;
class LwElements;

// The tool instance, one per activation (zero-filled); both objects are
// owned and deleted by DoneRand.
struct st_UvRandData {
  LwElements* elements;  // mirror of the host mesh (selected faces)
  GObj* object;          // the volumes with their UV maps, over elements
  int update;            // the test answer: 1 build again, 0 nothing to do
  int dirty;             // non-zero while a redraw is pending
};

// The panel's controls, each a field of "RandUV".
enum : unsigned long {
  kUvRandPosU = 0x8000,  // "Pos U", percent
  kUvRandPosV = 0x8001,  // "Pos V", percent
  kUvRandRotate = 0x8002,  // "Rotate", angle
  kUvRandScale = 0x8003,  // "Scale", percent
};

// A version other than 4 answers 1 and does nothing; otherwise 0 (without
// options or scene the tool stays without callbacks).
int Activate_UvRandom(int version, GlobalFunc* global, void* local, void* serverData);

void DoneRand(void* instance);
void DrawRand(void* instance, st_LWWireDrawAccess* access);
int DirtyRand(void* instance);
// Codes 0 to 3 ask for a build.
void EventRand(void* instance, int code);
st_LWXPanel* PanelUvRand(void* instance);
const char* BuildRand(void* instance, st_MeshEditOp* op);
int TestRand(void* instance);
void EndRand(void* instance, int keep);
// The address of the range of a control; null for another id.
void* GetSpray(void* instance, unsigned long id);
// Stores the range, saves the options and asks for a build: 2 (redraw). A
// null or non-finite value, and another id, answer 0 and change nothing.
int SetSpray(void* instance, unsigned long id, void* value);
