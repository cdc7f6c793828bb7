/*
 * Turns a popup cell's preset folder into a list of entries and acts on the one chosen.
 * PopupRefreshName fills the list and ChangePopupI reads an index by its distance from the end, so
 * the two must agree that save and open come last. The CalcLib functions build on each other, root
 * then folder then file, and pass a failure on as false. Saving and loading both go through an
 * HddGate on a path built from them.
 */
#include "options/sets/objects/base/PresetPopupCellManager.h"

#include <cstring>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/gates/HddGate.h"
#include "foundation/platform/SysIO.h"
#include "foundation/streams/MemBlock.h"
#include "host/LwSysIO.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

namespace {

// The longest text the host's name dialog answers.
constexpr std::size_t kMaxName = 260;

// A typed name that stays a single file inside the preset folder.
bool IsSafeName(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  if (std::strchr(name, '/')) return false;
  return std::strlen(name) <= kMaxName;
}

void AddItem(Container<Path<char>>& items, const char* text) {
  items.items = MoveItemToCont(items.items, items.count, items.capacity, new Path<char>(text), 16);
}

}  // namespace

PresetPopupCellManager::PresetPopupCellManager(HCell* owner, const char* folder)
    : owner(owner), folder(folder) {}

PresetPopupCellManager::~PresetPopupCellManager() = default;

const char* PresetPopupCellManager::PopupName(int i) const {
  if (i < 0 || i >= items.count || !items.items[i]) return nullptr;
  return items.items[i]->Text();
}

bool PresetPopupCellManager::CalcLibRootPath(Path<char>& p) const {
  p.Reset();
  if (const Opt* options = g_opt.Obj()) p.SetString(options->Global().PresetPathText());
  return !p.IsEmpty();
}

bool PresetPopupCellManager::CalcLibDirPath(Path<char>& p) const {
  if (!CalcLibRootPath(p)) return false;
  // An empty folder name counts as a failure; otherwise the path would be the root itself and
  // presets would be saved straight into it.
  if (folder.IsEmpty()) {
    p.Reset();
    return false;
  }
  p.JoinPath(folder.Text());
  return !p.IsEmpty();
}

bool PresetPopupCellManager::CalcLibFilePath(Path<char>& p, int i) const {
  if (i < 0 || i >= items.count || !items.items[i] || items.items[i]->IsEmpty()) {
    p.Reset();
    return false;
  }
  if (!CalcLibDirPath(p)) return false;
  p.JoinPath(items.items[i]->Text());
  return !p.IsEmpty();
}

void PresetPopupCellManager::PopupRefreshName() {
  Path<char> dir;
  if (!CalcLibDirPath(dir)) return;
  Container<QFILE> files;
  SysIO::ScanFiles(files, dir.Text(), "*.zarvo", false);
  items.Reset();
  for (int i = 0; i < files.count; ++i) {
    if (files.items[i]) AddItem(items, files.items[i]->name);
  }
  AddItem(items, kSaveItem);
  AddItem(items, kOpenItem);
}

void PresetPopupCellManager::ChangePopupI(int i) {
  const int n = items.count;
  if (i < 0 || n <= 0) return;
  // With five entries, three presets and the two actions, index 4 and above opens the folder, 3
  // saves and 0 to 2 load.
  if (i >= n - 1) {
    Path<char> dir;
    CalcLibDirPath(dir);
    SysIO::OpenFolder(dir);
  } else if (i == n - 2) {
    SavePreset();
  } else {
    LoadPreset(i);
  }
}

bool PresetPopupCellManager::SavePreset() {
  if (!owner) return false;
  DynamicString<char> proposed;
  if (!owner->PopupIniName(proposed)) proposed.Reset();
  SysIO* io = sys.ObjDefer();
  const char* typed = io ? io->GetStringDialog(proposed.Text()) : nullptr;
  if (!IsSafeName(typed)) return false;

  Path<char> file;
  if (!CalcLibDirPath(file)) return false;
  file.JoinPath(typed);
  file.AddString(kExtension);
  // The limit covers folder, separator, name and extension together: a folder path of 240
  // characters leaves 258 - 240 - 1 - 6 = 11 for the name.
  if (std::strlen(file.Text()) > static_cast<std::size_t>(kMaxFilePath)) return false;

  HddGate gate(file);
  if (!gate.SaveCell(*owner)) return false;
  PopupRefreshName();
  return true;
}

bool PresetPopupCellManager::LoadPreset(int i) {
  if (!owner) return false;
  Path<char> file;
  if (!CalcLibFilePath(file, i)) return false;
  Container<Chunk> chunks;
  HddGate gate(file);
  if (!gate.LoadChunks(chunks) || chunks.count != 1 || !chunks.items[0]) return false;
  const Chunk& chunk = *chunks.items[0];

  std::unique_ptr<Cell> copy(CreateByKey(owner->CellSKey()));
  if (!copy) return false;
  // This has to run before Import, which sets just the fields the file holds. Without it a missing
  // field would carry the new cell's default into the owner.
  copy->CopyValue(*owner);
  MemBlockR r(chunk.data);
  if (!copy->Import(r, chunk.Version())) return false;
  owner->CopyValue(*copy);
  owner->DirtyRecur();
  return true;
}
