/*
 * Keeps the host's view as a frame, a pixel size and, for free views, a camera ray, and draws and
 * picks with them. RefreshDown builds these from a mouse record and estimates the eye by crossing
 * the rays of two clicks. RefreshDraw takes the drawing callbacks that the line, point and text
 * methods call; without them those methods do nothing. The eye distance is counted in pixels and
 * kept in the options, so it is not tied to one viewport.
 */
#include "tools/framework/LwViewport.h"

#include <cmath>
#include <limits>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "foundation/math/PAxis.h"
#include "foundation/text/DynamicString.h"
#include "geometry/cuts/IntersectLinePlaneNorm.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/Units.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/CSnap.h"

namespace {

constexpr double kDefaultPixSize = 1.0 / 6300.0;
constexpr double kDefaultEyeDistance = 997.6312;

int PenStyle(e_Col col) { return col == 0 || col == 6 ? 1 : 0; }

void ToFloat(float out[3], const Vec3<double>& p) {
  out[0] = static_cast<float>(p.x);
  out[1] = static_cast<float>(p.y);
  out[2] = static_cast<float>(p.z);
}

// The integer field `field` of the option set held by member `member` of
// `root`; fallback when any of them is missing.
int OptionInt(const HCell* root, const char* member, const char* field, int fallback) {
  const BTag* m = root ? root->TagAt(root->FindTag(member)) : nullptr;
  const auto* set = m ? dynamic_cast<const HCell*>(m->Get()) : nullptr;
  const BTag* f = set ? set->TagAt(set->FindTag(field)) : nullptr;
  // IsTag guards the static cast: a field that is no Tag yields the fallback.
  return f && f->IsTag() ? static_cast<const Tag*>(f)->Int() : fallback;
}

void PlaceOutside(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                  const Vec3<double>& b, const char* text) {
  if (!access || !access->moveTo || !access->text) return;
  // The label goes 20 pixels from the corner, away from both arms. With the corner at 0, a = (1,
  // 0, 0), b = (0, 1, 0) and a scale of 0.01, e is about (0.71, 0.71, 0) and the text lands near
  // (-0.14, -0.14, 0).
  const Vec3<double> e = ((a - corner) + (b - corner)).Unit();
  float at[3];
  ToFloat(at, corner + e * (-20.0 * access->pxScale));
  access->moveTo(access->data, at, 0);
  access->text(access->data, text ? text : "", 1);
}

}  // namespace


LwViewport::LwViewport() {
  pixSize = kDefaultPixSize;
  frame.I = Vec3<double>(1, 0, 0);
  frame.J = Vec3<double>(0, 0, 1);
  frame.K = Vec3<double>(0, 1, 0);
  frame.origin = Vec3<double>();
}

double LwViewport::EyeDistance() { return options.Obj() ? options->ViewportDepth : kDefaultEyeDistance; }

void LwViewport::RefreshDraw(st_LWWireDrawAccess* acc, CSnap* snap) {
  if (!acc) return;
  // Only the pointer is kept, and the drawing methods read through it until the next RefreshDraw,
  // so the record must stay valid as long as they are called.
  access = acc;
  pAxis = static_cast<e_PAxis>(acc->axis == -1 ? 6 : acc->axis);
  pixSize = acc->pxScale != 0.0 ? acc->pxScale : kDefaultPixSize;
  if (pAxis >= 0 && pAxis <= 2) {
    frame.AllocPAxisLeft(pAxis);
    frame.origin = Vec3<double>();
  } else if (pAxis == 6) {
    // A free view has no fixed axes to build a frame from, so it borrows the frame of the viewport
    // of the last mouse-down.
    if (!snap) return;
    if (const LwScene* scene = lw_scene.Obj())
      if (const Viewport* down = scene->event.Vpt()) frame = down->CSysC();
  }
  // Comes last because the result is drawn through this viewport, with the callbacks, scale and
  // frame set above.
  if (snap) snap->snapRes.Draw(*this, *snap);
}

void LwViewport::RefreshDown(const st_LWToolEvent* ev) {
  if (!ev) return;
  pAxis = static_cast<e_PAxis>(ev->portAxis == -1 ? 6 : ev->portAxis);
  Click c;
  c.P = Vec3<double>(ev->cursor[0], ev->cursor[1], ev->cursor[2]);
  c.H = Vec3<double>(ev->pixelRight[0], ev->pixelRight[1], ev->pixelRight[2]);
  c.V = Vec3<double>(ev->pixelDown[0], ev->pixelDown[1], ev->pixelDown[2]);
  c.W = Vec3<double>(ev->viewDir[0], ev->viewDir[1], ev->viewDir[2]);
  c.D = Vec3<double>(ev->pickDir[0], ev->pickDir[1], ev->pickDir[2]);
  // The length of the host's right-hand pixel vector is the pixel size: (0.003, 0, 0.004) gives
  // 0.005.
  const double len = c.H.Len();
  if (len > 0.0 && std::isfinite(len)) {
    pixSize = len;
    frame.origin = Vec3<double>();
    frame.I = c.H.Unit();
    frame.J = (-c.V).Unit();
    frame.K = CrossRight(frame.J, frame.I).Unit();
  } else {
    // A host that reports no pixel vector: the default size, the frame kept.
    pixSize = kDefaultPixSize;
  }
  // Only free views have an eye to work out; the others are done once the frame is set.
  if (pAxis != 6 && pAxis != 7) return;

  // The tool event refreshes the viewport from the record its caller has
  // just refreshed it from: one click must not fill both places of the ring,
  // or no two clicks would ever be compared.
  const Click& last = ring[(next + 1) % 2];
  const bool repeat = last.P == c.P && last.H == c.H && last.V == c.V && last.W == c.W && last.D == c.D;
  if (!repeat) {
    ring[next] = c;
    next = (next + 1) % 2;
  }

  // A second click in the same view (no pan, zoom or turn between them)
  // seen along a clearly different ray fixes the eye: both click rays pass
  // through it.
  const Click& a = ring[0];
  const Click& b = ring[1];
  // One hundredth of a pixel: the view vectors of both clicks must agree this closely to count as
  // the same view.
  const double tol = pixSize * 0.01;
  bool same = true;
  for (int k = 0; k < 3; ++k)
    same = same && std::fabs(a.H[k] - b.H[k]) < tol && std::fabs(a.V[k] - b.V[k]) < tol &&
           std::fabs(a.W[k] - b.W[k]) < tol;
  if (same && a.D.Angle(b.D) > 0.1) {
    // Two rays in space seldom meet exactly, so both are projected onto the plane through the two
    // click points and the first ray, with u and m as its axes, and crossed there.
    const Vec3<double> u = (a.P - b.P).Unit();
    const Vec3<double> w = (a.P + a.D - b.P).Unit();
    const Vec3<double> n = CrossRight(w, u).Unit();
    const Vec3<double> m = CrossRight(u, n).Unit();
    const Vec2<double> a0(a.P.Dot(u), a.P.Dot(m)), d0(a.D.Dot(u), a.D.Dot(m));
    const Vec2<double> a1(b.P.Dot(u), b.P.Dot(m)), d1(b.D.Dot(u), b.D.Dot(m));
    const double den = d0.Cross2D(d1);
    if (den != 0.0) {
      // Solves a0 + t * d0 = a1 + s * d1 for t. With a0 = (1, 0), d0 = (1, 10), a1 = (0, 0), d1 =
      // (0, 10), den is 10 and t is -10 / 10 = -1, so the rays meet at (0, -10), behind the
      // clicks.
      const double t = (a1 - a0).Cross2D(d1) / den;
      const double eye = std::fabs(t * a.D.Dot(a.W) / a.W.Len()) / pixSize;
      // Has to be stored before EyeDistance is read below, so that this click already uses the new
      // eye.
      if (std::isfinite(eye) && eye > 0.0 && options.Obj()) options->ViewportDepth = eye;
    }
  }

  // The eye lies back along the pick ray, the eye distance being measured
  // along the view direction; the host's view vector points into the scene,
  // so only the size of the cosine counts.
  const Vec3<double> back = -c.D;
  const double lens = back.Len() * c.W.Len();
  const double cosine = lens > 0.0 ? std::fabs(back.Dot(c.W) / lens) : 0.0;
  // Dividing by the cosine turns depth along the view direction into length along the ray: 1000
  // pixels of 0.01 at a cosine of 0.8 give 12.5.
  const double dist = EyeDistance() * pixSize / cosine;
  // A pick ray square to the view direction, or a zero vector, gives no usable distance; the
  // previous camera ray then stays.
  if (cosine > 0.0 && std::isfinite(dist)) {
    camRay.dir = back;
    camRay.origin = c.P + back * dist;
  }
  const double dd = camRay.dir.LenSq();
  // The frame's origin is the point of the camera ray nearest to the click, which is the click
  // itself when the ray was renewed just now.
  if (dd > 0.0) frame.origin = camRay.origin + camRay.dir * ((c.P - camRay.origin).Dot(camRay.dir) / dd);
}

void LwViewport::DRAW_LINE(const Vec3<double>& a, const Vec3<double>& b, e_Col col) {
  if (!access || !access->moveTo || !access->lineTo) return;
  float fa[3], fb[3];
  ToFloat(fa, a);
  ToFloat(fb, b);
  access->moveTo(access->data, fa, PenStyle(col));
  access->lineTo(access->data, fb, 0);
}

void LwViewport::DRAW_PNT(const Vec3<double>& p, e_BrushSize brush, e_Col col) {
  static constexpr double kRadius[4] = {0.05, 0.1, 0.2, 0.4};
  // The range check on brush comes first because brush indexes the radius table.
  if (brush < 0 || brush > 3 || !access || !access->moveTo || !access->circle) return;
  float fp[3];
  ToFloat(fp, p);
  access->moveTo(access->data, fp, PenStyle(col));
  access->circle(access->data, kRadius[brush], 101);
}

void LwViewport::Text(const Vec3<double>& p, const char* text, e_Col col) {
  if (!access || !access->moveTo || !access->text) return;
  float fp[3];
  ToFloat(fp, p);
  access->moveTo(access->data, fp, PenStyle(col));
  access->text(access->data, text ? text : "", 1);
}

void LwViewport::DRAW_TEXT(const Vec3<double>& p, const char* text, e_Col col) { Text(p, text, col); }

void LwViewport::DRAW_TEXT_UP(const Vec3<double>& p, int pixels, const char* text, e_Col col) {
  if (!access) return;
  Vec3<double> dir = frame.J;
  // A principal view offsets along the world axis that runs up its screen, any other along the
  // frame's J. At a scale of 0.01, 30 pixels move the text by 0.3.
  if (IsPrincipalAxis(access->axis)) dir = Vec3<double>(), dir[yaxis[access->axis]] = 1.0;
  Text(p + dir * (pixels * access->pxScale), text, col);
}

void LwViewport::DRAW_TEXT_RIGHT(const Vec3<double>& p, int pixels, const char* text, e_Col col) {
  if (!access) return;
  Vec3<double> dir = frame.I;
  if (IsPrincipalAxis(access->axis)) dir = Vec3<double>(), dir[xaxis[access->axis]] = 1.0;
  Text(p + dir * (pixels * access->pxScale), text, col);
}

int LwViewport::viewportSnapHandle(const Vec3<double>* points, int count, const BEvent* event) const {
  if (!points || count <= 0 || !event) return -1;
  const double g = GripSize();
  const e_PAxis a = event->PAxis();
  const BRay<double>& ray = event->ray;
  const Vec3<double>& o = ray.origin;
  if (IsPrincipalAxis(a)) {
    // Opposite views share their two screen axes, so axis 3 folds onto 0 and both compare y and z.
    const int i = xaxis[a % 3], j = yaxis[a % 3];
    for (int k = 0; k < count; ++k) {
      const Vec3<double>& p = points[k];
      // The first point in list order inside the square wins, not the nearest, so callers decide
      // precedence by the order of points.
      if (std::fabs(p[i] - o[i]) <= g && std::fabs(p[j] - o[j]) <= g) return k;
    }
    return -1;
  }
  const Viewport* ev = event->Vpt();
  // The event's own viewport defines the plane facing the view; this viewport's frame serves only
  // when the event has none.
  const CSys<double>& cs = ev ? ev->CSysC() : frame;
  const Vec3<double> n = CrossRight(cs.I, cs.J);
  for (int k = 0; k < count; ++k) {
    Vec3<double> x;
    // A ray along the plane has no crossing and hits nothing.
    if (intersectLinePlaneNorm(x, o, ray.dir, points[k], n) == std::numeric_limits<double>::lowest()) continue;
    if ((x - points[k]).Len() <= g) return k;
  }
  return -1;
}

int LwViewport::NurbsDiv() const {
  const int n = options.Obj() ? options->NurbsDivisions : 16;
  // At least one division, whatever the options hold.
  return n < 1 ? 1 : n;
}

int LwViewport::WghtDigits() const { return OptionInt(g_opt.Obj(), "SnapData", "DeltaWeightPrec", 2); }

int LwViewport::KnotDigits() const {
  const HCell* global = g_opt.Obj() ? &g_opt->Global() : nullptr;
  return OptionInt(global, "Units", "KnotDigits", 2);
}

void drawDistanceToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                          const Vec3<double>& b, double distance) {
  // A zero distance gets no label at all.
  if (distance == 0.0) return;
  int system = 0, digits = 2;
  GlobalUnits(system, digits);
  DynamicString<char> label;
  Units::PrintfDist(label, distance, system, digits);
  PlaceOutside(access, a, corner, b, label.Text());
}

void drawTextToCorner(st_LWWireDrawAccess* access, const Vec3<double>& a, const Vec3<double>& corner,
                      const Vec3<double>& b, const char* text) {
  PlaceOutside(access, a, corner, b, text);
}
