#pragma once
// Cell: the universal base of every model object, option set, tool, widget,
// command and message. It holds no data, only the table of virtual
// operations that copying, dirty marking, message processing, class identity,
// comparison, streaming, observation and popups go through.
//
// Class identity: every class answers its class key (the CRC-64/WE of its
// name, cells/Crc64.h), the key of its registered base and its name. A class
// states these with ZARVO_CELL_CLASS(Class, RegisteredBase) in its body and
// defines its static Create() in its .cpp (ZARVO_CELL_CREATE(Class) for the
// plain `new Class`); registration is a table entry ZARVO_CELL_DESC(Class) in
// its subsystem's hook (cells/CellRegistry.h).

#include <cstdint>

#include "cells/Crc64.h"
#include "foundation/ownership/SMaster.h"

class MemBlockR;
class MemBlockW;
template <class T>
class DynamicString;
template <class K, class H>
struct HashKeySimple;
template <class K, class V, int L>
class HashContainer;
struct s_CellDesc;

// The class registry: class key -> {factory, base key} (cells/CellRegistry.h).
using CellTable = HashContainer<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc, 75>;

class Cell {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const("Cell");
  static_assert(kCellSKey == 0x002531B29CE02FC7ull);

  Cell() = default;
  virtual ~Cell();

  // Copying the object itself would copy an embedded master or owned fields
  // by value; cells are copied by Copy/Clone.
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  // Takes other's content. Callers pass a cell of this class (or a class
  // whose content this class reads); Cell copies nothing.
  virtual void Copy(const Cell& other);
  // Takes other's value only (without links or flags); Cell calls Copy.
  virtual void CopyValue(const Cell& other);
  virtual void Dirty();
  virtual void DirtyRecur();
  virtual void Refresh();
  // Acts on a message cell and answers with an observer of a reply cell, or
  // an empty observer (Cell: no reply, nothing done).
  virtual SSlave<Cell> Processing(const Cell& message);
  virtual unsigned long long BaseCellSKey() const;
  virtual unsigned long long CellSKey() const;
  virtual const char* CellName() const;
  virtual bool IsDirty() const;
  virtual bool IsThisSM() const;
  virtual bool IsPopupCell() const;
  // Cell: the same class key.
  virtual bool IsEqual(const Cell& other) const;
  // Cell: reads and writes nothing and succeeds. Implementations return
  // false when the stream ends early or holds an impossible count or value.
  virtual bool Import(MemBlockR& r, double version);
  virtual bool Export(MemBlockW& w) const;
  // The embedded own master of observable cells; null for the others.
  virtual SMaster<Cell>* ThisSM();
  virtual SSlave<Cell>* ThisSL();
  virtual const SMaster<Cell>* ThisSMC() const;
  virtual const SSlave<Cell>* ThisSLC() const;
  // Popup cells describe themselves in one line; Cell appends nothing.
  virtual bool PopupIniName(DynamicString<char>& text) const;
  virtual const Cell* PopupManager() const;
  virtual Cell* PopupManagerM();

  // A new cell of this cell's class made through the registry, with this
  // cell copied into it; null when the class is not registered or has no
  // factory. Owned by the caller.
  Cell* Clone() const;

  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return 0; }

  // Filled once at start-up, only read while the plug-in runs, emptied at
  // shutdown (cells/CellRegistry.h).
  static CellTable s_cell_table;
};

// Class identity of a registered cell class: its key (computed from the
// class name at compile time), its registered base, its name, and the
// registry statics. Create() is declared here and defined in the .cpp.
#define ZARVO_CELL_CLASS_NAMED(Class, Name, Base)                                     \
 public:                                                                              \
  static constexpr unsigned long long kCellSKey = Crc64Const(Name);                   \
  static Cell* Create();                                                              \
  static unsigned long long BaseCellSKeyStat() { return Base::kCellSKey; }            \
  unsigned long long BaseCellSKey() const override { return Base::kCellSKey; }        \
  unsigned long long CellSKey() const override { return kCellSKey; }                 \
  const char* CellName() const override { return Name; }

#define ZARVO_CELL_CLASS(Class, Base) ZARVO_CELL_CLASS_NAMED(Class, #Class, Base)

// The usual factory: a new object of the class in its default state.
#define ZARVO_CELL_CREATE(Class) \
  Cell* Class::Create() { return new Class; }

// A class whose key creates nothing (abstract, or made only by its owners).
#define ZARVO_CELL_NO_FACTORY(Class) \
  Cell* Class::Create() { return nullptr; }
