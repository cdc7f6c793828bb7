#include "options/RegisterCellsOfOptions.h"

// The classes of the options subsystem in the class registry. The option
// sets of options/sets/ register through their own hooks.

#include "cells/CellRegistry.h"
#include "options/DistCell.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/UnitsData.h"

void RegisterCellsOfOptions() {
  static constexpr CellClassDesc kClasses[] = {
      ZARVO_CELL_DESC(DistCell),
      ZARVO_CELL_DESC(AngleCell),
      ZARVO_CELL_DESC(UnitsData),
      ZARVO_CELL_DESC(DistSize1D),
      ZARVO_CELL_DESC(GlobalOpt),
      // Creating the root by key gives a plain GCell.
      CellClassDesc{Opt::kCellSKey, &GCell::Create, &Opt::BaseCellSKeyStat},
      ZARVO_CELL_DESC(Opt_SetDefault),
      ZARVO_CELL_DESC(Opt_SetPresetPathUser),
  };
  RegisterCells(kClasses);
}

void RegisterCellsThroughOptions() {
  RegisterCellsOfCells();
  RegisterCellsOfGates();
  RegisterCellsOfOptions();
  RegisterCellsOfOptionSets();
  RegisterCellsOfObjects();
  RegisterCellsOfToolOptions();
  RegisterCellsOfLibrary();
}
