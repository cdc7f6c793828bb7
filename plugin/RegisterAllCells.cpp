/*
 * Runs the layers' cell registration hooks one after another in a fixed order, from
 * RegisterCellsThroughOptions to RegisterCellsOfParamObjects.
 */
#include "plugin/RegisterAllCells.h"

#include "cells/CellRegistry.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "objects/RegisterCellsOfParamObjects.h"
#include "options/RegisterCellsOfOptions.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/snap/RegisterCellsOfSnap.h"
#include "ui/RegisterCellsOfUi.h"

void RegisterAllCells() {
  RegisterCellsThroughOptions();
  RegisterCellsOfGeometry();
  RegisterCellsOfSnap();
  RegisterCellsOfUi();
  RegisterCellsOfTools();
  RegisterCellsOfParamObjects();
}
