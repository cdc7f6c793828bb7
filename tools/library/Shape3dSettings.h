#pragma once
// Shape3dSettings: what the user marks beside the geometry when a 3D
// library shape is made from the scene (base level or wall range, a
// fence's run, ground and pattern, marked intervals, pivots, an opening's
// outline and the tool rectangle). Values along X, Y or Z are parameters of
// the tool frame the add-to-library tool works in; the point lists are
// world points. A false flag or an empty list means "not given": the reader
// uses its own default. Plain data; never stored by itself.

#include <limits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Range.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

class Shape3dSettings {
 public:
  Shape3dSettings() = default;
  virtual ~Shape3dSettings() = default;

  bool base_set = false;
  double base_hi = 0;  // the shape's base level; a window's or door's front
  double base_lo = 0;  // a front-back opening's back (base_hi for one level)
  bool startend_set = false;
  double startend_min = 0;  // a fence's or column's run along X
  double startend_max = 0;
  bool ground_set = false;
  double ground = 0;  // along Y
  bool pattern_set = false;
  // The repeated part along X; inverted until set.
  double pattern_min = std::numeric_limits<double>::max();
  double pattern_max = -std::numeric_limits<double>::max();
  DynamicArray<Range<double>> int_x, int_y, int_z;  // sorted, disjoint
  VectorArray<Vec3<double>, double> pivots;         // world
  VectorArray<Vec3<double>, double> outline_pnts;   // world; closed when first == last
  VectorArray<Vec3<double>, double> toolrect_pnts;  // world; two opposite corners
};
