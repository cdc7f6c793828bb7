#pragma once
// WrapPick: a kernel pick bound to the object it names (and to that
// object's build-tree node), so that a tool knows which geometry the
// indices refer to, in which coordinate system, and whether they still fit
// the object after a rebuild. WrapEventPick: a snap point of an event that
// may carry one, finds the polygon it shares with another snap point and
// draws itself as snapping feedback.

#include <cstdint>

#include "foundation/math/CSys.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/EventPick.h"
#include "options/sets/tools/snap/SnapMask.h"

class GObj;
class Pol;
template <class T>
class Surf;
class Viewport;
class Wrap;

class WrapPick {
 public:
  // The pick owns a copy of g. Bound to the node w (no snap object yet), or
  // to the object o (no node).
  WrapPick(const GeomPick<double>& g, SSlave<Wrap> w);
  WrapPick(const GeomPick<double>& g, GObj& o);
  WrapPick(const WrapPick& p);
  WrapPick& operator=(const WrapPick&) = delete;
  virtual ~WrapPick();

  WrapPick* Clone() const { return new WrapPick(*this); }
  // Links, coordinate system, geometry pick and check value of p (copies of
  // what p owns; no geometry pick when p has none).
  void Copy(const WrapPick& p);
  // A new copy of the coordinate system, or null.
  CSys<double>* CloneCSys() const;

  // Whether the indices still fit the object: a live snap object and a
  // geometry pick, a polygon or surface index below the object's count, and
  // a check value (when set) that CalcCrc still gives.
  bool IsValidSnap() const;
  bool IsPolPick() const;
  bool IsSurfPick() const;
  // The geometry pick carries an edge parameter.
  bool IsEdg() const;
  // Both observe the same node; two empty (or dead) links count as equal.
  bool IsEqualWrap(const SSlave<Wrap>& w) const;

  const GObj* SnapObjP() const;
  GObj* SnapObjMP() const;
  // The polygon of a valid polygon pick, else null.
  const Pol* PolP() const;
  // The object's polygon or surface at the item index, unchecked: callers
  // first make sure the pick is valid.
  const Pol* PolC() const;
  const Surf<double>* SurfC() const;
  // The edge parameter (-1 clears it).
  void SetEdgT(double t);

  // The world end points of the picked polygon edge (b the point after a,
  // wrapping). False for no edge pick, a dead object, or a polygon, edge or
  // point index the object does not have.
  bool CalcEdgPnt(Vec3<double>& a, Vec3<double>& b) const;
  // The plane of the picked polygon through its first, second and last
  // corners (world). False for an invalid or non-polygon pick, fewer than
  // three corners or a degenerate frame.
  bool CalcPolPlane(CSys<double>& out) const;
  // The world normal of the picked polygon (three-point normal, tolerance
  // 0.001). False for an invalid or non-polygon pick or a polygon without
  // a normal.
  bool CalcNorm(Vec3<double>& n) const;
  // The same in the pick's own coordinates.
  bool CalcLocalNorm(Vec3<double>& n) const;
  // For a polygon pick on a live object: CRC-64/WE over the polygon index
  // and its point indices, each as 4 little-endian bytes. 0 otherwise.
  std::uint64_t CalcCrc() const;

  SSlave<Wrap> wrap;
  SSlave<GObj> snapObj;
  SObject<CSys<double>> cs;          // empty: world coordinates
  SObject<GeomPick<double>> gpick;  // owned
  // 0: unchecked; otherwise the CalcCrc the pick must still have. Kept in
  // full: the checksum is 64 bits.
  std::uint64_t check = 0;
};

class WrapEventPick : public EventPick<double> {
 public:
  WrapEventPick() = default;
  // Owns pick (may be null).
  WrapEventPick(f_SnapMask kind, const Vec3<double>& p, const Vec3<double>& n, double vptDist, double camDist,
                WrapPick* pick);
  // With a copy of src's wrapped pick.
  WrapEventPick(const WrapEventPick& src);
  WrapEventPick& operator=(const WrapEventPick&) = delete;

  EventPick<double>* Clone() const override { return new WrapEventPick(*this); }
  // The normal of the polygon this point shares with other (a snap point
  // carrying a wrapped pick), in world directions.
  bool CalcSharedPolNorm(Vec3<double>& n, const EventPick<double>& other) const override;
  // At an edge between the polygon shared with first and the one shared
  // with second: the bisector of their normals, long enough that its
  // projection on each normal is 1. False for opposite normals, which have
  // no bisector.
  bool CalcSharedEdgNorm(Vec3<double>& n, const EventPick<double>& first,
                         const EventPick<double>& second) const override;
  bool IsPick() const override { return wpick.Obj() != nullptr; }
  bool IsPickValid() const override;
  // The label of the most specific kind at the point, then the perpendicular
  // foot's edge, or a cross. Nothing on a viewport of another kind.
  void Draw(BaseViewport<double>& vp) const override;
  void DrawPerp(BaseViewport<double>& vp) const override;
  GeomPick<double>* GPick() const override;
  Vec3<double> Normal() const override { return normal; }
  double Depth() const override { return camDist; }

  // A new polygon pick (owned by the caller) of the polygon this point and
  // other share, or null: the same polygon when both are polygon picks of
  // it, otherwise the first polygon of this point's incident polygons that
  // other's list holds. Both must be valid on the same object.
  WrapPick* CalcSharedPol(const WrapEventPick& other) const;

  // The label of a kind ("perp", "pnt", ...), or null for a kind without.
  static const char* KindLabel(f_SnapMask kind);

  f_SnapMask mask = 0;
  Vec3<double> point;
  Vec3<double> normal;
  double vptDist = 0.0;
  double camDist = 0.0;
  SObject<WrapPick> wpick;
};
