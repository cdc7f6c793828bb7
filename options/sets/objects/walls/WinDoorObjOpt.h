#pragma once
// WinDoorObjOpt: the settings of a library window/door (rectangle mode and
// orientation, drilling of the wall, opening size with its presets, and
// three shape layers, each on or off with its library choice, offset across
// the wall and quarter turns), shared by the window/door object and the
// legacy tool through the options root. WinDoorView is one layer's library
// choice: a window shape or a door shape.

#include "cells/HCell.h"
#include "options/sets/library/LibView.h"

class WinDoorView : public LibView {
  ZARVO_CELL_CLASS(WinDoorView, LibView)
  ZARVO_CELL_FIELDS()

 public:
  // The view shows the window choice.
  WinDoorView();

  // A changed own "OptI" turns the view to the window choice (0) or the
  // door choice (1), which is then re-selected; any other value keeps the
  // choice shown. Then the library view's refresh.
  void Refresh() override;

  // The fields' defaults; the two choices keep their folder and file and
  // point at the window and door libraries again, and the view shows the
  // window choice.
  void DefaultTags() override;

 private:
  void ShowChoice(int optI);
};

class WinDoorObjOpt : public HCell {
  ZARVO_CELL_CLASS(WinDoorObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  WinDoorObjOpt();
};
