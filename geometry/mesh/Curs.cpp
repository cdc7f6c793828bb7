// Curs: the set itself, its empty curve and the refresh of cached
// positions.

#include "geometry/mesh/Curs.h"

Curs::Curs() : pnts(&ownPnts) {}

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

Cur* Curs::CurAt(int curve) const { return curve >= 0 && curve < curs.count ? curs.items[curve] : nullptr; }

int Curs::ChainedPnt(const Cur& c) {
  if (!c.IsCurveLastPntValid()) return -1;
  const int p = c.LastP().pnt;
  return p >= 0 && p < c.points->pnt.count ? p : -1;
}
