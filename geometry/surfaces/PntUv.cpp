/*
 * Writes and reads one UV value as u, v, map in a fixed order, stopping at the first value that
 * fails.
 */
#include "geometry/surfaces/PntUv.h"

#include "foundation/streams/MemBlock.h"

template <class T>
bool PntUv<T>::Export(MemBlockW& out) const {
  return out.WriteNext(uv.x) && out.WriteNext(uv.y) && out.WriteNext(map);
}

template <class T>
bool PntUv<T>::Import(MemBlockR& in, double /*version*/) {
  return in.ReadNext(uv.x) && in.ReadNext(uv.y) && in.ReadNext(map);
}

template struct PntUv<double>;
template struct PntUv<float>;
