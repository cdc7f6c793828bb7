#pragma once
// Edits of grid edges and lines shared by DynamicGrid and ObjectGrid: filling
// an edge from an array or with one value, and shifting items to open room
// for new lines. Items are assigned with T's assignment, so object items
// keep their type markers.

#include "foundation/containers/GridIndex.h"

// Fills edge e from in: forward, item i of the edge = in[i]; reverse, item
// (length - 1 - i) = in[i]. in holds at least the edge's length; an edge or
// direction outside the enumerations changes nothing.
template <class G, class A>
void GridSetEdg(G& grid, const A& in, e_Edg4 e, e_FwdRev dir) {
  if (e < e_Edg4V0 || e > e_Edg4U0 || (dir != e_Fwd && dir != e_Rev)) return;
  const int n = EdgLength(e, grid.nU, grid.nV);
  for (int i = 0; i < n; ++i) *grid.EdgPntM(e, dir == e_Fwd ? i : n - 1 - i) = in.items[i];
}

// Sets every item of edge e to value; an edge outside 0..3 changes nothing.
template <class G, class T>
void GridSetEdg(G& grid, const T& value, e_Edg4 e) {
  if (e < e_Edg4V0 || e > e_Edg4U0) return;
  const int n = EdgLength(e, grid.nU, grid.nV);
  for (int i = 0; i < n; ++i) *grid.EdgPntM(e, i) = value;
}

// Opens room for `by` V positions at `from`: in every row, item (u, v) =
// item (u, v - by) for v from nV - 1 down to from + by. Items from .. from +
// by - 1 keep their values. The caller has grown V by `by` first; a `by`
// below 1 or a negative `from` changes nothing.
template <class G>
void ShiftGridUpEndV(G& grid, int from, int by) {
  if (grid.nU < 1 || by < 1 || from < 0) return;
  for (int u = 0; u < grid.nU; ++u) {
    for (int v = grid.nV - 1; v >= from + by; --v) grid.rows[u][v] = grid.rows[u][v - by];
  }
}

// The same in U: for every v, item (u, v) = item (u - by, v) for u from
// nU - 1 down to from + by.
template <class G>
void ShiftGridRightEndU(G& grid, int from, int by) {
  if (grid.nV < 1 || by < 1 || from < 0) return;
  for (int v = 0; v < grid.nV; ++v) {
    for (int u = grid.nU - 1; u >= from + by; --u) grid.rows[u][v] = grid.rows[u - by][v];
  }
}
