#include "geometry/offsets/OSur.h"

#include "geometry/surfaces/Element.h"

namespace {

// Surfaces carry a type code from 2 to 7.
constexpr f_Elem kSurfFlags = 0xFC;

}  // namespace

template <class T>
ESur<T>::ESur(const Surface<T>* s) : surf(s) {
  if (s) AllocESur(s->CalcElemEdgCount());
}

template <class T>
void ESur<T>::AllocESur(int n) {
  edgMap.count = 0;
  if (n <= 0) return;
  edgMap.ReAlloc(n);
  for (int i = 0; i < n; ++i) edgMap.items[i] = FwdEdgI();
  edgMap.count = n;
}

template <class T>
int OSur<T>::EdgNum(int ih, int edg) const {
  if (!this->surf || ih < 0 || edg < 0 || edg >= this->surf->EdgCount(ih)) return -1;
  int n = edg;
  for (int i = 0; i < ih; ++i) n += this->surf->EdgCount(i);
  return n < this->edgMap.count ? n : -1;
}

template <class T>
void OSur<T>::AllocOEdg(int edge, const SurfEdgTopo& side) {
  const int k = EdgNum(side.ih, side.edg);
  if (k < 0) return;
  const bool rev = side.dir != -1 && side.dir != static_cast<std::int32_t>(this->surf->Orient());
  this->edgMap.items[k] = FwdEdgI{edge, rev ? 1 : 0};
}

template <class T>
FwdEdgI OSur<T>::CalcOEdgI(const PntTopo& pt) const {
  const int k = EdgNum(pt.ih, pt.edg);
  if (k < 0) return FwdEdgI();
  FwdEdgI f = this->edgMap.items[k];
  if (pt.pnt != 0) f.rev = f.rev ? 0 : 1;
  return f;
}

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

template class ESur<double>;
template class ESur<float>;
template class OSur<double>;
template class OSur<float>;
template class Edge<double>;
template class Edge<float>;
