/*
 * Keeps the lists that tie cut points and cut edges to a polygon set, and drives the cutting of
 * two such sets against each other. CUT_A_B runs on A and finds B's polygons by box;
 * cutPolysWithPolygon then runs on B, drops coplanar pairs and hands the rest to
 * cutBwithAPolygon3D, which turns each plane crossing into chords for cutPolygonWithEdge. That
 * call ends in addEdge on both engines, which appends to edgStart, edgEnd and pntEdges. Both
 * engines must gain their cut edges in step, because findEquivalentEdgePnt pairs points by edge
 * index alone. ReAllocEdgesMem has to run before cutting and after a change of polygons or points,
 * and it discards the cuts recorded so far.
 */
#include "geometry/cuts/CutEdgLeg.h"

#include <algorithm>
#include <cmath>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/surfaces/SIEP.h"

namespace {

// A row that was never added reads as empty, so the queries can ask about a point with no
// placement or cut edge without growing the array.
template <class A>
int RowN(const A& a, int r) {
  return r >= 0 && r < a.rowCount ? a.itemCounts[r] : 0;
}

// Removes the first entry equal to v from row r, the last entry taking its
// place; nothing when the row lacks v.
void RemoveFromRow(DynamicArray2D<int, 16, 16>& a, int r, int v) {
  const int n = RowN(a, r);
  for (int k = 0; k < n; ++k) {
    if (a.rows[r][k] != v) continue;
    a.rows[r][k] = a.rows[r][n - 1];
    --a.itemCounts[r];
    return;
  }
}

template <class A>
void EmptyRows(A& a, int rows) {
  if (rows > a.rowCapacity) a.ReAllocMem(rows);
  // Counts are zeroed over the whole capacity, not just the rows asked for, so a row that comes
  // into use later in the same memory starts empty too.
  for (int r = 0; r < a.rowCapacity; ++r) a.itemCounts[r] = 0;
  a.rowCount = rows;
}

bool HasSurfs(const Polys& s) {
  for (int i = 0; i < s.surfs.count; ++i)
    if (s.surfs.items[i] != nullptr) return true;
  return false;
}

}  // namespace

CutEdgLeg::CutEdgLeg(const Polys& polys, bool asNew, CSys<double>* cs, bool allPlanes)
    : Polys(polys, asNew, cs), planesOnDemand(!allPlanes) {
  // ReAllocEdgesMem builds the polygon topology when it looks stale; one
  // copied along may look current without being so, and is built afresh.
  const bool copiedTopo = IsPolTopoCurrent();
  // copiedTopo has to be read before this call: afterwards the topology is current whether it was
  // copied or freshly built, and the two cases could no longer be told apart.
  ReAllocEdgesMem();
  if (copiedTopo) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
  // The cuts never read the surface topology; for a set without surfaces it
  // would only be two empty lists per point.
  if (HasSurfs(*this)) {
    surfTopo.AllocPntSurfI();
    surfTopo.AllocEdges();
  }
}

// The bookkeeping stays unsized until ReAllocEdgesMem, so adding polygons alone does not make the
// engine ready to cut. planesOnDemand keeps its default, false.
CutEdgLeg::CutEdgLeg(Elements& e) : Polys(e, false, false, false) {}

CutEdgLeg::~CutEdgLeg() = default;

void CutEdgLeg::ResetBookkeeping() {
  cutPnts.Reset();
  // The set's own points fill the first places, so an own point has the same index here as in
  // pnts. With 100 own points the first cut point becomes 100, and "index < pnts.pnt.count" tells
  // the two kinds apart.
  for (int i = 0; i < pnts.pnt.count; ++i) cutPnts.Add(pnts.pnt.items[i].pos, pnts.pnt.count);
  // Point rows start at none and grow as points are placed, while the polygon rows below are laid
  // out at once, one per polygon.
  EmptyRows(pntPolEdgT, 0);
  EmptyRows(pntEdges, 0);
  edgStart.Reset();
  edgEnd.Reset();
  if (edgStart.capacity < pols.count) edgStart.ReAllocMem(pols.count);
  if (edgEnd.capacity < pols.count) edgEnd.ReAllocMem(pols.count);
  EmptyRows(polEdgPnts, pols.count);
  EmptyRows(polInPnts, pols.count);
  polTouched.Reset();
  for (int i = 0; i < pols.count; ++i) polTouched.Add(false, pols.count);
  cuttable_.ReAlloc(pols.count);
  for (int i = 0; i < pols.count; ++i) cuttable_.items[i] = 0;
}

// With planesOnDemand off a missing form is not built here and comes back as null, so callers must
// test the result. Although const, the call may add the form to the polygon.
const PolPlane* CutEdgLeg::EnsurePlane(int i) const {
  if (i < 0 || i >= pols.count || !pols.items[i]) return nullptr;
  // The form is a cache of the polygon's own points: building it late
  // gives the one AllocMissing2D would have built.
  Pol* p = pols.items[i];
  if (planesOnDemand && !p->Plane()) p->Alloc2d();
  return p->Plane();
}

void CutEdgLeg::ReAllocEdgesMem() {
  ResetBookkeeping();
  // The placements follow shared edges through the topology and the cuts
  // run in the planar forms: an engine filled by hand gets both here.
  if (!planesOnDemand) AllocMissing2D();
  if (!IsPolTopoCurrent()) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
}

bool CutEdgLeg::IsCuttablePol(int i) const {
  if (i < 0 || i >= pols.count || !pols.items[i]) return false;
  // A polygon beyond the remembered range, such as one added since the last reset, is tested
  // afresh on each call instead of being refused.
  if (i < cuttable_.count && cuttable_.items[i] != 0) return cuttable_.items[i] == 1;
  const bool yes = CuttableNow(i);
  if (i < cuttable_.count) cuttable_.items[i] = yes ? 1 : 2;
  return yes;
}

bool CutEdgLeg::CuttableNow(int i) const {
  const Pol& p = *pols.items[i];
  const int n = p.corners.count;
  if (n < 3) return false;
  const PolPlane* f = EnsurePlane(i);
  // The planar form must have one corner per polygon corner; a form with another count does not
  // describe this polygon.
  if (!f || f->IsEmpty() || f->corners.count != n) return false;
  for (int k = 0; k < n; ++k) {
    const int c = p.corners.items[k];
    if (c < 0 || c >= pnts.pnt.count || !pnts.pnt.items[c].pos.IsFinite()) return false;
  }
  // The normal is taken at corner 0 from its two neighbours, 1 and n - 1. cutPolysWithPolygon
  // tests these same three corners for coplanarity.
  Vec3<double> nrm;
  const Vec3<double>& a = pnts.pnt.items[p.corners.items[0]].pos;
  const Vec3<double>& b = pnts.pnt.items[p.corners.items[1]].pos;
  const Vec3<double>& c = pnts.pnt.items[p.corners.items[n - 1]].pos;
  return CalcSurfNormFnc(nrm, a, b, c, 0.001);
}

// The pointer leads into the point's row, so it holds only until placements are added or removed;
// copy the record before changing any.
const st_POLEDGPARAM* CutEdgLeg::FindPlacement(int point, int polygon) const {
  const int n = RowN(pntPolEdgT, point);
  for (int k = 0; k < n; ++k)
    if (pntPolEdgT.rows[point][k].pol == polygon) return &pntPolEdgT.rows[point][k];
  return nullptr;
}

int CutEdgLeg::PlacementCount(int point) const { return RowN(pntPolEdgT, point); }

int CutEdgLeg::EdgeCountAt(int point) const { return RowN(pntEdges, point); }

void CutEdgLeg::add_pntpoledgt(int polygon, int point, int edge, double t) {
  if (polygon < 0 || polygon >= pols.count || !pols.items[polygon] || point < 0) return;
  if (edge == -1) {
    polInPnts.Add(polygon, point, 16, 16);
    pntPolEdgT.Add(point, st_POLEDGPARAM{polygon, -1, -1.0}, 4, Doubling(pntPolEdgT.rowCapacity));
    polTouched.items[polygon] = true;
    return;
  }
  const Pol& p = *pols.items[polygon];
  const int n = p.corners.count;
  if (edge < 0 || edge >= n) return;
  const int u = p.corners.items[edge], v = p.corners.items[(edge + 1) % n];
  DynamicArray<SIEP> around;
  // An edge whose two ends are one point is not looked up, and the fallback below then places the
  // point on this polygon alone.
  if (u != v) polTopo.TwoPntIncidPolys(u, v, around, false);
  // Without a topology entry the polygon still holds its own point.
  if (around.count == 0) around.Add(SIEP{polygon, 0, edge, 0}, 1);
  for (const SIEP& r : around) {
    const int q = r.item;
    if (q < 0 || q >= pols.count) continue;
    polTouched.items[q] = true;
    // The test must come before the placement is added, since afterwards it would find that very
    // one. It keeps a polygon that runs the edge twice from listing the point twice, though both
    // placements are stored.
    if (!FindPlacement(point, q)) polEdgPnts.Add(q, point, 16, 16);
    // A neighbour running the edge the other way measures from the opposite corner: t = 0.25 here
    // is stored there as 0.75.
    pntPolEdgT.Add(point, st_POLEDGPARAM{q, r.edg, r.val == 0 ? t : 1 - t}, 4, Doubling(pntPolEdgT.rowCapacity));
  }
}

// Undoes the placements but leaves polTouched set. When a polygon has two edge placements of the
// point, the first pass removes its single list entry and the second finds nothing.
void CutEdgLeg::remove_pntpoledgt(int point) {
  const int n = RowN(pntPolEdgT, point);
  for (int k = 0; k < n; ++k) {
    const st_POLEDGPARAM& pl = pntPolEdgT.rows[point][k];
    RemoveFromRow(pl.edge == -1 ? polInPnts : polEdgPnts, pl.pol, point);
  }
  if (n > 0) pntPolEdgT.itemCounts[point] = 0;
}

void CutEdgLeg::modifyExistingEdgPnt(int point, int target, const st_POLEDGPARAM* place) {
  if (point < pnts.pnt.count || point >= cutPnts.count) return;
  if (target != -1) {
    if (target < 0 || target >= cutPnts.count || target == point) return;
    // The merged point loses its placements and cut edges but keeps its slot in cutPnts, so no
    // other index shifts. The cut edges keep their indices as well, which leaves the pairing with
    // the other engine intact.
    remove_pntpoledgt(point);
    const int n = RowN(pntEdges, point);
    for (int k = 0; k < n; ++k) {
      // Taken by value because the Add below may move the rows. If the point is end 1 of cut edge
      // 7 and target is 5, edgEnd[7] becomes 5 and the entry {7, 1} goes to row 5.
      const EDGPNTI at = pntEdges.rows[point][k];
      (at.end == 0 ? edgStart : edgEnd).items[at.edge] = target;
      pntEdges.Add(target, at, 4, Doubling(pntEdges.rowCapacity));
    }
    if (n > 0) pntEdges.itemCounts[point] = 0;
  } else if (place) {
    // Copied first, since place may point into the row that the next call empties.
    const st_POLEDGPARAM pl = *place;
    remove_pntpoledgt(point);
    add_pntpoledgt(pl.pol, point, pl.edge, pl.t);
  }
}

int CutEdgLeg::findEquivalentEdgePnt(const CutEdgLeg& other, int point) const {
  if (point < 0) return -1;
  const int n = RowN(other.pntEdges, point);
  for (int k = 0; k < n; ++k) {
    const EDGPNTI& at = other.pntEdges.rows[point][k];
    // One index names the same cut edge in both engines, with its ends in the same order. A point
    // that is end 1 of the other's edge 3 therefore has its twin in edgEnd[3] here. Edges this
    // engine does not have yet are passed over.
    if (at.edge < edgStart.count) return at.end == 0 ? edgStart.items[at.edge] : edgEnd.items[at.edge];
  }
  return -1;
}

bool CutEdgLeg::edgeAlreadyExist(int, int a, int b) const {
  if (a == -1 || b == -1) return false;
  const int n = RowN(pntEdges, a);
  for (int k = 0; k < n; ++k) {
    const EDGPNTI& at = pntEdges.rows[a][k];
    if ((at.end == 0 ? edgEnd.items[at.edge] : edgStart.items[at.edge]) == b) return true;
  }
  return false;
}

// The records are updated in place: a point created here stays in the record, so the next piece
// that starts from it reuses the point instead of making a second one.
void CutEdgLeg::addEdge(int polygon, PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b, double) {
  const int e = edgStart.count;
  if (polygon >= 0 && polygon < polTouched.count) polTouched.items[polygon] = true;
  for (PNTEDGPARAMPARAM* r : {&a, &b}) {
    if (r->pnt == -1) {
      r->pnt = cutPnts.count;
      cutPnts.Add(r->pos, Doubling(cutPnts.count));
      add_pntpoledgt(polygon, r->pnt, r->edge, r->edge == -1 ? -1.0 : r->tEdge);
    } else if (r->pnt < pnts.pnt.count) {
      // An own point has no placement made here, so the polygons around it are marked through the
      // topology. A reused cut point needs no marking, as placing it marked its polygons.
      DynamicArray<int> around;
      polTopo.PntIncidPolys(r->pnt, around);
      for (int q : around)
        if (q >= 0 && q < polTouched.count) polTouched.items[q] = true;
    }
  }
  pntEdges.Add(a.pnt, EDGPNTI{e, 0}, 4, Doubling(pntEdges.rowCapacity));
  pntEdges.Add(b.pnt, EDGPNTI{e, 1}, 4, Doubling(pntEdges.rowCapacity));
  edgStart.Add(a.pnt, Doubling(edgStart.count));
  edgEnd.Add(b.pnt, Doubling(edgEnd.count));
}

namespace {

// Compares each axis on its own, so the reach is a box: with tol 0.01 an offset of 0.009 on all
// three axes matches, though the distance is about 0.0156. A NaN coordinate never matches.
bool Near3(const Vec3<double>& a, const Vec3<double>& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

}  // namespace

int CutEdgLeg::findPntInsidePol_threshold(int polygon, const Vec3<double>& p, double tol) const {
  const int n = RowN(polInPnts, polygon);
  for (int k = 0; k < n; ++k) {
    const int pt = polInPnts.rows[polygon][k];
    if (pt >= 0 && pt < cutPnts.count && Near3(cutPnts.items[pt], p, tol)) return pt;
  }
  return -1;
}

// The edge argument is not read: a point on any edge of the polygon can match, and the first in
// the list wins, not the nearest.
int CutEdgLeg::findConnectionPntOnPolygonEdges(int polygon, int, const Vec3<double>& p, double tol) const {
  const int n = RowN(polEdgPnts, polygon);
  for (int k = 0; k < n; ++k) {
    const int pt = polEdgPnts.rows[polygon][k];
    if (pt >= 0 && pt < cutPnts.count && Near3(cutPnts.items[pt], p, tol)) return pt;
  }
  return -1;
}

void CutEdgLeg::CUT_A_B(CutEdgLeg& other, BBtree<Pol>& otherTree, double tol) {
  DynamicArray<int> candidates;
  for (int j = 0; j < pols.count; ++j) {
    // The box query comes first: a polygon the other set's boxes miss needs
    // no cut test (and, built on demand, no planar form).
    if (!pols.items[j] || pols.items[j]->corners.count < 3) continue;
    candidates.Reset();
    otherTree.CalculateOverlapedBBox(candidates, pols.items[j]->box, tol);
    if (candidates.count > 0 && IsCuttablePol(j)) other.cutPolysWithPolygon(candidates, *this, j, tol);
  }
}

void CutEdgLeg::cutPolysWithPolygon(const DynamicArray<int>& candidates, CutEdgLeg& A, int j, double tol) {
  if (!A.IsCuttablePol(j)) return;
  const Pol& pj = *A.pols.items[j];
  for (int k : candidates) {
    if (!IsCuttablePol(k)) continue;
    const Pol& pk = *pols.items[k];
    const int n = pk.corners.count;
    // Corners 0, 1 and n - 1 span the plane of k, as its cuttable test found a normal there. If
    // all three lie on j's plane the two are coplanar and have no single line in common.
    auto on = [&](int c) { return pj.IsPntOnPolygonCS(pnts.pnt.items[pk.corners.items[c]].pos, tol); };
    if (!on(0) || !on(1) || !on(n - 1)) cutBwithAPolygon3D(k, j, *this, A, tol);
  }
}

void CutEdgLeg::cutBwithAPolygon3D(int k, int j, CutEdgLeg& B, CutEdgLeg& A, double tol) {
  if (!B.IsCuttablePol(k) || !A.IsCuttablePol(j)) return;
  const Pol& pk = *B.pols.items[k];
  DynamicArray<PNTEDGPARAMPARAM> cuts;
  // Plane() is not null here, because the cuttable test above passes only with a planar form in
  // place.
  pk.intersectPolygonPlanePrecise(cuts, A.pols.items[j]->Plane()->frame, tol);
  if (cuts.count < 2) return;
  std::stable_sort(cuts.begin(), cuts.end(),
                   [](const PNTEDGPARAMPARAM& a, const PNTEDGPARAMPARAM& b) { return a.tCut < b.tCut; });
  B.fixEdgeCuts(&pk, cuts, tol);
  // Each neighbouring pair is tried, not every second one, and the inside test decides. A U-shaped
  // polygon crossed four times gives three pairs, of which the middle one spans the gap and is
  // dropped.
  for (int m = 1; m < cuts.count; ++m) {
    // Copies, because cutPolygonWithEdge rewrites its records; the next pair must start from the
    // crossing as it was found.
    PNTEDGPARAMPARAM c = cuts.items[m - 1], d = cuts.items[m];
    if (!c.pos.IsFinite() || !d.pos.IsFinite()) continue;
    // Two ends that name one point but lie apart cannot both be that point. Left as they are, the
    // cut edge would start and end at the same index, so both are treated as unnamed.
    if (c.pnt != -1 && c.pnt == d.pnt && (c.pos - d.pos).Len() > tol) {
      c.pnt = c.corner = -1;
      d.pnt = d.corner = -1;
    }
    if (B.IsCutEdgInsidePolygon(k, c, d, tol)) A.cutPolygonWithEdge(j, B, k, c, d, tol);
  }
}
