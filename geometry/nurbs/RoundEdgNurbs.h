#pragma once
// RoundEdgNurbs<T>: rounds picked edges shared by surfaces. The surfaces
// along the edges are trimmed back, a rounding strip is laid along each edge
// and a patch where rounded edges meet; the trimmed surfaces replace the
// ones they were built from. The round sizes come with the parameter
// selection, one run per picked edge.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PntTopo.h"
#include "foundation/ownership/SMaster.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/offsets/OSur.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/offsets/RPnt.h"

class REdgOpt;
class RoundOpt;

template <class T>
struct RoundEdgNurbsCellName;
template <>
struct RoundEdgNurbsCellName<double> {
  static constexpr const char* kName = "REDGNURBD";
};
template <>
struct RoundEdgNurbsCellName<float> {
  static constexpr const char* kName = "REDGNURBF";
};

template <class T>
class RoundEdgNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(RoundEdgNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EtpNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EtpNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return RoundEdgNurbsCellName<T>::kName; }

  SSlave<Cell> opt;              // the observed REdgOpt; must outlive computing and drawing
  Container<Edge<T>> edges;      // made through CreateEdg; owned
  DynamicArray<T> offsets;       // shared by the edges
  Container<RCorn<T>> corners;   // the sections' corners, shared by the edges
  Container<RPnt<T>> rpnts;      // the meeting points, one slot per input point
  Container<OSur<T>> surfs;      // one slot per input element; owned

  RoundEdgNurbs() = default;
  ~RoundEdgNurbs() override;

  const REdgOpt* Opt() const;
  // Its "Round" sub-options; null without options.
  const RoundOpt* Round() const;
  // An REdgOpt (exact class) is observed as the options; anything else goes
  // to EtpNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Computes the rounds once; nothing without an input or options.
  void Alloc() override;
  // With "ShowIso" on, every meeting point's iso-curves and every round
  // edge.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;
  // A new round edge bound to the shared distances and corners.
  OEdge<T>* CreateEdg() { return new REdg<T>(offsets, corners); }

  // The calling thread's list of edges to remove, emptied.
  static DynamicArray<RemEdgTopo>& EditEtpBuffM_Reset();
};

extern template class RoundEdgNurbs<double>;
extern template class RoundEdgNurbs<float>;
