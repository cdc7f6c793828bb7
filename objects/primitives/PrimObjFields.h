#pragma once
// Field look-ups and set-up steps the parametric primitives share: their
// fields by position, option sets by name, the UV fields' links with the
// options' "PrimUV" and the panel roots of an object over its input tool.

#include "cells/HCell.h"
#include "cells/Tag.h"

class CsTool;
class NumPanel;
class UVOpt;

// The value cell of class V at field `index` of cell (null when the field
// is missing or holds another class).
template <class V>
V* PrimFieldValue(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

// Field `index` of cell as a tag, or null.
Tag* PrimFieldTag(HCell* cell, int index);
// The options root's member `name`, or null.
Tag* PrimOptionTag(HCell* root, const char* name);
// The field `name` of the set a tag holds, or null.
Tag* PrimSetField(Tag* set, const char* name);

// Each UV field linked by name with the same field of the options' "PrimUV".
void PrimConnectUv(UVOpt* uv, HCell* optionsRoot);
// The panel's roots: the object, its input tool (a circle or an arc) and
// that tool's work plane (own), the options root (shared).
void PrimAddToolRoots(NumPanel& panel, HCell& object, CsTool* tool, HCell* optionsRoot);
