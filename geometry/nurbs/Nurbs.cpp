/*
 * Copies, extends, stores and queries an object made of a point table and the elements that index
 * into it. Elements are bound to the point table of the object that holds them, so points come
 * first when copying or importing, and elements taken from another object are cloned onto this
 * table and then remapped. AllocPntTopo records for each point which element edges pass through
 * it. The two searches for neighbouring edges read that table and find nothing until it has been
 * built, while IsSharedEdg compares the edges directly.
 */
#include "geometry/nurbs/Nurbs.h"

#include "foundation/containers/ElementPool.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/Triangle.h"

template <class T>
Cell* Nurbs<T>::Create() {
  return new Nurbs<T>;
}

// The codes are those that Type returns and Export writes. An unknown code gives null, which
// Import treats as a failed read. The caller owns the new element.
template <class T>
Element<T>* CreateElemOfType(int code, const Points<T>& pts) {
  switch (code) {
    case ElemType_Curve: return new NurbsCurve<T>(pts);
    case ElemType_Triangle: return new Triangle<T>(pts);
    case ElemType_Quad: return new Quad<T>(pts);
    case ElemType_PolygonIsland: return new PolygonIsland<T>(pts);
    case ElemType_FlatSurface: return new FlatSurface<T>(pts);
    case ElemType_BezierSurface: return new BezierSurface<T>(pts);
    case ElemType_NurbsSurface: return new NurbsSurface<T>(pts);
    default: return nullptr;
  }
}

namespace {

// Appends to what dst already holds. Null entries are copied as null so that later names keep
// their relative places.
void CopyNames(Container<DynamicString<char>>& dst, const Container<DynamicString<char>>& src) {
  for (int i = 0; i < src.count; ++i) {
    DynamicString<char>* s = src.items[i] ? new DynamicString<char>(*src.items[i]) : nullptr;
    dst.items = MoveItemToCont(dst.items, dst.count, dst.capacity, s, src.count);
  }
}

}  // namespace

// Points are copied in order before any element is cloned, so the point indices in the clones stay
// right without a remap. A null element keeps its slot, which keeps element indices equal to the
// source's. The copy needs its own AllocPntTopo before edges are searched.
template <class T>
Nurbs<T>::Nurbs(const Nurbs& src) : BaseNurbsObject<T>() {
  const int n = src.points.pnt.count;
  points.pnt.ReAllocMem(n);
  for (int i = 0; i < n; ++i) {
    Pnt<T> p = src.points.pnt.items[i];
    // The topology table is not copied, so no interval may point into it.
    p.topo = Interval();
    points.AddPoint(p, n);
  }
  points.uv.AddArray(src.points.uv);
  for (int i = 0; i < src.elements.count; ++i) {
    const Element<T>* e = src.elements.items[i];
    AppendElem(e ? e->Clone(points) : nullptr, src.elements.count);
  }
  CopyNames(uvNames, src.uvNames);
  CopyNames(surfNames, src.surfNames);
}

template <class T>
Nurbs<T>::~Nurbs() = default;

// Null is accepted and takes a slot. Callers pass as step the number of elements they expect to
// add in total.
template <class T>
void Nurbs<T>::AppendElem(Element<T>* e, int step) {
  elements.items = MoveItemToCont(elements.items, elements.count, elements.capacity, e, step);
}

// Elements before first already index this object's points and must not be remapped again, so
// callers note the element count before they append.
template <class T>
void Nurbs<T>::RemapFrom(const Nurbs& src, int first) {
  if (elements.count <= first) return;
  Remap<T> remap(points, src.points, 2);
  remap.AllocRemapFast(elements, first, src.elements, src.uvNames.count);
}

// Without a list every element is taken. With one, its order decides, an index listed twice is
// cloned twice, and an index that names no element is passed over. All uv names of src are
// appended even for a partial list; surface names are not.
template <class T>
void Nurbs<T>::AddNurbs(const Nurbs& src, const DynamicArray<int>* list) {
  const int m = elements.count;
  const int n = list ? list->count : src.elements.count;
  for (int k = 0; k < n; ++k) {
    const int i = list ? list->items[k] : k;
    if (i < 0 || i >= src.elements.count || !src.elements.items[i]) continue;
    Element<T>* e = src.elements.items[i]->Clone(points);
    e->DirtyOldPnt();
    AppendElem(e, n);
  }
  RemapFrom(src, m);
  CopyNames(uvNames, src.uvNames);
}

// Each edge becomes a curve of one segment in the colour of its element. Edges that name no
// element or yield no segment are skipped, so the k-th curve need not belong to the k-th edge.
template <class T>
void Nurbs<T>::AddEdgCurs(const Nurbs& src, const DynamicArray<SurfEdgTopo>& edges) {
  const int m = elements.count;
  for (int k = 0; k < edges.count; ++k) {
    const SurfEdgTopo& se = edges.items[k];
    if (se.elem < 0 || se.elem >= src.elements.count || !src.elements.items[se.elem]) continue;
    const Element<T>& from = *src.elements.items[se.elem];
    BaseSegment<T>* seg = from.CalcEdgSeg(EdgTopo{se.elem, se.ih, se.edg});
    if (!seg) continue;
    seg->DirtyOldPnt();
    const bool closed = seg->IsLocked() || seg->closed;
    NurbsCurve<T>* c = new NurbsCurve<T>(points, seg, closed);
    c->sketchColor = from.SketchColor();
    AppendElem(c, edges.count);
  }
  RemapFrom(src, m);
}

// Positions, element geometry and the topology table are left as they are.
template <class T>
void Nurbs<T>::ClearPlatf() {
  for (int i = 0; i < points.pnt.count; ++i) {
    points.pnt.items[i].state = PntStateNew;
    points.pnt.items[i].host = nullptr;
  }
  for (int i = 0; i < elements.count; ++i)
    if (elements.items[i]) elements.items[i]->pol = nullptr;
}

// Relies on element boxes that are up to date. Elements whose box is unset add nothing, so the
// result stays empty when no box is set.
template <class T>
void Nurbs<T>::CalcBox(BBox<T>& box) const {
  box.SetEmpty();
  for (int i = 0; i < elements.count; ++i)
    if (elements.items[i] && elements.items[i]->box.isSet) box.AddBox(elements.items[i]->box);
}

// Takes in every point of the table, including those no element uses, so it can be larger than the
// box over the elements.
template <class T>
void Nurbs<T>::CalcPntBox(BBox<T>& box) const {
  box.SetEmpty();
  for (int i = 0; i < points.pnt.count; ++i) {
    box.AddPnt(points.pnt.items[i].pos);
    box.isSet = true;
  }
}

// Builds one flat table in which each point owns a contiguous run. The first walk counts, the
// second fills, and both must visit the same entries or a run would spill into the next. Must be
// called again after elements or points change.
template <class T>
void Nurbs<T>::AllocPntTopo() {
  const int np = points.pnt.count;
  for (int i = 0; i < np; ++i) points.pnt.items[i].topo = Interval();
  // Visits every point of every edge of every element, in order; a point
  // index the container lacks is not visited.
  auto walk = [&](auto&& visit) {
    for (int k = 0; k < elements.count; ++k) {
      const Element<T>* e = elements.items[k];
      // An element without edges (an empty curve) or without control
      // points (a grid surface without a net) has no first point.
      if (!e || e->EdgCount(0) <= 0 || e->CalcPRefCount() <= 0) continue;
      PntTopo cur{k, 0, 0, 0, 0, 0, -1};
      do {
        const int p = e->Pnt(cur);
        if (p >= 0 && p < np) visit(p, cur);
      } while (e->IterElemEdgPnt(cur));
    }
  };
  int total = 0;
  walk([&](int p, const PntTopo&) {
    ++points.pnt.items[p].topo.count;
    ++total;
  });
  // Turns counts into starts: counts 2, 0, 3 give starts 0, 2, 2 and a total of 5. The counts go
  // back to zero because the second walk uses them as write positions.
  int first = 0;
  for (int i = 0; i < np; ++i) {
    Interval& r = points.pnt.items[i].topo;
    r.start = first;
    first += r.count;
    r.count = 0;
  }
  // The old table is released and its fields cleared first, so that ReAlloc starts from an empty
  // array and not from freed memory.
  if (points.topo.capacity > 0) ElementPool::ArrayFree(static_cast<void*>(points.topo.items));
  points.topo.items = nullptr;
  points.topo.count = points.topo.capacity = 0;
  points.topo.ReAlloc(total);
  walk([&](int p, const PntTopo& cur) {
    Interval& r = points.pnt.items[p].topo;
    PntTopo entry = cur;
    entry.point = p;
    points.topo.items[r.start + r.count] = entry;
    ++r.count;
  });
  // Points no element visits keep an empty run.
  for (int i = 0; i < np; ++i)
    if (points.pnt.items[i].topo.count == 0) points.pnt.items[i].topo = Interval();
}

// Import reads in exactly this order: points, element count, a type code before each element's
// data, then the names. A null element makes the export fail, with the earlier parts already
// written.
template <class T>
bool Nurbs<T>::Export(MemBlockW& w) const {
  if (!points.Export(w)) return false;
  const std::int32_t n = elements.count;
  if (!w.WriteNext(n)) return false;
  for (int i = 0; i < n; ++i) {
    const Element<T>* e = elements.items[i];
    if (!e) return false;
    const std::int32_t code = e->Type();
    if (!w.WriteNext(code) || !e->Export(w)) return false;
  }
  return ContExport(uvNames, w) && ContExport(surfNames, w);
}

// Expects an empty object, since elemI counts from 0 while elements are appended. On failure the
// elements read so far stay in the object.
template <class T>
bool Nurbs<T>::Import(MemBlockR& r, double version) {
  if (!points.Import(r, version)) return false;
  std::int32_t n = 0;
  if (!r.ReadNext(n)) return false;
  // Each element takes at least its 4-byte type code.
  if (n > 0 && static_cast<std::uint64_t>(n) > r.Remaining() / 4) return false;
  // The check above bounds this loop by the data: with 40 bytes left, a count over 10 is refused
  // before anything is created.
  for (int i = 0; i < n; ++i) {
    std::int32_t code = 0;
    if (!r.ReadNext(code)) return false;
    Element<T>* e = CreateElemOfType<T>(code, points);
    if (!e) return false;
    if (!e->Import(r, version)) {
      // Not yet appended, so nothing else would delete it.
      delete e;
      return false;
    }
    e->elemI = i;
    AppendElem(e, n);
  }
  return ContImport(uvNames, r, version) && ContImport(surfNames, r, version);
}

namespace {

// Surfaces carry a type code from 2 to 7.
constexpr f_Elem kSurfFlags = 0xFC;

}  // namespace

template <class T>
bool Nurbs<T>::IsSharedEdg(const EdgTopo& a, const EdgTopo& b) const {
  const auto elemAt = [&](int k) -> const Element<T>* {
    return k >= 0 && k < elements.count ? elements.items[k] : nullptr;
  };
  const Element<T>* ea = elemAt(a.elem);
  const Element<T>* eb = elemAt(b.elem);
  if (!ea || !eb || ea->CalcPRefCount() <= 0 || eb->CalcPRefCount() <= 0) return false;
  if (a.ih < 0 || a.ih >= ea->IhCount() || b.ih < 0 || b.ih >= eb->IhCount()) return false;
  if (a.edg < 0 || a.edg >= ea->EdgCount(a.ih) || b.edg < 0 || b.edg >= eb->EdgCount(b.ih)) return false;
  // Within one element an edge is shared only with itself.
  if (a.elem == b.elem) return a.ih == b.ih && a.edg == b.edg;
  const int n = ea->EdgPntCount(a);
  if (n != eb->EdgPntCount(b) || n <= 0) return false;
  PntTopo ca, cb;
  ea->CalcPT(ca, a.elem, a.ih, a.edg, 0);
  eb->CalcPT(cb, b.elem, b.ih, b.edg, 0);
  // The first points decide the direction. For 4, 7, 9 against 9, 7, 4 they differ, so b is read
  // from its last point backwards, and every position must then agree.
  const bool same = ea->Pnt(ca) == eb->Pnt(cb);
  if (!same) eb->CalcPT(cb, b.elem, b.ih, b.edg, n - 1);
  for (int i = 0; i < n; ++i) {
    if (ea->Pnt(ca) != eb->Pnt(cb)) return false;
    if (i + 1 == n) break;
    ea->IterEdgPnt(ca);
    if (same)
      eb->IterEdgPnt(cb);
    else
      eb->IterEdgPntRev(cb);
  }
  return true;
}

// Finds the first surface edge, other than e itself, over the same points. Any such edge passes
// through e's first point, so searching that point's run is enough. When nothing is found, out is
// left unchanged.
template <class T>
bool Nurbs<T>::CalcEdgIncidSEtp(SurfEdgTopo& out, const SurfEdgTopo& e) const {
  if (e.elem < 0 || e.elem >= elements.count || !elements.items[e.elem]) return false;
  const Element<T>* el = elements.items[e.elem];
  if (el->CalcPRefCount() <= 0 || e.ih < 0 || e.ih >= el->IhCount() || e.edg < 0 || e.edg >= el->EdgCount(e.ih))
    return false;
  PntTopo c;
  el->CalcPT(c, e.elem, e.ih, e.edg, 0);
  const int p = el->Pnt(c);
  if (p < 0 || p >= points.pnt.count) return false;
  const EdgTopo self{e.elem, e.ih, e.edg};
  const Interval run = points.pnt.items[p].topo;
  for (int k = 0; k < run.count; ++k) {
    const int at = run.start + k;
    if (at < 0 || at >= points.topo.count) break;
    const PntTopo& t = points.topo.items[at];
    const Element<T>* te = t.elem >= 0 && t.elem < elements.count ? elements.items[t.elem] : nullptr;
    if (!te || !(te->Flag() & kSurfFlags)) continue;
    const EdgTopo other{t.elem, t.ih, t.edg};
    if (other == self || !IsSharedEdg(other, self)) continue;
    out = SurfEdgTopo{t.elem, t.ih, t.edg, -1};
    // A dir of -1 asks for no direction and gets -1 back. Otherwise the neighbour's orientation is
    // used as it is when its edge starts at the shared point, and swapped when it does not:
    // orientation 0 met at point 2 gives 1. Values other than 0 and 1 are kept.
    if (e.dir != -1) {
      const int o = static_cast<int>(te->Orient());
      out.dir = t.pnt == 0 ? o : (o == 0 ? 1 : o == 1 ? 0 : o);
    }
    return true;
  }
  return false;
}

// Counts every surface edge over the same points, e itself included if it lies on a surface, but
// stores only the first two. A quad's free edge gives 1 and an edge between two quads 2; a result
// of 3 means one edge was not stored.
template <class T>
int Nurbs<T>::CalcEdgShaEtpsMax2(Vec2<EdgTopo>& out, const EdgTopo& e) const {
  if (e.elem < 0 || e.elem >= elements.count || !elements.items[e.elem]) return 0;
  const Element<T>* el = elements.items[e.elem];
  if (el->CalcPRefCount() <= 0 || e.ih < 0 || e.ih >= el->IhCount() || e.edg < 0 || e.edg >= el->EdgCount(e.ih))
    return 0;
  PntTopo c;
  el->CalcPT(c, e.elem, e.ih, e.edg, 0);
  const int p = el->Pnt(c);
  if (p < 0 || p >= points.pnt.count) return 0;
  const Interval run = points.pnt.items[p].topo;
  int found = 0;
  for (int k = 0; k < run.count; ++k) {
    const int at = run.start + k;
    if (at < 0 || at >= points.topo.count) break;
    const PntTopo& t = points.topo.items[at];
    const Element<T>* te = t.elem >= 0 && t.elem < elements.count ? elements.items[t.elem] : nullptr;
    if (!te || !(te->Flag() & kSurfFlags)) continue;
    const EdgTopo other{t.elem, t.ih, t.edg};
    if (!IsSharedEdg(other, e)) continue;
    if (found < 2) out[found] = other;
    ++found;
  }
  return found;
}

// An edge shared by two surfaces counts for both, so two quads side by side give 8.
template <class T>
int Nurbs<T>::CalcSurEdgCount() const {
  int n = 0;
  for (int i = 0; i < elements.count; ++i) {
    const Element<T>* e = elements.items[i];
    if (e && (e->Flag() & kSurfFlags)) n += e->CalcElemEdgCount();
  }
  return n;
}

// The member bodies are in this source file, so other sources can link only against the types
// instantiated here.
template class BaseNurbsObject<double>;
template class BaseNurbsObject<float>;
template class Nurbs<double>;
template class Nurbs<float>;
template Element<double>* CreateElemOfType<double>(int, const Points<double>&);
template Element<float>* CreateElemOfType<float>(int, const Points<float>&);
