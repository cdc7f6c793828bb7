#pragma once
// EdgSpot<T>: one station along an edge or a rail: where it lies, the edge
// tangent there, the side vector (in the face, across the edge), the face
// normal, and what the rounding code adds at the ends of a rail.

#include "foundation/math/Vec.h"

template <class T>
class EdgSpot {
 public:
  T t = T(0);           // parameter of the station on its edge
  Vec3<T> pos;          // the point on the edge
  Vec3<T> tan;          // unit edge tangent
  Vec3<T> side;         // unit(tangent x normal): across the edge, in the face
  Vec3<T> norm;         // face normal at the point
  bool hasTan = false;  // endTan holds the direction that replaces side at a rail end
  Vec3<T> endTan;
  bool aligned = false;  // the rail end meets a neighbouring rail (rounding code)
  T alignT = T(0);       // the station's parameter on that neighbour's end tangent line

  EdgSpot() = default;
  EdgSpot(const EdgSpot&) = default;
  EdgSpot& operator=(const EdgSpot&) = default;
  virtual ~EdgSpot() = default;

  // A new spot with every field copied; the caller owns it.
  EdgSpot* Clone() const { return new EdgSpot(*this); }

  // The two candidate corner points of a rounded cross-section between
  // spotB (on rail B) and spotA (on rail A). Each spot's cross ray (its
  // side, or its end tangent at a rail end that meets no neighbour) is met
  // with the other spot's plane (through it, along its normal), or where
  // they are parallel taken at its point nearest the other's cross ray:
  // P1 from spotB, P2 from spotA. Neither aligned: onA = P1, onB = P2;
  // only spotB aligned: both P2; only spotA: both P1; both, with alignment
  // parameters t (spotB) and u (spotA): both P2 when t < 0 or u >= 0 and
  // t > u, P1 and P2 when t = u, both P1 otherwise.
  static void CalcProjPoints(Vec3<T>& onA, Vec3<T>& onB, const EdgSpot& spotB, const EdgSpot& spotA);
};

extern template class EdgSpot<double>;
extern template class EdgSpot<float>;
