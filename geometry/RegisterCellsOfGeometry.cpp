// The cell classes of the geometry kernel: the NURBS object in both
// precisions (the operations model with the double one only) and the raw
// mesh cells.

#include "cells/CellRegistry.h"
#include "geometry/mesh/RawMeshCells.h"
#include "geometry/nurbs/Nurbs.h"

void RegisterCellsOfGeometry() {
  static const CellClassDesc classes[] = {
      ZARVO_CELL_DESC(Nurbs<double>),
      ZARVO_CELL_DESC(Nurbs<float>),
      ZARVO_CELL_DESC(PolysCell),
      ZARVO_CELL_DESC(UVMapsCell),
  };
  RegisterCells(classes);
}
