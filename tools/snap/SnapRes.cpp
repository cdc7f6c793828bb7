/*
 * Gathers candidate points near the cursor, keeps track of the best one, and records which piece
 * of geometry each point came from. For one event the work plane and constraint are set first,
 * points are then offered with AddSnapPoint, and the index it returns is handed to a SetGeomSnap
 * method that attaches a pick. The snap queries read the pick and flags of the best point. A best
 * point can also be copied into the projection memory, which outlives Reset and may move the ruler
 * base.
 */
#include "tools/snap/SnapRes.h"

#include <cmath>
#include <cstring>

#include "foundation/math/PAxis.h"
#include "options/OptLeg.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/Constr.h"
#include "tools/snap/PntPick.h"
#include "tools/snap/Ucs.h"

namespace {

constexpr double kUnset = GeomPick<double>::kUnsetT;

}  // namespace

// ---------------------------------------------------------------- SnapPnt

SnapPnt::SnapPnt(const Vec3<double>& p, double d, const DynamicArray<int>* rayIndices) : pos(p), dist(d) {
  if (rayIndices) rays = *rayIndices;
}

// The pick is duplicated through Clone, which keeps its class, so a remembered point does not
// depend on the pick of the point it was copied from.
SnapPnt::SnapPnt(const SnapPnt& src) : pos(src.pos), dist(src.dist), flags(src.flags), rays(src.rays) {
  if (src.pick.Obj()) pick = src.pick->Clone();
}

SnapPnt::~SnapPnt() = default;

// Positions must match exactly, but picks are compared only when both points have one. A point
// without a pick therefore equals any point at its position, so equality is not transitive: two
// points with different picks may both equal a third that has none.
bool SnapPnt::operator==(const SnapPnt& o) const {
  if (!(pos == o.pos)) return false;
  if (pick.Obj() && o.pick.Obj()) return pick->IsEqualType(*o.pick);
  return true;
}

// ---------------------------------------------------------------- SnapRes

SnapRes::SnapRes(SNAP_OPTIONS& opt) : options(opt) {}

SnapRes::~SnapRes() = default;

// Clears what belongs to one round of snapping. The projection memory and the ruler base are left
// as they are. The best index has to go with the points, or it would name a point of the next
// round.
void SnapRes::Reset() {
  ucs = static_cast<const Ucs*>(nullptr);
  ucsInUse = false;
  constr = nullptr;
  pivot.ResetObj();
  constrRay.ResetObj();
  snapPnts.Reset();
  best.value = -1;
  comment[0] = '\0';
}

// Replaces the plane, constraint, pivot and ray but leaves the collected points and the best index
// alone; Reset clears those. The pivot and ray stay null when there is no constraint or it
// supplies none.
void SnapRes::InitializeWorkplane(const BEvent& ev, SSlave<Ucs>& plane, bool inUse, const Constr* c) {
  if (ucs.Obj() != plane.Obj()) ucs = plane;
  ucsInUse = inUse && ucs.Obj() != nullptr;
  constr = c;
  pivot.ResetObj();
  constrRay.ResetObj();
  if (!c) return;
  if (c->IsPivot()) {
    if (const Vec3<double>* p = c->Pivot()) pivot = new Vec3<double>(*p);
  }
  const bool ctrl = (ev.flags & BEvent::kFlagConstrain) != 0;
  // The constraint receives the plane's axes whenever a plane is set, even if inUse is false.
  const Ucs* u = ucs.Obj();
  // The ray lives in a buffer of the constraint's class: copy it at once.
  if (const BRay<double>* r = c->CalcRay(ev.EventRay(), ctrl, u ? &u->csys : nullptr))
    constrRay = new BRay<double>(*r);
}

// Returns the index of a stored point, -1 for a rejected one, and -2 for one within reach that is
// not stored. In a principal view SnapOcclude gives -1 and hides nothing. The stored distance also
// depends on the view: squared distance from the cursor in a principal view, squared distance from
// the camera in a free one, where the point nearest the eye becomes best.
Index SnapRes::AddSnapPoint(const BEvent& ev, const Vec3<double>& p, e_SnapStore store,
                            const DynamicArray<int>* rayIndices) {
  // A point that is not finite would become a best point nothing can use.
  if (!p.IsFinite()) return Index(-1);
  const double r = ev.PixSize() * options.SnapThresholdPix;
  // Distances stay squared throughout. With a pixel size of 0.5 and a threshold of 10 pixels, r is
  // 5 and reach 25: an offset of (3, 3) gives 18 and passes, while (3, 4) gives 25 and fails
  // because the test is strict.
  const double reach = r * r;
  const BRay<double> eye = ev.EventRay();
  const int axis = ev.PAxis();

  if (!IsFreeAxis(axis)) {
    const int x = xpaxis[axis % 3], y = ypaxis[axis % 3], z = axis % 3;
    const Vec3<double>& at = eye.origin;
    // Only the two coordinates across the view count, so depth never rejects a point here.
    const double dx = at[x] - p[x], dy = at[y] - p[y];
    const double d = dx * dx + dy * dy;
    if (!(reach > d)) return Index(-1);
    if (store == SnapTest) return Index(-2);
    if (store != SnapKeep) return Index(-1);
    Vec3<double> q = p;
    // With a plane in use the stored point takes the event's depth instead of its own.
    if (IsUcsInUse()) q[z] = at[z];
    const int i = snapPnts.count;
    snapPnts.items = MoveItemToCont(snapPnts.items, snapPnts.count, snapPnts.capacity, new SnapPnt(q, d, rayIndices), 4);
    // On equal distance the newer point wins.
    if (best.value < 0 || d <= snapPnts.items[best.value]->dist) best.value = i;
    return Index(i);
  }

  if (IsUcsInUse()) {
    const CSys<double>& cs = ucs->csys;
    const double kk = cs.K.Dot(cs.K);
    // The height of p above the plane, measured in lengths of K. A zero K gives height 0, so
    // nothing is rejected for being off the plane.
    const double s = kk != 0.0 ? (p - cs.origin).Dot(cs.K) / kk : 0.0;
    if (std::fabs(s) > 0.01 * ev.PixSize()) return Index(-1);
  }
  const Viewport* vp = ev.Vpt();
  const Vec3<double> o = eye.origin;
  const Vec3<double> c = vp ? vp->CamRay().origin : o;
  const Vec3<double> n = vp ? vp->CSysC().K : eye.dir;
  // The line of sight through p, met with the plane through the cursor
  // across the view. Without a viewport the camera sits on the cursor, where
  // every line of sight meets that plane: the sight lines run along the view
  // instead, so the distance is the one from the eye ray.
  const Vec3<double> u = vp ? (p - c).Unit() : n;
  const double un = u.Dot(n);
  // For a camera at (0, 0, 10), a cursor at (0, 0, 5) and a view along z, the point (2, 0, 0) is
  // seen at (1, 0, 5), so d is 1 and not 4. A line of sight parallel to the plane never meets it,
  // and p itself is used.
  const Vec3<double> q = un != 0.0 ? p + u * (n.Dot(o - p) / un) : p;
  const double d = (o - q).LenSq();
  if (!(reach > d)) return Index(-1);
  if (store == SnapTest) return Index(-2);
  const double e = (p - c).LenSq();
  if (store == SnapKeep) {
    const int i = snapPnts.count;
    snapPnts.items = MoveItemToCont(snapPnts.items, snapPnts.count, snapPnts.capacity, new SnapPnt(p, e, rayIndices), 4);
    // On equal distance the older point stays.
    if (best.value < 0 || e < snapPnts.items[best.value]->dist) best.value = i;
    return Index(i);
  }
  if (store == SnapOcclude) {
    // Only points stored before this call are marked, and they keep their place in the list. With
    // e = 100 and reach = 25, a point at squared distance 126 is marked and one at 125 is not.
    for (int k = 0; k < snapPnts.count; ++k)
      if (snapPnts.items[k]->dist > e + reach) snapPnts.items[k]->flags |= SnapPnt::kHidden;
  }
  return Index(-2);
}

// ------------------------------------------------------------------ picks

SnapPnt* SnapRes::At(const Index& i) const {
  // The codes -1 and -2 from AddSnapPoint yield null here, so its result can go straight to a
  // SetGeomSnap method, which then returns false.
  return i.value >= 0 && i.value < snapPnts.count ? snapPnts.items[i.value] : nullptr;
}

// Takes over the pick in either case: it is deleted when the index names no point. Callers test
// the index first to avoid building a pick for nothing.
bool SnapRes::Attach(const Index& i, GeomPick<double>* pick) {
  SnapPnt* s = At(i);
  if (!s) {
    delete pick;
    return false;
  }
  s->pick = pick;
  return true;
}

bool SnapRes::SetGeomSnapPnt(const Index& i, int pnt) { return At(i) && Attach(i, new PntPick<double>(pnt)); }

bool SnapRes::SetGeomSnapCur(const Index& i, int cur, int seg, int segPnt, double t) {
  return At(i) && Attach(i, new CurPick<double>(cur, seg, segPnt, t));
}

// An unset t makes this a pick of corner edg, passed as edge point 0; any other t picks a place
// along the edge and passes -1.
bool SnapRes::SetGeomSnapPol(const Index& i, int pol, int edg, double t) {
  return At(i) && Attach(i, new PolPick<double>(pol, 0, edg, t == kUnset ? 0 : -1, t));
}

bool SnapRes::SetGeomSnapPol(const Index& i, int pol, const Vec3<double>& facePnt) {
  if (!At(i)) return false;
  auto* pick = new PolPick<double>(pol, -1, -1, -1, kUnset);
  pick->foot = facePnt;
  return Attach(i, pick);
}

bool SnapRes::SetGeomSnapObj(const Index& i, int pol, int edg, double t, int obj) {
  return At(i) && Attach(i, new PolObjPick<double>(pol, 0, edg, -1, t, obj));
}

bool SnapRes::SetGeomSnapObj(const Index& i, int pol, const Vec3<double>& facePnt, int obj) {
  if (!At(i)) return false;
  auto* pick = new PolObjPick<double>(pol, -1, -1, -1, kUnset, obj);
  pick->foot = facePnt;
  return Attach(i, pick);
}

bool SnapRes::SetGeomSnapSurf(const Index& i, int surf, const Vec3<double>& foot) {
  if (!At(i)) return false;
  auto* pick = new FSurPick<double>();
  pick->item = surf;
  pick->foot = foot;
  return Attach(i, pick);
}

bool SnapRes::SetGeomSnapSurf(const Index& i, int surf, const Vec2<double>& uv) {
  if (!At(i)) return false;
  auto* pick = new GSurPick<double>();
  pick->item = surf;
  pick->u = uv.x;
  pick->v = uv.y;
  return Attach(i, pick);
}

bool SnapRes::SetGeomSnapSurf(const Index& i, int surf, int ih, int edg, double t) {
  return At(i) && Attach(i, new ESurPick<double>(surf, ih, edg, -1, t));
}

// The type of the last argument alone separates this from the overload above: 0 names an edge
// point, 0.0 a parameter along the edge.
bool SnapRes::SetGeomSnapSurf(const Index& i, int surf, int ih, int edg, int edgPnt) {
  return At(i) && Attach(i, new ESurPick<double>(surf, ih, edg, edgPnt, kUnset));
}

bool SnapRes::SetGeomSnapSurfIsoU(const Index& i, int surf, int iso, double u, double v) {
  if (!At(i)) return false;
  auto* pick = new GSurPick<double>();
  pick->item = surf;
  pick->isoU = iso;
  pick->u = u;
  pick->v = v;
  return Attach(i, pick);
}

bool SnapRes::SetGeomSnapSurfIsoV(const Index& i, int surf, int iso, double u, double v) {
  if (!At(i)) return false;
  auto* pick = new GSurPick<double>();
  pick->item = surf;
  pick->isoV = iso;
  pick->u = u;
  pick->v = v;
  return Attach(i, pick);
}

bool SnapRes::SetGeomSnapSurfCP(const Index& i, int surf, int cpU, int cpV) {
  if (!At(i)) return false;
  auto* pick = new GSurPick<double>();
  pick->item = surf;
  pick->cpU = cpU;
  pick->cpV = cpV;
  return Attach(i, pick);
}

// ------------------------------------------------------ the best point

const SnapPnt* SnapRes::BestPnt() const { return At(best); }

SnapPnt* SnapRes::BestPntM() { return At(best); }

namespace {

const GeomPick<double>* PickOf(const SnapPnt* s) { return s ? s->pick.Obj() : nullptr; }

}  // namespace

bool SnapRes::IsCurSnap() const {
  const GeomPick<double>* g = PickOf(BestPnt());
  return g && g->IsCurPick();
}

bool SnapRes::IsPolSnap() const {
  const GeomPick<double>* g = PickOf(BestPnt());
  return g && g->IsPolPick();
}

bool SnapRes::IsSurfSnap() const {
  const GeomPick<double>* g = PickOf(BestPnt());
  return g && g->IsESurfPick();
}

bool SnapRes::IsCurSegSnap() const {
  const GeomPick<double>* g = PickOf(BestPnt());
  return g && g->IsCurSegT();
}

bool SnapRes::IsPolEdgSnap() const {
  const GeomPick<double>* g = PickOf(BestPnt());
  return g && g->IsPolEdgI();
}

bool SnapRes::IsSurfEdgSnap() const {
  const GeomPick<double>* g = PickOf(BestPnt());
  return g && g->IsSurfEdgI();
}

// The ruler flag alone is not enough; the best point must also carry a pick.
bool SnapRes::IsGeomRulerSnap() const {
  const SnapPnt* b = BestPnt();
  return b && b->pick.Obj() && (b->flags & SnapPnt::kRuler) != 0;
}

// Answers for point i, yet is false whenever there is no best point, even if i has a matching
// pick. The two queries below behave the same way.
bool SnapRes::IsCurSegSnap(const Index& i) const {
  const GeomPick<double>* g = BestPnt() ? PickOf(At(i)) : nullptr;
  return g && g->IsCurSegT();
}

bool SnapRes::IsPolEdgSnap(const Index& i) const {
  const GeomPick<double>* g = BestPnt() ? PickOf(At(i)) : nullptr;
  return g && g->IsPolEdgI();
}

bool SnapRes::IsSurfEdgSnap(const Index& i) const {
  const GeomPick<double>* g = BestPnt() ? PickOf(At(i)) : nullptr;
  return g && g->IsSurfEdgI();
}

// ------------------------------------------------- projection memory

void SnapRes::StoreBestSnapAsProjPnt() {
  const SnapPnt* b = BestPnt();
  // A point the ruler itself placed does not become the base, since later steps would then be
  // counted from it.
  const bool setRulerBase = options.SnapOnLeg && options.SnapRuler && b && !(b->flags & SnapPnt::kRuler);
  // Switching off either option empties the memory at the next call, and the ruler base then stays
  // where it was.
  if (!options.SnapOnLeg || !options.SnapProj) {
    projPnts.Reset();
    return;
  }
  if (!b) return;
  if (b->pick.Obj() || (b->flags & SnapPnt::kProjAny)) AddUniqueProjPnt(*b, setRulerBase);
}

// The memory is a queue with the oldest point first. With a limit of 3 and three points held, a
// fourth new one drops item 0. A duplicate changes nothing, not even the ruler base.
bool SnapRes::AddUniqueProjPnt(const SnapPnt& pnt, bool setRulerBase) {
  for (int k = 0; k < projPnts.count; ++k)
    if (*projPnts.items[k] == pnt) return false;
  projPnts.items = MoveItemToCont(projPnts.items, projPnts.count, projPnts.capacity, new SnapPnt(pnt), 4);
  // A limit below 1 is raised in the shared options themselves, so the point just added survives
  // the trimming.
  if (options.SnapProjCount < 1) options.SnapProjCount = 1;
  while (projPnts.count > options.SnapProjCount) DeleteItemInCont(projPnts.items, projPnts.count, 0);
  if (setRulerBase) rulerBase = pnt.pos;
  return true;
}

// ------------------------------------------------------------ comment

void SnapRes::SetSnapComment(const char* text) {
  if (!text) text = "";
  std::strncpy(comment, text, sizeof comment - 1);
  // strncpy writes no terminator when the text fills the space, so the last byte is set here and
  // longer text is cut.
  comment[sizeof comment - 1] = '\0';
}

