#include "tools/snap/CSnap.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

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
    // The reach's growth with the distance from the camera, for ReachBound
    // (as BEvent::CalcSnapThreshPersp takes it; 0: the plain reach).
    if (free && ev.Vpt()) {
      cam = ev.CamPnt();
      const double toCursor = (cam - ev.ray.origin).Len();
      if (toCursor > 0.0) perDist = r / toCursor;
    }
  }

  bool IsFree() const { return free; }
  const Vec3<double>& At() const { return eye.origin; }
  const Vec3<double>& Dir() const { return eye.dir; }
  double R() const { return r; }
  int A() const { return a; }
  int B() const { return b; }
  double EyeDist(const Vec3<double>& p) const { return eye.Dist(p); }

  // At least Bubble's reach at any centre within h of p: the reach grows
  // with the distance from the camera (BEvent::CalcSnapThreshPersp), which
  // within the ball is at most the camera's distance from p plus h; that
  // distance is bounded by the sum of its components (no root to take).
  double ReachBound(const Vec3<double>& p, double h) const {
    if (!(perDist > 0)) return r;
    const Vec3<double> e = cam - p;
    return perDist * (std::fabs(e.x) + std::fabs(e.y) + std::fabs(e.z) + h);
  }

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
  Vec3<double> cam;
  double perDist = 0;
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
  Collect(ev, curves, polygons, surfaces, false);
}

void CSnap::AllocBHScan(const BEvent& ev, bool curves, bool polygons, bool surfaces) {
  Collect(ev, curves, polygons, surfaces, true);
}

void CSnap::Collect(const BEvent& ev, bool curves, bool polygons, bool surfaces, bool scan) {
  candCur.Reset();
  candSeg.Reset();
  candPol.Reset();
  candSurf.Reset();
  candEdg.Reset();
  const Near bh(ev, snapRes.options.SnapThresholdPix);
  const bool free = bh.IsFree();
  // The elements of one kind to test: all of them for the scan, else those
  // the kind's kept index answers (rebuilt first when the geometry changed),
  // in container order either way.
  auto nearOnes = [&](Kept& kept, const void* items, int n, const void* owner, auto item) -> const std::vector<int>& {
    near_.clear();
    if (scan) {
      for (int i = 0; i < n; ++i) near_.push_back(i);
      return near_;
    }
    if (!kept.Fits(items, n, GeomSerial(), owner)) {
      std::vector<CandTree::Item> all(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) item(i, all[static_cast<std::size_t>(i)]);
      kept.tree.Build(all);
      kept.Mark(items, n, GeomSerial(), owner);
    }
    if (free)
      kept.tree.Free(near_, bh.At(), bh.Dir(), [&](const Vec3<double>& p) { return bh.EyeDist(p); },
                     [&](const Vec3<double>& p, double h) { return bh.ReachBound(p, h); });
    else
      kept.tree.Ortho(near_, bh.At(), bh.R(), bh.A(), bh.B());
    return near_;
  };
  // An element the index cannot file (none there, or no sphere): every
  // query answers it.
  auto unfiled = [](CandTree::Item& it) { it.radius = std::numeric_limits<double>::quiet_NaN(); };

  if (curves) {
    const auto& near = nearOnes(keptCur_, curs.curs.items, curs.curs.count, &curs, [&](int i, CandTree::Item& it) {
      const Cur* c = curs.curs.items[i];
      if (!c) return unfiled(it);
      it.box = c->box;
      BBubble<double> s = c->bubble;
      if (s.axis != PAXIS_FREE) s.SetBox(c->box, PAXIS_FREE);  // as the free pass refreshes it
      it.centre = s.centre;
      it.radius = s.radius;
    });
    for (const int i : near) {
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
    const auto& near = nearOnes(keptPol_, set->pols.items, set->pols.count, set, [&](int i, CandTree::Item& it) {
      const Pol* p = set->pols.items[i];
      if (!p) return unfiled(it);
      it.box = p->box;
      it.centre = p->bubble.centre;
      it.radius = p->bubble.radius;
    });
    for (const int i : near) {
      Pol* p = set->pols.items[i];
      if (!p || !(free ? bh.Bubble(p->bubble) : bh.Box(p->box))) continue;
      if (!p->Plane()) p->Alloc2d();
      Append(candPol, i);
    }
  }

  if (surfaces) {
    const auto& near = nearOnes(keptSurf_, set->surfs.items, set->surfs.count, set, [&](int i, CandTree::Item& it) {
      Surf<double>* f = set->surfs.items[i];
      if (!f) return unfiled(it);
      it.box = f->Box();
      const BBubble<double>* s = f->BubbleDEFER(PAXIS_FREE);
      if (!s) return unfiled(it);
      it.centre = s->centre;
      it.radius = s->radius;
    });
    for (const int i : near) {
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
