/*
 * Builds offset objects for the surfaces around a set of loops and turns them, with their edges,
 * into output surfaces. CreateOSurFromLoops fills surfs with one slot per element, null where no
 * offset exists, so an element index also finds its offset surface. Each surface's edgMap leads
 * from its own edges to entries in the shared edge container, and each Edge refers back through
 * its left and right sides. CreateSurfOutFromOSurOEdg then works in strict stages: cuts from all
 * surfaces are gathered on the edges, unified and divided before surfaces are put out.
 */
#include "geometry/offsets/OSur.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/offsets/FOSur.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"

namespace {

// Surfaces carry a type code from 2 to 7.
constexpr f_Elem kSurfFlags = 0xFC;

}  // namespace

template <class T>
ESur<T>::ESur(const Surface<T>* s) : surf(s) {
  if (s) AllocESur(s->CalcElemEdgCount());
}

template <class T>
void ESur<T>::AllocESur(int n) {
  // The count is zeroed first, so a surface without edges ends with an empty map and EdgNum
  // rejects every lookup on it.
  edgMap.count = 0;
  if (n <= 0) return;
  edgMap.ReAlloc(n);
  for (int i = 0; i < n; ++i) edgMap.items[i] = FwdEdgI();
  edgMap.count = n;
}

// Flattens a loop index and an edge index into one position in edgMap by adding the edge counts of
// the earlier loops. With loops of 4 and 3 edges, ih 1 and edg 2 give 4 + 2 = 6. Anything out of
// range, including a position beyond the map, gives -1, which callers must test before indexing.
template <class T>
int OSur<T>::EdgNum(int ih, int edg) const {
  if (!this->surf || ih < 0 || edg < 0 || edg >= this->surf->EdgCount(ih)) return -1;
  int n = edg;
  for (int i = 0; i < ih; ++i) n += this->surf->EdgCount(i);
  return n < this->edgMap.count ? n : -1;
}

template <class T>
void OSur<T>::AllocOEdg(int edge, const SurfEdgTopo& side) {
  const int k = EdgNum(side.ih, side.edg);
  if (k < 0) return;
  // A dir of -1 counts as not reversed; otherwise the edge is reversed when its direction differs
  // from the surface's orientation.
  const bool rev = side.dir != -1 && side.dir != static_cast<std::int32_t>(this->surf->Orient());
  this->edgMap.items[k] = FwdEdgI{edge, rev ? 1 : 0};
}

template <class T>
FwdEdgI OSur<T>::CalcOEdgI(const PntTopo& pt) const {
  const int k = EdgNum(pt.ih, pt.edg);
  if (k < 0) return FwdEdgI();
  FwdEdgI f = this->edgMap.items[k];
  // A nonzero pnt means the edge is entered from its other end, so the stored direction is turned
  // over: a stored rev of 1 comes back as 0.
  if (pt.pnt != 0) f.rev = f.rev ? 0 : 1;
  return f;
}

// Adds no segments here: the interval starts at the current end of out with 0 as its second value.
template <class T>
Interval OSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo&,
                                     const BaseSegment<T>&) const {
  return Interval(out.count, 0);
}

template <class T>
Interval OSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo&,
                                      const BaseSegment<T>&) const {
  return Interval(out.count, 0);
}

template <class T>
bool OSur<T>::CalcRailSeg(Container<BaseSegment<T>>&, DynamicArray<EdgRail<T>>&, const Container<Element<T>>&,
                          const SurfEdgTopo&) const {
  return false;
}

template <class T>
void OSur<T>::Draw(BaseViewport<T>&, bool) const {}

template <class T>
void OSur<T>::AlignSurfOut(Container<Element<T>>&) const {}

// Returns a new object that the caller must delete, or null for a null surface or a type that is
// neither flat nor grid.
template <class T>
OSur<T>* OSur<T>::CreateOSur(const Surface<T>* s) {
  if (!s) return nullptr;
  switch (s->Type()) {
    case ElemType_Triangle:
    case ElemType_Quad:
    case ElemType_PolygonIsland:
    case ElemType_FlatSurface:
      return new FOSur<T>(s);
    case ElemType_BezierSurface:
    case ElemType_NurbsSurface:
      return new GOSur<T>(s);
    default:
      return nullptr;
  }
}

// Replaces the old contents of surfs, deleting the objects it owned, and lists the filled slots in
// touched in the order they were taken. Surfaces are gathered in three passes: those sharing a
// loop edge, then the grid rows through them, then the direct neighbours of everything found so
// far.
template <class T>
void OSur<T>::CreateOSurFromLoops(Container<OSur>& surfs, DynamicArray<int>& touched, const Nurbs<T>& nurbs,
                                  const Loops<T>& loops) {
  touched.count = 0;
  for (int i = 0; i < surfs.count; ++i) delete surfs.items[i];
  surfs.count = 0;
  const Container<Element<T>>& elems = nurbs.elements;
  const int n = elems.count;
  // Null slots for all elements must exist before the first take, which reads and writes surfs by
  // element index.
  for (int i = 0; i < n; ++i) surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, static_cast<OSur*>(nullptr), n);
  const int step = n > 0 ? n : 1;
  // Takes element k once; false when it is no surface that can be offset.
  const auto take = [&](int k) {
    if (k < 0 || k >= n || surfs.items[k] || !elems.items[k] || !(elems.items[k]->Flag() & 0xFC)) return false;
    OSur* o = CreateOSur(static_cast<const Surface<T>*>(elems.items[k]));
    if (!o) return false;
    surfs.items[k] = o;
    touched.Add(k, step);
    return true;
  };
  for (const Branch<T>& b : loops.branches) {
    Vec2<EdgTopo> two;
    const int m = nurbs.CalcEdgShaEtpsMax2(two, b.edge);
    for (int i = 0; i < m && i < 2; ++i) take(two[i].elem);
  }
  DynamicArray<int> row;
  // The list grows while it is walked, so a grid surface found in one row has its own rows
  // followed in both directions too. take refuses filled slots, which brings this to an end.
  for (int i = 0; i < touched.count; ++i) {
    const int k = touched.items[i];
    if (!surfs.items[k]->IsGridOSur()) continue;
    for (e_UV dir : {UV_U, UV_V}) {
      row.count = 0;
      Surface<T>::CalcIncidGridSurfRow(row, elems, k, dir);
      for (int r : row) take(r);
    }
  }
  // The count is fixed here so that neighbours added below are not expanded in turn; without it
  // the selection would spread across the whole connected shape.
  const int walked = touched.count;
  for (int i = 0; i < walked; ++i) {
    const int k = touched.items[i];
    const auto* s = static_cast<const Surface<T>*>(elems.items[k]);
    // The loop below runs its body before testing, so a surface with no edges in its first loop
    // must be skipped here.
    if (s->EdgCount(0) <= 0) continue;
    EdgTopo e{k, 0, 0};
    do {
      SurfEdgTopo nb;
      const SurfEdgTopo own{e.elem, e.ih, e.edg, static_cast<std::int32_t>(s->Orient())};
      if (s->CalcIncidSEtp(nb, elems, own)) take(nb.elem);
    } while (s->IterElemEdgFwd(e));
  }
}

template <class T>
void OSur<T>::CreateSurfOutFromOSurOEdg(NewPntCnt& cnt, Points<T>& pnts, Container<Element<T>>& out,
                                        Container<OSur>& surfs, Container<Edge<T>>& edges, e_OSegExtend extend,
                                        bool flatStrips, bool rowsFlag, T tol) {
  const int growth = surfs.count > 0 ? surfs.count : 1;
  const auto flat = [&](int i) -> FOSur<T>* {
    OSur* s = surfs.items[i];
    return s && s->IsFlatOSur() ? static_cast<FOSur<T>*>(s) : nullptr;
  };
  const auto grid = [&](int i) -> GOSur<T>* {
    OSur* s = surfs.items[i];
    return s && s->IsGridOSur() ? static_cast<GOSur<T>*>(s) : nullptr;
  };

  // The offsets of every surface, and the cuts they make on its edges.
  for (int i = 0; i < surfs.count; ++i) {
    if (FOSur<T>* f = flat(i)) {
      f->AllocOLoops(cnt, edges, extend, tol);
      f->AllocOLoopsSegOut(cnt);
      f->AddSharedCuts(cnt, edges, tol);
    } else if (GOSur<T>* g = grid(i)) {
      g->AllocIsoCutsFromOffset(cnt, edges, tol);
      g->AddSharedCuts(cnt, edges, tol);
    }
  }

  // Must follow the loop above, since an edge can receive cuts from the surfaces on both of its
  // sides.
  OEdge<T>::UnifyCuts(cnt, edges, rowsFlag, tol);

  // Every edge with cuts splits into the pieces the surfaces on both sides
  // share.
  for (int i = 0; i < edges.count; ++i) {
    auto* e = dynamic_cast<OEdge<T>*>(edges.items[i]);
    if (e && e->seg && e->cuts.count > 0) e->seg->DivideCuts(e->segsOut, e->cuts, SegDivMode_All);
  }

  // The grid cells, bounded by the cut lines that now run across each grid
  // surface from the cuts on its edges.
  for (int i = 0; i < surfs.count; ++i) {
    GOSur<T>* g = grid(i);
    if (!g || !g->AllocISoCutsFromOEdg(cnt, edges)) continue;
    BaseSegment<T>::DivideGSurIsoCuts(g->divIsoSegU, g->isoSegU, g->isoCutsU);
    BaseSegment<T>::DivideGSurIsoCuts(g->divIsoSegV, g->isoSegV, g->isoCutsV);
    g->AllocCutSeg();
    // Cut lines that do not cross exactly once are dropped; the surface then
    // comes out as an unchanged copy instead of being lost with its input.
    g->AllocDivCutSeg(cnt, tol);
    g->AllocSurOut(cnt, pnts, out, edges, growth);
  }

  OEdge<T>::RefineSurfOutRows(cnt, out, edges, surfs, tol);

  // Last the flat surfaces, which take the edges' final pieces.
  for (int i = 0; i < surfs.count; ++i) {
    if (FOSur<T>* f = flat(i)) {
      f->AllocElemEdgSegOut(edges);
      f->AllocSurOut(pnts, out, edges, flatStrips, growth);
    } else if (GOSur<T>* g = grid(i)) {
      g->WeldSurOutInnerEdg(cnt, out);
    }
  }
}

template <class T>
void Edge<T>::Draw(BaseViewport<T>&) const {}

// Stores the given surface on the left when it is oriented CwAcw_Acw, otherwise on the right, and
// looks up the neighbour for the other side. Both sides are reset first, so an invalid element or
// one that is no surface leaves only index set.
template <class T>
void Edge<T>::AllocEtp(const Container<Element<T>>& elems, const EdgTopo& etp, int at) {
  index = at;
  left = SurfEdgTopo();
  right = SurfEdgTopo();
  const Element<T>* e = etp.elem >= 0 && etp.elem < elems.count ? elems.items[etp.elem] : nullptr;
  if (!e || !(e->Flag() & kSurfFlags)) return;
  const auto* s = static_cast<const Surface<T>*>(e);
  const e_CwAcw o = e->Orient();
  const SurfEdgTopo own{etp.elem, etp.ih, etp.edg, static_cast<std::int32_t>(o)};
  // A neighbour that cannot be told apart (none, or several) leaves its
  // side reset to no surface.
  if (o == CwAcw_Acw) {
    left = own;
    if (!s->CalcIncidSEtp(right, elems, left)) right = SurfEdgTopo();
  } else {
    right = own;
    if (!s->CalcIncidSEtp(left, elems, right)) left = SurfEdgTopo();
  }
}

namespace {

// The map entry of the edge opposite side's edge on a grid offset surface.
template <class T>
bool OppositeOnGrid(const ESur<T>* sur, const SurfEdgTopo& side, FwdEdgI& out) {
  if (!sur || !sur->IsGridOSur() || side.edg < 0) return false;
  // Edges of a grid surface are numbered 0 to 3 around it, so the opposite one is two further on:
  // 1 gives 3, and 3 gives 1.
  const int e = (side.edg + 2) % 4;
  if (e >= sur->edgMap.count || sur->edgMap.items[e].edge < 0) return false;
  out = sur->edgMap.items[e];
  return true;
}

}  // namespace

// Steps across the grid surface on the left of f, which is the right side of the stored edge when
// f.rev is set. The entry's direction is flipped here but kept in CalcOpositeEdgRight, so stepping
// left and then right can keep one direction along the row. On failure f stays unchanged.
template <class T>
bool Edge<T>::CalcOpositeEdgLeft(FwdEdgI& f) const {
  FwdEdgI g;
  if (!(f.rev == 0 ? OppositeOnGrid(leftSur, left, g) : OppositeOnGrid(rightSur, right, g))) return false;
  g.rev = g.rev == 0 ? 1 : 0;
  f = g;
  return true;
}

template <class T>
bool Edge<T>::CalcOpositeEdgRight(FwdEdgI& f) const {
  FwdEdgI g;
  if (!(f.rev == 0 ? OppositeOnGrid(rightSur, right, g) : OppositeOnGrid(leftSur, left, g))) return false;
  f = g;
  return true;
}

// Collects the edges that face each other across a row of grid surfaces. It first walks left to
// the end of the row, then gathers edges to the right from there. For an open row 5, 6, 7 started
// at 6, it backs up to 5 and returns false with 5, 6, 7. If 7 also joins 5, the left walk returns
// to 6 and the result is true with 6, 7, 5.
template <class T>
bool Edge<T>::CalcEdgGridRow(DynamicArray<FwdEdgI>& row, const Container<Edge>& edges, const FwdEdgI& start) {
  row.count = 0;
  if (start.edge < 0 || start.edge >= edges.count || !edges.items[start.edge]) return false;
  row.ReAllocMem(edges.count);
  auto at = [&](const FwdEdgI& f) -> const Edge* {
    return f.edge >= 0 && f.edge < edges.count ? edges.items[f.edge] : nullptr;
  };
  bool closed = false;
  FwdEdgI f = start;
  // The step limit ends the walk even if it enters a ring that does not contain the start edge. f
  // moves only to edges that exist, which the unchecked at(f) in the second loop relies on.
  for (int steps = 0; steps < edges.count; ++steps) {
    FwdEdgI g = f;
    const Edge* e = at(f);
    if (!e || !e->CalcOpositeEdgLeft(g) || !at(g)) break;
    f = g;
    if (f.edge == start.edge) {
      closed = true;
      break;
    }
  }
  row.Add(f, edges.count);
  const int first = f.edge;
  for (int steps = 0; steps < edges.count; ++steps) {
    FwdEdgI g = f;
    // Stopping at the first edge keeps a closed row from listing it twice.
    if (!at(f)->CalcOpositeEdgRight(g) || !at(g) || g.edge == first) break;
    row.Add(g, edges.count);
    f = g;
  }
  return closed;
}

// The template bodies live in this source file, so other code can link only against the types
// instantiated here.
template class ESur<double>;
template class ESur<float>;
template class OSur<double>;
template class OSur<float>;
template class Edge<double>;
template class Edge<float>;
