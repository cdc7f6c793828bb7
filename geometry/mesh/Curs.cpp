// Curs: the set itself, its copy, its empty curve, the refresh of cached
// positions, the whole-set transforms and the cut entry points.

#include "geometry/mesh/Curs.h"

#include <initializer_list>

#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/VectorArray.h"
#include "geometry/surfaces/GeomPick.h"

Curs::Curs() : pnts(&ownPnts) {}

Curs::Curs(const Curs& src) : pnts(&ownPnts) { AddCurs(ownPnts, src); }

Curs::~Curs() { curs.Reset(); }

int Curs::AddEmptyCur(int colour, int elem, int step) {
  auto* c = new Cur(*pnts);
  c->sketchColor = colour;
  c->srcElem = elem;
  curs.items = MoveItemToCont(curs.items, curs.count, curs.capacity, c, step);
  return curs.count - 1;
}

void Curs::RefreshP() {
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    for (int j = 0; j < c->segs.count; ++j)
      if (c->segs.items[j]) c->segs.items[j]->RefreshP(*pnts);
    c->RefreshBoxRecur();
  }
}

void Curs::RefreshNoPnt(bool closed) {
  for (int i = 0; i < curs.count; ++i) {
    Cur* c = curs.items[i];
    if (!c) continue;
    c->closed = closed;
    BaseSegment<double>::RefreshNoPntCur(*pnts, c->segs, closed);
  }
}

// ================================================================ transforms

void Curs::TranfsAddCursPoints(const Vec3<double>& v) {
  if (pnts->pnt.count == 0) return;
  for (Pnt<double>& p : pnts->pnt) p.pos += v;
  RefreshP();
}

void Curs::TransfPointsCsToWorld(const CSys<double>& cs) {
  if (pnts->pnt.count == 0) return;
  cs.CalcPntsCsToWorld(*pnts);
  RefreshP();
}

void Curs::TransfPointsWorldToCs(const CSys<double>& cs) {
  if (pnts->pnt.count == 0) return;
  cs.CalcPntsWorldToCs(*pnts);
  RefreshP();
}

// ====================================================================== cuts

void Curs::CutCursCurs(Container<Index>& cuts, Curs& other, double tol, e_PAxis axis) {
  // Only pairs whose curve boxes meet in the cut plane can cross: the others
  // are not handed to the curve cut, which would find their boxes apart only
  // after giving both curves a cut cache, so that an edit costs the curves
  // it touches rather than every curve of the layer.
  const int ax = axis >= 0 && axis <= 7 ? axis : PAXIS_FREE;
  const int xa = xpaxis[ax], ya = ypaxis[ax];
  auto apart = [&](const Cur& a, const Cur& b) {
    if (!a.box.isSet || !b.box.isSet) return false;  // the curve cut decides
    for (const int c : {xa, ya})
      if (a.box.min[c] - tol > b.box.max[c] || b.box.min[c] - tol > a.box.max[c]) return true;
    return false;
  };
  for (int i = 0; i < other.curs.count; ++i) {
    Cur* o = other.curs.items[i];
    if (!o) continue;
    for (int j = 0; j < curs.count; ++j)
      if (curs.items[j] && !apart(*o, *curs.items[j])) o->CutCurveBB(cuts, *curs.items[j], axis, tol);
  }
}

void Curs::ExportCutPoints(VectorArray<Vec3<double>, double>& out, Container<CurPick<double>>* picks) {
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) curs.items[i]->ExportCutPoints(out, i, picks);
}

void Curs::ReduceLines(double /*ignored*/) {
  // Callers pass view-dependent tolerances here; the reduction keeps one
  // fixed turn limit so that a drawing reduces alike in every view.
  DynamicArray<int> reduced;
  ReduceLines(*this, reduced, 0.001);
  curs.Delete(reduced);
}

// ================================================================== helpers

Cur* Curs::CurAt(int curve) const { return curve >= 0 && curve < curs.count ? curs.items[curve] : nullptr; }

int Curs::ChainedPnt(const Cur& c) {
  if (!c.IsCurveLastPntValid()) return -1;
  const int p = c.LastP().pnt;
  return p >= 0 && p < c.points->pnt.count ? p : -1;
}
