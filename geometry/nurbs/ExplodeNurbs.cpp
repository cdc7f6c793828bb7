/*
 * Separates the elements of a NURBS object by giving them their own copies of shared points, in
 * two stages. AllocExplode first decides the split: ExplodeSur and ExplodeCurveFnc append elements
 * that still hold input point numbers, and the ExplRemap records which topology entry each
 * reference stems from and which new point that entry gets. RemapExplPnts then creates the
 * result's points and rewrites the references. It walks them in the order they were recorded, so
 * elements and refCorn must be appended in step. The finished ExplRemap stays in split, where Draw
 * reads its use counts.
 */
#include "geometry/nurbs/ExplodeNurbs.h"

#include <cstdio>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/JoinOpt.h"

namespace {

constexpr f_Elem kSurfMask = 0xFC;

// Relies on the surface kinds lying side by side in the enumeration; AllocExplode takes types
// below ElemType_Triangle for curves.
bool IsSurfType(int type) { return type >= ElemType_Triangle && type <= ElemType_NurbsSurface; }

// The fields of ExplodeOpt, by position.
enum { kExplCur, kExplCurTo, kExplSur };

// A field that is missing or no plain Tag reads as 0, the same as a switch turned off.
int OptInt(const ExplodeOpt& o, int field) {
  const BTag* tag = o.TagAt(field);
  return tag && tag->IsTag() ? static_cast<const Tag*>(tag)->Int() : 0;
}

// Null when the field holds no ec_ExplCurTo; AllocExplode then adds no curve to the result.
const ec_ExplCurTo* OptMode(const ExplodeOpt& o) {
  const BTag* tag = o.TagAt(kExplCurTo);
  return tag ? dynamic_cast<const ec_ExplCurTo*>(tag->Get()) : nullptr;
}

// The low two bits (3) select curves, the other six (252) surfaces. Curves alone give 255 - 252 =
// 3, surfaces alone 255 - 3 = 252, both 255, and neither 0, which EtpNurbs gets as "every
// element".
f_Elem FilterOf(const ExplodeOpt& o) {
  return 255 - 252 * (OptInt(o, kExplSur) == 0) - 3 * (OptInt(o, kExplCur) == 0);
}

// The calling thread's work list of ExplodeSurPnt (topology entries).
DynamicArray<int>& WorkBuffM_Reset() {
  // The next call on this thread empties the same buffer, so a caller must be done with its list
  // before anything calls this again.
  thread_local DynamicArray<int> buffer;
  buffer.Reset();
  return buffer;
}

}  // namespace

// ------------------------------------------------------------- ExplRemap

template <class T>
ExplRemap<T>::ExplRemap(Points<T>& dst, const Points<T>& src, const Container<Element<T>>& elems)
    : Remap<T>(dst, src, 2) {
  // The -1 in cornPnt is how ExplodeSurPnt recognises an entry that has no new point yet.
  useCnt.ReAlloc(src.pnt.count);
  for (int& c : useCnt) c = 0;
  cornPnt.ReAlloc(src.topo.count);
  for (int& c : cornPnt) c = -1;
  // Reserves one slot per input reference. Both lists still count as empty afterwards, so the
  // first AddNewPnt answers 0.
  int refs = 0;
  for (int i = 0; i < elems.count; ++i)
    if (elems.items[i]) refs += elems.items[i]->CalcPRefCount();
  newSrc.ReAllocMem(refs);
  refCorn.ReAllocMem(refs);
}

template <class T>
ExplRemap<T>::~ExplRemap() = default;

// The answer is a position in newSrc; RemapExplPnts turns it into a result index through newIdx. A
// p out of range still takes a number but raises no use count, and its newIdx becomes -1.
template <class T>
int ExplRemap<T>::AddNewPnt(int p) {
  const int n = newSrc.count;
  newSrc.Add(p, 64);
  if (p >= 0 && p < useCnt.count) ++useCnt.items[p];
  return n;
}

// Works in two passes: the first makes one result point per entry of newSrc, the second re-points
// the references. All new points must exist before the second pass looks them up.
template <class T>
void ExplRemap<T>::RemapExplPnts(Container<Element<T>>& result) {
  Points<T>& dst = *this->dst;
  const Points<T>& src = *this->src;
  newIdx.ReAlloc(newSrc.count);
  for (int n = 0; n < newSrc.count; ++n) {
    const int a = newSrc.items[n];
    newIdx.items[n] = -1;
    if (a < 0 || a >= src.pnt.count || a >= this->table.count) continue;
    // The base class table tells whether input point a was copied before. If a was split in two,
    // its first new point is made by RemapOldPntFast and its second as a twin of that copy.
    const int copied = this->table.items[a];
    if (copied == -1 || copied == Remap<T>::kUnused) {
      const int at = this->RemapOldPntFast(a, nullptr);
      // The first copy of a split point is marked new as well, so that all copies of the point end
      // up alike.
      if (at >= 0 && useCnt.items[a] > 1) {
        dst.pnt.items[at].state = PntStateNew;
        dst.pnt.items[at].host = nullptr;
      }
      newIdx.items[n] = at;
    } else {
      // Taken by value, because AddPoint may move the point array while it grows.
      Pnt<T> twin = dst.pnt.items[copied];
      twin.uv = this->RemapUvFast(src.pnt.items[a].uv);
      twin.state = PntStateNew;
      twin.host = nullptr;
      newIdx.items[n] = dst.AddPoint(twin, newSrc.count);
    }
  }
  // k counts references across all elements and runs parallel to refCorn. Elements without
  // references are skipped here just as ExplodeSur skips them.
  int k = 0;
  for (int e = 0; e < result.count; ++e) {
    Element<T>* el = result.items[e];
    if (!el || el->CalcPRefCount() <= 0) continue;
    PntTopo c = el->FreshPT();
    do {
      PRef<T>& r = el->PM(c);
      const int corner = k < refCorn.count ? refCorn.items[k] : -1;
      // Advances before the test for a negative point, since such references own a slot in refCorn
      // too; otherwise every later reference would read the wrong corner.
      ++k;
      if (r.pnt < 0) continue;
      int to = -1;
      if (corner >= 0 && corner < cornPnt.count) {
        const int n = cornPnt.items[corner];
        if (n >= 0 && n < newIdx.count) to = newIdx.items[n];
      }
      // A reference without a corner, or whose corner got no new point, shares the single table
      // copy of its input point.
      if (to < 0) to = this->RemapOldPntFast(r.pnt, nullptr);
      r.pnt = to;
      r.state = -1;
      r.uv = this->RemapUvFast(r.uv);
    } while (el->IterElemP(c));
  }
}

// ----------------------------------------------------------- ExplodeNurbs

template <class T>
Cell* ExplodeNurbs<T>::Create() {
  return new ExplodeNurbs<T>;
}

// The filter goes to the base, which picks the edges. The options must be observed before
// AllocExplode runs, as it returns at once without them.
template <class T>
ExplodeNurbs<T>::ExplodeNurbs(const Nurbs<T>& in, const ExplodeOpt& options, T tolerance)
    : EtpNurbs<T>(in, FilterOf(options)) {
  opt = static_cast<const Cell*>(&options);
  this->tol = tolerance;
  AllocExplode();
}

// The edges are given here, so the two kind switches are not read; of the options, just the curve
// mode takes effect.
template <class T>
ExplodeNurbs<T>::ExplodeNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges,
                              const ExplodeOpt& options, T tolerance)
    : EtpNurbs<T>(in, edges) {
  opt = static_cast<const Cell*>(&options);
  this->tol = tolerance;
  AllocExplode();
}

template <class T>
ExplodeNurbs<T>::~ExplodeNurbs() = default;

template <class T>
const ExplodeOpt* ExplodeNurbs<T>::Opt() const {
  return static_cast<const ExplodeOpt*>(opt.Obj());
}

// AllocEtpTopo must come first: AllocExplode reads the edited elements and the edge states.
template <class T>
void ExplodeNurbs<T>::Alloc() {
  if (!this->In() || !Opt()) return;
  this->AllocEtpTopo();
  AllocExplode();
}

// A message whose key fits but which is no ExplodeOpt object still falls through to EtpNurbs.
template <class T>
SSlave<Cell> ExplodeNurbs<T>::Processing(const Cell& msg) {
  if (IsInheritedKey(msg.CellSKey(), ExplodeOpt::kCellSKey)) {
    if (const auto* o = dynamic_cast<const ExplodeOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EtpNurbs<T>::Processing(msg);
}

// Expects this->elements to be empty at the start, because RemapExplPnts pairs refCorn with the
// references from the first element on.
template <class T>
void ExplodeNurbs<T>::AllocExplode() {
  const Nurbs<T>* in = this->In();
  const ExplodeOpt* o = Opt();
  if (!in || !o) return;
  const ec_ExplCurTo* mode = OptMode(*o);
  auto* remap = new ExplRemap<T>(this->points, in->points, in->elements);
  split = remap;
  const int step = this->editElemI.count;
  for (int j = 0; j < this->editElemI.count; ++j) {
    const int a = this->editElemI.items[j];
    const Element<T>* el = a >= 0 && a < in->elements.count ? in->elements.items[a] : nullptr;
    const DynamicArray<EtpI>* states = this->States(a);
    if (!el || !states) continue;
    if (IsSurfType(el->Type())) {
      ExplodeSur(*remap, a, step);
    } else if (el->Type() < ElemType_Triangle && mode) {
      ExplodeCurveFnc(*this, this->outEtps, remap, *static_cast<const BaseCurve<T>*>(el), a, *states, *mode, step);
    }
  }
  // Has to wait until every element is split, since the use counts it is given are final only
  // then.
  remap->AllocRemapMem(in->elements, this->editElemI, &remap->useCnt);
  remap->RemapExplPnts(this->elements);
  // Curve pieces arrive with elemI -1; each element now gets its own index in the result.
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->elemI = i;
  this->uvNames = in->uvNames;
  this->surfNames.Reset();
}

// Both early exits come before anything is recorded, so an element that is not appended leaves no
// slots in refCorn.
template <class T>
int ExplodeNurbs<T>::ExplodeSur(ExplRemap<T>& remap, int a, int step) {
  const Nurbs<T>* in = this->In();
  const Element<T>* el = in && a >= 0 && a < in->elements.count ? in->elements.items[a] : nullptr;
  if (!el || el->CalcPRefCount() <= 0) return -1;
  Element<T>* clone = el->Clone(this->points);
  if (!clone) return -1;
  clone->DirtyOldPnt();
  const Points<T>& pts = in->points;
  PntTopo c = el->FreshPT();
  c.elem = a;
  // Neighbouring surfaces visit the same input point again; ExplodeSurPnt then finds its entries
  // assigned and adds nothing.
  do {
    ExplodeSurPnt(remap, el->Pnt(c));
  } while (el->IterElemPnt(c));
  c = el->FreshPT();
  c.elem = a;
  // Adds exactly one slot per reference, -1 included, in the IterElemP order that RemapExplPnts
  // follows later.
  do {
    const int p = el->PC(c).pnt;
    int at = -1;
    if (p >= 0 && p < pts.pnt.count) {
      // Comparing start with the difference keeps the range test from overflowing, which start +
      // count could do.
      const Interval run = pts.pnt.items[p].topo;
      if (run.count > 0 && run.start >= 0 && run.start <= pts.topo.count - run.count) at = pts.FindPntPtI(p, c);
    }
    remap.refCorn.Add(at, step);
  } while (el->IterElemP(c));
  this->elements.items =
      MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, clone, step);
  return this->elements.count - 1;
}

// Floods over the topology entries around p. Each unassigned surface entry starts a group with one
// new point, and the group grows across shared edges that are not flagged. If two quads share a
// selected edge at p, the second quad is not reached and starts its own group, so p ends with use
// count 2; unselected, one group covers both. Surfaces that meet at p without a chain of shared
// edges get separate points as well.
template <class T>
void ExplodeNurbs<T>::ExplodeSurPnt(ExplRemap<T>& remap, int p) const {
  const Nurbs<T>* in = this->In();
  if (!in || p < 0 || p >= in->points.pnt.count) return;
  const Points<T>& pts = in->points;
  const Interval run = pts.pnt.items[p].topo;
  if (run.count <= 0 || run.start < 0 || run.start > pts.topo.count - run.count) return;
  auto isSurf = [&](int k) {
    const int e = pts.topo.items[k].elem;
    const Element<T>* el = e >= 0 && e < in->elements.count ? in->elements.items[e] : nullptr;
    return el && (el->Flag() & kSurfMask);
  };
  auto flagged = [&](int k) { return k < this->cornFlags.count && this->cornFlags.items[k]; };
  for (int e = run.start; e < run.start + run.count; ++e) {
    if (e >= remap.cornPnt.count || remap.cornPnt.items[e] != -1 || !isSurf(e)) continue;
    const int n = remap.AddNewPnt(p);
    remap.cornPnt.items[e] = n;
    DynamicArray<int>& work = WorkBuffM_Reset();
    work.Add(e, run.count);
    for (int w = 0; w < work.count; ++w) {
      // Refers into the input's topology and not into work, so it stays valid when work grows
      // below.
      const PntTopo& x = pts.topo.items[work.items[w]];
      for (int y = run.start; y < run.start + run.count; ++y) {
        if (remap.cornPnt.items[y] != -1 || !isSurf(y)) continue;
        const PntTopo& ty = pts.topo.items[y];
        // Entries of one surface always join, flagged or not, so a surface is never torn from
        // itself at p.
        bool joins = ty.elem == x.elem;
        if (!joins && !flagged(y) && !flagged(work.items[w])) {
          const EdgTopo ey{ty.elem, ty.ih, ty.edg};
          const Element<T>& ely = *in->elements.items[ty.elem];
          joins = in->IsSharedEdg(ey, EdgTopo{x.elem, x.ih, x.edg}) && !ely.IsEdgNone(ey) && !ely.IsEdgClosed(ey);
        }
        if (!joins) continue;
        // Marked when queued, so that no entry enters the list twice.
        remap.cornPnt.items[y] = n;
        work.Add(y, run.count);
      }
    }
  }
}

template <class T>
void ExplodeNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* in = this->In();
  const ExplRemap<T>* s = split.Obj();
  if (!in || !s) return;
  // The smaller count keeps both arrays in range should their lengths differ.
  const int n = s->useCnt.count < in->points.pnt.count ? s->useCnt.count : in->points.pnt.count;
  for (int p = 0; p < n; ++p) {
    const int uses = s->useCnt.items[p];
    if (uses <= 1) continue;
    const Vec3<T>& pos = in->points.pnt.items[p].pos;
    vp.DRAW_PNT(pos, 2, 1);
    // A 32-bit int needs at most 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", uses);
    vp.DRAW_TEXT_UP(pos, 10, text, 1);
  }
}

// The input and options are stored as clones and the result as a plain Nurbs<T> copy, so the vault
// does not depend on this object. kCellSKey lets a replay create the operation again.
template <class T>
VaultObj* ExplodeNurbs<T>::Vault() const {
  const ExplodeOpt* o = Opt();
  auto* sel = new EtpsCell;
  sel->Ini(this->etps);
  const Nurbs<T>* in = this->In();
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, sel, nullptr, in ? in->Clone() : nullptr,
                      new Nurbs<T>(*this));
}

// -------------------------------------------------------- curve pieces

template <class T>
Interval ExplodeCurveFnc(Nurbs<T>& out, DynamicArray<SurfEdgTopo>& edges, ExplRemap<T>* remap,
                         const BaseCurve<T>& curve, int curveIndex, const DynamicArray<EtpI>& states,
                         const ec_ExplCurTo& mode, int step) {
  // The empty answer still names the index at which a piece would have been added.
  const Interval none(out.elements.count, 0);
  const auto& segs = curve.Seg();
  const int n = states.count < segs.count ? states.count : segs.count;
  if (n <= 0) return none;
  for (int i = 0; i < n; ++i)
    if (!segs.items[i]) return none;
  // State 1 is a selected segment, 2 a removed one.
  auto h = [&](int i) { return states.items[i].state; };
  int s0 = 0;
  if (curve.closed && n > 1) {
    // A closed curve is walked from the first change of state, so a run that crosses the wrap
    // stays in one piece. With states 1 0 0 0 the walk is 1 2 3 0, and mode 0 yields a single
    // piece that ends after the selected segment.
    for (int i = 1; i < n; ++i)
      if (h(i) != h(0)) {
        s0 = i;
        break;
      }
  }
  const int m = mode.Int();
  const bool closedSrc = curve.closed;
  int pieces = 0;
  int first = s0;
  int len = 0;
  for (int j = 0; j < n; ++j) {
    const int f = (s0 + j) % n;
    const int g = (f + 1) % n;
    ++len;
    bool ends = j == n - 1;
    if (!ends) {
      // Tested before the mode, so no piece mixes removed and kept segments. That is why checking
      // the first segment is enough to drop a piece.
      if ((h(f) == 2) != (h(g) == 2))
        ends = true;
      else if (m == 2)
        ends = true;
      else if (m == 1)
        ends = h(f) != h(g);
      else if (m == 0)
        ends = h(f) == 1;
    }
    if (!ends) continue;
    if (h(first) != 2) {
      auto* piece = new NurbsCurve<T>(out.points, curve.pol);
      piece->attr = curve.attr;
      piece->sketchColor = curve.sketchColor;
      piece->elemI = -1;
      const int refStart = remap ? remap->refCorn.count : 0;
      for (int q = 0; q < len; ++q) {
        const int si = (first + q) % n;
        BaseSegment<T>* seg = segs.items[si]->Clone();
        if (!seg) continue;
        seg->DirtyOldPnt();
        if (remap) {
          const Points<T>& src = *remap->src;
          // Records the source entry of each point of the segment, in the order in which
          // ExplodeCurPtRemapNewPntsFnc reads them back.
          for (int pos = 0; pos < seg->Count(); ++pos) {
            const int p = segs.items[si]->Pnt(pos);
            int at = -1;
            if (p >= 0 && p < src.pnt.count) {
              const Interval run = src.pnt.items[p].topo;
              if (run.count > 0 && run.start >= 0 && run.start <= src.topo.count - run.count)
                at = src.FindPntPtI(p, PntTopo{curveIndex, 0, si, pos, 0, 0, -1});
            }
            remap->refCorn.Add(at, 64);
          }
        }
        piece->MoveSegBB(seg, len);
      }
      // Stays closed just when one piece holds every segment walked; a cut piece is open.
      piece->closed = len == n && closedSrc;
      if (remap)
        ExplodeCurPtRemapNewPntsFnc(*remap, *piece, Interval(refStart, remap->refCorn.count - refStart),
                                    piece->closed);
      const int at = out.elements.count;
      out.elements.items = MoveItemToCont(out.elements.items, out.elements.count, out.elements.capacity,
                                          static_cast<Element<T>*>(piece), step);
      ++pieces;
      // The edge number is the position in the piece: with segment 2 of five selected, mode 1 puts
      // it in the second piece as edge 0.
      for (int q = 0; q < len; ++q)
        if (h((first + q) % n) == 1) edges.Add(SurfEdgTopo{at, 0, q, -1}, step);
    }
    first = g;
    len = 0;
  }
  return Interval(none.start, pieces);
}

// Two segments in a row have four references: the first two get new points, the third finds the
// second through CalcPrevShaPnt and takes its point, and the fourth gets its own, making three.
// Pieces that touch hold different topology entries, so the input point between them is copied for
// each.
template <class T>
void ExplodeCurPtRemapNewPntsFnc(ExplRemap<T>& remap, const BaseCurve<T>& piece, const Interval& refs,
                                 bool closed) {
  const auto& segs = piece.Seg();
  // The running reference index of each segment's first point.
  DynamicArray<int> segStart;
  segStart.ReAlloc(segs.count);
  int total = 0;
  for (int s = 0; s < segs.count; ++s) {
    segStart.items[s] = total;
    total += segs.items[s] ? segs.items[s]->Count() : 0;
  }
  const Points<T>& src = *remap.src;
  int i = 0;
  for (int s = 0; s < segs.count; ++s) {
    if (!segs.items[s]) continue;
    for (int k = 0; k < segs.items[s]->Count(); ++k, ++i) {
      if (i >= refs.count || refs.start + i >= remap.refCorn.count) return;
      const int c = remap.refCorn.items[refs.start + i];
      if (c < 0 || c >= remap.cornPnt.count) continue;
      PntEdgI prev;
      int shared = -1;
      if (piece.CalcPrevShaPnt(prev, s, k, closed) && prev.edg >= 0 && prev.edg < segs.count) {
        const int j = segStart.items[prev.edg] + prev.pnt;
        // j < i accepts just references this loop has already passed; a later one may have no new
        // point yet.
        if (j >= 0 && j < i && j < refs.count) {
          const int cj = remap.refCorn.items[refs.start + j];
          if (cj >= 0 && cj < remap.cornPnt.count) shared = remap.cornPnt.items[cj];
        }
      }
      remap.cornPnt.items[c] = shared >= 0 ? shared : remap.AddNewPnt(src.topo.items[c].point);
    }
  }
}

// The template bodies live in this file, so other files can link only the types instantiated here,
// double and float.
#define ZARVO_EXPLODE(T)                                                                                 \
  template class ExplRemap<T>;                                                                           \
  template class ExplodeNurbs<T>;                                                                        \
  template Interval ExplodeCurveFnc<T>(Nurbs<T>&, DynamicArray<SurfEdgTopo>&, ExplRemap<T>*,             \
                                       const BaseCurve<T>&, int, const DynamicArray<EtpI>&,              \
                                       const ec_ExplCurTo&, int);                                        \
  template void ExplodeCurPtRemapNewPntsFnc<T>(ExplRemap<T>&, const BaseCurve<T>&, const Interval&, bool);

ZARVO_EXPLODE(double)
ZARVO_EXPLODE(float)
