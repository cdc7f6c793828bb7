// Every subsystem's registration hook, called once at start-up. A subsystem
// that brings cell classes adds its hook here (one line each).

#include "cells/CellRegistry.h"

void RegisterCellsOfCells();
void RegisterCellsOfSnap();
void RegisterCellsOfOptions();
void RegisterCellsOfOptionSets();
void RegisterCellsOfTools();
void RegisterCellsOfLibrary();

void RegisterAllCells() {
  RegisterCellsOfCells();
  RegisterCellsOfSnap();
  RegisterCellsOfOptions();
  RegisterCellsOfOptionSets();
  RegisterCellsOfTools();
  RegisterCellsOfLibrary();
}
