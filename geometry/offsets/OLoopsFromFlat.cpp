#include "foundation/containers/ElementPool.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/offsets/OSur.h"
#include "geometry/surfaces/Element.h"

#include <algorithm>

template <class T>
void OffsetLoop<T>::AllocFromFSur(OLoopData<T>& d, const IntrArr<FwdEdgI, DynamicArray<FwdEdgI>>& refs,
                                  const e_CwAcw& orient, const Container<Edge<T>>& edges, bool fixTan, T tol,
                                  const CSys<T>& c) {
  cs = c;
  closed = true;
  first = -1;
  int prev = -1;
  for (int k = 0; k < refs.Count(); ++k) {
    const FwdEdgI& ref = refs[k];
    if (ref.edge < 0 || ref.edge >= edges.count) continue;
    const auto* oe = dynamic_cast<const OEdge<T>*>(edges.items[ref.edge]);
    if (!oe || !oe->seg) continue;
    BaseSegment<T>* base = oe->seg->Clone();
    if (!base) continue;
    base->id = refs.intr.start + k;
    const bool rev = ref.rev != 0;
    // The side the surface sees: walking the edge forward on an
    // anticlockwise surface keeps the surface on the left, so the forward
    // side's distances apply; a clockwise surface sees the other side.
    const bool acw = orient != CwAcw_Cw;
    const Interval vals = (acw != rev) ? oe->fwdOff : oe->revOff;
    const e_OIso mode = rev ? OIso_NegRev : OIso_Keep;
    const int r = prev < 0 ? OSeg<T>::AddFastEmpty(d.osegs) : OSeg<T>::AddRightFastEmpty(d.osegs, prev);
    if (prev < 0) first = r;
    OSeg<T>& rec = d.osegs.items[r];
    rec.AllocBaseSeg(d.segs, base, rev ? e_Rev : e_Fwd, cs);
    // An edge without distances of its own (or a range outside the shared
    // list) is offset by 0 rather than read out of bounds.
    const bool inRange = vals.start >= 0 && vals.count >= 0 && vals.start + vals.count <= oe->offVals.count;
    const DynamicArray<T> none;
    rec.AllocOIsoEdg(d.isos, d.segs,
                     inRange ? IntrArr<T, DynamicArray<T>>(vals, oe->offVals)
                             : IntrArr<T, DynamicArray<T>>(Interval(0, 0), none),
                     mode);
    rec.AllocOffset(d.segs, d.isos, fixTan, tol);
    prev = r;
  }
  if (prev >= 0 && d.osegs.items[prev].next == -1 && d.osegs.items[first].prev == -1) {
    d.osegs.items[prev].next = first;
    d.osegs.items[first].prev = prev;
  }
}

template <class T>
void OLoops<T>::AllocFromFOsurOEdg(const Surface<T>& s, const DynamicArray<FwdEdgI>& edgeRefs,
                                   const Container<Edge<T>>& edges, bool fixTan, T tol, const CSys<T>& cs) {
  // Each record clones its edge and makes its offset, with their arrays:
  // from the pools a batch at a time, not from malloc one by one.
  ElementPool::ArrayScope pooled;
  const int ihs = s.IhCount();
  if (ihs <= 0) return;
  data.segs.ReAllocMem(data.segs.count + 2 * edgeRefs.count);
  data.isos.ReAllocMem(data.isos.count + s.CalcElemEdgTpCount());
  int start = 0;
  for (int j = 0; j < ihs; ++j) {
    // A surface with more edges than references gets the references there
    // are; the rest of its loops stay empty.
    const int n = std::max(0, std::min(s.EdgCount(j), edgeRefs.count - start));
    OffsetLoop<T>* loop = loops.AddEmptyM(ihs);
    loop->AllocFromFSur(data, IntrArr<FwdEdgI, DynamicArray<FwdEdgI>>(Interval(start, n), edgeRefs), s.Orient(),
                        edges, fixTan, tol, cs);
    start += n;
  }
}

template void OffsetLoop<double>::AllocFromFSur(OLoopData<double>&, const IntrArr<FwdEdgI, DynamicArray<FwdEdgI>>&,
                                                const e_CwAcw&, const Container<Edge<double>>&, bool, double,
                                                const CSys<double>&);
template void OffsetLoop<float>::AllocFromFSur(OLoopData<float>&, const IntrArr<FwdEdgI, DynamicArray<FwdEdgI>>&,
                                               const e_CwAcw&, const Container<Edge<float>>&, bool, float,
                                               const CSys<float>&);
template void OLoops<double>::AllocFromFOsurOEdg(const Surface<double>&, const DynamicArray<FwdEdgI>&,
                                                 const Container<Edge<double>>&, bool, double, const CSys<double>&);
template void OLoops<float>::AllocFromFOsurOEdg(const Surface<float>&, const DynamicArray<FwdEdgI>&,
                                                const Container<Edge<float>>&, bool, float, const CSys<float>&);
