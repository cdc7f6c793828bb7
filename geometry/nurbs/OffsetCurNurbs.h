#pragma once
// OffsetCurNurbs<T>: offsets picked curves, or picked surface edges taken as
// curves, in the plane of a principal view. The distances are not options:
// they come with the parameter selection, one run per picked edge. The
// result is the offset curves; with the option "delete" on, the picked
// curves become edit elements and their unpicked runs come back as new
// curves after the offsets.

#include "foundation/ownership/SMaster.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/offsets/OLoops.h"

class OCurOpt;

template <class T>
struct OffsetCurNurbsCellName;
template <>
struct OffsetCurNurbsCellName<double> {
  static constexpr const char* kName = "OCURNURBD";
};
template <>
struct OffsetCurNurbsCellName<float> {
  static constexpr const char* kName = "OCURNURBF";
};

template <class T>
class OffsetCurNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(OffsetCurNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EtpNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EtpNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return OffsetCurNurbsCellName<T>::kName; }

  SSlave<Cell> opt;  // the observed OCurOpt; must outlive computing and drawing
  OLoops<T> oloops;  // the offset loops of the computation, for drawing

  OffsetCurNurbs() = default;
  ~OffsetCurNurbs() override;

  const OCurOpt* Opt() const;
  // An OCurOpt (exact class) is observed as the options; anything else goes
  // to EtpNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Computes the offsets once; nothing without an input or options.
  void Alloc() override;
  // The offset iso-lines when "ShowIso" is on; nothing without options.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;
  // The options' delete setting; false while no option cell is observed.
  bool IsRemoveEditElemI() const override;
};

extern template class OffsetCurNurbs<double>;
extern template class OffsetCurNurbs<float>;
