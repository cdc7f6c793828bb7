// The snap markers: what the last snap found, drawn into a viewport. The
// remembered projection points, the constraint ray, the ruler divisions or
// the measured ruler piece, the best point with its comment, and the
// projection rays that produced the best point with their labels.

#include <cmath>
#include <memory>

#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/OptLeg.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/SnapRefine.h"
#include "tools/snap/SnapRes.h"

namespace {

constexpr e_Col kRayCol{0};
constexpr e_Col kMarkCol{1};
constexpr e_BrushSize kBrush{0};
// A ray's label shows only when the best point lies this many pixels or
// more from the ray's origin, so that it does not cover the point's comment.
constexpr int kLabelPix = 16;

bool NearEach(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// The point at the fraction f of seg's length.
Vec3<double> AtLength(BaseSegment<double>& seg, double f) {
  if (!seg.IsLength()) seg.AllocLength(1e-10);
  Vec3<double> p;
  seg.CalcPnt(p, seg.CalcLengthT(f * seg.CalcLength()));
  return p;
}

}  // namespace

void SnapRes::Draw(Viewport& vp, GObj& obj) const {
  if (options.SnapOnLeg && options.SnapProj)
    for (int k = 0; k < projPnts.count; ++k) vp.DRAW_CROSS(projPnts.items[k]->pos, 4, vp.CSysC(), kMarkCol);

  if (const BRay<double>* r = constrRay.Obj()) vp.DRAW_HAXIS(r->origin, r->origin + r->dir, kMarkCol);

  const SnapPnt* b = BestPnt();
  if (IsGeomRulerSnap() && b && b->pick.Obj()) {
    const GeomPick<double>& pick = *b->pick;
    const bool onCur = IsCurSegSnap(), onPol = IsPolEdgSnap(), onSurf = IsSurfEdgSnap();
    if (options.SnapRulerMode == 1) {
      // Division: N + 1 marks. No divisions (N below 1) draws none, where
      // the marks would divide by zero.
      const int n = options.SnapRulerRel;
      BaseSegment<double>* seg = onCur ? CurveSegOf(obj, pick) : onSurf ? SurfEdgOf(obj, pick) : nullptr;
      Vec3<double> a, e;
      const bool edge = onPol && PolEdgOf(obj, pick, a, e);
      for (int j = 0; n >= 1 && j <= n && (seg || edge); ++j) {
        const double f = static_cast<double>(j) / n;
        vp.DRAW_PNT(seg ? AtLength(*seg, f) : a + (e - a) * f, kBrush, kMarkCol);
      }
    } else if (options.SnapRulerMode == 0) {
      std::unique_ptr<BaseSegment<double>> copy;
      if (onCur || onSurf) {
        if (BaseSegment<double>* src = onCur ? CurveSegOf(obj, pick) : SurfEdgOf(obj, pick)) copy.reset(src->Clone());
      } else if (onPol) {
        Vec3<double> a, e;
        if (PolEdgOf(obj, pick, a, e)) copy = std::make_unique<LineSegment<double>>(a, e);
      }
      if (copy) {
        double t = pick.EdgT();
        if (onPol) t = copy->StartT() + t * (copy->EndT() - copy->StartT());
        std::unique_ptr<BaseSegment<double>> first(copy->CloneCrop(copy->StartT(), t, -1, -1));
        std::unique_ptr<BaseSegment<double>> second(copy->CloneCrop(t, copy->EndT(), -1, -1));
        if (first && second) {
          first->AllocLength(1e-10);
          second->AllocLength(1e-10);
          Vec3<double> s, e;
          copy->CalcPnt(s, copy->StartT());
          copy->CalcPnt(e, copy->EndT());
          const double tol = 0.01 * vp.PixSize();
          BaseSegment<double>* piece = NearEach(s, rulerBase, tol)   ? first.get()
                                       : NearEach(e, rulerBase, tol) ? second.get()
                                                                     : nullptr;
          if (piece) {
            vp.DRAW_NSEG(*piece, kMarkCol);
            Vec3<double> mid;
            piece->CalcPnt(mid, piece->MidT());
            vp.DRAW_DISTANCE(mid, piece->CalcLength());
          }
        }
      }
    }
  }

  if (!b) return;
  vp.DRAW_TEXT_UP(b->pos, 10, comment, kMarkCol);
  vp.DRAW_PNT(b->pos, kBrush, kMarkCol);
  const Vec2<int> at = vp.CalcPntWorldToPix(b->pos);
  for (int i = 0; i < b->rays.count; ++i) {
    const int k = b->rays.items[i];
    if (k < 0 || k >= projRays.count || !projRays.items[k]) continue;
    const ProjRay<double>& r = *projRays.items[k];
    vp.DRAW_AXIS(r.origin, r.origin + r.dir, kRayCol);
    vp.DRAW_CROSS(r.origin, 8, vp.CSysC(), kMarkCol);
    const Vec2<int> o = vp.CalcPntWorldToPix(r.origin);
    const long long dx = at.x - o.x, dy = at.y - o.y;
    const int pix = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (pix < kLabelPix) continue;
    static const char* const kLabels[] = {"tan", "perp", "ortho"};
    if (r.kind >= 0 && r.kind <= 2) vp.DRAW_TEXT_UP(r.origin, 10, kLabels[r.kind], kMarkCol);
  }
}
