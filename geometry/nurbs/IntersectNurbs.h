#pragma once
// IntersectNurbs<T>: cuts the selected curve segments of a NURBS object
// where they cross each other or themselves and divides the curves there,
// so that the pieces meet at one common point per crossing; surfaces the
// selection touches are copied through unchanged. Its output edges name the
// pieces of selected segments and the selected edges of the copied
// surfaces. The Join operation runs it as its first stage.
//
// Crossings are searched in space (axis 6) within the tolerance; segments of
// one curve are searched as one chain, so their joints are no crossings.

#include "foundation/containers/Container.h"
#include "foundation/ownership/Index.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/nurbs/EtpNurbs.h"
#include "geometry/nurbs/ExplodeNurbs.h"

template <class T>
struct IntersectNurbsCellName;
template <>
struct IntersectNurbsCellName<double> {
  static constexpr const char* kName = "INURBD";
};
template <>
struct IntersectNurbsCellName<float> {
  static constexpr const char* kName = "INURBF";
};

// Registered under the Explode cell as its base, though it derives from the
// edge-operation base directly.
template <class T>
class IntersectNurbs : public EtpNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(IntersectNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return ExplodeNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return ExplodeNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return IntersectNurbsCellName<T>::kName; }

  Container<CutCurve<T>> cutCurs;  // per input element: a selected curve's cuts, else empty
  Container<Index> intersections;  // one record per crossing found

  IntersectNurbs() = default;
  // The listed edges, computed at once. The input needs its point topology
  // when surface edges are listed (AllocPntTopo).
  IntersectNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges, T tol);
  ~IntersectNurbs() override;

  // The edge state (every edge when none was received), then the cuts and
  // the result; nothing without an input. A second run starts afresh.
  void Alloc() override;
  // A cross of 6 pixels at every cut strictly inside its segment.
  void Draw(BaseViewport<T>& vp) const override;

  void AllocIntersect();
};

extern template class IntersectNurbs<double>;
extern template class IntersectNurbs<float>;
