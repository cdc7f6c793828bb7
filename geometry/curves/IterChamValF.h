#pragma once
// IterChamValF<T>: the value functor of the chamfer along a path. At a
// station x of the path ray the plane through origin + x dir, normal to dir,
// cuts two segments; the value is the distance between the two cuts. The
// chamfer code searches the station whose value matches its width
// (Iterator::Iterate3Value).

#include "foundation/math/Vec.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/surfaces/Iterator.h"

template <class T>
class BaseSegment;
template <class T>
class BRay;

template <class T>
class IterChamValF : public IterValF<T> {
 public:
  const BRay<T>* path = nullptr;  // not owned
  const BaseSegment<T>* segA = nullptr;
  const BaseSegment<T>* segB = nullptr;
  SegCut<T, Vec3<T>> cutA;
  SegCut<T, Vec3<T>> cutB;

  IterChamValF() = default;
  IterChamValF(const BRay<T>* p, const BaseSegment<T>* a, const BaseSegment<T>* b)
      : path(p), segA(a), segB(b) {}

  // Cuts both segments with the plane at station x (IteratePlane with
  // maxDist and tol 1e-10, so only a crossing on the segment counts).
  // valid = both were cut; then value = the distance between the cuts,
  // otherwise value keeps what it held.
  void Alloc(T x) override;
  // Takes x, valid, value and both cuts of other (an IterChamValF); keeps
  // this functor's path and segments.
  void Copy(const IterValF<T>& other) override;
};
