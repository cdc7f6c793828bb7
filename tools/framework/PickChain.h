#pragma once
// Pick chains: a rail picked edge by edge. Each picked edge becomes a link
// (ChainHPick) that refers to the edge's segment and observes two chain
// vertices (PosHPick), its start and end; the vertices are owned by a
// separate list and shared between consecutive links where the geometry
// allows it (surface edges meet in one stored point; curve segments only
// by position, so a curve chain holds two equal vertices per joint).
//
// Invariant: the end vertex of link i equals the start vertex of link i+1.

#include "foundation/containers/Container.h"
#include "foundation/math/Vec.h"
#include "foundation/ownership/SMaster.h"
#include "tools/legacy/HPick.h"

template <class T>
class BaseSegment;

// A chain vertex: a point pick (PntCurPick or PntSurPick naming the shared
// point) and the vertex's position.
class PosHPick : public HPick {
  ZARVO_CELL_CLASS(PosHPick, HPick)

 public:
  PosHPick() = default;
  PosHPick(const GeomPick<double>& pick, const Vec3<double>& position);
  ~PosHPick() override;

  // A new vertex of this vertex's kind (owned by the caller) with a copy of
  // pick and the position.
  virtual PosHPick* CloneRef(const GeomPick<double>& pick, const Vec3<double>& position) const;
  // Copies the values a vertex kind keeps in its fields from other; nothing
  // here.
  virtual void CopyTagValues(const PosHPick& other);

  // Two surface point picks: the same point index. Otherwise the positions
  // agree within 1e-10 on every axis (NaN never agrees).
  bool operator==(const PosHPick& other) const;
  bool IsSurfPnt() const { return pick.Obj() && pick->IsPntSurfPick(); }

  Vec3<double> pos;
};

class ChainHPick : public HPick {
  ZARVO_CELL_CLASS(ChainHPick, HPick)

 public:
  ChainHPick() = default;
  // The clicked edge pick (copied) on segment, which the snap object owns
  // and which must outlive the link.
  ChainHPick(const GeomPick<double>& pick, const BaseSegment<double>& segment);
  ~ChainHPick() override;

  // Swaps start and end; the observed vertices keep their reference counts.
  void Reverse();

  // Not empty and the first link's start equals the last link's end; false
  // when either vertex is missing.
  static bool IsClosed(const Container<ChainHPick>& chain);
  // Adds the edge at either end of the chain, turning the chain round when
  // it meets the chain's first vertex. The prototype makes the new vertices
  // (CloneRef) and is not stored. The new link's index; -1 when refused: a
  // closed chain, a closed segment after the first link, an edge touching
  // neither end, or a segment without control points.
  static int AddEdgPickToChain(Container<ChainHPick>& chain, Container<PosHPick>& vertices,
                               const PosHPick& prototype, const BaseSegment<double>& segment,
                               const GeomPick<double>& pick);
  // Appends to rail (owned by the caller) a copy of every link's segment in
  // chain order and direction; a link whose segment starts at neither of its
  // vertices gives nothing. Copies of curve segments drop their point
  // references. True when at least one segment was exported.
  static bool ExportRailNSeg(Container<BaseSegment<double>>& rail, const Container<ChainHPick>& chain);

  const BaseSegment<double>* seg = nullptr;  // not owned
  SSlave<PosHPick> start;
  SSlave<PosHPick> end;
};
