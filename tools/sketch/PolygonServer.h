#pragma once
// The polygon server "MENU_ZARVO2020_PolygonTool": one flat polygon drawn
// through the points clicked with the chain input, welded to the selected
// polygons of the primary layer it overlaps and turned to face the view.
// It runs on the sketch server frame (SketchServer.h); its build is in
// PolygonBuild.h.

#include <memory>

#include "foundation/math/VectorArray.h"
#include "tools/sketch/SketchServer.h"

class NetTool;
class Polys;

// Control ids of the polygon panel ("Sketch Color" is the frame's).
enum : unsigned long {
  kPolygonCtlJoin = 0x8001,
  kPolygonCtlAlign = 0x8002,
  kPolygonCtlDeleteLast = 0x8004,
  kPolygonCtlPosition = 0x8005,
  kPolygonCtlPoint = 0x8006,
  kPolygonCtlShowDist = 0x8010,
  kPolygonCtlShowAng = 0x8011,
  kPolygonCtlShowId = 0x8012,
};

struct st_PolygonData : SketchData {
  st_PolygonData();
  ~st_PolygonData() override;
  NetTool& Tool() const;

  std::unique_ptr<Polys> targetPolys;  // the target polygons over outElems
};

// The positions the last build exported (shared by every instance of the
// server; a build that stops early leaves it empty or as exported).
const VectorArray<Vec3<double>, double>& PolygonChain();

int Activate_q_PolygonTool(int version, GlobalFunc* global, void* local, void* serverData);

// The server's callbacks, installed by the activation.
void DrawPolygon(void* instance, st_LWWireDrawAccess* access);
st_LWXPanel* PanelPolygon(void* instance);
const char* BuildPolygon(void* instance, st_MeshEditOp* op);
void EndPolygon(void* instance, int keep);
void* GetPolP(void* instance, unsigned long cid);
int SetPolygon(void* instance, unsigned long cid, void* value);
void BtnPolygonUndoClickFunc(st_LWXPanel* panel, int cid);
