#pragma once
// The Join tool and the Join command. The tool ("Join") runs the NURBS join
// over the primary layer's (selected) NURBS at every build, with the
// options "Join" of the options root: the elements its first stage consumed
// are removed and its output written. The command ("Join Cmd") removes the
// whole layer's curves, polygons and surfaces, joins the curves that touch
// and the polygons that share edges within 1/630000, writes everything back
// and reports how many curves and surfaces changed.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/nurbs/LwPlugin.h"

template <class T>
class JoinNurbs;

// Panel control ids (0x8012 is none).
enum : unsigned long {
  kJoinCtlMergePnt = 0x8001,
  kJoinCtlThreshold = 0x8002,
  kJoinCtlValue = 0x8003,
  kJoinCtlCurves = 0x8011,
  kJoinCtlMergeSeg = 0x8013,
  kJoinCtlIntCur = 0x8014,
  kJoinCtlSurfaces = 0x8015,
  kJoinCtlMergeSur = 0x8016,
};

class JoinLwPlugin : public LwPlugin<EditTool> {
 public:
  st_LWXPanel* Panel() override;
  // The layer's NURBS read at the first build; with no element the last
  // result goes; otherwise the join runs and, when a first stage ran, the
  // elements it lists are removed and its output written. The join is kept
  // as the result either way.
  void UpdateMesh(st_MeshEditOp* op) override;
};

// What a join changes in the mesh: when a first stage ran, the elements it
// lists go and its output is written; otherwise nothing.
void JoinWrite(st_MeshEditOp* op, const LwNurbs& nurbs, const JoinNurbs<double>& join);

// The server's activation (version 4) and the panel's two buttons.
int JoinActivate(int version, GlobalFunc* global, void* local, void* serverData);
void JoinSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void JoinSaveToValutFnc(st_LWXPanel* panel, int cid);

// The panel's control and data lists (each ended by a zeroed entry), which
// the edge tool's panel repeats after its select-all button.
const st_LWXPanelControl* JoinPanelControls();
const st_LWXPanelDataDesc* JoinPanelData();

// The panel's values (instance ignored). "Merge Points" and "Threshold"
// have a value while "Curves" or "Surfaces" is on, "Merge Segments" and
// "Intersect Curves " while "Curves" is, "Merge Surfaces" while "Surfaces"
// is. "Value" always reads the threshold the join uses (JoinOpt::
// CalcThresh) and its set stores the custom number.
void* GetJoin(void* instance, unsigned long cid);
int SetJoin(void* instance, unsigned long cid, void* value);

// "Join Cmd" (version 3); the layer check and the edit as "Explode Cmd".
// The message is "<n> curve(s) modified" / "<n> surface(s) modified".
int Activate_JoinCmd(int version, GlobalFunc* global, void* local, void* serverData);

// The fixed tolerance of the command's joins: 1/630000.
inline constexpr double kJoinCmdTol = 1.0 / 630000.0;
