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

  // ------------------------------------------------------- refinements
  // The view components of a point: in an orthographic event (PAxis 0..5)
  // xpaxis[axis] and ypaxis[axis], in a free event all three; a refined
  // point changes only those, its depth stays. The event position is the
  // event ray's origin. Each reads the legacy grid and ruler settings live.

  // p to the nearest node of the work-plane grid: its three plane
  // coordinates (the height above the plane too) rounded to the grid value.
  // Unchanged without a linked plane or with a grid value that rounds
  // nothing (not positive, not finite).
  void CalculateGridEvent(Vec3<double>& p) const;
  // The event position onto the constraint ray (its point nearest the eye
  // ray; the cursor's foot on it when the eye looks along it), then, on a
  // work plane in use with GRID mode 2, onto the nearer crossing of the ray
  // with the grid lines through the cursor's node (J on equal distance).
  // False when there is no constraint ray, or when neither grid line
  // crosses it (the position stays on the ray).
  bool CalculateConstraintEvent(BEvent& ev);
  // The best point onto the nearest crossing of the geometry it lies on
  // with the constraint ray, or with the grid lines through the event's
  // grid node (or onto that node). False, when nothing is crossed, for the
  // caller to drop the snap points. Needs a best point and a work plane in
  // use, and a constraint ray or GRID mode 2.
  bool SetNearConstGridSnap(GObj& obj, BEvent& ev);
  // Every snap point on a curve segment, polygon edge or surface edge moved
  // to whole ruler steps along it (Value mode: steps of the ruler Value
  // measured from the end at the ruler base, or from the nearer end;
  // division mode: the ruler division count of equal pieces), with its pick
  // parameter and flag bit 0. Points whose geometry is gone, pieces of no
  // length and division counts below 1 are left alone.
  void SetNearRulerSnap(GObj& obj, BEvent& ev);

  // ------------------------------------------------------ projection rays
  // Rebuilds projRays: with SNAP and PROJECTION SNAP on, every projection
  // point sends rays along the work-plane axes (ORTHO), along the tangents
  // or edges that meet there (TAN) and square to them in the plane (PERP);
  // only rays that pass within reach of the cursor are kept. Rebuilds obj's
  // point-to-polygon topology when it is out of date.
  void CalculateProjRays(const BEvent& ev, GObj& obj);
  // The best point onto the crossing of ray with the constraint ray, or with
  // the grid lines through the event's grid node (the crossing nearest the
  // event position). False without a work plane in use, without constraint
  // ray and GRID mode 2, or when nothing crosses.
  bool SetProjConstGridSnap(const BRay<double>& ray, BEvent& ev);
  // The best point to whole ruler Values along ray from its origin, with
  // flag bit 0. False, nothing changed, unless SNAP and RULER SNAP are on
  // in Value mode, or when ray runs along the view of an orthographic event.
  bool SetProjRulerSnap(const BRay<double>& ray, BEvent& ev);

  // The comment, cut to 7 characters; null clears it.
  void SetSnapComment(const char* text);

  // (SnapDraw.cpp) The markers of the last snap: the remembered projection
  // points (with SNAP and PROJECTION SNAP on), the constraint ray, the
  // ruler marks of a ruler point (division mode: N + 1 marks, none for N
  // below 1; Value mode: the piece from the ruler base to the point with its
  // length), then the best point with its comment and the projection rays
  // it lies on, each labelled by kind when the point lies 16 pixels or more
  // from the ray's origin. obj is the geometry the picks index; ray indices
  // beyond the ray list are skipped.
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
