#pragma once
// Handles: the grips a tool shows and the user drags, the choice of the
// handle under the cursor (or of the nearest one that may be taken from a
// distance), and the line geometry their drags need.
//
// A handle is owned by its tool, zone or object; lists hold observers
// (SSlave<Hnd>), which read null once the handle is gone. A drag is DownHnd
// (when the handle is taken), then MoveHnd or AdjustValue per drag event.

#include <cstdint>

#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "tools/framework/HVal.h"

template <class T>
class Container;
template <class T>
class EventPick;
class BEvent;
class Constr;
class Tag;
class Ucs;
class Viewport;

// How a work plane is seen (Viewport::CalcAlignment): 0 edge-on, 1 facing
// the view, 2 otherwise.
using e_Alignment = std::int32_t;

// The enable state of a handle.
class BHnd {
 public:
  bool enabled = true;
  bool invisible = false;
};

class Hnd : public BHnd {
 public:
  // Every constructor: enabled, visible, no pick, no constraint, value
  // limits unbounded.
  Hnd();
  explicit Hnd(const Vec3<double>& p);
  Hnd(const Vec3<double>& p, int priority);
  // The value bound to the double cell of value, without a value type.
  Hnd(const Vec3<double>& p, int priority, Tag& value);
  Hnd(const Vec3<double>& p, Tag& value, Tag& valueType);
  // The owner places the handle before its first use.
  Hnd(Tag& value, Tag& valueType);
  Hnd(const Hnd&) = delete;
  Hnd& operator=(const Hnd&) = delete;
  virtual ~Hnd();

  virtual void Refresh() {}
  virtual void SetEnabled(bool e) { enabled = e; }
  virtual void Enable() { enabled = true; }
  virtual void Disable() { enabled = false; }
  virtual void SetInvisible(bool i) { invisible = i; }
  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Hnd>* ThisSMC() const { return &master; }
  virtual const SSlave<Hnd>* ThisSLC() const { return &master; }
  virtual SMaster<Hnd>* ThisSM() { return &master; }
  virtual SSlave<Hnd>* ThisSL() { return &master; }
  // Enabled, visible, without pick and constraint.
  virtual void Reset();
  // The normal at the handle: a coordinate-system handle's work-plane
  // normal; at a picked edge between two polygons that the chain's
  // neighbours (or the pivot) pick, the normal of their corner (or of the
  // polygon shared with the pivot); otherwise the normal stored with the
  // pick, and zero without a pick.
  virtual Vec3<double> CalcNorm() const;
  virtual bool IsDisabledViewport(e_Alignment) const { return !enabled; }
  // A grip-only handle is taken under the cursor but never as the nearest
  // one.
  virtual bool IsGripONLY(e_Alignment) const { return true; }
  virtual bool IsCsHnd() const { return false; }
  virtual bool IsDepthHnd() const { return false; }
  virtual bool IsOriginHnd() const { return false; }
  virtual int GetCsHndType() const { return 0; }
  virtual bool IsRayHnd() const { return false; }
  virtual bool IsRadAngHnd() const { return false; }
  virtual bool IsPivot() const { return false; }
  virtual bool CanBePivot() const { return false; }
  virtual bool CanBeMoveByPivot() const { return false; }
  // A point at the position (brush 2, colour 1) when enabled and visible;
  // false when nothing was drawn.
  virtual bool Draw(Viewport& vp);
  // Start of a drag: the down position and the value's start value.
  virtual void DownHnd();
  // Enables the handle and moves it to the event's snap output; in a
  // principal view only the two components the view shows change.
  virtual void MoveHnd(const BEvent& ev);
  virtual bool AdjustValue(const BEvent& ev) { return value.AdjustValue(ev); }
  // The work plane of a coordinate-system handle; none here.
  virtual Ucs* WorkUcs() const { return nullptr; }

  // Position and down position of other, and a copy of its pick (none when
  // other has none).
  void CopyPos(const Hnd& other);
  // The bound value as text by the handle: a distance in the options'
  // length units (10 pixels up), an angle in degrees (10 pixels up), a
  // weight's magnitude (30 pixels right). Nothing for a disabled or
  // invisible handle, a dead value or a value type of another kind.
  void DrawValue(Viewport& vp) const;

  // active := the handle under the cursor with the greatest priority (the
  // first of equals), or empty. Principal views: the cursor within the grip
  // square around the position (inclusive); free views: the ray's crossing
  // with the view plane through the position closer than the grip. Every
  // candidate's drag is started, and in the free views every enabled one's.
  static void CalcSnapToHnd(SSlave<Hnd>& active, Container<SSlave<Hnd>>& handles, const BEvent& ev,
                            e_Alignment alignment);
  // Unless active holds a handle other than a coordinate-system handle:
  // active := the nearest handle that may be taken from afar (the first of
  // the greatest priority among the equally near), whatever the distance.
  // Nothing changes when no handle qualifies.
  static void CalcSnapToNearest(SSlave<Hnd>& active, Container<SSlave<Hnd>>& handles, const BEvent& ev,
                                const Ucs& ucs);

 protected:
  SMaster<Hnd> master;

 public:
  int priority = 0;
  Vec3<double> pos;
  Vec3<double> downPos;
  HVal value;
  SObject<EventPick<double>> pick;  // owned
  SObject<Constr> constraint;       // owned
};

// The parameters s, t of the mutually nearest points p1 + s*d1 and p2 + t*d2
// of two lines. False, with s and t untouched, for parallel lines, a zero
// direction or a non-finite result. Perpendicular lines are a regular case
// (a depth drag seen straight on must not jump to 0).
template <class T>
bool MinDistLineLine(T& s, T& t, const Vec3<T>& p1, const Vec3<T>& d1, const Vec3<T>& p2, const Vec3<T>& d2);
