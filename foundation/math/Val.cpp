/*
 * Streams a boxed scalar and compares two of them across a period wrap.
 */
#include "foundation/math/Val.h"

#include "foundation/streams/MemBlock.h"

template <class T>
bool Val<T>::Import(MemBlockR& in, double /*version*/) {
  return in.ReadNext(val);
}

template <class T>
bool Val<T>::Export(MemBlockW& out) const {
  return out.WriteNext(val);
}

template <class T>
bool Val<T>::IsEqualThreshLoop(const Val& other, T period, T tol) const {
  const T v = val;
  const T w = other.val;
  const auto within = [tol](T a, T centre) { return centre - tol <= a && a <= centre + tol; };
  if (within(w, v)) return true;
  // Only the smaller value moves up: for 6.28 against 0.0, 0.0 + 2 pi = 6.283 lies within 0.01 of
  // 6.28.
  if (v > w) return within(w + period, v);
  return within(v + period, w);
}

template class Val<double>;
template class Val<float>;
