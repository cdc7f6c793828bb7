/*
 * Implements a numeric cell whose value is kept within limits chosen by a mode. The Ini functions
 * set value, initial value and range together; SetParam then passes new input through the mode: 0
 * pins the value, 1 clamps it, 2 snaps to a step and clamps, 3 picks the nearest listed item. Copy
 * from a cell of the same type and Import carry the whole state over without clamping.
 */
#include "cells/values/ParamCells.h"

#include <cmath>
#include <limits>

#include "foundation/streams/MemBlock.h"

namespace {

template <class T>
bool IsNaN(const T& v) {
  if constexpr (std::is_floating_point_v<T>)
    return std::isnan(v);
  else
    return false;
}

// |a - b| without overflow for the int form.
template <class T>
double Distance(const T& a, const T& b) {
  return std::fabs(static_cast<double>(a) - static_cast<double>(b));
}

// The multiple of s nearest v, halves away from zero; s > 0.
template <class T>
T SnapToStep(const T& v, const T& s) {
  if constexpr (std::is_integral_v<T>) {
    long long t = static_cast<long long>(v) + s / 2;
    // Division truncates toward zero, so a negative sum moves down a step first: for v -14 and s
    // 10, -9 becomes -19, k is -1 and r is -10 instead of 0.
    if (t < 0) t -= s;
    const long long k = t / s;  // truncates toward zero
    long long r = k * s;
    if (r > std::numeric_limits<T>::max()) r = std::numeric_limits<T>::max();
    if (r < std::numeric_limits<T>::lowest()) r = std::numeric_limits<T>::lowest();
    return static_cast<T>(r);
  } else {
    T t = v + s / T(2);
    if (t < T(0)) t = t - s;
    return std::trunc(t / s) * s;
  }
}

}  // namespace

template <class T>
ParamCell<T>::ParamCell() {
  IniRatio(T(100));
}

template <class T>
ParamCell<T>::ParamCell(const T& v, const T& min, const T& max)
  requires(!std::is_same_v<T, float>)
{
  IniRatio(v, min, max);
}

template <class T>
ParamCell<T>::ParamCell(const T& v)
  requires std::is_same_v<T, float>
{
  IniFixed(v);
}

template <class T>
ParamCell<T>::ParamCell(const ParamCell& other) : Base() {
  Copy(other);
}

template <class T>
void ParamCell<T>::Clamp(T& v) const {
  if (range.count <= 0) return;
  if (v > range.items[range.count - 1]) v = range.items[range.count - 1];
  if (v < range.items[0]) v = range.items[0];
}

template <class T>
void ParamCell<T>::IniRatio(const T& v, const T& min, const T& max) {
  this->value = v;
  initial = v;
  range.Reset();
  range.Add(min, 2);
  range.Add(max, 2);
  mode = 1;
  step = T(0);
  Clamp(this->value);
  Clamp(initial);
}

template <class T>
void ParamCell<T>::IniRatio(const T& v) {
  IniRatio(v, T(0), std::numeric_limits<T>::max());
}

template <class T>
void ParamCell<T>::IniFixed(const T& v) {
  IniRatio(v, v, v);
  // Set after IniRatio, which writes 1; the range v to v then makes SetParam clamp its input back
  // to v.
  mode = 0;
}

template <class T>
void ParamCell<T>::SetParam(const T& v) {
  // NaN fails both comparisons in Clamp and would pass through it.
  if (IsNaN(v)) return;
  if (mode == 3) {
    if (range.count <= 0) return;
    T best = range.items[0];
    double d = Distance(v, best);
    for (int i = 1; i < range.count; ++i) {
      const double di = Distance(v, range.items[i]);
      // Items must ascend, as the scan stops once the distance grows: among 10, 20, 40, input 27
      // gives 17, 7, 13 and picks 20. A tie keeps the earlier item.
      if (d > di) {
        best = range.items[i];
        d = di;
      } else if (di > d) {
        break;
      }
    }
    this->value = best;
    return;
  }
  T r = v;
  // Clamping follows snapping, so the result may be no multiple: 27 with step 10 in 0 to 25 snaps
  // to 30 and ends at 25.
  if (mode == 2 && step > T(0)) r = SnapToStep(v, step);
  Clamp(r);
  this->value = r;
}

template <class T>
void ParamCell<T>::Copy(const Cell& other) {
  // Without this, Reset() would empty the source before AddArray reads it.
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const ParamCell*>(&other)) {
    initial = o->initial;
    mode = o->mode;
    step = o->step;
    range.Reset();
    range.AddArray(o->range);
    this->value = o->value;
    return;
  }
  Base::Copy(other);
}

template <class T>
bool ParamCell<T>::Export(MemBlockW& w) const {
  const std::int32_t n = range.count;
  w.WriteNext(initial);
  w.WriteNext(mode);
  w.WriteNext(step);
  w.WriteNext(n);
  if (n > 0) w.WriteNextRaw(range.items, sizeof(T) * static_cast<std::uint64_t>(n));
  w.WriteNext(this->value);
  return true;
}

template <class T>
bool ParamCell<T>::Import(MemBlockR& r, double /*version*/) {
  T ini{};
  std::int32_t m = 0;
  T s{};
  std::int32_t n = 0;
  if (!r.ReadNext(ini) || !r.ReadNext(m) || !r.ReadNext(s) || !r.ReadNext(n)) return false;
  // A negative count must fail before the cast to unsigned, and an oversized one before the array
  // is allocated.
  if (n < 0 || sizeof(T) * static_cast<std::uint64_t>(n) > r.Remaining()) return false;
  DynamicArray<T> items(n);
  T v{};
  if ((n > 0 && !r.ReadNextRaw(items.items, sizeof(T) * static_cast<std::uint64_t>(n))) || !r.ReadNext(v))
    return false;

  const bool usable = m >= 0 && m <= 3 && n > 0 && (m != 2 || s > T(0));
  if (usable) {
    mode = m;
    step = s;
    range.Reset();
    range.AddArray(items);
  } else {
    const T keep = v;
    const T keepInitial = ini;
    IniRatio(T(100));
    v = keep;
    ini = keepInitial;
  }
  // Written last because IniRatio overwrites both; neither is clamped, so a stored value outside
  // the range stays until the next SetParam.
  initial = ini;
  this->value = v;
  return true;
}

template class ParamCell<double>;
template class ParamCell<int>;
template class ParamCell<float>;

ZARVO_CELL_CREATE(DblParamCell)
ZARVO_CELL_CREATE(IntParamCell)
ZARVO_CELL_CREATE(FltParamCell)
