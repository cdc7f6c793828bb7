#pragma once
// Memory for the objects that are made by the hundred thousand (the
// elements and curve segments of a layer read or of a freeze): objects of
// one size are carved out of 2 MiB blocks, one system allocation per block
// instead of one heap allocation per object, and the blocks ask for huge
// pages where the system offers them, so that first touching a large result
// costs few page faults. A freed object serves the next request of its size;
// a block whose objects are all freed is kept as a spare of its size (up to
// kSpareBlocks per size, so that the next run on as many threads finds its
// blocks mapped in) or goes back to the system.
//
// Any thread may allocate and free. Each size is split over a few pools,
// each with its own lock and blocks, and a thread allocates from one of them,
// so that threads building objects side by side seldom wait on each other.
// Objects larger than a quarter block come from the heap as usual.
//
// The element and segment classes allocate through New and Delete, which
// pass straight to the heap under AddressSanitizer, so that the sanitizer
// keeps finding leaked and freed-then-used objects; Alloc and Free always use
// the pools (there, slots not handed out are poisoned).

#include <cstddef>

class ElementPool {
 public:
  static void* Alloc(std::size_t size);
  // p from Alloc with the same size.
  static void Free(void* p, std::size_t size) noexcept;
  // Room for count more objects of size, taken from the system now in as
  // few blocks as the count needs, with the pages of a large room mapped in
  // beforehand by a few threads at once: a run that knows how many objects
  // it makes (a freeze) then makes them without page faults. The room serves
  // any later request of that size; nothing for sizes beyond the pools.
  static void Reserve(std::size_t size, std::size_t count) noexcept;
  // Alloc and Free, or the heap under AddressSanitizer.
  static void* New(std::size_t size);
  // p from New with the same size.
  static void Delete(void* p, std::size_t size) noexcept;

  // What the pools hold now: blocks taken from the system (spares
  // included) and objects in use, over all sizes.
  static std::size_t BlockCount();
  static std::size_t LiveCount();

  static constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
  // Emptied blocks kept per object size: one for each pool of the size.
  static constexpr std::size_t kSpareBlocks = 8;
};
