#pragma once
// The turn of a bridged ring told from the turn counts of the loops it was
// joined from, so that the ring's planar form need not count it again
// (Pol::NoteTurn).

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/PolHoles.h"

// The bridged ring's turn, told from its loops', for Pol::NoteTurn.
struct BridgedTurn {
  DynamicArray<Vec2<double>> corners;  // the ring's 2-D corners, taken from its loops' forms
  int crossings = 0;
  bool acw = false;
  bool found = false;
};

// The turn count (CalcAcwOrient2dCounting) of the 2-D corners the ring's
// points have in its loops' forms, put into turn.corners, without walking
// them all: the ring is cut into runs of consecutive corners of one loop,
// starting at the ring's first point (the outline's first corner) and after
// that wherever a connection's end takes it on. A corner inside a run has
// its loop corner's neighbours, so its share is that corner's: the shares
// of a loop's corners inside runs are its count less those of the corners
// outside them, when no two runs of a loop share an inner corner. The
// corners at the ends of runs, and the edges between runs, are counted
// anew. Every loop with a run must have been counted as laid
// (turnCounted). false, with turn.found false, where the count cannot be
// told so, or fails, or leaves the turn unclear.
bool TurnFromLoops(const Pol2DIHWrap<double, Points<double>>& wrap, const DynamicArray<int>& ring,
                   const DynamicArray<HConnect<double>>& recs, BridgedTurn& turn);
