/*
 * Holds the one scene object and passes coming mesh changes on to its undo hooks.
 */
#include "tools/framework/LwScene.h"

#include "tools/snap/CSnap.h"

SObject<LwScene> lw_scene;

ZARVO_CELL_CREATE(LwScene)

LwScene::LwScene() = default;

LwScene::~LwScene() = default;

SSlave<Cell> LwScene::Processing(const Cell&) { return SSlave<Cell>(); }

void LwScene::ScanMaterials(MaterialsCell&) {}

void LwScene::DropActiveChoice() {}

void LwSceneWrapMeshWillBeModified(Wrap& wrap) {
  // Without a scene or an open step nothing is passed on.
  if (LwScene* s = lw_scene.Obj())
    if (s->UndoC().IsInStep()) s->UndoM().WrapMeshWillBeModified(wrap);
}
