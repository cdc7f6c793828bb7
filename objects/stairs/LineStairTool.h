#pragma once
// The line stair server "MENU_ZARVO2020_LineStairTool": a stair along the
// chain clicked in the viewports, on its left, its right or centred on it,
// its width, height and steps set in the panel or by the handles. Every
// build lays the chain out with the stair builder and writes the stair's
// curves, polygons and surfaces into the mesh. The sketch frame
// (SketchServer.h) does the mouse, event, dirty, test and done callbacks;
// the shared stair controls are StairToolPanel's.

#include "objects/stairs/StairToolPanel.h"

class NetTool;

// The line panel's own controls (the shared block is StairToolPanel's).
enum : unsigned long {
  kLineStairCtlSide = 0x8030,
  kLineStairCtlWidth = 0x8031,
  kLineStairCtlDepthType = 0x8032,
  kLineStairCtlHeight = 0x8033,
  kLineStairCtlLocked = 0x8800,
  kLineStairCtlAutoLock = 0x8801,
  kLineStairCtlClose = 0x8802,
  kLineStairCtlDeleteLast = 0x8803,
  kLineStairCtlPoint = 0x8804,
  kLineStairCtlPosition = 0x8805,
  kLineStairCtlDistance = 0x8806,
  kLineStairCtlAngle = 0x8807,
  kLineStairCtlShowDist = 0x8042,
  kLineStairCtlShowAng = 0x8043,
  kLineStairCtlShowId = 0x8041,
};

// The record: the frame's, its snap mirror the mesh the builder reads and
// writes, its tool the chain input.
struct st_LineStairData : SketchData {
  ~st_LineStairData() override;
  NetTool& Tool() const;
};

// The side choices of "Side".
extern const char* const kLineStairSideChoices[];

int Activate_q_LineStairTool(int version, GlobalFunc* global, void* local, void* serverData);

void DrawLineStair(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelLineStair(void* instance);
const char* BuildLineStair(void* instance, st_MeshEditOp* op);
void EndLineStair(void* instance, int keep);
void* GetLineStair(void* instance, unsigned long cid);
int SetLineStair(void* instance, unsigned long cid, void* value);
void BtnLineStairCloseClickFunc(st_LWXPanel* panel, int cid);
void BtnLineStairUndoClickFunc(st_LWXPanel* panel, int cid);
