/*
 * Turns positions and option names into tags, answering null at the first missing link, so the
 * look-ups can be nested without checks in between. The two set-up functions build on that and
 * pass over an absent part.
 */
#include "objects/primitives/PrimObjFields.h"

#include "objects/base/FieldLinks.h"
#include "options/Opt.h"
#include "options/sets/objects/base/UVOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"

Tag* PrimFieldTag(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  // TagAt yields the base type, so IsTag has to pass before the static_cast.
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* PrimOptionTag(HCell* root, const char* name) {
  if (!root) return nullptr;
  int serial = 0;
  return PrimFieldTag(root, Opt::StatTagFind980(name, serial));
}

Tag* PrimSetField(Tag* set, const char* name) {
  auto* cell = set ? dynamic_cast<HCell*>(set->GetM()) : nullptr;
  return cell ? PrimFieldTag(cell, cell->FindTag(name)) : nullptr;
}

void PrimConnectUv(UVOpt* uv, HCell* optionsRoot) {
  Tag* primUv = PrimOptionTag(optionsRoot, "PrimUV");
  auto* primUvCell = primUv ? dynamic_cast<HCell*>(primUv->GetM()) : nullptr;
  if (uv && primUvCell) ConnectFieldsByName(*uv, *primUvCell);
}

void PrimAddToolRoots(NumPanel& panel, HCell& object, CsTool* tool, HCell* optionsRoot) {
  // SphObj_test.cpp compares the panel's roots in order, so moving one of these calls changes a
  // tested result.
  panel.AddTagsRootPath(object, e_RootPathMode_Own);
  if (tool) {
    panel.AddTagsRootPath(*tool, e_RootPathMode_Own);
    if (tool->WorkUcs()) panel.AddTagsRootPath(*tool->WorkUcs(), e_RootPathMode_Own);
  }
  if (optionsRoot) panel.AddTagsRootPath(*optionsRoot, e_RootPathMode_Shared);
}
