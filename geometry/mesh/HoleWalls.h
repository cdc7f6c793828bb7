#pragma once
// Runs of corners walled off from a hole, for the connection search of
// PolHoles.cpp: from each corner of the run, the connection to each corner
// of the hole that can be its nearest is crossed by an edge of the loops
// so plainly that the search's crossing test is sure to find it. Edges
// never move, so such a run holds for the whole search.

#include "foundation/math/Vec.h"

// An outline or hole edge as the connection search files it.
struct HoleEdge {
  Vec2<double> p, q;
  int pj, pk;  // the points at p and q
  // Its box, and the bound the crossing test sets on the distances of a
  // segment's ends from its line: they depend on the edge alone.
  double x0, x1, y0, y1, apart;
  int next, prev;  // the edge ids of its neighbours on its loop
};

// The crossing test's margins of a sure crossing (PolHoles.cpp's kSure):
// the ends of the edge lie beyond `sure` on either side of the segment's
// line (as cross products), and the segment's ends beyond `sureEnds` on
// either side of the edge's.
struct SureMargins {
  double sure = 0, sureEnds = 0;
};

// Some edge around `edge` (it, then up to `places` places either way, the
// way the last one moved first) crosses the segment a-b (between the points
// ia and ib) surely, as WalledUpTo asks it of each of its segments; edge and
// step (1 or -1) follow what was found.
bool SurelyCrossedAround(const Vec2<double>& a, int ia, const Vec2<double>& b, int ib, const HoleEdge* edges, int& edge,
                         int& step, const SureMargins& m, int places = 2);

// The last corner j of from + 1..to (from itself when there is none) such
// that, from every corner i of from + 1..j (at pos[i], point pnt[i]), the
// segment to every target k < count (at target[k], point targetPnt[k]) is
// crossed surely by an edge: the signs and the length test of the search's
// crossing test, worked out by the same operations on the same values, are
// those of a sure crossing, and neither end of the edge is at either point,
// so the test is sure to stop a try along that segment. The edges sought
// are `edge` and those up to two places either side of it on its loop,
// then, for the next corner, those around the one found. Edge ids index
// edges.
int WalledUpTo(const Vec2<double>* pos, const int* pnt, int from, int to, const Vec2<double>* target,
               const int* targetPnt, int count, const HoleEdge* edges, int edge, const SureMargins& m);
