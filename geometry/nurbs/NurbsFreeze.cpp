/*
 * Builds display vertices, normals, outlines, polygons and source weights from boundary curves or
 * from a control grid. The flat path samples the curves, lays double copies of the samples into a
 * plane, joins the holes to the outer ring and triangulates it. Sample k stays vertex first + k
 * throughout, so indices found in the plane need only that offset. The grid path evaluates the
 * surface once and derives quads, boundary lines and weights from the position v * nu + u. Both
 * append at the current vertex count, while polSize and weightCnt are single values for the whole
 * object.
 */
#include "geometry/nurbs/NurbsFreeze.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/SegN.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/mesh/Polygon2D.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

// The bridge tolerance: 1e-5 as the host's single-precision value.
constexpr double kBridgeTol = static_cast<double>(1e-5f);

// T appears in no parameter, so callers must name it. The list is handed over to the container,
// and the item array is assigned back because it can change when it grows.
template <class T>
void AddList(Container<DynamicArray<int>>& out, DynamicArray<int>* list) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, list, 4);
}

// The four sources of one sample at t on segment s.
template <class T>
void SampleSources(int (&idx)[4], T (&w)[4], const BaseSegment<T>& s, T t) {
  // Slots that stay unused keep index 0 with weight 0 and so add nothing to an interpolation.
  for (int k = 0; k < 4; ++k) {
    idx[k] = 0;
    w[k] = T(0);
  }
  const int n = s.Count();
  if (n <= 0) return;
  if (n == 2) {
    // The nearer end takes it all.
    const T a = s.StartT(), b = s.EndT();
    // The parameter only picks an end and does not blend. With a = 2, b = 4 and t = 3, f is 0.5
    // and the end point gets weight 1; an interval without length gives f = 0 and the start point.
    const T f = b > a ? (t - a) / (b - a) : T(0);
    idx[0] = s.Pnt(0);
    idx[1] = s.Pnt(1);
    w[f < T(0.5) ? 0 : 1] = T(1);
    return;
  }
  const BKnot<T>* k = s.Knot();
  // Without a usable knot vector there are no basis values, so the first control point takes the
  // full weight. A negative span below is handled alike.
  if (!k || !k->IsValid() || k->degree < 1) {
    idx[0] = s.Pnt(0);
    w[0] = T(1);
    return;
  }
  // Degrees 1 to 3 alike: the control points of t's span with their
  // rational basis values (a degree-1 segment of more than two points
  // takes the two of its span).
  SegN<T> sn;
  sn.Alloc(*k, t, s.closed);
  if (sn.span < 0) {
    idx[0] = s.Pnt(0);
    w[0] = T(1);
    return;
  }
  Vec4<T> r;
  sn.CalcRk(r, s);
  const T rv[4] = {r.x, r.y, r.z, r.w};
  for (int j = 0; j < sn.n.count && j < 4; ++j) {
    // The degree + 1 points acting on a span end at the span's own index: span 4 with degree 3
    // gives points 1 to 4.
    const int c = sn.span - sn.degree + j;
    idx[j] = c >= 0 && c < n ? s.Pnt(c) : 0;
    w[j] = rv[j];
  }
}

}  // namespace

template <class T>
NurbsFreeze<T>::~NurbsFreeze() {
  outlines.Reset();
}

// --------------------------------------------------------- flat surfaces

template <class T>
void NurbsFreeze<T>::AllocFSurf(const Container<NurbsCurve<T>>& loops, int density, bool withNorms,
                                bool withWeights) {
  if (loops.count == 0) return;
  // Everything stored in pols and outlines is offset by this count, so vertices from earlier calls
  // keep their indices.
  const int first = pnts.count;
  // 1. Samples, loop by loop: a block of vertices and an open outline each.
  DynamicArray<SegIsoDivFootPos<T>> samples;
  DynamicArray<Interval> blocks;  // per loop, in samples
  DynamicArray<int> loopOf;       // per sample, its loop
  // A null loop still gets an empty block and an empty outline. Loop j, block j and outline j
  // therefore stay in step, and firstOutline can be found by subtracting the loop count.
  for (int j = 0; j < loops.count; ++j) {
    const int at = samples.count;
    if (const NurbsCurve<T>* c = loops.items[j]) BaseSegment<T>::CalcIsoDivPoints(samples, c->segs, density, true, true);
    blocks.Add(Interval(at, samples.count - at), loops.count);
    for (int k = at; k < samples.count; ++k) loopOf.Add(j, samples.count);
    auto* line = new DynamicArray<int>;
    line->ReAllocMem(samples.count - at + 1);
    for (int k = at; k < samples.count; ++k) line->Add(first + k, samples.count - at + 1);
    AddList<T>(outlines, line);
  }
  const int firstOutline = outlines.count - loops.count;
  pnts.ReAllocMem(first + samples.count);
  for (const SegIsoDivFootPos<T>& s : samples) pnts.Add(s.pos, samples.count);
  // 2. The plane normal.
  Vec3<T> N(T(0), T(0), T(0));
  const bool hasN = loops.items[0] && loops.items[0]->CalcSurfNorm(N);
  // A failed call may have written to N, so it is zeroed again before it is used as the vertex
  // normal.
  if (!hasN) N = Vec3<T>(T(0), T(0), T(0));
  // 7, 8. Per vertex: the normal and the sources (whether or not the
  // outline gives triangles: the caller reads one of each per vertex).
  if (withNorms) {
    // Earlier vertices without a normal are padded first, so that norms[i] keeps belonging to
    // pnts[i].
    norms.ReAllocMem(first + samples.count);
    while (norms.count < first) norms.Add(N, first);
    for (int k = 0; k < samples.count; ++k) norms.Add(N, samples.count);
  }
  if (withWeights) {
    weightCnt = 4;
    srcI.ReAllocMem(4 * (first + samples.count));
    srcW.ReAllocMem(4 * (first + samples.count));
    for (int k = 0; k < samples.count; ++k) {
      int idx[4];
      T w[4];
      const NurbsCurve<T>* c = loops.items[loopOf.items[k]];
      const int si = samples.items[k].seg;
      // The sample carries its segment's index. If that names no segment of the loop, all four
      // sources are written as zero, so each vertex still gets four entries.
      const BaseSegment<T>* s = c && si >= 0 && si < c->segs.count ? c->segs.items[si] : nullptr;
      if (s) {
        SampleSources(idx, w, *s, samples.items[k].t);
      } else {
        for (int q = 0; q < 4; ++q) {
          idx[q] = 0;
          w[q] = T(0);
        }
      }
      for (int q = 0; q < 4; ++q) {
        srcI.Add(idx[q], 4 * samples.count);
        srcW.Add(w[q], 4 * samples.count);
      }
    }
  }
  // 3. The outer outline laid into its plane, on double copies.
  if (!hasN || blocks.items[0].count < 3) return;
  Points<double> dp;
  dp.EnlargeMem(samples.count, 0);
  for (const SegIsoDivFootPos<T>& s : samples)
    dp.AddNewPoint(Vec3<double>(double(s.pos.x), double(s.pos.y), double(s.pos.z)), samples.count);
  using Form = Polygon2D<Points<double>, double>;
  // These rings hold plain sample indices into dp, without the offset first.
  Container<DynamicArray<int>> rings;
  for (int j = 0; j < blocks.count; ++j) {
    auto* r = new DynamicArray<int>;
    for (int k = blocks.items[j].start; k < blocks.items[j].start + blocks.items[j].count; ++k)
      r->Add(k, blocks.items[j].count);
    rings.items = MoveItemToCont(rings.items, rings.count, rings.capacity, r, blocks.count);
  }
  Form outer(dp, *rings.items[0], true, true, false, nullptr, false);
  if (outer.IsEmpty() || outer.corners.count < 3) return;
  // 4. The holes in the same frame; every outline closed.
  Container<Form> holes;
  for (int j = 1; j < rings.count; ++j) {
    if (rings.items[j]->count < 3) continue;
    // Holes use the frame of the outer ring so that all outlines share one set of plane
    // coordinates. An empty one is deleted here, since the container takes over only those moved
    // into it.
    auto* h = new Form(dp, *rings.items[j], false, true, false, &outer.frame, outer.orient);
    if (h->IsEmpty()) {
      delete h;
      continue;
    }
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, h, rings.count);
  }
  // Only the outlines of this call are closed, by repeating their first vertex; room for it was
  // reserved above. The earlier returns skip this step, the later ones do not.
  for (int j = firstOutline; j < outlines.count; ++j) {
    DynamicArray<int>& line = *outlines.items[j];
    if (line.count > 0) line.Add(line.items[0], 1);
  }
  // 5. One ring with the holes bridged in, triangulated in the plane.
  Pol2DIHWrap<double, Points<double>> wrap;
  wrap.points = &dp;
  wrap.outline = &outer;
  wrap.holes = &holes;
  wrap.normal = Vec3<double>(double(N.x), double(N.y), double(N.z));
  DynamicArray<int> ring;
  DynamicArray<HConnect<double>> scratch;
  // The result is a single ring of sample indices that runs along the bridges into the holes and
  // back, so an index can occur more than once.
  IhToLwPolFnc(ring, scratch, wrap, false, kBridgeTol);
  if (ring.count < 3) return;
  VectorArray<Vec2<T>, T> flat;
  flat.ReAllocMem(ring.count);
  double area = 0;
  for (int k = 0; k < ring.count; ++k) {
    Vec2<double> q;
    outer.frame.CalcPntWorldToCs(q, dp.pnt.items[ring.items[k]].pos);
    flat.Add(Vec2<T>(T(q.x), T(q.y)), ring.count);
  }
  // The shoelace sum gives twice the signed area, of which only the sign is used. The square
  // (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, which is counter-clockwise.
  for (int k = 0; k < ring.count; ++k) {
    const Vec2<T>& a = flat.items[k];
    const Vec2<T>& b = flat.items[(k + 1) % ring.count];
    area += double(a.x) * double(b.y) - double(b.x) * double(a.y);
  }
  DynamicArray<Vec3<int>> tris;
  TriplePolygon<T>(&tris, nullptr, flat, ring, area > 0);
  // 6. The first triangle with a normal decides the winding of all.
  int flip = -1;
  // Triangles without a normal cannot tell the winding and are passed over. One decision serves
  // for all, as they come from the same ring.
  for (const Vec3<int>& t : tris) {
    Vec3<T> n;
    if (!CalcSurfNormFnc(n, pnts.items[first + t.x], pnts.items[first + t.y], pnts.items[first + t.z], T(0)))
      continue;
    flip = Vec3<T>::AngleCos(N, n) < T(0) ? 1 : 0;
    break;
  }
  // flip is still -1 when there is no triangle or none has a normal; then no polygons are stored.
  if (flip < 0) return;
  polSize = 3;
  pols.ReAllocMem(pols.count + 3 * tris.count);
  for (const Vec3<int>& t : tris) {
    pols.Add(first + t.x, 3 * tris.count);
    // Swapping the last two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1).
    pols.Add(first + (flip ? t.z : t.y), 3 * tris.count);
    pols.Add(first + (flip ? t.y : t.z), 3 * tris.count);
  }
}

// -------------------------------------------------------- NURBS surfaces

template <class T>
void NurbsFreeze<T>::AllocNSurf(const NurbsSurface<T>& s, int density, bool /*withNorms*/, bool withWeights) {
  // An empty object (the caller's usual case) takes the grid as it is
  // evaluated; otherwise it is evaluated aside and appended.
  const int first = pnts.count;
  const bool direct = first == 0 && norms.count == 0;
  // The buffers keep their memory between calls, and each thread has its own. They may still hold
  // the previous surface, hence the counts set to 0 below.
  thread_local VectorArray<Vec3<T>, T> asideP, asideN;
  VectorArray<Vec3<T>, T>& gp = direct ? pnts : asideP;
  VectorArray<Vec3<T>, T>& gn = direct ? norms : asideN;
  gp.count = 0;
  gn.count = 0;
  // Closed directions too end on their seam again, so the grid closes.
  const Vec2<int> cnt = s.EvalIsoPntsNorms(gp, &gn, density, IsoRangeWithEnd);
  const int nu = cnt.x, nv = cnt.y;
  if (nu < 2 || nv < 2 || gp.count != nu * nv) {
    // In the direct case the evaluation may have filled the object's own arrays, so they are
    // emptied again. Otherwise nothing has been appended yet.
    if (direct) pnts.count = norms.count = 0;
    return;
  }
  if (!direct) {
    pnts.ReAllocMem(first + gp.count);
    norms.ReAllocMem(first + gp.count);
    while (norms.count < first) norms.Add(Vec3<T>(T(0), T(0), T(0)), first);
    for (int k = 0; k < gp.count; ++k) {
      pnts.Add(gp.items[k], gp.count);
      norms.Add(k < gn.count ? gn.items[k] : Vec3<T>(T(0), T(0), T(0)), gp.count);
    }
  }
  // Taken only after the vertices are appended, because growing the array can move it.
  const Vec3<T>* P = pnts.items + first;
  const int np = nu * nv;
  // 2. The quads.
  polSize = 4;
  quadsU = nu - 1;
  quadsV = nv - 1;
  const int nq = quadsU * quadsV;
  const int p0 = pols.count;
  // The array is sized once and filled through q; the loops write exactly 4 * nq entries.
  pols.ReAlloc(p0 + 4 * nq);
  int* q = pols.items + p0;
  for (int v = 0; v < nv - 1; ++v)
    for (int u = 0; u < nu - 1; ++u) {
      // With nu = 3 and first = 0, the quad at u = 1, v = 0 is 1, 4, 5, 2.
      const int k = first + v * nu + u;
      q[0] = k;
      q[1] = k + nu;
      q[2] = k + nu + 1;
      q[3] = k + 1;
      q += 4;
    }
  // 3. Boundary lines of the open directions.
  const auto clamped = [](const BKnot<T>& k) { return k.count > k.degree && k.items[0] == k.items[k.degree]; };
  // A direction counts as open when its first degree + 1 knots coincide. For degree 2, knots
  // starting 0, 0, 0 are open and those starting -2, -1, 0 are closed.
  const bool openU = clamped(s.knotU), openV = clamped(s.knotV);
  const bool closedU = !openU, closedV = !openV;
  const auto line = [&](int from, int step, int n, bool close) {
    auto* l = new DynamicArray<int>;
    l->ReAllocMem(n + 1);
    for (int k = 0; k < n; ++k) l->Add(first + from + k * step, n + 1);
    if (close && n > 0) l->Add(l->items[0], 1);
    AddList<T>(outlines, l);
  };
  // An open V has its boundaries at the first and last row, which run along U. The steps are
  // signed so that four open sides follow each other around: with nu = 3 and nv = 2 the lines are
  // 0 1 2, 5 4 3, 2 5 and 3 0.
  if (openV) {
    line(0, 1, nu, closedU);
    line(nu * nv - 1, -1, nu, closedU);
  }
  if (openU) {
    line(nu - 1, nu, nv, closedV);
    line(nu * (nv - 1), -nu, nv, closedV);
  }
  if (!withWeights) return;
  // 4. Bilinear weights over the cells of the control point grid.
  weightCnt = 4;
  // A cell spans the display steps between two control points. The lower limit of 1 keeps the
  // division below from dividing by zero.
  const int cu = s.CountU() < 3 ? 1 : std::max(density, 1);
  const int cv = s.CountV() < 3 ? 1 : std::max(density, 1);
  // The division rounds up so that a remainder gets a cell of its own: nu = 8 with cu = 3 gives (7
  // + 2) / 3 = 3 cells, the last only one step wide.
  const int cellsU = (nu - 1 + cu - 1) / cu, cellsV = (nv - 1 + cv - 1) / cv;
  const int cornersV = cellsV + 1;
  // Every vertex lies in some cell, so every entry is written below.
  const int base = srcI.count;
  srcI.ReAlloc(base + 4 * np);
  srcW.ReAlloc(base + 4 * np);
  thread_local DynamicArray<T> r, sv;
  for (int cj = 0; cj < cellsV; ++cj) {
    // Neighbouring cells share their border vertices, which are written twice. The later cell wins
    // with the same meaning: position 1 towards c10 in one cell is position 0 at c00 in the next,
    // and both are the same corner.
    const int v0 = cj * cv, v1 = std::min(v0 + cv, nv - 1);
    for (int ci = 0; ci < cellsU; ++ci) {
      const int u0 = ci * cu, u1 = std::min(u0 + cu, nu - 1);
      const int w = u1 - u0 + 1, h = v1 - v0 + 1;
      r.ReAlloc(w * h);
      sv.ReAlloc(w * h);
      // Relative chord positions along each display row and column.
      for (int v = v0; v <= v1; ++v) {
        // Chords of length 1 and 3 give the positions 0, 0.25 and 1. A row collapsed to a point
        // has no length and falls back to even steps.
        T total = T(0);
        for (int u = u0 + 1; u <= u1; ++u) total += (P[v * nu + u] - P[v * nu + u - 1]).Len();
        T run = T(0);
        for (int u = u0; u <= u1; ++u) {
          if (u > u0) run += (P[v * nu + u] - P[v * nu + u - 1]).Len();
          r.items[(v - v0) * w + (u - u0)] = total > T(0) ? run / total : (w > 1 ? T(u - u0) / T(w - 1) : T(0));
        }
      }
      for (int u = u0; u <= u1; ++u) {
        T total = T(0);
        for (int v = v0 + 1; v <= v1; ++v) total += (P[v * nu + u] - P[(v - 1) * nu + u]).Len();
        T run = T(0);
        for (int v = v0; v <= v1; ++v) {
          if (v > v0) run += (P[v * nu + u] - P[(v - 1) * nu + u]).Len();
          sv.items[(v - v0) * w + (u - u0)] = total > T(0) ? run / total : (h > 1 ? T(v - v0) / T(h - 1) : T(0));
        }
      }
      // Corners are numbered with V running fastest. With cornersV = 3, cell ci = 1, cj = 0 has
      // c00 = 3, c10 = 6, c01 = 4 and c11 = 7.
      const int c00 = ci * cornersV + cj, c10 = (ci + 1) * cornersV + cj;
      const int c01 = ci * cornersV + cj + 1, c11 = (ci + 1) * cornersV + cj + 1;
      for (int v = v0; v <= v1; ++v)
        for (int u = u0; u <= u1; ++u) {
          const T a = r.items[(v - v0) * w + (u - u0)], b = sv.items[(v - v0) * w + (u - u0)];
          const int at = base + 4 * (v * nu + u);
          srcI.items[at + 0] = c00;
          srcI.items[at + 1] = c10;
          srcI.items[at + 2] = c01;
          srcI.items[at + 3] = c11;
          // The four weights add up to 1: a = 0.25 and b = 0.5 give 0.375, 0.125, 0.375 and 0.125.
          srcW.items[at + 0] = (T(1) - a) * (T(1) - b);
          srcW.items[at + 1] = a * (T(1) - b);
          srcW.items[at + 2] = (T(1) - a) * b;
          srcW.items[at + 3] = a * b;
        }
    }
  }
}

// The member definitions are in this source only, so another element type needs its own
// instantiation here to link.
template class NurbsFreeze<float>;
template class NurbsFreeze<double>;
