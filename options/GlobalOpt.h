#pragma once
// GlobalOpt: the settings every tool shares, the first field ("Global") of
// the options root: where the preset and shape-library folder lies and
// whether the user chose it, the unit settings, the shared viewport-axis
// choice, the size of the tool buttons drawn in viewports, and diagnostic
// switches that are only stored and edited.
//
// The preset folder and the library tree follow each other: whenever this
// class changes "PresetPath" it builds a new library tree from the field and
// hands it to g_lib, which deletes the previous one.

#include "cells/HCell.h"

class GlobalOpt : public HCell {
  ZARVO_CELL_CLASS(GlobalOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indexes, in stored order.
  enum : int {
    kPresetPathType = 0,  // ec_PresetPath 0: folder "Presets" beside the plug-in; 1: the user's
    kPresetPath,          // StringCell, empty; kept by DefaultTags
    kUnits,               // UnitsData
    kPickPortAxis,        // PortAxisOpt, an option field
    kButtonsEnabled,      // IntCell 1
    kButtonSizePix,       // IntCell 40
    kButtonGapPix,        // IntCell 2
    kStatGObj,            // IntCell 1 (this and the next four: diagnostic switches)
    kStatPan,
    kStatMaterials,
    kStatSceneWraps,
    kMouseRay,
    kWrapSnapBuff,        // IntCell 1: the wrap buffer draws its snapping buffer
    kLogBuild,            // IntCell 0 (this and the next two: log switches)
    kLogUndo,
    kLogWrapHierarchy,
    kFieldCount
  };

  GlobalOpt();

  // RefreshPluginPresetPath(), then the HCell refresh.
  void Refresh() override;

  // With the preset folder beside the plug-in (type 0): sets "PresetPath"
  // to the plug-in's folder followed by "Presets" (marking it changed and
  // rebuilding the library tree when the text changes), or empties it
  // without marking when the plug-in's folder is unknown. Does nothing for
  // a folder the user chose.
  void RefreshPluginPresetPath();
  // Asks the user for the library folder. On OK the folder type becomes 1,
  // a different folder replaces "PresetPath" (and the library tree), and the
  // message "Shape Library Directory updated!" / "Restart the tool to take
  // effect!" is shown; a cancelled dialog changes nothing.
  void SetUserPresetPath();
  // Takes `text` as a folder the user typed: the folder type becomes 1 and,
  // when the text differs, "PresetPath" takes it and the library tree is
  // rebuilt. Both count as changed; null counts as "".
  void SetUserPresetPathText(const char* text);

  // The text of "PresetPath" ("" when there is none), and its field (the
  // field the library tree binds to).
  const char* PresetPathText() const;
  Tag& PresetPathTag() const;
  // "WrapSnapBuff" (0 without the field).
  int WrapSnapBuff() const;
};
