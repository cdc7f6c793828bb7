#pragma once
// Parameter cells: numeric value cells that also know their allowed range
// and how values are chosen. ParamCell<T> (T double, int or float) is built
// on the scalar cell of its type and is not registered; DblParamCell,
// IntParamCell and FltParamCell are its registered forms (registered bases
// DblCell, IntCell, FloatCell).
//
// Modes of SetParam: 0 fixed (IniFixed), 1 free within the range (IniRatio),
// 2 snapped to multiples of `step`, 3 picked from `range` (ascending). The
// range's first item is the minimum, its last the maximum; the initialisers
// always give it exactly two items.
//
// Kept from the scalar base: Processing takes the value of any message that
// is-a the scalar class, unclamped; IsEqual compares the class key and the
// value only; Ini sets the value alone.
//
// Payload: initial value, mode (int32), step, range count (int32), the range
// items, value; numbers raw little-endian in T's width. Import fails, with
// the cell unchanged, when the stream ends early or the count is negative or
// larger than the bytes left can hold. A record that describes no usable
// choice (a mode other than 0 to 3, mode 2 with a step that is not positive,
// an empty range) keeps its value and initial value and falls back to the
// default description: mode 1, step 0, range [0, largest T].

#include <cstdint>
#include <type_traits>

#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicArray.h"

template <class T>
struct ParamScalar;
template <>
struct ParamScalar<double> {
  using Base = DblCell;
};
template <>
struct ParamScalar<int> {
  using Base = IntCell;
};
template <>
struct ParamScalar<float> {
  using Base = FloatCell;
};

template <class T>
class ParamCell : public ParamScalar<T>::Base {
  using Base = typename ParamScalar<T>::Base;

 public:
  T initial{};
  // -1 only while a constructor runs.
  std::int32_t mode = -1;
  T step{};
  DynamicArray<T> range;

  // IniRatio(100).
  ParamCell();
  // IniRatio(v, min, max).
  ParamCell(const T& v, const T& min, const T& max)
    requires(!std::is_same_v<T, float>);
  // IniFixed(v).
  explicit ParamCell(const T& v)
    requires std::is_same_v<T, float>;
  ParamCell(const ParamCell& other);

  // Value and initial value v, range [min, max], mode 1, step 0; both values
  // clamped (with min above max, min wins).
  void IniRatio(const T& v, const T& min, const T& max);
  // The same over [0, largest T].
  void IniRatio(const T& v);
  // Value and initial value v, range [v, v], mode 0, step 0.
  void IniFixed(const T& v);
  // Sets the value from v as the mode says: mode 3 the nearest range item
  // (the earlier on a tie; no clamping), mode 2 the multiple of the step
  // nearest v (halves away from zero) clamped, otherwise v clamped. A NaN v
  // changes nothing; mode 2 without a positive step acts as mode 1, and an
  // empty range neither picks nor clamps.
  void SetParam(const T& v);

  // Takes another parameter cell's initial value, mode, step, range and
  // value; from a plain scalar cell of the base class only the value.
  void Copy(const Cell& other) override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

 private:
  void Clamp(T& v) const;
};

extern template class ParamCell<double>;
extern template class ParamCell<int>;
extern template class ParamCell<float>;

// Create(): value and initial value 100.0, range [0, 1.7976931348623157e308],
// mode 1, step 0.
class DblParamCell : public ParamCell<double> {
  ZARVO_CELL_CLASS(DblParamCell, DblCell)

 public:
  using ParamCell<double>::ParamCell;
};

// Create(): value and initial value 100, range [0, 2147483647], mode 1.
class IntParamCell : public ParamCell<int> {
  ZARVO_CELL_CLASS(IntParamCell, IntCell)

 public:
  using ParamCell<int>::ParamCell;
};

// Create(): value and initial value 100, range [0, largest float], mode 1.
class FltParamCell : public ParamCell<float> {
  ZARVO_CELL_CLASS(FltParamCell, FloatCell)

 public:
  using ParamCell<float>::ParamCell;
};
