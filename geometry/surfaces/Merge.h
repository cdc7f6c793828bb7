#pragma once
// Merge<T>: makes control points that coincide with other points use one
// point index, when the mesh model joins its geometry. Two positions
// coincide when they differ by less than tol on each axis separately (a
// box test, not a distance), and positions are those of the points in the
// shared container, not the references' cached ones. Each function returns
// the number of references it changed; the reference that changes takes the
// other's point and keeps its own weight.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "geometry/curves/PRef.h"

template <class T>
class Points;
template <class T>
class BaseSegment;
template <class T>
class NurbsSurface;

template <class T>
struct Merge {
  // b takes a's point when their points differ and coincide.
  static int PwToPw(const Points<T>& pts, const PntPw<T>& a, PntPw<T>& b, T tol);
  // b takes point i when they differ and coincide.
  static int PntIToPw(const Points<T>& pts, int i, PntPw<T>& b, T tol);
  // Control point k of s takes point i (weight and intervals stay) and
  // refreshes its position.
  static int PntIToSegPntI(const Points<T>& pts, int i, BaseSegment<T>& s, int k, T tol);
  // Every ordered pair of net positions: the first in row order keeps its
  // point, the later one takes it.
  static int GPwSelf(const Points<T>& pts, ObjectGrid<PntPw<T>>& g, T tol);
  // b's references take a's points.
  static int GPwToGPw(const Points<T>& pts, const ObjectGrid<PntPw<T>>& a, ObjectGrid<PntPw<T>>& b, T tol);
  // b's references take the listed points.
  static int DAiToGPw(const Points<T>& pts, const DynamicArray<int>& idx, ObjectGrid<PntPw<T>>& b, T tol);
  // b's references take the points of s's control points.
  static int SegToGPw(const Points<T>& pts, const BaseSegment<T>& s, ObjectGrid<PntPw<T>>& b, T tol);
  // s's control points take the points of a's net.
  static int NSurToSeg(const Points<T>& pts, const NurbsSurface<T>& a, BaseSegment<T>& s, T tol);
};
