#pragma once
// The arc sketch server "MENU_ZARVO2020_ArcTool" (user name "Arc"): the arc
// input draws an arc, a helical arc or a spiral arc, which each build makes
// in the tool's coordinate system, carries into the world and writes or
// combines with the target by the automatic booleans.

#include "foundation/math/VectorArray.h"
#include "sdk/Module.h"
#include "tools/sketch/AutoBool.h"
#include "tools/sketch/SketchServer.h"

class ArcTool;
class Curs;

// The arc's panel controls (the shared ones are SketchServer's).
enum : unsigned long {
  kArcCtlMode = 0x8014,
  kArcCtlCentre = 0x8015,
  kArcCtlRadius = 0x8016,
  kArcCtlAngle = 0x8017,
  kArcCtlDepthType = 0x8018,
  kArcCtlDepth = 0x801a,
  kArcCtlSpiral = 0x801b,
  kArcCtlRadiusEnd = 0x801c,
  kArcCtlShowDim = 0x8021,
  kArcCtlShowAng = 0x8022,
};

struct st_ArcData : SketchBoolData {
  ArcTool& Tool() const;
};

// The cut points of the arc server's last curve boolean.
extern VectorArray<Vec3<double>, double> arc_cuts;

int Activate_q_ArcTool(int version, GlobalFunc* global, void* local, void* serverData);

// The arc of the tool's size in the tool's coordinate system, coloured
// colour, appended to curs: with "Spiral" off a helix rising by "Depth"
// when "DepthType" is 1 and "Depth" is not 0, else a plain arc; with
// "Spiral" on a spiral to Radius x "RadiusEnd", rising by "Depth" only when
// "DepthType" is 1. The curve's index, -1 when none was made.
int AddArcToolCurve(Curs& curs, ArcTool& tool, int colour);

// The arc closed into a sector: a line from its end to centre and one back
// to its start, the chain locked closed. False (the curve as it was, or
// with the lines the set took) for a curve without segments.
bool CloseArcSector(Curs& curs, int curve, const Vec3<double>& centre);

// The panel functions, public for the tests.
void* GetArc(void* instance, unsigned long cid);
int SetArc(void* instance, unsigned long cid, void* value);
