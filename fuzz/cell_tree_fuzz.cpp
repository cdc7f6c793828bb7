// The cell tree reader on arbitrary bytes: the first byte picks the version
// the payload is read at (current, unknown, old, newer), the rest is the
// payload of a TestTree (every scalar kind, a tag path, a sub-object, an
// ExTag and legacy fields that drop, forward and fail).
//
// Beyond "no crash, no leak, no undefined behaviour" it checks that whatever
// was read writes a payload that reads back, at the current version, into a
// tree writing the same bytes; and that the tag path read from the stream
// resolves or fails without touching memory outside the tree; and that a
// panel gathering the hidden data of the read tree walks it whole and, as
// the host panel, adds nothing. Library choices, lists and views read by
// their class keys are checked against a tree that has no roots.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/TestTrees_testutil.h"
#include "cells/values/EnumCells.h"
#include "foundation/ownership/Index.h"
#include "foundation/streams/MemBlock.h"
#include "objects/RegisterCellsOfParamObjects.h"
#include "objects/base/ZarvoObj.h"
#include "objects/primitives/BoxObj.h"
#include "objects/railings/RailingObj.h"
#include "fuzz/RecordBytes.h"
#include "options/RegisterCellsOfOptions.h"
#include "options/sets/library/Lib.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibView.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/SceneCmd.h"
#include "tools/modify/ArcCutUtil.h"
#include "tools/modify/ExplodeUtil.h"
#include "tools/modify/KnifeUtil.h"
#include "tools/modify/LineCutUtil.h"
#include "tools/modify/MirrorUtil.h"
#include "tools/modify/MoveUtil.h"
#include "tools/modify/RectCutUtil.h"
#include "tools/modify/RotateUtil.h"
#include "tools/modify/ScaleUtil.h"
#include "tools/snap/RegisterCellsOfSnap.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/VectorTool.h"
#include "tools/snap/Ucs.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"
#include "ui/RegisterCellsOfUi.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelMarkers.h"

using fuzzrec::Bytes;

namespace {

// A library choice read from any bytes is placed by the tree only when its
// type is one of the library's: a tree without roots finds none.
void CheckChoice(LibOpt& opt) {
  Lib noRoots;
  if (noRoots.FindFileItem(opt, 0, 0) || noRoots.RefreshLibView(opt, -1, -1, true, true) ||
      noRoots.FindShapeDefer(opt, -1, -1))
    std::abort();
  if (opt.IsFile() && !opt.IsDir()) std::abort();
}

// The library cells a class key may read: choices, their lists (every index
// names something, and the list writes what reads back equal) and views,
// which without a tree load nothing.
void CheckLibraryCell(Cell* c) {
  if (auto* opt = dynamic_cast<LibOpt*>(c)) CheckChoice(*opt);
  if (auto* list = dynamic_cast<LibOptContCell*>(c)) {
    for (int i = -1; i <= list->Count(); ++i)
      if (!list->Name(i)) std::abort();
    for (int i = 0; i < list->Count(); ++i)
      if (list->value.items[i]) CheckChoice(*list->value.items[i]);
    MemBlock out;
    MemBlockW w(out);
    if (!list->Export(w)) std::abort();
    LibOptContCell again;
    MemBlockR r(out);
    if (!again.Import(r, 2020.01) || !again.IsEqual(*list)) std::abort();
  }
  if (auto* view = dynamic_cast<LibView*>(c)) {
    view->Refresh();
    if (LibOpt* opt = view->Choice()) CheckChoice(*opt);
    if (view->ShapeDeferMP() || view->PresetDeferMP()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The panels' classes too: objects carry a panel field that must load (and
  // drop its retired forms) from whatever bytes a file holds.
  static const bool started = (StartTestRegistry(), RegisterCellsThroughOptions(), RegisterCellsOfUi(),
                                      RegisterCellsOfTools(), RegisterCellsOfSnap(), RegisterCellsOfParamObjects(), true);
  (void)started;
  if (size < 1) return 0;
  static const double kVersions[] = {2020.01, 0.0, 5.2, 5.5, 2018.1, 2020.02, 5.2036, 2019.0, 5.51};
  const double version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];

  MemBlock in;
  in.SetData(data + 1, size - 1);
  MemBlockR r(in);
  TestTree tree;
  tree.Import(r, version);

  // What was read writes a payload that reads back the same.
  MemBlock out;
  MemBlockW w(out);
  if (!tree.Export(w)) std::abort();
  TestTree again;
  MemBlockR r2(out);
  if (!again.Import(r2, 2020.01)) std::abort();
  MemBlock out2;
  MemBlockW w2(out2);
  if (!again.Export(w2) || Bytes(out) != Bytes(out2)) std::abort();

  // The stored path resolves by indices, by names, or not at all.
  const int pathField = tree.FindTag("Path");
  if (const auto* pc = dynamic_cast<const TagPathCell*>(tree.TagAt(pathField)->Get())) {
    SSlave<HCell> cell;
    Index index;
    if (tree.EvalTagPath(cell, index, pc->path, -1.0)) {
      if (!cell.Obj() || index.value >= cell->TagCount()) std::abort();
    }
    tree.EvalTagPath(cell, index, pc->path, 5.2);
  }

  // Gathering hidden data walks whatever tree was read, every field kind
  // and depth; the host panel adds no control for what it finds.
  {
    SObject<Cell> made;
    made = NumPanel::Create();
    auto* panel = static_cast<NumPanel*>(made.Obj());
    panel->AddTagsRootPath(tree, e_RootPathMode_Own);
    panel->IniHiddenTags();
    if (panel->ChildCount() != 0) std::abort();
  }

  // A class key taken from the data reads a cell of a registered class, or
  // nothing; the low byte picks a test class often enough to get past the key.
  if (size >= 9) {
    unsigned long long key = 0;
    std::memcpy(&key, data + 1, 8);
    static const unsigned long long kKeys[] = {TestTree::kCellSKey, TestDerived::kCellSKey,
                                               TestLeaf::kCellSKey, HCell::kCellSKey,
                                               NumPanel::kCellSKey,  ObjPanel::kCellSKey,
                                               AutoUcsCmd::kCellSKey, ResetOptCmd::kCellSKey,
                                               CleanupCmd::kCellSKey, GObj::kCellSKey,
                                               CsTool::kCellSKey,     Ucs::kCellSKey,
                                               ec_ParamMapItemType::kCellSKey, AngleTool::kCellSKey,
                                               VectorTool::kCellSKey, RectTool::kCellSKey, RectCorn::kCellSKey,
                                               ZarvoObj::kCellSKey,   BoxObj::kCellSKey,    MoveUtil::kCellSKey,
                                               RotateUtil::kCellSKey, ScaleUtil::kCellSKey, MirrorUtil::kCellSKey,
                                               ExplodeUtil::kCellSKey, RailingObj::kCellSKey, LineCutUtil::kCellSKey,
                                               RectCutUtil::kCellSKey, KnifeUtil::kCellSKey, ArcCutUtil::kCellSKey,
                                               CircCutUtil::kCellSKey};
    // 0x50-0x5F reach the first sixteen keys, 0x40-0x4F the ones after.
    if ((key & 0xE0) == 0x40) {
      const unsigned long long slot = (key & 0x10) ? (key & 0xF) : 16 + (key & 0xF);
      key = kKeys[slot % (sizeof kKeys / sizeof kKeys[0])];
    }
    MemBlock rest;
    rest.SetData(data + 9, size - 9);
    MemBlockR rr(rest);
    SObject<Cell> read;
    read = ImportByKey(key, rr, version);
    CheckLibraryCell(read.Obj());
  }
  return 0;
}
