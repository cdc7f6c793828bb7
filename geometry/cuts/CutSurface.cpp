/*
 * Cuts gathered from four boundary edges are merged into two direction lists, and the surface is
 * split at them. A cut arrives at its edge's own parameter, is compared in space with the stored
 * cuts of that direction, and is then stored in the increasing sense; export undoes the mirroring.
 * The division hands the stored parameters to a kinked copy of the surface, explodes that copy and
 * clones the pieces onto the caller's points.
 */
#include "geometry/cuts/CutSurface.h"

#include "foundation/containers/GridStorage.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

constexpr double kEndGap = 1e-10;

// Deletes what every handle of the grid holds and empties it.
template <class S>
void ClearGrid(ObjectGrid<SObject<S>>& g) {
  for (int a = 0; a < g.nU; ++a)
    for (int b = 0; b < g.nV; ++b) g.rows[a][b].ResetObj();
  // The counts bound the loop above and are passed on here, so they are zeroed last.
  FreeGridMem(g.rows, g.nU, g.nV, g.capU, g.capV);
  g.rows = nullptr;
  g.nU = g.nV = g.capU = g.capV = 0;
}

}  // namespace

template <class T>
CutSurface<T>::~CutSurface() = default;

template <class T>
bool CutSurface<T>::MoveEdgSegUCutUnique(UniCut<T>* cut, int edge, T tol) {
  if (!cut) return false;
  if (!surface || edge < 0 || edge > 3) {
    delete cut;
    return false;
  }
  const int dir = edge % 2;
  const BKnot<T>& k = dir == 0 ? surface->knotU : surface->knotV;
  const T lo = k.StartT(), hi = k.EndT();
  const T t = cut->t;
  // Written as a negated "inside" test because both comparisons are false for a NaN, which then
  // falls into the rejection.
  if (!(t >= lo + T(kEndGap) && t <= hi - T(kEndGap))) {
    delete cut;
    return false;
  }
  // The edge functions expect the edge's own parameter, so cut->t must stay unmirrored until this
  // point has been computed.
  const T u = surface->CalcEdgT_tU(edge, t), v = surface->CalcEdgT_tV(edge, t);
  Vec3<T> p;
  surface->CalcPnt(p, u, v);
  Container<UniCut<T>>& list = edgeCuts[dir];
  for (int i = 0; i < list.count; ++i) {
    if (!list.items[i]) continue;
    Vec3<T> q;
    // Stored parameters already run in the increasing sense and go in directly as u or v. The
    // other coordinate is the new cut's, so both points lie on the same edge.
    if (dir == 0)
      surface->CalcPnt(q, list.items[i]->t, v);
    else
      surface->CalcPnt(q, u, list.items[i]->t);
    if ((p - q).Len() < tol) {
      delete cut;
      return false;
    }
  }
  // On a range [0, 1], t = 0.25 on edge 2 is stored as 1 - (0.25 - 0) = 0.75.
  if (edge >= 2) cut->t = hi - (t - lo);
  list.items = MoveItemToCont(list.items, list.count, list.capacity, cut, 4);
  return true;
}

template <class T>
UniCut<T>* CutSurface<T>::ExportEdgUCut(int edge, int i) const {
  if (!surface || edge < 0 || edge > 3) return nullptr;
  const Container<UniCut<T>>& list = edgeCuts[edge % 2];
  if (i < 0 || i >= list.count || !list.items[i]) return nullptr;
  const UniCut<T>& c = *list.items[i];
  T t = c.t;
  if (edge >= 2) {
    const BKnot<T>& k = edge == 2 ? surface->knotU : surface->knotV;
    // Mirroring is its own inverse: a stored 0.75 leaves edge 2 as 0.25 again.
    t = k.EndT() - (c.t - k.StartT());
  }
  return new UniCut<T>(t, c.srcs);
}

template <class T>
template <class S>
void CutSurface<T>::Divide(const Points<T>& points, ObjectGrid<SObject<S>>& out) const {
  ClearGrid(out);
  if (!surface) return;
  DynamicArray<T> tu, tv;
  for (int i = 0; i < edgeCuts[0].count; ++i)
    if (edgeCuts[0].items[i]) tu.Add(edgeCuts[0].items[i]->t, edgeCuts[0].count);
  for (int i = 0; i < edgeCuts[1].count; ++i)
    if (edgeCuts[1].items[i]) tv.Add(edgeCuts[1].items[i]->t, edgeCuts[1].count);
  if (tu.count + tv.count > 0) {
    GridSurface<T>* c = surface->CloneInsertKinks(tu, tv);
    ObjectGrid<SObject<GridSurface<T>>> pieces;
    if (c && c->CloneExplodeKinks(pieces) > 0) {
      AllocObjGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, pieces.nU, pieces.nV);
      bool whole = true;
      for (int a = 0; a < pieces.nU; ++a) {
        for (int b = 0; b < pieces.nV; ++b) {
          const GridSurface<T>* piece = pieces.rows[a][b].Obj();
          Element<T>* e = piece ? piece->Clone(points) : nullptr;
          // A failed clone and a clone of the wrong type both give null here; in the second case e
          // still owns an object and has to be deleted.
          S* s = dynamic_cast<S*>(e);
          if (!s) {
            delete e;
            whole = false;
          }
          out.rows[a][b] = s;
        }
      }
      // A grid with a hole would lose part of the surface: the whole copy
      // below stands in for it.
      if (!whole) ClearGrid(out);
    }
    ClearGrid(pieces);
    delete c;
    // ClearGrid sets nU back to 0, so a positive count means a complete grid was built.
    if (out.nU > 0) return;
  }
  Element<T>* e = surface->Clone(points);
  S* s = dynamic_cast<S*>(e);
  if (!s) {
    delete e;
    return;
  }
  AllocObjGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, 1, 1);
  out.rows[0][0] = s;
}

// Instantiating the class does not instantiate its member templates, so Divide is listed
// separately for both piece types.
#define ZARVO_CUT_SURFACE(T)                                                                               \
  template class CutSurface<T>;                                                                            \
  template void CutSurface<T>::Divide<GridSurface<T>>(const Points<T>&, ObjectGrid<SObject<GridSurface<T>>>&) \
      const;                                                                                               \
  template void CutSurface<T>::Divide<NurbsSurface<T>>(const Points<T>&,                                   \
                                                       ObjectGrid<SObject<NurbsSurface<T>>>&) const;

ZARVO_CUT_SURFACE(double)
ZARVO_CUT_SURFACE(float)
