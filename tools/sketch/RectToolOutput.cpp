// What the rectangle input hands the objects and tools that embed it: the
// corners, the frame that maps a unit square onto the rectangle (in world
// and in tool coordinates), a planar UV frame, and the guides it draws.

#include <cmath>
#include <cstdio>

#include "foundation/math/BRay.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/UVMaps.h"
#include "options/OptLeg.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/RectTool.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr double kMinSide = 1e-10;
constexpr e_Col kFixCol = 5;
constexpr e_Col kOutlineCol = 6;
constexpr e_Col kArrowCol = 2;

}  // namespace

bool RectTool::IsRectangle() {
  CSys<double> cs;
  return RectCs(cs);
}

bool RectTool::RectCs(CSys<double>& cs) {
  // Written to fail for a not-a-number size as well.
  if (!(TagInt(kPhase) > 0 && X() >= kMinSide && Y() >= kMinSide)) return false;
  return CalcToolCSys(cs);
}

bool RectTool::Corners(const CSys<double>& cs, Vec3<double> (&q)[4]) const {
  const int mode = Mode();
  if (mode == kModeCentre || mode == kModeCorner) {
    for (int i = 0; i < 4; ++i) {
      if (!CornHnd[i].Obj()) return false;
      q[i] = CornHnd[i]->pos;
    }
    return true;
  }
  if (mode == kModeRotBase) {
    if (!CornHnd[0].Obj() || !CornHnd[1].Obj()) return false;
    const Vec3<double> up = cs.J * SizeOrientY();
    q[0] = CornHnd[0]->pos;
    q[1] = CornHnd[1]->pos;
    q[2] = q[1] + up;
    q[3] = q[0] + up;
    return true;
  }
  return false;
}

bool RectTool::CalcRectangle(VectorArray<Vec3<double>, double>& pts) {
  CSys<double> cs;
  Vec3<double> q[4];
  if (!RectCs(cs) || !Corners(cs, q)) return false;
  pts.ReAlloc(4);
  for (int i = 0; i < 4; ++i) pts[i] = q[i];
  return true;
}

bool RectTool::TransfCS(CSys<double>& out, bool noDepth) {
  CSys<double> t;
  Vec3<double> q[4];
  if (!RectCs(t) || !Corners(t, q)) return false;

  // A library shape keeps its proportions in depth: its Z size grows with
  // the rectangle's diagonal against the shape's own plan diagonal. A flat
  // shape (no plan diagonal) has nothing to scale against and keeps 1.
  double d = 1.0;
  if (ShapeMP() && shapeLib) {
    const Vec3<double> s = shapeLib->ShapeSize();
    const double plan = std::hypot(s.x, s.y);
    if (s.z != 0.0 && plan > 0.0) {
      const double k = s.z * std::hypot(X(), Y()) / plan;
      if (std::isfinite(k)) d = k;
    }
  }

  const bool alongY = TagInt(kOrientHV) == 1;
  const bool rot = Mode() == kModeRotBase;
  const Vec3<double> up = t.J * SizeOrientY();
  out = t;
  if (!alongY) {
    out.origin = q[0];
    out.I = q[1] - q[0];
    out.J = rot ? up : q[3] - q[0];
  } else {
    out.origin = q[1];
    out.I = rot ? up : q[2] - q[1];
    out.J = q[0] - q[1];
  }
  double k = d;
  if (!noDepth && depthHnd.Obj() && depthHnd->value.IsValueLive() && depthHnd->value.Value() != 0.0) {
    k = depthHnd->value.Value();
  }
  out.K = t.K * k;
  return true;
}

void RectTool::CalcTransfCS(CSys<double>& cs, bool noDepth) {
  CSys<double> t;
  if (TransfCS(t, noDepth)) cs = t;
}

void RectTool::CalcTransfCSysXY(CSys<double>& cs) const {
  const double sx = SizeOrientX(), sy = SizeOrientY();
  const double depth = Depth();
  const double k = TagInt(kDepthType) == 1 && depth != 0.0 ? -depth : -1.0;
  cs.origin = Vec3<double>(-sx / 2, -sy / 2, 0);
  cs.I = Vec3<double>(sx, 0, 0);
  cs.J = Vec3<double>(0, sy, 0);
  cs.K = Vec3<double>(0, 0, k);
}

void RectTool::CalcUvCSys(PlanarUVCS<double>& uv, const st_UV_OPTIONS& opt, const CSys<double>* local) {
  CSys<double> t;
  if (!TransfCS(t, true)) return;
  // Unit() of a zero side is the zero vector: a zero axis, no division.
  Vec3<double> u = t.I.Unit() * opt.SizeU;
  Vec3<double> v = t.J.Unit() * opt.SizeV;
  Vec3<double> o = t.origin;
  // The grid starts at the corner that stays in place while resizing, its
  // axes running from there along the sides into the rectangle, so the UV
  // square covers the rectangle from whichever corner it starts.
  const int f = FixCornIdx;
  if (Mode() != kModeCentre && f >= 0 && f < 4 && CornHnd[f].Obj()) {
    o = CornHnd[f]->pos;
    const Vec3<double> inward = t.origin + (t.I + t.J) * 0.5 - o;
    if (inward.Dot(u) < 0) u = -u;
    if (inward.Dot(v) < 0) v = -v;
  }
  if (local) {
    local->CalcPntWorldToCs(o, o);
    local->CalcVectorWorldToCs(u, u);
    local->CalcVectorWorldToCs(v, v);
  }
  uv.origin = o;
  uv.pu = o + u;
  uv.pv = o + v;
}

void RectTool::DrawHelpers(Viewport& vp, bool outline, bool dims) {
  CSys<double> cs;
  if (TagInt(kPhase) <= 0 || !CalcToolCSys(cs)) return;
  const Ucs* ucs = WorkUcs();
  const CSys<double> plane = ucs ? ucs->csys : cs;
  const auto at = [](const SObject<Hnd>& h) -> const Vec3<double>* { return h.Obj() ? &h->pos : nullptr; };

  // Fixed-corner mark: two short ticks two pixels outside the corner that
  // stays in place, pointing along the sides towards the centre.
  const int f = FixCornIdx;
  if (f >= 0 && f < 4 && PivHnd.Obj() && CornHnd[f].Obj()) {
    const Vec3<double> F = CornHnd[f]->pos;
    const double px = vp.PixSizeAt(F);
    const Vec3<double> toP = PivHnd->pos - F;
    const double s1 = toP.Angle(cs.I) < M_PI / 2 ? 1.0 : -1.0;
    const double s2 = toP.Angle(cs.J) < M_PI / 2 ? 1.0 : -1.0;
    const Vec3<double> b = F - cs.I * (2 * px * s1) - cs.J * (2 * px * s2);
    vp.DRAW_LINE(b, b + cs.I * (12 * px * s1), kFixCol);
    vp.DRAW_LINE(b, b + cs.J * (12 * px * s2), kFixCol);
  }

  if (outline) {
    VectorArray<Vec3<double>, double> pts;
    if (CalcRectangle(pts)) {
      for (int i = 0; i < pts.count; ++i) vp.DRAW_LINE(pts[i], pts[(i + 1) % pts.count], kOutlineCol);
    }
  }

  const int mode = Mode();
  if (dims) {
    const bool edgeOn = vp.IsUcsSide(plane);
    const Vec3<double>* c0 = at(CornHnd[0]);
    const Vec3<double>* c1 = at(CornHnd[1]);
    const Vec3<double>* c2 = at(CornHnd[2]);
    if (!edgeOn && (mode == kModeCentre || mode == kModeCorner) && c0) {
      if (c1) vp.DRAW_DISTANCE(*c0, *c1, at(EdgHnd[2]));
      if (c1 && c2) vp.DRAW_DISTANCE(*c1, *c2, at(EdgHnd[3]));
    } else if (!edgeOn && mode == kModeRotBase && EdgHnd[2].Obj() && c0 && c1) {
      vp.DRAW_DISTANCE(*c0, *c1, at(EdgHnd[2]));
      vp.DRAW_DISTANCE(*c1, *c1 + cs.J * SizeOrientY(), at(EdgHnd[3]));
    }
    if (depthHnd.Obj() && PivHnd.Obj()) vp.DRAW_DISTANCE(PivHnd->pos, depthHnd->pos, nullptr);
  }

  const int hv = TagInt(kOrientHV);
  if (hv == -1) return;
  // Each arrow: its direction's end points and the handle it starts beside.
  struct Ray {
    const Vec3<double>* from;
    const Vec3<double>* to;
    const Vec3<double>* start;
  } rays[2];
  if (mode == kModeRotBase && hv == 1) {
    rays[0] = {at(EdgHnd[0]), at(EdgHnd[2]), at(EdgHnd[2])};
    rays[1] = {at(EdgHnd[2]), at(EdgHnd[0]), at(EdgHnd[0])};
  } else if (mode != kModeRotBase && hv == 1) {
    rays[0] = {at(CornHnd[0]), at(CornHnd[3]), at(EdgHnd[2])};
    rays[1] = {at(CornHnd[3]), at(CornHnd[0]), at(EdgHnd[0])};
  } else {
    rays[0] = {at(CornHnd[0]), at(CornHnd[1]), at(EdgHnd[1])};
    rays[1] = {at(CornHnd[1]), at(CornHnd[0]), at(EdgHnd[3])};
  }

  // The step count beside each arrow: how many steps the oriented side
  // spans. A step distance of 0 (or a count beyond int) has no count.
  char text[32] = "";
  if (IsStepOn()) {
    const double n = (hv == 0 ? X() : Y()) / StepDistVal() + 0.5;
    if (std::isfinite(n) && std::fabs(n) < 2147483647.0) std::snprintf(text, sizeof text, "s %d", static_cast<int>(n));
  }

  for (const Ray& r : rays) {
    if (!r.from || !r.to || !r.start) continue;
    const Vec3<double> u = (*r.to - *r.from).Unit();
    const double px = vp.PixSizeAt(*r.start);
    vp.DRAW_ARROW_SCR(BRay<double>(*r.start + u * (80 * px), u * (20 * px)), plane.K, 10, 8, kArrowCol);
    if (text[0]) vp.DRAW_COMMENT_NORM(*r.start, u, 1.0, 35, text, kArrowCol);
  }
}
