#pragma once
// VaultOpt: the folder and view switches of the regression vault of the NURBS
// tools (member "Vault" of the options root). No field has a default:
// restoring defaults keeps the folder and every switch. The vault panel keeps
// SceneIn, SceneOut and WriteTestObj mutually exclusive; the record itself
// does not.

#include "cells/HCell.h"

class VaultOpt : public HCell {
  ZARVO_CELL_CLASS(VaultOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kPath, kSceneIn, kSceneOut, kWriteTestObj, kDrawTestObj };

  VaultOpt();
};
