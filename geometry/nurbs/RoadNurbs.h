#pragma once
// RoadNurbs<T>: the road built along picked curves (or surface edges) from
// the offset and flat-patch operations: its two edge curves joined at their
// ends, or the flat surface between them, then the lane lines and the
// side-lane lines per sketch colour of the picked curves. The distances of
// the selection are half road widths. The road replaces the picked curves
// only when it has edges or a surface ("GeomType" not 0).
//
// Result order: edges or surface, centre lines, lane lines by sketch colour
// 0 to 12, side-lane lines by colour 0 to 12. Lane and side-lane lines are
// open pairs, one offset run per pair and colour. A picked element without
// a sketch colour takes the lanes of colour 0. Pieces without a usable
// width, or of an element of no extent, are left out and stay as they are.

#include <array>

#include "foundation/containers/Container.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/nurbs/FlatPatchNurbs.h"
#include "geometry/nurbs/MergeNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/OffsetCurNurbs.h"

class RoadOpt;
class OCurOpt;
class FlatPatchOpt;
template <class T>
class JoinEtpNurbs;

template <class T>
struct RoadNurbsCellName;
template <>
struct RoadNurbsCellName<double> {
  static constexpr const char* kName = "ROADNURBD";
};
template <>
struct RoadNurbsCellName<float> {
  static constexpr const char* kName = "ROADNURBF";
};

template <class T>
class RoadNurbs : public EditNurbs<T> {
 public:
  static constexpr int kColors = 13;
  static constexpr unsigned long long kCellSKey = Crc64Const(RoadNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return RoadNurbsCellName<T>::kName; }

  SSlave<Cell> opt;                 // the observed RoadOpt; must outlive Alloc
  RoadEtpParamSel<T> sel;           // the picked pieces with their half widths
  SObject<OffsetCurNurbs<T>> roadEdges;
  SObject<FlatPatchNurbs<T>> roadSurface;
  // The road edges' curves merged at their common ends and chained.
  SObject<MergeNurbs<T>> merged;
  SObject<JoinEtpNurbs<T>> joined;
  std::array<Container<OffsetCurNurbs<T>>, kColors> laneLines;
  std::array<SObject<OffsetCurNurbs<T>>, kColors> sideLanes;
  // The option cells the owned operations observe.
  SObject<OCurOpt> offsetOpt;
  SObject<FlatPatchOpt> patchOpt;

  RoadNurbs();
  RoadNurbs(const RoadNurbs&) = delete;
  RoadNurbs& operator=(const RoadNurbs&) = delete;
  ~RoadNurbs() override;

  const RoadOpt* Opt() const;
  // A RoadEtpParamSel<T> is copied into the selection; a RoadOpt becomes
  // the observed options; anything else goes to EditNurbs (the input).
  // Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // AllocRoad once; nothing without input or options.
  void Alloc() override;
  void AllocRoad();
  // The road draws nothing: its elements are written at once.
  void Draw(BaseViewport<T>&) const override {}
  bool IsRemoveEditElemI() const override { return true; }

  // Splits the selection: the edges that carry a centre line (odd lane
  // counts), per colour one selection per pair of lane lines with the
  // distances of that pair, and per colour the side-lane selection.
  void CalcLaneSel(DynamicArray<SurfEdgTopo>& centre, std::array<Container<EtpParamSel<T>>, kColors>& lanes,
                   std::array<EtpParamSel<T>, kColors>& sides) const;

 private:
  // Drops from the selection the pieces that cannot make a road: a half
  // width that is NaN, infinite or negative, or nowhere above the
  // tolerance; a piece of an element the input lacks or of no extent.
  // Dropped pieces are neither built nor replaced.
  void DropUnusablePieces();
  // Appends every element of op with the points it uses; with color >= 0
  // each appended element takes that sketch colour.
  void Append(const Nurbs<T>& op, int color);
  // The lane colour of the input element of edge e: its sketch colour, 0
  // when it has none.
  int LaneColor(const SurfEdgTopo& e) const;
  // Appends the road edges chained into one outline per piece.
  void JoinEdges(OffsetCurNurbs<T>& edges);
  // A new offset run over sel with the shared options, computed.
  OffsetCurNurbs<T>* RunOffset(const EtpParamSel<T>& s) const;
};

extern template class RoadNurbs<double>;
extern template class RoadNurbs<float>;
