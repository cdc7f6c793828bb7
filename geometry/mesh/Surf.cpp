/*
 * Works on a surface only through the loops, edges and normals its kind reports, so flat and NURBS
 * surfaces share this code. Edge counting sizes the growth of the edge export, and picks are
 * checked against the same counts. The alignment search is static and reads a whole container of
 * surfaces.
 */
#include "geometry/mesh/Surf.h"

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/GeomPick.h"

template <class T>
int Surf<T>::CalcEdgCount() const {
  int n = 0;
  for (int h = 0; h < IhCount(); ++h) n += EdgCount(h);
  return n;
}

template <class T>
void Surf<T>::ExportEdges(Container<BaseSegment<T>>& edges, bool noPoints) const {
  // Singular edges are counted here though skipped below, so the step is never smaller than the
  // number of copies appended. It is 0 only when the loops below append nothing.
  const int step = CalcEdgCount();
  for (int h = 0; h < IhCount(); ++h) {
    const Container<BaseSegment<T>>& loop = (*this)[h];
    for (int e = 0; e < EdgCount(h) && e < loop.count; ++e) {
      const BaseSegment<T>* s = loop.items[e];
      if (!s || !IsEdgOuterNotSing(h, e)) continue;
      BaseSegment<T>* copy = noPoints ? s->CloneNoPnt() : s->Clone();
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, copy, step);
    }
  }
}

template <class T>
void Surf<T>::SnapPickToCenter(GeomPick<T>& pick) const {
  if (!pick.IsSurfEdgI()) return;
  const int h = pick.Ih();
  const int e = pick.EdgI();
  // The loop must be known to exist before operator[] is called with it, so this test comes first.
  if (h < 0 || h >= IhCount() || e < 0 || e >= EdgCount(h)) return;
  const Container<BaseSegment<T>>& loop = (*this)[h];
  if (e >= loop.count || !loop.items[e]) return;
  pick.SetEdgT(loop.items[e]->MidT());
}

template <class T>
SIEO Surf<T>::FindMostAlignedSurfI(const Vec3<T>& dir, const Container<Surf>& surfs,
                                   DynamicArray<SIEO> candidates) {
  SIEO best;
  T bestAngle = T(0);
  for (int k = 0; k < candidates.count; ++k) {
    const SIEO& c = candidates.items[k];
    const Surf* s = c.surf >= 0 && c.surf < surfs.count ? surfs.items[c.surf] : nullptr;
    Vec3<T> n;
    if (!s || !s->CalcNorm(n)) continue;
    const T a = n.Angle(dir);
    // A zero direction has no angle (-1) with anything: nothing is aligned.
    if (a < T(0)) continue;
    // best.surf stays negative until a candidate is accepted, so the initial bestAngle of 0 is
    // never compared. Angles 0.5, 0.2, 0.2 leave the second candidate.
    if (best.surf < 0 || a < bestAngle) {
      best = c;
      bestAngle = a;
    }
  }
  return best;
}

// The member templates are defined in this source file, so other sources can link only to the
// instantiations listed here.
#define ZARVO_SURF(T)                                                                               \
  template int Surf<T>::CalcEdgCount() const;                                                       \
  template void Surf<T>::ExportEdges(Container<BaseSegment<T>>&, bool) const;                       \
  template void Surf<T>::SnapPickToCenter(GeomPick<T>&) const;                                      \
  template SIEO Surf<T>::FindMostAlignedSurfI(const Vec3<T>&, const Container<Surf>&, DynamicArray<SIEO>);

ZARVO_SURF(double)
ZARVO_SURF(float)
