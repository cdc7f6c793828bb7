#pragma once
// The point sketch server "MENU_ZARVO2020_PointTool" ("Point"): the point
// input places one point; each build inserts it into the target curves,
// polygon edges and surface edges under it (GObj::AddPoint), or writes a
// lone point when there are none. It has no booleans and no work plane of
// its own; its panel shows the point's position in host coordinates.

#include <memory>

#include "tools/sketch/SketchServer.h"

class PointTool;

struct st_PointData : SketchData {
  st_PointData();
  ~st_PointData() override;

  // A pick engine over outElems, used only to find the target geometry
  // under the point; it goes before the mirrors it reads.
  std::unique_ptr<CSnap> outSnap;

  PointTool& Tool() const;
};

// The activation; a version other than 4 answers 1 and installs nothing.
int Activate_q_PointTool(int version, GlobalFunc* global, void* local, void* serverData);

// The server's own callbacks (the frame installs the rest).
void DrawPoint(void* instance, st_LWWireDrawAccess* access);
const char* BuildPoint(void* instance, st_MeshEditOp* op);
void EndPoint(void* instance, int keep);
st_LWXPanel* PanelPoint(void* instance);
// "Position" (0x8000): get answers the active handle's position (host
// coordinates), null without one; set moves the active handle there when
// there is one, and in every case ends as a handled change (2). A null
// value or a position that is not finite answers 0 and changes nothing;
// other ids answer null / 0.
void* GetPoint(void* instance, unsigned long cid);
int SetPoint(void* instance, unsigned long cid, void* value);

// The point panel's control id.
constexpr unsigned long kPointCtlPosition = 0x8000;
