#pragma once
// StaticGrid<T, N, M>: a fixed grid of M x M items stored inside the object,
// whose counts start at N in both directions (the derivative tables of the
// surface evaluators). Item (u, v) is item v of row u; nothing allocates.

template <class T, int N, int M>
struct StaticGrid {
  static_assert(0 <= N && N <= M, "the starting counts fit the capacity");

  int nU = N;
  int nV = N;
  T items[M][M]{};  // all M x M items are constructed, also those past the counts

  static constexpr int Capacity() { return M; }
  T* operator[](int u) { return items[u]; }
  const T* operator[](int u) const { return items[u]; }
  T& operator()(int u, int v) { return items[u][v]; }
  const T& operator()(int u, int v) const { return items[u][v]; }
};
