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
#include "tools/snap/CandTree.h"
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

  // ------------------------------------------ near tests (SnapNear.cpp)
  // What a near test does with one part of an element: kSkip leaves it
  // out; SnapTest, SnapKeep and SnapOcclude go to SnapRes::AddSnapPoint. A
  // part hits when AddSnapPoint answers an index or -2. i is a position in
  // the candidate list of its kind (candCur, candPol, candSurf) of the last
  // collection; a position beyond it hits nothing. Stored points get the
  // pick of where they lie. Reach: PixSize x snap radius in orthographic
  // views; in free views that radius scaled to the part's sphere centre
  // (BEvent::CalcSnapThreshPersp; the plain radius without a viewport).
  static constexpr e_SnapStore kSkip = static_cast<e_SnapStore>(-1);

  // Control points of the candidate segments (end points carry StartT or
  // EndT, closed segments and inner points the unset parameter), then, on a
  // segment none of whose control points hit, its nearest point.
  bool IsCurveNear(const BEvent& ev, int i, e_SnapStore pnt, e_SnapStore seg);
  // Corners, else the nearest points of the edges (k to k + 1 mod n,
  // parameter in [0, 1]), else (free views only) the eye ray's crossing
  // with the face. A polygon of fewer than two corners, or one naming a
  // point the set lacks, never hits.
  bool IsPolNear(const BEvent& ev, int i, e_SnapStore pnt, e_SnapStore edg, e_SnapStore in);
  // Control points (of the boundary edges for a flat surface, of the net
  // for a NURBS one), else boundary edges, else iso lines (NURBS only),
  // else (free views only) the face under the cursor.
  bool IsSurfNear(const BEvent& ev, int i, e_SnapStore cp, e_SnapStore edg, e_SnapStore iso, e_SnapStore in);
  // Every volume's polygons under the cursor, found through its box tree
  // and stored (SnapKeep) with an object pick: the face crossings in free
  // views, the nearest points of every edge in orthographic ones. True when
  // a pick was attached.
  bool IsVolObjNear(BEvent& ev);

  // ---------------------------------------- single-kind picks (SnapNear.cpp)
  // Each empties the snap result, collects and tests its kind only, and
  // leaves the comment empty; the answer says whether the best point lies
  // on that kind. Surfaces and polygons are tested by their faces only, so
  // orthographic views find none.
  bool PickCurve(const BEvent& ev) override;
  bool PickSurf(const BEvent& ev) override;
  bool PickPolygon(const BEvent& ev) override;
  // The volume polygon under the cursor (IsVolObjNear).
  bool PickObject(BEvent& ev);

  // ------------------------------------------------ picks (SnapPick.cpp)
  // Mask bits: 0x8, 0x10 curve segments; 0x40 curve control points; 0x80
  // surface faces (orthographic: boundary edges); 0x200 iso lines; 0x400
  // surface edges; 0x800 surface control points; 0x1000 polygon faces
  // (orthographic: edges); 0x4000 polygon edges; 0x8000 corners. In free
  // views the faces of every candidate then hide the points behind them.
  // Appends a copy of the pick of every point left visible; true when the
  // snap result holds a point at all, hidden ones included.
  bool PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, const BEvent& ev) override;
  // The face under the cursor becomes ucs's plane: K its normal, the
  // origin a corner of a polygon ("Corner" of the snap options, as the
  // screen shows it; the first corner when that fails) or the start of a
  // surface's first edge, I from the world axis nearest the view's J.
  // ucs's polygon is emptied first and names the face's polygon on
  // success. False, the plane untouched, with no face under the cursor or
  // one without a normal.
  bool PickUcs(Ucs& ucs, const BEvent& ev) override;
  // (SnapPickAll.cpp) The pick under the cursor grown to what it belongs
  // to: 0x8 every curve, 0x10 / 0x20 the segments / segment ends of the
  // curves under the cursor, each curve once (of all curves with nothing
  // picked), 0x400 a chain of surface edges turning less than 45 degrees
  // (any turn along an open border), 0x80 the surfaces connected to a
  // picked face or the ring of four-sided patches across a picked edge. With nothing under the
  // cursor every element of the asked kinds. New picks owned by out; true
  // when out holds one. Rebuilds the surface topology first.
  bool PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent& ev) override;
  // (SnapModes.cpp) One event snapped: projected onto the work plane
  // (plane, else the work plane of a live construction-plane handle), the
  // snap result prepared with the live handle's constraint, the candidates
  // collected once, then with SNAP on the enabled modes in this order until
  // one finds a point: INST, INT, END, PERP and TAN (with a pivot only),
  // CENT, PNT, PROJ, AXIS, NEAR. The event position becomes the best point;
  // without one the constraint ray's point (stored), the constraint's angle
  // point (Ctrl or angle snapping; not stored) or the work-plane grid node
  // (GRID mode 2; stored). The event is linked to this engine and the
  // options' "AngleCtrl" and "AngleVal" are refreshed from the legacy
  // settings. True when a best point exists afterwards.
  bool SnapPoint(BEvent& ev, SSlave<Hnd>& active, Ucs* plane) override;
  // The modes SnapPoint tries; each answers whether a best point exists
  // afterwards (CENT: true only for a centre found). INST, INT, END, PERP,
  // TAN, CENT and PNT do nothing under a constraint ray; PERP and TAN need
  // the pivot. INT cuts copies of the parts within reach with each other
  // and with the projection-ray and work-plane axis lines in the view plane
  // (a free view: the work plane's principal plane; none without a work
  // plane). NEAR drops every point when the constraint or grid refinement
  // fails.
  bool SnapToINST(BEvent& ev);
  bool SnapToINT(BEvent& ev);
  bool SnapToENDS(BEvent& ev);
  bool SnapToPERP(BEvent& ev);
  bool SnapToTAN(BEvent& ev);
  bool SnapToCENT(BEvent& ev);
  bool SnapToPOINTS(BEvent& ev);
  bool SnapToPROJ(BEvent& ev);
  bool SnapToAXIS(BEvent& ev);
  bool SnapToNEAR(BEvent& ev);
  // The snap result holds points and a best index.
  bool HasBestPnt() const;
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
  // their planar form when they lack one. The elements are found through a
  // box tree per kind kept between events (CandTree), rebuilt when the
  // geometry was rebuilt (GeomSerial) or the number of elements changed.
  void AllocBH(const BEvent& ev, bool curves, bool polygons, bool surfaces);
  // The same lists by the plain scan of every element, which the kept
  // index must agree with.
  void AllocBHScan(const BEvent& ev, bool curves, bool polygons, bool surfaces);

  // A new copy of the best point as an event pick (the caller's), or null
  // when there is no best point or it has no pick. A polygon pick carries
  // the polygon's normal there (of the volume it names, for an object
  // pick).
  EventPick<double>* CloneBestEPick() const;
  // The direction of the best point's curve segment (its tangent at the
  // pick) or polygon edge (corner e minus corner e + 1, unit). False, out
  // unchanged, for any other pick and for an edge or tangent of no length.
  bool GetGeomSnapNorm(Vec3<double>& out) const;

  DynamicArray<int> candCur;   // curve indices
  DynamicArray<int> candPol;   // polygon indices
  DynamicArray<int> candSurf;  // surface indices
  // Per entry of candCur: that curve's segment indices, ascending.
  Container<DynamicArray<int>> candSeg;
  // Per entry of candSurf, per boundary loop: the loop's edge indices.
  Container<Container<DynamicArray<int>>> candEdg;
  SnapRes snapRes;

 private:
  // One kind's kept index and the state of the geometry it was built on.
  struct Kept {
    CandTree tree;
    const void* items = nullptr;
    int count = -1;
    unsigned serial = 0;
    const void* set = nullptr;
    bool Fits(const void* i, int n, unsigned s, const void* p) const {
      return items == i && count == n && serial == s && set == p;
    }
    void Mark(const void* i, int n, unsigned s, const void* p) {
      items = i, count = n, serial = s, set = p;
    }
  };
  // The collection, through the kept index (scan false) or by the scan.
  void Collect(const BEvent& ev, bool curves, bool polygons, bool surfaces, bool scan);
  Kept keptCur_, keptPol_, keptSurf_;
  std::vector<int> near_;  // scratch: the elements the index answers
};
