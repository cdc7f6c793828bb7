#pragma once
// VaultObj: one regression case of a NURBS operation, frozen as it ran: its
// tolerance, its class, its option cell, its input and expected output
// selections and its input and expected output objects. Every operation's
// Vault() makes one. This is its least form (the members and the
// construction); the stored case folder and the replay of a case belong to
// the NURBS tools.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/ownership/SObject.h"
#include "foundation/text/Path.h"

class VaultObj : public Cell {
  ZARVO_CELL_CLASS(VaultObj, Cell)

 public:
  std::int32_t reserved = 0;  // always 0
  double tolerance = 0;
  unsigned long long opKey = 0;      // class key of the operation
  unsigned long long optKey = 0;     // of the option cell, 0 without one
  unsigned long long selKey = 0;     // of the input selection, 0 without one
  unsigned long long selOutKey = 0;  // of the expected output selection, 0 without one
  Path<char> path;                   // the case folder, once loaded
  SObject<Cell> option;
  SObject<Cell> selection;
  SObject<Cell> selectionOut;
  SObject<Cell> sceneIn;   // the input NURBS object
  SObject<Cell> sceneOut;  // the expected result
  SObject<Cell> operation;  // the operation re-created by the last run

  VaultObj() = default;
  // Takes over the five cells (any may be null) and records the class keys
  // of the first three.
  VaultObj(double tol, unsigned long long classKey, Cell* options, Cell* sel, Cell* selOut, Cell* in, Cell* out);
  ~VaultObj() override;
};
