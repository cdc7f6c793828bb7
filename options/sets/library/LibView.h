#pragma once
// LibView: the base of the library views, through which a panel shows and
// edits one library choice (a LibOpt) held elsewhere; "Pointer" refers to
// the field that holds it and is never stored. A view refreshes its choice
// against the library tree it was made with (g_lib at its construction),
// offers the folder and file operations on disk (new folder, delete folder,
// save a file under a typed name, delete a file) and the chosen file's shape
// or preset, loaded on first use. The registry makes no plain LibView, only
// its derived views.
//
// Faults: every operation that builds a disk path needs a live tree with a
// path; without one it does nothing (false). Typed names holding "/", "\"
// or ".." are refused, and a stored "Dir" or "File" holding one is never
// joined into a path, so nothing reaches outside the library folders. A
// view whose "Pointer" is unbound, or bound to anything but a choice, does
// nothing and answers false or null throughout.

#include "cells/HCell.h"
#include "foundation/text/Path.h"

class Lib;
class LibOpt;
class OldLibFile;
class Tag;

// "OptI" 0, "SubType" -1, "SubType2" -1 (wanted shape sub types, -1 none),
// "Pointer" (ExTag, unbound).
class LibView : public HCell {
  ZARVO_CELL_CLASS(LibView, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kOptI = 0, kSubType, kSubType2, kPointer };

  // The fields as declared; the tree observed is the one g_lib holds now
  // (none when there is none).
  LibView();

  // Binds "Pointer" to tag (the field holding the viewed choice), first
  // taking it out of an earlier tag's partner list.
  void SetPointer(Tag& tag);
  // The viewed choice, for change (no mark); null when "Pointer" is unbound
  // or refers to something else.
  LibOpt* Choice() const;
  int SubTypeValue() const;
  int SubType2Value() const;
  // The tree this view works on; null once it has been replaced.
  Lib* Tree() const;

  // Nothing unless marked. When the choice's field is marked, it is
  // refreshed and the choice re-selected against the tree (without a tree,
  // only its indices are cleared); then the HCell refresh.
  void Refresh() override;

  // Folder i of the choice's root (as last refreshed) becomes "Dir", marked
  // with the choice's field, so that the next Refresh re-selects. Nothing
  // for the current index, an index outside that list or no root.
  void ChangeDirI(int i);
  // The same for file i of the chosen folder and "File".
  void ChangeFileI(int i);
  // Makes folder name (with missing parents) in the type's library folder;
  // an existing one counts as made. Then "Dir" becomes name (marked): true.
  // False, nothing made, without a name, a type, a tree, or for a name that
  // holds "/", "\" or "..".
  bool NewDir(const char* name);
  // Removes the chosen folder when it is empty. Then "Dir" becomes the
  // folder before it in the root's list, or empty for the first (marked):
  // true. False, nothing changed, when it holds files, is gone, or "Dir"
  // holds "/", "\" or "..".
  bool DelDir();
  // Saves file into the chosen folder under a name the user types
  // (prefilled with "File"): its extension is replaced by the file object's
  // own; an existing file is overwritten only after the question "File
  // already exists!" / "Do you want to overwrite?" is answered OK. Then
  // "File" becomes the name (marked): true. False, nothing written, when
  // the dialog is cancelled or answered empty, for a name holding "/", "\"
  // or ".." or with nothing before its extension, on Cancel, and when the
  // save fails.
  bool SaveFile(OldLibFile& file);
  // Deletes the chosen file; then "Dir" is marked (its value kept), so the
  // next Refresh rescans the folder: true. False, nothing changed, when the
  // delete fails or "Dir" or "File" holds "/", "\" or "..".
  bool DelFile();

  // The chosen file's loaded shape / preset; null when no file is selected
  // or nothing is loaded.
  OldLibFile* ShapeP() const;
  OldLibFile* PresetP() const;
  // The chosen file's shape / preset, loaded on first use; null when no
  // file is selected.
  OldLibFile* ShapeDeferMP();
  OldLibFile* PresetDeferMP();

 private:
  // The choice's type folder below the tree's path; false when there is no
  // tree with a path or the choice's type is not 0..10.
  bool TypeFolder(const LibOpt& opt, Path<char>& out) const;
  // Marks a field of the choice and the field holding the choice, so that
  // the next Refresh re-selects whatever the change was made through.
  void MarkChange(BTag* field);

  SSlave<Lib> lib;
};
