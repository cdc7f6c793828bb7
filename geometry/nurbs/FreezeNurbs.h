#pragma once
// FreezeNurbs<T>: turns the curves and surfaces of a NURBS object into fixed
// geometry: every curve a polyline, every flat surface one polygon island
// with its holes, every grid surface a grid of quads (and triangles where a
// cell collapses). The density is fixed ("Div" straight pieces between the
// iso parameters of consecutive control points) or adaptive (the object is
// first refined until no control polygon turns by more than "Angle", then
// frozen at one piece per iso span). Surfaces sharing a curved edge freeze
// onto the same points along it, so the frozen mesh stays connected.
//
// FrezeFlatESur<T> is the freeze of one flat surface: its boundary sampled
// loop after loop; the grid freeze and the shared edges are the offsets
// kernel's (FrezeESur.h).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Interval.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/offsets/FrezeESur.h"

class FreezeOpt;
template <class T>
class FlatSurface;

template <class T>
class FrezeFlatESur : public FrezeESur<T> {
 public:
  // Samples the boundary of s at div pieces per iso span (one for a segment
  // of fewer than 3 control points); loops that give no point are dropped.
  FrezeFlatESur(const FlatSurface<T>& s, int div);
  ~FrezeFlatESur() override;

  bool IsFlatOSur() const override { return true; }
  // 1: a flat surface freezes to one polygon island.
  int CalcFreezeOutMaxCnt() const override;
  // A new polygon island on pts over the freeze points, one loop per loop
  // range, turned to agree with the surface's normal; nothing when no loop
  // gave points.
  void CalcFreezeSurfOut(Container<Element<T>>& out, const Points<T>& pts, int growth) const override;
  // The count of edge e's range; 0 for an edge outside the ranges.
  int ElemEdgFPntCount(int e) const override;
  // Freeze point k of edge e (over all loops) of loop ih, counted from the
  // edge's far end when dir is reverse; positions wrap around the loop.
  // Null for a loop or edge without a range.
  PRef<T>* ElemEdgFPntPM(int ih, int e, int k, e_FwdRev dir) override;

  int divisions = 0;
  DynamicArray<Interval> loopIv;  // per kept loop: its run of the freeze points
  DynamicArray<Interval> edgeIv;  // per edge over all loops: its run
  ObjectArray<PntP<T>> fpts;      // the freeze points, loop after loop
};

template <class T>
struct FreezeNurbsCellName;
template <>
struct FreezeNurbsCellName<double> {
  static constexpr const char* kName = "FREEZED";
};
template <>
struct FreezeNurbsCellName<float> {
  static constexpr const char* kName = "FREEZEF";
};

template <class T>
class FreezeNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(FreezeNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return FreezeNurbsCellName<T>::kName; }

  SSlave<Cell> opt;                 // the observed FreezeOpt; must outlive computing and drawing
  Container<FrezeESur<T>> surfs;    // per element of the frozen object: its freeze, or none
  Container<FEdge<T>> edges;        // the curved edges two frozen surfaces share

  FreezeNurbs() = default;
  ~FreezeNurbs() override;

  const FreezeOpt* Opt() const;
  // A FreezeOpt is observed as the options; anything else goes to
  // EditNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // "Mode" 0: AllocFixed(input, "Div", true). Otherwise the input refined
  // adaptively ("Angle", "Ratio") and frozen at one division; the replaced
  // elements are those the refinement cloned. An element whose freeze
  // gives nothing (a surface that cannot be sampled) is not listed as
  // replaced. The input's point topology must be built. Nothing without
  // an input or options.
  void Alloc() override;
  // Freezes object into this operation's elements at div pieces per iso
  // span: curves to polylines, flat surfaces to polygon islands, grid
  // surfaces to quads; triangles, quads and polygon islands are left. With
  // record, every element that gave something is listed as replaced. The
  // object's point topology must be built; it must outlive the containers'
  // use (they point into it).
  void AllocFixed(const Nurbs<T>& object, int div, bool record);
  // The iso-curves of every input element when "ShowIso" is set.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;

 private:
  // AllocFixed; gave[j] tells whether element j of object gave something.
  void AllocFixedOut(const Nurbs<T>& object, int div, bool record, DynamicArray<bool>& gave);
};

extern template class FrezeFlatESur<double>;
extern template class FrezeFlatESur<float>;
extern template class FreezeNurbs<double>;
extern template class FreezeNurbs<float>;
