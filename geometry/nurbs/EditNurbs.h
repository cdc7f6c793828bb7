#pragma once
// EditNurbs<T>: the base of every NURBS edit operation. An operation is a
// NURBS object that holds its own result; beside it the operation keeps the
// input object it reads and the input elements its result replaces (the
// writer removes those from the host, then writes the result).
//
// Operations are run either directly (a constructor computes the result) or
// replayed: created empty through the class registry, given their
// tolerance, then their options, selection and input as message cells
// through Processing, which only records, and computed by Alloc().

#include "cells/Cell.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/nurbs/Nurbs.h"

template <class T>
struct EditNurbsCellName;
template <>
struct EditNurbsCellName<double> {
  static constexpr const char* kName = "EDITNURBD";
};
template <>
struct EditNurbsCellName<float> {
  static constexpr const char* kName = "EDITNURBF";
};

template <class T>
class EditNurbs : public Nurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(EditNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Nurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return Nurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return EditNurbsCellName<T>::kName; }

  // Indices of the input elements the result replaces; -1 entries are
  // allowed and passed over by the writer.
  DynamicArray<int> editElemI;

  EditNurbs() = default;
  // Observes in as the input; the result is left empty.
  explicit EditNurbs(const Nurbs<T>& in);
  ~EditNurbs() override;

  // The input: not owned; the object observed, so an input destroyed
  // before the operation reads as none. Operations asked to compute or
  // draw without one do nothing.
  const Nurbs<T>* In() const { return static_cast<const Nurbs<T>*>(input.Obj()); }
  void SetIn(const Nurbs<T>* in);

  // A message whose class is, through its registered base chain, this
  // precision's NURBS object becomes the input (kept, not copied); every
  // other message is ignored. Nothing is computed. The reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;

  // Appends e to the result (ownership passes; nothing for null) and src to
  // the edit element indices in every case.
  void MoveEditElem(Element<T>* e, int src, int step);

  // Drops the empty slots of the result, keeping the order of the rest;
  // every element's index becomes its new slot.
  void ShrinkNullElem();

  // Whether the writer removes the edit elements before writing the result.
  virtual bool IsRemoveEditElemI() const { return true; }
  // The result to write: the operation itself.
  virtual const Nurbs<T>* OutNurbs() const { return this; }

 private:
  SSlave<Cell> input;
};

extern template class EditNurbs<double>;
extern template class EditNurbs<float>;
