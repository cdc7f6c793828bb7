/*
 * Sorts picks among an edit tool's zones and provides the behaviour that zone kinds share: boxes
 * around their points and bulk edits of their handles. The points come from the virtual ExportCP,
 * so a kind gets both box calculations by supplying its points. Handle edits go through ForLive,
 * which reads the observers that AddHnd put in the zone's list. The geometry accessors read the
 * tool's own members at each call, so they follow a change of object there.
 */
#include "tools/framework/Zone.h"

#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"

ZARVO_CELL_NO_FACTORY(Zone)

Zone::Zone(EditTool& t) : tool(t) {}

// Defined here, where Hnd is a complete type; the header only forward-declares it, and the handle
// list is destroyed with the zone.
Zone::~Zone() = default;

int Zone::AddPick(const GeomPick<double>&) { return -1; }

void Zone::ReversePicks() {}

int Zone::CalcSketchColor() const { return -1; }

bool Zone::ExportPicks(Container<GeomPick<double>>&) const { return true; }

// The count can exceed the number of entries that are not -1, because an unusable pick is counted
// even when no zone had taken it.
int Zone::CalcPicksZoneI(DynamicArray<int>& zoneIndex, const Container<GeomPick<double>>& picks,
                         const Container<Zone>& zones) {
  zoneIndex.ReAlloc(picks.count);
  int claimed = 0;
  for (int j = 0; j < picks.count; ++j) {
    zoneIndex.items[j] = -1;
    const GeomPick<double>* pick = picks.items[j];
    if (!pick || zones.count == 0) continue;
    // Starts undecided again for each pick, since a cached test result holds for one pick only.
    e_Bool verdict = -1;
    int decided = -1;  // zone index of an InZone decision
    bool haveDecision = false;
    bool unusable = false;
    for (int z = 0; z < zones.count; ++z) {
      Zone* zone = zones.items[z];
      if (!zone) continue;
      const e_PickUsability u = zone->CalcPickUsability(*pick, verdict);
      if (u == PickUsability_Unusable) {
        unusable = true;
        break;
      }
      // Later zones are still asked after a decision, because one of them may call the pick
      // unusable. If zone 0 answers InZone and zone 1 Unusable, the entry is 0 and the pick is
      // claimed; if zone 0 answers Related and zone 1 InZone, decided stays -1 and the pick is
      // unclaimed.
      if (haveDecision) continue;
      if (u == PickUsability_InZone) {
        decided = z;
        haveDecision = true;
      } else if (u == PickUsability_Related) {
        haveDecision = true;
      }
    }
    if (unusable || decided >= 0) {
      zoneIndex.items[j] = decided;
      ++claimed;
    }
  }
  return claimed;
}

bool Zone::IsGObj() const { return tool.snapObj.Obj() != nullptr; }
bool Zone::IsNurbs() const { return tool.nurbs.Obj() != nullptr; }
const GObj* Zone::GObjC() const { return tool.snapObj.Obj(); }
GObj* Zone::GObjM() { return tool.snapObj.Obj(); }
const Nurbs<double>* Zone::NurbsC() const { return tool.nurbs.Obj(); }
Nurbs<double>* Zone::NurbsM() { return tool.nurbs.Obj(); }

void Zone::CalcBox(BBox<double>& box) const {
  box.SetEmpty();
  VectorArray<Vec3<double>, double> pts;
  ExportCP(pts);
  for (int i = 0; i < pts.count; ++i) box.AddPnt(pts[i]);
}

bool Zone::CalcVptBox(BBox2D<double>& out, const Viewport& vp) const {
  VectorArray<Vec3<double>, double> pts;
  ExportCP(pts);
  const CSys<double>& cs = vp.CSysC();
  const bool free = vp.PAxis() > 5;
  bool any = false;
  for (int i = 0; i < pts.count; ++i) {
    Vec3<double> p = pts[i];
    if (free) {
      const Vec3<double> c = vp.CamRay().origin;
      Vec3<double> hit;
      // A point whose camera ray misses the plane is left out of the box, not treated as a
      // failure.
      if (!BRay<double>(c, p - c).IntersectRayPlane(hit, cs.origin, cs.K)) continue;
      p = hit;
    }
    Vec2<double> v;
    cs.CalcPntWorldToCs(v, p);
    // The first usable point replaces whatever out held; without one, out is left untouched.
    if (!any) {
      out.Set2Pnt(v, v);
      any = true;
    } else {
      out.AddPnt(v);
    }
  }
  return any;
}

namespace {
template <class F>
void ForLive(const Container<SSlave<Hnd>>& hnds, F f) {
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr) f(*h);
}
}  // namespace

bool Zone::AdjustValue(BEvent& ev) {
  bool changed = false;
  // The call stands before the || so that a handle is still adjusted after an earlier one reported
  // a change.
  ForLive(hnds, [&](Hnd& h) { changed = h.AdjustValue(ev) || changed; });
  return changed;
}

void Zone::SetValues(double v) {
  ForLive(hnds, [&](Hnd& h) { h.value.SetValLimitDirt(v); });
}

void Zone::AddValues(double d) {
  // Adds to the stored value, which is already clamped, so overshoot is lost: with an upper limit
  // of 3, 2.8 plus 0.5 gives 3, and a following -0.5 gives 2.5.
  ForLive(hnds, [&](Hnd& h) { h.value.SetValLimitDirt(h.value.Value() + d); });
}

void Zone::DownZone() {
  ForLive(hnds, [](Hnd& h) { h.DownHnd(); });
}

void Zone::EnableSubHnd(bool enabled) {
  ForLive(hnds, [&](Hnd& h) { h.SetEnabled(enabled); });
}

bool Zone::IsTouched() const {
  bool touched = false;
  ForLive(hnds, [&](Hnd& h) {
    if (h.value.IsValueLive() && !(h.value.Value() == 0.0)) touched = true;
  });
  return touched;
}

void Zone::AddHnd(Hnd& h) {
  // Each list gets its own observer object, so neither depends on the other's entries.
  auto* mine = new SSlave<Hnd>;
  *mine = &h;
  hnds.items = MoveItemToCont(hnds.items, hnds.count, hnds.capacity, mine, 2);
  auto* tools = new SSlave<Hnd>;
  *tools = &h;
  tool.hnds.items = MoveItemToCont(tool.hnds.items, tool.hnds.count, tool.hnds.capacity, tools, 8);
}

Hnd* Zone::FirstHnd() const {
  for (int i = 0; i < hnds.count; ++i)
    if (Hnd* h = hnds.items[i] ? hnds.items[i]->Obj() : nullptr) return h;
  return nullptr;
}
