#pragma once
// LwScene: the scene of the host modeller, the one every tool reaches
// through lw_scene. It adds the observer of the active snapping engine
// (tool activations point it at theirs) and the undo hooks.

#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/Scene.h"

class CSnap;

class LwScene : public Scene {
  ZARVO_CELL_CLASS(LwScene, Scene)

 public:
  LwScene();
  ~LwScene() override;

  SSlave<Cell> Processing(const Cell& message) override;
  // The host keeps materials and the active choice itself: nothing to do.
  void ScanMaterials(MaterialsCell& materials) override;
  void DropActiveChoice() override;
  // The same hooks object every time.
  const BUndo& UndoC() const override { return undo; }
  BUndo& UndoM() override { return undo; }

  SSlave<CSnap> snap;
  BUndo undo;
  int reserved = 0;  // kept for the stored layout; nothing reads it
};

// The scene of the running plug-in: made by Startup, deleted by Shutdown.
extern SObject<LwScene> lw_scene;

// The undo hook the element models call as a build begins: tells the
// scene's undo that the wrap's mesh will change, when a step is open.
// Start-up installs it, shutdown removes it.
void LwSceneWrapMeshWillBeModified(Wrap& wrap);
