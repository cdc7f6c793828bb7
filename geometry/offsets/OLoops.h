#pragma once
// The planar offset of loops of curve segments. OLoops<T> is the set of
// offset loops of one run; OffsetLoop<T> is one loop of it: the chain (open)
// or ring (closed) of OSeg<T> records made from one loop of base segments,
// with the coordinate system in whose XY plane the offset is computed. All
// loops of a set keep their records, segments, cut lists and iso records in
// one shared store, OLoopData<T>, and address them by index.
//
// A run builds the loops, divides the records whose offset folded back until
// none does, joins the offset segments of each loop (bridges, extensions,
// crops), finds where they cross and keeps the parts on the loop's side, and
// exports the result in world coordinates, as curves or as chains.

#include <cstdint>
#include <memory>

#include "cells/values/EnumCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/offsets/OSeg.h"

template <class T>
class Loops;
template <class T>
class SegCutEdg;
template <class T>
class CutStore;
template <class T>
struct OLoopStore;
template <class T>
class Element;
template <class T>
class Points;
template <class T>
class BaseViewport;
struct NewPntCnt;
struct FwdEdgI;
template <class T>
class Surface;
template <class T>
class Edge;

// The side option (ec_OSide of the option cells) says which sides of the
// edge loops are offset: 0 the values as they fall (an island inwards by its
// negative values, a hole outwards by its positive ones), 1 both sides of an
// open loop by the values' size.

template <class T>
struct OLoopData {
  ObjectArray<OSeg<T>> osegs;        // all records of all loops
  Container<BaseSegment<T>> segs;    // base, offset, joining and trimmed segments (owned)
  std::unique_ptr<CutStore<T>> cutStore;  // the cut lists' cuts, made with the first list
  Container<SegCutEdg<T>> cuts;           // one cut list per record with an offset (held in store)
  DynamicArray<OIso<T>> isos;
  // What the joining passes make in numbers, held in blocks rather than
  // one allocation each: the cut lists that cuts names, and the trimmed
  // pieces (kept parts of the offset segments) that a record's trimFirst
  // and trimCount index.
  std::unique_ptr<OLoopStore<T>> store;
  // The tolerance of the last joining passes: the export drops rings
  // thinner than it.
  T tol = T(0);

  OLoopData();
  ~OLoopData();
  OLoopData(const OLoopData&) = delete;
  OLoopData& operator=(const OLoopData&) = delete;
};

// One exported chain of segments.
struct IhSegIntr {
  std::int32_t island = -1;  // the loop's index
  std::int32_t first = -1;   // the chain's first segment in the output
  std::int32_t count = 0;
};

template <class T>
struct OffsetLoop {
  CSys<T> cs;
  bool closed = false;
  std::int32_t first = -1;

  // The loop of the pieces of edge loop loopIndex (an open loop: its
  // outward half), each offset by its branch's values (one per distinct
  // control point) transformed by mode.
  void AllocFromLoop(OLoopData<T>& d, const ArrIntrArr<T>& values, const Loops<T>& loops, int loopIndex, bool fixTan,
                     const e_OIso& mode, T tol, const CSys<T>& cs);
  // The loop of two records, a then b, offset by offA and offB.
  void AllocFrom2Seg(OLoopData<T>& d, const BaseSegment<T>& a, const BaseSegment<T>& b, T offA, T offB, T tol,
                     const CSys<T>& cs);
  // The ring of one boundary loop of a flat surface (orientation orient)
  // whose edges are offset edges: refs are the loop's edge references. Each
  // edge is offset by the distances of the side the surface sees; a
  // reference to a missing edge, or to one that carries no offset, gives no
  // record.
  void AllocFromFSur(OLoopData<T>& d, const IntrArr<FwdEdgI, DynamicArray<FwdEdgI>>& refs, const e_CwAcw& orient,
                     const Container<Edge<T>>& edges, bool fixTan, T tol, const CSys<T>& cs);
  // Divides the loop's failed records; {records before, records added}.
  Interval DivInvOSeg(OLoopData<T>& d);

  // The joining passes: join consecutive offsets, find their crossings,
  // keep the parts on the loop's side.
  void ConnectOSeg(NewPntCnt& cnt, OLoopData<T>& d, e_OSegExtend mode, T tol);
  void IntersectOSeg(NewPntCnt& cnt, OLoopData<T>& d, T tol);
  // Every offset piece is divided at all its crossings; the parts that come
  // nearer to the loop's bases than their offsets (less tol) go, and the
  // ends of the parts that stay name their places' points.
  void TrimOSeg(OLoopData<T>& d, T tol);

  // Records in the loop's chain, and the sum of their failed parts.
  int RecordCount(const ObjectArray<OSeg<T>>& osegs) const;
  int InvDivCount(const ObjectArray<OSeg<T>>& osegs) const;

  int CalcFinalSegCount(const ObjectArray<OSeg<T>>& osegs, bool connectOpen) const;
  // Curves on points appended to out (growth as capacity step). With
  // connectOpen an open loop gets lines from the base's ends to the
  // offset's; with skipBase records without an offset of their own give
  // nothing.
  void ExportCursOut(const Points<T>& points, Container<Element<T>>& out, const OLoopData<T>& d, bool connectOpen,
                     bool skipBase, int growth) const;
  // Chains of segments moved to the end of out, one IhSegIntr each; every
  // segment's id is the index of the record it came from.
  void ExportSegOutFast(DynamicArray<IhSegIntr>& chains, Container<BaseSegment<T>>& out, const OLoopData<T>& d,
                        int loopIndex) const;

  // This thread's segment buffer, emptied, with room for n.
  static ScratchLease<Container<BaseSegment<T>>> SegBuffM_ReAllocMemReset(int n);
};

template <class T>
class OLoops {
 public:
  ObjectArray<OffsetLoop<T>> loops;
  OLoopData<T> data;

  OLoops() = default;
  // The two-segment set, built, divided and joined (stretching line ends).
  OLoops(NewPntCnt& cnt, const BaseSegment<T>& a, const BaseSegment<T>& b, T offA, T offB, T tol,
         const CSys<T>& cs);

  void AllocFrom2Seg(const BaseSegment<T>& a, const BaseSegment<T>& b, T offA, T offB, T tol, const CSys<T>& cs);
  // One loop per open loop (two with side 1), island and hole of loops, in
  // that order; values: per branch id the branch's offset values. A loop
  // that gets no record leaves no trace.
  void AllocFromLoops(const Loops<T>& loops, const ArrIntrArr<T>& values, const ec_OSide& side, bool fixTan, T tol,
                      const CSys<T>& cs);

  // One loop per boundary loop of the flat surface s; edgeRefs are its
  // edge references, loop after loop. Loop j is boundary loop j, even when
  // it gets no record, so the loops keep the surface's island numbers.
  void AllocFromFOsurOEdg(const Surface<T>& s, const DynamicArray<FwdEdgI>& edgeRefs, const Container<Edge<T>>& edges,
                          bool fixTan, T tol, const CSys<T>& cs);

  // Divides failed records until none fails. A record whose division yields
  // nothing stops counting as failed, and the pass gives up after 64 rounds,
  // so it always ends.
  void DivideInvOSeg(bool fixTan, T tol);
  void ConnectOSeg(NewPntCnt& cnt, e_OSegExtend mode, T tol);

  int CaclOloopsOSegCount() const;
  int CalcInvOSegDivCnt() const;

  void ExportCursOut(const Points<T>& points, Container<Element<T>>& out, bool connectOpen, bool skipBase) const;
  void DrawIsoOffset(BaseViewport<T>& vp) const;
};
