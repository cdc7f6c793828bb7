/*
 * Grows a rectangular grid of four-sided surfaces from single picks and offers it as a zone of an
 * edit tool. The first pick makes a 1 by 1 grid; a later one is located relative to the grid and
 * taken only if the grid can be expanded to include it. Cells store element indices, which are
 * looked up in the NURBS object at each use, so the exports and the drawing pass over an index
 * without an element. QuadSurfTool sends picks to its first zone and makes that zone when there is
 * none.
 */
#include "tools/framework/QuadZone.h"

#include <limits>
#include <memory>

#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr e_Col kZoneCol = 1;

// A missing object, an index out of range and an empty slot all give null, so callers need one
// test.
const Element<double>* ElemOf(const Nurbs<double>* n, int i) {
  return n && i >= 0 && i < n->elements.count ? n->elements.items[i] : nullptr;
}

// CalcPickSurfDownEdgETP relies on this test before it casts an element to Surface.
bool IsQuadKind(const Element<double>* e) {
  if (!e) return false;
  const int t = e->Type();
  return t == ElemType_Quad || t == ElemType_BezierSurface || t == ElemType_NurbsSurface;
}

}  // namespace

// -------------------------------------------------------------- QuadZone

QuadZone::QuadZone(EditTool& t, const GeomPick<double>& pick) : Zone(t) { AddPick(pick); }

QuadZone::~QuadZone() = default;

bool QuadZone::HasElem(int elem) const {
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v)
      if (grid(u, v).downEdg.elem == elem) return true;
  return false;
}

int QuadZone::AddPick(const GeomPick<double>& pick) {
  const Nurbs<double>* n = NurbsC();
  if (!n || !IsQuadKind(ElemOf(n, pick.ItemI()))) return -1;
  // No cells yet, or none since RemPick emptied the grid: either way this pick starts a new grid.
  if (grid.nU * grid.nV == 0) {
    AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 1, 1);
    grid(0, 0).Alloc(CalcPickSurfDownEdgETP(pick), Vec2<int>(0, 0), n->elements);
    return 0;
  }
  DynamicArray<QuadCell> cells;
  DynamicArray<int> cellOfElement;
  const int found = QuadCell::FindPick(cells, cellOfElement, n->elements, grid, pick);
  if (found < 0) return -1;
  DynamicGrid<QuadCell> grown;
  // The larger grid is built apart and copied over only on success, so a refusal leaves the
  // present cells as they were.
  if (!QuadCell::ExpandGrid(grown, cells, grid, found)) return -1;
  grid = grown;
  return 0;
}

int QuadZone::RemPick(const GeomPick<double>& pick) {
  if (!HasElem(pick.ItemI())) return -1;
  // Zero counts are what this class takes as an empty grid; the rows and capacities are not
  // touched here.
  grid.nU = grid.nV = 0;
  return 0;
}

e_PickUsability QuadZone::CalcPickUsability(const GeomPick<double>& pick, e_Bool&) {
  return HasElem(pick.ItemI()) ? PickUsability_InZone : PickUsability_Free;
}

bool QuadZone::ExportPicks(Container<GeomPick<double>>& out) const {
  const Nurbs<double>* n = NurbsC();
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v)
      if (const Element<double>* e = ElemOf(n, grid(u, v).downEdg.elem))
        if (GeomPick<double>* p = e->CalcSurfPick(grid(u, v).downEdg.elem))
          out.items = MoveItemToCont(out.items, out.count, out.capacity, p, grid.nU * grid.nV);
  return true;
}

// Corners shared by neighbouring cells are not merged: three quads in a row give 12 points,
// although they have 8 corners.
bool QuadZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  const Nurbs<double>* n = NurbsC();
  if (!n) return true;
  int total = 0;
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v)
      if (const Element<double>* e = ElemOf(n, grid(u, v).downEdg.elem)) total += e->CalcPRefCount();
  out.ReAllocMem(out.count + total);
  const auto& pnts = n->points.pnt;
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v) {
      const Element<double>* e = ElemOf(n, grid(u, v).downEdg.elem);
      if (!e) continue;
      PntTopo pt = e->FreshPT();
      // FreshPT already stands on a point, so that point is read before the iterator first moves.
      do {
        const int k = e->Pnt(pt);
        if (k >= 0 && k < pnts.count) out.Add(pnts.items[k].pos, total);
      } while (e->IterElemLpEdgPnt(pt));
    }
  return true;
}

void QuadZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  const Nurbs<double>* n = NurbsC();
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v)
      if (const Element<double>* e = ElemOf(n, grid(u, v).downEdg.elem)) e->Draw(vp, kZoneCol);
}

SurfEdgTopo QuadZone::CalcPickSurfDownEdgETP(const GeomPick<double>& pick) const {
  const Element<double>* e = ElemOf(NurbsC(), pick.ItemI());
  SurfEdgTopo down{pick.ItemI(), 0, 0, e ? static_cast<std::int32_t>(e->Orient()) : -1};
  const BEvent* ev = tool.strokeEvent.Obj();
  // Without an event, or in a principal view (below 6), edge 0 stays the down edge.
  if (!e || !ev || ev->PAxis() < 6 || !IsQuadKind(e)) return down;
  const auto& s = static_cast<const Surface<double>&>(*e);
  EdgTopo walk{pick.ItemI(), 0, 0};
  double best = std::numeric_limits<double>::infinity();
  // The walk advances in the loop header, so the continue statements below still move on to the
  // next edge. Four steps go once round the surface.
  for (int k = 0; k < 4; ++k, s.IterEdgAcw(walk)) {
    if (s.IsEdgNone(walk)) continue;
    std::unique_ptr<BaseSegment<double>> seg(s.CalcEdgSeg(walk));
    if (!seg || seg->Count() < 1) continue;
    Vec3<double> a, b;
    seg->CalcCp(a, 0);
    seg->CalcCp(b, seg->Count() - 1);
    Vec2<double> va, vb;
    ev->CalcPerspPntVpt(va, a);
    ev->CalcPerspPntVpt(vb, b);
    // Scoring by the higher end favours the edge that lies flat at the bottom: on an upright
    // square with y from 0 to 1 the bottom edge scores 0, the sides and the top 1.
    const double high = va.y > vb.y ? va.y : vb.y;
    if (high < best) {
      best = high;
      down.ih = walk.ih;
      down.edg = walk.edg;
    }
  }
  return down;
}

// ---------------------------------------------------------- QuadSurfTool

ZARVO_CELL_CREATE(QuadSurfTool)

QuadSurfTool::QuadSurfTool() { QuadSurfTool::Reset(); }

QuadSurfTool::QuadSurfTool(Nurbs<double>& n) : EditTool(n) { QuadSurfTool::Reset(); }

// Zones hold a reference to the tool, so they are cleared while it is still a whole QuadSurfTool.
QuadSurfTool::~QuadSurfTool() { zones.Reset(); }

int QuadSurfTool::AddPickToZones(const GeomPick<double>& pick, e_Bool&, int) {
  if (lockKind) {
    if (const Element<double>* e = ElemOf(nurbs.Obj(), pick.ItemI())) {
      // Once locked, the other kind is refused even when handed in directly.
      if (pickMask != 0x2100 && !(e->SurfSNapMask() & pickMask)) return -1;
      // While the mask is 0x2100 the test above lets the pick through, and its kind narrows the
      // mask: after a NURBS surface it is 0x100, and a quad is then refused.
      const int t = e->Type();
      if (t == ElemType_BezierSurface || t == ElemType_NurbsSurface) pickMask = 0x100;
      if (t == ElemType_Quad) pickMask = 0x2000;
    }
  }
  if (zones.count > 0) {
    Zone* z = zones.items[0];
    // The 0 returned on success is also the index of the single zone.
    return z && z->AddPick(pick) == 0 ? 0 : -1;
  }
  auto* z = new QuadZone(*this, pick);
  // The constructor cannot report a refusal, so the grid is examined instead.
  if (z->grid.nU * z->grid.nV == 0) {
    // A pick the grid cannot start with makes no zone.
    delete z;
    return -1;
  }
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), 1);
  return zones.count - 1;
}
