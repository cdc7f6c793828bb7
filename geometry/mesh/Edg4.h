#pragma once
// Edg4<C>: four sides of a region, edge 0 to edge 3, each a C (a chain of
// segments for the four-sided patch). Together they run around the region
// head to tail: edge 0, edge 1, edge 2, then edge 3 back to where edge 0
// starts.

template <class C>
struct Edg4 {
  C edg[4];

  // i must lie in 0..3.
  C& operator[](int i) { return edg[i]; }
  const C& operator[](int i) const { return edg[i]; }
};
