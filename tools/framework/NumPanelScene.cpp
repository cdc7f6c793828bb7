/*
 * Finds a panel's scene and build-tree node by walking upwards: from the panel to its parent Tag,
 * to the cell owning that Tag, and then along the link that this cell's kind provides. Each query
 * repeats the walk, so a panel whose object is attached or detached later gets the current answer.
 * The undo adapter differs: it keeps the scene link it was made with.
 */
#include "tools/framework/NumPanelScene.h"

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Util.h"
#include "tools/framework/Wrap.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelUndo.h"

namespace {

// The cell whose field holds the panel, or null.
const Cell* OwnerOf(const NumPanel& panel) {
  const Cell* parent = panel.Parent();
  if (!parent || parent->CellSKey() != Tag::kCellSKey) return nullptr;
  return static_cast<const Tag*>(parent)->Owner();
}

const GObj* OwnerObj(const NumPanel& panel) {
  const Cell* owner = OwnerOf(panel);
  return owner && IsInheritedKey(owner->CellSKey(), GObj::kCellSKey) ? static_cast<const GObj*>(owner) : nullptr;
}

// The scene's undo as the panel layer sees it. The scene is observed, so a
// scene that goes while the object lives reads as none.
class ScenePanelUndo : public PanelUndo {
 public:
  explicit ScenePanelUndo(const SSlave<Scene>& s) : scene(s) {}
  bool IsStepOpen() const override { return scene.Obj() && scene->UndoC().IsInStep(); }
  // The scene is looked up again on each call, so if it goes between Begin and End, the End does
  // nothing.
  void Begin(const char* label, const char* place) override {
    if (Scene* s = scene.Obj()) s->UndoM().Begin(*s, label, place);
  }
  void End(const char* label, const char* place) override {
    if (Scene* s = scene.Obj()) s->UndoM().End(*s, label, place);
  }

 private:
  SSlave<Scene> scene;
};

}  // namespace

SSlave<Scene> SceneSL(const NumPanel& panel) {
  SSlave<Scene> out;
  const Cell* owner = OwnerOf(panel);
  if (!owner) return out;
  if (IsInheritedKey(owner->CellSKey(), GObj::kCellSKey)) {
    // A detached object has a null node, which leaves out empty.
    if (const Wrap* node = static_cast<const GObj*>(owner)->node.Obj()) out = &node->SceneM();
  } else if (IsInheritedKey(owner->CellSKey(), Util::kCellSKey)) {
    out = static_cast<const Util*>(owner)->scene;
  }
  return out;
}

bool IsPanelParentWrap(const NumPanel& panel) { return PanelParentWrapM(panel) != nullptr; }

Wrap* PanelParentWrapM(const NumPanel& panel) {
  const GObj* obj = OwnerObj(panel);
  return obj ? obj->node.Obj() : nullptr;
}

// The adapter holds the scene link and not the panel, so it does not depend on the panel's
// lifetime.
PanelUndo* NumPanelSceneUndo(NumPanel& panel) {
  SSlave<Scene> scene = SceneSL(panel);
  return scene.Obj() ? new ScenePanelUndo(scene) : nullptr;
}
