#pragma once
// Bounding bubbles: the cheap sphere (free view) or view-plane circle
// (principal view) kept beside every axis-aligned box of the kernel.

#include "foundation/math/BBox.h"
#include "foundation/math/PAxis.h"

// axis is -1 until the bubble is built, 0..5 for a circle in the view plane
// of that principal axis (radius measured in the two plane components only;
// the centre keeps all three), 6 for a sphere. The dispatching setters send 6
// and 7 to the sphere forms and 0..5 to the circle forms; any other code has
// no view plane and builds a sphere, so a bubble is never left half-built.
template <class T>
class BBubble {
 public:
  std::int32_t axis = -1;
  Vec3<T> centre;
  T radius = T(0);
  T radiusSq = T(0);

  BBubble() = default;
  BBubble(const BBubble&) = default;
  BBubble& operator=(const BBubble&) = default;
  virtual ~BBubble() = default;

  void SetBox(const BBox<T>& box, e_PAxis axis);
  // axis 6; the sphere through the box corners around the box centre.
  void SetBoxPersp(const BBox<T>& box);
  // The circle around the box centre through the corners seen along axis.
  void SetBoxORTHO(const BBox<T>& box, e_PAxis axis);
  void Set2Pnt(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis);
  // axis 6; the sphere with diameter a-b.
  void Set2PntPersp(const Vec3<T>& a, const Vec3<T>& b);
  // The circle with diameter a-b seen along axis; centre the 3D midpoint.
  void Set2PntAxis(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis);

  // True when the sphere (c, r) touches or overlaps the box [min, max];
  // touching counts.
  static bool IsBoxColl(const Vec3<T>& c, T r, const Vec3<T>& min, const Vec3<T>& max);
};
