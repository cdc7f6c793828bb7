#pragma once
// BEvent: the one mouse event every interactive tool sees: the cursor ray in
// world space, the cursor in the plane of its viewport, the modifier flags,
// the viewport, the snapped output, and the conversions of pixel distances
// and horizontal drags into world lengths, weights and angles. It is the
// tool framework's form of the kernel's Event<double>, through which the
// geometry picks under the cursor. The host subclass (LwEvent) fills it from
// the host's mouse records.
//
// Event points are 2D coordinates in the viewport's reference plane (world
// units); the kernel's slots carry them as Vec3 with z 0. Drags are measured
// from the down point, the event point of the last mouse-down, so values
// derived from a drag never accumulate rounding.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/EventPick.h"

template <class T>
class BBubble;
class CSnap;
class CsTool;
class SnapOpt;
class Ucs;
class Viewport;
class WrapEventPick;
class WrapPick;

class BEvent : public Event<double> {
 public:
  // Flag bits.
  enum : std::uint32_t { kFlagShift = 1, kFlagConstrain = 2 };

  // Phase -1, no flags, every link, container and owner empty.
  BEvent();
  // A new event observing the same viewport, with the phase, flags, ray,
  // event point and down point of src; the snapping state starts empty and
  // the snap output is not taken over.
  BEvent(BEvent& src);
  BEvent& operator=(const BEvent&) = delete;
  ~BEvent() override;

  // ------------------------------------------------ the kernel's event slots
  // p as event-plane coordinates (z 0): by the viewport's own view type, the
  // frame's local x, y (7), the central projection from the camera (6), or
  // the principal tables with PAxis() (0 to 5). Without a viewport, p's
  // world x and y.
  void CalcPntVpt(Vec3<double>& vpt, const Vec3<double>& p) const override;
  // The origin of the viewport's camera ray; zero without a viewport.
  Vec3<double> CamPnt() const override;
  // The viewport's view type; 6 without a viewport or for a view type the
  // viewport has not been given yet.
  e_PAxis PAxis() const override;
  // The world length of one pixel: the viewport's, 1/6300 without one.
  double PixSize() const override;
  Vec3<double> EventVpt() const override { return Vec3<double>(eventVpt.x, eventVpt.y, 0.0); }
  BRay<double> EventRay() const override { return ray; }
  // The line from the camera through p met with the viewport's reference
  // plane (through its frame's origin, normal its K), in frame coordinates;
  // z 0. Without a viewport, p's world x and y.
  void CalcPerspPntVpt(Vec3<double>& vpt, const Vec3<double>& p) const override;
  const BaseViewport<double>* EventViewport() const override;
  // The kernel's offer of a candidate: pick (owned, may be null) is bound to
  // the node obj observes (obj is a const SSlave<Wrap>*, or null) and its
  // object, then admitted as below.
  bool AddSnapPnt(const SSlave<Hnd>& hnd, f_SnapMask kind, GeomPick<double>* pick, const void* obj,
                  const Vec3<double>& p, const Vec3<double>& normal) override;

  // The 2D forms of the two projections.
  void CalcPntVpt(Vec2<double>& vpt, const Vec3<double>& p) const;
  void CalcPerspPntVpt(Vec2<double>& vpt, const Vec3<double>& p) const;

  // ------------------------------------------------------------ own slots
  // PixSize() x the snapping options' SelPix (5 without options).
  virtual double CalcSelThresh() const;
  // Whether the cursor ray hits the bubble, or passes its sphere so that
  // the sphere's point nearest the ray projects (centrally, whatever the
  // view) within sqrt(thresh2) of the event point. thresh2 <= 0 or a zero
  // radius: only a ray through the sphere hits. For the free views.
  bool IsIntersectBubble(const BBubble<double>& bubble, double thresh2) const override;
  // Whether the ray origin lies over the box widened by thresh, in the two
  // components the principal view shows (inclusive). The 2D box is given in
  // those two components. For the principal views.
  virtual bool IsIntersectBox(const BBox<double>& box, double thresh) const;
  bool IsIntersectBox2D(const BBox2D<double>& box, double thresh) const override;
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<BEvent>* ThisSMC() const { return &master; }
  virtual const SSlave<BEvent>* ThisSLC() const { return &master; }
  virtual SMaster<BEvent>* ThisSM() { return &master; }
  virtual SSlave<BEvent>* ThisSL() { return &master; }
  // The work-plane grid rounding of a length and the host's work-plane snap
  // point: the host event supplies both.
  virtual void SnapPlatfLenght(double& len) const = 0;
  virtual Vec3<double> SnapPlatfPnt() = 0;
  // The host's grid point of the cursor, for the legacy grid mode "LW":
  // false (out untouched) when the event carries none.
  virtual bool HostGridPnt(Vec3<double>& out) const {
    (void)out;
    return false;
  }

  // ------------------------------------------------------------ the rest
  // The one gate for snap candidates; takes pick (may be null) in every
  // case. A point within PixSize() x SnapPix of the cursor on the event
  // plane is appended as a WrapEventPick with its event distance and, in
  // the free views, its distance from the camera; a coordinate-system
  // handle dragged in a free view only takes points of its own work plane.
  // True when appended; a refused pick is deleted.
  bool AddSnapPnt(const SSlave<Hnd>& hnd, f_SnapMask kind, WrapPick* pick, const Vec3<double>& p,
                  const Vec3<double>& normal);
  Vec3<double> CalcSnapOut() const { return snapOut; }
  // The world length of pix pixels at the depth of p: PixSize() x pix x
  // |C - p| / |C - O|, C the camera, O the ray origin; PixSize() x pix when
  // the camera sits on the ray origin. Needs a viewport for the camera.
  double CalcSnapThreshPersp(int pix, const Vec3<double>& p) const;
  // len to the nearest multiple of the legacy grid value when the legacy
  // grid mode is 2 ("UCS"); otherwise, without the legacy options, or for a
  // grid value that is not a positive finite number, len is unchanged. The
  // work plane is not used.
  void SnapLenght(double& len, const Ucs& ucs) const;
  // The horizontal drag since the mouse-down in steps of DeltaSens pixels,
  // as a weight increment (units of 10^-DeltaWeightPrec) and as an angle
  // increment (units of 10^-DeltaAnglePrec degrees, in radians). A
  // DeltaSens of 0 gives a non-finite increment, which no value takes.
  double DeltaWeightRawX(const SnapOpt& opt) const;
  double DeltaAngleRawX(const SnapOpt& opt) const;
  // Chooses the tool's active handle for this event (the handle under the
  // cursor, else the nearest one that may be taken from afar). Defined with
  // the construction-plane tool.
  void SnapActiveHnd(CsTool& tool);

  // ------------------------------------------- the scene's snapping pass
  // Every candidate, the best pick, the three rays, the snap plane, the help
  // points and rays go; both ray marks become 0.
  void ResetSnap();
  // Whether the event-plane point v lies within PixSize() x SnapPix of the
  // cursor.
  bool IsPntSnapVpt(const Vec2<double>& v) const;
  // Whether the work plane takes part: always for an empty or dead handle
  // link and for a coordinate-system handle; otherwise when the work plane
  // is on (Mode 1 or 2).
  bool IsUcsHit(const SSlave<Hnd>& hnd) const;
  // A coordinate-system handle in a free view (its snap points are limited
  // to its own work plane).
  bool IsSPntUcsLimited(const SSlave<Hnd>& hnd) const;
  // The constraint step of a live handle: a coordinate-system handle stops
  // when ucs is seen edge-on; with the work plane taking part the snap plane
  // becomes ucs's system; the handle's constraint offers its point (kind
  // 0x400000) or, without one, the point of its ray nearest the event
  // (0x200000, the ray becoming the primary ray); with the grid on, the
  // primary ray's crossing with the grid lines nearest that point
  // (0x200004), or without a primary ray the grid lines through the
  // event's grid point as second and third ray.
  void SnapConstrain(const SSlave<Hnd>& hnd, const Ucs& ucs);
  // The edge step of a live handle, over the candidates found so far (last
  // first) that pick an edge: crossings with the constraint and grid rays,
  // and with the Perp, Cent, Rul switches perpendicular feet from the
  // constraint's pivot, midpoints and divisions; with Surf and Cent the
  // centres of picked polygons; with Int (coordinate-system handles) the
  // crossings of the picked edges with each other.
  void SnapGeomEdg(const SSlave<Hnd>& hnd, const Ucs& ucs);
  // Only when the work plane takes part, is not seen edge-on and nothing
  // was found: the event's point on ucs (kind 2), or its grid point (kind 6,
  // the grid indices to the ray marks) with Grid on; normal ucs's third
  // axis, distances 0, no radius test.
  void SnapUcs(const SSlave<Hnd>& hnd, const Ucs& ucs);
  // The crossing, on the snap plane, of the edge a-b (plane coordinates)
  // with ray carried along the event direction: offered with kind | the
  // edge point's kind, its normal and a copy of its pick without edge
  // parameter. Nothing without a snap plane, for a ray seen end-on, or a
  // crossing outside the edge.
  void SnapGeomEdgRay(const BRay<double>& ray, f_SnapMask kind, const WrapEventPick& edge, const Vec2<double>& a,
                      const Vec2<double>& b, const SSlave<Hnd>& hnd);
  // The winning candidate (not a copy), null when there is none: in the free
  // views the one nearest the camera, unless a constraint result (kind
  // 0x200000 or more) leads; otherwise the higher kind (unsigned), then the
  // one nearer the cursor; full ties keep the earlier one.
  EventPick<double>* CalcBestEPick() const;
  // The best pick becomes a copy of CalcBestEPick(); the ray marks are kept
  // only for a best point on a constraint ray (kind bit 4) that lies on the
  // ray they belong to.
  void RefreshSnapOut();
  // A new kind-1 candidate at the host's work-plane snap point, normal the
  // viewport's third axis (z without a viewport), distances 0.
  EventPick<double>* CalcPlatfEPick();
  // The help rays as screen lines and the help points (colour 6), then the
  // best pick's own drawing.
  void Draw(Viewport& vp) const;

  // The snap plane := the plane of the polygon h's pick shares with other's
  // (picks of both and a pick of third required); shared := that polygon's
  // pick. False, nothing changed but shared emptied, otherwise.
  bool SharedPolPlane(const Hnd& h, const Hnd& other, const EventPick<double>* third, SObject<WrapPick>& shared);

  // The viewport the event came from, or null.
  Viewport* Vpt() const { return vpt.Obj(); }
  bool IsShift() const { return (flags & kFlagShift) != 0; }
  bool IsConstrain() const { return (flags & kFlagConstrain) != 0; }

  // The snapping options of the options root, or their defaults when there
  // is no options root (never null).
  static const SnapOpt& SnapOptC();

 protected:
  SMaster<BEvent> master;

 public:
  int phase = -1;
  std::uint32_t flags = 0;
  SSlave<Viewport> vpt;
  BRay<double> ray;
  Vec2<double> eventVpt;
  Vec2<double> downVpt;
  Container<EventPick<double>> snapPnts;
  SObject<EventPick<double>> bestPick;
  SObject<BRay<double>> primaryRay;
  SObject<BRay<double>> secondRay;
  SObject<BRay<double>> thirdRay;
  SObject<CSys<double>> snapPlane;
  int rayMark1 = 0;
  int rayMark2 = 0;
  VectorArray<Vec3<double>, double> helpPnts;
  DynamicArray<BRay<double>> helpRays;
  Vec3<double> snapOut;
  SSlave<CSnap> snap;
};
