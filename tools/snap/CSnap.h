#pragma once
// CSnap: a tool's snapping engine. It holds the geometry the tool snaps to
// (its GObj part, built by the tool) and the result of its last snap. Every
// request first collects the candidates near the cursor (AllocBH): whole
// curves, polygons and surfaces by their boxes or spheres, then the segments
// and boundary edges of those kept; the precise near tests run on these lists
// only. Tools attach their engine to the event (BEvent::snap) and the scene
// observes the active one (LwScene::snap).
//
// The engine reads its legacy snap settings live on every request; the block
// must outlive the engine.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/EventPick.h"
#include "tools/snap/Snap.h"
#include "tools/snap/SnapRes.h"

class BEvent;
class Elements;
class Hnd;
class Ucs;
struct SNAP_OPTIONS;

class CSnap : public Snap {
  ZARVO_CELL_CLASS(CSnap, Snap)

 public:
  // The registry's engine: no elements, over the global legacy snap
  // settings, or over a block of their defaults before the options exist.
  CSnap();
  // Over elements (which must outlive the engine) and options.
  CSnap(Elements& elements, SNAP_OPTIONS& options);
  ~CSnap() override;

  // Forgets the remembered projection points and the last snap, then frees
  // the working geometry. The candidate lists are left for the next
  // collection to rebuild. Harmless when repeated.
  void FreeSnapObj();

  void ClearSnapResult() override;
  // The precise picks are not built yet: nothing is found.
  bool PickCurve(const BEvent& ev) override;
  bool PickSurf(const BEvent& ev) override;
  bool PickPolygon(const BEvent& ev) override;
  bool PickUcs(Ucs& ucs, const BEvent& ev) override;
  bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent& ev) override;
  bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent& ev) override;
  // Until the snap modes land the result is emptied, the output is the
  // cursor's world position and nothing is found.
  bool SnapPoint(BEvent& ev, SSlave<Hnd>& active, Ucs* plane) override;
  // length to the nearest multiple of the grid value when the snap runs on
  // a work plane and the GRID mode is 2 ("UCS"); halves round away from
  // zero. False and out = length otherwise, and for a grid value that is
  // not a positive finite number or a multiple beyond the int range.
  bool SnapLength(double& out, double length) const override;
  const SnapRes* SnapResult() const override { return &snapRes; }
  SnapRes* SnapResultM() override { return &snapRes; }

  // The scene's current event; null without a scene.
  const BEvent* EventC() const;
  BEvent* EventM();

  // Candidate collection for the kinds asked for: empties every list, then
  // keeps, in container order, the curves (with their segments), polygons
  // and surfaces (with their boundary edges, inner and singular ones never)
  // near the cursor. Orthographic views: the element's box widened by r
  // meets the pick box (cursor +- r) on both view axes, r = PixSize x snap
  // radius; the depth plays no part. Free views: the eye ray passes the
  // element's sphere within the snap radius scaled to the sphere centre's
  // distance (without a viewport: PixSize x snap radius). Polygons kept get
  // their planar form when they lack one.
  void AllocBH(const BEvent& ev, bool curves, bool polygons, bool surfaces);

  // A new copy of the best point as an event pick (the caller's), or null
  // when there is no best point or it has no pick.
  EventPick<double>* CloneBestEPick() const;

  DynamicArray<int> candCur;   // curve indices
  DynamicArray<int> candPol;   // polygon indices
  DynamicArray<int> candSurf;  // surface indices
  // Per entry of candCur: that curve's segment indices, ascending.
  Container<DynamicArray<int>> candSeg;
  // Per entry of candSurf, per boundary loop: the loop's edge indices.
  Container<Container<DynamicArray<int>>> candEdg;
  SnapRes snapRes;
};
