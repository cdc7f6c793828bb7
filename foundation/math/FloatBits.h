#pragma once
// The bits of a float or a double, for tests that must tell -0 from +0
// where == cannot: a shortcut that takes a value as a known constant is
// exact only when the value is that constant bit for bit.
#include <bit>
#include <cstdint>
#include <type_traits>

template <class T>
constexpr auto FloatBits(T v) {
  using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
  return std::bit_cast<U>(v);
}
