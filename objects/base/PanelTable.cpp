/*
 * Turns the rows of a panel table into calls on the panel, in table order. Layout rows and
 * sections are dealt with in the first switch and need no path; a control or group row then gets
 * its own path and rule, and the second switch picks the call. BuildPath does the shared work
 * behind the PanPath functions.
 */
#include "objects/base/PanelTable.h"

#include "cells/values/ParamCells.h"
#include "ui/panels/PanStrItems.h"

// Step k is looked up in owners[k], the value class of step k - 1, so PanPath's finds and owners
// hold one entry more than names, and that last one is not read here. n must be at least 1, as
// names[n - 1] becomes the final name.
void pan_detail::BuildPath(TagPath& p, const char* rootName, unsigned long long rootKey, int n, const FindFn* finds,
                           const unsigned long long* owners, const char* const* names,
                           const unsigned long long* keys) {
  for (int k = 0; k < n; ++k) p.AddItem(owners[k], finds[k] ? finds[k](names[k]) : -1, keys[k], names[k]);
  p.finalName = names[n - 1];
  // SetStringPath takes four name and key pairs, so places past n are filled with null and 0: a
  // path of two fields leaves pairs 2 and 3 empty.
  const auto name = [&](int k) { return k < n ? names[k] : nullptr; };
  const auto key = [&](int k) { return k < n ? keys[k] : 0ull; };
  p.SetStringPath(rootName, rootKey, name(0), key(0), name(1), key(1), name(2), key(2), name(3), key(3));
}

void DeclarePanelRows(NumPanel& panel, s_PanGenHelper& gen, const PanRow* rows, int count) {
  for (int i = 0; i < count; ++i) {
    const PanRow& row = rows[i];
    switch (row.kind) {
      case PanRowKind::kSeparator:
        panel.AddSeparator(gen);
        continue;
      case PanRowKind::kBeginRow:
        panel.BeginHGroup(gen);
        continue;
      case PanRowKind::kEndRow:
        panel.EndHGroup(gen);
        continue;
      case PanRowKind::kSection:
        if (row.section) row.section(panel, gen);
        continue;
      default:
        break;
    }
    const BuiltPath path(row.path);
    const ConditionWrapper rule(row.rule ? row.rule() : nullptr);
    switch (row.kind) {
      case PanRowKind::kGroup:
        panel.AddGroup(gen, path, row.first, row.label, row.second);
        break;
      case PanRowKind::kEnum: {
        PanStrItems items;
        for (int k = 0; k < row.itemCount; ++k) items.labels.Add(row.items[k], row.itemCount);
        panel.AddEnumControl(gen, path, e_EnumControlType_Index, items, row.label, rule);
        break;
      }
      case PanRowKind::kCombo: {
        PanStrItems items;
        for (int k = 0; k < row.itemCount; ++k) items.labels.Add(row.items[k], row.itemCount);
        panel.AddComboControl(gen, path, items, row.label, rule);
        break;
      }
      case PanRowKind::kDbl: {
        const DblParamCell limits(row.value, row.lower, row.upper);
        panel.AddDblControl(gen, path, row.unit, limits, row.label, rule);
        break;
      }
      case PanRowKind::kInt: {
        // PanInt stores ints as doubles, which hold a 32-bit int exactly, so these casts give back
        // the same numbers.
        const IntParamCell limits(int(row.value), int(row.lower), int(row.upper));
        panel.AddIntControl(gen, path, limits, row.label, rule);
        break;
      }
      case PanRowKind::kBool:
        panel.AddBoolControl(gen, path, row.label, rule);
        break;
      case PanRowKind::kPopup:
        panel.AddPopupCellControl(gen, path, row.label, rule);
        break;
      default:
        break;
    }
  }
}
