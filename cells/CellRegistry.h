#pragma once
// The class registry: every cell class under its class key with its factory
// and the key of its registered base. It is the run-time type information of
// stored trees (keys instead of names), of cloning and of every is-a question.
//
// Registration is one table per subsystem: the subsystem's hook (for example
// RegisterCellsOfCells() in cells/RegisterCellsOfCells.cpp) lists its classes
// with ZARVO_CELL_DESC and hands the table to RegisterCells; RegisterAllCells
// (plugin/RegisterAllCells.cpp) calls every hook once. Start-up gives the table
// its first 64 slots (CellTableStart) before the hooks run; shutdown empties
// it (CellTableRelease). Lookups and the is-a walk allocate nothing and take no
// lock: the table is written only at start-up and shutdown.

#include "cells/Cell.h"
#include "foundation/containers/HashContainer.h"

// The value of a registry entry.
struct s_CellDesc {
  Cell* (*Create)() = nullptr;
  unsigned long long (*BaseCellSKeyStat)() = nullptr;
};

// One line of a subsystem's registration table.
struct CellClassDesc {
  unsigned long long key;
  Cell* (*create)();
  unsigned long long (*base)();
};

#define ZARVO_CELL_DESC(Class) CellClassDesc{Class::kCellSKey, &Class::Create, &Class::BaseCellSKeyStat}

// Inserts one entry per line; a key registered before is replaced (the later
// registration wins). False when an insertion failed (a table without slots).
bool RegisterCells(const CellClassDesc* classes, int n);
template <int N>
bool RegisterCells(const CellClassDesc (&classes)[N]) {
  return RegisterCells(classes, N);
}

// The hooks of this layer: the cell model with its value cells, and the root
// cells with the gates.
void RegisterCellsOfCells();
void RegisterCellsOfGates();

// Start-up: 64 empty slots (entries registered before are kept).
void CellTableStart();
// Shutdown: every entry deleted, no slots left; every lookup then finds nothing.
void CellTableRelease();

// The entry of a key, or null.
const s_CellDesc* FindCellDesc(unsigned long long key);
// A new cell of the class with that key, owned by the caller; null for an
// unregistered key or a class without factory.
Cell* CreateByKey(unsigned long long key);
// A new cell of the class `key` read from `r` at `version`, owned by the
// caller. Readers that create cells from stored keys go through it: an
// unregistered key or a class without factory gives none (nothing is read),
// and so does a failed import (the partly read cell is deleted).
Cell* ImportByKey(unsigned long long key, MemBlockR& r, double version);
// Whether the class `key` is `ancestor` or derives from it through registered
// bases. A key equal to the ancestor is true (registered or not); 0 as either
// key is false; a walk that meets an unregistered key is false.
bool IsInheritedKey(unsigned long long key, unsigned long long ancestor);
