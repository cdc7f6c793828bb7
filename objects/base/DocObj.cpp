/*
 * Draws numbers, points and rays over the curves, polygons and surfaces an object holds, as chosen
 * by integers in an options set. The constructor or SetData binds the "Data" field to that set,
 * and Draw reads it afresh on each call, so an edited option shows at the next draw. Draw then
 * walks the geometry section by section, and small templates share the walks over knots and
 * surface edges. Drawing is not read-only on the model: it refreshes the bounds of curves and
 * polygons and may allocate a polygon's 2D data.
 */
#include "objects/base/DocObj.h"

#include <cmath>
#include <cstdio>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "foundation/containers/ArraySearch.h"
#include "foundation/math/BRay.h"
#include "foundation/math/IhEdgT.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Surf.h"
#include "options/Opt.h"
#include "tools/framework/Viewport.h"

namespace {

// GObj's fields come first in the combined table, so this entry lands at index 2 and has to agree
// with kData.
constexpr FieldDesc kDocObjFields[] = {
    ExField("Data"),
};

constexpr e_Col kCol = 1;
constexpr e_BrushSize kBrush = 1;
// Label offsets and ray lengths, in pixels.
constexpr int kLabelPix = 15;
constexpr int kRayPix = 50;
constexpr int kTickPix = 8;
// The tolerance of a polygon's normal.
constexpr double kNormTol = 0.001;

// The settings of the overlay, read from "Data" once per draw.
struct Settings {
  // Sized by the last setting, kDivCount = 10, which gives 11 slots. A setting added after
  // kDivCount would fall outside the array and outside the loop that fills it.
  int v[DocObj::kDivCount + 1] = {};
  int operator[](int i) const { return v[i]; }
};

// Works on its own copy, so the caller's vector keeps its length.
Vec3<double> Unit(Vec3<double> v) {
  v.Normalize();
  return v;
}

// The format must consume exactly one int, as "c%d" does.
void Text(Viewport& vp, const Vec3<double>& p, const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  vp.DRAW_TEXT(p, text, kCol);
}

// A point's index (mode 1) or its coordinates (mode 2) at its position.
void PointLabel(Viewport& vp, const Vec3<double>& p, int index, int mode) {
  if (mode == 1) {
    vp.DRAW_INT(p, index, kCol);
  } else if (mode == 2) {
    char text[128];
    // With %f a very large coordinate can run to hundreds of digits; snprintf then cuts the label
    // instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "%f %f %f", p.x, p.y, p.z);
    vp.DRAW_TEXT(p, text, kCol);
  }
}

void PointLabels(Viewport& vp, const Points<double>& pts, int mode) {
  if (mode != 1 && mode != 2) return;
  for (int i = 0; i < pts.pnt.count; ++i) PointLabel(vp, pts.pnt.items[i].pos, i, mode);
}

// The knot label: the value, or the multiplicity and the value of a
// repeated knot.
void KnotText(char (&text)[64], int multiplicity, double value) {
  // Multiplicity 3 at value 1 gives "3x1.00"; a single knot there gives "1.00".
  if (multiplicity > 1)
    std::snprintf(text, sizeof text, "%dx%.2f", multiplicity, value);
  else
    std::snprintf(text, sizeof text, "%.2f", value);
}

// Calls f(value, multiplicity) once per distinct knot of seg's domain: from
// index d while the index is below count - d, d being the degree of a
// periodic (closed) vector and 0 otherwise.
template <class F>
void ForEachKnot(const BaseSegment<double>& seg, F f) {
  BKnot<double> k;
  seg.CalcKnot(k);
  const int d = seg.closed ? seg.Degree() : 0;
  // For the open vector 0 0 0 0 1 1 1 2 2 2 2, d is 0 and j goes 0, 4, 7, 11, so f sees (0, 4),
  // (1, 3) and (2, 4).
  for (int j = d; j < k.count - d;) {
    const int m = ArrayFindNeighbourRedundantCount(k, j);
    f(k.items[j], m);
    // Stepping by at least one keeps the loop finite even if the count comes back as 0.
    j += m > 0 ? m : 1;
  }
}

// The iso parameters of a segment's knot vector for n divisions.
void IsoParams(DynamicArray<double>& out, const BaseSegment<double>& seg, int n) {
  BKnot<double> k;
  seg.CalcKnot(k);
  const e_IsoRange range = IsoRangeEndIfOpen;
  k.CalcIsoT(out, n, seg.closed, range);
}

// Calls f(surface, loop, edge, segment) for every outer, non-singular edge
// of every surface.
template <class F>
void ForEachSurfEdge(const Polys& polys, F f) {
  for (int s = 0; s < polys.surfs.count; ++s) {
    const Surf<double>* surf = polys.surfs.items[s];
    if (!surf) continue;
    for (int ih = 0; ih < surf->IhCount(); ++ih) {
      const Container<BaseSegment<double>>& loop = (*surf)[ih];
      for (int e = 0; e < loop.count; ++e) {
        // The null test has to come first, because f receives the segment by reference.
        if (!loop.items[e] || !surf->IsEdgOuterNotSing(ih, e)) continue;
        f(*surf, ih, e, *loop.items[e]);
      }
    }
  }
}

// Zero maps to clockwise and every other result to anticlockwise. CalcEdgPerpOut takes this value
// along with the edge position.
e_CwAcw LoopOrient(const Surf<double>& s, int ih) { return s.CalcOrient(ih) == 0 ? CwAcw_Cw : CwAcw_Acw; }

}  // namespace

constinit const FieldTable DocObj::kFields{&GObj::kFields, kDocObjFields};

ZARVO_CELL_CREATE(DocObj)

DocObj::DocObj() { AllocTagsOf(kFields); }

// The tags must be allocated before SetData runs, since Data() dereferences the tag without a
// check. The IsTag test guards the downcast.
DocObj::DocObj(Elements& elements, Opt& options) : GObj(elements) {
  AllocTagsOf(kFields);
  const int doctor = options.FindTag("Doctor");
  BTag* t = options.TagAt(doctor);
  if (t && t->IsTag()) SetData(*static_cast<Tag*>(t));
}

ExTag& DocObj::Data() const { return *static_cast<ExTag*>(TagAt(kData)); }

void DocObj::SetData(Tag& t) {
  ExTag& data = Data();
  // The old target can be reached through Bound() only until SetTag replaces it, so its partner
  // entry is removed first. Otherwise the old field would go on listing this one as a partner.
  if (Tag* old = data.Bound()) {
    if (Synapser* s = old->SynapserP(); s && s->entries.count > 0) s->DeleteFast(*data.ThisSL());
  }
  data.SetTag(t);
}

bool DocObj::Build(double) { return false; }

void DocObj::Draw(Viewport& vp, Scene&) {
  const auto* set = dynamic_cast<const HCell*>(Data().Get());
  // The cast yields null both for an unbound field and for a target that is not an HCell.
  if (!set) return;
  Settings st;
  for (int i = 0; i <= kDivCount; ++i) {
    // A field that is absent or not a Tag reads as 0, which is the off value, so an incomplete set
    // just draws less.
    const BTag* b = set->TagAt(i);
    st.v[i] = b && b->IsTag() ? static_cast<const Tag*>(b)->Int() : 0;
  }
  const e_PAxis axis = vp.PAxis();
  // May be null, so each section that touches polygons or surfaces tests it first.
  Polys* pols = polys.Obj();

  // 1-3: points of the input elements, of the curves, of the polygons.
  if (elements && (st[kElemPntIPos] == 1 || st[kElemPntIPos] == 2)) {
    for (int i = 0; i < elements->inPnts.count; ++i) PointLabel(vp, elements->inPnts.items[i], i, st[kElemPntIPos]);
  }
  if (curs.pnts) PointLabels(vp, *curs.pnts, st[kCursPntIPos]);
  if (pols) PointLabels(vp, pols->pnts, st[kSurfPntIPos]);

  // 4: curve numbers, unless the segment numbers replace them.
  if (st[kCurs] != 0 && st[kCurSegI] == 0) {
    for (int c = 0; c < curs.curs.count; ++c) {
      Cur* cur = curs.curs.items[c];
      // Skipped curves keep their index, so labels can run c0, c2 and still match the container.
      if (!cur || cur->SegCount() == 0) continue;
      // Brings the bubble up to date for this view axis before its centre is used as the label
      // position.
      cur->RefreshBubble(axis);
      Text(vp, cur->bubble.centre, "c%d", c);
    }
  }

  // 5: polygon and surface numbers.
  if (st[kPolys] != 0 && pols) {
    for (int i = 0; i < pols->pols.count; ++i) {
      Pol* p = pols->pols.items[i];
      if (!p || p->corners.count == 0) continue;
      p->RefreshBox();
      Text(vp, p->bubble.centre, "p%d", i);
    }
    for (int i = 0; i < pols->surfs.count; ++i) {
      Surf<double>* s = pols->surfs.items[i];
      if (!s) continue;
      const BBubble<double>* b = s->BubbleDEFER(axis);
      if (!b) continue;
      // Both kinds are numbered by their place in the one surface list, so a mixed list may show
      // f0 then n1. A surface of neither kind gets no label.
      if (s->IsFSurf())
        Text(vp, b->centre, "f%d", i);
      else if (s->IsNSurf())
        Text(vp, b->centre, "n%d", i);
    }
  }

  // 6: segment numbers.
  if (st[kCurSegI] != 0) {
    for (int c = 0; c < curs.curs.count; ++c) {
      const Cur* cur = curs.curs.items[c];
      if (!cur) continue;
      const Container<BaseSegment<double>>& segs = cur->Seg();
      // Numbers restart on each curve: a two-segment polyline followed by a single cubic gives s0,
      // s1, s0.
      for (int s = 0; s < segs.count; ++s) {
        if (!segs.items[s]) continue;
        Vec3<double> p;
        segs.items[s]->CalcPnt(p, segs.items[s]->MidT());
        Text(vp, p, "s%d", s);
      }
    }
  }

  // 7: edges of the polygons, then of the surfaces.
  const int edgMode = st[kSurfEdgI];
  if (edgMode >= 1 && edgMode <= 3) {
    if (pols) {
      for (int i = 0; i < pols->pols.count; ++i) {
        Pol* p = pols->pols.items[i];
        if (!p || p->corners.count == 0) continue;
        // Done only for mode 1, the one mode that asks the polygon for an edge perpendicular, and
        // only if no plane exists yet.
        if (edgMode == 1 && !p->Plane()) p->Alloc2d();
        Vec3<double> normal;
        // Computed once per polygon. When it fails, mode 2 draws no rays for this polygon, while
        // the other modes are unaffected.
        const bool hasNormal = CalcSurfNormFnc(pols->pnts, p->corners, normal, kNormTol);
        for (int k = 0; k < p->corners.count; ++k) {
          Vec3<double> centre;
          p->CalcEdgCent(k, centre);
          if (edgMode == 1) {
            BRay<double> perp;
            Vec3<double> at = centre;
            // Subtracting the outward direction puts the number inside. With a pixel size of 0.01
            // the offset is 0.15, so the edge from (0, 0) to (2, 0) is labelled at (1, 0.15).
            // Without a perpendicular the label stays on the edge's middle.
            if (p->CalcEdgPerpOut(perp, k, 0.5)) at = perp.origin - Unit(perp.dir) * (kLabelPix * vp.PixSizeAt(perp.origin));
            Text(vp, at, "e%d", k);
          } else if (edgMode == 2) {
            if (hasNormal) vp.DRAW_RAY(centre, normal, kRayPix, kBrush, kCol);
          } else {
            Vec3<double> tan;
            p->CalcEdgTan(tan, k);
            vp.DRAW_RAY(centre, tan, kRayPix, kBrush, kCol);
          }
        }
      }
      ForEachSurfEdge(*pols, [&](const Surf<double>& s, int ih, int e, const BaseSegment<double>& seg) {
        const IhEdgT<double> at{ih, e, seg.MidT()};
        if (edgMode == 1) {
          BRay<double> perp;
          // Unlike a polygon edge, a surface edge without a perpendicular gets no number at all.
          if (s.CalcEdgPerpOut(perp, LoopOrient(s, ih), at))
            Text(vp, perp.origin - Unit(perp.dir) * (kLabelPix * vp.PixSizeAt(perp.origin)), "e%d", e);
        } else if (edgMode == 2) {
          Vec3<double> p, n;
          if (s.CalcEdgPnt(p, at) && s.CalcEdgNorm(n, at)) vp.DRAW_RAY(p, n, kRayPix, kBrush, kCol);
        } else {
          BRay<double> tan;
          if (s.CalcEdgTan(tan, at)) vp.DRAW_RAY(tan.origin, tan.dir, kRayPix, kBrush, kCol);
        }
      });
    }
  }

  // 8: knot values of the curves, then of the surface edges.
  if (st[kKnots] != 0) {
    char text[64];
    for (int c = 0; c < curs.curs.count; ++c) {
      const Cur* cur = curs.curs.items[c];
      if (!cur) continue;
      const Container<BaseSegment<double>>& segs = cur->Seg();
      for (int s = 0; s < segs.count; ++s) {
        const BaseSegment<double>* seg = segs.items[s];
        // Segments with just two points are passed over, so polylines show no knot labels.
        if (!seg || seg->Count() == 2) continue;
        ForEachKnot(*seg, [&](double u, int m) {
          Vec3<double> p;
          seg->CalcPnt(p, u);
          vp.DRAW_PNT(p, kBrush, kCol);
          KnotText(text, m, u);
          vp.DRAW_TEXT(p, text, kCol);
        });
      }
    }
    if (pols) {
      ForEachSurfEdge(*pols, [&](const Surf<double>& s, int ih, int e, const BaseSegment<double>& seg) {
        if (seg.Count() == 2) return;
        ForEachKnot(seg, [&](double u, int m) {
          BRay<double> perp;
          // Returning from the lambda drops this knot only; the walk goes on with the next.
          if (!s.CalcEdgPerpOut(perp, LoopOrient(s, ih), IhEdgT<double>{ih, e, u})) return;
          // Adding the direction puts knot labels outside the loop, opposite the edge numbers, so
          // the two can be shown together. The line drawn below ties each label to its point.
          const Vec3<double> label = perp.origin + Unit(perp.dir) * (kLabelPix * vp.PixSizeAt(perp.origin));
          vp.DRAW_PNT(perp.origin, kBrush, kCol);
          vp.DRAW_LINE(perp.origin, label, kCol);
          KnotText(text, m, u);
          vp.DRAW_TEXT(label, text, kCol);
        });
      });
    }
  }

  // 9: iso points and derivatives.
  const int isoMode = st[kIso];
  const int div = st[kDivCount];
  // Zero or negative divisions stop here, before they can reach the iso calculations.
  if (isoMode >= 1 && isoMode <= 3 && div >= 1) {
    for (int c = 0; c < curs.curs.count; ++c) {
      const Cur* cur = curs.curs.items[c];
      if (!cur) continue;
      const Container<BaseSegment<double>>& segs = cur->Seg();
      if (isoMode == 1) {
        DynamicArray<Vec3<double>> pts;
        // Points are computed over all the curve's segments in one call, two-point ones included,
        // so the per-segment loop below is skipped for this mode.
        BaseSegment<double>::CalcIsoDivPoints(pts, segs, div, cur->closed, true);
        for (int i = 0; i < pts.count; ++i) vp.DRAW_PNT(pts.items[i], kBrush, kCol);
        continue;
      }
      for (int s = 0; s < segs.count; ++s) {
        const BaseSegment<double>* seg = segs.items[s];
        if (!seg || seg->Count() == 2) continue;
        DynamicArray<double> ts;
        IsoParams(ts, *seg, div);
        for (int i = 0; i < ts.count; ++i) {
          BRay<double> d;
          if (isoMode == 2)
            seg->CalcVel(d, ts.items[i]);
          else
            seg->CalcAcc(d, ts.items[i]);
          // The derivative is drawn at its true length in model units, not in pixels. A cubic on
          // the knot span 0 to 1 whose first leg is (1, 1, 0) has the start derivative (3, 3, 0),
          // so a line from the origin ends at (3, 3, 0).
          const Vec3<double> end = d.origin + d.dir;
          vp.DRAW_LINE(d.origin, end, kCol);
          vp.DRAW_PNT(end, kBrush, kCol);
        }
      }
    }
    // Second derivatives are drawn for curves only.
    if (pols && isoMode != 3) {
      ForEachSurfEdge(*pols, [&](const Surf<double>& s, int ih, int e, const BaseSegment<double>& seg) {
        if (seg.Count() == 2) return;
        DynamicArray<double> ts;
        IsoParams(ts, seg, div);
        for (int i = 0; i < ts.count; ++i) {
          const IhEdgT<double> at{ih, e, ts.items[i]};
          if (isoMode == 1) {
            BRay<double> perp;
            if (!s.CalcEdgPerpOut(perp, LoopOrient(s, ih), at)) continue;
            vp.DRAW_PNT(perp.origin, kBrush, kCol);
            // The tick points inward, 8 pixels long at any zoom.
            vp.DRAW_LINE(perp.origin, perp.origin - Unit(perp.dir) * (kTickPix * vp.PixSizeAt(perp.origin)), kCol);
          } else {
            BRay<double> tan;
            if (!s.CalcEdgTan(tan, at)) continue;
            // Uses the tangent's own length, whereas the edge tangents of section 7 have a fixed
            // pixel length.
            const Vec3<double> end = tan.origin + tan.dir;
            vp.DRAW_LINE(tan.origin, end, kCol);
            vp.DRAW_PNT(end, kBrush, kCol);
          }
        }
      });
    }
  }
}
