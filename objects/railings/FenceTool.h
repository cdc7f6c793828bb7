#pragma once
// The fence tool "MENU_ZARVO2020_FenceTool": a chain of clicked points with
// a panel shape from the fence library fitted between columns from the
// column library (FenceObj's layout), the points optionally dropped onto
// the topmost surface on their line along the work plane's normal first,
// written into the current layer as polygons or shape instances. It is an
// older sketch-frame server; its settings are the legacy block's fence
// fields and the options' "Fence", whose step values every build rewrites.

#include <memory>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "sdk/Module.h"
#include "tools/sketch/SketchServer.h"

class BShapeLibrary;
class NetTool;
class Polys;

struct st_FenceData : SketchData {
  st_FenceData();
  // The libraries leave the library panels' slots first.
  ~st_FenceData() override;
  NetTool& Tool() const;

  std::unique_ptr<BShapeLibrary> panelLib;   // the fence library
  std::unique_ptr<BShapeLibrary> columnLib;  // the column library
};

enum : unsigned long {
  kFenceCtlLastSeg = 0x8000,
  kFenceCtlProject = 0x8001,
  kFenceCtlFence = 0x8002,
  kFenceCtlFenceDepth = 0x8003,
  kFenceCtlColumn = 0x8004,
  kFenceCtlColumnDepth = 0x8005,
  kFenceCtlShowDist = 0x8020,
  kFenceCtlShowAngle = 0x8021,
  kFenceCtlFenceThumbs = 0x8510,
  kFenceCtlColumnThumbs = 0x8511,
  kFenceCtlFenceShape = 0x8512,
  kFenceCtlColumnShape = 0x8513,
  kFenceCtlFenceLibrary = 0x8520,
  kFenceCtlColumnLibrary = 0x8521,
  kFenceCtlFenceRows = 0x8530,
  kFenceCtlColumnRows = 0x8531,
  kFenceCtlInstances = 0x8647,
  kFenceCtlLocked = 0x8800,
  kFenceCtlAutoLock = 0x8801,
  kFenceCtlClose = 0x8802,
  kFenceCtlDeleteLast = 0x8803,
  kFenceCtlIndex = 0x8804,
  kFenceCtlPosition = 0x8805,
  kFenceCtlDistance = 0x8806,
  kFenceCtlAngle = 0x8807,
};

int Activate_q_FenceTool(int version, GlobalFunc* global, void* local, void* serverData);

// Every point of chain (tool coordinates, x y z over w) moved along the
// tool frame's K to the hit of its line with polys that lies furthest
// along K; w kept. A point whose line meets nothing stays.
void FenceProjectToTerrain(VectorArray<Vec4<double>, double>& chain, const CSys<double>& tool, Polys& polys,
                           double tol);

// The tool's callbacks and panel functions (installed by the activation;
// public for the tests).
void DrawFence(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelFence(void* instance);
const char* BuildFence(void* instance, st_MeshEditOp* op);
void EndFence(void* instance, int keep);
void* GetFence(void* instance, unsigned long cid);
int SetFence(void* instance, unsigned long cid, void* value);
void BtnFenceCloseClickFunc(st_LWXPanel* panel, int);
void BtnFenceUndoClickFunc(st_LWXPanel* panel, int);
