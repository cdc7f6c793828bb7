#include "tools/snap/CSnap.h"

#include "tools/framework/BEvent.h"
#include "tools/framework/Viewport.h"

SnapRes::~SnapRes() = default;

void SnapRes::Reset() {
  pnts.Reset();
  best = -1;
}

const EventPick<double>* SnapRes::Best() const {
  return best >= 0 && best < pnts.count ? pnts.items[best] : nullptr;
}

void SnapRes::Draw(Viewport& vp, GObj&) const {
  if (const EventPick<double>* b = Best()) b->Draw(vp);
}

ZARVO_CELL_CREATE(CSnap)

CSnap::~CSnap() = default;

void CSnap::SnapPoint(BEvent& ev, SSlave<Hnd>&, Ucs*) {
  res.Reset();
  ev.snapOut = ev.ray.origin;
}

EventPick<double>* CSnap::CloneBestEPick() const {
  const EventPick<double>* b = res.Best();
  return b ? b->Clone() : nullptr;
}
