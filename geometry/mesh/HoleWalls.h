#pragma once
// Sure crossings for the connection search of PolHoles.cpp: a segment
// crossed by an edge of the loops so plainly that the search's crossing
// test is sure to find it. Edges never move, so a try along such a segment
// fails for the whole search (the fail runs pass over such tries).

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
// ia and ib) surely: the signs and the length test of the search's crossing
// test, worked out by the same operations on the same values, are those of a
// sure crossing, and neither end of the edge is at either point. edge and
// step (1 or -1) follow what was found.
bool SurelyCrossedAround(const Vec2<double>& a, int ia, const Vec2<double>& b, int ib, const HoleEdge* edges, int& edge,
                         int& step, const SureMargins& m, int places = 2);
