#pragma once
// "Freeze Nurbs Legacy" on the older tool frame: every NURBS surface of the
// layer becomes polygons and every NURBS curve a polyline, with the legacy
// block's "Nurbs Divisions" per span. No pick tool, no handles, no
// preview: activation, a click and every panel change each freeze once.

#include <cstdint>

#include "tools/legacy/LegacyFrame.h"

// The host's panel functions, kept by the panel function.
extern const st_LWXPanelFuncs* xpanfFreezeNurbs;

// The lowest division count the tool takes.
constexpr int kFreezeNurbsMinDiv = 1;

// The record: the input mirror is SketchData::inElems.
struct st_FreezeNurbsData : SketchData {
  std::int32_t active = 0;  // the build freezes only while 1
};

int Activate_q_FreezeNurbsTool(int version, GlobalFunc* global, void* local, void* serverData);

// Callbacks of the host's table (public for the tests).
void DrawFreezeNurbs(void* instance, st_LWWireDrawAccess* access);
int DownFreezeNurbs(void* instance, st_LWToolEvent* event);
st_LWXPanel* PanelFreezeNurbsLeg(void* instance);
void* GetFreezeNurbsLeg(void* instance, unsigned long cid);
// "Nurbs Divisions" kept within 1 and 512; a null value or another id
// answers 0 and changes nothing.
int SetFreezeNurbsLeg(void* instance, unsigned long cid, void* value);
const char* BuildFreezeNurbs(void* instance, st_MeshEditOp* op);
void EndFreezeNurbs(void* instance, int keep);
