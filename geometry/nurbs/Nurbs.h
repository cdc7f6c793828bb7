#pragma once
// BaseNurbsObject<T> and Nurbs<T>: the NURBS object, a set of curves and
// surfaces over one shared point container with the names of the UV sets
// and surfaces they use. It travels as a cell; its record is the stored
// form of NURBS geometry in files, vault cases and cell trees. Every NURBS
// operation is a Nurbs<T> that holds its result here.
//
// The record: the points record, int32 N, N times the element type code
// (int32, 1..7) and the element's record, then the UV set names and the
// surface names as string-container records (int32 count; per entry a
// presence byte and int32 length with 16-bit units).

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Range.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/text/DynamicString.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/InOut.h"

template <class T>
class Element;
template <class T>
class BaseViewport;
template <class T>
class BRay;
template <class T>
class GeomPick;
class VaultObj;

// The element kinds as a flag set (bit 1 << type code), as Element.h has it.
using f_Elem = std::int32_t;

template <class T>
class BaseNurbsObject : public Cell {
 public:
  SMaster<Cell> master;  // observers read null once the object is gone
  double tol = 0;        // the geometric tolerance an operation was built with

  BaseNurbsObject() : master(this) {}
  ~BaseNurbsObject() override = default;

  bool IsThisSM() const override { return true; }
  SMaster<Cell>* ThisSM() override { return &master; }
  SSlave<Cell>* ThisSL() override { return &master; }
  const SMaster<Cell>* ThisSMC() const override { return &master; }
  const SSlave<Cell>* ThisSLC() const override { return &master; }

  // Computes an operation's result; the plain object has nothing to do.
  virtual void Alloc() {}
  virtual void Draw(BaseViewport<T>&) const {}
  // A new regression snapshot of the operation, owned by the caller; none
  // here.
  virtual VaultObj* Vault() const { return nullptr; }
  // The selection an operation produces; none here.
  virtual const Cell* SelOutCellP() const { return nullptr; }
};

template <class T>
struct NurbsCellName;
template <>
struct NurbsCellName<double> {
  static constexpr const char* kName = "NURBSD";
};
template <>
struct NurbsCellName<float> {
  static constexpr const char* kName = "NURBSF";
};

template <class T>
class Nurbs : public BaseNurbsObject<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(NurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Cell::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return Cell::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return NurbsCellName<T>::kName; }

  Points<T> points;                       // owned
  Container<Element<T>> elements;         // owned; an element's index is its slot
  Container<DynamicString<char>> uvNames;  // indexed by a UV entry's set index
  Container<DynamicString<char>> surfNames;  // indexed by an element's surface attribute

  Nurbs() = default;
  // A deep copy over its own points: point records (without topology, which
  // AllocPntTopo rebuilds), UV entries, clones of the elements and both name
  // lists; tolerance 0.
  Nurbs(const Nurbs& src);
  Nurbs& operator=(const Nurbs&) = delete;
  ~Nurbs() override;

  // A copy made by the copy constructor, owned by the caller. (Cell::Clone,
  // through the registry, makes an empty object: Copy copies nothing.)
  Nurbs* Clone() const { return new Nurbs(*this); }

  // Appends the listed elements of src (all when list is null; indices src
  // lacks are passed over) with the points they use, each copied once with
  // its UV entries, and appends src's UV set names.
  void AddNurbs(const Nurbs& src, const DynamicArray<int>* list);
  // Appends one new curve per listed edge of src, made from the edge's
  // segment (closed when the segment is locked or closed), with the
  // element's sketch colour and the points it uses. Edges of elements src
  // lacks are passed over.
  void AddEdgCurs(const Nurbs& src, const DynamicArray<SurfEdgTopo>& edges);
  // Detaches from the host mesh: every point new without a handle, every
  // element without a host polygon.
  void ClearPlatf();
  // The box of the elements' cached boxes; of every point position.
  void CalcBox(BBox<T>& box) const;
  void CalcPntBox(BBox<T>& box) const;
  // The point-topology table: per point, one entry per visit of the point
  // by an element's edge walk, grouped per point in element and walk order.
  void AllocPntTopo();

  // Edge queries over the point-topology table: AllocPntTopo first.
  // Edges are shared when they run over the same control points in the same
  // or the reversed order; an edge is shared with itself.
  bool IsSharedEdg(const EdgTopo& a, const EdgTopo& b) const;
  // The first other surface edge at e's first point that shares e. out's
  // orientation stays -1 when e's is -1; else it is that element's
  // orientation, turned when the edge meets the point at its far end.
  // False (out untouched) when there is none.
  bool CalcEdgIncidSEtp(SurfEdgTopo& out, const SurfEdgTopo& e) const;
  // The first two surface edges at e's first point that share e (e itself
  // among them) go to out; the number of all of them is returned.
  int CalcEdgShaEtpsMax2(Vec2<EdgTopo>& out, const EdgTopo& e) const;
  // The number of edges, over all loops, of the surface elements.
  int CalcSurEdgCount() const;

  // ------------------------------------------------- edge topology
  //
  // Every query is const, reads the point-topology table (AllocPntTopo
  // first) and may run on several threads at once on one object. An edge
  // record naming no element, loop or edge of the object, or an element
  // without control points, is no edge: the queries answer as for an edge
  // that meets nothing (-1, false, 0, empty).

  // The number of edges of all elements; with offsets, also each element's
  // first flat edge index (offsets gets exactly one entry per element).
  int CalcEtpCount() const;
  int CalcEtpCount(DynamicArray<int>& offsets) const;
  // The calling thread's scratch list of edges, emptied; it lives until
  // the thread ends.
  static DynamicArray<EdgTopo>* EtpBuffM_Reset();

  // Point index at the edge's first and last position; -1 for no edge.
  int EdgStartPnt(const EdgTopo& e) const;
  int EdgEndPnt(const EdgTopo& e) const;
  // The end of e that is not p (the end when both ends are p); -1 when p
  // is neither end.
  int CalcOppEdgPnt(const EdgTopo& e, int p) const;
  // The tangent ray of e at its end p, pointing into the edge (mode 0) or
  // away from it (mode 1; other modes: the parameter direction). A closed
  // edge is taken at its start. False, ray unchanged, when p is no end.
  bool CalcEdgEndPntTan(BRay<T>& ray, const EdgTopo& e, e_InOut mode, int p) const;
  // IsSharedEdg on the edges two picks name (item, loop, edge).
  bool IsSharedEdg(const GeomPick<T>& a, const GeomPick<T>& b) const;
  // An edge is open when exactly one edge-end entry at its first point
  // runs over all of its points: itself.
  bool IsOpenEdg(int elem, int ih, int edg) const;
  bool IsOpenEdg(const EdgTopo& e) const { return IsOpenEdg(e.elem, e.ih, e.edg); }
  // The range {lo, hi} of the angle in radians between the normals of the
  // two surfaces along a shared edge: one normal each for flat kinds, else
  // the iso normals at the edge's control positions, each edge walked in
  // its record's sense. Positions where a normal cannot be formed are left
  // out; with none left, or for edges of no surface, the empty range
  // {largest double, -largest double}.
  Range<double> CalcShaEdgesAngleRange(const SurfEdgTopo& a, const SurfEdgTopo& b) const;
  // Appends to list, breadth first, the elements connected to start through
  // shared points, spreading only into elements whose Flag() meets mask;
  // start itself is listed (when not yet visited) whatever its kind.
  // visited holds one flag per element (grown with false when short);
  // entries already in list must be marked in it.
  void CalcElemConnected(DynamicArray<int>& list, DynamicArray<bool>& visited, f_Elem mask, int start) const;
  // The chain of edges from start: at each end point the straightest
  // continuation among edges of the same openness, until the chain closes,
  // meets a visited edge or finds none. visited has one flag per flat edge
  // index (offsets from CalcEtpCount); mask is not consulted.
  void CalcSurEtpLoop(DynamicArray<EdgTopo>& out, DynamicArray<bool>& visited, const DynamicArray<int>& offsets,
                      f_Elem mask, const EdgTopo& start) const;
  // The row of edges through s across a strip of grid patches, from one end
  // of the strip: each patch's opposite edge, then the neighbour sharing
  // it. A ring gives each edge once. Every walk stops after as many steps as
  // the object has edges, so a row that never ends still returns. Answers
  // the number of entries of out.
  int CalcSurEtpRow(DynamicArray<SurfEdgTopo>& out, const SurfEdgTopo& s) const;

  bool Export(MemBlockW& w) const override;
  // Called on an empty object. False at the first field the stream cannot
  // supply, for an element count beyond the bytes left, an unknown element
  // type code or an element record its reader refuses (point indices past
  // the points included); the elements read before stay, each with its
  // position as element index.
  bool Import(MemBlockR& r, double version) override;

 private:
  void AppendElem(Element<T>* e, int step);
  void RemapFrom(const Nurbs& src, int first);
};

// Every edge of every element of n appended to out (empty on entry),
// element by element, loop by loop, with orientation -1; with mask, only the
// elements whose Flag() meets it, each edge with its element's Orient().
template <class T>
void EtpNurbs_CalcAllEtpFnc(DynamicArray<SurfEdgTopo>& out, const Nurbs<T>& n);
template <class T>
void EtpNurbs_CalcAllEtpFnc(DynamicArray<SurfEdgTopo>& out, const Nurbs<T>& n, f_Elem mask);

// A new empty element of the class with that type code over pts; null for
// a code outside 1..7.
template <class T>
Element<T>* CreateElemOfType(int code, const Points<T>& pts);

extern template class BaseNurbsObject<double>;
extern template class BaseNurbsObject<float>;
extern template class Nurbs<double>;
extern template class Nurbs<float>;
