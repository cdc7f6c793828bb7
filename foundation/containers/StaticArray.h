#pragma once
// StaticArray<T, N, M>: a fixed-capacity array of M items stored inside the
// object, whose count starts at N (corner points of triangles and quads,
// parameter sets, the topology items of grid cells).

template <class T, int N, int M>
struct StaticArray {
  static_assert(0 <= N && N <= M, "the starting count fits the capacity");

  int count = N;
  T items[M]{};  // all M items are constructed, also those past the count

  StaticArray() = default;
  StaticArray(const StaticArray&) = default;

  // Takes src's count and assigns its items 0..count-1 with T's assignment
  // (which keeps each target item's type marker); items past the new count
  // keep their contents.
  StaticArray& operator=(const StaticArray& src) {
    count = src.count;
    for (int i = 0; i < count; ++i) items[i] = src.items[i];
    return *this;
  }

  static constexpr int Capacity() { return M; }
  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
};
