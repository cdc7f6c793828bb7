/*
 * Reads and writes the rectangle tool's panel controls for the servers that share them. Shape,
 * library and rows live in the shape library and its current record, mode in the tool, width and
 * height in the tool's size cell, and presets go through the size's popup manager. Both functions
 * clear handled for an id they do not know, so the caller can try its own controls.
 */
#include "tools/sketch/RectPanel.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/SketchServer.h"

namespace {

// The size cell's value i as the tool sees it (X 0, Y 1).
const DblCell* SizeValue(const RectTool& tool, int i) {
  RectToolSize* size = tool.SizeP();
  BTag* t = size ? size->TagAt(i) : nullptr;
  return t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
}

}  // namespace

// The result points into r and holds only until the next read. Null with handled set means the
// control is known but has no value now.
void* RectPanelGet(SketchData& r, const RectTool& tool, BShapeLibrary* lib, unsigned long cid, bool& handled) {
  handled = true;
  const st_LIB_OPTIONS* rec = lib ? lib->CurRecord() : nullptr;
  switch (cid) {
    case kRectPanelShape:
      if (!rec) return nullptr;
      r.getInt = rec->FileI;
      return &r.getInt;
    case kRectPanelLibrary:
      if (!rec) return nullptr;
      r.getInt = rec->DirI;
      return &r.getInt;
    case kRectPanelRows:
      if (!rec || rec->LibType == -1) return nullptr;
      r.getInt = rec->Rows;
      return &r.getInt;
    case kRectPanelMode:
      r.getInt = tool.Mode();
      return &r.getInt;
    case kRectPanelPreset:
      // Reads as -1 whatever preset was applied last.
      r.getInt = -1;
      return &r.getInt;
    case kRectPanelWidth:
    case kRectPanelHeight: {
      const DblCell* v = SizeValue(tool, cid == kRectPanelWidth ? RectToolSize::kX : RectToolSize::kY);
      if (!v) return nullptr;
      r.getDouble = v->value;
      return &r.getDouble;
    }
    default:
      handled = false;
      return nullptr;
  }
}

// Returns whether the edit was applied; handled only says whether the id belongs here.
bool RectPanelSet(RectTool& tool, BShapeLibrary* lib, const SSlave<PopupRectToolSize>& size, unsigned long cid,
                  void* value, bool& handled) {
  handled = true;
  st_LIB_OPTIONS* rec = lib ? lib->CurRecord() : nullptr;
  // Read only for the integer controls: the others carry doubles.
  const auto intValue = [value]() { return *static_cast<const int*>(value); };
  switch (cid) {
    case kRectPanelShape: {
      // A negative shape has no file: neither the record nor the library's
      // own field takes it (the library would index before its list).
      const int iv = intValue();
      if (!lib || iv < 0) return false;
      // The record takes only an index below the file count: with 3 files, 2 is stored and 3 is
      // not.
      if (rec && iv < lib->FileCount()) rec->FileI = iv;
      lib->SetFileField(iv);
      return true;
    }
    case kRectPanelLibrary:
      if (!lib) return false;
      lib->ChangeDirIndex_LOCK(intValue());
      lib->SetDirIndex(intValue());
      return true;
    case kRectPanelRows:
      if (!rec) return false;
      // At least one row: 0 and -4 both become 1.
      rec->Rows = intValue() < 1 ? 1 : intValue();
      return true;
    case kRectPanelMode:
      tool.ChangeMode(SketchChoice(intValue(), 3));
      return true;
    case kRectPanelPreset: {
      PopupRectToolSize* s = size.Obj();
      auto* popup = s ? dynamic_cast<PopupCellManager*>(s->PopupManagerM()) : nullptr;
      if (!popup) return false;
      popup->ChangePopupI(intValue());
      // The preset is applied through the popup manager, so the tool's size field is marked
      // changed here.
      if (BTag* t = tool.TagAt(RectTool::kSize)) t->Dirty();
      return true;
    }
    case kRectPanelWidth:
    case kRectPanelHeight: {
      // The comparison below is negated so that NaN fails it too; infinity passes it and is caught
      // by isfinite. Zero is accepted.
      const double v = *static_cast<const double*>(value);
      // The size stays non-negative, as every edit keeps it.
      if (!(v >= 0.0) || !std::isfinite(v)) return false;
      // The value is reached through the Dirt accessors, unlike SizeValue, which only reads.
      RectToolSize* sz = tool.SizeDirtSynap();
      BTag* t = sz ? sz->TagAt(cid == kRectPanelWidth ? RectToolSize::kX : RectToolSize::kY) : nullptr;
      auto* d = t ? dynamic_cast<DblCell*>(t->GetDirt()) : nullptr;
      if (!d) return false;
      d->value = v;
      return true;
    }
    default:
      handled = false;
      return false;
  }
}
