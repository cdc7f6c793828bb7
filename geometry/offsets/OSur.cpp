#include "geometry/offsets/OSur.h"

#include "geometry/surfaces/Element.h"

namespace {

// Surfaces carry a type code from 2 to 7.
constexpr f_Elem kSurfFlags = 0xFC;

}  // namespace

template <class T>
void Edge<T>::Draw(BaseViewport<T>&) const {}

template <class T>
void Edge<T>::AllocEtp(const Container<Element<T>>& elems, const EdgTopo& etp, int at) {
  index = at;
  left = SurfEdgTopo();
  right = SurfEdgTopo();
  const Element<T>* e = etp.elem >= 0 && etp.elem < elems.count ? elems.items[etp.elem] : nullptr;
  if (!e || !(e->Flag() & kSurfFlags)) return;
  const auto* s = static_cast<const Surface<T>*>(e);
  const e_CwAcw o = e->Orient();
  const SurfEdgTopo own{etp.elem, etp.ih, etp.edg, static_cast<std::int32_t>(o)};
  // A neighbour that cannot be told apart (none, or several) leaves its
  // side reset to no surface.
  if (o == CwAcw_Acw) {
    left = own;
    if (!s->CalcIncidSEtp(right, elems, left)) right = SurfEdgTopo();
  } else {
    right = own;
    if (!s->CalcIncidSEtp(left, elems, right)) left = SurfEdgTopo();
  }
}

template class Edge<double>;
template class Edge<float>;
