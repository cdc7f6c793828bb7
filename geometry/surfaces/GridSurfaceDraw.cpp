// Drawing, snapping and picking of grid surfaces.

#include <limits>
#include <memory>

#include "foundation/containers/Container.h"
#include "foundation/math/PAxis.h"
#include "foundation/text/DynamicString.h"
#include "geometry/BaseViewport.h"
#include "geometry/EventPick.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/GridSurface.h"

namespace {

// Stores ep in out through MoveItemToCont and raises a step below 1 to 1. CalcSnap passes the size
// of the control net as the step.
template <class T>
void AddPick(Container<EventPick<T>>& out, EventPick<T>* ep, int step) {
  // The items pointer is reassigned from the result, so don't keep an old copy of out.items across
  // a call.
  out.items = MoveItemToCont(out.items, out.count, out.capacity, ep, step < 1 ? 1 : step);
}

}  // namespace

// ---------------------------------------------------------------- snapping

template <class T>
bool GridSurface<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                              T thresh) const {
  // Candidates are tried in three stages: boundary control points, then edge curves, then the
  // surface itself. A stage that finds anything ends the search, so a control point hides the edge
  // beneath it and an edge hides the face. The mask can switch off each stage. An empty net
  // returns false before the boundary walk starts.
  if (CountU() < 1 || CountV() < 1) return false;
  const int step = this->CalcPRefCount();
  const Vec3<T> evt = ev.EventVpt();
  const Points<T>& pts = *this->points;
  int found = 0;

  // Boundary control points first; the interior ones are never candidates.
  if (mask & SnapMask_SurfCp) {
    PntTopo pt;
    this->CalcPT(pt, elem, 0, 0, 0);
    do {
      // The walk starts on edge 0 even when that edge is a seam.
      if (IsEdgInner(EdgTopo{elem, 0, pt.edg})) continue;
      const int p = this->Pnt(pt);
      // A reference whose index lies outside the point array is passed over, not read.
      if (p < 0 || p >= pts.pnt.count) continue;
      const Vec3<T>& pos = pts.pnt[p].pos;
      Vec3<T> vpt;
      ev.CalcPntVpt(vpt, pos);
      // The distance is measured between view positions, not scene positions, and both sides are
      // squared to avoid a root.
      if ((vpt - evt).LenSq() > thresh * thresh) continue;
      auto* pick = new GSurPick<T>();
      pick->item = elem;
      // The pick records the grid indices (i, j) of the control point; the face stage below fills
      // in the surface parameters u and v instead.
      pick->cpU = pt.u;
      pick->cpV = pt.v;
      AddPick(out, ev.CalcGeomEventPick(pick, mask, pos, vpt, Vec3<T>()), step);
      ++found;
    } while (IterElemLpEdgPnt(pt));
  }
  if (found > 0) return true;

  if (mask & SnapMask_SurfEdg) {
    const e_PAxis axis = ev.PAxis();
    const BRay<T> ray = ev.EventRay();
    // Each edge that is hit adds its own pick, so an event near a corner can yield two.
    for (int e = 0; e < 4; ++e) {
      const BaseSegment<T>* s = EdgSeg(EdgTopo{elem, 0, e});
      if (!s || IsEdgNone(EdgTopo{elem, 0, e})) continue;
      SegCutLeg<T> res;
      res.t = std::numeric_limits<T>::max();
      bool hit = false;
      // Along a principal axis the test uses the ray origin, the axis and thresh as given. In
      // other views thresh is first converted to a scene distance at the centre of the curve's
      // box, one value for the whole curve.
      if (IsPrincipalAxis(axis)) {
        hit = s->IteratePntAxis(res, ray.origin, axis, thresh, T(0));
      } else {
        const Vec3<T> centre = (s->box.min + s->box.max) * T(0.5);
        hit = s->IterateRayLeg(res, ray, ev.CalcScenePointThresh(thresh, centre), T(0));
      }
      // The position is optional, so it is checked before it is dereferenced below.
      if (!hit || !res.pos.Obj()) continue;
      const Vec3<T> p = *res.pos;
      T u = 0, v = 0;
      // The hit is a parameter on the edge curve; the normal needs surface parameters, so it is
      // converted first.
      CalcEdgTtUV(u, v, e, res.t);
      BRay<T> n;
      // A missing normal does not reject the hit: the pick then gets a default vector, as the
      // control-point picks do.
      const Vec3<T> normal = CalcRayNorm(n, u, v) ? n.dir : Vec3<T>();
      Vec3<T> vpt;
      ev.CalcPntVpt(vpt, p);
      auto* pick = new ESurPick<T>(elem, 0, e, -1, res.t);
      AddPick(out, ev.CalcGeomEventPick(pick, mask, p, vpt, normal), step);
      ++found;
    }
  }
  if (found > 0) return true;

  // The surface itself, and only where the view has depth to search along.
  if ((mask & SnapMask_SurfFace) && !IsPrincipalAxis(ev.PAxis())) {
    DynamicArray<Foot> feet;
    // The last argument is the tolerance of the ray search; thresh plays no part here. Each foot
    // becomes a separate pick, so a ray that crosses the surface twice can give two.
    if (IterateRay(feet, ev.EventRay(), T(1e-10))) {
      for (const Foot& f : feet) {
        BRay<T> n;
        const Vec3<T> normal = CalcRayNorm(n, f.uv.x, f.uv.y) ? n.dir : Vec3<T>();
        Vec3<T> vpt;
        ev.CalcPntVpt(vpt, f.pos);
        auto* pick = new GSurPick<T>();
        pick->item = elem;
        pick->u = f.uv.x;
        pick->v = f.uv.y;
        AddPick(out, ev.CalcGeomEventPick(pick, mask, f.pos, vpt, normal), step);
        ++found;
      }
    }
  }
  return found > 0;
}

template <class T>
GeomPick<T>* GridSurface<T>::CalcSurfPick(int elem) const {
  // The -1 values stand where CalcSnap passes the loop and edge numbers, so this pick names the
  // element as a whole and has no parameter.
  return new ESurPick<T>(elem, -1, -1, -1, GeomPick<T>::kUnsetT);
}

// ----------------------------------------------------------------- drawing

template <class T>
void GridSurface<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  // Draws nothing until AllocEdg has filled edgSegs; null entries are skipped.
  for (int e = 0; e < edgSegs.count; ++e)
    if (const BaseSegment<T>* s = edgSegs.items[e]) s->Draw(vp, col, nullptr);
}

template <class T>
void GridSurface<T>::DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  const int tu = TpCountU(), tv = TpCountV();
  // The loops below index both iso sets by distinct row and column, so sets that are too short,
  // for example before AllocIso, draw nothing.
  if (isoU.count < tu || isoV.count < tv) return;
  for (int i = 0; i < tu; ++i) {
    for (int j = 0; j < tv; ++j) {
      Vec3<T> p;
      CalcPnt(p, isoU[i], isoV[j]);
      vp.DRAW_PNT(p, brush, col);
    }
  }
}

template <class T>
void GridSurface<T>::DrawIso(BaseViewport<T>& vp, e_Col col) const {
  for (int j = 0; j < isoV.count; ++j) DrawSegU(vp, j, col, nullptr);
  for (int i = 0; i < isoU.count; ++i) DrawSegV(vp, i, col, nullptr);
}

template <class T>
void GridSurface<T>::DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  // Repeat rows and columns of a closed direction are left out, so no control point is drawn
  // twice. The first pass draws the points and the lines along V, the second only the lines along
  // U.
  const int tu = TpCountU(), tv = TpCountV();
  for (int i = 0; i < tu; ++i) {
    Vec3<T> prev;
    for (int j = 0; j < tv; ++j) {
      Vec3<T> p;
      Cp(p, GP{i, j});
      vp.DRAW_PNT(p, brush, col);
      if (j > 0) vp.DRAW_LINE(p, prev, col);
      prev = p;
    }
  }
  for (int j = 0; j < tv; ++j) {
    Vec3<T> prev;
    for (int i = 0; i < tu; ++i) {
      Vec3<T> p;
      Cp(p, GP{i, j});
      if (i > 0) vp.DRAW_LINE(p, prev, col);
      prev = p;
    }
  }
}

template <class T>
void GridSurface<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const {
  // Edges 0 and 2 have a fixed v and run along U, edges 1 and 3 the reverse. Edg4 wraps the number
  // first, so -1 draws edge 3. With an empty iso set, count - 1 is -1, which DrawIsoLine rejects.
  switch (Edg4(e.edg)) {
    case 0: DrawSegU(vp, 0, col, text); break;
    case 1: DrawSegV(vp, isoU.count - 1, col, text); break;
    case 2: DrawSegU(vp, isoV.count - 1, col, text); break;
    default: DrawSegV(vp, 0, col, text); break;
  }
}

template <class T>
void GridSurface<T>::DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const {
  if (const BaseSegment<T>* s = EdgSeg(e)) s->DrawCP(vp, brush, col);
}

// The iso line at a fixed parameter of the other direction (alongU: the
// line runs along U at v = isoV[k]); one piece per iso span of the running
// direction, the last across the seam of a closed direction.
template <class T>
static void DrawIsoLine(const GridSurface<T>& s, BaseViewport<T>& vp, bool alongU, int k, e_Col col,
                        const char* label) {
  const KnotIso<T>& run = alongU ? s.isoU : s.isoV;
  const KnotIso<T>& fix = alongU ? s.isoV : s.isoU;
  const BKnot<T>& knot = alongU ? s.knotU : s.knotV;
  const bool closed = alongU ? s.closedU : s.closedV;
  // This check lets callers pass any k, including -1 from an empty iso set.
  if (k < 0 || k >= fix.count || !knot.IsValid()) return;
  const T at = fix[k];
  auto eval = [&](Vec3<T>& out, T t) {
    if (alongU)
      s.CalcPnt(out, t, at);
    else
      s.CalcPnt(out, at, t);
  };
  // An open cubic with 8 knots gives 8 - 3 - 2 = 3 pieces between 4 iso values. A closed cubic
  // with 11 knots gives 11 - 6 - 1 = 4 pieces, one per distinct point, as the last one returns to
  // the first iso value. Hence the differing minimum for run.count below.
  const int pieces = closed ? knot.count - 2 * knot.degree - 1 : knot.count - knot.degree - 2;
  const int n = vp.NurbsDiv();
  if (n > 0 && run.count >= (closed ? pieces : pieces + 1)) {
    for (int c = 0; c < pieces; ++c) {
      Vec2<T> r;
      knot.CalcIsoRange(r, run, c);
      Vec3<T> p;
      eval(p, run[c]);
      for (int j = 1; j <= n; ++j) {
        // The last piece of a closed line crosses the seam, so t goes through CalcValidT with the
        // closed flag before it is evaluated.
        const T t = knot.CalcValidT(r.x + (r.y - r.x) * T(j) / T(n), closed);
        Vec3<T> q;
        eval(q, t);
        vp.DRAW_LINE(p, q, col);
        p = q;
      }
    }
  }
  if (!label) return;
  // The label sits beside the line's midpoint in parameter, offset from the tangent there. It is
  // still drawn when the iso set is too short for the line, but not when the derivatives fail.
  const T mid = (knot.StartT() + knot.EndT()) / 2;
  BRay<T> du, dv;
  if (!(alongU ? s.CalcDer(du, dv, mid, at) : s.CalcDer(du, dv, at, mid))) return;
  BRay<T> ray = alongU ? du : dv;
  ray.dir.Normalize();
  Vec3<T> pos;
  vp.CalcEdgSidePos(pos, ray, 20);
  // This text buffer is shared, so its content lasts only until the next user sets it.
  DynamicString<char>& text = BaseViewport<T>::TCharBuffM();
  text.SetString(label);
  vp.DRAW_TEXT(pos, text.Text(), col);
}

template <class T>
void GridSurface<T>::DrawSegU(BaseViewport<T>& vp, int k, e_Col col, const char* label) const {
  DrawIsoLine(*this, vp, true, k, col, label);
}

template <class T>
void GridSurface<T>::DrawSegV(BaseViewport<T>& vp, int k, e_Col col, const char* label) const {
  DrawIsoLine(*this, vp, false, k, col, label);
}

template <class T>
void GridSurface<T>::DrawEdgTan(BaseViewport<T>& vp, const EdgTopo& e, bool drawPoints, e_Col col) const {
  const int tu = TpCountU(), tv = TpCountV();
  const int edg = Edg4(e.edg);
  const int g = edg % 2 == 0 ? tu : tv;
  // The inward neighbour needs a second row (column).
  if (g < 1 || (edg % 2 == 0 ? tv : tu) < 2) return;
  // With 4 distinct rows and 3 distinct columns, edge 2 starts at k = 0 with a = (3, 2) and b =
  // (3, 1), then moves down in U. Edges 2 and 3 count backwards to follow the anticlockwise edge
  // order.
  for (int k = 0; k < g; ++k) {
    GP a, b;
    switch (edg) {
      case 0: a = {k, 0}, b = {k, 1}; break;
      case 1: a = {tu - 1, k}, b = {tu - 2, k}; break;
      case 2: a = {tu - 1 - k, tv - 1}, b = {tu - 1 - k, tv - 2}; break;
      default: a = {0, tv - 1 - k}, b = {1, tv - 1 - k}; break;
    }
    Vec3<T> pa, pb;
    Cp(pa, a);
    Cp(pb, b);
    if (drawPoints) {
      vp.DRAW_PNT(pa, e_BrushSize(1), col);
      vp.DRAW_PNT(pb, e_BrushSize(1), col);
    }
    vp.DRAW_LINE(pa, pb, col);
  }
}

// The knots of an edge curve inside its range, with the surface normal and
// the edge's side direction at each; f(edge point, side, surface point,
// normal, knot). Stops at the first knot without a normal.
template <class T, class F>
static void WalkEdgKnots(const GridSurface<T>& s, const EdgTopo& e, bool skipClosedEnd, F&& f) {
  const BaseSegment<T>* seg = s.EdgSeg(e);
  if (!seg) return;
  BKnot<T> k;
  seg->CalcKnot(k);
  const int p = k.degree;
  // At least 2p + 1 knots are needed for the range p .. count - p - 1 to hold an index.
  if (p < 0 || k.count < 2 * p + 1) return;
  // A clamped vector repeats its first knot p + 1 times, so differing items 0 and p mark the curve
  // as closed.
  const bool closed = k.count > p && k.items[0] != k.items[p];
  int last = k.count - p - 1;
  // The end of a closed curve is the same point as its start, so a value there would be written
  // over the first one. With degree 3 and 11 knots the walk covers indices 3 to 7, or 3 to 6 with
  // the end skipped.
  if (skipClosedEnd && closed) {
    if (k.count == 2 * p + 1) return;
    --last;
  }
  for (int i = p; i <= last; ++i) {
    T u = 0, v = 0;
    s.CalcEdgTtUV(u, v, e.edg, k.items[i]);
    BRay<T> n;
    if (!s.CalcRayNorm(n, u, v)) return;
    BRay<T> tan;
    seg->CalcTan(tan, k.items[i]);
    const Vec3<T> side = CrossRight(tan.dir, n.dir).Unit();
    f(tan.origin, side, n.origin, n.dir, k.items[i]);
  }
}

template <class T>
void GridSurface<T>::DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  // The size is given in pixels; PixSize turns it into a scene length.
  const T len = T(size) * vp.PixSize();
  WalkEdgKnots(*this, e, false, [&](const Vec3<T>& p, const Vec3<T>& side, const Vec3<T>& sp, const Vec3<T>& n, T) {
    vp.DRAW_LINE(p, p + side * len, col);
    vp.DRAW_LINE(sp, sp + n * len, col);
  });
}

template <class T>
void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const {
  const T len = T(side) * vp.PixSize();
  // The closed end is skipped here, unlike in DrawEdgKnots, where a repeated tick only overdraws
  // the first.
  WalkEdgKnots(*this, e, true, [&](const Vec3<T>& p, const Vec3<T>& dir, const Vec3<T>&, const Vec3<T>&, T t) {
    vp.DrawKnotVal(p + dir * len, t, col);
  });
}

template <class T>
void GridSurface<T>::DrawNorm(BaseViewport<T>& vp, int size, e_Col col) const {
  if (!knotU.IsValid() || !knotV.IsValid()) return;
  const T len = T(size) * vp.PixSize();
  const int tu = TpCountU(), tv = TpCountV();
  for (int i = 0; i < tu; ++i) {
    // Parameters come straight from the knot vectors, so normals can be drawn without filled iso
    // sets. A position without a normal is skipped and the rest still drawn.
    const T u = knotU.CalcFastIsoT(i, closedU);
    for (int j = 0; j < tv; ++j) {
      BRay<T> n;
      if (CalcRayNorm(n, u, knotV.CalcFastIsoT(j, closedV))) vp.DRAW_LINE(n.origin, n.origin + n.dir * len, col);
    }
  }
}

// The member bodies are in this source file, so other files can link only to the instantiations
// listed here. A new drawing member called from elsewhere needs its own line, and a new scalar
// type its own use of the macro.
#define ZARVO_GRID_DRAW(T)                                                                                      \
  template bool GridSurface<T>::CalcSnap(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, T) const;  \
  template GeomPick<T>* GridSurface<T>::CalcSurfPick(int) const;                                                \
  template void GridSurface<T>::Draw(BaseViewport<T>&, e_Col) const;                                            \
  template void GridSurface<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col) const;                            \
  template void GridSurface<T>::DrawIso(BaseViewport<T>&, e_Col) const;                                         \
  template void GridSurface<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col) const;                             \
  template void GridSurface<T>::DrawEdg(BaseViewport<T>&, const EdgTopo&, e_Col, const char*) const;            \
  template void GridSurface<T>::DrawEdgCp(BaseViewport<T>&, const EdgTopo&, e_BrushSize, e_Col) const;          \
  template void GridSurface<T>::DrawEdgKnots(BaseViewport<T>&, const EdgTopo&, int, e_Col) const;               \
  template void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>&, const EdgTopo&, int, e_Col) const;            \
  template void GridSurface<T>::DrawNorm(BaseViewport<T>&, int, e_Col) const;                                   \
  template void GridSurface<T>::DrawSegU(BaseViewport<T>&, int, e_Col, const char*) const;                      \
  template void GridSurface<T>::DrawSegV(BaseViewport<T>&, int, e_Col, const char*) const;                      \
  template void GridSurface<T>::DrawEdgTan(BaseViewport<T>&, const EdgTopo&, bool, e_Col) const;

ZARVO_GRID_DRAW(double)
ZARVO_GRID_DRAW(float)
