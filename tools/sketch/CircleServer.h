#pragma once
// The circle sketch server "MENU_ZARVO2020_CircleTool" (user name
// "Circle"): the circle input draws a circle or an ellipse, which each
// build makes in the tool's coordinate system, carries into the world and
// writes or combines with the target by the automatic booleans.

#include "foundation/math/VectorArray.h"
#include "sdk/Module.h"
#include "tools/sketch/AutoBool.h"
#include "tools/sketch/SketchServer.h"

class CircTool;
class Curs;

// The circle's panel controls (the shared ones are SketchServer's).
enum : unsigned long {
  kCircleCtlMode = 0x8010,
  kCircleCtlCentre = 0x8011,
  kCircleCtlRadiusA = 0x8012,
  kCircleCtlRadiusB = 0x8013,
  kCircleCtlShowDim = 0x8015,
};

struct st_CircleData : SketchBoolData {
  CircTool& Tool() const;
};

// The cut points of the circle server's last curve boolean.
extern VectorArray<Vec3<double>, double> circ_cuts;

int Activate_q_CircleTool(int version, GlobalFunc* global, void* local, void* serverData);

// The tool's circle in its coordinate system, coloured colour, appended to
// curs while the input is in progress: an ellipse of RadiusA and RadiusB
// in "Elliptic" when both are above 0, else a circle of RadiusA when it is
// above 0. The curve's index, -1 when none was made.
int AddCircToolCurve(Curs& curs, CircTool& tool, int colour);

// The panel functions, public for the tests.
void* GetCircle(void* instance, unsigned long cid);
int SetCircle(void* instance, unsigned long cid, void* value);
