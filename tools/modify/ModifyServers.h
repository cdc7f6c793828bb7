#pragma once
// "Move snap", "Rotate snap", "Scale snap" and "Mirror snap" (servers
// "MENU_ZARVO2020_MoveTool", "RotTool", "ScaleTool", "MirrorTool"): the
// modeller places a vector (move, scale, mirror) or an angle (rotate) with
// snapping, and the selection of the primary layer is moved, turned,
// scaled or mirrored, or copies are left, with the values in a small panel
// that the options keep.
//
// "Jitter Tool" ("MENU_ZARVO2020_JitterTool") and "Line Magnet"
// ("MENU_ZARVO2020_LineMagnetTool") share the shell: the first randomises
// the selection in a clicked frame, the second pulls stray points onto a
// drawn line (JitterServer.cpp, LineMagnetServer.cpp).
//
// The records are the sketch servers' frame (SketchServer.h) with the
// working object over the edit mirror (outElems); the snap mirror is
// inElems. Each server keeps its callbacks in a namespace of its own: the
// clone servers use the same names with other ids.

#include <memory>

#include "foundation/math/Vec.h"
#include "tools/sketch/SketchServer.h"

class BTool;
class VectorTool;
class GObj;
template <class V, class S>
class VectorArray;
class Viewport;
class ec_SegFull;

// The working object over outElems: a GObj, for "Mirror snap" a Clone.
struct st_ModifyData : SketchData {
  st_ModifyData();
  ~st_ModifyData() override;
  std::unique_ptr<GObj> obj;
};
struct st_MoveData : st_ModifyData {};
struct st_RotData : st_ModifyData {};
struct st_ScaleData : st_ModifyData {};
struct st_MirrorData : st_ModifyData {};
struct st_JitterData : st_ModifyData {};
struct st_LineMagnetData : st_ModifyData {};

// The panels' kept host functions.
extern const st_LWXPanelFuncs* xpanfMove;
extern const st_LWXPanelFuncs* xpanfMirror;
extern const st_LWXPanelFuncs* xpanfJitter;
extern const st_LWXPanelFuncs* xpanfLineMagnet;

// The moved pivots of the last jitter (drawn when asked; emptied by every
// run and by the end), and the points the last line pull took, where they
// were before it (drawn until the next pull).
extern VectorArray<Vec3<double>, double> pivot_pnts;
extern VectorArray<Vec3<double>, double> magnet_movedPntPos;

// A version other than 4 answers 1 and creates nothing; without options or
// scene 2; otherwise 0 with the callbacks filled (start, move, up unset).
int Activate_q_MoveTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_RotTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_ScaleTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_MirrorTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_JitterTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_LineMagnetTool(int version, GlobalFunc* global, void* local, void* serverData);

// The panels' gets and sets. A get answers the live value, or null when it
// does not apply now (an id it does not know too). A set refuses a null
// value, a number that is not finite and an unknown id (0, nothing
// changed); a handled change saves the options, refreshes the tool, asks
// for a build and answers 2. Choices are stored as the non-negative
// remainder by their count (-1 the last).
namespace move_snap {
enum : unsigned long {
  kOffset = 0x8000,  // the vector controls shared with Vector Clone, see below
  kStart = 0x8001,
  kEnd = 0x8002,
  kDistance = 0x8003,
  kCloned = 0x8004,
  kCount = 0x8005,
  kMode = 0x8006,
  kShowDist = 0x8007,
};
void* GetMove(void* instance, unsigned long cid);
int SetMove(void* instance, unsigned long cid, void* value);
}  // namespace move_snap

namespace rot_snap {
enum : unsigned long {
  kAngle = 0x8001,
  kCloned = 0x8002,
  kCount = 0x8003,
  kMode = 0x8004,
  kShowAng = 0x8005,
};
void* GetRot(void* instance, unsigned long cid);
int SetRot(void* instance, unsigned long cid, void* value);
}  // namespace rot_snap

namespace scale_snap {
enum : unsigned long {
  kFactor = 0x8001,
  kDistance = 0x8002,
  kMode = 0x8003,
  kShowDist = 0x8005,
};
// "Distance" set with "Dist" 0 (or a value that is not finite) leaves
// "Scale" as it is and answers 0.
void* GetScale(void* instance, unsigned long cid);
int SetScale(void* instance, unsigned long cid, void* value);
}  // namespace scale_snap

namespace mirror_snap {
enum : unsigned long { kCloned = 0x8000 };
void* GetMirror(void* instance, unsigned long cid);
int SetMirror(void* instance, unsigned long cid, void* value);
}  // namespace mirror_snap

// The jitter's settings are the legacy block's. Gets answer null for a
// control that does not apply now: "Seed" and the minimums outside random
// mode, the turns, factors, "Pivot" and "Show Object pivot" in points
// mode, "Axis" while "Scale Restrict" is off. Sets: choices stored as
// their remainder by the count, a negative "Seed" as 0; in random mode a
// minimum is lowered to its maximum and a maximum raised to its minimum,
// component by component, and "Scale Min" kept at 0 or above (uniform mode
// keeps "Scale Max" at 0 or above); "Axis" is refused while "Scale
// Restrict" is off; a value that is not finite is refused (0, nothing
// changed). A handled change saves the options and asks for a build
// without refreshing the tool.
namespace jitter {
enum : unsigned long {
  kSeed = 0x8000,
  kGeomMode = 0x8001,
  kRandMode = 0x8002,
  kClearAll = 0x8003,
  kMoveMax = 0x8004,
  kMoveMin = 0x8005,
  kRotMax = 0x8006,
  kRotMin = 0x8007,
  kScaleMax = 0x8008,
  kScaleMin = 0x8009,
  kPivot = 0x800a,
  kScaleRestrict = 0x800b,
  kAxis = 0x800c,
  kShowPivot = 0x800d,
};
void* GetJitter(void* instance, unsigned long cid);
int SetJitter(void* instance, unsigned long cid, void* value);
}  // namespace jitter
// "Clear All": the ranges back to none (moves and turns 0, factors 1) and a
// build asked for; the record is the button's user data. The options are
// not saved here (the next set or the end saves them).
void BtnClearJitterFunc(st_LWXPanel* panel, int cid);

// "Threshold": the legacy block's value, stored as typed when finite.
namespace line_magnet {
enum : unsigned long { kThreshold = 0x8000 };
void* GetLineMagnet(void* instance, unsigned long cid);
int SetLineMagnet(void* instance, unsigned long cid, void* value);
}  // namespace line_magnet

// ---- shared by the modify servers (ModifyServers.cpp)

// The setup every modify server starts with: both mirrors and the snap
// engine, a GObj over the edit mirror, tool (owned from here on) as the
// input tool, and the frame's answers these servers share: only their own
// panel controls, and a clone press has the next build read the mirrors
// again. False without options or scene (tool is deleted).
bool ModifySetup(st_ModifyData& r, BTool* tool);

// The first step of every build: both mirrors read again when the host
// mesh changed (or after a clone press), then the working object rebuilt
// (polygons only, no UVs or topology, for the mirror's Clone); otherwise
// the mirrors take op for their writes. False without mirrors or object.
bool ModifyReadLayer(st_ModifyData& r, st_MeshEditOp* op, bool mirror);
// The tool's "Clone" fields ("Enabled", "Cloned", "Count"); null without.
Tag* ModifyCloneField(SketchData& r, int index);
// A field of the "Modify" option set, and its integer value (0 without).
Tag* ModifyOptField(const char* name);
int ModifyOptInt(const char* name);
// The non-negative remainder of v by n.
constexpr int ModifyChoice(int v, int n) { return ((v % n) + n) % n; }
// The panel's view from its control and data tables with the record's get
// and set; null when the host has no panel.
st_LWXPanel* ModifyMakePanel(const st_LWXPanelFuncs*& xpanf, SketchData& r, const st_LWXPanelControl* controls,
                             const st_LWXPanelDataDesc* data, st_LWXPanelGetFunc* get, st_LWXPanelSetFunc* set,
                             const LWXPanelHint* hints);
// The value of a set as an integer / a finite real; null when refused.
const int* ModifyIntValue(const void* value);
const double* ModifyDblValue(const void* value);
// The clone controls of Move and Rotate snap (which: 0 "Cloned", 1 "Clone
// Count", 2 "Clone Mode"). Get: the live value; count and mode null while
// not cloning. Set: false when the field is missing; the mode is stored as
// its remainder by 2.
void* ModifyGetClone(SketchData& r, int which);
bool ModifySetClone(SketchData& r, int which, int v);
// An end: with resetClone "Cloned" 0 and "Count" 1 first; then the working
// object reset and the frame's end (SketchEndObj). keep is not consulted.
void ModifyEnd(void* instance, bool resetClone);
// The vector controls of Move snap and Vector Clone: 0x8000 "Offset" (end
// minus start, world; null until the vector has both ends and a length),
// 0x8001 "Start Point" and 0x8002 "End Point" (in work-plane coordinates;
// null without the handle), 0x8003 "Distance". handled says whether cid is
// one of them. A set answers false for a value it refuses (not finite, an
// offset without a start); handled and true means the tool took it.
enum : unsigned long { kModifyCtlOffset = 0x8000, kModifyCtlStart, kModifyCtlEnd, kModifyCtlDistance };
void* ModifyGetVector(SketchData& r, VectorTool& tool, unsigned long cid, bool& handled);
bool ModifySetVector(VectorTool& tool, unsigned long cid, const void* value, bool& handled);
// Three finite numbers, or null.
const double* ModifyDbl3Value(const void* value);
// The spacing of the copies, option "ModifySegFull" (0 "Segment" without).
const ec_SegFull& ModifySegFull();
