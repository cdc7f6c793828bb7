#include "geometry/offsets/FOSur.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Element.h"

template <class T>
FOSur<T>::FOSur(const Surface<T>* s) : OSur<T>(s) {
  if (s && !s->CalcSurfCSys(frame)) frame = CSys<T>();
}

template <class T>
void FOSur<T>::AllocOLoops(NewPntCnt& cnt, const Container<Edge<T>>& edges, const e_OSegExtend& extend, T tol) {
  if (!this->surf) return;
  oloops.AllocFromFOsurOEdg(*this->surf, this->edgMap, edges, true, tol, frame);
  oloops.DivideInvOSeg(true, tol);
  oloops.ConnectOSeg(cnt, extend, tol);
}

template <class T>
void FOSur<T>::AllocOLoopsSegOut(NewPntCnt& cnt) {
  const int room = oloops.data.segs.count;
  DynamicArray<IhSegIntr> chains;
  chains.ReAllocMem(room);
  Container<BaseSegment<T>> segs;
  segs.ReAllocMem(room);
  for (int j = 0; j < oloops.loops.count; ++j) oloops.loops[j].ExportSegOutFast(chains, segs, oloops.data, j);
  oloopsChains.count = 0;
  for (int i = 0; i < chains.count; ++i) oloopsChains.Add(chains[i], chains.count);
  // The exported copies become this surface's own; they take point numbers
  // for the control points made by the joining passes.
  oloopsSegOut.ReAllocMem(oloopsSegOut.count + segs.count);
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>* s = segs.items[i];
    segs.items[i] = nullptr;
    if (s) s->RefreshNoPnt(cnt);
    oloopsSegOut.items[oloopsSegOut.count++] = s;
  }
  segs.count = 0;
}

template class FOSur<double>;
template class FOSur<float>;
