/*
 * Builds a rail from picked edges and turns it into sweep input: oriented segments plus one radius
 * and angle per vertex. An accepted pick becomes a link of chain, whose start and end refer to
 * entries in vertices, and the vertices' handles are listed in the zone's hnds. The enabled flag
 * of those handles is shared state: RefreshPlacement sets it from the tool's placement, and
 * ExportRadAng reads it to decide which radii count. After a change of placement, RefreshPlacement
 * therefore has to run before radii are exported.
 */
#include "tools/framework/ProfileZone.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/IhEdgT.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/legacy/ProfileHPick.h"

namespace {

constexpr double kMinTurn = 0.017453292519943295;  // 1 degree: a joint below it runs straight on
constexpr e_Col kZoneCol = 1;

// The cast gives null for a null vertex as well as for one of another class, so callers need a
// single null test.
Hnd* VertexHnd(PosHPick* v) {
  auto* p = dynamic_cast<ProfileHPick*>(v);
  return p ? p->hnd.Obj() : nullptr;
}

void EnableVertex(const SSlave<PosHPick>& v, bool on) {
  if (Hnd* h = VertexHnd(v.Obj())) h->SetEnabled(on);
}

// The unit direction a principal view looks along: +x, +y, +z, -x, -y, -z.
Vec3<double> AxisDir(e_PAxis axis) {
  // Axis 4 gives s = -1 and 4 % 3 = 1, hence -y. Callers must rule out values outside 0 to 5
  // first: 6 would come out as -x.
  const double s = axis >= 3 ? -1.0 : 1.0;
  switch (axis % 3) {
    case 0: return Vec3<double>(s, 0, 0);
    case 1: return Vec3<double>(0, s, 0);
    default: return Vec3<double>(0, 0, s);
  }
}

}  // namespace

ZARVO_CELL_NO_FACTORY(ProfileZone)

ProfileZone::ProfileZone(EditTool& t, const GeomPick<double>& p, Tag& kind) : Zone(t), valueKind(kind) {
  // A refused pick leaves the chain empty and its result is dropped here, so a caller has to look
  // at chain.count.
  ProfileZone::AddPick(p);
}

ProfileZone::~ProfileZone() {
  // Links observe the vertices; both go before the zone's handle lists.
  chain.Reset();
  // Left to the implicit member destruction, vertices would go before chain, since it is declared
  // after it.
  vertices.Reset();
}

int ProfileZone::AddPick(const GeomPick<double>& p) {
  const GObj* g = GObjC();
  const BaseSegment<double>* seg = g ? g->PickSeg(p) : nullptr;
  if (!seg) return -1;
  const int n = hnds.count;
  int r = -1;
  {
    // The prototype has a block of its own so that it and its handle are gone before the loop
    // below looks for emptied observers.
    const ProfileHPick proto(*this, p, Vec3<double>(), valueKind);
    r = ChainHPick::AddEdgPickToChain(chain, vertices, proto, *seg, p);
  }
  // Vertices made but not kept took their handles with them; drop their
  // observers from the zone (the tool drops its own when it cleans up).
  int k = n;
  // Live observers move down over dead ones in their old order. With n = 2 and new entries live,
  // dead, live, slots 2 and 3 hold the live ones and k ends at 4.
  for (int i = n; i < hnds.count; ++i) {
    if (hnds.items[i] && hnds.items[i]->Obj()) {
      hnds.items[k++] = hnds.items[i];
    } else {
      delete hnds.items[i];
    }
  }
  hnds.count = k;
  // A new link can turn a former rail end into an inner joint, so the enabled flags are set again.
  RefreshPlacement();
  return r;
}

bool ProfileZone::AddProfile(ProfileZone&) { return false; }

void ProfileZone::Refresh() {
  for (int i = 0; i < vertices.count; ++i) {
    if (vertices.items[i]) vertices.items[i]->Refresh();
  }
  Zone::Refresh();
}

// Nothing is taken out of the chain here; 0 tells the caller to drop the zone as a whole.
int ProfileZone::RemPick(const GeomPick<double>& p) {
  e_Bool unused = -1;
  return CalcPickUsability(p, unused) == PickUsability_InZone ? 0 : -1;
}

// The match is by edge, so a pick at another parameter of a chained edge still counts as in the
// zone. The verdict argument is left untouched.
e_PickUsability ProfileZone::CalcPickUsability(const GeomPick<double>& p, e_Bool&) {
  const GObj* g = GObjC();
  if (!g) return PickUsability_Free;
  for (int i = 0; i < chain.count; ++i) {
    const ChainHPick* link = chain.items[i];
    if (link && link->pick.Obj() && g->IsEqualPickEdg(*link->pick, p)) return PickUsability_InZone;
  }
  return PickUsability_Free;
}

bool ProfileZone::ExportPicks(Container<GeomPick<double>>& out) const {
  for (int i = 0; i < chain.count; ++i) {
    const ChainHPick* link = chain.items[i];
    if (link && link->pick.Obj())
      out.items = MoveItemToCont(out.items, out.count, out.capacity, link->pick->Clone(), chain.count);
  }
  return true;
}

// Segments are written whole, one after another, so the point at a joint appears twice: three
// chained lines give 6 points, not 4.
bool ProfileZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  Container<BaseSegment<double>> rail;
  ChainHPick::ExportRailNSeg(rail, chain);
  const int before = out.count;
  for (int i = 0; i < rail.count; ++i) {
    const BaseSegment<double>* s = rail.items[i];
    if (!s) continue;
    for (int j = 0; j < s->Count(); ++j) {
      Vec3<double> p;
      s->CalcCp(p, j);
      out.Add(p, s->Count());
    }
  }
  return out.count > before;
}

void ProfileZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  const GObj* g = GObjC();
  if (!g) return;
  for (int i = 0; i < chain.count; ++i) {
    const ChainHPick* link = chain.items[i];
    if (link && link->pick.Obj()) vp.DRAW_PICKSEG(*g, *link->pick, kZoneCol);
  }
}

void ProfileZone::RefreshPlacement() {
  if (chain.count == 0) return;
  const auto* pt = dynamic_cast<const ProfileTool*>(&tool);
  const e_ProfHndPlace place = pt ? pt->Placement() : ProfHndPlace_All;
  if (place == ProfHndPlace_All) {
    for (int i = 0; i < vertices.count; ++i) {
      if (Hnd* h = VertexHnd(vertices.items[i])) h->Enable();
    }
  } else if (place == ProfHndPlace_Corners) {
    Container<BaseSegment<double>> rail;
    ChainHPick::ExportRailNSeg(rail, chain);
    // Joint j is read from segments j and j + 1 and written to link j, which fits only while each
    // link gave one segment. On a mismatch the handles keep their state.
    if (rail.count != chain.count || chain.count < 2) return;
    for (int j = 0; j + 1 < chain.count; ++j) {
      BRay<double> a;
      BRay<double> b;
      rail.items[j]->CalcTan(a, rail.items[j]->EndT());
      rail.items[j + 1]->CalcTan(b, rail.items[j + 1]->StartT());
      // A 5-degree joint gives about 0.087, above the limit of 0.0175, and stays on; a straight
      // one gives 0 and goes off. The negated range below also keeps the handle on for a NaN.
      const double turn = a.dir.Angle(b.dir);
      // A zero tangent has no turn to measure: the joint keeps its handle.
      EnableVertex(chain.items[j]->end, !(turn >= 0 && turn < kMinTurn));
    }
  } else if (place == ProfHndPlace_RailEnds) {
    // All go off first, so that a vertex that was a rail end before the chain grew does not stay
    // on.
    for (int i = 0; i < vertices.count; ++i) {
      if (Hnd* h = VertexHnd(vertices.items[i])) h->Disable();
    }
    EnableVertex(chain.items[0]->start, true);
    if (!ChainHPick::IsClosed(chain)) EnableVertex(chain.items[chain.count - 1]->end, true);
  }
}

bool ProfileZone::ExportRailNSeg(Container<BaseSegment<double>>& rail, e_PAxis axis) const {
  // Segments already in rail are not part of this chain and must not be turned, so the start of
  // the new ones is remembered.
  const int first = rail.count;
  if (!ChainHPick::ExportRailNSeg(rail, chain)) return false;
  if (axis > 5 || axis < 0) return true;
  const ChainHPick* link0 = chain.items[0];
  const GObj* g = GObjC();
  if (!link0 || !link0->pick.Obj() || !link0->pick->IsSurfEdgI() || !g || !g->polys.Obj()) return true;
  const Polys& ps = *g->polys;
  const BaseSegment<double>& r0 = *rail.items[first];
  if (r0.Count() < 1) return true;
  const Vec3<double> d = AxisDir(axis);
  DynamicArray<SIEO> cands;
  // The first segment alone decides the direction for the whole rail: its end points find the
  // surfaces at that edge, and the one best aligned with the view supplies the outward side.
  ps.surfTopo.TwoPntIncidNurbs(r0.Pnt(0), r0.Pnt(r0.Count() - 1), cands);
  const SIEO best = Surf<double>::FindMostAlignedSurfI(d, ps.surfs, cands);
  if (!best.IsSet() || best.surf >= ps.surfs.count || !ps.surfs.items[best.surf]) return true;
  const Surf<double>& s = *ps.surfs.items[best.surf];
  const int o = s.CalcOrient(best.ih);
  const e_CwAcw orient = o < 0 ? CwAcw_None : static_cast<e_CwAcw>(o);
  IhEdgT<double> at;
  at.ih = best.ih;
  at.edg = best.edg;
  at.t = best.dir == 0 ? r0.StartT() : r0.EndT();
  BRay<double> perp;
  if (!s.CalcEdgPerpOut(perp, orient, at)) return true;
  BRay<double> tan;
  r0.CalcTan(tan, r0.StartT());
  Vec3<double> n;
  n.Cross(tan.dir, d);  // d x t
  // A view along the tangent gives no side to compare: the rail stays.
  if (!n.Normalize()) return true;
  const double a = n.Angle(perp.dir);
  // For d = +z and t = +x, d x t is +y; with the outward side at -y the angle is 180 degrees, so
  // the rail is turned. Segments are reversed in themselves too: a single one then starts at its
  // former end.
  if (a > std::numbers::pi / 2) ReverseArrayRecur(rail.items + first, rail.count - first);
  return true;
}

bool ProfileZone::ExportRadAng(VectorArray<Vec2<double>, double>& out) const {
  if (chain.count == 0) return false;
  const auto pair = [](PosHPick* v) {
    const auto* p = dynamic_cast<const ProfileHPick*>(v);
    if (!p) return Vec2<double>(0, 0);
    const Hnd* h = p->hnd.Obj();
    // A disabled handle overrides the stored radius: a vertex holding 9 reads 0 and is filled in
    // below, where its own angle is replaced as well.
    return Vec2<double>(h && h->enabled ? p->Radius() : 0.0, p->Angle());
  };
  const int base = out.count;
  out.Add(pair(chain.items[0]->start.Obj()), chain.count + 1);
  for (int i = 0; i < chain.count; ++i) out.Add(pair(chain.items[i]->end.Obj()), chain.count + 1);
  const int n = out.count - base;
  if (n < 2) return true;
  // Taken after the last Add, since adding may move the array.
  Vec2<double>* v = out.items + base;
  int cur = 0;
  while (cur < n - 1) {
    int next = cur + 1;
    while (next < n && v[next].x == 0) ++next;
    // A zero at cur can only be the first vertex, because later values of cur were found by the
    // search for a non-zero radius. If next reaches n, the last radius is zero.
    if (v[cur].x == 0 || next >= n) {
      out.count = base;
      return false;
    }
    const int g = next - cur;
    // Between (1, 10) at cur = 0 and (3, 40) at next = 3, g is 3: k = 1 gives (5/3, 20) and k = 2
    // gives (7/3, 30). The weight goes by vertex number, not by length along the rail.
    for (int k = 1; k < g; ++k) v[cur + k] = v[cur] + (v[next] - v[cur]) * (static_cast<double>(k) / g);
    cur = next;
  }
  return true;
}
