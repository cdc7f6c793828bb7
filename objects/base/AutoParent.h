#pragma once
// What the objects that build under the object below them in the build tree
// (floor, automatic roof) share: the choice of that parent through the
// options' "PickAutoParent", and the roots of their numeric panels.

#include "foundation/ownership/SMaster.h"

class HCell;
class NumPanel;
class Tag;
class Wrap;

// The options root's field of that name; null without options or field.
Tag* AutoParentOptionTag(const char* name);
// The "Mode" of the options' "PickAutoParent"; none (0) without options.
int AutoParentSuggestMethod();
// With no suggestion method every candidate; otherwise only a live node
// holding an object.
bool AutoParentSuggestValid(SSlave<Wrap>& candidate);
// The panel's roots, the object itself, the "PickAutoParent" cell (both
// own) and the options root (shared), then the panel filled from the
// object's static declaration.
void AutoParentIniPanel(NumPanel& panel, HCell& object, NumPanel& declaration);
