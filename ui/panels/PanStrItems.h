#pragma once
// The item lists of choice controls: labels only (PanStrItems) or labels
// with one value cell each (PanStrValItems). Labels point at the declaring
// code's string literals and are never copied; controls that keep items copy
// the pointers and clone the values.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"

class PanStrItems {
 public:
  PanStrItems() = default;
  // `count` further arguments, each a char const* label, in order; a count
  // of 0 or less gives an empty list.
  explicit PanStrItems(int count, ...);
  PanStrItems(const PanStrItems&) = delete;
  PanStrItems& operator=(const PanStrItems&) = delete;
  virtual ~PanStrItems() = default;

  // A new cell holding item i's value, owned by the caller; null for a list
  // of labels only or an index outside the list.
  virtual Cell* CloneValue(int i) const;
  // The class key of the value cells; 0 for a list of labels only.
  virtual unsigned long long ValueShortKey() const;

  int Count() const { return labels.count; }

  DynamicArray<const char*> labels;
};

// Labels with values: a value cell of class C holding a T per item. Built
// for (double, AngleCell).
template <class T, class C>
class PanStrValItems : public PanStrItems {
 public:
  // `n` counts all further arguments, which come in pairs (char const*
  // label, T value): n / 2 items; an odd last argument is ignored and n
  // below 2 gives an empty list.
  explicit PanStrValItems(int n, ...);

  Cell* CloneValue(int i) const override;
  unsigned long long ValueShortKey() const override;

  Container<Cell> values;
};

class AngleCell;
extern template class PanStrValItems<double, AngleCell>;
