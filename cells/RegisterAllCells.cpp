// Every subsystem's registration hook, called once at start-up. A subsystem
// that brings cell classes adds its hook here (one line each).

#include "cells/CellRegistry.h"

void RegisterCellsOfCells();
void RegisterCellsOfGates();
void RegisterCellsOfSnap();
void RegisterCellsOfUi();
void RegisterCellsOfOptions();
void RegisterCellsOfOptionSets();
void RegisterCellsOfObjects();
void RegisterCellsOfTools();
void RegisterCellsOfLibrary();

void RegisterAllCells() {
  RegisterCellsOfCells();
  RegisterCellsOfGates();
  RegisterCellsOfSnap();
  RegisterCellsOfUi();
  RegisterCellsOfOptions();
  RegisterCellsOfOptionSets();
  RegisterCellsOfObjects();
  RegisterCellsOfTools();
  RegisterCellsOfLibrary();
}
