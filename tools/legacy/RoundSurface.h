#pragma once
// How far each face of a rounded edge is trimmed back: closed formulas
// between flat faces, and bisection searches along the iso line that
// crosses a NURBS face's edge at the edge's middle as soon as one face is a
// NURBS surface (the other flat or NURBS). The legacy round is the user.
//
// Edge e of a NURBS surface: for an odd edge (1, 3) the search runs in u
// with v fixed at the middle of the v knot range, for an even edge (0, 2)
// in v with u at the middle of the u range. The searches try the intervals
// between the knot vector's iso parameters in a fixed order and take the
// first acceptable result: one whose value lies within tol of R.
//
// Every solve answers false, its outputs untouched, when R is below tol
// (before any evaluation), when no interval gives an acceptable result, or
// when the last closest-point search on the flat face's edge fails. A
// search of the other surface that finds nothing marks the sample invalid:
// it is never taken for a result.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Vec.h"
#include "geometry/surfaces/Iterator.h"

template <class T>
class NurbsSurface;
template <class T>
class BaseSegment;

// A sample of a round search at parameter t of the edge's crossing iso
// line: (u, v) on the surface and the sample's own results.
template <class T>
class IterRoundF : public IterValF<T> {
 public:
  const NurbsSurface<T>* surf = nullptr;
  int edge = 0;
  T fixed = T(0);  // the other parameter, at the middle of its range
  Vec2<T> uv;

  // Every evaluation of any round sample on this thread, for tests that
  // must see none.
  static long& Evaluations();

  // (u, v) of t on the crossing iso line.
  Vec2<T> UV(T t) const;
  void Copy(const IterValF<T>& other) override;
};

// The chord to a flat face: the ray from S(u, v) along d meets the plane;
// value the ray parameter there.
template <class T>
class IterChamFlatF : public IterRoundF<T> {
 public:
  BRay<T> plane;  // origin on the plane, unit normal
  T radius = T(0);
  Vec3<T> dir;

  void Alloc(T t) override;
};

// The ball centre C = S - R N over the surface; value |C - plane|.
template <class T>
class IterFilletFlatF : public IterRoundF<T> {
 public:
  BRay<T> plane;
  T radius = T(0);
  Vec3<T> centre;

  void Alloc(T t) override;
  void Copy(const IterValF<T>& other) override;
};

// The ball centre over surface A and its foot on B (the nearest of the
// closest points the cells' searches find); value |C - foot|; valid only
// with a foot.
template <class T>
class IterFilletUVF : public IterRoundF<T> {
 public:
  const NurbsSurface<T>* other = nullptr;
  T radius = T(0);
  T tol = T(0);
  const DynamicArray<T>* cellsU = nullptr;
  const DynamicArray<T>* cellsV = nullptr;
  Vec3<T> centre;
  Vec2<T> footUV;

  void Alloc(T t) override;
  void Copy(const IterValF<T>& other) override;
};

// The chord from S_A(u, v) along d to its hit on B (searched cell by
// cell); value the chord's length; valid only with a hit.
template <class T>
class IterChamUVF : public IterRoundF<T> {
 public:
  const NurbsSurface<T>* other = nullptr;
  T tol = T(0);
  Vec3<T> dir;
  const DynamicArray<T>* cellsU = nullptr;
  const DynamicArray<T>* cellsV = nullptr;
  Vec2<T> hitUV;

  void Alloc(T t) override;
  void Copy(const IterValF<T>& other) override;
};

template <class T>
class RoundSurface {
 public:
  // The tangent length of a ball of radius R between two planes with these
  // normals: R / tan(pi/2 - a/2), a the angle between them; 0 below 0.001
  // radians, and 0 for opposite normals (no ball fits).
  static T CalculateFilletFlat(const Vec3<T>& normalA, const Vec3<T>& normalB, T R);
  // The chamfer between a flat face (plane, its boundary segment at the
  // edge) and edge e of surface: uv where the chord of length R starts on
  // the surface, flatDistance how far its other end lies from the flat
  // edge.
  static bool CalculateChamferIsoFlat(Vec2<T>& uv, T& flatDistance, const NurbsSurface<T>& surface, int e,
                                      const BRay<T>& plane, const BaseSegment<T>& flatEdge, T R, T tol);
  // The fillet: the ball centre, its touching uv on the surface, and the
  // distance of its foot on the plane from the flat edge.
  static bool CalculateFilletIsoFlat(Vec3<T>& centre, Vec2<T>& uv, T& flatDistance,
                                     const NurbsSurface<T>& surface, int e, const BRay<T>& plane, T R, T tol,
                                     const BaseSegment<T>& flatEdge);
  // The parameter of the crossing iso line at arc length R from edge e
  // (mirrored for edges 1 and 2, as the edge cuts count); 0 for an edge
  // outside 0 to 3 or a surface without that line.
  static T CalculateBlend(const NurbsSurface<T>& surface, int e, T R);
  // The fillet between edge e of A and surface B: uvA where the ball
  // touches A.
  static bool CalculateFilletIsoNurbs(Vec2<T>& uvA, const NurbsSurface<T>& A, int e, const NurbsSurface<T>& B,
                                      T R, T tol);
  // The chamfer between edge eA of A and edge eB of B: the chord's ends.
  static bool CalculateChamferIsoNurbs(Vec2<T>& uvA, Vec2<T>& uvB, const NurbsSurface<T>& A,
                                       const NurbsSurface<T>& B, int eA, int eB, T R, T tol);

  // The parameter at arc length dist along the iso line crossing edge e at
  // edge parameter edgeT, measured from the edge (mirrored for edges 1 and
  // 2); a distance at or beyond the line's length gives its far end. False
  // for an edge outside 0 to 3, a surface without that line or a distance
  // that is not finite.
  static bool CalcIsoArcT(T& out, const NurbsSurface<T>& surface, int e, T edgeT, T dist, T tol);
};

extern template class RoundSurface<double>;
