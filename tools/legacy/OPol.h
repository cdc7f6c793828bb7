#pragma once
// The polygon offset engine of the legacy tools. Every polygon record of
// the edge mesh gets an offset polygon (OPol); where one polygon's offset
// ends on an edge it shares with another, the edge's shared-edge record
// (ShaEdg) collects the split (UniCut) from every side, splits the edge
// once into chunks and hands the chunks to each polygon in its own
// direction, so that neighbouring polygons meet on the same points.
//
// Positions along a shared edge: a split held by a ShaEdg keeps its place
// as a fraction 0..1 along the edge's segment; exported to one polygon side
// it becomes a parameter of that side's boundary segment. Points count as
// one when they differ by less than the tolerance in each coordinate.

#include "foundation/containers/Container.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/cuts/UniCut.h"

class Polys;
class SPnt;
class SPol;
class SEdg;
template <class T>
class BaseSegment;
template <class T>
class NurbsCurve;
template <class T>
class OffsetSegLegacy;
template <class T>
class Remap;

// The source of a split: the corner whose offset caused it (not owned).
class OPolSrcObj : public SrcObj {
 public:
  const SPnt* pnt = nullptr;

  explicit OPolSrcObj(const SPnt* corner) : pnt(corner) {}
  ~OPolSrcObj() override;
  SrcObj* Clone() const override;
  // Another corner source holding the same corner.
  bool IsEqual(const SrcObj& other) const override;
};

// The splits of one mesh edge, owned by the edge.
class ShaEdg {
 public:
  SEdg* edg;  // not owned
  // The edge in its segment's direction: the boundary copy of polygon [0]
  // at corner [0], else polygon [1]'s at corner [1] reversed; empty when the
  // edge has neither.
  SObject<BaseSegment<double>> seg;
  Container<UniCut<double>> cuts;           // sorted by position before the split
  Container<BaseSegment<double>> chunks;    // the split segment, on the output points

  explicit ShaEdg(SEdg& edge);
  ShaEdg(const ShaEdg&) = delete;
  ShaEdg& operator=(const ShaEdg&) = delete;
  virtual ~ShaEdg();

  // Adds the split at parameter t of corner's boundary segment, with a copy
  // of source: null (nothing added) when the point lies at either end of
  // the edge, when t or the side's parameter range is unusable, or when a
  // split at that point already has an equal source; the split at that
  // point, now with the source too, when one is there; else the new split.
  UniCut<double>* AddUniCutT(double t, const SrcObj& source, const SPnt& corner, double tol);
  // Sorts the splits, divides the segment at them (one chunk, a copy, when
  // there are none) and moves the chunks onto the output points through
  // remap, consecutive chunks sharing their joint point.
  void SplitToChunkAndRemapPnts(Remap<double>& remap, double tol);

  // 0 for corner [0], 1 for corner [1], -1 for any other corner.
  int CheckOrder(const SPnt& corner) const;
  // For the side from mesh point a to b: 0 when it runs along the segment,
  // 1 against it, -1 when neither end fits.
  int CheckOrder(int a, int b) const;
  // Split index i as counted along that side.
  int CalcCutIOriented(int i, int a, int b) const;
  // The index along that side of the first split with a source equal to
  // source; -1 for none.
  int FindOrientedCutI(const SrcObj& source, int a, int b) const;

  // Copies of chunks appended to out in the direction of corner's side
  // (reversed for corner [1]); nothing for a corner of neither side.
  // All of them:
  void ExportAllBaseChunks(Container<BaseSegment<double>>& out, const SPnt& corner) const;
  // Those from the side's start to its offset segment's start cut (nothing
  // without that cut):
  void ExportStartPartBaseChunk(Container<BaseSegment<double>>& out, const OffsetSegLegacy<double>& offset,
                                const SPnt& corner) const;
  // Those from the end cut to the side's end (nothing without that cut):
  void ExportEndPartBaseChunk(Container<BaseSegment<double>>& out, const OffsetSegLegacy<double>& offset,
                              const SPnt& corner) const;
  // Those between the start cut and the end cut (the side's start or end
  // where a cut is missing):
  void ExportMidPartsBaseChunks(Container<BaseSegment<double>>& out, const OffsetSegLegacy<double>& offset,
                                const SPnt& corner) const;
  // Split index as a new split (the caller owns it) at its parameter on
  // corner's boundary segment, with copies of its sources; null for an
  // index outside or a corner of neither side.
  UniCut<double>* ExportUniCutOrient(int index, const SPnt& corner) const;

 private:
  // The index of the split at the position of cut; -1 for none.
  int FindCut(const UniCut<double>* cut) const;
  void ExportRange(Container<BaseSegment<double>>& out, int first, int last, bool reversed) const;
};

// The offset of one polygon record, owned by the record. The kinds build
// their offsets at construction; the engine then calls CutSharedEdges,
// Divide and DrawExclude on every polygon in turn, each step over all
// polygons before the next.
class OPol {
 public:
  SPol* pol;  // not owned

  // Gives every edge of the polygon's corners a shared-edge record, where
  // it has none yet.
  explicit OPol(SPol& polygon);
  OPol(const OPol&) = delete;
  OPol& operator=(const OPol&) = delete;
  virtual ~OPol();

  // Reports where the offset ends on shared edges (AddShaEdgUCut).
  virtual void CutSharedEdges(double tol) = 0;
  // Divides the polygon at its offset, on the output points of remap.
  virtual void Divide(Remap<double>& remap, double tol) = 0;
  // Closes a rounded corner at model point point with segment (the legacy
  // round); whether it did.
  virtual bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int point,
                           const BaseSegment<double>& segment) = 0;
  // Appends the surfaces it made to polys.
  virtual void DrawExclude(Polys& polys) = 0;

  // The offset polygon of a polygon record, owned by the caller: an OFlat
  // for a flat surface, an ONurb for any other; null without a surface.
  static OPol* Create(SPol& polygon, int flag, double tol);

  // Adds a split at parameter t of corner's boundary segment to its edge
  // (ShaEdg::AddUniCutT), and carries it on across strips of four-sided
  // NURBS patches: from the patch on the other side of the edge to its
  // opposite side, at the same fraction of that side's range, until the
  // strip ends at a flat polygon, a polygon of another shape, an open edge,
  // a corner without an edge, or a corner met before (the start, when the
  // strip closes on itself). The first split made or found; empty when
  // none. Nothing when the corner has no edge or its side's parameter range
  // is empty.
  static SSlave<UniCut<double>> AddShaEdgUCut(double t, const SrcObj& source, SPnt& corner, double tol);
};
