#include "geometry/nurbs/VaultObj.h"

ZARVO_CELL_CREATE(VaultObj)

VaultObj::VaultObj(double tol, unsigned long long classKey, Cell* options, Cell* sel, Cell* selOut, Cell* in,
                   Cell* out)
    : tolerance(tol), opKey(classKey) {
  option = options;
  selection = sel;
  selectionOut = selOut;
  sceneIn = in;
  sceneOut = out;
  optKey = options ? options->CellSKey() : 0;
  selKey = sel ? sel->CellSKey() : 0;
  selOutKey = selOut ? selOut->CellSKey() : 0;
}

VaultObj::~VaultObj() = default;
