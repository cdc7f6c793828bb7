#pragma once
// ExplodeNurbs<T>: separates NURBS elements that share points. On a whole
// object (Explode) it separates every curve and surface of the kinds the
// options choose; on picked edges (Edge Explode) it separates the surfaces
// along those edges and cuts the curves at the picked segments. Surfaces
// are never reshaped: each touched surface is copied with new copies of the
// points it shares across a selected edge. Curves are cut into pieces of
// whole segments (ExplodeCurveFnc, which the merge uses too).
//
// ExplRemap<T> records the split: how many new points each input point
// gave, the new point of each element corner, the input point of each new
// point, and the corner each result reference stems from.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/ownership/SObject.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/surfaces/Remap.h"

class ExplodeOpt;
class ec_ExplCurTo;
template <class T>
class BaseCurve;

template <class T>
class ExplRemap : public Remap<T> {
 public:
  DynamicArray<int> useCnt;   // per input point: new points made from it
  DynamicArray<int> cornPnt;  // per input topology entry: its new point, -1 none
  DynamicArray<int> newSrc;   // per new point: its input point
  DynamicArray<int> refCorn;  // per result reference: its topology entry, -1 none

  // dst: the result's points (empty); src and elems: the input's.
  ExplRemap(Points<T>& dst, const Points<T>& src, const Container<Element<T>>& elems);
  ~ExplRemap() override;

  // A new point number from input point p (its use count grows).
  int AddNewPnt(int p);
  // Creates the result's points, new point N at result index N (when the
  // result's points start empty), and re-points every reference of result:
  // a reference stemming from a corner takes that corner's new point, any
  // other its input point, copied once. An input point split among several
  // new points leaves every copy new (no host vertex).
  void RemapExplPnts(Container<Element<T>>& result);

 private:
  DynamicArray<int> newIdx;  // per new point: its index in the result
};

template <class T>
struct ExplodeNurbsCellName;
template <>
struct ExplodeNurbsCellName<double> {
  static constexpr const char* kName = "EXPLNURBD";
};
template <>
struct ExplodeNurbsCellName<float> {
  static constexpr const char* kName = "EXPLNURBF";
};

template <class T>
class ExplodeNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(ExplodeNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EtpNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EtpNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return ExplodeNurbsCellName<T>::kName; }

  SSlave<Cell> opt;              // the observed ExplodeOpt; must outlive computing and drawing
  SObject<ExplRemap<T>> split;  // the split of the last computation, for drawing

  ExplodeNurbs() = default;
  // Explode: every edge of the elements of the kinds the options choose
  // ("ExplCur" curves, "ExplSur" surfaces; with both off every element).
  ExplodeNurbs(const Nurbs<T>& in, const ExplodeOpt& options, T tolerance);
  // Edge Explode: the given edges.
  ExplodeNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, const ExplodeOpt& options,
               T tolerance);
  ~ExplodeNurbs() override;

  const ExplodeOpt* Opt() const;
  // Builds the edge state and explodes; nothing without an input or options.
  void Alloc() override;
  // An ExplodeOpt observes it as the options; anything else goes to
  // EtpNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Each input point split into several new points, marked with its use
  // count above it; nothing before a computation or without the input.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;

  // The computation on the edge state: nothing without an input or options.
  void AllocExplode();
  // Appends a copy of surface a; its corners get the new points of the
  // split. Answers the result index (-1 for no surface).
  int ExplodeSur(ExplRemap<T>& remap, int a, int step);
  // Splits input point p among the surfaces around it: surfaces keep one
  // common point across shared unselected edges and get separate ones
  // across selected edges.
  void ExplodeSurPnt(ExplRemap<T>& remap, int p) const;
};

// Cuts curve (input element curveIndex, one state per segment) into pieces
// of whole segments appended to out, as mode says: 0 a piece ends after
// each selected segment, 1 where the state changes, 2 after every segment,
// 3 only around removed segments. Output edges name each selected segment
// in its piece. With a remap, each piece gets its own new points. Answers
// {first new element, number of pieces}.
template <class T>
Interval ExplodeCurveFnc(Nurbs<T>& out, DynamicArray<SurfEdgTopo>& edges, ExplRemap<T>* remap,
                         const BaseCurve<T>& curve, int curveIndex, const DynamicArray<EtpI>& states,
                         const ec_ExplCurTo& mode, int step);
// New points for the references refs of a piece: references a piece shares
// (joints, the wrap of a closed piece) take the earlier one's new point.
template <class T>
void ExplodeCurPtRemapNewPntsFnc(ExplRemap<T>& remap, const BaseCurve<T>& piece, const Interval& refs,
                                 bool closed);

extern template class ExplRemap<double>;
extern template class ExplRemap<float>;
extern template class ExplodeNurbs<double>;
extern template class ExplodeNurbs<float>;
