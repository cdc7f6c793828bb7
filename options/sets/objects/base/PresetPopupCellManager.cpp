#include "options/sets/objects/base/PresetPopupCellManager.h"

PresetPopupCellManager::PresetPopupCellManager(HCell* owner, const char* folder)
    : owner(owner), folder(folder) {}

PresetPopupCellManager::~PresetPopupCellManager() = default;

void PresetPopupCellManager::PopupRefreshName() {}

void PresetPopupCellManager::ChangePopupI(int) {}

const char* PresetPopupCellManager::PopupName(int i) const {
  if (i < 0 || i >= items.count || !items.items[i]) return nullptr;
  return items.items[i]->Text();
}
