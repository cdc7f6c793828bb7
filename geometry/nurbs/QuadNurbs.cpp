/*
 * Turns a grid of picked surfaces into a shared map of control points and builds new geometry or
 * UV coordinates from it. The base constructor checks the picks, collects the four boundary chains
 * and fills ctrlMap, where each node lists the element places that meet there. Both derived
 * constructors run after it and stop at once if IsGridValid() is false, so they can count on every
 * node having at least one entry. One then makes a single Bezier patch or a set of quads. The
 * other copies the picked elements, redirects the map to the copies and writes UVs through it.
 */
#include "geometry/nurbs/QuadNurbs.h"

#include <algorithm>

#include "cells/Tag.h"
#include "foundation/containers/GridIndex.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/BaseViewport.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/JoinOpt.h"

namespace {

// Both masks are tested against the OR of the picked elements' Flag() values; a grid that hits
// both is a mix and gets refused.
constexpr f_Elem kQuadFlag = 0x8;
constexpr f_Elem kGridFlags = 0x40 | 0x80;

// The surface a pick's down edge names, when it is a quad, Bezier or NURBS
// surface of elems and the edge is one of its edges; null otherwise.
template <class T>
const Surface<T>* PickSurf(const Container<Element<T>>& elems, const QuadPick<T, Element<T>>& p) {
  const SurfEdgTopo& d = p.downEdg;
  // The order of the tests matters: the element index is checked before the element is read, and
  // ih before EdgCount(ih) is asked for.
  if (d.elem < 0 || d.elem >= elems.count || !elems.items[d.elem]) return nullptr;
  const Element<T>& e = *elems.items[d.elem];
  const int type = e.Type();
  if (type != ElemType_Quad && type != ElemType_BezierSurface && type != ElemType_NurbsSurface) return nullptr;
  if (d.ih < 0 || d.ih >= e.IhCount() || d.edg < 0 || d.edg >= e.EdgCount(d.ih)) return nullptr;
  return static_cast<const Surface<T>*>(&e);
}

}  // namespace

// ---------------------------------------------------------------- QuadNurbs

template <class T>
QuadNurbs<T>::QuadNurbs(const Nurbs<T>& in, const PickGrid& picks) : EditNurbs<T>(in) {
  const int cu = picks.nU, cv = picks.nV;
  if (cu < 1 || cv < 1) return;
  // Every pick is checked before anything is built, so the loops below can dereference the result
  // of PickSurf without a null test.
  for (int m = 0; m < cu; ++m)
    for (int l = 0; l < cv; ++l)
      if (!PickSurf(in.elements, picks(m, l))) return;

  // The boundaries: along each grid edge, each pick's edge on that side,
  // reached by turning its down edge j times anticlockwise.
  for (int j = 0; j < 4; ++j) {
    // Sides 0 and 2 run along the columns, 1 and 3 along the rows: a 3 x 1 grid gives chains of 3,
    // 1, 3 and 1 segments.
    const int n = j % 2 == 0 ? cu : cv;
    for (int k = 0; k < n; ++k) {
      const Pick& p = *picks.EdgPnt(static_cast<e_Edg4>(j), k);
      const Surface<T>& s = *PickSurf(in.elements, p);
      EdgTopo e = p.DownEtp();
      for (int t = 0; t < j; ++t) s.IterEdgAcw(e);
      BaseSegment<T>* seg = s.CalcEdgSeg(e);
      // Chains already collected are dropped too, so an invalid grid never keeps some of its
      // boundaries.
      if (!seg) {
        Clear();
        return;
      }
      seg->AllocLength(T(1e-10));
      bound[j].items = MoveItemToCont(bound[j].items, bound[j].count, bound[j].capacity, seg, n);
    }
  }

  // A chain has one more point than it has steps: two 4 x 4 patches side by side give 3 + 3 steps
  // along U, so nu is 7.
  const int nu = BaseSegment<T>::LoopCount(bound[0], false) + 1;
  const int nv = BaseSegment<T>::LoopCount(bound[1], false) + 1;
  AllocObjGridFnc(ctrlMap.rows, ctrlMap.nU, ctrlMap.nV, ctrlMap.capU, ctrlMap.capV, nu, nv);

  // Each pick's net, seen from its down edge, placed at the offsets the
  // picks before it in its row and the rows before it reached; shared
  // edges land on the same nodes.
  int offV = 0;
  for (int l = 0; l < cv; ++l) {
    int offU = 0;
    // The row offset advances by the V count of the last pick in the row, so the picks of one row
    // are expected to agree in V.
    int lastV = 1;
    for (int m = 0; m < cu; ++m) {
      const Pick& p = picks(m, l);
      const Surface<T>& s = *PickSurf(in.elements, p);
      const EdgTopo e = p.DownEtp();
      const GridUV g = s.CalcGridCountUV(e);
      for (int i = 0; i < g.u; ++i) {
        for (int t = 0; t < g.v; ++t) {
          const int u = offU + i, v = offV + t;
          // Nets that do not fit together can reach past the map sized from the boundaries; those
          // places are skipped instead of written.
          if (u < 0 || u >= nu || v < 0 || v >= nv) continue;
          Node& node = ctrlMap(u, v);
          if (node.count >= Node::Capacity()) continue;
          const PntTopo pt = s.CalcGridPT(e, i, t);
          if (pt.elem < 0) continue;
          node.items[node.count++] = pt;
        }
      }
      // Less one, because the last column of this net is the first of the next. With two 4 x 4
      // patches the first fills u 0..3 and the second 3..6, so the nodes at u = 3 get two entries.
      offU += g.u - 1;
      lastV = g.v;
    }
    offV += lastV - 1;
  }

  // The derived classes read items[0] of every node without testing count, so one empty node makes
  // the whole grid invalid.
  for (int u = 0; u < nu; ++u)
    for (int v = 0; v < nv; ++v)
      if (ctrlMap(u, v).count == 0) {
        Clear();
        return;
      }
}

// Defined here because the header only forward-declares BaseSegment, while destroying the bound
// containers needs the full type.
template <class T>
QuadNurbs<T>::~QuadNurbs() = default;

template <class T>
void QuadNurbs<T>::Clear() {
  // The chains and the map are emptied together; an empty map is what IsGridValid() reports as
  // false.
  for (Container<BaseSegment<T>>& b : bound) b.Reset();
  FreeGridMem(ctrlMap.rows, ctrlMap.nU, ctrlMap.nV, ctrlMap.capU, ctrlMap.capV);
}

// ----------------------------------------------------------- QuadsPatchNurbs

template <class T>
QuadsPatchNurbs<T>::QuadsPatchNurbs(const Nurbs<T>& in, const PickGrid& picks, const QuadsPatchOpt& options)
    : QuadNurbs<T>(in, picks) {
  opt = static_cast<const Cell*>(&options);
  if (!this->IsGridValid()) return;
  const int cu = picks.nU, cv = picks.nV;
  f_Elem flags = 0;
  for (int l = 0; l < cv; ++l) {
    for (int m = 0; m < cu; ++m) {
      const int e = picks(m, l).downEdg.elem;
      this->editElemI.Add(e, cu * cv);
      flags |= in.elements.items[e]->Flag();
    }
  }
  const bool quads = (flags & kQuadFlag) != 0;
  if (quads && (flags & kGridFlags) != 0) {
    // Writing an empty result over the picks would only delete them.
    this->editElemI.Reset();
    return;
  }
  std::sort(this->editElemI.begin(), this->editElemI.end());
  this->uvNames = in.uvNames;

  const ObjectGrid<typename QuadNurbs<T>::Node>& map = this->ctrlMap;
  const int nu = map.nU, nv = map.nV;
  // The entries of a node all stand for the same grid place, so the first one represents it.
  auto first = [&](int u, int v) -> const PntTopo& { return map(u, v).items[0]; };
  auto elemOf = [&](const PntTopo& t) -> const Element<T>& { return *in.elements.items[t.elem]; };

  if (quads) {
    // The indices and UV runs gathered below still refer to the input's points; AllocGrid receives
    // this remap to carry them over to the operation's own.
    Remap<T> remap(this->points, in.points, in.elements, this->editElemI);
    DynamicGrid<int> idx;
    DynamicGrid<Interval> uvs;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, nu, nv);
    AllocGridFnc(uvs.rows, uvs.nU, uvs.nV, uvs.capU, uvs.capV, nu, nv);
    for (int u = 0; u < nu; ++u) {
      for (int v = 0; v < nv; ++v) {
        const PntTopo& t = first(u, v);
        idx(u, v) = elemOf(t).Pnt(t);
        uvs(u, v) = elemOf(t).Uv(t);
      }
    }
    auto* patch = new BezierSurface<T>(this->points);
    if (!patch->AllocGrid(remap, idx, &uvs)) {
      delete patch;
      return;
    }
    patch->elemI = 0;
    this->elements.items =
        MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, patch, 1);
    return;
  }

  // The number of cells, which is also the final number of quads: a 7 x 4 map gives 6 * 3 = 18.
  const int step = (nu - 1) * (nv - 1);
  for (int j = 0; j + 1 < nu; ++j) {
    for (int k = 0; k + 1 < nv; ++k) {
      // Corners go round the cell as (j, k), (j, k + 1), (j + 1, k + 1), (j + 1, k). With V as the
      // inner loop, cell (j, k) becomes element j * (nv - 1) + k.
      const PntTopo& a = first(j, k);
      const PntTopo& b = first(j, k + 1);
      const PntTopo& c = first(j + 1, k + 1);
      const PntTopo& d = first(j + 1, k);
      auto* q = new Quad<T>(this->points, elemOf(a).pol, elemOf(a).PC(a), elemOf(b).PC(b), elemOf(c).PC(c),
                            elemOf(d).PC(d));
      q->DirtyOldPnt();
      this->elements.items =
          MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, q, step);
    }
  }
  if (this->elements.count == 0) return;
  // The corners were taken from the input's elements, so their references are only moved to this
  // operation's points here, once all quads exist.
  Remap<T> remap(this->points, in.points, 2);
  remap.AllocRemapFast(this->elements, 0, in.elements, in.uvNames.count);
}

template <class T>
QuadsPatchNurbs<T>::~QuadsPatchNurbs() = default;

template <class T>
void QuadsPatchNurbs<T>::Draw(BaseViewport<T>& vp) const {
  // The option is read on each draw, so switching it takes effect without building the operation
  // again.
  const auto* o = dynamic_cast<const QuadsPatchOpt*>(opt.Obj());
  if (!o || TagIntOf(o->TagAt(0)) == 0) return;
  for (int i = 0; i < this->elements.count; ++i) {
    const Element<T>* e = this->elements.items[i];
    if (!e) continue;
    const int type = e->Type();
    const char* text = type == ElemType_Quad                                              ? "quad"
                       : type == ElemType_BezierSurface || type == ElemType_NurbsSurface ? "patch"
                                                                                          : nullptr;
    if (!text) continue;
    Vec3<T> mid;
    e->CalcMid(mid);
    vp.DRAW_TEXT(mid, text, 1);
  }
}

// --------------------------------------------------------------- QuadUvNurbs

template <class T>
QuadUvNurbs<T>::QuadUvNurbs(const Nurbs<T>& in, const PickGrid& picks, int uvSet, bool turn, const Vec2<T>& size,
                            Vec2<bool> stretch, Vec2<bool> flip)
    : QuadNurbs<T>(in, picks) {
  if (!this->IsGridValid() || uvSet < 0) return;
  const int cu = picks.nU, cv = picks.nV;

  // The copies, in list order: copy k is listed element k.
  DynamicArray<int> copyOf;
  // Maps an input element index to its place among the copies, -1 for elements not picked. Picks
  // of elements 1 and then 0 give copyOf[1] = 0 and copyOf[0] = 1.
  copyOf.ReAlloc(in.elements.count);
  for (int i = 0; i < copyOf.count; ++i) copyOf[i] = -1;
  for (int m = 0; m < cu; ++m) {
    for (int l = 0; l < cv; ++l) {
      const int e = picks(m, l).downEdg.elem;
      // The count is read before the Add below, so it is the position this element is about to
      // take.
      if (copyOf[e] < 0) copyOf[e] = this->editElemI.count;
      this->editElemI.Add(e, cu * cv);
    }
  }
  this->AddNurbs(in, &this->editElemI);
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->AllocIso(1);

  T len[4];
  for (int j = 0; j < 4; ++j) {
    len[j] = 0;
    for (int k = 0; k < this->bound[j].count; ++k)
      if (this->bound[j].items[k]) len[j] += this->bound[j].items[k]->CalcLength();
  }
  T lenU = std::max(len[0], len[2]), lenV = std::max(len[1], len[3]);

  ObjectGrid<typename QuadNurbs<T>::Node>& map = this->ctrlMap;
  // map refers to ctrlMap itself, so from here on its entries index this->elements and no longer
  // the input's elements.
  for (int u = 0; u < map.nU; ++u)
    for (int v = 0; v < map.nV; ++v)
      for (PntTopo& t : map(u, v)) t.elem = copyOf[t.elem];

  if (turn) {
    ObjectGrid<typename QuadNurbs<T>::Node> turned;
    AllocObjGridFnc(turned.rows, turned.nU, turned.nV, turned.capU, turned.capV, map.nV, map.nU);
    // In a 3 x 4 map, node (2, 0) moves to (0, 0) and node (0, 0) to (0, 2) of the 4 x 3 result.
    // The lengths are swapped to match, but the bound chains keep their unturned order.
    for (int u = 0; u < map.nU; ++u)
      for (int v = 0; v < map.nV; ++v) turned(v, map.nU - 1 - u) = map(u, v);
    map = turned;
    std::swap(lenU, lenV);
  }

  const int nu = map.nU, nv = map.nV;
  auto copy = [&](const PntTopo& t) -> Element<T>& { return *this->elements.items[t.elem]; };
  DynamicGrid<Vec3<T>> pos;
  DynamicGrid<T> crdU, crdV;
  AllocGridFnc(pos.rows, pos.nU, pos.nV, pos.capU, pos.capV, nu, nv);
  AllocGridFnc(crdU.rows, crdU.nU, crdU.nV, crdU.capU, crdU.capV, nu, nv);
  AllocGridFnc(crdV.rows, crdV.nU, crdV.nV, crdV.capU, crdV.capV, nu, nv);
  for (int u = 0; u < nu; ++u) {
    for (int v = 0; v < nv; ++v) {
      const PntTopo& t = map(u, v).items[0];
      pos(u, v) = Vec3<T>();
      copy(t).CalcIsoPnt(pos(u, v), t);
    }
  }

  // Chord lengths along each row (u) and each column (v).
  for (int v = 0; v < nv; ++v) {
    // Running sums: steps of 2, 1 and 1 give 0, 2, 3, 4, which the division by the total below
    // turns into 0, 0.5, 0.75, 1.
    crdU(0, v) = 0;
    for (int u = 1; u < nu; ++u) crdU(u, v) = crdU(u - 1, v) + (pos(u, v) - pos(u - 1, v)).Len();
  }
  for (int u = 0; u < nu; ++u) {
    crdV(u, 0) = 0;
    for (int v = 1; v < nv; ++v) crdV(u, v) = crdV(u, v - 1) + (pos(u, v) - pos(u, v - 1)).Len();
  }

  // Normalised, mirrored, then scaled to world size; a size that is not
  // above 0 (or not a number) leaves the direction in 0..1, as stretch does.
  const bool scaleU = !stretch.x && size.x > 0;
  const bool scaleV = !stretch.y && size.y > 0;
  // A row or column without length (collapsed, or through a point that is
  // not a number) keeps 0 along it.
  for (int v = 0; v < nv; ++v) {
    const T total = crdU(nu - 1, v);
    // Written as a negated test so that a NaN total is caught as well; total <= 0 would let it
    // through. Such a row stays at 0 even with flip set.
    if (!(total > 0)) {
      for (int u = 0; u < nu; ++u) crdU(u, v) = 0;
      continue;
    }
    for (int u = 0; u < nu; ++u) {
      T x = crdU(u, v) / total;
      // Mirroring must come before scaling, since 1 - x only mirrors within 0..1. With x = 0.25,
      // lenU = 2 and size.x = 0.5, flipping gives 0.75 and scaling gives 3.
      if (flip.x) x = 1 - x;
      if (scaleU) x = x * lenU / size.x;
      crdU(u, v) = x;
    }
  }
  for (int u = 0; u < nu; ++u) {
    const T total = crdV(u, nv - 1);
    if (!(total > 0)) {
      for (int v = 0; v < nv; ++v) crdV(u, v) = 0;
      continue;
    }
    for (int v = 0; v < nv; ++v) {
      T y = crdV(u, v) / total;
      if (flip.y) y = 1 - y;
      if (scaleV) y = y * lenV / size.y;
      crdV(u, v) = y;
    }
  }

  Points<T>& pts = this->points;
  const int step = nu * nv;
  for (int u = 0; u < nu; ++u) {
    for (int v = 0; v < nv; ++v) {
      const typename QuadNurbs<T>::Node& node = map(u, v);
      const Vec2<T> uv(crdU(u, v), crdV(u, v));
      // Four entries mean the node is surrounded by picked elements, so one UV on the point serves
      // them all. The references' own entries for this set have to go, because a reference's own
      // UV is read in preference to its point's.
      if (node.count == 4) {
        const int p = copy(node.items[0]).Pnt(node.items[0]);
        if (p >= 0 && p < pts.pnt.count) {
          pts.AddUvToUvIntr(pts.pnt.items[p].uv, uv, uvSet, step);
          for (const PntTopo& t : node) pts.RemoveUvFromUvIntr(copy(t).PM(t).uv, uvSet);
          continue;
        }
      }
      // Writing to each reference lets one point carry different UVs. On a ring closed in U, the
      // first and last columns share their points, yet need x = 0 on one side of the seam and x =
      // 1 on the other.
      for (const PntTopo& t : node) pts.AddUvToUvIntr(copy(t).PM(t).uv, uv, uvSet, step);
    }
  }
}

template <class T>
QuadUvNurbs<T>::~QuadUvNurbs() = default;

// The member bodies live in this file and the header declares these instances extern, so another
// scalar type needs its lines in both places.
template class QuadNurbs<double>;
template class QuadNurbs<float>;
template class QuadsPatchNurbs<double>;
template class QuadsPatchNurbs<float>;
template class QuadUvNurbs<double>;
template class QuadUvNurbs<float>;
