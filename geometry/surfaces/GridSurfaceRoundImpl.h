#pragma once
// Bodies of the corner patch builders of GridSurface, templates on the round
// option type: each section is CalcRoundSeg(opt, rayA, rayB, type), found
// for the option type by argument lookup (RCorn.h gives the one of
// RoundOpt). Included by the files that instantiate them for an option type;
// nothing else needs them.

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/curves/BaseSegment.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/BezierSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace grid_round_detail {

// Appends item (owned by c afterwards); the room grows by step when short.
template <class T>
void Append(Container<BaseSegment<T>>& c, BaseSegment<T>* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// A clone of the side's segment converted to type, in the side's direction.
template <class T>
BaseSegment<T>* CloneSide(const SegRef<T>& r, e_SegType type) {
  return BaseSegment<T>::Clone(*r.segment, type, r.reversed ? e_Rev : e_Fwd);
}

// The angle between the two inward tangents meeting at a corner; a cosine
// pushed past +-1 by rounding still gives an angle.
template <class T>
T CornerAngle(const Vec3<T>& a, const Vec3<T>& b) {
  const T c = Vec3<T>::AngleCos(a, b);
  return std::acos(std::clamp(c, T(-1), T(1)));
}

// Room for rows x cols points; every point in use overwritten by the caller.
template <class T>
void SizeGrid(DynamicGrid<Vec3<T>>& g, int rows, int cols) {
  ReAllocObjGridU(g.rows, g.nU, g.nV, g.capU, g.capV, rows);
  ReAllocObjGridV(g.rows, g.nU, g.nV, g.capU, g.capV, cols);
}

}  // namespace grid_round_detail

template <class T>
template <class Opt>
GridSurface<T>* GridSurface<T>::RoundQuadPatchIsoU(const Points<T>& pts, SegRef<T>& e0, SegRef<T>& e1,
                                                   SegRef<T>& e2, SegRef<T>& e3, const Opt& opt) {
  using namespace grid_round_detail;
  Container<BaseSegment<T>>& segU = SegUBuffM_Reset();
  Container<BaseSegment<T>>& segV = SegVBuffM_Reset();
  DynamicGrid<Vec3<T>>& grid = IsoBuffM_Reset();
  if (!e0.segment || !e1.segment || !e2.segment || !e3.segment) return nullptr;
  const int n = e2.segment->TpCount();
  // The sections pair point j of both rails; a shorter e3 has no point j.
  if (n < 2 || e3.segment->TpCount() < n) return nullptr;
  const e_SegType g = std::max({e0.segment->SegType(), e1.segment->SegType(), e2.segment->SegType(),
                                e3.segment->SegType()});

  BaseSegment<T>* first = CloneSide(e0, g);
  if (!first) return nullptr;
  Append(segU, first, n);
  for (int j = 1; j < n - 1; ++j) {
    BaseSegment<T>* s = CalcRoundSeg(opt, e2.CalcPerpOut(j), e3.CalcPerpOut(j), g);
    if (!s) return nullptr;
    Append(segU, s, n);
  }
  BaseSegment<T>* last = CloneSide(e1, g);
  if (!last) return nullptr;
  Append(segU, last, n);

  BaseSegment<T>* v0 = CloneSide(e2, g);
  if (!v0) return nullptr;
  Append(segV, v0, 2);
  BaseSegment<T>* v1 = CloneSide(e3, g);
  if (!v1) return nullptr;
  Append(segV, v1, 2);

  SizeGrid(grid, 2, n);
  for (int j = 0; j < n; ++j) {
    const BaseSegment<T>& s = *segU.items[j];
    if (s.Count() < 1) return nullptr;
    s.CalcPnt(grid(0, j), s.CalcIsoT(0));
    s.CalcPnt(grid(1, j), s.CalcIsoT(s.Count() - 1));
  }

  GridSurface* sur = g == SegType_Nurbs ? static_cast<GridSurface*>(new NurbsSurface<T>(pts))
                                        : static_cast<GridSurface*>(new BezierSurface<T>(pts));
  if (!sur->AllocPatchRefine(segU, segV, grid, T(1e-10), true)) {
    delete sur;
    return nullptr;
  }
  return sur;
}

template <class T>
template <class Opt>
GridSurface<T>* GridSurface<T>::RoundQuadPatch(const Points<T>& pts, SegRef<T>& r0, SegRef<T>& r1,
                                               SegRef<T>& r2, SegRef<T>& r3, const Opt& opt) {
  if (!r0.segment || !r1.segment || !r2.segment || !r3.segment) return nullptr;
  const T L0 = r0.segment->CalcLengthRaw();
  const T L1 = r1.segment->CalcLengthRaw();
  const T L2 = r2.segment->CalcLengthRaw();
  const T L3 = r3.segment->CalcLengthRaw();
  // Ties go to the lower side, so equal sides sweep along r0 and r2.
  int longest;
  const T M = std::max(L0, L1);
  if (L2 <= M)
    longest = L3 > M ? 3 : (L1 > L0 ? 1 : 0);
  else
    longest = L3 > L2 ? 3 : 2;

  std::unique_ptr<SegRef<T>> a, b, c, d;
  if (longest == 1 || longest == 3) {
    a.reset(r0.Clone());
    b.reset(r2.CloneRev());
    c.reset(r3.CloneRev());
    d.reset(r1.Clone());
  } else {
    a.reset(r1.Clone());
    b.reset(r3.CloneRev());
    c.reset(r0.CloneRev());
    d.reset(r2.Clone());
  }
  return RoundQuadPatchIsoU(pts, *a, *b, *c, *d, opt);
}

template <class T>
template <class Opt>
GridSurface<T>* GridSurface<T>::RoundTriPatch(const Points<T>& pts, SegRef<T>& r0, SegRef<T>& r1,
                                              SegRef<T>& r2, const Opt& opt) {
  using namespace grid_round_detail;
  if (!r0.segment || !r1.segment || !r2.segment) return nullptr;
  const T a01 = CornerAngle(r0.EndInNorm(), r1.StartInNorm());
  const T a12 = CornerAngle(r1.EndInNorm(), r2.StartInNorm());
  const T a20 = CornerAngle(r2.EndInNorm(), r0.StartInNorm());

  // The side facing the sharpest corner is swept; the two sides meeting
  // there are the rails and the far end section shrinks onto the corner.
  SegRef<T>* facing;    // swept from
  SegRef<T>* railFrom;  // reversed: starts where the facing side starts
  SegRef<T>* railTo;    // ends at the corner
  SegRef<T>* corner;    // starts at the corner point
  if (a20 < std::min(a01, a12)) {
    facing = &r1, railFrom = &r0, railTo = &r2, corner = &r0;
  } else if (a01 > a12) {
    facing = &r0, railFrom = &r2, railTo = &r1, corner = &r2;
  } else {
    facing = &r2, railFrom = &r1, railTo = &r0, corner = &r1;
  }

  std::unique_ptr<BaseSegment<T>> collapsed(facing->segment->CloneSingular(corner->StartPnt(), -1));
  if (!collapsed) return nullptr;
  std::unique_ptr<SegRef<T>> e0(facing->Clone());
  SegRef<T> e1(collapsed.get(), 0);
  std::unique_ptr<SegRef<T>> e2(railFrom->CloneRev());
  std::unique_ptr<SegRef<T>> e3(railTo->Clone());
  return RoundQuadPatchIsoU(pts, *e0, e1, *e2, *e3, opt);
}
