// The rounded strip along an edge and the corner patches where rounded edges
// meet, built as grid surfaces through curve networks.

#include <algorithm>

#include "geometry/offsets/OIso.h"
#include "geometry/surfaces/GridSurfaceRoundImpl.h"
#include "options/sets/RoundOpt.h"

// Builds the strip from two families of curves: the rounds become the V curves, the rails and the
// curves bent between them the U curves, and the grid holds the points where they cross. The
// caller owns the returned surface; null means the input did not form a network or a step failed.
template <class T>
GridSurface<T>* GridSurface<T>::CreateEdgPatch(const Points<T>& pts, const BaseSegment<T>& railR,
                                               const BaseSegment<T>& railL,
                                               const IntrArr<BaseSegment<T>, Container<BaseSegment<T>>>& rounds) {
  using namespace grid_round_detail;
  // RoundQuadPatchIsoU fills the same buffers, so whoever wants to read the curves of this patch
  // must do so before the next one is built.
  Container<BaseSegment<T>>& segU = SegUBuffM_Reset();
  Container<BaseSegment<T>>& segV = SegVBuffM_Reset();
  DynamicGrid<Vec3<T>>& grid = IsoBuffM_Reset();

  const int nT = railR.TpCount();
  const int start = rounds.intr.start;
  const int count = rounds.intr.count;
  // There must be one round for each rail point, and the slice must lie inside the container. With
  // 4 rail points and 4 rounds, start 1 fails because 1 + 4 > 4.
  if (count != nT || nT < 2 || start < 0 || start + count > rounds.array.count) return nullptr;
  BaseSegment<T>* const* round = rounds.array.items + start;
  if (!round[0]) return nullptr;
  const int b = round[0]->TpCount();
  if (b < 2 || b > 4 || railR.Count() != railL.Count()) return nullptr;
  // The grid takes b points of every round: one with another count would be
  // read past its end or leave grid points unset.
  e_SegType g = std::max({SegType_Bezier, railR.SegType(), railL.SegType()});
  for (int k = 0; k < nT; ++k) {
    if (!round[k] || round[k]->TpCount() != b) return nullptr;
    g = std::max(g, round[k]->SegType());
  }

  for (int k = 0; k < nT; ++k) {
    BaseSegment<T>* v = BaseSegment<T>::Clone(*round[k], g, e_Fwd);
    if (!v) return nullptr;
    Append(segV, v, nT);
  }

  SizeGrid(grid, nT, b);
  for (int k = 0; k < nT; ++k)
    for (int l = 0; l < b; ++l) round[k]->CalcPnt(grid(k, l), round[k]->CalcIsoT(l));

  // The inner U curves follow the rail on their side, bent through the
  // sections' inner points.
  BaseSegment<T>* u[4] = {};
  // Slot 0 is railR and slot b - 1 is railL. For b = 2 that is all; b = 3 adds slot 1 bent from
  // railR, and b = 4 also slot 2 bent from railL.
  u[0] = BaseSegment<T>::Clone(railR, g, e_Fwd);
  u[b - 1] = BaseSegment<T>::Clone(railL, g, e_Fwd);
  if (u[0] && b >= 3) u[1] = OIso<T>::TransferSegIso(*u[0], GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>(grid, 1), nullptr);
  if (u[b - 1] && b == 4)
    u[2] = OIso<T>::TransferSegIso(*u[b - 1], GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>(grid, 2), nullptr);
  // The loop goes on after a null slot so that the curves that do exist are handed to segU, which
  // owns them from then on. Returning at the first null would leak the rest.
  bool complete = true;
  for (int l = 0; l < b; ++l) {
    if (u[l])
      Append(segU, u[l], b);
    else
      complete = false;
  }
  if (!complete) return nullptr;

  // The surface type follows the curves as they came out, not g: a single rational one in either
  // family calls for a NURBS surface.
  bool nurbs = false;
  for (int l = 0; l < segU.count; ++l) nurbs = nurbs || segU.items[l]->IsNSEG();
  for (int k = 0; k < segV.count; ++k) nurbs = nurbs || segV.items[k]->IsNSEG();
  GridSurface* sur = nurbs ? static_cast<GridSurface*>(new NurbsSurface<T>(pts))
                           : static_cast<GridSurface*>(new BezierSurface<T>(pts));
  if (!sur->AllocPatchIso(segU, segV, grid)) {
    delete sur;
    return nullptr;
  }
  return sur;
}

template GridSurface<double>* GridSurface<double>::CreateEdgPatch(
    const Points<double>&, const BaseSegment<double>&, const BaseSegment<double>&,
    const IntrArr<BaseSegment<double>, Container<BaseSegment<double>>>&);
template GridSurface<float>* GridSurface<float>::CreateEdgPatch(
    const Points<float>&, const BaseSegment<float>&, const BaseSegment<float>&,
    const IntrArr<BaseSegment<float>, Container<BaseSegment<float>>>&);

// The bodies are templates in GridSurfaceRoundImpl.h, so another option type needs its own
// instantiation.
#define ZARVO_ROUND_PATCHES(T, O)                                                                                 \
  template GridSurface<T>* GridSurface<T>::RoundQuadPatchIsoU<O>(const Points<T>&, SegRef<T>&, SegRef<T>&,       \
                                                                 SegRef<T>&, SegRef<T>&, const O&);              \
  template GridSurface<T>* GridSurface<T>::RoundQuadPatch<O>(const Points<T>&, SegRef<T>&, SegRef<T>&,           \
                                                             SegRef<T>&, SegRef<T>&, const O&);                  \
  template GridSurface<T>* GridSurface<T>::RoundTriPatch<O>(const Points<T>&, SegRef<T>&, SegRef<T>&, SegRef<T>&, \
                                                            const O&);
ZARVO_ROUND_PATCHES(double, RoundOpt)
ZARVO_ROUND_PATCHES(float, RoundOpt)
#undef ZARVO_ROUND_PATCHES
