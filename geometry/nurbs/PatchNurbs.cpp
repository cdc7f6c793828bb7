#include "geometry/nurbs/PatchNurbs.h"

#include "cells/Tag.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/JoinOpt.h"

namespace {

// The tools' geometric tolerance, 1e-5 as a float.
constexpr double kToolTol = 9.999999747378752e-6;

}  // namespace

template <class T>
PatchNurbs<T>::PatchNurbs(const Nurbs<T>& in, const Container<BaseSegment<T>>& sections, const PatchOpt& options,
                          T) {
  opt = static_cast<const Cell*>(&options);
  this->SetIn(&in);
  const bool closed = TagIntOf(options.TagAt(0)) != 0;
  auto* sur = new NurbsSurface<T>(this->points);
  const bool built = sections.count >= 2 && sur->AllocLoftSegU(sections, closed, nullptr, nullptr);
  Finish(sur, built);
}

template <class T>
PatchNurbs<T>::PatchNurbs(const Nurbs<T>& in, const Container<BaseSegment<T>>& segU,
                          const Container<BaseSegment<T>>& segV, const DynamicGrid<Vec3<T>>& cross, T) {
  this->SetIn(&in);
  auto* sur = new NurbsSurface<T>(this->points);
  const bool built = sur->AllocPatchRefine(segU, segV, cross, static_cast<T>(kToolTol), false);
  Finish(sur, built);
}

template <class T>
PatchNurbs<T>::~PatchNurbs() = default;

template <class T>
void PatchNurbs<T>::Finish(Element<T>* sur, bool built) {
  if (!built) {
    delete sur;
    return;
  }
  sur->elemI = 0;
  sur->RefreshBox();
  // The builders leave their references unmarked: those that kept a point
  // of the sections name the input's points, the others have none yet and
  // get a new point at their position. Both are taken as old for the remap.
  PntTopo pt = sur->FreshPT();
  do {
    PRef<T>& r = sur->PM(pt);
    if (r.state < 0) r.state = 0;
  } while (sur->IterElemP(pt));
  this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity, sur, 1);
  const Nurbs<T>* in = this->In();
  Remap<T> remap(this->points, in->points, 2);
  remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
}

template class PatchNurbs<double>;
template class PatchNurbs<float>;
