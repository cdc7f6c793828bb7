#pragma once
// The line server "MENU_ZARVO2020_LineTool": one open or closed sketch
// curve through the points clicked with the chain input, as a polyline, a
// NURBS curve of weighted control points or an interpolating cubic
// spline, written as it is or combined with the target by the automatic
// booleans. The frame (SketchServer.h) does the rest.

#include <cstdint>

#include "foundation/math/VectorArray.h"
#include "tools/sketch/AutoBool.h"

class NetTool;

// Control ids of the line panel (the shared ones are the frame's).
enum : unsigned long {
  kLineCtlMode = 0x8001,
  kLineCtlSmoothEnds = 0x8002,
  kLineCtlDegree = 0x8003,
  kLineCtlLocked = 0x8800,
  kLineCtlAutoLock = 0x8801,
  kLineCtlClose = 0x8802,
  kLineCtlDeleteLast = 0x8803,
  kLineCtlIndex = 0x8804,
  kLineCtlPosition = 0x8805,
  kLineCtlDistance = 0x8806,
  kLineCtlAngle = 0x8807,
  kLineCtlWeight = 0x8808,
  kLineCtlShowIndex = 0x8021,
  kLineCtlShowDistance = 0x8022,
  kLineCtlShowAngle = 0x8023,
  kLineCtlShowWeight = 0x8024,
  kLineCtlLegacyValue = 0x8026,
};

struct st_LineData : SketchBoolData {
  NetTool& Tool() const;
  // "max freeze error" only for the curve and spline outputs.
  bool FreezeErrApplies() const override;

  // A stored value no control shows: read and written under its own id.
  std::int64_t legacyValue = 0;
};

// The last activated record (null once it is done).
extern st_LineData* line;
// The cut points of the last curve boolean, and the points shown on the
// last single-segment NURBS curve (emptied by every build, storage kept).
extern VectorArray<Vec3<double>, double> line_cuts;
extern VectorArray<Vec3<double>, double> line_iso;

int Activate_q_LineTool(int version, GlobalFunc* global, void* local, void* serverData);

void DoneLine(void* instance);
void DrawLine(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelLine(void* instance);
const char* BuildLine(void* instance, st_MeshEditOp* op);
void EndLine(void* instance, int keep);
void* GetLine(void* instance, unsigned long cid);
int SetLine(void* instance, unsigned long cid, void* value);
void BtnLineCloseClickFunc(st_LWXPanel* panel, int cid);
void BtnLineUndoClickFunc(st_LWXPanel* panel, int cid);
