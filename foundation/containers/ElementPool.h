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
//
// The same pools serve the buffers of the growable arrays those objects hold
// (control points, knots, nets, edge lists): a build that makes a hundred
// thousand elements on several threads makes over a million such buffers.
// From the ordinary heap, each worker faults fresh pages into its own arena
// (faults the kernel serves largely one thread at a time), and the next
// build's workers spend about half their time in the heap sorting the
// chunks freed in between; the pools hand out slots of few sizes from
// blocks kept mapped. See ArrayAlloc.

#include <cstddef>

// Set in builds under AddressSanitizer, where New and Delete pass to the
// heap and pooled slots not handed out are poisoned.
#if defined(__SANITIZE_ADDRESS__)
#define ZARVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARVO_ASAN 1
#endif
#endif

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
  // Delete of each of ps[0..n) (null entries skipped), all from New with
  // this size: the run of them that one pool holds is freed under one lock,
  // where Delete takes one each. For freeing a whole build's objects (a
  // set of a hundred thousand polygons) in the order they were made.
  static void DeleteMany(void* const* ps, int n, std::size_t size) noexcept;

  // What the pools hold now: blocks taken from the system (spares
  // included) and objects in use, over all sizes (with the slots that a
  // thread inside an ArrayScope has taken ahead or kept from its frees,
  // until its scope ends).
  static std::size_t BlockCount();
  static std::size_t LiveCount();

  // ---- array buffers ----
  //
  // Every buffer of the growable arrays (DynamicArray, ObjectArray,
  // Container, the grids and the raw-array functions) is taken, grown and
  // freed through these three, never through malloc, realloc or free
  // directly. A buffer asked for on a thread inside an ArrayScope, of at
  // most kArrayMaxBytes, comes from the pools (its size rounded up to one of
  // a few classes); one of kLargeArrayBytes or more gets a mapping of its
  // own, which is kept when freed (up to a bound) for the next large buffer
  // of about its size, so that a build's big tables do not fault their pages
  // in afresh each time; every other buffer comes from malloc. ArrayRealloc and
  // ArrayFree take either kind on any thread, telling them apart by address
  // (Owns), so a pooled buffer may outlive its scope, move to another owner
  // and be grown or freed anywhere. Outside a scope, a pooled buffer that
  // must grow past its class moves to malloc. Null when the system has no
  // memory, as malloc; nothing throws. Emptied blocks of the array classes
  // (and of object sizes equal to one) stay mapped as spares, up to
  // kArraySpareBlocks over all classes, so that the next build finds its
  // memory mapped in: a read of 10^5 curves and surfaces fills about a
  // hundred blocks. Under AddressSanitizer the pools are used as well, with
  // the bytes beyond the size asked for poisoned, so that a pooled buffer
  // handed to free by mistake is reported.
  static void* ArrayAlloc(std::size_t bytes) noexcept;
  // Like realloc for buffers of ArrayAlloc (or malloc): p null allocates;
  // on failure null, and p stays valid. A size of 0 keeps p.
  static void* ArrayRealloc(void* p, std::size_t bytes) noexcept;
  // Like free for buffers of ArrayAlloc (or malloc); null does nothing.
  static void ArrayFree(void* p) noexcept;
  // ArrayFree of each of ps[0..n) (null entries skipped), the run of pooled
  // buffers that one pool holds under one lock.
  static void ArrayFreeMany(void* const* ps, int n) noexcept;
  // Whether p lies in a block of the pools (spares included).
  static bool Owns(const void* p) noexcept;

  // While one lives on a thread, the array buffers that thread asks for
  // come from the pools: set by work that makes many small arrays on
  // several threads at once and keeps them (a layer's elements). Nests.
  // Inside it the thread takes its slots (of arrays and of New's objects)
  // from its pools a batch at a time, so it seldom takes a lock, and keeps
  // what it frees of its own pools' slots (a few dozen a size at most) for
  // its next objects and buffers of that size, so neither takes a lock; the
  // slots left over go back when the outermost scope ends. Slots of other
  // threads' pools go back to them at once, as outside a scope.
  class ArrayScope {
   public:
    ArrayScope() noexcept;
    ~ArrayScope();
    ArrayScope(const ArrayScope&) = delete;
    ArrayScope& operator=(const ArrayScope&) = delete;
  };

  static constexpr std::size_t kArrayMaxBytes = 2048;
  static constexpr std::size_t kLargeArrayBytes = std::size_t(256) << 10;
  static constexpr std::size_t kArraySpareBlocks = 256;
  static constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
  // Emptied blocks kept per object size: a build of a hundred thousand
  // elements fills over eight blocks of its largest element size, and on
  // several threads one more partly filled block per thread; a build that
  // finds fewer kept maps and the kernel zeroes the rest afresh, each time.
  static constexpr std::size_t kSpareBlocks = 32;
};
