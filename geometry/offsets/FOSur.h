#pragma once
// The offset surface of a flat surface (type codes 2 to 5).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/offsets/OSur.h"

template <class T>
class FOSur : public OSur<T> {
 public:
  // The frame is the surface's own; without a surface (or a plane) it stays
  // the world's.
  explicit FOSur(const Surface<T>* s = nullptr);
  bool IsFlatOSur() const override { return true; }

  // The surface's boundary loops offset in its plane by the distances of
  // its edges, divided where an offset fails, joined and trimmed.
  void AllocOLoops(NewPntCnt& cnt, const Container<Edge<T>>& edges, const e_OSegExtend& extend, T tol);
  // The offset loops' closed chains as output segments, every control point
  // given a point number.
  void AllocOLoopsSegOut(NewPntCnt& cnt);

  // Every point where an offset loop leaves or meets an unmoved edge of the
  // surface becomes a cut on that edge, shared with the surface across it.
  void AddSharedCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, T tol);

  CSys<T> frame;
  OLoops<T> oloops;
  Container<BaseSegment<T>> oloopsSegOut;  // owned
  DynamicArray<IhSegIntr> oloopsChains;
};

extern template class FOSur<double>;
extern template class FOSur<float>;
