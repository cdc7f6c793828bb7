#pragma once
// The older wall tool's record and its host panel: the chain tool (a
// chain in the work plane whose side, width, flat-or-extruded choice and
// height are the options' "Wall" values), the build state the host's test
// callback reads (testCode) and the redraw request its dirty callback
// reads (dirtyFlag), on the older primitive tools' protocol (PrimTool.h).
//
// The panel (WallPanel.cpp) edits the options' "Wall", a few global
// options, the legacy block's wall UV record and the chain. Every handled
// change is saved at once and asks for a build and a redraw. Values are
// checked first: a null or non-finite number changes nothing; choices fold
// by the non-negative remainder of their count.

#include "foundation/ownership/SMaster.h"
#include "objects/primitives/PrimTool.h"

class NetTool;
class PopupDistSize1D;

struct st_WallPanData : PrimToolData {
  st_WallPanData();
  ~st_WallPanData() override;

  // The chain tool; the record must hold one (see tool).
  NetTool& Tool() const;
};

// The panel's control ids ("Sketch Color" 0x8400, "Surface" 0x8402 and the
// UV controls 0x8410 to 0x8413 are the shared ones of SketchServer.h and
// LegacyFrame.h).
enum : unsigned long {
  kWallCtlCustSurf = 0x8000,
  kWallCtlWidth = 0x8004,
  kWallCtlPreset = 0x8005,
  kWallCtlSide = 0x8006,
  kWallCtlDepthType = 0x8007,
  kWallCtlHeight = 0x8008,
  kWallCtlShowDist = 0x8020,
  kWallCtlShowAng = 0x8021,
  kWallCtlShowId = 0x8022,
  kWallCtlPolBoolean = 0x8407,
  kWallCtlLocked = 0x8800,
  kWallCtlAutoLock = 0x8801,
  kWallCtlClose = 0x8802,
  kWallCtlDeleteLast = 0x8803,
  kWallCtlIndex = 0x8804,
  kWallCtlPosition = 0x8805,
  kWallCtlDistance = 0x8806,
  kWallCtlAngle = 0x8807,
};

// The width cell of the options' "Wall" the preset popup lists; empty at
// load, pointed at the cell by PanelWall.
extern SSlave<PopupDistSize1D> wall_sizeSL;

// The panel of the record's tool; null when the host makes none.
st_LWXPanel* PanelWall(st_WallPanData* tool);
// The value's storage, or null where the control does not apply (no
// handle for "Position", "Height" in 2D, the UV sizes without both
// switches, the buttons).
void* GetWall(st_WallPanData* tool, unsigned long id);
// 2 (redraw the panel) after a handled change, 0 for an id it does not
// handle or a refused value.
int SetWall(st_WallPanData* tool, unsigned long id, void* value);
// The width presets: their count after rebuilding them (0 while
// wall_sizeSL observes nothing); the text of item i ("" for an unnamed
// one), null outside the items.
int wallsize_popupcount(void* data);
const char* wallsize_popupname(void* data, int index);
// "Close" and "Delete last": the record is the user data of "Delete last";
// the chain closed (a chain of more than two points that is not locked) or
// its last point removed (a locked chain only unlocked), and a build asked.
void BtnWallCloseClickFunc(st_LWXPanel* panel, int cid);
void BtnWallUndoClickFunc(st_LWXPanel* panel, int cid);
