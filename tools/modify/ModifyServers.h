#pragma once
// "Move snap", "Rotate snap", "Scale snap" and "Mirror snap" (servers
// "MENU_ZARVO2020_MoveTool", "RotTool", "ScaleTool", "MirrorTool"): the
// modeller places a vector (move, scale, mirror) or an angle (rotate) with
// snapping, and the selection of the primary layer is moved, turned,
// scaled or mirrored, or copies are left, with the values in a small panel
// that the options keep.
//
// The records are the sketch servers' frame (SketchServer.h) with the
// working object over the edit mirror (outElems); the snap mirror is
// inElems. Each server keeps its callbacks in a namespace of its own: the
// clone servers use the same names with other ids.

#include <memory>

#include "tools/sketch/SketchServer.h"

class GObj;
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

// The panels' kept host functions.
extern const st_LWXPanelFuncs* xpanfMove;
extern const st_LWXPanelFuncs* xpanfMirror;

// A version other than 4 answers 1 and creates nothing; without options or
// scene 2; otherwise 0 with the callbacks filled (start, move, up unset).
int Activate_q_MoveTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_RotTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_ScaleTool(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_MirrorTool(int version, GlobalFunc* global, void* local, void* serverData);

// The panels' gets and sets. A get answers the live value, or null when it
// does not apply now (an id it does not know too). A set refuses a null
// value, a number that is not finite and an unknown id (0, nothing
// changed); a handled change saves the options, refreshes the tool, asks
// for a build and answers 2. Choices are stored as the non-negative
// remainder by their count (-1 the last).
namespace move_snap {
enum : unsigned long {
  kOffset = 0x8000,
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

// ---- shared by the four (ModifyServers.cpp)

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
// The spacing of the copies, option "ModifySegFull" (0 "Segment" without).
const ec_SegFull& ModifySegFull();
