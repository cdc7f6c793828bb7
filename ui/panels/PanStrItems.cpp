/*
 * Builds item lists from variadic arguments, which carry no type information: the constructors
 * rely on the count and on arguments of exactly the types they read. Labels are stored as
 * pointers, while each value gets a new cell that CloneValue copies on request.
 */
#include "ui/panels/PanStrItems.h"

#include <cstdarg>

#include "options/DistCell.h"

PanStrItems::PanStrItems(int count, ...) {
  if (count <= 0) return;
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) labels.Add(va_arg(args, const char*), 8);
  va_end(args);
}

Cell* PanStrItems::CloneValue(int) const { return nullptr; }

unsigned long long PanStrItems::ValueShortKey() const { return 0; }

template <class T, class C>
PanStrValItems<T, C>::PanStrValItems(int n, ...) {
  const int items = n / 2;
  if (items <= 0) return;
  va_list args;
  va_start(args, n);
  for (int i = 0; i < items; ++i) {
    labels.Add(va_arg(args, const char*), 8);
    auto* c = new C;
    // With T as double, an integer literal such as 0 would be read wrongly; callers write 0.0.
    c->value = va_arg(args, T);
    values.items = MoveItemToCont(values.items, values.count, values.capacity, static_cast<Cell*>(c), 8);
  }
  va_end(args);
}

template <class T, class C>
Cell* PanStrValItems<T, C>::CloneValue(int i) const {
  if (i < 0 || i >= values.count || !values.items[i]) return nullptr;
  auto* c = new C;
  c->Copy(*values.items[i]);
  return c;
}

template <class T, class C>
unsigned long long PanStrValItems<T, C>::ValueShortKey() const {
  return C::kCellSKey;
}

template class PanStrValItems<double, AngleCell>;
