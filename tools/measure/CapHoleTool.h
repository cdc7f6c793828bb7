#pragma once
// "Cap Hole Tool 2": the older interactive tool that closes the holes of
// the primary layer's polygon mesh one click at a time. Each click in a
// viewport finds the next hole (HoleFind.h), welds its near points and
// rebuilds its neighbours when "Merge Hole" is on (HoleMerge.h) and caps it
// (HoleCap.h); the viewport shows the hole found, the welded outline with
// the normals of its neighbours and, on request, the open edges. The record
// and its hole state are in CapHole.h.
//
// Each click after a build that changed the mesh answers the host's test
// with "keep and start a new one" (4), so that it caps the next hole rather
// than building the last one again; the first click, and every panel
// change, rebuild the current hole (1). Every callback tolerates a null
// instance or event and throws nothing.

#include "sdk/MeshEdit.h"
#include "sdk/Module.h"
#include "sdk/Tool.h"
#include "sdk/XPanel.h"

// Panel controls, in the panel's order.
enum : unsigned long {
  kCapCtlDefaults = 0x8600,
  kCapCtlShowOpen,
  kCapCtlOpenCount,
  kCapCtlMerge,
  kCapCtlRelDist,
  kCapCtlAbsDist,
  kCapCtlCap,
  kCapCtlPreferred,
  kCapCtlMaxAngle,
  kCapCtlPolyType,
  kCapCtlMaxNonPlanar,
  kCapCtlAutoSurface,
  kCapCtlSurface,
  kCapCtlTimeLimit,
  kCapCtlHolePoints,
  kCapCtlHoles,
  kCapCtlMergedPoints,
};

// A version other than 4 answers 1 and does nothing; without the options
// (before start-up) 2; otherwise 0 with the callbacks filled.
int Activate_q_CapHoleTool(int version, GlobalFunc* global, void* local, void* serverData);

void DoneCapHole(void* instance);
void DrawCapHole(void* instance, st_LWWireDrawAccess* access);
int DirtyCapHole(void* instance);
void EventCapHole(void* instance, int code);
st_LWXPanel* PanelCapHole(void* instance);
const char* BuildCapHole(void* instance, st_MeshEditOp* op);
int TestCapHole(void* instance);
void EndCapHole(void* instance, int keep);
int DownCapHole(void* instance, st_LWToolEvent* event);
// The panel's get and set. Set answers 2 (redraw) for a change, 0 for a
// null value, a value that is not finite, a negative distance or time
// limit, a choice outside its list or an unknown control.
void* GetCapHole(void* instance, unsigned long cid);
int SetCapHole(void* instance, unsigned long cid, void* value);
// "Default Settings": the record is the button's user data.
void BtnCapHoleDefaults(st_LWXPanel* panel, int cid);
