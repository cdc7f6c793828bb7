#include "tools/snap/Ucs.h"

#include <cmath>
#include <limits>

#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"

// The mouse ray on the plane and its grid, and the drawing of the plane.

namespace {

// The view looks along the plane: the angle between the view's K and the
// plane's K lies strictly within 0.001 rad of a right angle.
constexpr double kEdgeOnLo = 1.5697963267948967;
constexpr double kEdgeOnHi = 1.5717963267948964;

// Pixels of the UCS symbol and of the ruler marks.
constexpr int kSymbolPix = 50;
constexpr int kRulerCrossPix = 10;
constexpr int kRulerTextPix = 40;

// Whether k, a rounded quotient, converts to an int.
bool IsIntIndex(double k) {
  return k >= static_cast<double>(std::numeric_limits<int>::min()) &&
         k <= static_cast<double>(std::numeric_limits<int>::max());
}

}  // namespace

bool Ucs::FacesView(e_PAxis axis, bool axes) const {
  if (!IsPrincipalAxis(axis) || axis != pAxis) return false;
  constexpr double kTol = 1e-12;
  auto along = [](const Vec3<double>& v, int comp, int sign) {
    const double l = v.Len();
    return l > 0.0 && std::fabs(v[comp] * sign - l) <= kTol * l;
  };
  if (axes)
    return along(csys.I, xpaxis[axis], xpsign[axis]) && along(csys.J, ypaxis[axis], ypsign[axis]) &&
           along(csys.K, zpaxis[axis], zpsign[axis]);
  return along(csys.K, zpaxis[axis], zpsign[axis]) || along(csys.K, zpaxis[axis], -zpsign[axis]);
}

void Ucs::ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  if (!FacesView(axis, false)) {
    csys.IntersectEventCSys(out, ray);
    return;
  }
  out = ray.origin;
  const int depth = axis % 3;
  out[depth] = csys.origin[depth];
}

void Ucs::ProjectEventToCSysCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  csys.IntersectEventCSysCsFast(out, ray, FacesView(axis, true) ? axis : PAXIS_FREE);
}

Vec2<int> Ucs::ProjectEventToGridCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  const double step = BEvent::SnapOptC().GridUnit();
  ProjectEventToCSysCS(out, ray, axis);
  if (step == 0.0 || !std::isfinite(step)) return Vec2<int>(0, 0);
  // Halves round away from zero; a node index an int cannot hold leaves the
  // point off the grid, as a grid of step 0 does.
  const double kx = std::round(out.x / step), ky = std::round(out.y / step);
  if (!IsIntIndex(kx) || !IsIntIndex(ky)) return Vec2<int>(0, 0);
  const int ix = static_cast<int>(kx), iy = static_cast<int>(ky);
  out = Vec2<double>(ix * step, iy * step);
  return Vec2<int>(ix, iy);
}

Vec2<int> Ucs::ProjectEventToGrid(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const {
  Vec2<double> g;
  const Vec2<int> k = ProjectEventToGridCS(g, ray, axis);
  csys.CalcPntCsToWorld(out, Vec3<double>(g.x, g.y, 0.0));
  return k;
}

bool Ucs::CalcDrawGrid(double& step, const Viewport& vp) const {
  step = BEvent::SnapOptC().GridUnit();
  return !(3 * vp.PixSize() > step);
}

void Ucs::Draw(Viewport& vp, const BEvent& ev, e_Col col) {
  // An unset plane has no frame to draw.
  if (!valid) return;
  const SnapOpt& opt = BEvent::SnapOptC();
  const int align = vp.CalcAlignment(csys);

  // Points of a pick without a frame are world points.
  if (UcsPol() != 0 && IsPickPol()) {
    if (const CSys<double>* frame = pick->cs.Obj()) vp.DRAW_POLYGON(PickPolC(), *frame, e_Col{2});
    else vp.DRAW_POLYGON(PickPolC(), e_Col{2});
  }

  const bool box = vp.IsBox();
  if (align != 0) {
    if (!box) {
      vp.DRAW_UCS(csys, col, kSymbolPix);
    } else {
      vp.DRAW_AXIS_SCRBOX(csys.origin, csys.I, "X", col, e_Col{2});
      vp.DRAW_AXIS_SCRBOX(csys.origin, csys.J, "Y", col, e_Col{2});
    }
  } else if (!box) {
    vp.DRAW_AXIS(csys.origin, csys.origin + csys.I, col);
    vp.DRAW_AXIS(csys.origin, csys.origin + csys.J, col);
  } else {
    vp.DRAW_AXIS_SCRBOX(csys.origin, csys.I, nullptr, col, e_Col{2});
  }

  if (opt.Grid()) {
    const Vec2<int> mark(ev.rayMark1, ev.rayMark2);
    if (!IsPrincipalAxis(vp.PAxis())) {
      vp.DRAW_UCS_GRID(*this, mark);
    } else if (IsPrincipalAxis(pAxis)) {
      vp.DRAW_ORTHO_GRID(*this, mark);
    } else {
      const double a = vp.CSysC().K.Angle(csys.K);
      if (!(a > kEdgeOnLo && a < kEdgeOnHi)) vp.DRAW_UCS_GRID(*this, mark);
    }
  }

  if (opt.IntOf(SnapOpt::kUcsRul) == 0 || !ev.Vpt()) return;
  const Vec3<double> p = ev.CalcSnapOut();
  const double kk = csys.K.Dot(csys.K);
  const double off = kk != 0.0 ? std::fabs(csys.K.Dot(p - csys.origin)) / kk : 0.0;
  if (!(off < 1e-10)) return;
  Vec3<double> local;
  csys.CalcPntWorldToCs(local, p);
  Vec3<double> a, b;
  csys.CalcPntCsToWorld(a, Vec3<double>(local.x, 0.0, 0.0));
  csys.CalcPntCsToWorld(b, Vec3<double>(0.0, local.y, 0.0));
  vp.DRAW_CROSS(a, kRulerCrossPix, csys, e_Col{1});
  vp.DRAW_CROSS(b, kRulerCrossPix, csys, e_Col{1});
  const double sx = local.x < 0 ? -1.0 : 1.0, sy = local.y < 0 ? -1.0 : 1.0;
  // Each distance 40 pixels off its axis, on the side away from the point.
  const double d = kRulerTextPix * vp.PixSize();
  if (local.x != 0.0) vp.DRAW_DISTANCE(a + csys.J * (-d * sy), local.x);
  if (local.y != 0.0) vp.DRAW_DISTANCE(b + csys.I * (-d * sx), local.y);
}
