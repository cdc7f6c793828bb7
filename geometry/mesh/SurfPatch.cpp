// The four-sided patch of Surf: one flat surface over a planar boundary,
// otherwise a strip of patches across the two longer sides, each a NURBS
// patch or, where its own boundary is planar, a flat surface.

#include <memory>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Edg4.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

template <class T>
using Side = std::unique_ptr<NurbsSegment<T>>;

template <class T>
void AppendSurf(Container<Surf<T>>& surfs, DynamicArray<int>& indices, Surf<T>* s, int step) {
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, s, step);
  indices.Add(surfs.count - 1, step);
}

// The control-point positions of the segment, the first one left out when
// skipFirst.
template <class T>
void AddCps(VectorArray<Vec3<T>, T>& out, const BaseSegment<T>& s, bool skipFirst) {
  for (int k = skipFirst ? 1 : 0; k < s.Count(); ++k) {
    Vec3<T> p;
    s.CalcCp(p, k);
    out.Add(p, s.Count());
  }
}

// Every control point of every segment of the chains names a point of pts.
template <class T>
bool NamesPoints(const Edg4<Container<BaseSegment<T>>>& edges, const Points<T>& pts) {
  for (int e = 0; e < 4; ++e) {
    const Container<BaseSegment<T>>& c = edges[e];
    for (int j = 0; j < c.count; ++j) {
      const BaseSegment<T>* s = c.items[j];
      if (!s) return false;
      for (int k = 0; k < s->Count(); ++k)
        if (s->Pnt(k) < 0 || s->Pnt(k) >= pts.pnt.count) return false;
    }
  }
  return true;
}

template <class T>
Side<T> CloneSide(const BaseSegment<T>* s) {
  return Side<T>(s ? NurbsSegment<T>::CloneNSeg(*s) : nullptr);
}

template <class T>
int FirstPnt(const NurbsSegment<T>& s) {
  return s.Count() > 0 ? s.Pnt(0) : -1;
}

template <class T>
int LastPnt(const NurbsSegment<T>& s) {
  return s.Count() > 0 ? s.Pnt(s.Count() - 1) : -1;
}

// A side collapsed onto point p with the knot vector of like; null when
// either is missing.
template <class T>
Side<T> Singular(const Points<T>& pts, int p, const NurbsSegment<T>* like) {
  if (!like || p < 0 || p >= pts.pnt.count || !like->Knot()) return nullptr;
  auto s = std::make_unique<NurbsSegment<T>>();
  s->AllocSingular(pts.pnt.items[p].pos, p, *like->Knot());
  if (s->Count() == 0) return nullptr;
  return s;
}

// to takes from's knot vector only where that keeps its shape class: the
// same degree and the same number of control points.
template <class T>
void ShareKnot(NurbsSegment<T>& to, const NurbsSegment<T>& from) {
  if (to.Degree() != from.Degree() || to.Count() != from.Count() || !from.Knot()) return;
  to.SetKnot(*from.Knot());
}

// x and y at one degree over one knot vector, their shapes kept: the lower
// degree raised, both knot vectors taken to [0, 1] and each given the
// other's missing knots (NurbsSegment::UnifyKnots). The patch builder takes
// each family only in that form. Either is left as it was when the result
// is not a NURBS segment.
template <class T>
void MakeCompatible(Side<T>& x, Side<T>& y) {
  Container<BaseSegment<T>> pair;
  pair.items = MoveItemToCont(pair.items, pair.count, pair.capacity, static_cast<BaseSegment<T>*>(x.release()), 2);
  pair.items = MoveItemToCont(pair.items, pair.count, pair.capacity, static_cast<BaseSegment<T>*>(y.release()), 2);
  bool unused = false;
  NurbsSegment<T>::UnifyKnots(pair, unused);
  for (int k = 0; k < 2; ++k) {
    BaseSegment<T>* s = pair.items[k];
    pair.items[k] = nullptr;
    if (s && s->SegType() != SegType_Nurbs) {
      delete s;
      s = nullptr;
    }
    (k == 0 ? x : y).reset(static_cast<NurbsSegment<T>*>(s));
  }
}

// A new flat surface whose one loop holds copies of the given sides in
// order, those collapsed within tol left out.
template <class T>
FSurf<T>* FlatOf(Points<T>& pts, const NurbsSegment<T>* const* sides, int n, T tol) {
  auto* f = new FSurf<T>(pts);
  NurbsCurve<T>* loop = f->AddEmptyCurM(1);
  for (int k = 0; k < n; ++k)
    if (sides[k] && !sides[k]->IsSingularP(tol)) loop->MoveSegBB(sides[k]->Clone(), n);
  loop->RefreshClosed();
  return f;
}

// The NURBS patch of sides a, d, b, c that run head to tail around it:
// b and c turned so that a and b run one way and c and d another, missing
// sides collapsed onto the corner they stand for. Null when the patch
// cannot be made.
template <class T>
NSurf<T>* PatchOf(Points<T>& pts, const NurbsSegment<T>* a0, const NurbsSegment<T>* b0,
                  const NurbsSegment<T>* c0, const NurbsSegment<T>* d0) {
  Side<T> a(a0 ? static_cast<NurbsSegment<T>*>(a0->Clone()) : nullptr);
  Side<T> b(b0 ? static_cast<NurbsSegment<T>*>(b0->Clone()) : nullptr);
  Side<T> c(c0 ? static_cast<NurbsSegment<T>*>(c0->Clone()) : nullptr);
  Side<T> d(d0 ? static_cast<NurbsSegment<T>*>(d0->Clone()) : nullptr);
  if (b) b->Reverse();
  if (c) c->Reverse();
  // a and b start on c, end on d; c and d start on a, end on b.
  if (!a) a = Singular(pts, c ? FirstPnt(*c) : (d ? FirstPnt(*d) : -1), b.get());
  if (!b) b = Singular(pts, c ? LastPnt(*c) : (d ? LastPnt(*d) : -1), a.get());
  if (!c) c = Singular(pts, a ? FirstPnt(*a) : -1, d.get());
  if (!d) d = Singular(pts, a ? LastPnt(*a) : -1, c.get());
  if (!a || !b || !c || !d) return nullptr;
  ShareKnot(*a, *b);
  ShareKnot(*c, *d);
  MakeCompatible(a, b);
  MakeCompatible(c, d);
  if (!a || !b || !c || !d) return nullptr;
  auto* ns = new NurbsSurface<T>(pts);
  if (!ns->PatchLegacy(*a, *b, *c, *d)) {
    delete ns;
    return nullptr;
  }
  // The patch keeps the sides' points on its boundary; what it made
  // inside, or raised along a side, gets points of its own.
  ns->RefreshNoPnt(pts);
  ns->AllocEdg();
  return new NSurf<T>(pts, ns);
}

}  // namespace

template <class T>
void Surf<T>::CreatePatch(Container<Surf>& surfs, Points<T>& points, DynamicArray<int>& indices,
                          const Edg4<Container<BaseSegment<T>>>& edges, T tol) {
  if (!NamesPoints(edges, points)) return;
  VectorArray<Vec3<T>, T> cps;
  for (int e = 0; e < 4; ++e)
    for (int j = 0; j < edges[e].count; ++j) AddCps(cps, *edges[e].items[j], false);
  if (cps.IsFlatness(tol) == 0) {
    auto* f = new FSurf<T>(points);
    NurbsCurve<T>* loop = f->AddEmptyCurM(1);
    int n = 0;
    for (int e = 0; e < 4; ++e) n += edges[e].count;
    for (int e = 0; e < 4; ++e)
      for (int j = 0; j < edges[e].count; ++j)
        if (!edges[e].items[j]->IsSingularP(tol)) loop->MoveSegBB(edges[e].items[j]->Clone(), n);
    loop->RefreshClosed();
    AppendSurf(surfs, indices, static_cast<Surf*>(f), 1);
    return;
  }

  // Rails A and B run along the strip (B the other way round); the cross
  // segments close its two ends.
  const Container<BaseSegment<T>>* railA = nullptr;
  const Container<BaseSegment<T>>* railB = nullptr;
  const BaseSegment<T>* startCross = nullptr;
  const BaseSegment<T>* endCross = nullptr;
  if (edges[3].count == 1 && edges[1].count == 1) {
    railA = &edges[0];
    railB = &edges[2];
    startCross = edges[3].items[0];
    endCross = edges[1].items[0];
  } else if (edges[0].count == 1 && edges[2].count == 1) {
    railA = &edges[1];
    railB = &edges[3];
    startCross = edges[0].items[0];
    endCross = edges[2].items[0];
  } else {
    return;
  }
  const int na = railA->count;
  const int nb = railB->count;
  const int n = na > nb ? na : nb;
  if (n < 1 || (na != nb && na != 0 && nb != 0)) return;

  Side<T> c = CloneSide(startCross);
  for (int i = 0; i < n; ++i) {
    Side<T> a = na ? CloneSide(railA->items[i]) : nullptr;
    Side<T> b = nb ? CloneSide(railB->items[n - 1 - i]) : nullptr;
    Side<T> d;
    if (i == n - 1) {
      d = CloneSide(endCross);
    } else {
      const int from = a ? LastPnt(*a) : (c ? LastPnt(*c) : -1);
      const int to = b ? FirstPnt(*b) : (c ? FirstPnt(*c) : -1);
      if (from >= 0 && to >= 0) d = std::make_unique<NurbsSegment<T>>(points, from, to);
    }
    // The next patch starts on this one's end cross, run the other way, so
    // that the two share that side.
    Side<T> nextC;
    if (d) {
      nextC.reset(static_cast<NurbsSegment<T>*>(d->Clone()));
      nextC->Reverse();
    }

    VectorArray<Vec3<T>, T> own;
    for (const NurbsSegment<T>* s : {a.get(), d.get(), b.get(), c.get()})
      if (s) AddCps(own, *s, true);
    const int flat = own.IsFlatness(tol);
    if (flat == 1) {
      if (NSurf<T>* p = PatchOf(points, a.get(), b.get(), c.get(), d.get())) {
        AppendSurf(surfs, indices, static_cast<Surf*>(p), n);
        // The patch may have raised its end cross and given the new control
        // points points of their own: the next patch starts on that edge as
        // it stands (edge 1 of the net runs like d), so the two share every
        // point of it.
        const Container<BaseSegment<T>>& built = p->surf->edgSegs;
        if (built.count > 1 && built.items[1]) {
          nextC = CloneSide(built.items[1]);
          if (nextC) nextC->Reverse();
        }
      }
    } else if (flat == 0) {
      const NurbsSegment<T>* sides[4] = {a.get(), d.get(), b.get(), c.get()};
      AppendSurf(surfs, indices, static_cast<Surf*>(FlatOf(points, sides, 4, tol)), n);
    }
    c = std::move(nextC);
  }
}

#define ZARVO_SURF_PATCH(T)                                                                           \
  template void Surf<T>::CreatePatch(Container<Surf>&, Points<T>&, DynamicArray<int>&,                \
                                     const Edg4<Container<BaseSegment<T>>>&, T);

ZARVO_SURF_PATCH(double)
ZARVO_SURF_PATCH(float)
