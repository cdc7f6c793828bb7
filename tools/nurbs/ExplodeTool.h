#pragma once
// The Explode tool and the Explode command. The tool ("Explode") runs the
// NURBS explode over every curve and surface of the primary layer's
// (selected) NURBS at every build, with the options "Explode" of the
// options root, and writes the pieces in place of what they split; the
// command ("Explode Cmd") splits the layer's plain curves into one curve
// per segment and its polygons and surfaces into connected parts, and
// reports the two counts.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/nurbs/LwPlugin.h"

// Panel control ids.
enum : unsigned long {
  kExplodeCtlCurves = 0x8001,
  kExplodeCtlTo = 0x8002,
  kExplodeCtlSurfaces = 0x8003,
};

class ExplodeLwPlugin : public LwPlugin<EditTool> {
 public:
  // "Curves", "Explode to:" (its two choices down), "Surfaces".
  st_LWXPanel* Panel() override;
  // The layer's NURBS read at the first build; with no element the last
  // result goes and nothing is written, otherwise the explode over the
  // whole NURBS is written (the exploded sources removed) and kept.
  void UpdateMesh(st_MeshEditOp* op) override;
};

// The server's activation (version 4) and the panel's two buttons.
int ExplodeActivate(int version, GlobalFunc* global, void* local, void* serverData);
void ExplodeSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void ExplodeSaveToValutFnc(st_LWXPanel* panel, int cid);

// The panel's control and data lists (each ended by a zeroed entry), which
// the edge tool's panel repeats after its select-all button.
const st_LWXPanelControl* ExplodePanelControls();
const st_LWXPanelDataDesc* ExplodePanelData();

// The panel's values (instance ignored: the one adapter answers).
// "Explode to:" has a value only while "Curves" is on. An id the panel does
// not hold reads null and its set answers 0.
void* GetExplode(void* instance, unsigned long cid);
int SetExplode(void* instance, unsigned long cid, void* value);

// "Explode Cmd" (version 3). With exactly one foreground layer and a mesh
// edit: the layer's curves and polygons (those of the user's selection)
// are exploded and the message "<n> curves exploded" / "<n> surfaces
// exploded" shown. More than one foreground layer shows "Select only one
// foreground layer!" and begins no edit; a command record that gives no
// edit changes and shows nothing. Answers 0.
int Activate_ExplodeCmd(int version, GlobalFunc* global, void* local, void* serverData);
