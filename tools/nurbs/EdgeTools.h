#pragma once
// The NURBS tools that work on picked edges: "Explode Edge" and "Join Edge"
// run the explode and the join of the Explode and Join tools (their options
// "Explode" and "Join", their panel values) on the edges of the edge tool's
// one zone; the tool's "Curves" and "Surfaces" switches also decide which
// kinds of edges can be picked. Edge Reduce and Edge Divide are frames
// without an operation: they read the layer, let the user pick edges and
// draw them, and never change the mesh; no server names them.
//
// Without exactly one zone of picked edges a build writes nothing and drops
// the preview.

#include "sdk/Module.h"
#include "sdk/XPanel.h"
#include "tools/nurbs/LwPlugin.h"

// The select-all button of both panels; the other ids are those of the
// Explode and Join panels.
inline constexpr unsigned long kEdgeToolCtlSelectAll = 0x8000;

class EdgeExplodeLwPlugin : public LwPlugin<EdgeTool> {
 public:
  // "Select All <ctrl-LMB>", then the Explode panel's controls.
  st_LWXPanel* Panel() override;
  // Reads the layer and makes the edge tool (its switches linked to
  // "ExplCur" and "ExplSur") at the first build; with one zone the explode
  // at its edges is written and kept, otherwise nothing is.
  void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeJoinLwPlugin : public LwPlugin<EdgeTool> {
 public:
  // "Select All <ctrl-LMB>", then the Join panel's controls.
  st_LWXPanel* Panel() override;
  // As Explode Edge with "JoinCur" and "JoinSur"; the join at the zone's
  // edges removes what its first stage consumed and writes its output
  // (nothing when no stage ran).
  void UpdateMesh(st_MeshEditOp* op) override;
};

// The two frames without an operation: an empty panel, the layer read and
// the edge tool made at the first build, nothing written.
class EdgeReduceLwPlugin : public LwPlugin<EdgeTool> {
 public:
  st_LWXPanel* Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};
class EdgeDivideLwPlugin : public LwPlugin<EdgeTool> {
 public:
  st_LWXPanel* Panel() override;
  void UpdateMesh(st_MeshEditOp* op) override;
};

// Activations (version 4) and the panel buttons.
int EdgeExplodeActivate(int version, GlobalFunc* global, void* local, void* serverData);
void EdgeExplodeSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void EdgeExplodeSaveToValutFnc(st_LWXPanel* panel, int cid);
int EdgeJoinActivate(int version, GlobalFunc* global, void* local, void* serverData);
void EdgeJoinSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void EdgeJoinSaveToValutFnc(st_LWXPanel* panel, int cid);
int EdgeReduceActivate(int version, GlobalFunc* global, void* local, void* serverData);
void EdgeReduceSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void EdgeReduceSaveToValutFnc(st_LWXPanel* panel, int cid);
int EdgeDivideActivate(int version, GlobalFunc* global, void* local, void* serverData);
void EdgeDivideSelectAllEditToolFnc(st_LWXPanel* panel, int cid);
void EdgeDivideSaveToValutFnc(st_LWXPanel* panel, int cid);

// The panels' values (instance ignored). The select-all button reads no
// value and its set answers 0; every other id is answered as by GetExplode
// / SetExplode, respectively GetJoin / SetJoin.
void* GetEdgeExplode(void* instance, unsigned long cid);
int SetEdgeExplode(void* instance, unsigned long cid, void* value);
void* GetEdgeJoin(void* instance, unsigned long cid);
int SetEdgeJoin(void* instance, unsigned long cid, void* value);
// No value for any id; every set answers 2 and stores nothing.
void* GetEdgeReduce(void* instance, unsigned long cid);
int SetEdgeReduce(void* instance, unsigned long cid, void* value);
void* GetEdgeDivide(void* instance, unsigned long cid);
int SetEdgeDivide(void* instance, unsigned long cid, void* value);
