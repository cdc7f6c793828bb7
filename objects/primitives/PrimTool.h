#pragma once
// The protocol the older primitive tools share (box, cylinder, sphere, arc
// section, pipe), on the sketch frame: the record with the volumes object
// and the in-viewport boolean buttons, the build's re-read of the layer,
// the placement and write of what a build made, the end, and the common
// tail of the panels' set functions. Activation, the mouse, event, dirty,
// test and done callbacks are the frame's (SketchActivate).
//
// A tool derives its record from PrimToolData, makes the mirrors, snap and
// volumes in its setup (PrimMakeVolumes), initialises autoBool with its
// input tool, and writes its own draw, build and panel; its build begins
// with PrimBuildRefresh and ends with PrimWrite.

#include <memory>

#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "tools/sketch/SketchServer.h"

class BTool;
class CsTool;
class GObj;
class Tag;
class UcsBut;

// The boolean buttons of the primitive tools: "OFF", "ADD", "SLC", "SUB",
// "INT" in one column, "ADD" and "SLC" sharing a place and an index, each
// setting the boolean mode to its index when pressed.
class AutoBool_pol {
 public:
  // Observes mode and depth, then adds the five buttons to tool (none
  // without a tool).
  void _Initialize(BTool* tool, Tag& mode, SSlave<Tag>& depth);
  // No curves and no polygon in any volume of volumes (or no volumes
  // object): the mode becomes 0 (marked) and every button is hidden.
  // Otherwise with show false every button is hidden, the mode kept; else
  // "OFF", "SUB" and "INT" are shown, with "SLC" while the depth exists and
  // is exactly 0, "ADD" otherwise.
  void RefreshButtons(GObj* volumes, bool show);

  SSlave<Tag> mode;
  SSlave<Tag> depth;
  SSlave<UcsBut> butOff, butAdd, butSlc, butSub, butInt;
};

// The record base of the primitive tools. The volumes object goes before
// the mirrors it reads (members of a derived record go first).
struct PrimToolData : SketchData {
  PrimToolData();
  ~PrimToolData() override;

  // Over outElems; its volumes are rebuilt from the layer when the host
  // mesh changed.
  std::unique_ptr<GObj> volumes;
  AutoBool_pol autoBool;
};

// The setup's common steps: mirrors, snap, and the volumes object over the
// write mirror. False when the options or the scene are missing.
bool PrimMakeVolumes(PrimToolData& r);

// A build's first steps: when the snap mirror reports a changed host mesh,
// it reads the primary layer (every layer when the two leading snapping
// switches are on), the write mirror the primary layer's selection, the
// snap rebuilds its topology and the volumes object its volumes with UVs;
// otherwise the mirrors write through op. Then the buttons are refreshed,
// shown only for polygon output. True when the layer was read again.
bool PrimBuildRefresh(PrimToolData& r, st_MeshEditOp* op);

// A build's last steps on the geometry built in the tool's local frame:
// placed into the tool's frame with its third axis negated, then written
// with the options' boolean mode (folded into 0 to 4), reduce and UV
// options against the volumes, over the work plane of the tool's
// "WorkUcs". NURBS output is written in mode 0: the boolean path combines
// polygons only and would drop the surfaces. False, nothing written,
// without a valid tool frame.
bool PrimWrite(PrimToolData& r, GObj& geom, CsTool& tool, bool flat, double freezeErr);

// End: the volumes' geometry dropped, the snap's data released, the snap
// mirror emptied with its materials and the write mirror without, the tool
// reset, its work plane stored in the scene, the options saved, test 1.
void PrimEnd(PrimToolData& r);
// The end callback over PrimEnd, keeping what it throws from the host.
void PrimEndCb(void* instance, int keep);

// The panel controls the older primitive tools share: "Sketch Color",
// "Surface", "Geometry Type" and the four UV controls (LegacyFrame.h).
// handled says whether cid is one of them. The get answers the value, or
// null where the control has none now; the set answers whether the value
// was taken (the tail is the caller's).
void* PrimGetShared(PrimToolData& r, unsigned long cid, bool& handled);
bool PrimSetShared(PrimToolData& r, unsigned long cid, void* value, bool& handled);

// The common tail of a handled set: the tool refreshed, the options saved,
// the panel's view refreshed (when xpanf and panel are given), test 1 and
// dirty 1; answers 2.
int PrimSetDone(PrimToolData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel);
