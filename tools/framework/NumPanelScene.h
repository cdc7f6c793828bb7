#pragma once
// What a numeric panel learns from the object that owns it: the scene it
// works in and the build-tree node of its parametric object. The panel
// layer lies below the scene, so these are functions of a panel here, and
// start-up installs NumPanelSceneUndo as the panel layer's undo hook
// (ui/panels/PanelUndo.h).
//
// A panel is owned when it is the value of a field ("Pan"): its parent is
// exactly a Tag. Any other parent, or none, owns nothing.

#include "foundation/ownership/SMaster.h"

class NumPanel;
class PanelUndo;
class Scene;
class Wrap;

// The owner's scene: a parametric object's (GObj or derived) through the
// build-tree node it is attached to, a utility's (Util or derived) own scene
// link; empty for any other owner, a detached object or no owner.
SSlave<Scene> SceneSL(const NumPanel& panel);
// Whether the panel is a field of a parametric object attached to a live
// build-tree node.
bool IsPanelParentWrap(const NumPanel& panel);
// That node; null when IsPanelParentWrap is false.
Wrap* PanelParentWrapM(const NumPanel& panel);

// The panel layer's undo hook: the undo of the owner's scene, reached
// through Scene::UndoC and UndoM and owned by the caller; null without a
// scene.
PanelUndo* NumPanelSceneUndo(NumPanel& panel);
