/*
 * Scales one draw of Rand's shared state into a double or float.
 */
#include "foundation/math/Rand.h"

template <>
double Rand::ValT<double>() {
  return static_cast<double>(Step()) / 4294967295.0;
}

template <>
float Rand::ValT<float>() {
  return static_cast<float>(Step()) * 2.3283064365386963e-10f;
}
