// The geometry drawing of Viewport: curves, surface boundaries, polygon
// outlines, boxes, circles and spheres, and small labels, all built on the
// primitives so that each host decides what is finally seen.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBubble.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"

namespace {

// Point i joined to point i + 1 for every i below the last.
void DrawPolyline(Viewport& vp, const DynamicArray<Vec3<double>>& pts, e_Col col) {
  // Writing the test as i + 1 keeps empty and one-point lists from drawing anything.
  for (int i = 0; i + 1 < pts.count; ++i) vp.DRAW_LINE(pts.items[i], pts.items[i + 1], col);
}

// Never below one, so a division setting of zero or less still leaves each span with one piece.
int Divs(const Viewport& vp) { return std::max(vp.NurbsDiv(), 1); }

}  // namespace

// All segments add their points to one list, which is then joined in order. A null segment is
// skipped and its neighbours are joined by a straight line. The closed flag is unused, so a curve
// looks closed only if its last segment ends where the first begins.
void Viewport::DRAW_CUR(const Container<BaseSegment<double>>& segs, bool, e_Col col) {
  DynamicArray<Vec3<double>> pts;
  const int n = Divs(*this);
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]) segs.items[i]->CalcSpanDivPoints(pts, n, false);
  DrawPolyline(*this, pts, col);
}

void Viewport::DRAW_CUR(const Container<BaseSegment<double>>& segs, bool, const CSys<double>& cs, e_Col col) {
  DynamicArray<Vec3<double>> pts;
  const int n = Divs(*this);
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]) segs.items[i]->CalcSpanDivPoints(pts, n, false);
  // The segments are divided in their own coordinates and only the resulting points are moved to
  // world, in place, so the segments stay unchanged.
  for (int i = 0; i < pts.count; ++i) cs.CalcPntCsToWorld(pts.items[i], pts.items[i]);
  DrawPolyline(*this, pts, col);
}

void Viewport::DRAW_CUR_SCR(const Container<BaseSegment<double>>& segs, bool closed, e_Col col) {
  DRAW_CUR(segs, closed, col);
}

void Viewport::DRAW_NSEG(const BaseSegment<double>& seg, e_Col col) {
  DynamicArray<Vec3<double>> pts;
  seg.CalcSpanDivPoints(pts, Divs(*this), false);
  DrawPolyline(*this, pts, col);
}

void Viewport::DRAW_NSEG(const BaseSegment<double>& seg, double t0, double t1, e_Col col) {
  DynamicArray<Vec3<double>> pts;
  // Covers only the part from t0 to t1; DRAW_NSEGEND uses this to show half a segment.
  seg.CalcSpanDivPoints(pts, t0, t1, Divs(*this));
  DrawPolyline(*this, pts, col);
}

// Shows which end of a segment a pick belongs to, by drawing the half that holds the picked
// parameter with a point at each of its ends.
void Viewport::DRAW_NSEGEND(const Curs& curs, const CurPick<double>& pick, e_Col col) {
  // Indices in the pick may no longer fit the curves, so each is checked before use and a mismatch
  // draws nothing.
  if (pick.item < 0 || pick.item >= curs.curs.count || !curs.curs.items[pick.item]) return;
  const Cur& cur = *curs.curs.items[pick.item];
  if (pick.edg < 0 || pick.edg >= cur.segs.count || !cur.segs.items[pick.edg]) return;
  const BaseSegment<double>& seg = *cur.segs.items[pick.edg];
  const double mid = seg.MidT();
  double t0 = seg.StartT(), t1 = mid;
  // With parameters 0 to 1 and a middle of 0.5, a pick at 0.7 gives the half from 0.5 to 1. A pick
  // exactly at the middle takes the first half.
  if (pick.edgT > mid) t0 = mid, t1 = seg.EndT();
  Vec3<double> p0, p1;
  seg.CalcPnt(p0, t0);
  seg.CalcPnt(p1, t1);
  DRAW_PNT(p0, 1, col);
  DRAW_PNT(p1, 1, col);
  // With a Count of two, one line between the ends is enough and no dividing is done.
  if (seg.Count() == 2)
    DRAW_LINE(p0, p1, col);
  else
    DRAW_NSEG(seg, t0, t1, col);
}

// Resolves the pick by its kind: a curve segment, a polygon edge or a surface boundary edge. Item
// and edge numbers mean something different in each kind, so each branch checks them against its
// own containers. A pick of no known kind, or one that does not fit the object, draws nothing.
void Viewport::DRAW_PICKSEG(const GObj& obj, const GeomPick<double>& pick, e_Col col) {
  const int item = pick.ItemI(), edg = pick.EdgI();
  if (pick.IsCurPick()) {
    const Container<Cur>& curs = obj.curs.curs;
    if (item < 0 || item >= curs.count || !curs.items[item]) return;
    const Container<BaseSegment<double>>& segs = curs.items[item]->segs;
    if (edg < 0 || edg >= segs.count || !segs.items[edg]) return;
    DRAW_NSEG(*segs.items[edg], col);
  } else if (pick.IsPolPick()) {
    if (!obj.polys.Obj()) return;
    const Container<Pol>& pols = obj.polys->pols;
    if (!pick.IsPolEdgI() || item < 0 || item >= pols.count || !pols.items[item]) return;
    const Pol& pol = *pols.items[item];
    const int n = pol.corners.count;
    if (edg < 0 || edg >= n || !pol.points) return;
    const DynamicArray<Pnt<double>>& p = pol.points->pnt;
    // Edge edg runs from corner edg to the next one, and the remainder closes the outline: with 4
    // corners, edge 3 joins corners 3 and 0. Corners are indices into the point table, hence the
    // second range check.
    const int a = pol.corners.items[edg], b = pol.corners.items[(edg + 1) % n];
    if (a < 0 || a >= p.count || b < 0 || b >= p.count) return;
    DRAW_LINE(p.items[a].pos, p.items[b].pos, col);
  } else if (pick.IsESurfPick()) {
    if (!obj.polys.Obj()) return;
    const Container<Surf<double>>& surfs = obj.polys->surfs;
    if (item < 0 || item >= surfs.count || !surfs.items[item]) return;
    const Surf<double>& surf = *surfs.items[item];
    const int ih = pick.Ih();
    // ih has to be checked before surf[ih] is taken, and before EdgCount is asked for that loop.
    if (ih < 0 || ih >= surf.IhCount() || edg < 0 || edg >= surf.EdgCount(ih)) return;
    const Container<BaseSegment<double>>& loop = surf[ih];
    // The loop container has its own count, which is checked apart from EdgCount.
    if (edg >= loop.count || !loop.items[edg]) return;
    DRAW_NSEG(*loop.items[edg], col);
  }
}

void Viewport::DRAW_SURF(const Surf<double>& surf, e_Col col) {
  for (int j = 0; j < surf.IhCount(); ++j) {
    // A boundary loop without edges is passed over and the remaining loops are still drawn.
    const int n = surf.EdgCount(j);
    if (n <= 0) continue;
    const Container<BaseSegment<double>>& loop = surf[j];
    // Bounded by both the edge count and the container, so the shorter of the two decides. Edges
    // that fail the checks below leave a gap in the outline.
    for (int k = 0; k < n && k < loop.count; ++k)
      if (surf.IsEdgAlloc(k) && surf.IsEdgOuterNotSing(j, k) && loop.items[k]) DRAW_NSEG(*loop.items[k], col);
  }
}

void Viewport::DRAW_POLYGON(const Pol& pol, e_Col col) {
  const int n = pol.corners.count;
  if (n == 0 || !pol.points) return;
  const DynamicArray<Pnt<double>>& p = pol.points->pnt;
  for (int i = 0; i < n; ++i) {
    const int a = pol.corners.items[i], b = pol.corners.items[(i + 1) % n];
    // A bad corner index drops just the edges that touch it, and the rest of the outline is still
    // drawn.
    if (a < 0 || a >= p.count || b < 0 || b >= p.count) continue;
    DRAW_LINE(p.items[a].pos, p.items[b].pos, col);
  }
}

void Viewport::DRAW_POLYGON(const Pol& pol, const CSys<double>& cs, e_Col col) {
  const int n = pol.corners.count;
  if (n == 0 || !pol.points) return;
  const DynamicArray<Pnt<double>>& p = pol.points->pnt;
  for (int i = 0; i < n; ++i) {
    const int a = pol.corners.items[i], b = pol.corners.items[(i + 1) % n];
    if (a < 0 || a >= p.count || b < 0 || b >= p.count) continue;
    Vec3<double> wa, wb;
    // The world positions go into locals, because the point table belongs to the polygon's points
    // and must not be changed by drawing.
    cs.CalcPntCsToWorld(wa, p.items[a].pos);
    cs.CalcPntCsToWorld(wb, p.items[b].pos);
    DRAW_LINE(wa, wb, col);
  }
}

void Viewport::DRAW_BOX(const CSys<double>& cs, const BBox<double>& box, e_Col col) {
  // Draws the rectangles at the lowest and highest z, eight lines in all; the four edges along z
  // are not drawn.
  for (const double z : {box.min.z, box.max.z}) {
    Vec3<double> c[4];
    cs.CalcPntCsToWorld(c[0], box.min.x, box.min.y, z);
    cs.CalcPntCsToWorld(c[1], box.max.x, box.min.y, z);
    cs.CalcPntCsToWorld(c[2], box.max.x, box.max.y, z);
    cs.CalcPntCsToWorld(c[3], box.min.x, box.max.y, z);
    for (int i = 0; i < 4; ++i) DRAW_LINE(c[i], c[(i + 1) % 4], col);
  }
}

void Viewport::DRAW_CSYS_BOXCS(const CSys<double>& cs, const BBox<double>& box, e_Col col) {
  // Corners 0 to 3 lie at min z and 4 to 7 at max z, each four in order around the rectangle. The
  // line loop below depends on this layout: all eight corners get a point, but only the min z
  // rectangle is outlined.
  Vec3<double> c[8];
  for (int k = 0; k < 2; ++k) {
    const double z = k == 0 ? box.min.z : box.max.z;
    cs.CalcPntCsToWorld(c[4 * k + 0], box.min.x, box.min.y, z);
    cs.CalcPntCsToWorld(c[4 * k + 1], box.max.x, box.min.y, z);
    cs.CalcPntCsToWorld(c[4 * k + 2], box.max.x, box.max.y, z);
    cs.CalcPntCsToWorld(c[4 * k + 3], box.min.x, box.max.y, z);
  }
  for (int i = 0; i < 8; ++i) DRAW_PNT(c[i], 1, col);
  for (int i = 0; i < 4; ++i) DRAW_LINE(c[i], c[(i + 1) % 4], col);
}

void Viewport::DRAW_FRAME_SCR(const BBox2D<double>& box, e_Col col) {
  Vec3<double> c[4];
  // The box is given in view coordinates, so its corners are placed on the z = 0 plane of the view
  // frame and follow the view as it turns.
  frame.CalcPntCsToWorld(c[0], box.min.x, box.min.y, 0.0);
  frame.CalcPntCsToWorld(c[1], box.max.x, box.min.y, 0.0);
  frame.CalcPntCsToWorld(c[2], box.max.x, box.max.y, 0.0);
  frame.CalcPntCsToWorld(c[3], box.min.x, box.max.y, 0.0);
  for (int i = 0; i < 4; ++i) DRAW_LINE(c[i], c[(i + 1) % 4], col);
}

void Viewport::DRAW_OBJ_NOTE(const BBox<double>& box, const char* text, e_Col col) {
  BBox2D<double> b;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose min or max for x, y and z: i = 5, binary 101, is max x, min
    // y, max z. All eight corners are needed, as in a turned view any of them can be the
    // outermost.
    const Vec3<double> p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                         (i & 4) ? box.max.z : box.min.z);
    Vec2<double> v;
    CalcPntWorldToVpt(v, p);
    // The first corner sets the box, so its initial contents never count towards the extent.
    if (i == 0)
      b.Set2Pnt(v, v);
    else
      b.AddPnt(v);
  }
  if (IsPrincipalAxis(pAxis)) {
    // The margin of 4 pixels on each side is added only in principal views.
    const Vec2<double> grow(4 * pixSize, 4 * pixSize);
    b.min -= grow;
    b.max += grow;
  }
  if (text) DRAW_TEXT_PIX(CalcPntVptToPix(Vec2<double>((b.min.x + b.max.x) / 2, b.min.y - 30)), text, col, 4);
}

// The circle lies in the xy plane of cs, starts at +y and turns towards +x. Eight segments per
// quarter give 32 chords of 11.25 degrees each.
void Viewport::DRAW_CIRC(const CSys<double>& cs, double radius, int quarterSegments, e_Col col) {
  // At least one segment per quarter, as the angle step divides by n; the coarsest result is a
  // square.
  const int n = std::max(quarterSegments, 1);
  const double step = M_PI / (2.0 * n);
  Vec3<double> start, prev, p;
  cs.CalcPntCsToWorld(start, 0.0, radius, 0.0);
  prev = start;
  // Counted in whole steps, so the last one lands on the start whatever the
  // rounding of the angle; the closing line follows.
  for (int k = 1; k <= 4 * n; ++k) {
    const double a = k * step;
    cs.CalcPntCsToWorld(p, radius * std::sin(a), radius * std::cos(a), 0.0);
    DRAW_LINE(prev, p, col);
    prev = p;
  }
  DRAW_LINE(prev, start, col);
}

// Shows a sphere as three great circles. DRAW_CIRC gives the one in xy, and the loop adds those in
// xz and yz, both starting from the pole at +z.
void Viewport::DRAW_SPH(const CSys<double>& cs, double radius, int quarterSegments, e_Col col) {
  DRAW_CIRC(cs, radius, quarterSegments, col);
  const int n = std::max(quarterSegments, 1);
  const double step = M_PI / (2.0 * n);
  for (int plane = 0; plane < 2; ++plane) {
    Vec3<double> start, prev, p;
    cs.CalcPntCsToWorld(start, 0.0, 0.0, radius);
    prev = start;
    for (int k = 1; k <= 4 * n; ++k) {
      const double a = k * step, s = radius * std::sin(a), c = radius * std::cos(a);
      if (plane == 0)
        cs.CalcPntCsToWorld(p, s, 0.0, c);
      else
        cs.CalcPntCsToWorld(p, 0.0, s, c);
      DRAW_LINE(prev, p, col);
      prev = p;
    }
    DRAW_LINE(prev, start, col);
  }
}

void Viewport::DRAW_BUB(const BBubble<double>& bub, e_Col col) {
  CSys<double> cs;
  // Only the origin is set; the axes stay as a new CSys has them, and they decide how the three
  // circles lie.
  cs.origin = bub.centre;
  DRAW_SPH(cs, bub.radius, 32, col);
}

void Viewport::DRAW_INST_COL(const ShpInst& inst, e_Col col) {
  const Vec3<double>& size = inst.size;
  const double s = inst.colScale;
  // A working copy, so moving its origin below leaves the instance's placement as it was.
  CSys<double> cs = inst.placement;
  switch (inst.colType) {
    case 3: {
      // Half the diagonal of the xy size, so at scale 1 the circle passes through the corners of
      // the base: a size of 6 by 8 gives radius 5.
      const double r = 0.5 * std::sqrt(size.x * size.x + size.y * size.y) * s;
      inst.CalcCylCentDown(cs.origin);
      DRAW_CIRC(cs, r, 8, col);
      // The second circle lies size.z farther along K. colScale changes the radius only, not this
      // height.
      cs.origin = cs.origin + cs.K * size.z;
      DRAW_CIRC(cs, r, 8, col);
      return;
    }
    case 2: {
      BBox<double> box;
      // Scales about the middle of the size: an extent of 10 with scale 0.8 runs from 1 to 9, and
      // scale 1 gives the full 0 to 10.
      box.Set2Pnt(size * (0.5 - s / 2), size * (0.5 + s / 2));
      DRAW_BOX(cs, box, col);
      return;
    }
    case 1:
      inst.CalcBubCent(cs.origin);
      // Half the space diagonal: a size of (2,3,6) has length 7, so the radius at scale 1 is 3.5.
      DRAW_SPH(cs, 0.5 * size.Len() * s, 8, col);
      return;
    default:
      return;
  }
}

void Viewport::DRAW_INT(const Vec3<double>& p, int n, e_Col col) {
  // Numbers have their own buffer, so drawing one does not overwrite text still held in textBuff.
  intBuff.Reset();
  intBuff.Printf(63, "%d", n);
  DRAW_TEXT(p, intBuff.Text(), col);
}

void Viewport::DRAW_COMMENT_NORM(const Vec3<double>& p, const Vec3<double>& normal, double factor, int pixels,
                                 const char* text, e_Col col) {
  // The normal is not made unit length here, so its length scales the offset too. For a unit
  // normal, 10 pixels at pixSize 0.1 and factor 2 move the text by 2 world units.
  DRAW_TEXT(p + normal * (pixels * pixSize * factor), text, col);
}

void Viewport::DRAW_LINE_VPT(const Vec2<double>& a, const Vec2<double>& b, e_Col col) {
  DRAW_LINE_PIX(CalcPntVptToPix(a), CalcPntVptToPix(b), col);
}

void Viewport::DRAW_LINE_DOT_SCR(const Vec3<double>& a, const Vec3<double>& b, int step, e_BrushSize brush,
                                 e_Col col) {
  // Both ends are rounded to pixels first, so the dots are spaced evenly on screen whatever the
  // depth of the points.
  const Vec2<int> pa = CalcPntWorldToPix(a), pb = CalcPntWorldToPix(b);
  // Ends in the same pixel draw nothing, not even the first dot, and this keeps dist above zero
  // for the division below.
  if (pa == pb) return;
  const Vec2<double> fa(pa.x, pa.y), d = Vec2<double>(pb.x, pb.y) - fa;
  const double dist = d.Len();
  const Vec2<double> u = d / dist;
  DRAW_PNT_PIX(pa, brush, col);
  // A step below one pixel would never reach the far end.
  if (step < 1) return;
  // Dots stop short of the far end, which never gets one of its own: a distance of 10 with step 4
  // gives dots at 0, 4 and 8.
  for (double s = step; s < dist; s += step) {
    const Vec2<double> q = fa + u * s;
    DRAW_PNT_PIX(Vec2<int>(static_cast<int>(q.x), static_cast<int>(q.y)), brush, col);
  }
}
