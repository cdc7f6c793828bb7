#pragma once
// What the geometry reads of a tool event (Event<T>: camera, pick ray,
// viewport projection) and the event pick that pairs a geometry pick with
// where the event met it, so that the candidates of one event can be
// compared. The tool framework implements Event<T>.

#include <cstdint>

#include "foundation/math/BRay.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/tools/snap/SnapMask.h"

template <class T>
class BaseViewport;
template <class T>
class BBubble;
template <class T>
class BBox2D;
template <class T>
class SSlave;
class Hnd;
template <class T>
class GeomEventPick;

template <class T>
class Event {
 public:
  virtual ~Event() = default;
  // p in viewport coordinates.
  virtual void CalcPntVpt(Vec3<T>& vpt, const Vec3<T>& p) const = 0;
  virtual Vec3<T> CamPnt() const = 0;
  // 6 when the event has no viewport.
  virtual e_PAxis PAxis() const = 0;
  virtual T PixSize() const = 0;
  virtual Vec3<T> EventVpt() const = 0;
  virtual BRay<T> EventRay() const = 0;
  // The central projection of p from the camera into the viewport; here,
  // without a camera, CalcPntVpt.
  virtual void CalcPerspPntVpt(Vec3<T>& vpt, const Vec3<T>& p) const { CalcPntVpt(vpt, p); }
  // The viewport the event happened in; null when there is none (then the
  // axis views are projected by CalcPntVpt as well).
  virtual const BaseViewport<T>* EventViewport() const { return nullptr; }
  // Quick tests that let a candidate's own snap test be skipped: whether the
  // cursor ray passes the bubble within sqrt(thresh2) (the free views), and
  // whether the cursor lies over the box, given in the two components the
  // principal view shows, widened by thresh. Here nothing is turned away.
  virtual bool IsIntersectBubble(const BBubble<T>& bubble, T thresh2) const {
    (void)bubble, (void)thresh2;
    return true;
  }
  virtual bool IsIntersectBox2D(const BBox2D<T>& box, T thresh) const {
    (void)box, (void)thresh;
    return true;
  }
  // Offers a snap candidate: the event takes pick (which may be null) in
  // every case, wraps it with the object `obj` names and keeps the candidate
  // when it passes its own checks. obj is the tool framework's observer of
  // that object (an SSlave<Wrap>), handed on untouched: the kernel neither
  // reads it nor names its type, since this header is seen by code that has
  // its own helpers called Wrap. Here nothing is kept.
  virtual bool AddSnapPnt(const SSlave<Hnd>& hnd, f_SnapMask bit, GeomPick<T>* pick, const void* obj,
                          const Vec3<T>& pos, const Vec3<T>& normal) {
    (void)hnd, (void)bit, (void)obj, (void)pos, (void)normal;
    delete pick;
    return false;
  }

  // A new event pick owning pick (the caller owns the result), with
  // viewport distance |vpt - EventVpt()| and camera distance
  // |point - CamPnt()|.
  GeomEventPick<T>* CalcGeomEventPick(GeomPick<T>* pick, std::int32_t mask, const Vec3<T>& point,
                                      const Vec3<T>& vpt, const Vec3<T>& normal) const;
  // thresh * |CamPnt() - point| / |CamPnt() - ray origin|; thresh itself
  // when the camera sits on the ray origin.
  T CalcScenePointThresh(T thresh, const Vec3<T>& point) const;
};

// The slots keep this order. The normals and the drawing belong to the tool
// framework's picks; here they find no normal and draw nothing.
template <class T>
class EventPick {
 public:
  virtual ~EventPick() = default;
  virtual EventPick* Clone() const = 0;
  // The normal of the polygon this pick shares with other; false when none.
  virtual bool CalcSharedPolNorm(Vec3<T>&, const EventPick&) const { return false; }
  // The normal at the corner between the polygons of first and second.
  virtual bool CalcSharedEdgNorm(Vec3<T>&, const EventPick&, const EventPick&) const { return false; }
  virtual bool IsPick() const = 0;
  virtual bool IsPickValid() const = 0;
  virtual void Draw(BaseViewport<T>&) const {}
  virtual void DrawPerp(BaseViewport<T>&) const {}
  virtual void DrawRuler(BaseViewport<T>&) const {}
  virtual GeomPick<T>* GPick() const = 0;
  // The surface normal where the event met the pick (zero when none) and
  // the pick's depth along the event ray (its distance from the camera):
  // what the front-most of several picks is chosen by.
  virtual Vec3<T> Normal() const = 0;
  virtual T Depth() const = 0;
};

template <class T>
class GeomEventPick : public EventPick<T> {
 public:
  std::int32_t mask = 0;
  Vec3<T> point;
  Vec3<T> normal;
  T vptDist = T(0);
  T camDist = T(0);
  GeomPick<T>* pick = nullptr;  // owned; null when none

  GeomEventPick() = default;
  // Owns a clone of src's pick; none when src has none.
  GeomEventPick(const GeomEventPick& src);
  GeomEventPick& operator=(const GeomEventPick&) = delete;
  ~GeomEventPick() override { delete pick; }

  EventPick<T>* Clone() const override { return new GeomEventPick(*this); }
  bool IsPick() const override { return pick != nullptr; }
  bool IsPickValid() const override { return pick && pick->ItemI() >= 0; }
  GeomPick<T>* GPick() const override { return pick; }
  Vec3<T> Normal() const override { return normal; }
  T Depth() const override { return camDist; }
};
