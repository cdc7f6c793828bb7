// The cell classes of the geometry kernel: the NURBS object in both
// precisions (the operations model with the double one only).

#include "cells/CellRegistry.h"
#include "geometry/nurbs/Nurbs.h"

void RegisterCellsOfGeometry() {
  static const CellClassDesc classes[] = {
      ZARVO_CELL_DESC(Nurbs<double>),
      ZARVO_CELL_DESC(Nurbs<float>),
  };
  RegisterCells(classes);
}
