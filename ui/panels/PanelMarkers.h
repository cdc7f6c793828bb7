#pragma once
// Marker cells of panel trees and the retired panel value. NumPanelCase and
// NumPanelSwitch carry no fields; panel-item lookup skips a NumPanelSwitch
// and everything below it. ObjPanel is the value of the retired field "Pan"
// that older files hold: it reads nothing and succeeds, so an older tree
// loads and the stored panel is dropped.

#include "cells/HCell.h"

class NumPanelCase : public HCell {
  ZARVO_CELL_CLASS(NumPanelCase, HCell)
};

class NumPanelSwitch : public HCell {
  ZARVO_CELL_CLASS(NumPanelSwitch, HCell)
};

class ObjPanel : public HCell {
  ZARVO_CELL_CLASS(ObjPanel, HCell)

 public:
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
