#pragma once
// Views that let the array algorithms (rotation, knot removal, polygon tests)
// work on part of an array or on one line of a grid, in place. A view owns
// nothing and refers to its array or grid: build it on the stack for one
// call, while the referenced object and index stay put.

#include "foundation/math/Interval.h"

// Items first, first + 1, ... of an array (DynamicArray, ObjectArray, or
// anything with `items`). `first` is a reference: the view follows the
// caller's variable (the start of an interval, say).
template <class T, class A>
struct IntrArrM {
  const int& first;
  A& array;

  IntrArrM(const int& first_, A& array_) : first(first_), array(array_) {}
  T& operator[](int k) const { return array.items[first + k]; }
};

// The U line of a grid at a fixed v: item k is the grid item (k, v), for k in
// 0..nU-1 (one column of a control net).
template <class T, class G>
struct GridMArrayU {
  G& grid;
  int v;

  GridMArrayU(G& grid_, int v_) : grid(grid_), v(v_) {}
  T& operator[](int k) const { return grid(k, v); }
  int Count() const { return grid.nU; }
};

// The V line of a grid at a fixed u: item k is the grid item (u, k), for k in
// 0..nV-1 (one row of a control net).
template <class T, class G>
struct GridMArrayV {
  G& grid;
  int u;

  GridMArrayV(G& grid_, int u_) : grid(grid_), u(u_) {}
  T& operator[](int k) const { return grid(u, k); }
  int Count() const { return grid.nV; }
};

// Items start .. start + count - 1 of an array, read only (a loop of a
// polygon inside a shared point list). Item k is array.items[start + k].
template <class T, class A>
struct IntrArr {
  Interval intr;
  const A& array;

  IntrArr(const Interval& intr_, const A& array_) : intr(intr_), array(array_) {}
  const T& operator[](int k) const { return array.items[intr.start + k]; }
  int Count() const { return intr.count; }
};

// Read-only twins of the two grid line views: one column (GridArrayU, items
// (k, v)) or one row (GridArrayV, items (u, k)) of a grid, for the routines
// that only read a line (chord-length parameters of a data grid).
template <class T, class G>
struct GridArrayU {
  const G& grid;
  int v;

  GridArrayU(const G& grid_, int v_) : grid(grid_), v(v_) {}
  const T& operator[](int k) const { return grid(k, v); }
  int Count() const { return grid.nU; }
};

template <class T, class G>
struct GridArrayV {
  const G& grid;
  int u;

  GridArrayV(const G& grid_, int u_) : grid(grid_), u(u_) {}
  const T& operator[](int k) const { return grid(u, k); }
  int Count() const { return grid.nV; }
};

template <class T>
class DynamicArray;

// Runs of one array picked by a second array of intervals: run k is the
// items intervals[k] of array (say, the values of each branch, kept one run
// per branch in one shared list).
template <class T, class A = DynamicArray<T>, class I = DynamicArray<Interval>>
struct ArrIntrArr {
  const A& array;
  const I& intervals;

  ArrIntrArr(const A& array_, const I& intervals_) : array(array_), intervals(intervals_) {}
  int Count() const { return intervals.count; }
  IntrArr<T, A> operator[](int k) const { return {intervals.items[k], array}; }
};
