#pragma once
// The offset surface of a flat surface (type codes 2 to 5).

#include <cstdint>
#include <functional>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Interval.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/offsets/OLoops.h"
#include "geometry/offsets/OSur.h"

template <class T>
class PRef;
template <class T>
class Points;
template <class T>
class BaseCurve;
template <class T>
class FlatSurface;

// One output surface written from an offset loop: its index in the output
// element container and the island of the loop it came from (0 for an outer
// surface; for a hole, the island of the hole loop it received).
struct EIH {
  std::int32_t elem = -1;
  std::int32_t island = -1;

  bool operator==(const EIH&) const = default;
};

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

  // Appends, for every edge of the surface, the pieces its edge was divided
  // into (as this surface walks it) to the loop output segments, and
  // records where they went.
  void AllocElemEdgSegOut(const Container<Edge<T>>& edges);

  // Writes the loop surfaces of every loop chain, then, with strips, the
  // surfaces between the surface's boundary and the offset loops. growth is
  // the step by which out grows.
  void AllocSurOut(const Points<T>& pnts, Container<Element<T>>& out, const Container<Edge<T>>& edges, bool strips,
                   int growth);
  // The surface bounded by loop chain `chain`: an outer chain gives a new
  // flat surface, a hole chain an island of the one outer surface. A chain
  // that cannot be closed writes nothing.
  void AllocSurOutOloop(const Points<T>& pnts, Container<Element<T>>& out, const Container<Edge<T>>& edges,
                        int chain, int growth);
  // The strip surfaces: what is left of the edge pieces, island by island,
  // closed by the offset loops.
  void AllocSurOutElemEdg(const Points<T>& pnts, Container<Element<T>>& out, const Container<Edge<T>>& edges,
                          int growth);

  // The runs of consecutive present segments of segs, taken cyclically.
  static void CalcChunksOfSegBuff(DynamicArray<Interval>& chunks, const Container<BaseSegment<T>>& segs);
  // The indices in the loop output segments of the path along one loop
  // chain from the segment starting at a to the one ending at b; false when
  // no chain holds both.
  bool CalcOloopsOutChunk(DynamicArray<int>& idx, const PRef<T>& a, const PRef<T>& b) const;

  // This thread's scratch buffers, emptied, with room for at least n.
  static ScratchLease<Container<BaseSegment<T>>> SegBuffM_ReAllocMemReset(int n);
  static ScratchLease<Container<BaseSegment<T>>> ChunkBuffM_ReAllocMemReset(int n);
  static ScratchLease<DynamicArray<IhSegIntr>> IhSegIntrBuffM_ReAllocMemReset(int n);
  static ScratchLease<DynamicArray<Interval>> IntrBuffM_ReAllocMemReset(int n);

  Interval CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                              const BaseSegment<T>& edgeSeg) const override;
  Interval CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                               const BaseSegment<T>& edgeSeg) const override;
  bool CalcRailSeg(Container<BaseSegment<T>>& railSegs, DynamicArray<EdgRail<T>>& rails,
                   const Container<Element<T>>& out, const SurfEdgTopo& side) const override;
  void Draw(BaseViewport<T>& vp, bool showIso) const override;
  void AlignSurfOut(Container<Element<T>>& out) const override;

 private:
  // The record of a loop output segment; null for an id the loops lack.
  const OSeg<T>* SegRecord(const BaseSegment<T>& s) const;
  // The surface edge a record's base came from; -1 when unknown.
  int RecordEdge(const OSeg<T>& rec) const;
  // The offset of hole `island` as the loop surface that received it holds
  // it; null when no loop surface did.
  const BaseCurve<T>* HoleLoopOf(Container<Element<T>>& out, int island) const;
  // One run of what is left of island `island`'s edge pieces becomes a
  // strip surface, closed by itself or by the offset loop between its ends.
  void WriteStrip(const Points<T>& pnts, Container<Element<T>>& out, Container<BaseSegment<T>>& run, int island,
                  const std::function<void(FlatSurface<T>*)>& addStrip);
  // The cross segments of a round edge on the side: from the edge outwards,
  // or (towardsEdge) back to it.
  Interval CalcREdgIsoSeg(Container<BaseSegment<T>>& out, const SurfEdgTopo& side, bool towardsEdge) const;

 public:
  CSys<T> frame;
  OLoops<T> oloops;
  Container<BaseSegment<T>> oloopsSegOut;  // owned; emptied slots stay
  DynamicArray<IhSegIntr> oloopsChains;
  // Per surface edge (numbered over all islands): its island and its
  // pieces in the loop output segments.
  DynamicArray<IhSegIntr> elemEdgSegOut;
  // The loop surfaces written, outer ones and holes; the two ranges say
  // which records are which.
  DynamicArray<EIH> oloopsSurOut;
  Interval outerRange{-1, 0};
  Interval holeRange{-1, 0};
  DynamicArray<int> stripSurOut;  // indices in the output elements
};

extern template class FOSur<double>;
extern template class FOSur<float>;
