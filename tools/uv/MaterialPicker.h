#pragma once
// "Material Picker": the older host tool that copies a surface from one
// polygon to others. In "Pick" mode a click reads the surface name of the
// clicked polygon (a click that selects no polygon, or several, leaves no
// name); in "Apply" mode every polygon clicked next takes that surface. The
// name is shown beside the picks and in the panel's "Material" popup. The
// picking is the surface-pick tool's, over a snapping object whose polygons
// are turned into flat surfaces. A pick whose index names no flat surface,
// and a surface of no host polygon, are skipped. Every callback tolerates a
// null instance or event and throws nothing.

#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

class CSnap;
class LwElements;
class PickSurfTool;

// The tool instance, one per activation; its objects are owned and deleted
// by DoneMaterial.
struct st_MaterialData {
  LwElements* elements = nullptr;  // mirror of the host mesh
  CSnap* snap = nullptr;           // the mesh's polygons as flat surfaces
  PickSurfTool* tool = nullptr;    // the picks, over snap
  int mode = 0;                    // 0 Pick, 1 Apply
  Container<DynamicString<char>> names;  // the picked surface name (at most one)
  int update = 0;                  // the test answer: 0 nothing, 1 build again, 4 keep and start anew
  int dirty = 0;                   // non-zero while a redraw is pending
};

enum : unsigned long {
  kMaterialMode = 0x8000,  // "Mode": "Pick", "Apply"
  kMaterialName = 0x8001,  // "Material": the picked name
};

// A version other than 4 answers 1 and does nothing; otherwise 0 (without
// options or scene the tool stays without callbacks).
int Activate_q_Material(int version, GlobalFunc* global, void* local, void* serverData);

void DoneMaterial(void* instance);
void DrawMaterial(void* instance, st_LWWireDrawAccess* access);
int DirtyMaterial(void* instance);
int CountMaterial(void* instance, st_LWToolEvent* event);
int HandleMaterial(void* instance, st_LWToolEvent* event, int index, double position[3]);
int AdjustMaterial(void* instance, st_LWToolEvent* event, int index);
// The alternate button answers 4 from the next test without reaching the
// tool; any other click goes to the tool. Answers 1.
int DownMaterial(void* instance, st_LWToolEvent* event);
void UpMaterial(void* instance, st_LWToolEvent* event);
// Codes 0 to 2 reset the tool.
void EventMaterial(void* instance, int code);
st_LWXPanel* PanelMaterial(void* instance);
const char* BuildMaterial(void* instance, st_MeshEditOp* op);
int TestMaterial(void* instance);
void EndMaterial(void* instance, int keep);
void* GetMaterial(void* instance, unsigned long id);
// "Mode": a new value toggles the mode (the tool's picks reset); every set
// saves the options and asks for a build: 2. A null value, and another id,
// answer 0.
int SetMaterial(void* instance, unsigned long id, void* value);
// The popup of "Material": the picked names of the record given as data.
int get_matpick_surfcount(void* data);
const char* get_matpick_surfname(void* data, int i);
// Toggles Pick and Apply; the tool's picks reset.
void MaterialModeSwitch(st_MaterialData& d);
