/*
 * Copies, compares and logs picks, the records of which item, loop, edge and control point was
 * hit. Sources are read through the accessors of the common base, so a pick can be filled from one
 * of another kind.
 */
#include "geometry/surfaces/GeomPick.h"

#include "foundation/text/DebugLog.h"

template <class T>
void CurPick<T>::Copy(const GeomPick<T>& o) {
  item = o.ItemI();
  edg = o.EdgI();
  edgPnt = o.EdgPntI();
  edgT = o.EdgT();
}

template <class T>
bool CurPick<T>::IsEqualItem(const GeomPick<T>& o) const {
  // The kind is tested as well, since item numbers alone could match across kinds.
  return o.IsCurPick() && o.ItemI() == item;
}

template <class T>
bool CurPick<T>::IsEqualItemEdg(const GeomPick<T>& o) const {
  return IsEqualItem(o) && o.EdgI() == edg;
}

template <class T>
void ESurPick<T>::Copy(const GeomPick<T>& o) {
  item = o.ItemI();
  ih = o.Ih();
  edg = o.EdgI();
  edgPnt = o.EdgPntI();
  edgT = o.EdgT();
}

template <class T>
bool ESurPick<T>::IsEqualItemEdg(const GeomPick<T>& o) const {
  return IsEqualItem(o) && o.Ih() == ih && o.EdgI() == edg;
}

template <class T>
void PolPick<T>::Copy(const GeomPick<T>& o) {
  // A source of the same kind is assigned whole; others supply only the common fields.
  if (o.IsPolPick()) {
    *this = static_cast<const PolPick&>(o);
    return;
  }
  item = o.ItemI();
  ih = o.Ih();
  edg = o.EdgI();
  edgPnt = o.EdgPntI();
  edgT = o.EdgT();
}

template <class T>
void GSurPick<T>::Copy(const GeomPick<T>& o) {
  ESurPick<T>::Copy(o);
  if (const auto* g = dynamic_cast<const GSurPick*>(&o)) {
    cpU = g->cpU;
    cpV = g->cpV;
    isoU = g->isoU;
    isoV = g->isoV;
    u = g->u;
    v = g->v;
    return;
  }
  // Without a grid source the old grid position must not survive beside the new item.
  cpU = cpV = isoU = isoV = -1;
  u = v = GeomPick<T>::kUnsetT;
}

template <class T>
void GSurPick<T>::Log(const char* name) const {
  // An unset parameter is logged as 0.00ERR.
  const bool uSet = u != GeomPick<T>::kUnsetT, vSet = v != GeomPick<T>::kUnsetT;
  DebugLogLine(name, "NSurfPick: m_UpntI=%d m_VpntI=%d m_UisoI=%d m_VisoI=%d m_tU=%.2f%s m_tV=%.2f%s", int(cpU),
               int(cpV), int(isoU), int(isoV), uSet ? double(u) : 0.0, uSet ? "" : "ERR", vSet ? double(v) : 0.0,
               vSet ? "" : "ERR");
}

// The template bodies are defined here, so other translation units link against these
// instantiations.
template class CurPick<double>;
template class CurPick<float>;
template class ESurPick<double>;
template class ESurPick<float>;
template class PolPick<double>;
template class PolPick<float>;
template class GSurPick<double>;
template class GSurPick<float>;
