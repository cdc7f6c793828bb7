#pragma once
// The preset popup of a popup option cell (a rectangle size, a window, a
// railing, a UV size, a wall width): the interface a popup cell hands out from
// PopupManager, and the manager that lists the owner's preset files.
//
// A popup cell embeds one PresetPopupCellManager by value, constructed right
// after the cell's fields with the cell as owner and the cell's preset folder
// name, and destroyed before them. The manager never owns its owner.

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
  // `owner` is the popup cell that embeds this manager; `folder` the name of
  // its folder inside the preset library.
  PresetPopupCellManager(HCell* owner, const char* folder);
  ~PresetPopupCellManager() override;

  // Listing the preset files and saving or loading them need the preset
  // library root of the options root and the chunk files of the file gate;
  // until the object base supplies them the entries stay as they are and a
  // choice changes nothing.
  void PopupRefreshName() override;
  void ChangePopupI(int i) override;
  int PopupCount() const override { return items.count; }
  const char* PopupName(int i) const override;

  HCell* Owner() const { return owner; }
  const Path<char>& Folder() const { return folder; }

 private:
  HCell* owner;
  Path<char> folder;
  // The entries: preset file names, then "<Save Preset>" and "<Open Folder>".
  Container<Path<char>> items;
};
