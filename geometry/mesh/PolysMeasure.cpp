// Polys: read-only measures of a polygon set: boxes, areas, angles at
// edges, overlap and orientation selections, open edges and what touches
// what.

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "foundation/math/BBubble.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

// The second routine runs only when the first one fails. CalculateTwoPolygonsAngle ignores the
// result: a normal that neither can give is caught there later, when the angle is not >= 0.
bool PolNormal(const Points<double>& pts, const DynamicArray<int>& idx, Vec3<double>& n) {
  return CalcSurfNormFnc(pts, idx, n, 0.001) || CalcPolNormShiftFnc(pts, idx, n);
}

// The sign is dropped, so points on both sides of the plane through cs.origin count alike. With
// the origin at zero and K = (0, 0, 1), the point (3, 4, 9) gives 9. A K of zero length or NaN
// gives 0 instead of a division by zero.
double PlaneDist(const Vec3<double>& p, const CSys<double>& cs) {
  const double zz = cs.K.Dot(cs.K);
  if (!(zz > 0)) return 0;
  return std::fabs((p - cs.origin).Dot(cs.K) / zz);
}

}  // namespace

// ------------------------------------------------------------------ boxes

void Polys::CalcBox(BBox<double>& box) const {
  // With nothing to add, the box stays inverted: min holds the largest double, max its negative,
  // and isSet is still true. A caller that needs to know whether the set was empty must compare
  // min with max. Polygons enter through their stored boxes, so those must be current.
  box.SetEmpty();
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i] && pols.items[i]->corners.count > 0) box.AddBox(pols.items[i]->box);
  for (int s = 0; s < surfs.count; ++s) {
    if (!surfs.items[s]) continue;
    const BBox<double> b = surfs.items[s]->Box();
    // A surface can report a box that is not set, and such a box must not be merged.
    if (b.isSet) box.AddBox(b);
  }
  for (int k = 0; k < insts.count; ++k)
    if (insts.items[k]) box.AddBox(insts.items[k]->box);
}

void Polys::CalcBoxPrecise(BBox<double>& box) const {
  // Starts from the points themselves instead of the stored polygon boxes, so points that no
  // polygon uses count too.
  box.Set(pnts);
  for (int k = 0; k < insts.count; ++k)
    if (insts.items[k]) box.AddBox(insts.items[k]->box);
}

// The box is in the coordinates of cs: with the origin at (1, 1, 1) and unchanged axes, the corner
// (0, 0, 0) enters as (-1, -1, -1). Corners are transformed one by one, since turning a finished
// world box would give a looser fit. Surfaces add nothing, so a set with surfaces alone leaves the
// box inverted.
void Polys::CalcBoxCS(BBox<double>& box, const CSys<double>& cs) const {
  box.SetEmpty();
  Vec3<double> l;
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p) continue;
    for (int c = 0; c < p->corners.count; ++c) {
      const int k = p->corners.items[c];
      if (k < 0 || k >= pnts.pnt.count) continue;
      cs.CalcPntWorldToCs(l, pnts.pnt.items[k].pos);
      box.AddPnt(l);
    }
  }
  for (int k = 0; k < insts.count; ++k) {
    if (!insts.items[k]) continue;
    cs.CalcPntWorldToCs(l, insts.items[k]->box.min);
    box.AddPnt(l);
    cs.CalcPntWorldToCs(l, insts.items[k]->box.max);
    box.AddPnt(l);
  }
}

// --------------------------------------------------------------- measures

double Polys::CalculatePolygonArea(int i) const {
  // The polygon is cut into triangles in a scratch set and their areas are summed, which handles
  // concave outlines and leaves this set untouched. An L made of three unit squares gives 3
  // whichever way it runs.
  const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p || p->corners.count < 3) return 0;
  // A corner that is not a number spoils every triangle it touches: such a
  // polygon has no area to give.
  for (int c = 0; c < p->corners.count; ++c) {
    const int k = p->corners.items[c];
    if (k < 0 || k >= pnts.pnt.count) return 0;
    const Vec3<double>& q = pnts.pnt.items[k].pos;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return 0;
  }
  // The copy keeps one point per distinct point: a polygon with bridged
  // holes passes its bridge points twice, and the triangulation finds the
  // bridges by those shared points (one copy per corner would leave a ring
  // it cannot cut).
  Polys tmp(elem);
  DynamicArray<int> own(p->corners.count);
  std::unordered_map<int, int> copied;
  for (int c = 0; c < p->corners.count; ++c) {
    const int k = p->corners.items[c];
    auto it = copied.find(k);
    if (it == copied.end()) it = copied.emplace(k, tmp.pnts.AddNewPoint(pnts.pnt.items[k].pos, p->corners.count)).first;
    own.items[c] = it->second;
  }
  if (!tmp.AddPol(own, 1)) return 0;
  tmp.polTopo.AllocPntPolI();
  // The count is fixed before cutting, so triangles that the cut appends are not cut again. The
  // summing loop below reads the count afresh to include them.
  const int n = tmp.pols.count;
  for (int j = 0; j < n; ++j) tmp.TriplePolygonUV(j, 0);
  double area = 0;
  for (int j = 0; j < tmp.pols.count; ++j) {
    const Pol* t = tmp.pols.items[j];
    // A piece that is not a triangle after the cut adds nothing to the sum.
    if (!t || t->corners.count != 3) continue;
    const Vec3<double>& a = tmp.pnts.pnt.items[t->corners.items[0]].pos;
    const Vec3<double>& b = tmp.pnts.pnt.items[t->corners.items[1]].pos;
    const Vec3<double>& c = tmp.pnts.pnt.items[t->corners.items[2]].pos;
    // Half the length of the cross product has no sign, so the winding does not matter. For
    // (0,0,0), (2,0,2), (0,1,0) the product has length sqrt(8), and the area is about 1.414.
    area += 0.5 * CrossRight(b - a, c - a).Len();
  }
  return area;
}

// Returns the angle in radians between polygon a at its edge ea and polygon b at its edge eb,
// measured on the side the normals face. Flat neighbours give pi, a fold towards the normal by a
// right angle pi/2, and a fold away 3*pi/2. Bad polygon or edge indices give 0.
double Polys::CalculateTwoPolygonsAngle(int a, int b, int ea, int eb) {
  Pol* pa = a >= 0 && a < pols.count ? pols.items[a] : nullptr;
  Pol* pb = b >= 0 && b < pols.count ? pols.items[b] : nullptr;
  if (!pa || !pb || ea < 0 || eb < 0 || ea >= pa->corners.count || eb >= pb->corners.count) return 0;
  // edgeDir reads the orientation from the planar frame, so both frames have to exist before it is
  // called. A missing one is created on the stored polygon.
  if (!pa->Plane()) pa->Alloc2d();
  if (!pb->Plane()) pb->Alloc2d();
  Vec3<double> na, nb;
  PolNormal(pnts, pa->corners, na);
  PolNormal(pnts, pb->corners, nb);
  // The edge direction the polygon runs in its planar frame, so that t x n
  // points into the polygon on both sides.
  auto edgeDir = [&](const Pol& p, int e) {
    const int n = p.corners.count;
    const Vec3<double>& s = pnts.pnt.items[p.corners.items[e]].pos;
    const Vec3<double>& t = pnts.pnt.items[p.corners.items[(e + 1) % n]].pos;
    const bool fwd = p.Plane() && p.Plane()->orient;
    return (fwd ? t - s : s - t).Unit();
  };
  const Vec3<double> ta = edgeDir(*pa, ea);
  const Vec3<double> tb = edgeDir(*pb, eb);
  const Vec3<double> qa = CrossRight(ta, na).Unit();
  const Vec3<double> qb = CrossRight(tb, nb).Unit();
  const double g = qa.Angle(qb);
  // A zero-length edge or a missing normal leaves no direction to measure.
  if (!(g >= 0)) return 0;
  // g alone cannot tell a fold up from a fold down, as both give pi/2 for a right angle. The two
  // cross products run along the shared edge: they agree when qb lies on the side of na and oppose
  // each other when it lies behind, where the angle becomes 2*pi - pi/2 = 3*pi/2. For flat
  // neighbours g is pi, and both branches give the same result.
  const double h = CrossRight(na, qa).Angle(CrossRight(qb, qa));
  return h < std::numbers::pi / 2 ? g : 2 * std::numbers::pi - g;
}

// Returns the position k of the edge from idx[k] to idx[k + 1], not a point index. The result is
// -1 when the point set has fewer than two points, and 0 when there are fewer than two edges to
// compare.
template <class P, class L, class V, class T>
int FindShortestEdgFnc(P& pnts, const L& idx, bool closed) {
  if (PointCount(pnts) < 2) return -1;
  const int n = idx.count;
  const int edges = closed ? n : n - 1;
  if (edges < 2) return 0;
  int best = 0;
  T bestLen = T(0);
  for (int k = 0; k < edges; ++k) {
    const int a = idx.items[k];
    // The wrap matters only for the last edge of a closed outline, which runs back to the first
    // corner.
    const int b = idx.items[(k + 1) % n];
    if (a < 0 || b < 0 || a >= PointCount(pnts) || b >= PointCount(pnts)) continue;
    const V d = PointPosition(pnts, b) - PointPosition(pnts, a);
    // Squared lengths sort like lengths and need no root. The strict comparison below keeps the
    // first of equally short edges. Squares of 9, 0.25 and 6.25 give edge 1.
    const T len = d.LenSq();
    if (k == 0 || len < bestLen) {
      best = k;
      bestLen = len;
    }
  }
  return best;
}

// The template body is in a source file, so other sources can link only to the types instantiated
// here. A new point or index type needs its own line.
template int FindShortestEdgFnc<Points<double>, DynamicArray<int>, Vec3<double>, double>(Points<double>&,
                                                                                         const DynamicArray<int>&,
                                                                                         bool);
template int FindShortestEdgFnc<Points<float>, DynamicArray<int>, Vec3<float>, float>(Points<float>&,
                                                                                      const DynamicArray<int>&, bool);

// ------------------------------------------------------------- selections

void Polys::CalculateOverlapPolI(DynamicArray<int>& out, const BBox<double>& box, double tol) const {
  // Tests stored boxes, not outlines, so a hit means only that the polygon may overlap. tol
  // bridges gaps: a box ending at x = 4.9 misses a polygon at x = 5 with tol 0.01 and takes it
  // with 0.2. Hits are appended, and out is not cleared.
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i] && box.IsBoxOverlap(pols.items[i]->box, tol)) out.Add(i, pols.count);
}

// Both limits are in radians and exclusive, so a polygon facing exactly along dir (angle 0) is
// taken only if minAngle is negative. With minAngle = -1 it is taken, while a polygon without a
// normal, whose angle is -1, stays out.
void Polys::ExportOrientedPoly(DynamicArray<int>& out, Vec3<double> dir, double maxAngle, double minAngle) const {
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p || p->corners.count <= 2) continue;
    Vec3<double> n;
    // Resetting n makes a failed normal a zero vector, whatever the routine left in it, and its
    // angle is then -1.
    if (!CalcSurfNormFnc(pnts, p->corners, n, 0.001)) n = Vec3<double>();
    const double a = n.Angle(dir);
    if (a > minAngle && a < maxAngle) out.Add(i, pols.count);
  }
}

void Polys::ExportSurfOnCS(Polys& out, const CSys<double>& cs, double tol) const {
  // Polygons keep their point indices, which name this set's points only in
  // a set that starts without points of its own.
  if (&out == this || out.pnts.pnt.count != 0) return;
  out.pnts.pnt.AddArray(pnts.pnt);
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p || p->corners.count < 2) continue;
    // A cheap rejection first: if the plane does not reach the bounding sphere, the corners need
    // no look. The negated test also rejects a distance that is NaN.
    if (!(PlaneDist(p->bubble.centre, cs) <= p->bubble.radius)) continue;
    bool on = true;
    for (int c = 0; c < p->corners.count && on; ++c) {
      const int k = p->corners.items[c];
      // The index check comes first, so a bad index ends the loop and drops the polygon before any
      // point is read.
      on = k >= 0 && k < pnts.pnt.count && PlaneDist(pnts.pnt.items[k].pos, cs) <= tol;
    }
    if (on) out.AddPol(*p, pols.count);
  }
  for (int s = 0; s < surfs.count; ++s) {
    const Surf<double>* sf = surfs.items[s];
    if (!sf) continue;
    const BBox<double> box = sf->Box();
    if (!box.isSet) continue;
    BBubble<double> bubble;
    bubble.SetBoxPersp(box);
    if (!(PlaneDist(bubble.centre, cs) <= bubble.radius)) continue;
    // Surfaces are judged by their control points. A NURBS surface with positive weights stays
    // within the hull of these points, so it lies in the plane if they all do.
    VectorArray<Vec3<double>, double> cps;
    if (sf->IsFSurf()) {
      static_cast<const FSurf<double>*>(sf)->ExportCP(cps);
    } else if (sf->IsNSurf()) {
      const auto* ns = static_cast<const NSurf<double>*>(sf);
      if (ns->surf.Obj()) ns->surf->ExportCP(cps);
    }
    // Without this check, a surface that gave no control points would pass the loop below untested
    // and be exported.
    if (cps.count == 0) continue;
    bool on = true;
    for (int k = 0; k < cps.count && on; ++k) on = PlaneDist(cps.items[k], cs) <= tol;
    // The clone is made on out's points. Its point indices still fit because the whole point array
    // was copied above.
    if (on)
      out.surfs.items = MoveItemToCont(out.surfs.items, out.surfs.count, out.surfs.capacity, sf->Clone(out.pnts),
                                       surfs.count);
  }
}

// ------------------------------------------------ edges and connectivity

bool Polys::IsSurfEdgOpen(int s, int ih, int e, bool withPolygons) const {
  // An edge is open when no other surface uses it and, with withPolygons, no polygon runs along
  // it. A lone square surface has four open edges, or three once a polygon shares one and polygons
  // count. Indices out of range give false, not an error.
  const Surf<double>* sf = s >= 0 && s < surfs.count ? surfs.items[s] : nullptr;
  if (!sf || ih < 0 || ih >= sf->IhCount() || e < 0 || e >= sf->EdgCount(ih)) return false;
  if (!sf->IsEdgOuterNotSing(ih, e)) return false;
  const Container<BaseSegment<double>>& loop = (*sf)[ih];
  const BaseSegment<double>* seg = e < loop.count ? loop.items[e] : nullptr;
  if (!seg || seg->IsSingularPnt()) return false;
  DynamicArray<SIEO> uses;
  surfTopo.EdgPntIncidNurbs(uses, *seg);
  // The edge finds itself in this list, so one use means that no other surface shares it.
  if (uses.count != 1) return false;
  // Polygon edges join two points, so only a segment of exactly two points is compared with them.
  if (withPolygons && seg->Count() == 2) {
    DynamicArray<SIEP> runs;
    polTopo.TwoPntIncidPolys(seg->Pnt(0), seg->Pnt(1), runs, false);
    if (runs.count > 0) return false;
  }
  return true;
}

void Polys::CalculateConnectedPol(DynamicArray<PPI>& out, int i) const {
  const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
  if (!p) return;
  // Entries already in out belong to the caller. The removal below starts here and leaves them
  // alone.
  const int first = out.count;
  for (int c = 0; c < p->corners.count; ++c) {
    DynamicArray<PPI> at;
    // Asking point by point lists a neighbour once for each shared point: one that shares an edge
    // appears twice, one that touches at a corner once.
    polTopo.PntIncidPolys(p->corners.items[c], at);
    for (int k = 0; k < at.count; ++k) out.Add(at.items[k], p->corners.count);
  }
  for (int k = first; k < out.count;) {
    if (out.items[k].pol == i) {
      // The last entry fills the gap, so k must stay put to test the entry just moved in. The
      // order of the new entries is not kept.
      out.items[k] = out.items[out.count - 1];
      --out.count;
    } else {
      ++k;
    }
  }
}

void Polys::CalculateConnectedSurf(DynamicArray<SIEP>& out, int s) const {
  const Surf<double>* sf = s >= 0 && s < surfs.count ? surfs.items[s] : nullptr;
  if (!sf) return;
  const int first = out.count;
  for (int h = 0; h < sf->IhCount(); ++h) {
    const Container<BaseSegment<double>>& loop = (*sf)[h];
    for (int e = 0; e < sf->EdgCount(h) && e < loop.count; ++e) {
      const BaseSegment<double>* seg = loop.items[e];
      if (!seg || seg->Count() == 0 || !sf->IsEdgOuterNotSing(h, e)) continue;
      // The start point of each edge is enough, because in a closed loop the end of one edge is
      // the start of the next. Inner points of a longer segment are not asked about.
      surfTopo.PntIncidUniqueNurbs(seg->Pnt(0), out);
    }
  }
  // The surface meets itself at its own points, so its entries are taken out again, in the same
  // way as in CalculateConnectedPol.
  for (int k = first; k < out.count;) {
    if (out.items[k].item == s) {
      out.items[k] = out.items[out.count - 1];
      --out.count;
    } else {
      ++k;
    }
  }
}

void Polys::CalculateConnected_slow(DynamicArray<int>& connected, DynamicArray<int>* rest, int start) const {
  // A bad start returns before anything is written, so rest stays untouched as well.
  if (start < 0 || start >= pols.count || !pols.items[start]) return;
  DynamicArray<bool> seen(pols.count);
  for (int i = 0; i < pols.count; ++i) seen.items[i] = false;
  const int first = connected.count;
  connected.Add(start, pols.count);
  seen.items[start] = true;
  DynamicArray<int> next;
  // connected serves as both result and queue: polygons appended below are visited by this same
  // loop until no new one turns up. Starting at first keeps the caller's earlier entries from
  // being expanded. Touching at a single point is enough to connect.
  for (int q = first; q < connected.count; ++q) {
    next.count = 0;
    polTopo.PolIncidPolys(connected.items[q], next);
    for (int k = 0; k < next.count; ++k) {
      const int o = next.items[k];
      if (o < 0 || o >= pols.count || seen.items[o] || !pols.items[o]) continue;
      // Marked when queued, not when visited, so that a polygon reached from several neighbours
      // enters the list once.
      seen.items[o] = true;
      connected.Add(o, pols.count);
    }
  }
  if (!rest) return;
  for (int i = 0; i < pols.count; ++i)
    if (pols.items[i] && !seen.items[i]) rest->Add(i, pols.count);
}

void Polys::CalculateConnectedGroups(Container<DynamicArray<int>>& groups, const DynamicArray<int>& sel) const {
  // 0: not listed, 1: listed and free, 2: in a group already.
  DynamicArray<int> state(pols.count);
  for (int i = 0; i < pols.count; ++i) state.items[i] = 0;
  for (int k = 0; k < sel.count; ++k) {
    const int i = sel.items[k];
    // A polygon listed twice still joins one group: at its second turn in the loop below its state
    // is already 2.
    if (i >= 0 && i < pols.count && pols.items[i]) state.items[i] = 1;
  }
  DynamicArray<int> next;
  for (int k = 0; k < sel.count; ++k) {
    const int s = sel.items[k];
    if (s < 0 || s >= pols.count || state.items[s] != 1) continue;
    auto* g = new DynamicArray<int>();
    g->Add(s, sel.count);
    state.items[s] = 2;
    for (int q = 0; q < g->count; ++q) {
      next.count = 0;
      polTopo.PolIncidPolys(g->items[q], next);
      for (int m = 0; m < next.count; ++m) {
        const int o = next.items[m];
        // The walk passes only through listed polygons. If a and c touch only through b, listing
        // {c, a} gives two groups and {c, b, a} gives one.
        if (o < 0 || o >= pols.count || state.items[o] != 1) continue;
        state.items[o] = 2;
        g->Add(o, sel.count);
      }
    }
    groups.items = MoveItemToCont(groups.items, groups.count, groups.capacity, g, sel.count);
  }
}

// free[g] becomes true when no polygon outside group g shares an edge with it. Touching at a point
// does not count.
void Polys::CalculateGroupsOpenLoops(DynamicArray<bool>& free, const Container<DynamicArray<int>>& groups) const {
  free.ReAlloc(groups.count);
  DynamicArray<bool> in(pols.count);
  for (int i = 0; i < pols.count; ++i) in.items[i] = false;
  DynamicArray<int> sharers;
  for (int g = 0; g < groups.count; ++g) {
    free.items[g] = true;
    const DynamicArray<int>* list = groups.items[g];
    // A null group keeps the true set just above.
    if (!list) continue;
    for (int k = 0; k < list->count; ++k)
      if (list->items[k] >= 0 && list->items[k] < pols.count) in.items[list->items[k]] = true;
    for (int k = 0; k < list->count && free.items[g]; ++k) {
      const int i = list->items[k];
      const Pol* p = i >= 0 && i < pols.count ? pols.items[i] : nullptr;
      if (!p) continue;
      for (int e = 0; e < p->corners.count && free.items[g]; ++e) {
        // An open edge has no second polygon, so the lookup of sharers can be skipped.
        if (IsPolEdgOpen(i, e, false)) continue;
        sharers.count = 0;
        polTopo.PolEdgIncidPolys(PE{i, e}, sharers);
        for (int m = 0; m < sharers.count; ++m) {
          const int o = sharers.items[m];
          if (o >= 0 && o < pols.count && !in.items[o]) free.items[g] = false;
        }
      }
    }
    // in is shared by all groups. Only this group's marks are cleared, which costs less than
    // wiping the whole array, and it must happen even when the search stopped early, or the next
    // group would take these polygons for its own.
    for (int k = 0; k < list->count; ++k)
      if (list->items[k] >= 0 && list->items[k] < pols.count) in.items[list->items[k]] = false;
  }
}

void Polys::ExportOpenEdges(VectorArray<Vec3<double>, double>& starts,
                            VectorArray<Vec3<double>, double>& ends) const {
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p) continue;
    const int n = p->corners.count;
    for (int e = 0; e < n; ++e) {
      // With true, an edge that lies on a surface does not count as open either. starts and ends
      // grow together, so equal positions in both describe one edge, in the polygon's own
      // direction.
      if (!IsPolEdgOpen(i, e, true)) continue;
      starts.Add(pnts.pnt.items[p->corners.items[e]].pos, n);
      ends.Add(pnts.pnt.items[p->corners.items[(e + 1) % n]].pos, n);
    }
  }
}
