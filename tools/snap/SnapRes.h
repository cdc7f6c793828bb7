#pragma once
// SnapRes: what one snap of a tool event found. The candidate points near the
// cursor with the geometry each lies on, the best of them, the work plane and
// constraint the snap ran in, and the memory that outlives a snap: the
// projection points of earlier snaps (with the rays built from them) and the
// ruler base. The engine (CSnap) owns one, resets it per event and reads the
// best point back into the event.
//
// Distances: a candidate is within reach when its squared distance from the
// cursor, measured in the view plane, is below (PixSize x snap radius)^2;
// a point on that circle, and one that is not a number, is out of reach.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/Index.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/surfaces/GeomPick.h"

class BEvent;
class Constr;
class GObj;
class Ucs;
class Viewport;
struct SNAP_OPTIONS;

// What AddSnapPoint does with a point within reach.
enum e_SnapStore : std::int32_t {
  SnapTest = 0,     // only answer whether it is within reach
  SnapKeep = 1,     // store it as a candidate
  SnapOcclude = 2,  // a face hit: hides farther stored points (free views)
};

// A ray through a remembered projection point.
template <class T>
class ProjRay : public BRay<T> {
 public:
  enum : std::int32_t { kTangent = 0, kPerp = 1, kAxis = 2 };

  ProjRay() = default;
  ProjRay(const Vec3<T>& origin, const Vec3<T>& dir, std::int32_t k) : BRay<T>(origin, dir), kind(k) {}

  std::int32_t kind = kTangent;  // tangent or edge direction, perpendicular, work-plane axis
};

// One candidate point.
class SnapPnt {
 public:
  // Flag bits.
  enum : std::uint32_t {
    kRuler = 1,     // moved by ruler snapping
    kHidden = 2,    // behind an occluder
    kProjAny = 4,   // may be remembered as a projection point without a pick
  };

  // No flags, no pick; the ray indices copied when given.
  SnapPnt(const Vec3<double>& p, double d, const DynamicArray<int>* rayIndices = nullptr);
  // Every field, the pick cloned.
  SnapPnt(const SnapPnt& src);
  SnapPnt& operator=(const SnapPnt&) = delete;
  virtual ~SnapPnt();

  // The same position exactly and, when both have picks, picks of one kind;
  // a point without a pick matches on position alone.
  bool operator==(const SnapPnt& o) const;

  Vec3<double> pos;
  // Squared view-plane distance from the cursor (orthographic views) or
  // squared distance from the camera (free views).
  double dist = 0;
  std::uint32_t flags = 0;
  SObject<GeomPick<double>> pick;  // owned; empty for construction points
  DynamicArray<int> rays;          // indices into the projection rays
};

class SnapRes {
 public:
  // Binds to options for the result's whole life; everything empty.
  explicit SnapRes(SNAP_OPTIONS& options);
  SnapRes(const SnapRes&) = delete;
  SnapRes& operator=(const SnapRes&) = delete;
  virtual ~SnapRes();

  // Forgets the snap: work plane, constraint, pivot, constraint ray, snap
  // points, best index and comment. Projection points and rays and the
  // ruler base stay.
  void Reset();
  // Links ucs (may be empty), takes inUse (kept only while a plane is
  // linked) and constr (not owned, may be null); copies the constraint's
  // pivot and the ray it computes for the event.
  void InitializeWorkplane(const BEvent& ev, SSlave<Ucs>& ucs, bool inUse, const Constr* constr);

  // Offers p as a candidate. The new point's index when stored; -1 when out
  // of reach, refused by the work plane, not finite, or an occluder in an
  // orthographic view; -2 within reach but not stored (SnapTest, and
  // SnapOcclude in free views, which marks stored points behind p hidden).
  // Without a viewport the event's own pixel size sets the reach, and in a
  // free view its eye ray stands for the camera: the camera at the ray's
  // origin, the view along its direction.
  Index AddSnapPoint(const BEvent& ev, const Vec3<double>& p, e_SnapStore store,
                     const DynamicArray<int>* rayIndices = nullptr);

  // Pick attachers: each replaces the pick of the point at i; false, nothing
  // changed, for a negative index (or one beyond the list).
  bool SetGeomSnapPnt(const Index& i, int pnt);
  bool SetGeomSnapCur(const Index& i, int cur, int seg, int segPnt, double t);
  // Edge point 0 (a corner) when t is unset, -1 (a point on the edge)
  // otherwise.
  bool SetGeomSnapPol(const Index& i, int pol, int edg, double t);
  bool SetGeomSnapPol(const Index& i, int pol, const Vec3<double>& facePnt);
  bool SetGeomSnapObj(const Index& i, int pol, int edg, double t, int obj);
  bool SetGeomSnapObj(const Index& i, int pol, const Vec3<double>& facePnt, int obj);
  bool SetGeomSnapSurf(const Index& i, int surf, const Vec3<double>& foot);
  bool SetGeomSnapSurf(const Index& i, int surf, const Vec2<double>& uv);
  bool SetGeomSnapSurf(const Index& i, int surf, int ih, int edg, double t);
  bool SetGeomSnapSurf(const Index& i, int surf, int ih, int edg, int edgPnt);
  bool SetGeomSnapSurfIsoU(const Index& i, int surf, int iso, double u, double v);
  bool SetGeomSnapSurfIsoV(const Index& i, int surf, int iso, double u, double v);
  bool SetGeomSnapSurfCP(const Index& i, int surf, int cpU, int cpV);

  // The best point, or null.
  const SnapPnt* BestPnt() const;
  SnapPnt* BestPntM();
  // Questions about the best point's pick; false without a best point or
  // without a pick.
  bool IsCurSnap() const;
  bool IsPolSnap() const;
  bool IsSurfSnap() const;
  bool IsCurSegSnap() const;
  bool IsPolEdgSnap() const;
  bool IsSurfEdgSnap() const;
  bool IsGeomRulerSnap() const;
  // The same for the point at i; false also without a best point.
  bool IsCurSegSnap(const Index& i) const;
  bool IsPolEdgSnap(const Index& i) const;
  bool IsSurfEdgSnap(const Index& i) const;

  // Remembers the best point as a projection point (when it has a pick or
  // may be one without), or forgets them all when snapping or projection
  // snapping is off.
  void StoreBestSnapAsProjPnt();
  // Appends a copy of pnt unless an equal one is remembered (false then),
  // drops the oldest beyond the options' projection Max (raised to 1 when
  // below), and moves the ruler base to pnt when asked.
  bool AddUniqueProjPnt(const SnapPnt& pnt, bool setRulerBase);

  // The comment, cut to 7 characters; null clears it.
  void SetSnapComment(const char* text);

  // The best point and its comment.
  void Draw(Viewport& vp, GObj& obj) const;

  // The plane is linked and restricts the points.
  bool IsUcsInUse() const { return ucsInUse && ucs.Obj() != nullptr; }

  SNAP_OPTIONS& options;
  SSlave<Ucs> ucs;
  bool ucsInUse = false;
  const Constr* constr = nullptr;  // not owned
  SObject<Vec3<double>> pivot;
  SObject<BRay<double>> constrRay;
  Container<ProjRay<double>> projRays;
  Container<SnapPnt> projPnts;  // oldest first
  Index best;                   // -1: none
  Container<SnapPnt> snapPnts;  // in the order they were added
  char comment[8] = {};
  Vec3<double> rulerBase;

 private:
  // The point at i, or null for a negative index or one beyond the list.
  SnapPnt* At(const Index& i) const;
  bool Attach(const Index& i, GeomPick<double>* pick);
};
