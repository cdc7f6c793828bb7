/*
 * Turns one cursor event into what tools and geometry picks ask of it: projections of world points
 * onto the event plane, hit tests, pixel thresholds, drag increments and admitted snap candidates.
 * The viewport is reached through the vpt link, with a fallback where it is empty, and pixel
 * counts become world lengths through PixSize(). The hit tests read ray and the drag increments
 * read eventVpt minus downVpt, so these must be filled first. A kernel candidate enters by the
 * first AddSnapPnt, which wraps its pick for the second; that one measures it with CalcPntVpt and
 * appends it to snapPnts.
 */
#include "tools/framework/BEvent.h"

#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/HVal.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr double kDefaultPixSize = 1.0 / 6300.0;

int IntField(const SnapOpt& opt, int index, int fallback) {
  const BTag* t = opt.TagAt(index);
  // TagAt can give null or a BTag that is not a Tag; the IsTag test is what makes the cast valid,
  // and both other cases take the fallback.
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : fallback;
}

}  // namespace

const SnapOpt& BEvent::SnapOptC() { return SnapOpt::Current(); }

BEvent::BEvent() : master(this) {}

BEvent::BEvent(BEvent& src)
    : Event<double>(),
      master(this),
      phase(src.phase),
      flags(src.flags),
      vpt(src.vpt),
      ray(src.ray),
      eventVpt(src.eventVpt),
      downVpt(src.downVpt) {}

BEvent::~BEvent() = default;

e_PAxis BEvent::PAxis() const {
  const Viewport* v = vpt.Obj();
  if (!v) return PAXIS_FREE;
  const int a = v->PAxis();
  // The range is checked because callers index the axis tables with the result. A type of -1 or 8,
  // for instance, becomes PAXIS_FREE.
  return a >= 0 && a <= 7 ? static_cast<e_PAxis>(a) : PAXIS_FREE;
}

double BEvent::PixSize() const {
  const Viewport* v = vpt.Obj();
  return v ? v->PixSize() : kDefaultPixSize;
}

Vec3<double> BEvent::CamPnt() const {
  const Viewport* v = vpt.Obj();
  return v ? v->CamRay().origin : Vec3<double>();
}

const BaseViewport<double>* BEvent::EventViewport() const { return vpt.Obj(); }

void BEvent::CalcPntVpt(Vec2<double>& out, const Vec3<double>& p) const {
  const Viewport* v = vpt.Obj();
  if (!v) {
    out = Vec2<double>(p.x, p.y);
    return;
  }
  // The viewport's raw type is tested here, not PAxis(), because PAxis() is virtual and a host
  // event may answer differently from its viewport.
  const int own = v->PAxis();
  if (own == 7) {
    v->CSysC().CalcPntWorldToCs(out, p);
    return;
  }
  if (own == 6) {
    CalcPerspPntVpt(out, p);
    return;
  }
  const e_PAxis a = PAxis();
  if (!IsPrincipalAxis(a)) {
    // A host event whose own axis is free in a viewport of a principal view:
    // the frame's local coordinates are the view's.
    v->CSysC().CalcPntWorldToCs(out, p);
    return;
  }
  const Vec3<double>& o = v->CSysC().origin;
  // The tables pick the world component shown along each screen direction and its sign. With
  // component 0 and sign -1, a point at x = 5 and a frame origin at x = 2 give -3.
  out = Vec2<double>(xpsign[a] * (p[xpaxis[a]] - o[xpaxis[a]]), ypsign[a] * (p[ypaxis[a]] - o[ypaxis[a]]));
}

void BEvent::CalcPntVpt(Vec3<double>& out, const Vec3<double>& p) const {
  Vec2<double> v;
  CalcPntVpt(v, p);
  out = Vec3<double>(v.x, v.y, 0.0);
}

void BEvent::CalcPerspPntVpt(Vec2<double>& out, const Vec3<double>& p) const {
  const Viewport* v = vpt.Obj();
  if (!v) {
    out = Vec2<double>(p.x, p.y);
    return;
  }
  const CSys<double>& cs = v->CSysC();
  const Vec3<double> c = v->CamRay().origin;
  Vec3<double> hit;
  BRay<double>(c, p - c).IntersectRayPlaneFast(hit, cs.origin, cs.K);
  cs.CalcPntWorldToCs(out, hit);
}

void BEvent::CalcPerspPntVpt(Vec3<double>& out, const Vec3<double>& p) const {
  Vec2<double> v;
  CalcPerspPntVpt(v, p);
  out = Vec3<double>(v.x, v.y, 0.0);
}

// With a pixel of 0.002 and no SelPix tag the threshold is 5 x 0.002 = 0.01.
double BEvent::CalcSelThresh() const { return PixSize() * IntField(SnapOptC(), SnapOpt::kSelPix, 5); }

bool BEvent::IsIntersectBubble(const BBubble<double>& b, double thresh2) const {
  // Q, the point of the ray's line nearest the centre M; a hit when Q lies
  // in the sphere.
  const Vec3<double>& m = b.centre;
  const double t = ProjPntToLineNorm<double, Vec3<double>>(m, ray.origin, ray.dir);
  const Vec3<double> q = ray.origin + ray.dir * t;
  const double d2 = (q - m).LenSq();
  if (d2 <= b.radiusSq) return true;
  // A sphere that the line misses can still be hit from nearby, but only with a positive tolerance
  // and radius; the negated tests turn NaN away too.
  if (!(thresh2 > 0.0) || !(b.radius > 0.0)) return false;
  // The sphere point nearest the ray, X = M + (Q - M) r / |Q - M|, seen from
  // the camera.
  const Vec3<double> x = m + (q - m) * (b.radius / std::sqrt(d2));
  Vec2<double> xv;
  CalcPerspPntVpt(xv, x);
  return (xv - eventVpt).LenSq() <= thresh2;
}

// Only the ray's origin counts, not its direction, as a principal view looks along the third axis.
// A box from 1 to 3 with thresh 0.5 accepts 0.5 to 3.5.
bool BEvent::IsIntersectBox(const BBox<double>& box, double thresh) const {
  const e_PAxis a = PAxis();
  const int i = xpaxis[a], j = ypaxis[a];
  const Vec3<double>& o = ray.origin;
  return box.min[i] - thresh <= o[i] && o[i] <= box.max[i] + thresh && box.min[j] - thresh <= o[j] &&
         o[j] <= box.max[j] + thresh;
}

// box.x and box.y are compared with raw world components, without the signs and frame origin that
// CalcPntVpt applies, so an event-plane box does not fit here.
bool BEvent::IsIntersectBox2D(const BBox2D<double>& box, double thresh) const {
  const e_PAxis a = PAxis();
  const int i = xpaxis[a], j = ypaxis[a];
  const Vec3<double>& o = ray.origin;
  return box.min.x - thresh <= o[i] && o[i] <= box.max.x + thresh && box.min.y - thresh <= o[j] &&
         o[j] <= box.max.y + thresh;
}

double BEvent::CalcSnapThreshPersp(int pix, const Vec3<double>& p) const {
  const Vec3<double> c = CamPnt();
  const double base = PixSize() * pix;
  const double toCursor = (c - ray.origin).Len();
  // A zero or NaN distance would spoil the division below. Otherwise the pixel size grows with
  // depth: a base of 0.1, with p 20 and the ray origin 5 from the camera, gives 0.4.
  if (!(toCursor > 0.0)) return base;
  return base * (c - p).Len() / toCursor;
}

void BEvent::SnapLenght(double& len, const Ucs&) const {
  if (!options.Obj() || options->Snap.SnapGridMode != 2) return;
  len = RoundToStep(len, options->Snap.SnapGridValue);
}

double BEvent::DeltaWeightRawX(const SnapOpt& opt) const {
  const double dx = eventVpt.x - downVpt.x;
  // The steps keep their fraction and are negative for a drag to the left. A drag of 0.3 with a
  // pixel of 0.01 and a sensitivity of 3 makes 10 steps, which at precision 2 is a weight of 0.1.
  const double steps = dx / (PixSize() * IntField(opt, SnapOpt::kDeltaSens, 1));
  return steps * std::pow(10.0, -IntField(opt, SnapOpt::kDeltaWeightPrec, 2));
}

double BEvent::DeltaAngleRawX(const SnapOpt& opt) const {
  const double dx = eventVpt.x - downVpt.x;
  const double steps = dx / (PixSize() * IntField(opt, SnapOpt::kDeltaSens, 1));
  // The same 10 steps at precision 0 are 10 degrees, about 0.1745 radians; at precision 1 they are
  // 1 degree.
  return steps * (std::numbers::pi / 180.0) * std::pow(10.0, -IntField(opt, SnapOpt::kDeltaAnglePrec, 0));
}

bool BEvent::AddSnapPnt(const SSlave<Hnd>& hnd, f_SnapMask kind, GeomPick<double>* pick, const void* obj,
                        const Vec3<double>& p, const Vec3<double>& normal) {
  WrapPick* wp = nullptr;
  if (pick) {
    SSlave<Wrap> w;
    if (obj) w = *static_cast<const SSlave<Wrap>*>(obj);
    // The wrapped pick is built from *pick, so the delete has to follow it. From here on wp is the
    // object owned, and the other form of AddSnapPnt takes it over.
    wp = new WrapPick(*pick, w);
    delete pick;
    if (Wrap* node = w.Obj()) {
      wp->snapObj = node->GObjP();
      const CSys<double> place = node->CalcWrapCSys();
      // A node in the default frame leaves cs empty, which readers such as SnapGeomEdg take to
      // mean that the polygon's points need no transform.
      if (!(place == CSys<double>())) wp->cs = new CSys<double>(place);
    }
  }
  return AddSnapPnt(hnd, kind, wp, p, normal);
}

bool BEvent::AddSnapPnt(const SSlave<Hnd>& hnd, f_SnapMask kind, WrapPick* pick, const Vec3<double>& p,
                        const Vec3<double>& normal) {
  // A point that is not finite has no place on screen; its event distance
  // would be NaN, which no threshold test may let through.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
    delete pick;
    return false;
  }
  const double thresh = PixSize() * IntField(SnapOptC(), SnapOpt::kSnapPix, 10);
  const bool freeView = IsFreeAxis(PAxis());
  const Hnd* h = hnd.Obj();
  const bool csHnd = h && h->IsCsHnd();
  // A coordinate-system handle dragged in a free view only takes points of
  // its own work plane.
  if (freeView && csHnd)
    if (const Ucs* own = h->WorkUcs()) {
      const Vec3<double>& o = own->csys.origin;
      const double t = ProjPntToLineNorm<double, Vec3<double>>(p, o, own->csys.K);
      // t is the height of p above the work plane, measured along K. A hundredth of a pixel is
      // allowed for rounding, and a handle without a work plane of its own skips the test.
      if (!(std::fabs(t) <= PixSize() * 0.01)) {
        delete pick;
        return false;
      }
    }
  Vec2<double> v;
  CalcPntVpt(v, p);
  const double dist = (eventVpt - v).Len();
  if (!(dist <= thresh)) {
    delete pick;
    return false;
  }
  // Depth stays 0 in the principal views and for coordinate-system handles. Their candidates then
  // tie on depth in CalcBestEPick, which goes on to compare kind and cursor distance.
  const double depth = freeView && !csHnd ? (p - CamPnt()).Len() : 0.0;
  snapPnts.items = MoveItemToCont(snapPnts.items, snapPnts.count, snapPnts.capacity,
                                  new WrapEventPick(kind, p, normal, dist, depth, pick), 16);
  return true;
}
