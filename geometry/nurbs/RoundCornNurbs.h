#pragma once
// RoundCornNurbs<T>: fillets, chamfers or blends picked corners of curves and
// of the outlines of planar faces. Every curve or face with a picked corner
// is replaced by a copy with the corners rounded: a curve by its rounded
// curve, a triangle, quad, polygon island or flat surface by one flat
// surface holding its loops with the picked ones rounded. A corner of a
// Bezier or NURBS surface is left alone: the surface is not listed among the
// edit elements, so it is not removed.

#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/offsets/RCorn.h"

class RCornOpt;
class RoundOpt;

template <class T>
struct RoundCornNurbsCellName;
template <>
struct RoundCornNurbsCellName<double> {
  static constexpr const char* kName = "RCORNNURBD";
};
template <>
struct RoundCornNurbsCellName<float> {
  static constexpr const char* kName = "RCORNNURBF";
};

template <class T>
class RoundCornNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(RoundCornNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return RoundCornNurbsCellName<T>::kName; }

  SSlave<Cell> opt;                   // the observed RCornOpt; must outlive computing and drawing
  Pt0ParamSel<T> picks;               // the picked corners, sorted by element and loop
  ObjectArray<RoundLoop<T>> rloops;   // one per (element, loop) group of the picks
  Container<RCorn<T>> corners;        // owned
  Container<BaseSegment<T>> segs;     // the corners' segments; owned

  RoundCornNurbs() = default;
  ~RoundCornNurbs() override;

  const RCornOpt* Opt() const;
  // Its "Round" sub-options; null without options.
  const RoundOpt* Round() const;
  // A Pt0ParamSel (exact class) gives the picked corners (copied); an
  // RCornOpt (exact class) is observed as the options; anything else goes
  // to EditNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Computes the rounds once; nothing without an input or options.
  void Alloc() override;
  // Every corner's preview in the options' round mode.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;
};

extern template class RoundCornNurbs<double>;
extern template class RoundCornNurbs<float>;
