// The near tests of the snap engine: which control points, edges, iso lines
// and faces of one candidate element lie within reach of the cursor, and the
// single-kind picks built on them.

#include <cmath>
#include <initializer_list>

#include "foundation/math/BBubble.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfaceSearch.h"
#include "options/OptLeg.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/CSnap.h"

namespace {

// Marks a pick that has no parameter along a segment or edge. Polygon corners get it, and so do
// control points other than the ends of an open segment.
constexpr double kUnset = GeomPick<double>::kUnsetT;

// A value of -2 is a hit without a stored entry, so there is no index to attach a pick to. That is
// why the near tests ask IsHit for their result but check value >= 0 before they call a
// SetGeomSnap method.
bool IsHit(const Index& i) { return i.value >= 0 || i.value == -2; }

// What every near test of one event shares: the cursor, the eye ray, the
// view and the two reaches.
struct Probe {
  Probe(const BEvent& e, int pix) : ev(e), pix(pix), ray(e.EventRay()), axis(e.PAxis()) {
    // The view-plane tests measure from the origin of the eye ray, so pos stands for the cursor in
    // both kinds of view.
    pos = ray.origin;
    free = IsFreeAxis(axis);
    // The reach in model units: 10 pixels at a pixel size of 0.01 give 0.1. Free views use it only
    // where no depth is taken into account.
    r = e.PixSize() * pix;
  }

  // The reach at the depth of c in a free view; the plain one without a
  // viewport, which knows no camera.
  double At(const Vec3<double>& c) const { return ev.Vpt() ? ev.CalcSnapThreshPersp(pix, c) : r; }

  // The segment's point nearest the cursor: to the eye ray within the reach
  // at its sphere's centre (free views), or in the view plane within r.
  bool Foot(SegCutLeg<double>& foot, const BaseSegment<double>& seg, const BBubble<double>* sphere) const {
    bool found = false;
    if (free) {
      BBubble<double> own;
      // Without a cached sphere, one is built from the segment's box just for this call. It lives
      // in the same block as the search because sphere points at it.
      if (!sphere) {
        own.SetBox(seg.box, PAXIS_FREE);
        sphere = &own;
      }
      found = seg.IterateRayLeg(foot, ray, At(sphere->centre), 0.0);
    } else {
      found = seg.IteratePntAxis(foot, pos, axis, r, 0.0);
    }
    // Callers dereference foot.pos right after a true result, so a search that reports success
    // without a position has to count as a miss here.
    return found && foot.pos.Obj() != nullptr;
  }

  // Held by reference, so a Probe must not outlive the event it was made from. The near tests keep
  // theirs as a local.
  const BEvent& ev;
  int pix;
  BRay<double> ray;
  e_PAxis axis;
  Vec3<double> pos;
  bool free = false;
  double r = 0;
};

bool IsPointOf(const Points<double>& pts, int k) { return k >= 0 && k < PointCount(pts); }

// Every corner names a point of the set.
bool HasPoints(const Pol& p, const Points<double>& pts) {
  // The corner indices are used unchecked after this, so it has to run before any PointPosition
  // call. A polygon without corners passes, which is why callers also require at least two.
  for (int k = 0; k < p.corners.count; ++k)
    if (!IsPointOf(pts, p.corners.items[k])) return false;
  return true;
}

// The segment of edge e of loop l when it takes part in the boundary and is
// not collapsed to a point; null otherwise.
const BaseSegment<double>* EdgeSeg(const Surf<double>& f, int l, int e) {
  if (l < 0 || l >= f.IhCount() || !f.IsEdgOuterNotSing(l, e)) return nullptr;
  const Container<BaseSegment<double>>& segs = f[l];
  if (e < 0 || e >= segs.count || !segs.items[e]) return nullptr;
  const BaseSegment<double>* s = segs.items[e];
  return s->IsSingularPnt() ? nullptr : s;
}

// A knot vector is periodic when its first knot differs from the one at its
// degree.
bool IsPeriodic(const BKnot<double>& k) {
  // The count test keeps items[degree] inside the vector. With degree 2, the knots 0 0 0 1 1 1
  // compare 0 with 0 and are open, while -2 -1 0 1 2 3 compare -2 with 0 and are periodic.
  return k.count > k.degree && k.degree >= 0 && k.items[0] != k.items[k.degree];
}

}  // namespace

// ------------------------------------------------------------------ curves

bool CSnap::IsCurveNear(const BEvent& ev, int i, e_SnapStore pnt, e_SnapStore segStore) {
  // The argument i is a position in the candidate lists, where candCur and candSeg run in
  // parallel; ci is the curve's own index and the one stored in picks. A bad position or a missing
  // curve is a plain miss.
  if (i < 0 || i >= candCur.count || i >= candSeg.count || !candSeg.items[i]) return false;
  const int ci = candCur.items[i];
  if (ci < 0 || ci >= curs.curs.count || !curs.curs.items[ci]) return false;
  const Cur& cur = *curs.curs.items[ci];
  const Probe probe(ev, snapRes.options.SnapThresholdPix);
  bool any = false;
  const DynamicArray<int>& segs = *candSeg.items[i];
  for (int k = 0; k < segs.count; ++k) {
    const int s = segs.items[k];
    // A stale or empty segment entry is passed over and the remaining candidates of the curve are
    // still tested.
    if (s < 0 || s >= cur.segs.count || !cur.segs.items[s]) continue;
    BaseSegment<double>& seg = *cur.segs.items[s];
    // Starts anew for each segment: a control point hit suppresses the foot of its own segment
    // only. At a corner shared by two segments, both report their control point.
    bool hit = false;
    const int n = seg.Count();
    if (pnt != kSkip) {
      for (int c = 0; c < n; ++c) {
        // The call stands on its own line because inside the || below it would be skipped after
        // the first hit, and later control points would never be offered.
        const Index idx = snapRes.AddSnapPoint(ev, seg.PC(c).CalcCp(), pnt);
        hit = hit || IsHit(idx);
        if (idx.value < 0) continue;
        // The end wins on a segment of one control point.
        double t = kUnset;
        // With three control points, c = 0 gets the start parameter, c = 2 the end parameter and c
        // = 1 none. On a closed segment none of them gets one.
        if (!seg.closed) {
          if (c == n - 1) t = seg.EndT();
          else if (c == 0) t = seg.StartT();
        }
        snapRes.SetGeomSnapCur(idx, ci, s, c, t);
      }
    }
    if (!hit && segStore != kSkip) {
      SegCutLeg<double> foot;
      // The sphere is cached in the segment and rebuilt only if it was last set for another axis.
      // This write is why seg is not const.
      if (probe.free && seg.bubble.axis != PAXIS_FREE) seg.bubble.SetBox(seg.box, PAXIS_FREE);
      if (probe.Foot(foot, seg, probe.free ? &seg.bubble : nullptr)) {
        const Index idx = snapRes.AddSnapPoint(ev, *foot.pos, segStore);
        hit = IsHit(idx);
        // The -1 in place of a control point index tells a foot on the segment from a control
        // point; foot.t says where on it the foot lies.
        if (idx.value >= 0) snapRes.SetGeomSnapCur(idx, ci, s, -1, foot.t);
      }
    }
    any = any || hit;
  }
  return any;
}

// ---------------------------------------------------------------- polygons

bool CSnap::IsPolNear(const BEvent& ev, int i, e_SnapStore pnt, e_SnapStore edg, e_SnapStore in) {
  // Corners, edges and face are tried in that order, and the first stage with a hit ends the test.
  // Within a stage all candidates are offered first, so two corners within reach can both be
  // stored.
  Polys* set = polys.Obj();
  if (!set || i < 0 || i >= candPol.count) return false;
  const int pi = candPol.items[i];
  if (pi < 0 || pi >= set->pols.count || !set->pols.items[pi]) return false;
  Pol& pol = *set->pols.items[pi];
  const Points<double>& pts = set->pnts;
  const int n = pol.corners.count;
  // Two corners are enough for an edge stage that goes out and back, while one corner could only
  // form an edge with itself. The lambda below relies on the index check made here.
  if (n < 2 || !HasPoints(pol, pts)) return false;
  auto at = [&](int k) -> const Vec3<double>& { return PointPosition(pts, pol.corners.items[k]); };
  const Probe probe(ev, snapRes.options.SnapThresholdPix);

  if (pnt != kSkip) {
    bool hit = false;
    for (int k = 0; k < n; ++k) {
      const Index idx = snapRes.AddSnapPoint(ev, at(k), pnt);
      hit = hit || IsHit(idx);
      // A corner is stored under the index of the edge that starts at it, and the unset parameter
      // is what tells it from a foot on that edge.
      if (idx.value >= 0) snapRes.SetGeomSnapPol(idx, pi, k, kUnset);
    }
    if (hit) return true;
  }

  if (edg != kSkip) {
    // Free views: the view direction and the eye ray's; the ends are first
    // slid along the ray onto the plane across the view through the cursor,
    // so that the parameter is measured as the screen shows the edge.
    const Viewport* vp = ev.Vpt();
    const Vec3<double> d = probe.ray.dir;
    const Vec3<double> K = vp ? vp->CSysC().K : d;
    const double kd = K.Dot(d);
    // Solves K . (p + d * s - pos) = 0 for s. With K = d = (0,0,-1), the cursor at z = 10 and p at
    // z = 0, K . (pos - p) is -10 and kd is 1, so p moves to z = 10 with x and y unchanged. If kd
    // is 0 there is no solution, and p stays put instead of being divided by zero.
    auto slide = [&](const Vec3<double>& p) { return kd != 0.0 ? p + d * (K.Dot(probe.pos - p) / kd) : p; };
    bool hit = false;
    for (int k = 0; k < n; ++k) {
      const Vec3<double>& A = at(k);
      // The modulo closes the outline: with four corners, edge 3 runs from corner 3 back to corner
      // 0.
      const Vec3<double>& B = at((k + 1) % n);
      Vec3<double> foot;
      double u = 0;
      if (!probe.free) {
        u = ProjectionPntToEdgAxis(foot, probe.pos, A, B, probe.axis);
      } else {
        const Vec3<double> a = slide(A), b = slide(B);
        const Vec3<double> ab = b - a;
        const double l2 = ab.Dot(ab);
        // Both ends can coincide after sliding, for instance when the edge runs along the ray. The
        // parameter is then 0 and the foot is corner A.
        u = l2 > 0.0 ? (probe.pos - a).Dot(ab) / l2 : 0.0;
        // Keeps the foot between the corners: a cursor at 1.05 along an edge of length 1 gives u =
        // 1, the end vertex.
        u = u < 0.0 ? 0.0 : u > 1.0 ? 1.0 : u;
        // The parameter comes from the slid ends but is applied to the real ones, so the snap
        // point lies on the polygon's edge and not on the cursor's plane.
        foot = A + (B - A) * u;
      }
      // Every edge is offered, however far away; no reach is compared here, so it is
      // AddSnapPoint's answer that decides whether the edge counts.
      const Index idx = snapRes.AddSnapPoint(ev, foot, edg);
      hit = hit || IsHit(idx);
      if (idx.value >= 0) snapRes.SetGeomSnapPol(idx, pi, k, u);
    }
    if (hit) return true;
  }

  if (in != kSkip && probe.free) {
    // The intersection below works on the polygon's plane, which is set up here the first time it
    // is needed.
    if (!pol.Plane()) pol.Alloc2d();
    Vec3<double> hitPnt;
    if (pol.IntersectPolygonAxis(hitPnt, probe.pos, probe.ray.dir, 1e-10)) {
      const Index idx = snapRes.AddSnapPoint(ev, hitPnt, in);
      if (idx.value >= 0) snapRes.SetGeomSnapPol(idx, pi, hitPnt);
      return IsHit(idx);
    }
  }
  return false;
}

// ---------------------------------------------------------------- surfaces

bool CSnap::IsSurfNear(const BEvent& ev, int i, e_SnapStore cp, e_SnapStore edg, e_SnapStore iso, e_SnapStore in) {
  // Four stages run from the most specific part to the least: control points, boundary edges, iso
  // lines, face. Each offers its candidates and then returns if one hit, so a later stage runs
  // only when the earlier ones were skipped or missed. candEdg holds, at the same position as
  // candSurf, the candidate edges of each loop.
  Polys* set = polys.Obj();
  if (!set || i < 0 || i >= candSurf.count || i >= candEdg.count || !candEdg.items[i]) return false;
  const int si = candSurf.items[i];
  if (si < 0 || si >= set->surfs.count || !set->surfs.items[si]) return false;
  Surf<double>& f = *set->surfs.items[si];
  const Container<DynamicArray<int>>& loops = *candEdg.items[i];
  const Probe probe(ev, snapRes.options.SnapThresholdPix);
  // Null for anything but a NURBS surface. It selects the control net in stage 1, gates the iso
  // lines in stage 3 and chooses the kind of face test in stage 4.
  NurbsSurface<double>* ns = f.IsNSurf() ? static_cast<NSurf<double>&>(f).surf.Obj() : nullptr;

  // 1. Control points.
  if (cp != kSkip) {
    bool hit = false;
    if (f.IsFSurf()) {
      for (int l = 0; l < loops.count; ++l) {
        const DynamicArray<int>& edges = *loops.items[l];
        for (int k = 0; k < edges.count; ++k) {
          // The position l in loops is the loop's index in the surface, while e comes from the
          // candidate list and may skip edges.
          const int e = edges.items[k];
          const BaseSegment<double>* seg = EdgeSeg(f, l, e);
          if (!seg) continue;
          for (int c = 0; c < seg->Count(); ++c) {
            const Index idx = snapRes.AddSnapPoint(ev, seg->PC(c).CalcCp(), cp);
            hit = hit || IsHit(idx);
            // A hit without an entry settles the answer, so the rest of this edge's control points
            // add nothing. Only the innermost loop ends; the next edges are still visited.
            if (idx.value == -2) break;
            if (idx.value >= 0) snapRes.SetGeomSnapSurf(idx, si, l, e, c);
          }
        }
      }
    } else if (ns) {
      for (int u = 0; u < ns->CountU(); ++u) {
        for (int v = 0; v < ns->CountV(); ++v) {
          const Index idx = snapRes.AddSnapPoint(ev, ns->net(u, v).CalcCp(), cp);
          hit = hit || IsHit(idx);
          if (idx.value == -2) break;
          if (idx.value >= 0) snapRes.SetGeomSnapSurfCP(idx, si, u, v);
        }
      }
    }
    if (hit) return true;
  }

  // 2. Boundary edges.
  if (edg != kSkip) {
    bool hit = false;
    for (int l = 0; l < loops.count; ++l) {
      const DynamicArray<int>& edges = *loops.items[l];
      for (int k = 0; k < edges.count; ++k) {
        const int e = edges.items[k];
        const BaseSegment<double>* seg = EdgeSeg(f, l, e);
        if (!seg) continue;
        SegCutLeg<double> foot;
        // Free views need a sphere to find the reach at the edge's depth; the view-plane search in
        // Foot never looks at it, so null is passed there.
        const BBubble<double>* sphere = probe.free ? f.BubbleDEFER(l, e, PAXIS_FREE) : nullptr;
        if (!probe.Foot(foot, *seg, sphere)) continue;
        const Index idx = snapRes.AddSnapPoint(ev, *foot.pos, edg);
        hit = hit || IsHit(idx);
        if (idx.value == -2) break;
        if (idx.value >= 0) snapRes.SetGeomSnapSurf(idx, si, l, e, foot.t);
      }
    }
    if (hit) return true;
  }

  // 3. Iso lines of a NURBS surface: per line the nearest foot over the
  // spans between the other direction's iso parameters.
  if (iso != kSkip && ns) {
    const BKnot<double>& kU = ns->knotU;
    const BKnot<double>& kV = ns->knotV;
    const bool perU = IsPeriodic(kU), perV = IsPeriodic(kV);
    double thr = probe.r;
    // One reach serves all iso lines of the surface, taken at the depth of the surface's sphere.
    // The sphere must first be brought to the free axis if it was last built for another.
    if (probe.free) {
      if (ns->bubble.axis != PAXIS_FREE) ns->RefreshBubble(PAXIS_FREE);
      thr = probe.At(ns->bubble.centre);
    }
    bool hit = false;
    // In the first pass own is U: each line has a fixed u and the foot moves along v over the
    // spans of the other knot vector. The second pass swaps the two.
    for (const bool alongU : {true, false}) {
      const BKnot<double>& own = alongU ? kU : kV;
      const BKnot<double>& other = alongU ? kV : kU;
      const bool perOwn = alongU ? perU : perV;
      DynamicArray<double> spans;
      other.CalcIsoT(spans, 1, alongU ? perV : perU, IsoRangeEndIfOpen);
      // An open vector of 6 knots with degree 2 gives 6 - 1 - 2 = 3 lines; a periodic one of 8
      // knots gives 8 - 1 - 4 = 3. A vector too short for its degree gives zero or less, and the
      // loop does not run.
      const int lines = own.count - 1 - (perOwn ? 2 : 1) * own.degree;
      for (int j = 0; j < lines; ++j) {
        const double w = own.CalcFastIsoT(j, perOwn);
        SegCutLeg<double> best;
        bool found = false;
        for (int k = 0; k + 1 < spans.count; ++k) {
          const double a = spans.items[k], b = spans.items[k + 1];
          SegCutLeg<double> foot;
          bool ok = false;
          if (probe.free) {
            ok = alongU ? ns->IterateFootPntIsoU(foot, probe.ray, a, b, w, thr)
                        : ns->IterateFootPntIsoV(foot, probe.ray, a, b, w, thr);
          } else {
            ok = alongU ? ns->IterateFootPntAxisIsoU(foot, probe.pos, probe.axis, a, b, w, thr)
                        : ns->IterateFootPntAxisIsoV(foot, probe.pos, probe.axis, a, b, w, thr);
          }
          if (!ok || !foot.pos.Obj()) continue;
          // Strictly nearer, so a foot on the joint of two spans is kept from the earlier one and
          // each line yields at most one snap point.
          if (!found || foot.dist < best.dist) {
            best = foot;
            found = true;
          }
        }
        if (!found) continue;
        const Index idx = snapRes.AddSnapPoint(ev, *best.pos, iso);
        hit = hit || IsHit(idx);
        if (idx.value >= 0) {
          if (alongU) snapRes.SetGeomSnapSurfIsoU(idx, si, j, w, best.t);
          else snapRes.SetGeomSnapSurfIsoV(idx, si, j, best.t, w);
        }
        // Ends this direction only. After a hit among the U lines the V lines still run, so a
        // crossing can give a pick of each.
        if (idx.value == -2) break;
      }
    }
    if (hit) return true;
  }

  // 4. The face under the cursor, free views only.
  if (in == kSkip || !probe.free) return false;
  if (ns) {
    DynamicArray<double> us, vs;
    ns->knotU.CalcIsoT(us, 1, IsPeriodic(ns->knotU), IsoRangeWithEnd);
    ns->knotV.CalcIsoT(vs, 1, IsPeriodic(ns->knotV), IsoRangeWithEnd);
    SurFoot<double, Vec3<double>> best;
    for (int a = 0; a + 1 < us.count; ++a) {
      for (int b = 0; b + 1 < vs.count; ++b) {
        // Repeated knots leave spans of no width, which hold no area to search. Written as a
        // negated comparison, it also drops values that are not numbers.
        if (!(us.items[a] < us.items[a + 1]) || !(vs.items[b] < vs.items[b + 1])) continue;
        SurFoot<double, Vec3<double>> foot;
        IterateSurfRayFnc(foot, probe.ray, *ns, Vec2<double>(us.items[a], vs.items[b]),
                          Vec2<double>(us.items[a + 1], vs.items[b + 1]), 1e-10);
        if (foot.dist < best.dist) best = foot;
      }
    }
    // The search returns its nearest approach, so only a foot practically on the ray counts as a
    // crossing. The negated form also turns away a distance that is not a number.
    if (!(best.dist < 1e-10)) return false;
    const Index idx = snapRes.AddSnapPoint(ev, best.pos, in);
    if (idx.value >= 0) snapRes.SetGeomSnapSurf(idx, si, best.uv);
    return IsHit(idx);
  }
  if (!f.IsFSurf()) return false;
  CSys<double> cs;
  if (!f.CalcCSys(cs)) return false;
  // Seen along the world axis nearest the plane's normal; ties go to the
  // later axis.
  const double kx = std::fabs(cs.K.x), ky = std::fabs(cs.K.y), kz = std::fabs(cs.K.z);
  // Picks the largest component of the normal. For K = (0,0,1), x and y tie at 0 and give 1, then
  // 0 <= 1 moves it to 2. For equal x and y with z = 0 it stays at 1.
  int main = kx <= ky ? 1 : 0;
  if ((main == 1 ? ky : kx) <= kz) main = 2;
  Vec3<double> hitPnt;
  cs.IntersectEventCSys(hitPnt, probe.ray);
  if (!static_cast<FSurf<double>&>(f).IsPntInsideFSurf(hitPnt, static_cast<e_PAxis>(main), 1e-10)) return false;
  const Index idx = snapRes.AddSnapPoint(ev, hitPnt, in);
  if (idx.value >= 0) snapRes.SetGeomSnapSurf(idx, si, hitPnt);
  return IsHit(idx);
}

// ----------------------------------------------------------------- volumes

bool CSnap::IsVolObjNear(BEvent& ev) {
  // Objects and trees are paired by position, so only the positions present in both arrays can be
  // tested.
  const int nVol = volumes.objects.count < volumes.trees.count ? volumes.objects.count : volumes.trees.count;
  if (nVol == 0) return false;
  const Probe probe(ev, snapRes.options.SnapThresholdPix);
  const Viewport* vp = ev.Vpt();
  const Vec3<double> camera = vp ? vp->CamRay().origin : probe.ray.origin;
  bool attached = false;
  for (int j = 0; j < nVol; ++j) {
    CutEdgLeg* vol = volumes.objects.items[j];
    const BBtree<Pol>* tree = volumes.trees.items[j];
    if (!vol || !tree) continue;
    const Points<double>& pts = vol->pnts;
    DynamicArray<int> list;
    // The tree narrows the volume down to polygons near the cursor; the exact test on each follows
    // below. Without a viewport the ray's origin stands in for the camera.
    if (probe.free) tree->CalculatePerspectiveEvent(list, probe.ray, camera, probe.r);
    else tree->CalculateOrthoEvent(list, probe.ray, probe.axis, probe.r);
    for (int k = 0; k < list.count; ++k) {
      const int q = list.items[k];
      if (q < 0 || q >= vol->pols.count || !vol->pols.items[q]) continue;
      Pol& pol = *vol->pols.items[q];
      const int n = pol.corners.count;
      if (n < 2 || !HasPoints(pol, pts)) continue;
      if (probe.free) {
        if (!pol.Plane()) pol.Alloc2d();
        Vec3<double> hitPnt;
        // The reach is the tolerance here, where IsPolNear passes 1e-10 for the same call.
        if (!pol.IntersectPolygonAxis(hitPnt, probe.pos, probe.ray.dir, probe.r)) continue;
        const Index idx = snapRes.AddSnapPoint(ev, hitPnt, SnapKeep);
        // The call comes first in the || so that it runs for every polygon, even after one has
        // been attached. The method's result is what SetGeomSnapObj reports, not IsHit.
        attached = snapRes.SetGeomSnapObj(idx, q, hitPnt, j) || attached;
        continue;
      }
      for (int e = 0; e < n; ++e) {
        const Vec3<double>& A = PointPosition(pts, pol.corners.items[e]);
        const Vec3<double>& B = PointPosition(pts, pol.corners.items[(e + 1) % n]);
        Vec3<double> foot;
        // Orthographic views have no face test, so a polygon is reached through its edges, each
        // with its parameter u and the volume's index j.
        const double u = ProjectionPntToEdgAxis(foot, probe.pos, A, B, probe.axis);
        const Index idx = snapRes.AddSnapPoint(ev, foot, SnapKeep);
        attached = snapRes.SetGeomSnapObj(idx, q, e, u, j) || attached;
      }
    }
  }
  return attached;
}

// ------------------------------------------------------- single-kind picks

bool CSnap::PickCurve(const BEvent& ev) {
  // The results are cleared before the candidates are gathered and tested, so the answer speaks
  // for this event alone. The near tests' own return values are ignored: the pick kept in snapRes
  // decides. Control points are skipped, so a curve is picked by the foot on a segment.
  snapRes.Reset();
  AllocBH(ev, true, false, false);
  for (int i = 0; i < candCur.count; ++i) IsCurveNear(ev, i, kSkip, SnapKeep);
  snapRes.SetSnapComment("");
  return snapRes.IsCurSnap();
}

bool CSnap::PickSurf(const BEvent& ev) {
  // Only the face stage is asked for, and that stage needs a free view; in an orthographic one no
  // surface is offered.
  snapRes.Reset();
  AllocBH(ev, false, false, true);
  for (int i = 0; i < candSurf.count; ++i) IsSurfNear(ev, i, kSkip, kSkip, kSkip, SnapKeep);
  snapRes.SetSnapComment("");
  return snapRes.IsSurfSnap();
}

bool CSnap::PickPolygon(const BEvent& ev) {
  // As with surfaces, only the inside of the polygon counts, so orthographic views offer nothing
  // here.
  snapRes.Reset();
  AllocBH(ev, false, true, false);
  for (int i = 0; i < candPol.count; ++i) IsPolNear(ev, i, kSkip, kSkip, SnapKeep);
  snapRes.SetSnapComment("");
  return snapRes.IsPolSnap();
}

bool CSnap::PickObject(BEvent& ev) {
  // No AllocBH call is needed: IsVolObjNear searches the volumes' own trees and does not read the
  // candidate lists.
  snapRes.Reset();
  const bool found = IsVolObjNear(ev);
  snapRes.SetSnapComment("");
  return found;
}
