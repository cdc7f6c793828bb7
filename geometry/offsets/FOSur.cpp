/*
 * Turns the boundary of one surface and the offset distances of its edges into flat output
 * surfaces: loop surfaces bounded by the offset outlines and, on request, strips between those and
 * the old boundary. AllocOLoops builds the loops, AllocOLoopsSegOut exports them,
 * AllocElemEdgSegOut appends the edge pieces to the same segment array, and AllocSurOut consumes
 * both. Segments move between arrays by pointer, and a null slot marks one already used. Segment
 * ids index the offset records, which lead back to the boundary edge. CalcRailSeg and AlignSurfOut
 * read the index ranges that AllocSurOut leaves.
 */
#include "geometry/offsets/FOSur.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"

namespace {

// Two ends name one point: the same point number (0 or more) in the same
// remap state.
template <class T>
bool SamePnt(const PRef<T>& a, const PRef<T>& b) {
  // Without the first test, two ends that have no number yet, both -1 for example, would pass as
  // one point.
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// Null for an index out of range, an empty slot or an element of another type, so callers need a
// single test.
template <class T>
FlatSurface<T>* FlatAt(Container<Element<T>>& out, int i) {
  return i >= 0 && i < out.count ? dynamic_cast<FlatSurface<T>*>(out.items[i]) : nullptr;
}

template <class T>
void Append(Container<BaseSegment<T>>& c, BaseSegment<T>* s, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, s, std::max(1, step));
}

}  // namespace

template <class T>
FOSur<T>::FOSur(const Surface<T>* s) : OSur<T>(s) {
  // A failed calculation may leave the frame half written, so it goes back to the default one.
  if (s && !s->CalcSurfCSys(frame)) frame = CSys<T>();
}

template <class T>
void FOSur<T>::AllocOLoops(NewPntCnt& cnt, const Container<Edge<T>>& edges, const e_OSegExtend& extend, T tol) {
  if (!this->surf) return;
  // A distance that is not a number offsets nothing sensibly: the surface
  // then builds no loops and writes no output at all.
  for (const FwdEdgI& f : this->edgMap) {
    // Edges that are missing from the run or are not offset edges are skipped here; they do not
    // stop the other edges from being offset.
    const auto* e = f.edge >= 0 && f.edge < edges.count ? dynamic_cast<const OEdge<T>*>(edges.items[f.edge]) : nullptr;
    if (!e) continue;
    // Both directions' ranges are clamped to the values that exist, so a range reaching past
    // either end of offVals is checked just where it overlaps.
    for (const Interval& iv : {e->fwdOff, e->revOff})
      for (int i = std::max(0, iv.start); i < iv.start + iv.count && i < e->offVals.count; ++i)
        if (!std::isfinite(e->offVals[i])) return;
  }
  oloops.AllocFromFOsurOEdg(*this->surf, this->edgMap, edges, true, tol, frame);
  oloops.DivideInvOSeg(true, tol);
  oloops.ConnectOSeg(cnt, extend, tol);
}

// Copies the finished loops out of the working data. The chain list is rebuilt, but the segments
// are appended, so chain starts must be shifted to where this batch begins.
template <class T>
void FOSur<T>::AllocOLoopsSegOut(NewPntCnt& cnt) {
  const int room = oloops.data.segs.count;
  auto chainsBuf = IhSegIntrBuffM_ReAllocMemReset(room);
  auto segsBuf = SegBuffM_ReAllocMemReset(room);
  DynamicArray<IhSegIntr>& chains = *chainsBuf;
  Container<BaseSegment<T>>& segs = *segsBuf;
  for (int j = 0; j < oloops.loops.count; ++j) oloops.loops[j].ExportSegOutFast(chains, segs, oloops.data, j);
  oloopsChains.count = 0;
  const int at = oloopsSegOut.count;
  for (int i = 0; i < chains.count; ++i) {
    IhSegIntr c = chains[i];
    // ExportSegOutFast counts from the start of the scratch array. With 7 segments already
    // present, a chain starting at 3 there starts at 10 here.
    c.first += at;
    oloopsChains.Add(c, chains.count);
  }
  // The exported copies become this surface's own; they take point numbers
  // for the control points made by the joining passes.
  oloopsSegOut.ReAllocMem(oloopsSegOut.count + segs.count);
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>* s = segs.items[i];
    // Clearing the slot hands the segment over; otherwise the scratch array and oloopsSegOut would
    // both hold the pointer, and the next reset of the scratch would reach a segment now owned
    // here.
    segs.items[i] = nullptr;
    if (s) s->RefreshNoPnt(cnt);
    Append(oloopsSegOut, s, segs.count);
  }
  segs.count = 0;
}

// Passes the points where offset loops meet unmoved boundary segments on to the shared edges as
// cuts. It reads oloopsChains and oloopsSegOut, so AllocOLoopsSegOut has to run first.
template <class T>
void FOSur<T>::AddSharedCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, T tol) {
  const auto seg = [&](int i) -> BaseSegment<T>* {
    return i >= 0 && i < oloopsSegOut.count ? oloopsSegOut.items[i] : nullptr;
  };
  for (const IhSegIntr& c : oloopsChains) {
    const int n = c.count;
    for (int k = 0; k < n; ++k) {
      BaseSegment<T>* s = seg(c.first + k);
      // The way back to the edge has four steps: the segment's id gives its record, the record's
      // base gives the source segment, that segment's id gives the entry in edgMap, and the entry
      // gives the edge. A broken link at any step skips the segment.
      if (!s || s->id < 0 || s->id >= oloops.data.osegs.count) continue;
      const OSeg<T>& rec = oloops.data.osegs[s->id];
      if (rec.type != OSegType_Base || rec.base < 0 || rec.base >= oloops.data.segs.count) continue;
      const BaseSegment<T>* base = oloops.data.segs.items[rec.base];
      if (!base || base->id < 0 || base->id >= this->edgMap.count) continue;
      const int ei = this->edgMap[base->id].edge;
      if (ei < 0 || ei >= edges.count) continue;
      auto* e = dynamic_cast<OEdge<T>*>(edges.items[ei]);
      if (!e) continue;
      // The neighbours wrap around because a chain is a loop: for n = 4, the segment before k = 0
      // is (0 - 1 + 4) % 4 = 3. In a chain of one segment both neighbours are the segment itself.
      BaseSegment<T>* p = seg(c.first + (k - 1 + n) % n);
      BaseSegment<T>* q = seg(c.first + (k + 1) % n);
      // The neighbour's end at the same joint is offered as a second cut, but just when the edge
      // accepted the segment's own end; the && order matters because AddCuts_FOSUR changes the
      // edge.
      if (s->PC(0).state == 3 && e->AddCuts_FOSUR(cnt, s->PM(0), tol) && p && p->PC(p->Count() - 1).state == 3)
        e->AddCuts_FOSUR(cnt, p->PM(p->Count() - 1), tol);
      const int last = s->Count() - 1;
      if (s->PC(last).state == 3 && e->AddCuts_FOSUR(cnt, s->PM(last), tol) && q && q->PC(0).state == 3)
        e->AddCuts_FOSUR(cnt, q->PM(0), tol);
    }
  }
}


// Null when the id names no record, which callers take as a segment of unknown origin.
template <class T>
const OSeg<T>* FOSur<T>::SegRecord(const BaseSegment<T>& s) const {
  return s.id >= 0 && s.id < oloops.data.osegs.count ? &oloops.data.osegs[s.id] : nullptr;
}

// Gives the boundary edge a record came from, as an index into elemEdgSegOut, or -1. The bound is
// the size of that list, so before AllocElemEdgSegOut has filled it the answer is -1 for every
// record.
template <class T>
int FOSur<T>::RecordEdge(const OSeg<T>& rec) const {
  if (rec.base < 0 || rec.base >= oloops.data.segs.count) return -1;
  const BaseSegment<T>* base = oloops.data.segs.items[rec.base];
  return base && base->id >= 0 && base->id < elemEdgSegOut.count ? base->id : -1;
}

// Appends the output pieces of the boundary edges behind the exported loops and notes the range of
// each edge. The list gets one entry per edgMap entry, even an empty one, so that an edge index
// serves both lists.
template <class T>
void FOSur<T>::AllocElemEdgSegOut(const Container<Edge<T>>& edges) {
  const Surface<T>* s = this->surf;
  elemEdgSegOut.count = 0;
  if (!s) return;
  const int n = this->edgMap.count;
  const auto edgeOf = [&](int i) -> const OEdge<T>* {
    const int e = this->edgMap[i].edge;
    return e >= 0 && e < edges.count ? dynamic_cast<const OEdge<T>*>(edges.items[e]) : nullptr;
  };
  int room = 0;
  for (int i = 0; i < n; ++i) {
    const OEdge<T>* e = edgeOf(i);
    room += std::max(1, e ? e->segsOut.count : 0);
  }
  oloopsSegOut.ReAllocMem(oloopsSegOut.count + room);
  elemEdgSegOut.ReAllocMem(n);
  for (int i = 0; i < n; ++i) {
    IhSegIntr r;
    r.island = s->CalcElemEdgEtp(i).ih;
    r.first = oloopsSegOut.count;
    r.count = 0;
    // An edge the run lacks has no pieces; a loop that runs along it cannot
    // be closed and is not written.
    if (const OEdge<T>* e = edgeOf(i)) {
      // The pieces are requested in the direction in which this surface runs along the edge, so
      // that those of successive edges can follow one another around the boundary.
      const Interval iv = e->CalcSegOut(oloopsSegOut, this->edgMap[i].rev ? e_Rev : e_Fwd);
      r.first = iv.start;
      r.count = iv.count;
    }
    elemEdgSegOut.Add(r, n);
  }
}

template <class T>
void FOSur<T>::AllocSurOut(const Points<T>& pnts, Container<Element<T>>& out, const Container<Edge<T>>& edges,
                           bool strips, int growth) {
  // Without offset loops (no surface, no boundary, or distances that could
  // not be used) the surface has no output.
  if (oloops.loops.count == 0) return;
  // Loop surfaces come first because they take the edge pieces they run along; the strips are then
  // built from the pieces left over. Swapping the two steps would leave the loops without those
  // pieces.
  for (int c = 0; c < oloopsChains.count; ++c) AllocSurOutOloop(pnts, out, edges, c, growth);
  if (strips) AllocSurOutElemEdg(pnts, out, edges, growth);
}

// Closes one chain into a loop surface or into a hole of the outer one. Unmoved segments are
// replaced by the edge's own pieces, so that the result has the same cuts as the shared edge.
// Outer chains have to come before hole chains, since a hole needs a finished outer surface to go
// into.
template <class T>
void FOSur<T>::AllocSurOutOloop(const Points<T>& pnts, Container<Element<T>>& out, const Container<Edge<T>>&,
                                int chain, int growth) {
  const Surface<T>* surface = this->surf;
  if (!surface || chain < 0 || chain >= oloopsChains.count) return;
  const IhSegIntr r = oloopsChains[chain];
  if (r.count <= 0 || r.first < 0 || r.first + r.count > oloopsSegOut.count) return;

  // First every unmoved segment's edge pieces are located; a chain that
  // misses one is left exactly as it is, so its pieces stay for the strips.
  DynamicArray<Interval> pieces;
  pieces.ReAllocMem(r.count);
  for (int k = 0; k < r.count; ++k) {
    const BaseSegment<T>* s = oloopsSegOut.items[r.first + k];
    // A start of -1 marks a segment that is copied as it is; the later loops test this mark to
    // tell moved segments from unmoved ones.
    Interval iv(-1, 0);
    if (s && s->Count() > 0) {
      const OSeg<T>* rec = SegRecord(*s);
      if (!rec) return;
      if (rec->type == OSegType_Base) {
        const int e = RecordEdge(*rec);
        if (e < 0) return;
        const IhSegIntr& ep = elemEdgSegOut[e];
        // The search stays inside the pieces of that one edge and looks for the run that begins
        // and ends at the segment's own end points.
        iv = BaseSegment<T>::FindChunk(oloopsSegOut, Interval(ep.first, ep.count), s->PC(0), s->PC(s->Count() - 1));
        if (iv.start < 0 || iv.count <= 0) return;
      }
    }
    pieces.Add(iv, r.count);
  }

  // Pieces taken from the edges: where they came from, their place in the
  // scratch and their own id, so that a chain that does not close can give
  // them back.
  struct Taken {
    int slot, at, id;
  };
  std::vector<Taken> taken;
  auto buf = SegBuffM_ReAllocMemReset(oloopsSegOut.count);
  for (int k = 0; k < r.count; ++k) {
    const BaseSegment<T>* s = oloopsSegOut.items[r.first + k];
    if (!s || s->Count() <= 0) continue;
    const Interval iv = pieces[k];
    if (iv.start < 0) {
      BaseSegment<T>* c = s->Clone();
      if (!c) continue;
      c->id = s->id;
      Append(*buf, c, oloopsSegOut.count);
      continue;
    }
    for (int j = iv.start; j < iv.start + iv.count; ++j) {
      BaseSegment<T>* p = oloopsSegOut.items[j];
      if (!p) continue;
      oloopsSegOut.items[j] = nullptr;
      taken.push_back({j, buf->count, p->id});
      // The piece takes the id of the segment it replaces, so that SegRecord still finds the
      // offset record from the finished curve. The old id is kept in taken in case the piece has
      // to go back.
      p->id = s->id;
      Append(*buf, p, oloopsSegOut.count);
    }
  }

  // Joints must agree on their point numbers before the closing tests below can compare them. For
  // a hole, the count is tested first, so outerRange.start is read just when exactly one outer
  // record exists.
  BaseSegment<T>::ChangeCpNewPntConnected(*buf);
  if (buf->count == 0 || !BaseSegment<T>::IsClosedLocked(*buf) || !BaseSegment<T>::IsConnectedPnt(*buf, false) ||
      (r.island != 0 && (outerRange.count != 1 || !FlatAt(out, oloopsSurOut[outerRange.start].elem)))) {
    // Nothing is written: the edge pieces go back where they were, for the
    // strips.
    for (const Taken& t : taken) {
      BaseSegment<T>* p = buf->items[t.at];
      // The slot is cleared before the reset below, which then drops the copies alone and not the
      // pieces that were returned.
      buf->items[t.at] = nullptr;
      p->id = t.id;
      oloopsSegOut.items[t.slot] = p;
    }
    buf->Reset();
    return;
  }
  // The unmoved segments gave way to the edge pieces.
  for (int k = 0; k < r.count; ++k) {
    // Emptied slots stay in place, so the ranges stored in oloopsChains keep their meaning;
    // CalcOloopsOutChunk steps over the nulls.
    if (pieces[k].start < 0) continue;
    delete oloopsSegOut.items[r.first + k];
    oloopsSegOut.items[r.first + k] = nullptr;
  }

  if (r.island == 0) {
    // The start is set with the first outer surface and the count grows from there, so the outer
    // records must lie next to each other in oloopsSurOut. The hole range below follows the same
    // rule.
    if (outerRange.count == 0) outerRange.start = oloopsSurOut.count;
    auto* fs = new FlatSurface<T>(pnts, new NurbsCurve<T>(pnts, *buf, true), surface->Orient());
    fs->pol = surface->pol;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(fs), std::max(1, growth));
    ++outerRange.count;
    oloopsSurOut.Add(EIH{out.count - 1, 0}, std::max(1, oloopsChains.count));
    return;
  }
  // A hole goes into the one outer surface; with none, or with the outer
  // boundary split into several, there is no telling which it belongs to.
  FlatSurface<T>* outer = FlatAt(out, oloopsSurOut[outerRange.start].elem);
  if (holeRange.count == 0) holeRange.start = oloopsSurOut.count;
  outer->loops.items = MoveItemToCont(outer->loops.items, outer->loops.count, outer->loops.capacity,
                                      static_cast<BaseCurve<T>*>(new NurbsCurve<T>(pnts, *buf, true)),
                                      std::max(1, oloopsChains.count));
  ++holeRange.count;
  oloopsSurOut.Add(EIH{oloopsSurOut[outerRange.start].elem, r.island}, std::max(1, surface->IhCount()));
}

// Builds the strips from the edge pieces that no loop surface took. Pieces are gathered island by
// island, split into unbroken runs, and each run goes to WriteStrip.
template <class T>
void FOSur<T>::AllocSurOutElemEdg(const Points<T>& pnts, Container<Element<T>>& out, const Container<Edge<T>>&,
                                  int growth) {
  const Surface<T>* surface = this->surf;
  if (!surface) return;
  const int step = std::max(1, growth);
  const auto addStrip = [&](FlatSurface<T>* fs) {
    fs->pol = surface->pol;
    out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(fs), step);
    // The index is noted so that AlignSurfOut can find the strip later.
    stripSurOut.Add(out.count - 1, 4);
  };
  auto gathered = SegBuffM_ReAllocMemReset(oloopsSegOut.count);
  const int n = elemEdgSegOut.count;
  for (int i = 0; i < n; ++i) {
    const IhSegIntr ep = elemEdgSegOut[i];
    if (ep.count > 0 && ep.first >= 0 && ep.first + ep.count <= oloopsSegOut.count)
      oloopsSegOut.ExcludeIntr(*gathered, Interval(ep.first, ep.count));
    // Edges of one island are adjacent in the list, so gathering continues until the next entry
    // belongs to another island or the list ends.
    if (i + 1 < n && elemEdgSegOut[i + 1].island == ep.island) continue;

    const int island = ep.island;
    auto chunks = IntrBuffM_ReAllocMemReset(4);
    CalcChunksOfSegBuff(*chunks, *gathered);
    for (const Interval& chunk : *chunks) {
      // The gathered pieces and the current run are in use at the same time, which is why they
      // come from two different scratch arrays.
      auto run = ChunkBuffM_ReAllocMemReset(chunk.count + 4);
      gathered->ExcludeIntr(*run, chunk);
      WriteStrip(pnts, out, *run, island, addStrip);
      run->Reset();
    }
    gathered->Reset();
  }
}

// Makes one strip from a run of boundary pieces. A run that closes on itself is a whole boundary
// and is paired with the offset outline as a band; an open run is closed by walking back along the
// offset loop between its two ends.
template <class T>
void FOSur<T>::WriteStrip(const Points<T>& pnts, Container<Element<T>>& out, Container<BaseSegment<T>>& run,
                          int island, const std::function<void(FlatSurface<T>*)>& addStrip) {
  const Surface<T>* surface = this->surf;
  if (run.count == 0) return;

  const BaseSegment<T>* first = run.items[0];
  const BaseSegment<T>* last = run.items[run.count - 1];
  if (!first || !last || first->Count() <= 0 || last->Count() <= 0) return;
  const PRef<T>& a = first->PC(0);
  const PRef<T>& b = last->PC(last->Count() - 1);
  // A single closed segment is tested by its flag, and longer runs by whether the last end meets
  // the first start.
  const bool closes = (run.count == 1 && first->closed) || SamePnt(a, b);
  if (closes) {
    BaseSegment<T>::ChangeCpNewPntConnected(run);
    auto* curve = new NurbsCurve<T>(pnts, run, true);
    if (island == 0) {
      // Every outer edge moved: the strip is the band between the
      // boundary and the outer loop surfaces, which become its holes.
      auto* fs = new FlatSurface<T>(pnts, curve, surface->Orient());
      for (int k = outerRange.start; outerRange.count > 0 && k < outerRange.start + outerRange.count; ++k) {
        const FlatSurface<T>* ls = FlatAt(out, oloopsSurOut[k].elem);
        const BaseCurve<T>* lc = ls ? ls->Loop(0) : nullptr;
        if (!lc) continue;
        // The loop surface keeps its own curve, so the band gets a copy, turned because the same
        // outline now bounds a hole instead of an outside.
        auto* hole = dynamic_cast<BaseCurve<T>*>(lc->Clone(pnts));
        if (!hole) continue;
        hole->FlipNorm();
        fs->loops.items = MoveItemToCont(fs->loops.items, fs->loops.count, fs->loops.capacity, hole,
                                         std::max(1, outerRange.count));
      }
      addStrip(fs);
      return;
    }
    // For a hole the roles swap: the offset outline is the outside of the band and the old hole
    // boundary is its hole. If no offset outline was written there is no band, and the curve,
    // which nothing has taken yet, is deleted.
    const BaseCurve<T>* offsetHole = HoleLoopOf(out, island);
    if (!offsetHole) {
      delete curve;
      return;
    }
    auto* outerCurve = dynamic_cast<BaseCurve<T>*>(offsetHole->Clone(pnts));
    if (!outerCurve) {
      delete curve;
      return;
    }
    outerCurve->FlipNorm();
    auto* fs = new FlatSurface<T>(pnts, outerCurve, surface->Orient());
    fs->loops.items = MoveItemToCont(fs->loops.items, fs->loops.count, fs->loops.capacity,
                                     static_cast<BaseCurve<T>*>(curve), 1);
    addStrip(fs);
    return;
  }
  DynamicArray<int> path;
  // The path runs from a to b, the same way as the run.
  if (!CalcOloopsOutChunk(path, a, b)) return;
  // The run ends at b, so the path is added from its last segment to its first, each one reversed,
  // which leads from b back to a. Clearing the slots removes these segments from the chain, so a
  // later strip cannot use them again.
  for (int k = path.count - 1; k >= 0; --k) {
    BaseSegment<T>* s = oloopsSegOut.items[path[k]];
    if (!s) continue;
    oloopsSegOut.items[path[k]] = nullptr;
    s->Reverse();
    Append(run, s, path.count);
  }
  BaseSegment<T>::ChangeCpNewPntConnected(run);
  if (run.count == 0 || !BaseSegment<T>::IsClosedLocked(run) || !BaseSegment<T>::IsConnectedPnt(run, false))
    return;
  addStrip(new FlatSurface<T>(pnts, new NurbsCurve<T>(pnts, run, true), surface->Orient()));
}

// Finds the offset outline of an island among the loops of the surface that received it, or null
// when none was written.
template <class T>
const BaseCurve<T>* FOSur<T>::HoleLoopOf(Container<Element<T>>& out, int island) const {
  if (holeRange.count <= 0 || holeRange.start < 0) return nullptr;
  for (int k = holeRange.start; k < holeRange.start + holeRange.count && k < oloopsSurOut.count; ++k) {
    if (oloopsSurOut[k].island != island) continue;
    // The holes of a loop surface follow its outer curve in the order
    // their records were written.
    int loop = 1;
    // Loop 0 is the outer curve, so counting starts at 1 and adds one for each earlier hole on the
    // same surface. The third hole record of a surface therefore gives loop 3. Adding loops in
    // another order would break this.
    for (int j = holeRange.start; j < k; ++j)
      if (oloopsSurOut[j].elem == oloopsSurOut[k].elem) ++loop;
    const FlatSurface<T>* fs = FlatAt(out, oloopsSurOut[k].elem);
    return fs && loop < fs->loops.count ? fs->loops.items[loop] : nullptr;
  }
  return nullptr;
}

// Splits a closed ring of slots into runs without nulls. A run may pass the end of the array and
// go on at index 0, so a start plus a length can exceed the count.
template <class T>
void FOSur<T>::CalcChunksOfSegBuff(DynamicArray<Interval>& chunks, const Container<BaseSegment<T>>& segs) {
  chunks.count = 0;
  const int n = segs.count;
  if (n <= 0) return;
  bool anyEmpty = false;
  for (int i = 0; i < n; ++i)
    if (!segs.items[i]) anyEmpty = true;
  // A full ring has no slot that follows a null, so the search below would find no start; it is
  // returned whole instead.
  if (!anyEmpty) {
    chunks.Add(Interval(0, n), 4);
    return;
  }
  for (int i = 0; i < n; ++i) {
    // A run starts at a filled slot whose predecessor is empty. For A, null, B, C, slot 0 is no
    // start because C precedes it; slot 2 is, and the count passes B, C and A, which gives (2, 3).
    if (!segs.items[i] || segs.items[(i - 1 + n) % n]) continue;
    int len = 0;
    while (len < n && segs.items[(i + len) % n]) ++len;
    chunks.Add(Interval(i, len), 4);
  }
}

// Collects the slots of the offset segments that lead from point a to point b in chain direction.
// False means that no chain has a segment starting at a and one ending at b.
template <class T>
bool FOSur<T>::CalcOloopsOutChunk(DynamicArray<int>& idx, const PRef<T>& a, const PRef<T>& b) const {
  idx.count = 0;
  for (const IhSegIntr& c : oloopsChains) {
    if (c.count <= 0 || c.first < 0 || c.first + c.count > oloopsSegOut.count) continue;
    // Both ends must lie on the same chain: a path does not jump from one
    // offset loop to another.
    int pa = -1, pb = -1;
    for (int k = 0; k < c.count; ++k) {
      const BaseSegment<T>* s = oloopsSegOut.items[c.first + k];
      if (!s || s->Count() <= 0) continue;
      if (SamePnt(s->PC(0), a)) pa = k;
      if (SamePnt(s->PC(s->Count() - 1), b)) pb = k;
    }
    if (pa < 0 || pb < 0) continue;
    idx.ReAllocMem(c.count);
    for (int step = 0; step < c.count; ++step) {
      // The walk wraps: with 5 segments, pa = 3 and pb = 1, it visits 3, 4, 0 and 1.
      const int k = (pa + step) % c.count;
      if (oloopsSegOut.items[c.first + k]) idx.Add(c.first + k, c.count);
      if (k == pb) break;
    }
    return true;
  }
  return false;
}

namespace {

template <class A>
struct FOSurScratch {
  A array;
  bool inUse = false;
};

template <class X>
void Empty(Container<X>& a) {
  a.Reset();
}
template <class X>
void Empty(DynamicArray<X>& a) {
  // These arrays hold plain values, so dropping the count is enough and the storage is kept for
  // the next use.
  a.count = 0;
}

// The thread's array s, emptied, with room for n items.
template <class A>
ScratchLease<A> LeaseEmptied(FOSurScratch<A>& s, int n) {
  return {s.array, s.inUse, [n](A& a) {
            Empty(a);
            a.ReAllocMem(n);
          }};
}

}  // namespace

template <class T>
ScratchLease<Container<BaseSegment<T>>> FOSur<T>::SegBuffM_ReAllocMemReset(int n) {
  // The static belongs to this one function, so each thread has a separate array per coordinate
  // type, distinct from the one in ChunkBuffM_ReAllocMemReset.
  thread_local FOSurScratch<Container<BaseSegment<T>>> s;
  return LeaseEmptied(s, n);
}

template <class T>
ScratchLease<Container<BaseSegment<T>>> FOSur<T>::ChunkBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<Container<BaseSegment<T>>> s;
  return LeaseEmptied(s, n);
}

template <class T>
ScratchLease<DynamicArray<IhSegIntr>> FOSur<T>::IhSegIntrBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<DynamicArray<IhSegIntr>> s;
  return LeaseEmptied(s, n);
}

template <class T>
ScratchLease<DynamicArray<Interval>> FOSur<T>::IntrBuffM_ReAllocMemReset(int n) {
  thread_local FOSurScratch<DynamicArray<Interval>> s;
  return LeaseEmptied(s, n);
}

// Adds one straight line per edge point, running across the surface at right angles to the edge
// tangent. The returned range is empty when nothing could be built and shorter than the point
// count when some tangents fail.
template <class T>
Interval FOSur<T>::CalcREdgIsoSeg(Container<BaseSegment<T>>& out, const SurfEdgTopo& side, bool towardsEdge) const {
  const Interval none(out.count, 0);
  const Surface<T>* s = this->surf;
  if (!s) return none;
  const EdgTopo e{side.elem, side.ih, side.edg};
  const int n = s->EdgPntCount(e);
  const int m = s->EdgPntTpCount(e);
  const bool same = s->Orient() == side.dir;
  out.ReAllocMem(out.count + std::max(0, n));
  Vec3<T> normal;
  if (m <= 0 || n <= 0 || !s->CalcSurfNorm(normal)) return none;
  // Two points inside the box are at most its diagonal apart, so a line of this length from an
  // edge point reaches past the far side of the surface.
  const T reach = s->box.isSet ? (s->box.max - s->box.min).Len() : T(0);
  const int first = out.count;
  for (int i = 0; i < m; ++i) {
    const int k = same ? i : n - 1 - i;
    PntTopo pt;
    pt.elem = side.elem;
    pt.ih = side.ih;
    pt.edg = side.edg;
    // Counting down can leave the range 0 to m - 1, so the index is wrapped, negative values
    // included. With n = 5 and m = 4, the reversed walk has k = 4, 3, 2, 1 and visits points 0, 3,
    // 2, 1.
    pt.pnt = ((k % m) + m) % m;
    BRay<T> ray;
    if (!s->CalcEdgIsoTan(ray, pt)) continue;
    const Vec3<T> tan = same ? ray.dir : -ray.dir;
    // Seen from the other side, both the tangent's sign and the order of the cross product change.
    // The two cancel, so the lines cross the surface the same way for either value of the side's
    // direction.
    const Vec3<T> dir = (side.dir == 1 ? CrossRight(tan, normal) : CrossRight(normal, tan)).Unit();
    const Vec3<T> far = ray.origin + dir * reach;
    auto* line = towardsEdge ? new LineSegment<T>(far, ray.origin) : new LineSegment<T>(ray.origin, far);
    Append(out, static_cast<BaseSegment<T>*>(line), std::max(1, n));
  }
  return Interval(first, out.count - first);
}

// The lines start on the edge here and end on it in the right-hand variant; the neighbouring
// segment has no influence on either.
template <class T>
Interval FOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                      const BaseSegment<T>&) const {
  return CalcREdgIsoSeg(out, side, false);
}

template <class T>
Interval FOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                       const BaseSegment<T>&) const {
  return CalcREdgIsoSeg(out, side, true);
}

// Copies the offset segments that came from one boundary edge out of the finished loop surface,
// with a rail entry for each. False means that the side or its loop surface does not exist; true
// with nothing added means that the edge has no offset segment there.
template <class T>
bool FOSur<T>::CalcRailSeg(Container<BaseSegment<T>>& railSegs, DynamicArray<EdgRail<T>>& rails,
                           const Container<Element<T>>& out, const SurfEdgTopo& side) const {
  const Surface<T>* s = this->surf;
  if (!s || side.ih < 0 || side.ih >= s->IhCount()) return false;
  int edge = side.edg;
  // Base segments carry an edge number that runs through all islands. With 4 edges on island 0 and
  // 3 on island 1, edge 2 of island 1 is number 6.
  for (int j = 0; j < side.ih; ++j) edge += s->EdgCount(j);
  if (side.edg < 0 || side.edg >= s->EdgCount(side.ih)) return false;

  // The loop surface the side's island went into: its outer surface, or,
  // for a hole, the surface that received the hole's offset.
  int elem = -1;
  for (int k = outerRange.start; outerRange.count > 0 && k < outerRange.start + outerRange.count; ++k)
    if (oloopsSurOut[k].island == side.ih) elem = oloopsSurOut[k].elem;
  if (elem < 0)
    for (int k = holeRange.start; holeRange.count > 0 && k < holeRange.start + holeRange.count; ++k)
      if (oloopsSurOut[k].island == side.ih) elem = oloopsSurOut[k].elem;
  if (elem < 0 || elem >= out.count || !out.items[elem]) return false;
  const Element<T>& ls = *out.items[elem];

  const int segFirst = railSegs.count;
  const int railFirst = rails.count;
  const int records = oloops.data.osegs.count;
  EdgTopo walk{elem, 0, 0};
  const auto* surfOut = dynamic_cast<const Surface<T>*>(&ls);
  if (!surfOut || surfOut->EdgCount(0) <= 0) return true;
  do {
    const BaseSegment<T>* seg = ls.EdgSeg(walk);
    // In a do-while, continue still evaluates the condition, so a skipped segment moves the walk
    // on as well.
    if (!seg) continue;
    const OSeg<T>* rec = SegRecord(*seg);
    if (!rec || rec->type != OSegType_Offset) continue;
    // A divided record answers for the edge of the record it came from;
    // the walk up is bounded so that a bad parent link cannot loop.
    const OSeg<T>* root = rec;
    for (int guard = 0; root->parent >= 0 && root->parent < records && guard < records; ++guard)
      root = &oloops.data.osegs[root->parent];
    if (root->base < 0 || root->base >= oloops.data.segs.count || !oloops.data.segs.items[root->base] ||
        oloops.data.segs.items[root->base]->id != edge)
      continue;
    BaseSegment<T>* c = seg->Clone();
    if (!c) continue;
    Append(railSegs, c, 4);
    EdgRail<T> rail;
    rail.seg = railSegs.count - 1;
    rail.surfEdg = SurfEdgTopo{elem, walk.ih, walk.edg, side.dir};
    rail.surfType = ElemType_FlatSurface;
    rails.Add(rail, 4);
  } while (ls.IterElemEdgFwd(walk));
  const int added = railSegs.count - segFirst;
  if (added > 0 && s->Orient() != side.dir) {
    // Seen from the other side the rails run the other way: the order and
    // every segment turn, each rail keeping its own segment.
    for (int j = 0; j < added / 2; ++j) {
      // Segments and rails were appended in pairs, so swapping both lists alike keeps them
      // matched. The stored segment numbers still name the old places and are rewritten in the
      // loop below.
      std::swap(railSegs.items[segFirst + j], railSegs.items[segFirst + added - 1 - j]);
      std::swap(rails[railFirst + j], rails[railFirst + added - 1 - j]);
    }
    for (int j = 0; j < added; ++j) {
      railSegs.items[segFirst + j]->Reverse();
      rails[railFirst + j].seg = segFirst + j;
    }
  }
  return true;
}

template <class T>
void FOSur<T>::Draw(BaseViewport<T>& vp, bool showIso) const {
  if (showIso) oloops.DrawIsoOffset(vp);
}

// Turns the loop surfaces and strips to the normal of the source surface. It relies on the indices
// noted by AllocSurOut, so the elements in out must not have been reordered since.
template <class T>
void FOSur<T>::AlignSurfOut(Container<Element<T>>& out) const {
  Vec3<T> normal;
  if (!this->surf || !this->surf->CalcSurfNorm(normal)) return;
  const auto align = [&](int i) {
    if (i < 0 || i >= out.count) return;
    if (auto* fs = dynamic_cast<Surface<T>*>(out.items[i])) fs->AlignNorm(normal);
  };
  // Hole records name the outer surface that holds them, which its own
  // record already aligns.
  for (int k = outerRange.start; outerRange.count > 0 && k < outerRange.start + outerRange.count; ++k)
    align(oloopsSurOut[k].elem);
  for (int i : stripSurOut) align(i);
}

// The template bodies are visible just in this source file, so code elsewhere can link against
// these two coordinate types.
template class FOSur<double>;
template class FOSur<float>;
