#pragma once
// Distance samplers along one iso curve of a NURBS surface (fixed U or fixed
// V), for the five-sample bracket of Iterator: the distance of the curve
// point from a ray's line, or from a point measured in the plane of a
// principal view. The surface, ray and target are not owned; a search keeps
// five samplers side by side on the caller's stack.
//
// A stretch between two samples is kept while the sphere (circle, in the
// view plane) over their two positions may still come within maxDist of
// the ray (target).

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/surfaces/Iterator.h"

template <class T>
class NurbsSurface;
template <class T>
class BRay;

template <class T>
class NSurfIsoURayDistF : public IterPosDistFunctor<T> {
 public:
  const NurbsSurface<T>* surf = nullptr;
  const BRay<T>* ray = nullptr;
  T iso = T(0);  // the fixed U
  T maxDist = T(0);

  NSurfIsoURayDistF() = default;
  NSurfIsoURayDistF(const NurbsSurface<T>* s, const BRay<T>* r, T fixed, T tol)
      : surf(s), ray(r), iso(fixed), maxDist(tol) {}
  // t = v, position S(iso, v), dist its distance from the ray's line.
  void Calculate(T v) override;
  bool IsInRange(const IterPosDistFunctor<T>& other) const override;
};

template <class T>
class NSurfIsoVRayDistF : public IterPosDistFunctor<T> {
 public:
  const NurbsSurface<T>* surf = nullptr;
  const BRay<T>* ray = nullptr;
  T iso = T(0);  // the fixed V
  T maxDist = T(0);

  NSurfIsoVRayDistF() = default;
  NSurfIsoVRayDistF(const NurbsSurface<T>* s, const BRay<T>* r, T fixed, T tol)
      : surf(s), ray(r), iso(fixed), maxDist(tol) {}
  // t = u, position S(u, iso).
  void Calculate(T u) override;
  bool IsInRange(const IterPosDistFunctor<T>& other) const override;
};

template <class T>
class NSurfIsoUPntDistAxisF : public IterPosDistFunctor<T> {
 public:
  const NurbsSurface<T>* surf = nullptr;
  const Vec3<T>* target = nullptr;
  int axis = 0;
  int xComp = 0;  // world components of the view plane
  int yComp = 0;
  T iso = T(0);  // the fixed U
  T maxDist = T(0);

  NSurfIsoUPntDistAxisF() = default;
  // A view code outside the tables measures in X and Y.
  NSurfIsoUPntDistAxisF(const NurbsSurface<T>* s, const Vec3<T>* p, e_PAxis a, T fixed, T tol);
  void Calculate(T v) override;
  bool IsInRange(const IterPosDistFunctor<T>& other) const override;
};

template <class T>
class NSurfIsoVPntDistAxisF : public IterPosDistFunctor<T> {
 public:
  const NurbsSurface<T>* surf = nullptr;
  const Vec3<T>* target = nullptr;
  int axis = 0;
  int xComp = 0;
  int yComp = 0;
  T iso = T(0);  // the fixed V
  T maxDist = T(0);

  NSurfIsoVPntDistAxisF() = default;
  NSurfIsoVPntDistAxisF(const NurbsSurface<T>* s, const Vec3<T>* p, e_PAxis a, T fixed, T tol);
  void Calculate(T u) override;
  bool IsInRange(const IterPosDistFunctor<T>& other) const override;
};

// The parameter of P's orthogonal foot on the line A + s (B - A), measured
// in space whatever the view components x and y; 0 when A and B coincide.
template <class T>
T ProjectionPntToLine2PntORTHO(const Vec3<T>& P, const Vec3<T>& A, const Vec3<T>& B, int x, int y);
