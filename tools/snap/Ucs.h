#pragma once
// Ucs: the work plane of click-to-place tools. It is a cell so that a tool can
// hold it in a field ("WorkUcs") and tool buttons can follow that field. It
// holds whether the plane is built, its coordinate system (I and J in the
// plane, K its normal), the principal view it was built for, and the pick of
// the polygon or surface it was taken from; it projects events onto itself
// and its grid and draws itself.

#include "cells/HCell.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/DrawStyle.h"
#include "tools/framework/WrapPick.h"

template <class T>
class EventPick;
template <class T>
class GeomPick;
template <class T>
class Surf;
class BEvent;
class CsTool;
class GObj;
template <class T>
class GeomPick;
class NumPanel;
class Pol;
struct s_PanGenHelper;
class Scene;
class Viewport;
class Wrap;

class Ucs : public HCell {
  ZARVO_CELL_CLASS(Ucs, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices, in stored order: "UcsPol" (int) and "Corner" (the
  // corner of the polygon's box the origin sits at: 0 left-down, 1
  // right-down, 2 right-up, 3 left-up).
  enum : int { kUcsPol, kCorner };

  Ucs();
  // The plane (system, axis, its own copy of the pick) and the two field
  // values: the copy is a cell of its own, without parent, children or
  // observers (links included) of the source, and always a valid plane,
  // whatever the source's flag.
  Ucs(const Ucs& other);
  // Copy(other).
  Ucs& operator=(const Ucs& other);

  // The fields by stored position, and then the plane itself (its valid
  // flag, system, axis and a deep copy of the pick; an empty pick stays
  // empty); CopyValue takes the fields' values first. From a cell of
  // another class only the fields of HCell.
  void Copy(const Ucs& other);
  void Copy(const Cell& other) override;
  void CopyValue(const Cell& other) override;
  // The position of a field name (-1 for none); id receives the field's
  // declaration number, 881 for "Corner" and 880 for any other name.
  static int StatTagFind881(const char* name, int& id) {
    const int i = StatTagFind(name);
    id = i == kCorner ? 881 : 880;
    return i;
  }

  int Corner() const;
  // Each field back to 0, marked changed (DefaultTags resets "Corner" first).
  void CornerDefault() { TagDefault(kCorner); }
  void UcsPolDefault() { TagDefault(kUcsPol); }
  // "UcsPol": non-zero when Draw outlines the polygon the plane rests on.
  int UcsPol() const;

  // The event on the plane. In the principal view the plane was taken from,
  // while the plane still faces that view (its normal along the view axis),
  // the ray origin with its depth component replaced by the plane origin's;
  // in any other view, and for a plane turned since (a work plane fixed by
  // three points keeps the view of the plane it replaced), the ray's
  // crossing with the plane, or the ray origin dropped onto the plane for a
  // ray that runs along it.
  void ProjectEventToCSys(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const;
  // The event on the plane in plane coordinates: in the principal view the
  // plane was taken from, while its axes are still that view's, the ray
  // origin's two screen coordinates measured from the plane origin (no
  // intersection); otherwise the ray's crossing with the plane.
  void ProjectEventToCSysCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis axis) const;
  // Whether the plane is the principal view axis's own: axis is the view it
  // was taken from and its normal (with axes: its I, J and K) still points
  // along that view's axes within 1e-12.
  bool FacesView(e_PAxis axis, bool axes) const;
  // The event's point on the plane, in plane coordinates, rounded to the
  // nearest multiple of the snapping options' GridUnit (halves away from
  // zero), and its two grid indices. A GridUnit of 0 or one that is not
  // finite, or a node index beyond the int range, leaves the point
  // unrounded with indices (0, 0).
  Vec2<int> ProjectEventToGridCS(Vec2<double>& out, const BRay<double>& ray, e_PAxis axis) const;
  // The same grid point as a world point.
  Vec2<int> ProjectEventToGrid(Vec3<double>& out, const BRay<double>& ray, e_PAxis axis) const;
  // step := GridUnit; whether it spans at least three of vp's pixels.
  bool CalcDrawGrid(double& step, const Viewport& vp) const;

  // Whether p's wrapped geometry pick lies on the node the plane's polygon
  // came from (two picks without a node count as one node) and names the
  // same item index. False for a plane built on no polygon and for an event
  // pick without a geometry pick.
  bool IsEqualPick(const EventPick<double>& p) const;
  // The pick := a new pick of g on o (bound to o's node, in the node's
  // frame when that is not the world's); what the plane held before is
  // deleted.
  void SetObjPick(GObj& o, const GeomPick<double>& g);
  // Whether the plane holds a pick of a polygon / surface that its object
  // still has (a live object and an item index below its count).
  bool IsPickPol() const { return pick.Obj() && pick->IsPolPick(); }
  bool IsPickSurf() const { return pick.Obj() && pick->IsSurfPick(); }
  // The picked polygon / surface. Unchecked: callers first make sure with
  // IsPickPol / IsPickSurf that there is one.
  const Pol& PickPolC() const { return *pick->PolC(); }
  const Surf<double>& PickSurfC() const { return *pick->SurfC(); }
  // The box, in plane x and y, of the picked polygon's points (taken from
  // the pick's frame to the world); unset for no polygon pick, a polygon
  // without points or one naming a point its set lacks.
  BBox2D<double> CalcAreaBoxCS() const;
  // The world position of the picked polygon's point nearest to corner c
  // (0 left-down, 1 right-down, 2 right-up, 3 left-up) of the points' box
  // in system's x and y (the first of equally near points); the points are
  // taken from the pick's frame to the world. False for no polygon pick, a
  // polygon without points, or one naming a point its set lacks.
  bool CalcPolPickCorner(Vec3<double>& out, int c, const CSys<double>& system) const;
  // Only when "Corner" has changed: clears that mark, and for a valid plane
  // on a polygon moves the origin to the polygon's corner point in the
  // plane's own axes (which stay), telling tool the in-plane shift.
  void RefreshCorn(CsTool& tool);
  // The plane in vp: the outline of its polygon in colour 2 when "UcsPol"
  // is set; its axes in col (the UCS symbol, or two axis lines when vp sees
  // the plane edge-on; the screen-box forms on a viewport that knows its
  // box); the grid when the snapping option Grid is on (with the event's
  // grid point marked, none for a plane of a free view seen edge-on from a
  // principal view); and with the option UcsRul the ruler of the event's
  // snapped point when that lies on the plane.
  void Draw(Viewport& vp, const BEvent& ev, e_Col col);
  // The plane := c, valid, taken as a plane of a free view; the pick and
  // the fields stay.
  void Alloc(const CSys<double>& c);
  // The plane of a click, by the snapping option "Mode" once the scene
  // holds a stored plane: Fix copies that plane (its polygon included);
  // Off takes the event's view frame (the viewport's whole frame in a
  // principal view, the ground frame in a free view) and leaves the polygon
  // and the stored plane alone. Auto, and any mode before a plane is
  // stored, sets "Corner" to corner (unmarked) and builds: in a free view
  // the plane the scene's active snap engine picks under the cursor, or the
  // ground frame; in a principal view the stored plane's frame when it was
  // built for this view, else the viewport's axes at (0, 0, 0), no polygon;
  // the result becomes the scene's stored plane.
  void Alloc(BEvent& ev, Scene& scene, int corner);

  // I (1, 0, 0), J (0, 0, 1), K (0, 1, 0) at the origin: the horizontal
  // plane of the Y-up world.
  static CSys<double> GroundFrame();

  // Declares the work-plane and snapping section of a click-to-place
  // panel (UcsPanel.cpp): the groups "Ucs" and "Snapping" (groupFlag is
  // their last flag) with the controls of the snapping options, the corner
  // bound to the registered work plane's "Corner" (cornerOnWorkPlane) or to
  // the snapping option "Corner".
  static void AddSnapPanel(NumPanel& panel, s_PanGenHelper& gen, bool groupFlag, bool cornerOnWorkPlane);

  // The polygon or surface pick the plane was taken from (owned; empty when
  // none).
  SObject<WrapPick> pick;
  // The principal view the plane was built for (6 and 7: free views); -1
  // until it is first built.
  e_PAxis pAxis = static_cast<e_PAxis>(-1);
  CSys<double> csys;
  // Set once the plane is built or copied; never cleared.
  bool valid = false;
};
