#pragma once
// LineCutEdg<T>: the cut list of a straight element edge between two
// control-point references, cut by planes.

#include "foundation/math/PntTopo.h"
#include "geometry/cuts/CutEdg.h"

template <class T>
class LineCutEdg : public CutEdg<T> {
 public:
  using Cut = typename CutEdg<T>::Cut;

  PRef<T>* startRef = nullptr;  // not owned
  PRef<T>* endRef = nullptr;    // not owned
  EdgTopo edgTopo;              // the element edge the list stands for

  LineCutEdg() = default;
  LineCutEdg(PRef<T>* a, PRef<T>* b, const EdgTopo& e) : startRef(a), endRef(b), edgTopo(e) {}

  // Cuts the edge where the plane crosses its interior (0 < lambda < 1),
  // unless an end lies within tol of the line through the plane's origin
  // along its normal, or a cut already lies within tol of the crossing. The
  // new cut takes the counter's next number. Null when nothing was cut.
  Cut* CutWithPlane(NewPntCnt& cnt, const BRay<T>& plane, T tol) override;
  bool IsEdgOpen() const override { return true; }
  PRef<T>* StartP() const override { return startRef; }
  PRef<T>* EndP() const override { return endRef; }
  T StartT() const override { return T(0); }
  T EndT() const override { return T(1); }
  Vec3<T> StartPos() const override;
  Vec3<T> EndPos() const override;
};
