#pragma once
// OffsetEdgNurbs<T>: offsets picked surface edges into their surfaces. The
// surfaces along the edges are rebuilt with the edge moved inwards (and the
// strip between the edge and its offset) and replace the surfaces they were
// built from. The distances come with the parameter selection, one run per
// picked edge; a picked curve edge has no surface to move into and gives
// nothing, but keeps its run.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OSur.h"

class OEdgOpt;

template <class T>
struct OffsetEdgNurbsCellName;
template <>
struct OffsetEdgNurbsCellName<double> {
  static constexpr const char* kName = "OEDGNURBD";
};
template <>
struct OffsetEdgNurbsCellName<float> {
  static constexpr const char* kName = "OEDGNURBF";
};

template <class T>
class OffsetEdgNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(OffsetEdgNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EtpNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EtpNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return OffsetEdgNurbsCellName<T>::kName; }

  SSlave<Cell> opt;           // the observed OEdgOpt; must outlive computing and drawing
  Container<Edge<T>> edges;   // made through CreateEdg; owned
  DynamicArray<T> offsets;    // shared by the edges
  Container<OSur<T>> surfs;   // one slot per input element; owned

  OffsetEdgNurbs() = default;
  ~OffsetEdgNurbs() override;

  const OEdgOpt* Opt() const;
  // An OEdgOpt (exact class) is observed as the options; anything else goes
  // to EtpNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Computes the offset once; nothing without an input or options.
  void Alloc() override;
  // Every edge, then every offset surface (with iso-curves when "ShowIso"
  // is on); nothing without options.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;
  // A new offset edge bound to the shared distances; the kernel owns it
  // once it is in the edge container.
  OEdge<T>* CreateEdg() { return new OEdge<T>(offsets); }
};

extern template class OffsetEdgNurbs<double>;
extern template class OffsetEdgNurbs<float>;
