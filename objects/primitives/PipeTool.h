#pragma once
// The pipe tool "MENU_ZARVO2020_PipeTool": a square or round pipe swept
// along a chain of clicked points, its path straight, curved or with
// rounded corners, moved sideways by an offset if asked, written into the
// current layer as polygons with UVs or as NURBS surfaces, alone or
// combined with the layer's volumes by the boolean buttons. It follows the
// older primitive tools' protocol (PrimTool.h); its parameters are the
// options' "Pipe", shared with the pipe object.

#include "foundation/ownership/SObject.h"
#include "objects/primitives/PrimTool.h"
#include "sdk/Module.h"

class LwWrap;
class NetTool;

struct st_PipeData : PrimToolData {
  NetTool& Tool() const;
};

// The wraps of the volumes object and of the snap made at the last re-read
// of the layer; released at the tool's end and done, and at shutdown
// before the scene goes.
extern SObject<LwWrap> pipe_node;
extern SObject<LwWrap> pipe_node_snap;

// The pipe panel's own control ids (the 0x8400 block is LegacyFrame.h's).
enum : unsigned long {
  kPipeCtlShape = 0x8001,
  kPipeCtlWidth = 0x8002,
  kPipeCtlSides = 0x8003,
  kPipeCtlMode = 0x8004,
  kPipeCtlRailDiv = 0x8006,
  kPipeCtlOfsMode = 0x8007,
  kPipeCtlOffset = 0x8008,
  kPipeCtlRadius = 0x8009,
  kPipeCtlShowId = 0x8020,
  kPipeCtlShowDist = 0x8021,
  kPipeCtlShowAng = 0x8022,
  kPipeCtlShowWght = 0x8023,
  kPipeCtlShowRad = 0x8024,
  kPipeCtlLocked = 0x8800,
  kPipeCtlAutoLock = 0x8801,
  kPipeCtlClose = 0x8802,
  kPipeCtlDeleteLast = 0x8803,
  kPipeCtlIndex = 0x8804,
  kPipeCtlPosition = 0x8805,
  kPipeCtlDistance = 0x8806,
  kPipeCtlAngle = 0x8807,
  kPipeCtlWeight = 0x8808,
  kPipeCtlPointRadius = 0x8809,
};

int Activate_q_PipeTool(int version, GlobalFunc* global, void* local, void* serverData);

// The chain handles' value kind from "Mode" of "Pipe" (only while it is
// marked), then the tool refreshed.
void PipeRefreshToolVal(st_PipeData& r);
// Both wraps released (the tool's end and done, and the module's shutdown).
void PipeReleaseWraps();

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests).
void DonePipe(void* instance);
void DrawPipe(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelPipe(void* instance);
const char* BuildPipe(void* instance, st_MeshEditOp* op);
void EndPipe(void* instance, int keep);
void* GetPipe(void* instance, unsigned long cid);
int SetPipe(void* instance, unsigned long cid, void* value);
void BtnPipeCloseClickFunc(st_LWXPanel* panel, int);
void BtnPipeUndoClickFunc(st_LWXPanel* panel, int);
