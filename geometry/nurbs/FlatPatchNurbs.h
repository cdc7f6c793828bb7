#pragma once
// FlatPatchNurbs<T>: fills closed planar outlines with flat surfaces. The
// outlines are picked edges (curve segments and surface edges) of a NURBS
// object; they become curves, coincident points and duplicate segments are
// merged, the closed loops they form in a principal plane are found, and
// every outer loop becomes one flat surface with the holes inside it.
//
// SurfLoops<T> is the loop analysis: which loops bound a surface and which
// of the clockwise loops are its holes.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/ownership/SObject.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/nurbs/MergeNurbs.h"
#include "geometry/surfaces/Loops.h"

template <class T>
class FlatSurface;
template <class T>
class NurbsCurve;

template <class T>
class SurfLoops : public Loops<T> {
 public:
  // Per flat surface: its run in surfLoops, the outer boundary first, then
  // its holes.
  DynamicArray<Interval> surfaces;
  DynamicArray<Loop<T>> surfLoops;

  // The plane loops of every edge of elems in the frame cs, then
  // AllocSurf(tol, holes).
  SurfLoops(const Container<Element<T>>& elems, const CSys<T>& cs, bool holes, T tol);

  // Orders the holes so that a hole is followed by the holes it contains,
  // then gives every island (in island order) the free holes that lie
  // inside it and not inside a hole it already took. An island's own
  // outline seen from outside (a hole with exactly its box) is never its
  // hole. With holes, an island inside an odd number of holes (one lying
  // in a hole of another surface) is not filled.
  void AllocSurf(T tol, bool holes);
  // A new flat surface over pts (the caller owns it) whose loops are the
  // curves of surface i, outer boundary first; its references name the
  // points of the analysed elements, marked old. Null for an index outside
  // the surfaces or a loop that gives no curve.
  FlatSurface<T>* CalcFlatSur(const Points<T>& pts, int i) const;
  // A new curve over pts of the pieces of loop, each the segment of its
  // element edge, reversed where the piece runs backwards. Null when the
  // loop yields no segment.
  NurbsCurve<T>* CalcCur(const Points<T>& pts, const Loop<T>& loop, const DynamicArray<Branch<T>>& branches) const;
};

template <class T>
struct FlatPatchNurbsCellName;
template <>
struct FlatPatchNurbsCellName<double> {
  static constexpr const char* kName = "FLATPATCHD";
};
template <>
struct FlatPatchNurbsCellName<float> {
  static constexpr const char* kName = "FLATPATCHF";
};

template <class T>
class FlatPatchNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(FlatPatchNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EtpNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EtpNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return FlatPatchNurbsCellName<T>::kName; }

  SSlave<Cell> opt;             // the observed FlatPatchOpt
  Nurbs<T> workCurs;            // one curve per picked edge
  SObject<MergeNurbs<T>> merge;  // the merge of the work curves

  FlatPatchNurbs() = default;
  FlatPatchNurbs(const FlatPatchNurbs&) = delete;
  FlatPatchNurbs& operator=(const FlatPatchNurbs&) = delete;
  ~FlatPatchNurbs() override;

  // A FlatPatchOpt becomes the observed options; anything else goes to
  // EtpNurbs (the NURBS object, the edge selection). The reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // The picked curves become edit elements only with "RemCur"; then the
  // edge states, then the patches. The input needs its point topology.
  // Nothing without an input; the options' defaults without options.
  void Alloc() override;
  // Nothing when no edge is selected.
  void AllocFlatPatch(T tol);
  void Draw(BaseViewport<T>&) const override {}
  VaultObj* Vault() const override;

 private:
  int OptInt(int field, int fallback) const;
};

extern template class SurfLoops<double>;
extern template class SurfLoops<float>;
extern template class FlatPatchNurbs<double>;
extern template class FlatPatchNurbs<float>;
