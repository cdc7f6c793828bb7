/*
 * Binds a geometry pick to an object and answers questions about the polygon, edge or normal it
 * names. Object and node are held as observing links that read null once the target is gone;
 * coordinate system and geometry pick are owned copies. Validity is therefore worked out afresh on
 * demand, and code that dereferences the links relies on that test having passed. Geometry is read
 * in the object's own coordinates and taken to world through the optional coordinate system. Two
 * snap points are reduced to lists of incident polygons, and a polygon common to both becomes a
 * new pick that supplies the normals.
 */
#include "tools/framework/WrapPick.h"

#include <cmath>

#include "cells/Crc64.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"

namespace {

// A dead object and an object without polygons both come out as null, so callers need one test for
// the two.
const Polys* PolysOf(const GObj* o) { return o ? o->polys.Obj() : nullptr; }

// The polygon i of the object, or null when the object has no such slot or
// the slot is empty.
const Pol* PolAt(const GObj* o, int i) {
  const Polys* ps = PolysOf(o);
  return ps && i >= 0 && i < ps->pols.count ? ps->pols.items[i] : nullptr;
}

// Whether every corner of pol names a point of the set.
bool CornersInRange(const Polys& ps, const Pol& pol) {
  // A polygon without corners passes, since the loop finds nothing wrong; callers that index
  // corners also check the count themselves.
  const int n = PointCount(ps.pnts);
  for (int k = 0; k < pol.corners.count; ++k)
    if (pol.corners.items[k] < 0 || pol.corners.items[k] >= n) return false;
  return true;
}

// Keeps the order of first appearance, which matters because CalcSharedPol returns the first match
// in that order.
void AppendUnique(DynamicArray<int>& list, int v) {
  for (int k = 0; k < list.count; ++k)
    if (list.items[k] == v) return;
  list.Add(v, 4);
}

}  // namespace

// ---------------------------------------------------------------- WrapPick

WrapPick::WrapPick(const GeomPick<double>& g, SSlave<Wrap> w) : wrap(w) { gpick = g.Clone(); }

WrapPick::WrapPick(const GeomPick<double>& g, GObj& o) {
  snapObj = &o;
  gpick = g.Clone();
}

WrapPick::WrapPick(const WrapPick& p) { Copy(p); }

// Defined here, where the full Wrap and GObj types are included; the header only declares them.
WrapPick::~WrapPick() = default;

void WrapPick::Copy(const WrapPick& p) {
  // Copying onto itself leaves the owned parts in place instead of replacing them by clones.
  if (&p == this) return;
  wrap = p.wrap;
  snapObj = p.snapObj;
  cs = p.CloneCSys();
  gpick = p.gpick.Obj() ? p.gpick->Clone() : nullptr;
  // Taken over as it stands, not computed again: a copy of a pick whose polygon has changed is
  // just as invalid as the original.
  check = p.check;
}

// The caller owns the result. Copy and CalcSharedPol hand it straight to the cs of another pick.
CSys<double>* WrapPick::CloneCSys() const { return cs.Obj() ? new CSys<double>(*cs) : nullptr; }

// Tests the index against the count, not whether the slot is filled: a pick of an empty polygon
// slot passes while check is 0, and PolP then still returns null.
bool WrapPick::IsValidSnap() const {
  const GObj* o = snapObj.Obj();
  const GeomPick<double>* g = gpick.Obj();
  if (!o || !g) return false;
  const Polys* ps = PolysOf(o);
  // A negative index is never a slot: PolC and SurfC would read before the
  // array.
  if (g->IsPolPick() && !(ps && g->ItemI() >= 0 && g->ItemI() < ps->pols.count)) return false;
  if (g->IsESurfPick() && !(ps && g->ItemI() >= 0 && g->ItemI() < ps->surfs.count)) return false;
  // CalcCrc gives 0 for a pick that is no polygon pick, so a nonzero check makes such a pick
  // invalid.
  if (check != 0 && CalcCrc() != check) return false;
  return true;
}

// The validity test has to come first: it is what proves gpick non-null. A pick of a polygon's
// edge counts as a polygon pick too.
bool WrapPick::IsPolPick() const { return IsValidSnap() && gpick->IsPolPick(); }

bool WrapPick::IsSurfPick() const { return IsValidSnap() && gpick->IsESurfPick(); }

// Asks the geometry pick alone; the object may be dead or the index out of range.
bool WrapPick::IsEdg() const { return gpick.Obj() && gpick->IsEdgT(); }

bool WrapPick::IsEqualWrap(const SSlave<Wrap>& w) const { return wrap.Obj() == w.Obj(); }

const GObj* WrapPick::SnapObjP() const { return snapObj.Obj(); }

GObj* WrapPick::SnapObjMP() const { return snapObj.Obj(); }

const Pol* WrapPick::PolP() const { return IsPolPick() ? PolAt(snapObj.Obj(), gpick->ItemI()) : nullptr; }

const Pol* WrapPick::PolC() const { return snapObj->polys->pols.items[gpick->ItemI()]; }

const Surf<double>* WrapPick::SurfC() const { return snapObj->polys->surfs.items[gpick->ItemI()]; }

void WrapPick::SetEdgT(double t) {
  if (gpick.Obj()) gpick->SetEdgT(t);
}

// Goes by the indices and does not consult check, so an edge still yields its ends after the check
// value has stopped matching, as long as every index is in range.
bool WrapPick::CalcEdgPnt(Vec3<double>& a, Vec3<double>& b) const {
  const GeomPick<double>* g = gpick.Obj();
  if (!g || !g->IsPolEdgI()) return false;
  const Polys* ps = PolysOf(snapObj.Obj());
  const Pol* pol = PolAt(snapObj.Obj(), g->ItemI());
  if (!ps || !pol) return false;
  const int n = pol->corners.count;
  const int e = g->EdgI();
  // n is tested before it serves as the divisor below, and all corners are checked before any
  // point is read.
  if (n < 1 || e < 0 || e >= n || !CornersInRange(*ps, *pol)) return false;
  a = PointPosition(ps->pnts, pol->corners.items[e]);
  // The last edge closes the polygon: with 4 corners, edge 3 runs from corner 3 to corner (3 + 1)
  // % 4 = 0.
  b = PointPosition(ps->pnts, pol->corners.items[(e + 1) % n]);
  if (cs.Obj()) {
    // The input is a temporary copy because the result is written to the same variable.
    cs->CalcPntCsToWorld(a, Vec3<double>(a));
    cs->CalcPntCsToWorld(b, Vec3<double>(b));
  }
  return true;
}

bool WrapPick::CalcPolPlane(CSys<double>& out) const {
  if (!IsPolPick()) return false;
  const Polys* ps = PolysOf(snapObj.Obj());
  const Pol* pol = PolAt(snapObj.Obj(), gpick->ItemI());
  // With two corners the last would be the second again, leaving no three distinct corners for a
  // plane.
  if (!ps || !pol || pol->corners.count < 3 || !CornersInRange(*ps, *pol)) return false;
  Vec3<double> a = PointPosition(ps->pnts, pol->corners.items[0]);
  Vec3<double> b = PointPosition(ps->pnts, pol->corners.items[1]);
  // Corner 0 and its two neighbours span the plane: for four corners these are corners 0, 1 and 3.
  Vec3<double> c = PointPosition(ps->pnts, pol->corners.items[pol->corners.count - 1]);
  if (cs.Obj()) {
    cs->CalcPntCsToWorld(a, Vec3<double>(a));
    cs->CalcPntCsToWorld(b, Vec3<double>(b));
    cs->CalcPntCsToWorld(c, Vec3<double>(c));
  }
  // Built aside, so that out keeps its value when the frame is degenerate.
  CSys<double> plane;
  if (!plane.AllocPol(a, b, c)) return false;
  out = plane;
  return true;
}

bool WrapPick::CalcLocalNorm(Vec3<double>& n) const {
  if (!IsPolPick()) return false;
  const Polys* ps = PolysOf(snapObj.Obj());
  const Pol* pol = PolAt(snapObj.Obj(), gpick->ItemI());
  // A non-null pol implies a non-null ps, so testing pol first is enough before the dereference.
  if (!pol || !CornersInRange(*ps, *pol)) return false;
  Vec3<double> out;
  if (!CalcSurfNormFnc<double>(ps->pnts, pol->corners, out, 0.001)) return false;
  n = out;
  return true;
}

bool WrapPick::CalcNorm(Vec3<double>& n) const {
  Vec3<double> local;
  if (!CalcLocalNorm(local)) return false;
  if (cs.Obj())
    cs->CalcVectorCsToWorld(n, local);
  else
    n = local;
  return true;
}

std::uint64_t WrapPick::CalcCrc() const {
  const GeomPick<double>* g = gpick.Obj();
  // Asks the geometry pick directly. The member IsPolPick runs IsValidSnap, which calls back here
  // when check is set, and would never end.
  if (!g || !g->IsPolPick()) return 0;
  const Pol* pol = PolAt(snapObj.Obj(), g->ItemI());
  if (!pol) return 0;
  auto feed = [](std::uint64_t reg, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Split by shifts, so the byte order does not depend on the machine: 258 gives 2, 1, 0, 0.
    const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return Crc64Update(reg, bytes, 4);
  };
  // The index goes in first, then the corners in order. Point positions are left out, so moving a
  // point keeps the value.
  std::uint64_t reg = feed(kCrc64Init, g->ItemI());
  for (int k = 0; k < pol->corners.count; ++k) reg = feed(reg, pol->corners.items[k]);
  return Crc64Final(reg);
}

// ----------------------------------------------------------- WrapEventPick

WrapEventPick::WrapEventPick(f_SnapMask kind, const Vec3<double>& p, const Vec3<double>& n, double vd, double cd,
                             WrapPick* pick)
    : mask(kind), point(p), normal(n), vptDist(vd), camDist(cd) {
  wpick = pick;
}

WrapEventPick::WrapEventPick(const WrapEventPick& src)
    : EventPick<double>(),
      mask(src.mask),
      point(src.point),
      normal(src.normal),
      vptDist(src.vptDist),
      camDist(src.camDist) {
  wpick = src.wpick.Obj() ? src.wpick->Clone() : nullptr;
}

bool WrapEventPick::IsPickValid() const { return wpick.Obj() && wpick->IsValidSnap(); }

// Non-null does not mean valid: the object behind the pick may be gone. Test IsPickValid before
// using its indices.
GeomPick<double>* WrapEventPick::GPick() const { return wpick.Obj() ? wpick->gpick.Obj() : nullptr; }

WrapPick* WrapEventPick::CalcSharedPol(const WrapEventPick& other) const {
  if (!IsPickValid() || !other.IsPickValid()) return nullptr;
  const WrapPick& mine = *wpick;
  const WrapPick& theirs = *other.wpick;
  // Indices can be compared only within one object; both links are live here, so two nulls cannot
  // match.
  if (mine.SnapObjP() != theirs.SnapObjP()) return nullptr;
  const GeomPick<double>& g = *mine.gpick;
  const GeomPick<double>& h = *theirs.gpick;
  // Needs no topology. The clone keeps this point's edge, edge parameter and check value.
  if (g.IsPolPick() && h.IsPolPick() && g.ItemI() == h.ItemI()) return mine.Clone();

  GObj* obj = mine.SnapObjMP();
  Polys* ps = obj->polys.Obj();
  if (!ps) return nullptr;
  // The topology is current while it holds one list per point.
  if (ps->polTopo.pntPol.count != PointCount(ps->pnts)) ps->polTopo.AllocPntPolI();

  auto listOf = [ps](const GeomPick<double>& p, DynamicArray<int>& list) {
    if (p.IsPntPick()) {
      // A point's list holds the polygons around it, not the point index.
      ps->polTopo.PntIncidPolys(p.ItemI(), list);
      return;
    }
    // The picked polygon goes in before its neighbours and so wins over them. For edge 0 of
    // polygon 0 and edge 0 of polygon 1 on a common edge, the lists are {0, 1} and {1, 0}: the
    // result is 0, and 1 when the roles are swapped.
    list.Add(p.ItemI(), 4);
    if (p.IsPolEdgI()) {
      DynamicArray<int> around;
      PE e;
      e.pol = p.ItemI();
      e.edg = p.EdgI();
      ps->polTopo.PolEdgIncidPolys(e, around);
      for (int k = 0; k < around.count; ++k) AppendUnique(list, around.items[k]);
    }
  };
  DynamicArray<int> a, b;
  listOf(g, a);
  listOf(h, b);
  for (int i = 0; i < a.count; ++i) {
    for (int j = 0; j < b.count; ++j) {
      if (a.items[i] != b.items[j]) continue;
      const int pol = a.items[i];
      if (pol < 0 || pol >= ps->pols.count || !ps->pols.items[pol]) continue;
      // A plain face pick: edge -1 and no edge parameter. The new wrapper's check stays 0, so its
      // contents are not verified later.
      PolPick<double> face(pol, 0, -1, -1, GeomPick<double>::kUnsetT);
      auto* out = new WrapPick(face, mine.wrap);
      out->snapObj = mine.snapObj;
      out->cs = mine.CloneCSys();
      return out;
    }
  }
  return nullptr;
}

bool WrapEventPick::CalcSharedPolNorm(Vec3<double>& n, const EventPick<double>& other) const {
  const auto* o = dynamic_cast<const WrapEventPick*>(&other);
  if (!o) return false;
  SObject<WrapPick> shared;
  shared = CalcSharedPol(*o);
  return shared.Obj() && shared->IsPolPick() && shared->CalcNorm(n);
}

bool WrapEventPick::CalcSharedEdgNorm(Vec3<double>& n, const EventPick<double>& first,
                                      const EventPick<double>& second) const {
  const auto* f = dynamic_cast<const WrapEventPick*>(&first);
  const auto* s = dynamic_cast<const WrapEventPick*>(&second);
  // The validity test precedes GPick, whose result is dereferenced at once.
  if (!f || !s || !IsPickValid() || !GPick()->IsEdgI() || !f->IsPickValid() || !s->IsPickValid()) return false;
  SObject<WrapPick> a, b;
  a = CalcSharedPol(*f);
  b = CalcSharedPol(*s);
  Vec3<double> na, nb;
  if (!a.Obj() || !b.Obj() || !a->CalcLocalNorm(na) || !b->CalcLocalNorm(nb)) return false;
  // |na + nb| = 2 cos(theta / 2) for unit normals: the bisector divided by
  // cos(theta / 2) is 2 (na + nb) / |na + nb|^2.
  const Vec3<double> sum = na + nb;
  const double len = sum.Len();
  const double cosHalf = len / 2.0;
  // Opposite normals sum to length 0 and fail here; the negated comparison also turns away NaN.
  if (!(cosHalf > 1e-12) || !std::isfinite(cosHalf)) return false;
  // At 90 degrees, (0,0,1) and (0,1,0) sum to (0,1,1) with length 1.414; cosHalf is 0.707, the
  // divisor 1, and (0,1,1) projects to 1 on both normals.
  const Vec3<double> local = sum * (1.0 / (len * cosHalf));
  const WrapPick& fp = *f->wpick;
  if (fp.cs.Obj())
    fp.cs->CalcVectorCsToWorld(n, local);
  else
    n = local;
  return true;
}

const char* WrapEventPick::KindLabel(f_SnapMask kind) {
  static constexpr struct {
    f_SnapMask bit;
    const char* label;
  } kLabels[] = {{SnapMask_Crossing, "int"}, {SnapMask_Perp, "perp"}, {SnapMask_Division, "rul"},
                 {0x10000, "pivot"},         {SnapMask_Centre, "cent"}, {0x8000, "pnt"},
                 {0x4000, "edg"},            {0x1000, "pol"}};
  // Table order is the priority: 0x8000 | 0x4000 gives "pnt", as that row comes before "edg".
  for (const auto& l : kLabels)
    if (kind & l.bit) return l.label;
  return nullptr;
}

void WrapEventPick::Draw(BaseViewport<double>& base) const {
  auto* vp = dynamic_cast<Viewport*>(&base);
  const char* label = KindLabel(mask);
  if (!vp || !label) return;
  Vec2<int> at = vp->CalcPntWorldToPix(point);
  // Six pixels above: pixel y grows downwards on a viewport that knows its
  // box, upwards otherwise.
  at.y += vp->vptBox.isSet ? -6 : 6;
  vp->DRAW_TEXT_PIX(at, label, 5, CAGE_CXY0);
  // Tests the mask, not the label: a crossing that is also a perpendicular foot is labelled "int"
  // and still gets the edge line instead of the cross.
  if (mask & SnapMask_Perp) {
    DrawPerp(base);
    return;
  }
  vp->DRAW_CROSS_SCR(point, 6, 5);
}

void WrapEventPick::DrawPerp(BaseViewport<double>& vp) const {
  Vec3<double> a, b;
  // Needs both an edge parameter and an edge index with valid points; lacking either, nothing is
  // drawn.
  if (wpick.Obj() && wpick->IsEdg() && wpick->CalcEdgPnt(a, b)) vp.DRAW_LINE(a, b, 5);
}
