#include "tools/snap/CSnap.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include "foundation/math/BBubble.h"
#include "foundation/math/PAxis.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "options/OptLeg.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/snap/SnapRefine.h"

namespace {

// The settings of an engine made before the options exist: the defaults of
// a fresh legacy block, for the whole process.
SNAP_OPTIONS& DefaultSnapOptions() {
  static OptLeg leg;
  return leg.Snap;
}

SNAP_OPTIONS& GlobalSnapOptions() { return options.Obj() ? options->Snap : DefaultSnapOptions(); }

void Append(DynamicArray<int>& list, int v) { list.Add(v, 16); }

// The candidate test of one request: boxes on the two view axes in
// orthographic views, spheres against the eye ray in free views.
class Near {
 public:
  Near(const BEvent& ev, int pix) : ev(ev), pix(pix), eye(ev.EventRay()), free(IsFreeAxis(ev.PAxis())) {
    const int axis = ev.PAxis();
    r = ev.PixSize() * pix;
    a = free ? 0 : xpaxis[axis];
    b = free ? 0 : ypaxis[axis];
  }

  bool IsFree() const { return free; }

  // The element's box widened by r against the pick box, cursor +- r.
  bool Box(const BBox<double>& box) const {
    const Vec3<double>& at = eye.origin;
    for (int k : {a, b}) {
      if (box.min[k] - r > at[k] + r || at[k] - r - r > box.max[k]) return false;
    }
    return true;
  }

  // The snap radius at the sphere's distance from the camera reaches past
  // the sphere to the eye ray. Without a viewport the event knows no
  // camera: the radius is taken at the cursor's depth.
  bool Bubble(const BBubble<double>& s) const {
    const double t = ev.Vpt() ? ev.CalcSnapThreshPersp(pix, s.centre) : r;
    return t >= eye.Dist(s.centre) - s.radius;
  }

 private:
  const BEvent& ev;
  int pix;
  BRay<double> eye;
  bool free;
  double r = 0;
  int a = 0, b = 0;
};

}  // namespace

ZARVO_CELL_CREATE(CSnap)

CSnap::CSnap() : snapRes(GlobalSnapOptions()) {}

CSnap::CSnap(Elements& elements, SNAP_OPTIONS& opt) : Snap(elements), snapRes(opt) {}

CSnap::~CSnap() = default;

void CSnap::FreeSnapObj() {
  snapRes.projPnts.Reset();
  snapRes.Reset();
  ResetGeom();
}

void CSnap::ClearSnapResult() { snapRes.Reset(); }

bool CSnap::SnapLength(double& out, double length) const {
  out = length;
  if (!snapRes.ucsInUse || snapRes.options.SnapGridMode != 2) return false;
  return RoundToSnapStep(out, snapRes.options.SnapGridValue);
}

const BEvent* CSnap::EventC() const { return lw_scene.Obj() ? &lw_scene->event : nullptr; }

BEvent* CSnap::EventM() { return lw_scene.Obj() ? &lw_scene->event : nullptr; }

void CSnap::AllocBH(const BEvent& ev, bool curves, bool polygons, bool surfaces) {
  candCur.Reset();
  candSeg.Reset();
  candPol.Reset();
  candSurf.Reset();
  candEdg.Reset();
  const Near bh(ev, snapRes.options.SnapThresholdPix);
  const bool free = bh.IsFree();

  if (curves) {
    for (int i = 0; i < curs.curs.count; ++i) {
      Cur* c = curs.curs.items[i];
      if (!c) continue;
      if (free && c->bubble.axis != PAXIS_FREE) c->RefreshBubble(PAXIS_FREE);
      if (free ? bh.Bubble(c->bubble) : bh.Box(c->box)) Append(candCur, i);
    }
    for (int k = 0; k < candCur.count; ++k) {
      auto* segs = new DynamicArray<int>();
      candSeg.items = MoveItemToCont(candSeg.items, candSeg.count, candSeg.capacity, segs, 16);
      const Cur* c = curs.curs.items[candCur.items[k]];
      for (int s = 0; s < c->segs.count; ++s) {
        BaseSegment<double>* seg = c->segs.items[s];
        if (!seg) continue;
        if (free && seg->bubble.axis != PAXIS_FREE) seg->bubble.SetBox(seg->box, PAXIS_FREE);
        if (free ? bh.Bubble(seg->bubble) : bh.Box(seg->box)) Append(*segs, s);
      }
    }
  }

  Polys* set = polys.Obj();
  if (!set) return;

  if (polygons) {
    for (int i = 0; i < set->pols.count; ++i) {
      Pol* p = set->pols.items[i];
      if (!p || !(free ? bh.Bubble(p->bubble) : bh.Box(p->box))) continue;
      if (!p->Plane()) p->Alloc2d();
      Append(candPol, i);
    }
  }

  if (surfaces) {
    for (int i = 0; i < set->surfs.count; ++i) {
      Surf<double>* f = set->surfs.items[i];
      if (!f) continue;
      if (free) {
        const BBubble<double>* s = f->BubbleDEFER(PAXIS_FREE);
        if (!s || !bh.Bubble(*s)) continue;
      } else if (!bh.Box(f->Box())) {
        continue;
      }
      Append(candSurf, i);
    }
    for (int k = 0; k < candSurf.count; ++k) {
      Surf<double>* f = set->surfs.items[candSurf.items[k]];
      auto* loops = new Container<DynamicArray<int>>();
      candEdg.items = MoveItemToCont(candEdg.items, candEdg.count, candEdg.capacity, loops, 16);
      const int nLoops = f->IhCount();
      for (int l = 0; l < nLoops; ++l) {
        auto* edges = new DynamicArray<int>();
        loops->items = MoveItemToCont(loops->items, loops->count, loops->capacity, edges, 4);
        const Container<BaseSegment<double>>& segs = (*f)[l];
        const int nEdg = f->EdgCount(l);
        for (int e = 0; e < nEdg; ++e) {
          if (!f->IsEdgOuterNotSing(l, e)) continue;
          if (free) {
            const BBubble<double>* s = f->BubbleDEFER(l, e, PAXIS_FREE);
            if (s && bh.Bubble(*s)) Append(*edges, e);
          } else if (e < segs.count && segs.items[e] && bh.Box(segs.items[e]->box)) {
            Append(*edges, e);
          }
        }
      }
    }
  }
}
