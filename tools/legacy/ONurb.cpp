/*
 * Cuts a four-sided NURBS patch into a grid of sub-patches and hands these to the output as
 * surfaces. The iso cuts of the moved sides are recorded at construction, sent out to the shared
 * edges by CutSharedEdges, and joined in Divide by the cuts that neighbours left on those edges.
 * Divide then builds the grid and stitches its points, so the shared edges must already be split
 * into chunks when it runs. RoundCorner works on the finished grid, and DrawExclude empties it,
 * which makes it the last step.
 */
#include "tools/legacy/ONurb.h"

#include <initializer_list>
#include <new>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/cuts/CutSurface.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"
#include "tools/legacy/SMesh.h"

namespace {

using Seg = BaseSegment<double>;

// The corner of island 0 at side j; null outside.
SPnt* SideCorner(const SPol& p, int j) { return p.Pnt(IhPntI{0, j}); }

// Null when the corner is missing, has no edge, or its edge has no shared edge yet.
const ShaEdg* SideShaEdg(const SPol& p, int j) {
  const SPnt* c = SideCorner(p, j);
  const SEdg* e = c ? c->edg.Obj() : nullptr;
  return e ? e->shaEdg.Obj() : nullptr;
}

}  // namespace

ONurb::ONurb(SPol& polygon, double tol) : OPol(polygon) {
  NurbsSurface<double>* ns = nullptr;
  if (polygon.surf && polygon.surf->IsNSurf()) ns = static_cast<NSurf<double>*>(polygon.surf)->surf.Obj();
  // Only a four-sided patch without holes is cut; any other NURBS polygon
  // gives no surface and stands as it was.
  if (polygon.pnts.count != 1 || polygon.pnts.items[0]->count != 4) ns = nullptr;
  // The cut holder is made even for a null surface, so later steps test its surface as well as the
  // handle.
  cutSurf.MoveObj(new CutSurface<double>(ns));
  if (!ns) return;
  const Container<SPnt>& corners = *polygon.pnts.items[0];
  const int n = corners.count;
  for (int j = 0; j < n; ++j) {
    SPnt* c = corners.items[j];
    if (!c->edg.Obj() || !c->param.object) continue;
    // A moved side is an iso line crossing the two sides next to it: the
    // cut is kept on the side after it, in that side's direction.
    auto* cut = new UniCut<double>(c->param.object->parameter, new OPolSrcObj(c));
    // With four corners, moving side 3 stores its cut on side 0, by way of the modulo.
    cutSurf.object->MoveEdgSegUCutUnique(cut, (j + 1) % n, tol);
  }
}

ONurb::~ONurb() { ClearCells(); }

void ONurb::ClearCells() {
  // The handles are reset one by one before the memory goes, because freeing the grid does not
  // destroy them.
  for (int a = 0; a < grid.nU; ++a)
    for (int b = 0; b < grid.nV; ++b) grid.rows[a][b].ResetObj();
  FreeGridMem(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV);
  grid.rows = nullptr;
  // With zero sizes a second call, or a loop over the grid, does nothing.
  grid.nU = grid.nV = grid.capU = grid.capV = 0;
}

NurbsSurface<double>* ONurb::Patch() const { return cutSurf.object ? cutSurf.object->surface : nullptr; }

void ONurb::CutSharedEdges(double tol) {
  CutSurface<double>* cs = cutSurf.object;
  if (!cs || !cs->surface || pol->pnts.count < 1) return;
  const int n = pol->pnts.items[0]->count;
  for (int j = 0; j < n && j < 4; ++j) {
    SPnt* c = SideCorner(*pol, j);
    if (!c || !c->edg.Obj()) continue;
    // Opposite sides share one list: sides 0 and 2 both read edgeCuts[0], and the export is told j
    // to give the cut for that side.
    const Container<UniCut<double>>& cuts = cs->edgeCuts[j % 2];
    for (int k = 0; k < cuts.count; ++k) {
      SObject<UniCut<double>> u;
      u = cs->ExportEdgUCut(j, k);
      if (!u.Obj()) continue;
      // Sources go out one at a time at the same t. For a cut with two sources, the second call
      // meets the cut made by the first on the shared edge and joins it as a further source.
      for (int s = 0; s < u->srcs.count; ++s)
        if (const SrcObj* src = u->srcs.items[s]) AddShaEdgUCut(u->t, *src, *c, tol);
    }
  }
}

void ONurb::Divide(Remap<double>& remap, double tol) {
  CutSurface<double>* cs = cutSurf.object;
  if (!cs || !cs->surface || !remap.dst) return;
  // The splits the neighbours made, from one side of each direction (the
  // opposite side carries the same ones, by the strip rule).
  auto take = [&](int side) {
    const SPnt* c = SideCorner(*pol, side);
    const ShaEdg* e = SideShaEdg(*pol, side);
    if (!c || !e) return false;
    for (int i = 0; i < e->cuts.count; ++i)
      if (UniCut<double>* u = e->ExportUniCutOrient(i, *c)) cs->MoveEdgSegUCutUnique(u, side, tol);
    return true;
  };
  // The opposite side is read only when the first has no shared edge; a shared edge without cuts
  // still counts as read.
  if (!take(0)) take(2);
  if (!take(1)) take(3);
  ClearCells();
  cs->Divide(*remap.dst, grid);
  for (int a = 0; a < grid.nU; ++a)
    for (int b = 0; b < grid.nV; ++b)
      if (NurbsSurface<double>* s = grid.rows[a][b].Obj()) {
        s->DirtyOldPnt();
        s->RemapPntLegacy(remap);
      }
  // Stitching waits until the whole grid is remapped, since each join between cells needs both of
  // them ready.
  ConnectDivNSur(*remap.dst);
}

NurbsSurface<double>* ONurb::SideCell(int side, int k) const {
  const int nU = grid.nU, nV = grid.nV;
  int a = -1, b = -1;
  // The sides run round the border in order. In a grid of 3 by 2, side 0 at k = 1 is cell (1, 0),
  // side 2 at k = 0 is cell (2, 1), and side 3 at k = 0 is cell (0, 1).
  switch (side) {
    case 0: a = k, b = 0; break;
    case 1: a = nU - 1, b = k; break;
    case 2: a = nU - 1 - k, b = nV - 1; break;
    case 3: a = 0, b = nV - 1 - k; break;
    default: return nullptr;
  }
  if (k < 0 || a < 0 || a >= nU || b < 0 || b >= nV) return nullptr;
  return grid.rows[a][b].Obj();
}

void ONurb::ConnectDivNSur(Points<double>& points) {
  for (int j = 0; j < 4; ++j) {
    const SPnt* c = SideCorner(*pol, j);
    const ShaEdg* e = SideShaEdg(*pol, j);
    if (!c || !e) continue;
    Container<Seg> chunks;
    // The copies come in the side's own direction, so chunk k lies against SideCell(j, k)
    // whichever way the shared edge itself runs.
    e->ExportAllBaseChunks(chunks, *c);
    for (int k = 0; k < chunks.count; ++k)
      if (NurbsSurface<double>* s = SideCell(j, k))
        if (chunks.items[k]) s->ConnectSegToSurfLegacy(points, j, *chunks.items[k], false);
  }
  auto cell = [&](int a, int b) { return grid.rows[a][b].Obj(); };
  // Side 0 of a cell meets side 2 of the one before it along V; the next loop does the same along
  // U with sides 3 and 1. A missing cell on either hand leaves that join out.
  for (int a = 0; a < grid.nU; ++a)
    for (int b = 1; b < grid.nV; ++b)
      if (cell(a, b) && cell(a, b - 1))
        NurbsSurface<double>::ConnectSurfToSurfLegacy(points, *cell(a, b), 0, *cell(a, b - 1), 2, true);
  for (int b = 0; b < grid.nV; ++b)
    for (int a = 1; a < grid.nU; ++a)
      if (cell(a, b) && cell(a - 1, b))
        NurbsSurface<double>::ConnectSurfToSurfLegacy(points, *cell(a, b), 3, *cell(a - 1, b), 1, true);
}

bool ONurb::RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                        const BaseSegment<double>& segment) {
  if (grid.nU < 1 || grid.nV < 1 || pol->pnts.count < 1 || segment.Count() < 2) return false;
  if (point < 0 || point >= remap.table.count || !remap.dst) return false;
  const int p = remap.table.items[point];
  // The model point must have an output point, because the cell's corners are compared by output
  // index.
  if (p < 0 || p == Remap<double>::kUnused) return false;
  int corner = -1;
  for (int j = 0; j < 4 && corner < 0; ++j)
    if (const SPnt* c = SideCorner(*pol, j); c && c->PntI() == point) corner = j;
  if (corner < 0) return false;
  // The corner's cell: the first one along the side that starts there.
  NurbsSurface<double>* s = SideCell(corner, 0);
  if (!s || s->net.nU < 1 || s->net.nV < 1) return false;
  if (s->net.Corn(static_cast<e_Corn4>(corner))->pnt != p) return false;
  // Corner 0 has corner 3 before it and corner 1 after it; the segment must join exactly these two
  // output points.
  const int before = s->net.Corn(static_cast<e_Corn4>((corner + 3) % 4))->pnt;
  const int after = s->net.Corn(static_cast<e_Corn4>((corner + 1) % 4))->pnt;
  const int first = segment.Pnt(0), last = segment.Pnt(segment.Count() - 1);
  bool forward;
  if (first == before && last == after)
    forward = true;
  else if (first == after && last == before)
    forward = false;
  else
    return false;
  s->AllocEdg();
  // Sides corner and corner + 3 touch the corner being cut off, so the far ones are corner + 1 and
  // corner + 2: sides 1 and 2 for corner 0.
  const Seg* e1 = s->edgSegs.count == 4 ? s->edgSegs.items[(corner + 1) % 4] : nullptr;
  const Seg* e2 = s->edgSegs.count == 4 ? s->edgSegs.items[(corner + 2) % 4] : nullptr;
  if (!e1 || !e2) return false;
  auto* cur = new NurbsCurve<double>(*remap.dst);
  cur->MoveSegBB(segment.Clone(), 3);
  // Forward, the segment ends at the corner after, where e1 starts, and e2 leads back to the
  // corner before. Backward, the loop runs e2 then e1, each reversed, so the ends still meet.
  for (const Seg* side : {forward ? e1 : e2, forward ? e2 : e1}) {
    Seg* copy = side->Clone();
    if (!forward) copy->Reverse();
    cur->MoveSegBB(copy, 3);
  }
  cur->closed = true;
  curves.items = MoveItemToCont(curves.items, curves.count, curves.capacity, cur, 4);
  // These indices name the same cell as SideCell(corner, 0). It is reset last because e1 and e2
  // are its own sides and had to be cloned first.
  const int a = corner == 0 || corner == 3 ? 0 : grid.nU - 1;
  const int b = corner == 0 || corner == 1 ? 0 : grid.nV - 1;
  grid.rows[a][b].ResetObj();
  return true;
}

void ONurb::DrawExclude(Polys& polys) {
  const Surf<double>* src = pol->surf;
  for (int a = 0; a < grid.nU; ++a) {
    for (int b = 0; b < grid.nV; ++b) {
      SObject<NurbsSurface<double>>& h = grid.rows[a][b];
      NurbsSurface<double>* s = h.Obj();
      if (!s) continue;
      // The grid never destroys its handles: an empty handle made in place
      // hands the surface over.
      ::new (static_cast<void*>(&h)) SObject<NurbsSurface<double>>();
      s->RefreshNoPnt(polys.pnts);
      s->AllocEdg();
      // From here the new surface holds the sub-patch, and the grid's handle is already empty, so
      // ClearCells cannot release it a second time.
      auto* f = new NSurf<double>(polys.pnts, s);
      if (src) f->SetElemSketchMat(src->elemI, src->sketchColor, -1);
      polys.surfs.items = MoveItemToCont(polys.surfs.items, polys.surfs.count, polys.surfs.capacity,
                                         static_cast<Surf<double>*>(f), 8);
    }
  }
  ClearCells();
}
