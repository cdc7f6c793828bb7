/*
 * Carries the list operations of an object whose selection lives in its preset, while the loaded
 * shapes stay here under the same index.
 */
#include "objects/base/ParamObj.h"

#include "tools/library/ParamPreset.h"
#include "tools/library/Shape3D.h"

ParamObj::ParamObj(Elements& elements, ParamPreset* preset) : GObj(elements), paramPreset(preset) {}

// The shapes first: they stand on the elements the object works on.
ParamObj::~ParamObj() { listShapes.Reset(); }

bool ParamObj::AddListFile(QFILE& /*file*/, e_LibType /*kind*/) { return false; }

bool ParamObj::ReplaceListFile(QFILE& /*file*/, e_LibType /*kind*/) { return false; }

bool ParamObj::RemoveListFile() { return false; }

bool ParamObj::SetListIndex(int i) {
  if (!paramPreset || paramPreset->toolList.count <= 0) return false;
  const int n = paramPreset->toolList.count;
  // The remainder keeps the sign of i, hence the second step: for n = 3, -1 stays -1, then becomes
  // 2.
  paramPreset->SetSelIndex(((i % n) + n) % n);
  return true;
}

Shape3D* ParamObj::GetSelListShapeP() {
  if (!paramPreset) return nullptr;
  const int i = paramPreset->SelIndex();
  return i >= 0 && i < listShapes.count ? listShapes.items[i] : nullptr;
}
