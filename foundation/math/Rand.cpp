#include "foundation/math/Rand.h"

namespace {

std::uint32_t Step() {
  Rand::m_lcr_value = Rand::m_lcr_value * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
  return static_cast<std::uint32_t>(Rand::m_lcr_value >> 32);
}

}  // namespace

template <>
double Rand::ValT<double>() {
  return static_cast<double>(Step()) / 4294967295.0;
}

template <>
float Rand::ValT<float>() {
  return static_cast<float>(Step()) * 2.3283064365386963e-10f;
}
