#pragma once
// CSnap: a tool's snapping engine, and SnapRes, the result of its last
// snap. Tools attach their engine to the event (BEvent::snap) and the
// scene observes the active one (LwScene::snap). Only what the event, the
// scene and the host viewport call is here: the snap modes, constraints
// and grids of the engine complete it.

#include "foundation/containers/Container.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/EventPick.h"
#include "tools/framework/GObj.h"

class BEvent;
class Hnd;
class Ucs;
class Viewport;

class SnapRes {
 public:
  SnapRes() = default;
  SnapRes(const SnapRes&) = delete;
  SnapRes& operator=(const SnapRes&) = delete;
  virtual ~SnapRes();

  // Empties the points; no best one.
  void Reset();
  // The best point, or null (a negative or out-of-range index).
  const EventPick<double>* Best() const;
  // The best point's marker and label; nothing without one. obj is the
  // engine the result belongs to.
  void Draw(Viewport& vp, GObj& obj) const;

  Container<EventPick<double>> pnts;  // owned
  int best = -1;
};

class CSnap : public GObj {
  ZARVO_CELL_CLASS(CSnap, GObj)

 public:
  CSnap() = default;
  ~CSnap() override;

  // Snaps the event and writes its snap output. Until the snap modes land
  // the result is emptied and the output is the cursor's world position.
  virtual void SnapPoint(BEvent& ev, SSlave<Hnd>& active, Ucs* plane);
  // A new copy of the best point of the last snap (the caller's), or null.
  EventPick<double>* CloneBestEPick() const;

  SnapRes res;
};
