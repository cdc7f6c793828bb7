#pragma once
// SegCutLeg<T>: the result of a legacy search on a segment, and the item of
// the cut lists of curve cutting.

#include "foundation/math/Vec.h"
#include "foundation/ownership/Index.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"

template <class T>
class SegCutLeg {
 public:
  T t = T(0);     // parameter on the segment
  T dist;         // distance measure; the largest finite T marks none
  // The found point, owned; null until a search or a constructor sets it.
  SObject<Vec3<T>> pos;
  // The shared crossing record the cut code may attach; the searches leave
  // it alone.
  SSlave<Index> link;

  // No point, t 0, no distance.
  SegCutLeg();
  // Position p, parameter t, no distance, no link.
  SegCutLeg(const Vec3<T>& p, T t);
  // t and dist, an owned copy of the position, and the same link (the
  // shared record gains an observer).
  SegCutLeg(const SegCutLeg& src);
  SegCutLeg& operator=(const SegCutLeg& src);
  virtual ~SegCutLeg() = default;

  // Replaces the position (releasing the previous one) and sets t; dist
  // stays.
  void Set(const Vec3<T>& p, T t);
  // The same, also setting dist.
  void Set(const Vec3<T>& p, T t, T d);
};
