#pragma once
// The preset popup of a popup option cell (a rectangle size, a window, a
// railing, a UV size, a wall width): the interface a popup cell hands out from
// PopupManager, and the manager that lists, saves and loads the owner's
// preset files and opens their folder.
//
// A popup cell embeds one PresetPopupCellManager by value, constructed right
// after the cell's fields with the cell as owner and the cell's preset folder
// name, and destroyed before them. The manager never owns its owner.
//
// A preset file is "<PresetPath>/<folder>/<name>.zarvo" (PresetPath being the
// global option of the options root g_opt): a chunk stream of exactly one
// chunk, the owner's class key with its exported fields (not its children).
// An empty PresetPath disables listing, saving and loading.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/text/Path.h"

class HCell;

// What a panel asks of the popup of a popup cell. It is a Cell only because
// Cell::PopupManager hands managers out as cells; it is neither registered
// nor stored.
class PopupCellManager : public Cell {
 public:
  // Rebuilds the entry names.
  virtual void PopupRefreshName() = 0;
  // Acts on the user's choice of entry i.
  virtual void ChangePopupI(int i) = 0;
  virtual int PopupCount() const = 0;
  // The text of entry i; null outside 0..count-1 or for a missing entry.
  virtual const char* PopupName(int i) const = 0;
};

class PresetPopupCellManager : public PopupCellManager {
 public:
  static constexpr char kSaveItem[] = "<Save Preset>";
  static constexpr char kOpenItem[] = "<Open Folder>";
  static constexpr char kExtension[] = ".zarvo";
  // The longest file path the folder scan still lists.
  static constexpr int kMaxFilePath = 258;

  // `owner` is the popup cell that embeds this manager; `folder` the name of
  // its folder inside the preset library.
  PresetPopupCellManager(HCell* owner, const char* folder);
  ~PresetPopupCellManager() override;

  // The entries: the "*.zarvo" files of the owner's folder (names with their
  // extension, in the order the platform lists them, sub-folders not
  // entered), then kSaveItem and kOpenItem. Without a folder path the
  // entries stay as they are.
  void PopupRefreshName() override;
  // Nothing for i < 0 or no entries; the last entry (or beyond) opens the
  // owner's folder in the file browser (the empty path when there is none,
  // which opens nothing); the one before it saves a preset; any other loads
  // preset i.
  void ChangePopupI(int i) override;
  int PopupCount() const override { return items.count; }
  const char* PopupName(int i) const override;

  // Asks for a name in the host's text dialog (proposing the owner's
  // PopupIniName) and writes the owner's fields as "<name>.zarvo" in its
  // folder, replacing a file of that name; the entries are rebuilt on
  // success. False, nothing written, when the dialog is cancelled or the
  // name is refused: empty, ".", "..", holding '/', longer than 260
  // characters, or making a file path longer than kMaxFilePath (the scan
  // could never list it again). False too without a folder path, when the
  // export fails or the file cannot be written (an old file then stays).
  bool SavePreset();
  // Reads preset i into the owner. The file is imported into a copy of the
  // owner and the values go to the owner only when the whole import
  // succeeds, so a broken file changes nothing and fields the file lacks
  // keep their values; on success the owner and its fields are marked dirty
  // (DirtyRecur). False without a file path for i, when the file cannot be
  // read, holds other than exactly one chunk, or does not import. The
  // chunk's class key is not compared with the owner's: fields are matched
  // by name and value class.
  bool LoadPreset(int i);

  // The library root (PresetPath), the owner's folder in it, and the file of
  // entry i. Each answers false when the path it builds is empty: no root,
  // no folder name, or i outside the entries or naming an empty one.
  bool CalcLibRootPath(Path<char>& p) const;
  bool CalcLibDirPath(Path<char>& p) const;
  bool CalcLibFilePath(Path<char>& p, int i) const;

  HCell* Owner() const { return owner; }
  const Path<char>& Folder() const { return folder; }

 private:
  HCell* owner;
  Path<char> folder;
  // The entries: preset file names, then kSaveItem and kOpenItem.
  Container<Path<char>> items;
};
