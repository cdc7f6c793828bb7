// CloneObj::AllocRailClone: copies along a rail, spread by their pivots or
// packed end to end by their extents.

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "objects/clone/CloneObj.h"
#include "options/sets/tools/clone/CloneRailOpt.h"

namespace {

using V3 = Vec3<double>;

int IntOf(const HCell* cell, int index) {
  const BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

double DblOf(const HCell* cell, int index) {
  const BTag* t = cell ? cell->TagAt(index) : nullptr;
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// The segment and parameter at arc length len along path, and the points
// of rail and of path there (the two share their segments).
bool PointsAt(const Cur& rail, const Cur& path, double len, V3& onRail, V3& onPath) {
  int seg = -1;
  double t = 0.0;
  BaseSegment<double>::CalcTLength(path.segs, seg, t, len);
  if (seg < 0 || seg >= path.segs.count || seg >= rail.segs.count || !path.segs.items[seg] || !rail.segs.items[seg])
    return false;
  rail.CalcPnt(onRail, seg, t);
  path.CalcPnt(onPath, seg, t);
  return true;
}

}  // namespace

void CloneObj::AllocRailClone(Cur& rail, Cur& flatRail, const CSys<double>& toolCs, const CloneRailOpt& railOpt,
                              double scaleEnd, double tolerance) {
  const bool closed = rail.closed;
  Cur& path = IntOf(Rail(), kRailAlign) == 1 ? flatRail : rail;
  path.ReAllocLength();
  double L = 0.0;
  for (int i = 0; i < path.segs.count; ++i)
    if (const BaseSegment<double>* s = path.segs.items[i]) L += s->CalcLength();
  SrcCloneDat dat;
  // No source: nothing could be placed, and the record's size is unset.
  if (!CalcSrcCloneDat(dat) || !std::isfinite(L)) return;

  const int spacing = IntOf(&railOpt, kRailSpacing);
  const int priority = IntOf(&railOpt, kRailPriority);
  const bool scaling = IntOf(&railOpt, kRailScaling) != 0;
  const double gap = DblOf(&railOpt, kRailGap);
  const double sx = dat.size.x;
  int n = IntOf(&railOpt, kRailCount);
  // The mean length of copies whose scale grows linearly from 1 to scaleEnd.
  const double w = scaleEnd != 1.0 ? sx * (1.0 + scaleEnd) * 0.5 : sx;
  int m = closed ? n : n - 1;
  double step = gap + w;
  if (spacing == 0) {
    step = m > 0 ? L / m : 0.0;
  } else if (spacing == 1 && priority == 0) {
    step = m > 0 ? (L - n * w) / m + w : w;
  } else if (spacing == 1 && priority == 1) {
    // The pitch divides: a copy and its gap of no length fit without end.
    if (!(step > 0.0)) return;
    const double fit = closed ? (step / 2 + L) / step : (step / 2 + L + gap) / step;
    if (!(fit >= 0.0) || !(fit < 2147483648.0)) return;
    n = static_cast<int>(fit);
    if (scaling && n > 0) step = closed ? L / n : (L + gap) / n;
  } else if (spacing != 1) {
    // A spacing outside its two values places nowhere.
    return;
  }
  if (n < 1) return;
  m = closed ? n : n - 1;

  tickRays.Reset();
  CloneRandOpt* rand = Rand();
  double pos = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 1.0;
    // One copy on an open rail (m = 0) keeps scale 1.
    if (scaleEnd != 1.0 && m > 0) s = i * (scaleEnd - 1.0) / m + 1.0;
    V3 S(s, s, s);
    V3 point, dir;
    if (spacing == 0) {
      int seg = -1;
      double t = 0.0;
      BaseSegment<double>::CalcTLength(path.segs, seg, t, i * step);
      if (seg < 0 || seg >= path.segs.count || seg >= rail.segs.count || !path.segs.items[seg]) continue;
      rail.CalcPnt(point, seg, t);
      BRay<double> tan;
      path.segs.items[seg]->CalcTan(tan, t);
      dir = tan.dir;
      BRay<double> tick;
      toolCs.CalcPntCsToWorld(tick.origin, point);
      V3 along;
      toolCs.CalcVectorCsToWorld(along, dir);
      tick.dir = CrossRight(along, toolCs.K);
      tickRays.Add(tick, n);
    } else {
      double d = s * sx;
      V3 p0r, p0p, p1r, p1p;
      double advance;
      if (priority == 0) {
        if (!PointsAt(rail, path, pos, p0r, p0p) || !PointsAt(rail, path, pos + d, p1r, p1p)) break;
        if (i == n - 1) {
          V3 chord = p1p - p0p;
          const double len = chord.Len();
          if (len > 0.0) p0r = p0r + chord * ((len - d) / len);
        }
        advance = d + step - w;
      } else {
        if (scaling) {
          d = d + step - gap - w;
          // A source without length along the rail is not stretched.
          if (sx != 0.0) S.x = d / sx;
        }
        if (!PointsAt(rail, path, pos, p0r, p0p) || !PointsAt(rail, path, pos + d, p1r, p1p)) break;
        advance = d + gap;
      }
      point = p0r;
      const V3 chord = p1p - p0p;
      const double len = chord.Len();
      dir = len > 0.0 ? chord * (1.0 / len) : V3();
      V3 a, b;
      toolCs.CalcPntCsToWorld(a, p0r);
      toolCs.CalcPntCsToWorld(b, p1r);
      extentPnts.Add(a, 2 * n);
      extentPnts.Add(b, 2 * n);
      pos += advance;
    }
    if (dir.x == 0.0 && dir.y == 0.0 && dir.z == 0.0) continue;
    CSys<double> frame;
    // Along the tool's Z the up hint gives no side: the tool's Y stands in.
    if (!frame.AllocIRight(point, dir, V3(0, 0, 1))) frame.AllocIRight(point, dir, V3(0, 1, 0));
    AddClone(&frame, &S, dat, rand, tolerance, n);
  }
}

void CloneObj::ResetRailCurs() {
  railCurs.curs.Reset();
  railCurs.pnts->pnt.Reset();
  railCurs.pnts->topo.Reset();
  railCurs.pnts->uv.Reset();
}

void CloneObj::AddFlatTwin() {
  if (railCurs.curs.count != 1 || !railCurs.curs.items[0]) return;
  Cur& rail = *railCurs.curs.items[0];
  Element<double>* e = rail.CloneNoPnt(*railCurs.pnts);
  auto* flat = dynamic_cast<Cur*>(e);
  if (!flat) {
    // Without a copy the rail itself is flattened.
    delete e;
    rail.Flatten2D();
    return;
  }
  flat->Flatten2D();
  railCurs.curs.items = MoveItemToCont(railCurs.curs.items, railCurs.curs.count, railCurs.curs.capacity, flat, 2);
}
