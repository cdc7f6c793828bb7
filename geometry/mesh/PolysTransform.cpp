// Polys: changes of frame, moves, rotations, scales and mirrors of the set
// or of its last part, and the orientation of its polygons.

#include <cmath>
#include <numbers>

#include "cells/values/EnumCells.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/mesh/Polys.h"

namespace {

constexpr double kRightAngle = 1.5707963267948966;

// The first index of the last n of count items; count when n < 1.
int Tail(int count, int n) { return n < 1 ? count : (n >= count ? 0 : count - n); }

}  // namespace

// The callers move the points first and call this afterwards, so that the surfaces are refreshed
// for the new positions. Empty slots are passed over.
void Polys::RefreshSurfs() {
  for (int i = 0; i < surfs.count; ++i) {
    if (!surfs.items[i]) continue;
    surfs.items[i]->RefreshP();
    surfs.items[i]->RefreshBoxRecur();
  }
}

// Rebuilds the boxes only. The planar forms are dropped separately, by Reset2D in the frame
// changes and by FlipPolysUV in Mirror.
void Polys::RefreshPolBoxes() {
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i]) pols.items[i]->RefreshBox();
}

// A translation changes neither the extent of a box nor the radius of a bubble, so both are
// shifted without reading a corner. This holds only if the corners have moved by the same v.
void Polys::ShiftBoxes(const Vec3<double>& v, int first) {
  for (int i = first; i < pols.count; ++i) {
    Pol* p = pols.items[i];
    if (!p) continue;
    p->box.min += v;
    p->box.max += v;
    p->bubble.centre += v;
    // The planar form's frame still stands where the polygon was.
    p->plane.ResetObj();
  }
}

// --------------------------------------------------------- frame changes

void Polys::TransfCStoWORLD(const CSys<double>& cs) {
  // The planar forms describe the polygons in the old frame and would be stale once the points
  // move.
  Reset2D();
  for (int i = 0; i < pnts.pnt.count; ++i) cs.CalcPntCsToWorld(pnts.pnt.items[i].pos, pnts.pnt.items[i].pos);
  RefreshSurfs();
  RefreshPolBoxes();
}

void Polys::TransfWORLDtoCS(const CSys<double>& cs) {
  Reset2D();
  for (int i = 0; i < pnts.pnt.count; ++i) cs.CalcPntWorldToCs(pnts.pnt.items[i].pos, pnts.pnt.items[i].pos);
  RefreshSurfs();
  RefreshPolBoxes();
}

// Works like TransfCStoWORLD, but carries the instances along, which keep their placement there.
void Polys::TransfAuto(const CSys<double>& cs) {
  Reset2D();
  for (int i = 0; i < pnts.pnt.count; ++i) cs.CalcPntCsToWorld(pnts.pnt.items[i].pos, pnts.pnt.items[i].pos);
  for (int i = 0; i < insts.count; ++i) {
    if (!insts.items[i]) continue;
    cs.CalcCSysCsToWorld(insts.items[i]->placement);
    // The world box must follow its placement, or picks and collisions
    // would look where the instance no longer is.
    insts.items[i]->AllocBox();
  }
  RefreshPolBoxes();
  RefreshSurfs();
}

void Polys::TransfRightCStoPlatfCS(const CSys<double>& cs) {
  Reset2D();
  for (int i = 0; i < pnts.pnt.count; ++i) cs.CalcPntCsToWorld(pnts.pnt.items[i].pos, pnts.pnt.items[i].pos);
  for (int i = 0; i < insts.count; ++i)
    if (insts.items[i]) insts.items[i]->TransfCStoWorld(cs);
  Vec3<double> k;
  k.Cross(cs.I, cs.J);
  if (cs.K.Angle(k) > kRightAngle) FlipPolysUV();
  RefreshPolBoxes();
  RefreshSurfs();
}

// ------------------------------------------- moves, rotations, scales

void Polys::Move(const Vec3<double>& v) {
  for (int i = 0; i < pnts.pnt.count; ++i) {
    Pnt<double>& p = pnts.pnt.items[i];
    p.pos += v;
    // The point gives up its state and its link here, while MoveLast keeps both.
    p.state = PntStateNew;
    p.link = -1;
  }
  ShiftBoxes(v, 0);
}

// The two counts are independent. With 5 points and nPnt 1 the loop starts at index 4; with nPnt 0
// it starts at 5 and moves nothing. Boxes are shifted whole, so they fit exactly only when the
// corners of the last nPol polygons are among the moved points.
void Polys::MoveLast(const Vec3<double>& v, int nPol, int nPnt) {
  for (int i = Tail(pnts.pnt.count, nPnt); i < pnts.pnt.count; ++i) pnts.pnt.items[i].pos += v;
  ShiftBoxes(v, Tail(pols.count, nPol));
}

void Polys::RotateAcwLast(const CSys<double>& cs, double angle, int nPol, int nPnt) {
  for (int i = Tail(pnts.pnt.count, nPnt); i < pnts.pnt.count; ++i) cs.RotatePntACW(pnts.pnt.items[i].pos, angle);
  for (int i = Tail(pols.count, nPol); i < pols.count; ++i) {
    if (!pols.items[i]) continue;
    // A rotation changes the extent along the axes, so the box is rebuilt from the corners and not
    // shifted as in a move.
    pols.items[i]->RefreshBox();
    pols.items[i]->plane.ResetObj();
  }
}

void Polys::ScaleLast(const CSys<double>& cs, double s, const ec_ScaleType& type, int nPol, int nPnt) {
  const int mode = type.Int();
  const Vec3<double>& o = cs.origin;
  const Vec3<double>& x = cs.I;
  const double xx = x.Dot(x);
  for (int i = Tail(pnts.pnt.count, nPnt); i < pnts.pnt.count; ++i) {
    Vec3<double>& p = pnts.pnt.items[i].pos;
    if (mode == 0) {
      // A zero axis gives no direction to scale along: the points stay, but the boxes below are
      // still rebuilt.
      if (!(xx > 0)) continue;
      // q is the foot of p on the axis through o. Only the part along the axis is scaled: with s 2
      // along x, (2, 0.5, 1) has q (2, 0, 0) and ends at (4, 0.5, 1).
      const Vec3<double> q = o + x * ((p - o).Dot(x) / xx);
      p = o + (q - o) * s + (p - q);
    } else if (mode == 1 || mode == 2) {
      Vec3<double> l;
      cs.CalcPntWorldToCs(l, p);
      l.x *= s;
      l.y *= s;
      // The absolute value keeps a point on its side of the frame's plane. A negative s then
      // amounts to a half turn about K plus a scale, so the winding stays valid without a flip.
      if (mode == 2) l.z *= std::fabs(s);
      cs.CalcPntCsToWorld(p, l);
    }
  }
  for (int i = Tail(pols.count, nPol); i < pols.count; ++i) {
    if (!pols.items[i]) continue;
    pols.items[i]->RefreshBox();
    pols.items[i]->plane.ResetObj();
  }
}

void Polys::Mirror(const CSys<double>& cs, const Vec3<double>& a, const Vec3<double>& b) {
  cs.MirrorPnts(pnts, a, b);
  // Runs even if MirrorPnts moved nothing, and also drops the planar forms, which is why no
  // Reset2D is needed.
  Flip();
  RefreshPolBoxes();
}

void Polys::FreezeToCS(CSys<double>& cs, double tol) {
  const Vec3<double>& z = cs.K;
  const double zz = z.Dot(z);
  if (!(zz > 0)) return;
  bool moved = false;
  for (int i = 0; i < pnts.pnt.count; ++i) {
    Vec3<double>& p = pnts.pnt.items[i].pos;
    // t counts in lengths of K, and so does tol; both are plain distances only when K has unit
    // length.
    const double t = (p - cs.origin).Dot(z) / zz;
    if (std::fabs(t) < tol) {
      p -= z * t;
      moved = true;
    }
  }
  if (moved) Reset2D();
}

// --------------------------------------------------------- orientation

void Polys::Flip() {
  FlipPolysUV();
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->FlipSurf();
}

void Polys::FlipPolysUV() {
  // Every ring is about to change, so the topology is emptied as a whole. Whoever needs it
  // afterwards has to build it again.
  if (IsPolTopoCurrent()) polTopo.pntPol.Reset();
  for (int i = 0; i < pols.count; ++i) {
    Pol* p = pols.items[i];
    if (!p) continue;
    FlipPolNorm<double>(p->corners);
    p->plane.ResetObj();
  }
  for (int j = 0; j < uvMaps.count; ++j)
    if (uvMaps.items[j]) uvMaps.items[j]->FlipPolygons();
}

// Keeps a current topology current, unlike the flip of all polygons. Indices without a polygon are
// skipped, and an index listed twice is flipped twice, which restores it.
void Polys::FlipPolysUV(const DynamicArray<int>& sel) {
  const bool topo = IsPolTopoCurrent();
  for (int k = 0; k < sel.count; ++k) {
    const int i = sel.items[k];
    Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
    if (!p) continue;
    FlipPolNorm<double>(p->corners);
    p->plane.ResetObj();
    if (topo) {
      polTopo.RemovePol(i);
      polTopo.AddPolPntPolI(i);
    }
    uvMaps.FlipPolygonUV(i);
  }
}

void Polys::FlipPolygonUV(int i) {
  DynamicArray<int> one;
  one.Add(i, 1);
  FlipPolysUV(one);
}

void Polys::Align(const Vec3<double>& dir) {
  for (int i = 0; i < pols.count; ++i) AlignPolygonUV(i, dir);
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->AlignSurf(dir);
}

void Polys::AlignPolygonUV(int i, const Vec3<double>& dir) {
  Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p || p->corners.count < 3) return;
  int shift = 0;
  const bool flipped = AlignPolNorm<double>(shift, *p->points, p->corners, dir);
  // Unchanged, or without a normal (shift -1).
  if (!flipped && shift <= 0) return;
  if (IsPolTopoCurrent()) {
    polTopo.RemovePol(i);
    polTopo.AddPolPntPolI(i);
  }
  if (uvMaps.count > 0) {
    // The shift must come before the flip, as the two do not commute. Moving the last entry of 0 1
    // 2 3 to the front and then flipping gives 3 2 1 0; the other order gives 1 0 3 2.
    if (shift > 0) uvMaps.ShiftPolygonUV(i, shift);
    if (flipped) uvMaps.FlipPolygonUV(i);
  }
  p->plane.ResetObj();
}

// Spreads the orientation of the start polygons breadth first across shared edges. Start polygons
// are never turned themselves, and polygons that cannot be reached from them stay as they are.
void Polys::AlignPolysUV(DynamicArray<int>& start) {
  if (!IsPolTopoCurrent()) polTopo.AllocPntPolI();
  DynamicArray<bool> seen(pols.count);
  for (int i = 0; i < seen.count; ++i) seen.items[i] = false;
  DynamicArray<int> queue;
  for (int k = 0; k < start.count; ++k) {
    const int i = start.items[k];
    if (i < 0 || i >= pols.count || !pols.items[i] || seen.items[i]) continue;
    seen.items[i] = true;
    queue.Add(i, start.count);
  }
  DynamicArray<SIEP> across;
  for (int head = 0; head < queue.count; ++head) {
    const int i = queue.items[head];
    Pol& from = *pols.items[i];
    if (!from.Plane()) from.Alloc2d();
    for (int e = 0; e < from.corners.count; ++e) {
      across.Reset();
      polTopo.TwoPntIncidPolys(from.corners.items[e], from.corners.items[(e + 1) % from.corners.count], across,
                               false);
      for (int r = 0; r < across.count; ++r) {
        const int q = across.items[r].item;
        if (q < 0 || q >= pols.count || !pols.items[q] || seen.items[q]) continue;
        // Marked when queued, not when processed, so a polygon is turned at most once and the
        // first neighbour to reach it decides.
        seen.items[q] = true;
        queue.Add(q, pols.count);
        Pol& to = *pols.items[q];
        if (!to.Plane()) to.Alloc2d();
        if (to.AlignPolToPol(from, across.items[r].edg, e) == 1) {
          to.Alloc2d();
          uvMaps.FlipPolygonUV(q);
          // The entry must match the reversed ring before this polygon leaves the queue, because
          // its own neighbours are then looked up by edge. The loop reads across, which was filled
          // beforehand, so changing polTopo here does not disturb it.
          polTopo.RemovePol(q);
          polTopo.AddPolPntPolI(q);
        }
      }
    }
  }
}
