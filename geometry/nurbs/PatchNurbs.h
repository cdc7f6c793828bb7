#pragma once
// PatchNurbs<T>: one NURBS surface from picked curve pieces: a loft through
// a row of section segments, or a patch over a network of segments in two
// directions with a grid of interior points. The result is the new surface
// alone; it replaces nothing. The patch tool builds it directly; it has no
// cell name of its own.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/EtpNurbs.h"

class PatchOpt;
template <class T>
class BaseSegment;

template <class T>
class PatchNurbs : public EtpNurbs<T> {
 public:
  SSlave<Cell> opt;  // the observed PatchOpt; only "Closed" is read

  // The loft through sections in order, closed across them when "Closed"
  // is set. tol is not used.
  PatchNurbs(const Nurbs<T>& in, const Container<BaseSegment<T>>& sections, const PatchOpt& options, T tol);
  // The patch over the U and V segments and the interior points, refined to
  // the tools' tolerance; observes no options. tol is not used.
  PatchNurbs(const Nurbs<T>& in, const Container<BaseSegment<T>>& segU, const Container<BaseSegment<T>>& segV,
             const DynamicGrid<Vec3<T>>& cross, T tol);
  PatchNurbs(const PatchNurbs&) = delete;
  PatchNurbs& operator=(const PatchNurbs&) = delete;
  ~PatchNurbs() override;

  void Draw(BaseViewport<T>&) const override {}

 private:
  // Appends sur when built (deletes it otherwise) and moves its points
  // into the operation's own.
  void Finish(Element<T>* sur, bool built);
};

extern template class PatchNurbs<double>;
extern template class PatchNurbs<float>;
