#pragma once
// VaultObj: one regression case of a NURBS operation, frozen as it ran: its
// tolerance, its class, its option cell, its input and expected output
// selections and its input and expected output objects. Every operation's
// Vault() makes one. The case's own record is its header (below); the case
// folder on disk, loading the parts and re-running the case belong to the
// NURBS tools (tools/nurbs/Vault.cpp), which define the members declared
// last here.
//
// The record, 44 bytes, little-endian, no padding: int32 reserved (0),
// float64 tolerance, u64 operation key, u64 option key, u64 selection key,
// u64 selection-out key.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/ownership/SObject.h"
#include "foundation/text/Path.h"

class SysIO;
template <class T>
struct VaultTestResult;

class VaultObj : public Cell {
  ZARVO_CELL_CLASS(VaultObj, Cell)

 public:
  static constexpr int kRecordBytes = 44;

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

  // The header record above; the parts travel in files of their own.
  bool Export(MemBlockW& w) const override;
  // Reads the 44 bytes into the header (nothing else changes). False, the
  // header as it was, when fewer bytes are left or the tolerance is not a
  // finite number: an operation replayed with it would have no tolerance.
  bool Import(MemBlockR& r, double version) override;

  // ----------------------------------- the case folder (tools/nurbs/Vault.cpp)
  // Writes the case into folder: "vault_obj.cell" and one file per part it
  // has. An existing folder asks first (io's OK/cancel): cancel writes
  // nothing and answers false with *cancelled set. False too when the
  // folder cannot be made or a file cannot be written (each file is written
  // whole or not at all; the others are still written).
  bool Save(const Path<char>& folder, SysIO& io, bool* cancelled = nullptr) const;
  // Reads the parts of a case whose header is imported from folder, which
  // becomes its path. A part whose class is not registered, or whose file
  // is missing or does not read as one chunk of that class, stays empty.
  void Load(const Path<char>& folder);
  // Re-creates the operation, feeds it the option, selection and input
  // scene, computes it and compares it with the expectations.
  VaultTestResult<double> RunTest();
  // Whether the last run's operation is an edit operation, whose output
  // can be written into a layer.
  bool IsWriteTestObj() const;
};
