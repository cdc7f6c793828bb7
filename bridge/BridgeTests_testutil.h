#pragma once
// Small helpers the bridge tests share: a Wrap to build the mirror
// against, filling a container, and packed count texts as the stored
// records hold them.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "bridge/LWChunkString.h"
#include "bridge/PackedNumbers.h"
#include "foundation/containers/Container.h"

class Wrap;

namespace bridge_test {

// The mirror only hands its Wrap on, never reads it: any address aligned
// as a Wrap's would be serves (an int's may not be, which the sanitizer
// rejects once the stand-in lands on an odd word).
inline Wrap& TheWrap() {
  alignas(16) static unsigned char standIn[16] = {};
  return *reinterpret_cast<Wrap*>(standIn);
}

template <class T>
void Put(Container<T>& c, std::type_identity_t<T*> item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// The counts packed one after another, as a stored tag's text.
inline std::string Packed(std::initializer_list<std::uint32_t> counts) {
  LWChunkString t;
  for (std::uint32_t c : counts) PackCount(t, c);
  return t.Text();
}

}  // namespace bridge_test
