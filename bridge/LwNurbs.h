#pragma once
// LwNurbs: the NURBS object of one host layer. Its constructor reads the
// layer inside the current mesh edit (every point, every or every selected
// polygon) and turns each polygon that stores a curve (CUR2), a flat or
// grid surface (QSUR) or an ordinary face (FACE) into an element over one
// shared point set; the static writers put a NURBS object back into the
// mesh and remove the host geometry of elements an edit replaces.
//
// Reading: one fast scan for points and one for polygons into arrays sized
// from the counts, the point handles sorted so that a polygon's corner
// becomes a point index by binary search; the NURB, NKNT, NWGT and CHCK
// texts of all polygons go into four shared texts, each polygon's text
// ended by a NUL of its own, so a reader of one polygon never runs into the
// next. Elements are built by CalcElemLwNurbs on TrEvalClass workers from
// 1,000 polygons on; each CalcElem reads the shared arrays and texts only
// and writes its own slot. The job's workers take the elements' arrays from
// ElementPool's array pools (an ArrayScope each), whose memory stays mapped
// from one read to the next.
//
// Stored data is outside input. A polygon whose tags are missing or
// malformed, whose counts run past its corners or its text, whose degrees
// lie outside 1 to 3 or reach its control-point count (a two-point segment
// stays a line whatever its degree), whose knots are not finite or
// decrease, whose CHCK no longer matches its corner count, or that names a
// point outside the layer gives no element; the others are read normally.
// Every count is checked before anything is sized.
//
// Writing (LwNurbsWrite.cpp) runs on the host's thread inside its mesh
// edit; WritePOL keeps its scratch function-static, so writing is not
// re-entrant. An element referring to a point that has no host handle is
// not written; a material or UV map index outside the object's name lists
// writes no polSurf or UV value; a sketch colour outside 0 to 12 writes no
// COLR. The host handles kept here are valid only inside the mesh edit
// that handed them out.

#include <cstdint>

#include "bridge/LWChunkString.h"
#include "bridge/LwPol.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/text/DynamicString.h"
#include "geometry/nurbs/Nurbs.h"
#include "sdk/MeshEdit.h"
#include "sdk/Module.h"

template <class T>
class BaseSegment;
template <class T>
class BaseCurve;
template <class T>
class EditNurbs;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;
template <class T>
class NurbsCurve;
template <class T>
class PolygonIsland;
class LwPolRead;

class LwNurbs : public Nurbs<double> {
 public:
  // Polygons from which element building runs on all hardware threads.
  static constexpr int kParallelFrom = 1000;

  DynamicString<char> objName;               // the host object's name at construction
  DynamicArray<st_GCoreVertex*> hostPnts;    // sorted by handle; position = point index
  DynamicArray<st_GCorePolygon*> hostPols;   // in scan order
  DynamicArray<LwPol> pols;                  // one record per polygon read
  DynamicArray<st_GCoreVertex*> polPnts;     // every polygon's corners, polygon after polygon
  LWChunkString nurbText, knotText, weightText, checkText;

  // An empty object; the NURBS file loader fills it.
  LwNurbs();
  // Reads layer (the host's layer selector) of the mesh edit op: every
  // point, and every polygon, or with `selected` the selected ones (none
  // selected reads none). workers: -1 lets element building choose (the
  // hardware threads from kParallelFrom polygons on, else the calling
  // thread); a positive count is used as given. A null op reads nothing.
  LwNurbs(st_MeshEditOp* op, GlobalFunc* global, int layer, bool selected, int workers = -1);
  ~LwNurbs() override;

  // The layer's TXUV maps: per element the value each control point has on
  // the element's polygon, then per point its own value, as UV entries.
  void AllocUV(st_MeshEditOp* op, GlobalFunc* global);
  // Every element's material: the index of its polygon's surface among the
  // distinct surfaces (by the host's name text, ordered by address), whose
  // names fill the surface names. Nothing without elements.
  void AllocMat(st_MeshEditOp* op, GlobalFunc* global);
  // Every element whose polygon carries a COLR tag naming a sketch colour
  // takes that colour; other texts change nothing.
  void AllocSketchCol(st_MeshEditOp* op, GlobalFunc* global);
  // Whether the host's current object name equals the one read at
  // construction (both absent count as equal).
  bool IsValidObjName(GlobalFunc* global) const;

  // ---- the per-polygon readers (any thread; read-only on this object) ----

  // New element of polygon i (owned by the caller) or null.
  Element<double>* CalcElem(int i) const;
  Element<double>* CalcNCur2(int i) const;
  Element<double>* CalcFace(int i) const;
  Element<double>* CalcSurf(int i) const;
  // One segment of record rec: its point count from NURB, degree and knots
  // from NKNT, weights from NWGT and control points from the polygon's
  // corners at pointCursor; every cursor moves past what the segment used.
  // Null on any rule broken.
  BaseSegment<double>* ReadSeg(const LwPol& rec, int& nurbPos, int& knotPos, int& weightPos,
                               int& pointCursor) const;
  // The point index of a host handle; -1 when the layer lacks it.
  int PntIndex(st_GCoreVertex* v) const;

  // ---- writing ----

  static void Write(st_MeshEditOp* op, const Nurbs<double>& nurbs);
  static st_GCorePolygon* WriteNCUR(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& pointHandles,
                                    DynamicArray<st_GCoreVertex*>& vertexHandles, LWChunkString& text,
                                    const NurbsCurve<double>& curve);
  static st_GCorePolygon* WriteTRI(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& pointHandles,
                                   const Element<double>& triangle);
  static st_GCorePolygon* WriteQUAD(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& pointHandles,
                                    const Element<double>& quad);
  static st_GCorePolygon* WritePOL(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& pointHandles,
                                   DynamicArray<st_GCoreVertex*>& vertexHandles,
                                   const PolygonIsland<double>& island);
  static st_GCorePolygon* WriteFSUR(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& pointHandles,
                                    DynamicArray<st_GCoreVertex*>& vertexHandles, LWChunkString& text,
                                    const FlatSurface<double>& surface);
  static st_GCorePolygon* WriteGSUR(st_MeshEditOp* op, const DynamicArray<st_GCoreVertex*>& pointHandles,
                                    DynamicArray<st_GCoreVertex*>& vertexHandles, LWChunkString& text,
                                    const GridSurface<double>& surface);

  // The tags of a polygon just added for a curve (NURB, NKNT, NWGT), a
  // flat surface of the listed loops and vertices control points (NURB kind
  // 1, NKNT, NWGT, CHCK), or a grid surface (NURB kind 0, NKNT, NWGT,
  // CHCK). Every writer of these polygons packs its tags here; text is
  // scratch, sized once for the element.
  static void WriteCurveTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString& text,
                             const Container<BaseSegment<double>>& segs);
  static void WriteFlatTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString& text,
                            const DynamicArray<const Container<BaseSegment<double>>*>& loops, int vertices);
  static void WriteGridTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString& text,
                            const GridSurface<double>& surface);

  // Removes every point of the point set (its host handle) and every
  // element's host polygon, each handle once.
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs);
  // Removes element index's host polygon, then the host points of its
  // control points that no other element and, for an object read from a
  // layer, no other polygon read still uses; each handle at most once.
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, int index);
  // Remove(op, nurbs, index) for each index in list order, no handle
  // removed twice over the whole list.
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, const DynamicArray<int>& indices);
  // The same, leaving in place every host point that keep (the result
  // about to be written) still names, so that its polygons can use them.
  static void Remove(st_MeshEditOp* op, const Nurbs<double>& nurbs, const DynamicArray<int>& indices,
                     const Nurbs<double>& keep);
  // When the edit replaces its sources, removes every source element named
  // by its result (each once); then writes the result.
  static void WriteRemove(st_MeshEditOp* op, const EditNurbs<double>& edit);

 private:
  // The net of a grid surface whose knots are set: nu x nv corners from the
  // polygon (weights from NWGT at weightPos for the rational kind), then
  // its closed flags, box, bubble, normalised knots, edges and iso curves.
  bool ReadGrid(GridSurface<double>& s, const LwPol& rec, int nu, int nv, int weightPos) const;
};

// The TrEvalClass job of element building: CalcElem(i) into slots[i] for
// the n polygons of a read layer; the hardware threads from
// LwNurbs::kParallelFrom polygons on.
struct CalcElemLwNurbs {
  const LwNurbs* nurbs;
  Element<double>** slots;
  int n;

  int CountTR() const { return n; }
  bool IsParallelTR() const { return n >= LwNurbs::kParallelFrom; }
  void EvalTR(Interval chunk);
};
