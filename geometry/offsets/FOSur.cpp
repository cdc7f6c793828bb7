#include "geometry/offsets/FOSur.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/REdg.h"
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

template <class T>
void FOSur<T>::AddSharedCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, T tol) {
  const auto seg = [&](int i) -> BaseSegment<T>* {
    return i >= 0 && i < oloopsSegOut.count ? oloopsSegOut.items[i] : nullptr;
  };
  for (const IhSegIntr& c : oloopsChains) {
    const int n = c.count;
    for (int k = 0; k < n; ++k) {
      BaseSegment<T>* s = seg(c.first + k);
      if (!s || s->id < 0 || s->id >= oloops.data.osegs.count) continue;
      const OSeg<T>& rec = oloops.data.osegs[s->id];
      if (rec.type != OSegType_Base || rec.base < 0 || rec.base >= oloops.data.segs.count) continue;
      const BaseSegment<T>* base = oloops.data.segs.items[rec.base];
      if (!base || base->id < 0 || base->id >= this->edgMap.count) continue;
      const int ei = this->edgMap[base->id].edge;
      if (ei < 0 || ei >= edges.count) continue;
      auto* e = dynamic_cast<OEdge<T>*>(edges.items[ei]);
      if (!e) continue;
      BaseSegment<T>* p = seg(c.first + (k - 1 + n) % n);
      BaseSegment<T>* q = seg(c.first + (k + 1) % n);
      if (s->PC(0).state == 3 && e->AddCuts_FOSUR(cnt, s->PM(0), tol) && p && p->PC(p->Count() - 1).state == 3)
        e->AddCuts_FOSUR(cnt, p->PM(p->Count() - 1), tol);
      const int last = s->Count() - 1;
      if (s->PC(last).state == 3 && e->AddCuts_FOSUR(cnt, s->PM(last), tol) && q && q->PC(0).state == 3)
        e->AddCuts_FOSUR(cnt, q->PM(0), tol);
    }
  }
}

template <class T>
void FOSur<T>::AllocElemEdgSegOut(const Container<Edge<T>>&) {}

template <class T>
void FOSur<T>::AllocSurOut(const Points<T>&, Container<Element<T>>&, const Container<Edge<T>>&, bool, int) {}

template <class T>
void FOSur<T>::AllocSurOutOloop(const Points<T>&, Container<Element<T>>&, const Container<Edge<T>>&, int, int) {}

template <class T>
void FOSur<T>::AllocSurOutElemEdg(const Points<T>&, Container<Element<T>>&, const Container<Edge<T>>&, int) {}

template <class T>
void FOSur<T>::CalcChunksOfSegBuff(DynamicArray<Interval>& chunks, const Container<BaseSegment<T>>&) {
  chunks.count = 0;
}

template <class T>
bool FOSur<T>::CalcOloopsOutChunk(DynamicArray<int>& idx, const PRef<T>&, const PRef<T>&) const {
  idx.count = 0;
  return false;
}

namespace {

template <class A>
struct FOSurScratch {
  A array;
  bool inUse = false;
};

}  // namespace

template <class T>
ScratchLease<Container<BaseSegment<T>>> FOSur<T>::SegBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<Container<BaseSegment<T>>> s;
  return {s.array, s.inUse, [n](Container<BaseSegment<T>>& a) {
            a.Reset();
            a.ReAllocMem(n);
          }};
}

template <class T>
ScratchLease<Container<BaseSegment<T>>> FOSur<T>::ChunkBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<Container<BaseSegment<T>>> s;
  return {s.array, s.inUse, [n](Container<BaseSegment<T>>& a) {
            a.Reset();
            a.ReAllocMem(n);
          }};
}

template <class T>
ScratchLease<DynamicArray<IhSegIntr>> FOSur<T>::IhSegIntrBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<DynamicArray<IhSegIntr>> s;
  return {s.array, s.inUse, [n](DynamicArray<IhSegIntr>& a) {
            a.count = 0;
            a.ReAllocMem(n);
          }};
}

template <class T>
ScratchLease<DynamicArray<Interval>> FOSur<T>::IntrBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<DynamicArray<Interval>> s;
  return {s.array, s.inUse, [n](DynamicArray<Interval>& a) {
            a.count = 0;
            a.ReAllocMem(n);
          }};
}

template <class T>
Interval FOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo&,
                                      const BaseSegment<T>&) const {
  return Interval(out.count, 0);
}

template <class T>
Interval FOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo&,
                                       const BaseSegment<T>&) const {
  return Interval(out.count, 0);
}

template <class T>
bool FOSur<T>::CalcRailSeg(Container<BaseSegment<T>>&, DynamicArray<EdgRail<T>>&, const Container<Element<T>>&,
                           const SurfEdgTopo&) const {
  return false;
}

template <class T>
void FOSur<T>::Draw(BaseViewport<T>&, bool) const {}

template <class T>
void FOSur<T>::AlignSurfOut(Container<Element<T>>&) const {}

template class FOSur<double>;
template class FOSur<float>;
