#pragma once
// Edges, corners and directions of a grid of nU x nV items, and where an
// item addressed along an edge or from a corner lies. Item (u, v) is item v
// of row u.
//
// The four edges run once around the net, each in a fixed direction; corner
// k is where edge k starts:
//   edge 0: v = 0,      item i = (i, 0)              length nU
//   edge 1: u = nU - 1, item i = (nU - 1, i)         length nV
//   edge 2: v = nV - 1, item i = (nU - 1 - i, nV - 1) length nU
//   edge 3: u = 0,      item i = (0, nV - 1 - i)     length nV

#include "foundation/math/Vec.h"

enum e_Edg4 : int {
  e_Edg4V0 = 0,    // v = 0, u ascending
  e_Edg4UEnd = 1,  // u = nU - 1, v ascending
  e_Edg4VEnd = 2,  // v = nV - 1, u descending
  e_Edg4U0 = 3,    // u = 0, v descending
};

enum e_Corn4 : int {
  e_Corn4Start = 0,  // (0, 0)
  e_Corn4UEnd = 1,   // (nU - 1, 0)
  e_Corn4End = 2,    // (nU - 1, nV - 1)
  e_Corn4VEnd = 3,   // (0, nV - 1)
};

enum e_FwdRev : int {
  e_Fwd = 0,
  e_Rev = 1,
};

struct GridUV {
  int u = 0;
  int v = 0;
  constexpr bool operator==(const GridUV&) const = default;
};

// The item a steps along edge e and b steps inwards from it; (0, 0) for an
// edge outside 0..3. With b = 0 this is item a of the edge.
constexpr GridUV EdgUVIndex(e_Edg4 e, int a, int b, int nU, int nV) {
  switch (e) {
    case e_Edg4V0: return {a, b};
    case e_Edg4UEnd: return {nU - 1 - b, a};
    case e_Edg4VEnd: return {nU - 1 - a, nV - 1 - b};
    case e_Edg4U0: return {b, nV - 1 - a};
  }
  return {0, 0};
}

// Item n along edge e of a grid with members nU and nV (a control-point
// net), as (u, v): EdgUVIndex with b = 0, except that an edge outside 0..3
// walks edge 0 and gives (n, 0). n is not checked against the edge length.
template <class Grid>
constexpr Vec2<int> GridEdgPntII(const Grid& grid, e_Edg4 e, int n) {
  const bool known = e >= e_Edg4V0 && e <= e_Edg4U0;
  const GridUV uv = EdgUVIndex(known ? e : e_Edg4V0, n, 0, grid.nU, grid.nV);
  return Vec2<int>(uv.u, uv.v);
}

// Number of items along edge e; 0 for an edge outside 0..3.
constexpr int EdgLength(e_Edg4 e, int nU, int nV) {
  switch (e) {
    case e_Edg4V0:
    case e_Edg4VEnd: return nU;
    case e_Edg4UEnd:
    case e_Edg4U0: return nV;
  }
  return 0;
}

constexpr bool IsCorn4(e_Corn4 c) { return c >= e_Corn4Start && c <= e_Corn4VEnd; }

// Corner c; callers check IsCorn4 first ((0, 0) otherwise).
constexpr GridUV CornIndex(e_Corn4 c, int nU, int nV) {
  switch (c) {
    case e_Corn4Start: return {0, 0};
    case e_Corn4UEnd: return {nU - 1, 0};
    case e_Corn4End: return {nU - 1, nV - 1};
    case e_Corn4VEnd: return {0, nV - 1};
  }
  return {0, 0};
}

// Local (a, b) of the net read from corner c, for comparing two nets in each
// orientation. Corners 1 and 3 turn the net the other way than edges 1 and 3
// of EdgUVIndex: local (0, 0) of corner 1 is grid corner 3, of corner 3 grid
// corner 1. (0, 0) for a corner outside 0..3.
constexpr GridUV CornUVIndex(e_Corn4 c, int a, int b, int nU, int nV) {
  switch (c) {
    case e_Corn4Start: return {a, b};
    case e_Corn4UEnd: return {b, nV - 1 - a};
    case e_Corn4End: return {nU - 1 - a, nV - 1 - b};
    case e_Corn4VEnd: return {nU - 1 - b, a};
  }
  return {0, 0};
}
