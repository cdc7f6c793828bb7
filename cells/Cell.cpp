/*
 * Gives the cell base its neutral behaviour: operations do nothing, questions answer null, zero or
 * false, and streaming succeeds, so a derived class overrides just what it supports. IsEqual and
 * Clone go through the virtual class key and so act on the object's real class.
 */
#include "cells/Cell.h"

#include "cells/CellRegistry.h"

Cell::~Cell() = default;

void Cell::Copy(const Cell& /*other*/) {}
void Cell::CopyValue(const Cell& other) { Copy(other); }
void Cell::Dirty() {}
void Cell::DirtyRecur() {}
void Cell::Refresh() {}
SSlave<Cell> Cell::Processing(const Cell& /*message*/) { return {}; }
unsigned long long Cell::BaseCellSKey() const { return 0; }
unsigned long long Cell::CellSKey() const { return kCellSKey; }
const char* Cell::CellName() const { return "Cell"; }
bool Cell::IsDirty() const { return false; }
bool Cell::IsThisSM() const { return false; }
bool Cell::IsPopupCell() const { return false; }
// Compares classes, not content: a class with data that does not override this finds any two of
// its cells equal.
bool Cell::IsEqual(const Cell& other) const { return CellSKey() == other.CellSKey(); }
bool Cell::Import(MemBlockR& /*r*/, double /*version*/) { return true; }
bool Cell::Export(MemBlockW& /*w*/) const { return true; }
SMaster<Cell>* Cell::ThisSM() { return nullptr; }
SSlave<Cell>* Cell::ThisSL() { return nullptr; }
const SMaster<Cell>* Cell::ThisSMC() const { return nullptr; }
const SSlave<Cell>* Cell::ThisSLC() const { return nullptr; }
bool Cell::PopupIniName(DynamicString<char>& /*text*/) const { return false; }
const Cell* Cell::PopupManager() const { return nullptr; }
Cell* Cell::PopupManagerM() { return nullptr; }

Cell* Cell::Create() { return new Cell; }

Cell* Cell::Clone() const {
  Cell* c = CreateByKey(CellSKey());
  // Copy is virtual too, so the new object's own class takes over the content.
  if (c) c->Copy(*this);
  return c;
}
