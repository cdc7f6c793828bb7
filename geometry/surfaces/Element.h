#pragma once
// Element<T>: the root of every curve and surface of a NURBS object, with the
// uniform point and edge walks every algorithm goes through; Surface<T> and
// LinearSurface<T>, the shared bases of the surface kinds.
//
// All elements of one object reference points of one shared Points<T> by
// index; an element never owns its points. Walks follow one protocol: the
// caller starts from a fresh record and calls a step in a do-while loop; a
// step advances the record and answers true while it names a valid item,
// and after the last item it puts the record back to its start and answers
// false.
//
// Element records begin with the 8-byte header: int32 attribute, then the
// int32 sketch colour (only for file versions 2018.494 and later).

#include <cstddef>
#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Range.h"
#include "foundation/math/Vec.h"
#include "geometry/DrawStyle.h"
#include "geometry/mesh/Points.h"
#include "foundation/containers/ElementPool.h"
#include "options/sets/tools/snap/SnapMask.h"

class MemBlockR;
class MemBlockW;
struct NewPntCnt;
struct st_GCorePolygon;
template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class CSys;
template <class T>
class Event;
template <class T>
class EventPick;
template <class T>
class GeomPick;
template <class T>
class Remap;
template <class T, class V>
struct SurFoot;

// The element kinds as a flag set: bit 1 << Type() of each kind.
using f_Elem = std::int32_t;

// The element type codes stored in front of every element record.
enum e_ElemType : std::int32_t {
  ElemType_Curve = 1,
  ElemType_Triangle = 2,
  ElemType_Quad = 3,
  ElemType_PolygonIsland = 4,
  ElemType_FlatSurface = 5,
  ElemType_BezierSurface = 6,
  ElemType_NurbsSurface = 7,
};

// An end of an edge: 0 its start, 1 its end.
enum e_StartEnd : std::int32_t {
  StartEnd_Start = 0,
  StartEnd_End = 1,
};

// A direction of a grid: 0 along U, 1 along V.
enum e_UV : std::int32_t {
  UV_U = 0,
  UV_V = 1,
};

// The first file version whose element header carries the sketch colour.
inline constexpr double kElemSketchColorVersion = 2018.494;

template <class T>
class Element {
 public:
  const Points<T>* points = nullptr;  // the object's shared points; not owned
  // The host polygon the element was read from (null when none); handed back
  // as the template polygon when the element is written; never dereferenced.
  st_GCorePolygon* pol = nullptr;
  std::int32_t attr = -1;         // material: index into the object's material names, -1 none
  std::int32_t sketchColor = -1;  // host sketch colour index, -1 none
  std::int32_t elemI = -1;        // position in the object's element container, -1 unset
  BBox<T> box;                    // not set until RefreshBox
  BBubble<T> bubble;              // axis -1: stale

  explicit Element(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // ------------------------------------------------------ the virtual table
  //
  // "Base" states what this class does where a kind does not replace it.

  virtual ~Element() = default;

  // Elements are made by the hundred thousand (a layer read, a freeze):
  // they come from blocks of many (ElementPool), not one heap allocation
  // each. The sized delete gets the size of the element's own kind.
  static void* operator new(std::size_t size) { return ElementPool::New(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ElementPool::Delete(p, size); }
  // Base: nothing.
  virtual void AllocIso(int n);
  // Base: nothing.
  virtual void AllocEdg();
  // A new element of the same kind over pts, equal to this one; the caller
  // owns it. Null when it cannot be built.
  virtual Element* Clone(const Points<T>& pts) const = 0;
  // Copies an element of the same kind (CopyElem, then the kind's data).
  virtual void Copy(const Element& src) = 0;
  // Base: box not set, bubble stale.
  virtual void Reset();
  // Base: nothing.
  virtual void RefreshClosed();
  // Base: nothing.
  virtual void RefreshOverlapP();
  // The box of the element's points, set; the bubble stale.
  virtual void RefreshBox() = 0;
  // Base: the bubble rebuilt from the box for axis.
  virtual void RefreshBubble(const e_PAxis& axis);
  virtual void RemapPntLegacy(Remap<T>& remap) = 0;
  // Base: nothing.
  virtual void QuantizeIso();
  virtual bool EditEdg(const RemEdgTopo& rem) = 0;
  virtual void ShrinkEdg() = 0;
  virtual void NormalizeKnot() = 0;
  virtual void NormalizeKnot(const EdgTopo& e) = 0;
  // Base: element, island, edge and point into the record's first four
  // fields; the others are kept.
  virtual void CalcPT(PntTopo& out, int elem, int ih, int edg, int pnt) const;
  // Base: nothing.
  virtual void CalcOverlapPT(PntTopo& out, const PntTopo& in) const;
  virtual bool IterElemP(PntTopo& pt) const = 0;
  virtual bool IterElemPnt(PntTopo& pt) const = 0;
  virtual bool IterTpEdgPnt(PntTopo& pt) const = 0;
  virtual bool IterTpEdgPntRev(PntTopo& pt) const = 0;
  // Base: forward (0) IterTpEdgPnt, otherwise IterTpEdgPntRev.
  virtual bool IterTpEdgPntOrder(PntTopo& pt, const e_FwdRev& dir) const;
  virtual bool IterEdgPnt(PntTopo& pt) const = 0;
  virtual bool IterEdgPntRev(PntTopo& pt) const = 0;
  // Base: forward (0) IterEdgPnt, otherwise IterEdgPntRev.
  virtual bool IterEdgPntOrder(PntTopo& pt, const e_FwdRev& dir) const;
  virtual bool IterElemEdgPnt(PntTopo& pt) const = 0;
  virtual bool IterElemEdgPntRev(PntTopo& pt) const = 0;
  // Base: IterElemEdgPnt when Orient() equals rot, else IterElemEdgPntRev.
  virtual bool IterElemEdgPnt(PntTopo& pt, const e_CwAcw& rot) const;
  virtual bool IterElemTpEdgPnt(PntTopo& pt) const = 0;
  // The loop points: each edge's points but its last, island by island.
  virtual bool IterElemLpEdgPnt(PntTopo& pt) const = 0;
  virtual bool IterElemUV(PntTopo& pt) const = 0;
  virtual bool IterElemEdgFwd(EdgTopo& e) const = 0;
  virtual bool IterElemEdgRev(EdgTopo& e) const = 0;
  // Base: IterElemEdgFwd / IterElemEdgRev.
  virtual bool IterIhEdgFwd(EdgTopo& e) const;
  virtual bool IterIhEdgRev(EdgTopo& e) const;
  virtual int CalcPRefCount() const = 0;
  virtual void CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const = 0;
  // New segments the caller owns (null when there is none).
  virtual BaseSegment<T>* CalcEdgSeg(const EdgTopo& e) const = 0;
  virtual BaseSegment<T>* CalcSEdgSeg(const SurfEdgTopo& e) const = 0;
  virtual BaseSegment<T>* CalcEdgSeg(const GeomPick<T>& pick) const = 0;
  virtual T CalcEdgIsoT(const PntTopo& pt) const = 0;
  virtual Range<T> CalcEdgRangeT(const EdgTopo& e) const = 0;
  // Base: nothing.
  virtual void CalcEdgTan(BRay<T>& out, const SurfEdgTopo& e, T t) const;
  virtual void CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const = 0;
  virtual bool CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const = 0;
  virtual bool CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const = 0;
  // Base: false.
  virtual bool CalcEdgIsoPerpOut(BRay<T>& out, const PntTopo& pt) const;
  // Base: the stored edge segment's CalcLengthRaw (0 without one).
  virtual T CalcEdgLengthRaw(const EdgTopo& e) const;
  virtual void CalcMid(Vec3<T>& out) const = 0;
  // Base: no map (-1), UV (0, 0).
  virtual PntUv<T> CalcNewPntUv(const Vec3<T>& pos, int map) const;
  // Appends the snapping candidates of this element (its index elem) for
  // the event; answers whether it appended any.
  virtual bool CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                        T thresh) const = 0;
  // New picks the caller owns; null for a kind without them.
  virtual GeomPick<T>* CalcSurfPick(int elem) const = 0;
  virtual GeomPick<T>* CalcSurfEdgPick(const EdgTopo& e) const = 0;
  // Base: the sketch colour is 0 or more.
  virtual bool IsSketchColor() const;
  // Base: false.
  virtual bool IsPtOverlap(const PntTopo& pt) const;
  virtual bool IsEdgClosed(const EdgTopo& e) const = 0;
  virtual bool IsEdgClosedLocked(const EdgTopo& e) const = 0;
  // Base: false for the four.
  virtual bool IsEdgSeg(const EdgTopo& e) const;
  virtual bool IsEdgKnot(const EdgTopo& e) const;
  virtual bool IsEdgNone(const EdgTopo& e) const;
  virtual bool IsEdgInner(const EdgTopo& e) const;
  // Base: true.
  virtual bool IsIhClosedLocked() const;
  virtual bool IsEqual(const Element& o) const = 0;
  // Base: the element header (see the top of this file); false on a short
  // or failed stream. The kinds read and write it first.
  virtual bool Import(MemBlockR& in, double version);
  virtual bool Export(MemBlockW& out) const;
  virtual void Draw(BaseViewport<T>& vp, e_Col col) const = 0;
  // Base: nothing for the drawing slots below but DrawEdg.
  virtual void DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const;
  virtual void DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const;
  // One edge, with text (null for none) beside it.
  virtual void DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const = 0;
  virtual void DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const;
  virtual void DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const;
  virtual void DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const;
  virtual void DrawNorm(BaseViewport<T>& vp, int size, e_Col col) const;
  // Debug dump; this build writes no lines of its own.
  virtual void Log(const char* name, int i) const = 0;
  virtual int Type() const = 0;
  virtual f_Elem Flag() const = 0;
  virtual f_SnapMask SurfSNapMask() const = 0;
  // Base: none (-1).
  virtual e_CwAcw Orient() const;
  virtual int SketchColor() const;
  virtual int Pnt(const PntTopo& pt) const = 0;
  virtual const PRef<T>& PC(const PntTopo& pt) const = 0;
  virtual PRef<T>& PM(const PntTopo& pt) = 0;
  // Base: PC / PM.
  virtual const PRef<T>& TpPC(const PntTopo& pt) const;
  virtual PRef<T>& TpPM(const PntTopo& pt);
  virtual const Interval& Uv(const PntTopo& pt) const = 0;
  virtual int EdgCount(int ih) const = 0;
  virtual int EdgPntCount(const EdgTopo& e) const = 0;
  virtual int EdgPntTpCount(const EdgTopo& e) const = 0;
  virtual int EdgDegree(const EdgTopo& e) const = 0;
  // Base: null (no stored segment).
  virtual const BaseSegment<T>* EdgSeg(const PntTopo& pt) const;
  virtual const BaseSegment<T>* EdgSeg(const EdgTopo& e) const;
  // Base: 1.
  virtual int IhCount() const;

  // ------------------------------------------------ members of the base

  // Host polygon, attribute, sketch colour (src's SketchColor()), element
  // index and box of src; the bubble stale. The points pointer stays: a
  // clone keeps the points it was made over.
  void CopyElem(const Element& src);
  // Every distinct reference with a point (index 0 or more) gets remap
  // state 0 (old, not yet remapped).
  void DirtyOldPnt();
  // Every point reference forgets its point (index -1, state -1); cached
  // positions stay.
  void ClearPnt();
  // Clone(pts) with ClearPnt; null when Clone gives none.
  Element* CloneNoPnt(const Points<T>& pts) const;
  // Clone(pts) with DirtyOldPnt: the clone's references still name the
  // points they named here, marked old for a remap out of that container;
  // null when Clone gives none.
  Element* CloneDirtyPnt(const Points<T>& pts) const;
  // Every point reference (IterElemP) as a point of brush size 1 with the
  // absolute value of its weight written to its right.
  void DrawWght(BaseViewport<T>& vp, e_Col col) const;
  // Whether some loop point is used by element elem (the points' topology).
  bool IsConnected(int elem) const;
  // The box grown by b (taken when not set); the bubble stale.
  void AddBox(const BBox<T>& b);
  // A fresh walk record of this element: {elemI, 0, 0, 0, 0, 0, -1}.
  PntTopo FreshPT() const;
  // A new closed curve C over pts made of CalcEdgSeg of every edge of
  // island ih, in order; the caller owns it. C is NurbsCurve<T> (declared
  // in the curve code, which instantiates this).
  template <class C>
  C* CalcIhCur(const Points<T>& pts, int ih) const;

  // ------------------------------------- topology through the slots alone
  //
  // Topology records passed in must lie inside the element (the slots do
  // no range tests); the element walks keep their protocol.

  // Point index and reference of the edge's last control point.
  int EdgEndPnt(const EdgTopo& e) const;
  const PRef<T>& EdgEndP(const EdgTopo& e) const;
  // The edge whose first and last points are a and b (dir 0) or b and a
  // (dir 1). References match when the first has a point index >= 0 and
  // both index and state agree. False, out back at loop 0, edge 0, when no
  // edge joins them.
  bool FindEdge(EdgTopo& out, e_FwdRev& dir, const PRef<T>& a, const PRef<T>& b) const;
  // Joins the points of edge e1 and edge e2 pairwise through
  // PRef::WeldNew, walking e2 backwards when exactly one of them is seen
  // against its element's orientation; the number of pairs that changed.
  // 0, nothing changed, for edges of different point counts or a record
  // naming no element of elems.
  static int WeldEdg(NewPntCnt& cnt, Container<Element<T>>& elems, const SurfEdgTopo& e1,
                     const SurfEdgTopo& e2);
  // Applies edits sorted by element: each element's EditEdg per edit, and
  // its ShrinkEdg once after its last edit, so earlier edits keep the edge
  // numbering of later ones. Edits naming no element of elems are skipped.
  static void EditEdg(Container<Element<T>>& elems, const DynamicArray<RemEdgTopo>& edits);
  // A new quad on r0..r3, or, where exactly one edge's corners coincide, a
  // new triangle of the other three (the first corner of the coinciding
  // pair dropped); null when two or more edges collapse. References
  // coincide when the first has a point index >= 0 and index and state
  // agree. The caller owns the result.
  static Element* CreateQuadTri(const Points<T>& pts, st_GCorePolygon* pol, const PRef<T>& r0,
                                const PRef<T>& r1, const PRef<T>& r2, const PRef<T>& r3);
  // Unit tangent at an edge end from a chord of control points: at the
  // start P(min(level + 1, n - 1)) - P(0), at the end P(n - 1) -
  // P(max(0, n - level - 2)); positions from the point container. False
  // (out zero) when the chord has no length or names no point of it.
  bool CalcEdgLevTan(Vec3<T>& out, const EdgTopo& e, const e_StartEnd& end, int level) const;
  // Parameters dividing an edge for iso points: a stored segment's own
  // division, otherwise j / n for j = 0..n (n - 1 with omitLast).
  void CalcIsoDivT(DynamicArray<T>& out, const EdgTopo& e, int n, bool omitLast) const;
  // The point at t of an edge seen in the sense of se.
  void CalcEdgPnt(Vec3<T>& out, const SurfEdgTopo& se, T t) const;
  // The point indices of the edge's topological points in order.
  void CalcEdgPnt(DynamicArray<int>& out, const EdgTopo& e) const;
  int CalcElemEdgCount() const;
  int CalcElemEdgTpCount() const;
  // io = {io.elem, ih, edg, 0} of the n-th edge over all loops; unchanged
  // when n is out of range.
  void CalcElemEdgPt(PntTopo& io, int n) const;
  // {elemI, ih, edg} of the n-th edge; {-1, 0, 0} when out of range.
  EdgTopo CalcElemEdgEtp(int n) const;
  // b is the corner one clockwise step after a on the same element.
  static bool IsPtCornAcw(const Container<Element<T>>& elems, const PntTopo& a, const PntTopo& b);
  // The corners a and b share the edge that leaves a.
  static bool IsPtCornShaEdgAcw(const Container<Element<T>>& elems, const PntTopo& a, const PntTopo& b);

  // The calling thread's scratch arrays, emptied (capacity kept). A routine
  // that fills one hands it to its caller, who uses it before anything
  // resets it again.
  static DynamicArray<int>& PntBuffM_Reset();
  static DynamicArray<Vec2<T>>& Pnt2dBuffM_Reset();
  // The same 2-D array as it stands, for readers of what a fill left there.
  static DynamicArray<Vec2<T>>& Pnt2dBuffM();
};

// The shared base of every surface kind.
template <class T>
class Surface : public Element<T> {
 public:
  using Element<T>::Element;

  // Base replacements of the element slots.
  bool EditEdg(const RemEdgTopo& rem) override;  // false, nothing changed
  void ShrinkEdg() override;                     // nothing
  // The box centre projected onto the plane of CalcSurfCSys; out untouched
  // when there is no such frame.
  void CalcMid(Vec3<T>& out) const override;
  // The ray at the edge middle, direction unit(n x tangent) turned into the
  // surface by Orient(); false without a normal or a tangent.
  bool CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const override;
  // The ray at an edge point, direction unit(tangent x n) turned out of the
  // surface by Orient(); false without a normal or a tangent.
  bool CalcEdgIsoPerpOut(BRay<T>& out, const PntTopo& pt) const override;

  // ------------------------------------------------- slots of surfaces

  virtual void RefreshNoPnt(NewPntCnt& cnt) = 0;
  virtual void RefreshNoPnt(Points<T>& pts) = 0;
  // Base: nothing.
  virtual void FlipNorm();
  virtual void ShiftEdg(int s) = 0;
  // Base: nothing, false.
  virtual bool IterEdgAcw(EdgTopo& e) const;
  // Base: element -1, island 0, edge 0, direction -1.
  virtual SurfEdgTopo CalcEdg(const Container<Element<T>>& elems, int elem, int p0, int p1) const;
  // The one other surface edge through the same points as edge: out names
  // it (direction: that surface's Orient(), inverted when it runs the other
  // way). False, with out reset to {-1, 0, 0, -1}, when no other edge or
  // more than one shares it. Reads the incidence lists of the points.
  virtual bool CalcIncidSEtp(SurfEdgTopo& out, const Container<Element<T>>& elems,
                             const SurfEdgTopo& edge) const;
  // One island of exactly four edges: out = edge two steps on, direction
  // flipped (0 -> 1, anything else -> 0); otherwise false, out untouched.
  virtual bool CalcOpositeSEtp(SurfEdgTopo& out, const SurfEdgTopo& edge) const;
  // Base: 0 by 0.
  virtual GridUV CalcGridCountUV(const EdgTopo& e) const;
  // Base: element -1, the rest fresh.
  virtual PntTopo CalcGridPT(const EdgTopo& e, int u, int v) const;
  // Unit normal; false when it cannot be formed.
  virtual bool CalcSurfNorm(Vec3<T>& n) const = 0;
  // Ray from the first point along the first edge; false for a zero
  // direction.
  virtual bool CalcSurfRayI(BRay<T>& ray) const = 0;
  // Base: CalcSurfNorm.
  virtual bool CalcIsoNorm(Vec3<T>& n, const PntTopo& pt) const;
  // Base: origin CalcIsoPnt(pt), direction CalcSurfNorm (answered).
  virtual bool CalcEdgIsoNorm(BRay<T>& ray, const PntTopo& pt) const;
  // Base: false.
  virtual bool IteratePnt(SurFoot<T, Vec3<T>>& foot, const Vec3<T>& p, Range<T> range) const;
  virtual bool IterateRay(SurFoot<T, Vec3<T>>& foot, const BRay<T>& ray, T maxDist) const;

  // -------------------------------------------------------- frames

  // Origin and X from CalcSurfRayI, Z from CalcSurfNorm, Y from them; false
  // when either fails.
  bool CalcSurfCSys(CSys<T>& cs) const;
  // A frame seen along view: Z = -view direction, Y = unit(s x Z) with s
  // the reference ray's direction, X = unit(Z x Y), origin the point of the
  // view line nearest the bubble centre. False when the reference ray fails
  // or s runs along the view.
  bool CalcProjCSys(CSys<T>& cs, const BRay<T>& view) const;
  // Turns the surface (FlipNorm, then ShiftEdg(0) between passes, at most
  // EdgCount(0) passes) until its normal is within 90 degrees of v. False
  // when no pass gets there; the last flips and shifts stay.
  bool AlignNorm(const Vec3<T>& v);
  // The row of grid surfaces (types 6, 7) that continues element elem
  // across its edges in direction dir, from one end to the other with elem
  // in its place; a row ends where no neighbour exists or at another
  // surface, which is included. A ring gives the others in walk order
  // without elem. A walk stops at an element already in the row, so a
  // strip that re-enters itself cannot loop. Empty for a non-grid elem.
  static void CalcIncidGridSurfRow(DynamicArray<int>& out, const Container<Element<T>>& elems, int elem,
                                   e_UV dir);

 protected:
  // The edge walk of the kinds with several islands, over IhCount() and
  // EdgCount(ih). Forward: the next edge, island by island; after the last
  // edge of the last island back to (0, 0), false. Backward: the previous
  // edge; before the first of island 0 the last edge of the last island
  // (0 where there is none), false.
  bool StepEdgFwd(int& ih, int& edg) const;
  bool StepEdgRev(int& ih, int& edg) const;
  // The same within island ih: after its last edge back to 0, before its
  // first to its last, false.
  bool StepIhEdgFwd(int ih, int& edg) const;
  bool StepIhEdgRev(int ih, int& edg) const;
};

// Straight-edged planar surfaces (triangles, quads, polygon islands).
template <class T>
class LinearSurface : public Surface<T> {
 public:
  using Surface<T>::Surface;

  void NormalizeKnot() override {}
  void NormalizeKnot(const EdgTopo&) override {}
  // The distance between the cached positions of the edge's points 0 and 1.
  T CalcEdgLengthRaw(const EdgTopo& e) const override;

  // Whether p lies inside the surface, given its corners projected to 2-D.
  virtual bool IsPntInSurface(const DynamicArray<Vec2<T>>& corners, const Vec2<T>& p, T tol) const = 0;
};

// ------------------------------------------------------------ templates

template <class T>
template <class C>
C* Element<T>::CalcIhCur(const Points<T>& pts, int ih) const {
  C* cur = new C(pts);
  const int n = EdgCount(ih);
  for (int j = 0; j < n; ++j) {
    BaseSegment<T>* s = CalcEdgSeg(EdgTopo{-1, ih, j});
    if (s) cur->MoveSegBB(s, n);
  }
  cur->closed = true;
  return cur;
}
