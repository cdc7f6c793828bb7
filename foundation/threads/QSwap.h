#pragma once
// QSwap: exchanges two values by copying (a temporary copy of a, then a takes
// b, then b takes the copy), for records whose copy is their only move.

template <class T>
void QSwap(T& a, T& b) {
  T t(a);
  a = b;
  b = t;
}
