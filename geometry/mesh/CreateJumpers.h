#pragma once
// The older way of tying holes to their outline: one straight jumper per
// hole, from an outline corner or from a corner of a hole that already has
// its jumper, such that no jumper crosses the outline, a hole or another
// jumper. The walk that turns the jumpers into one ring is
// AddPolHolesTemplate (PolHoles.h).

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicArray2D.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polygon2D.h"

// The open segments p0-p1 and q0-q1 cross away from their ends: parallel
// segments (cross product within 1e-10) and crossings within 1e-4 of an end
// in parameter do not count.
bool IntersectOpenEdges(const Vec2<double>& p0, const Vec2<double>& p1, const Vec2<double>& q0,
                        const Vec2<double>& q1);

// Gives every hole one jumper where one can be found and answers their
// count. outlineJumper (one entry per outline corner) and holeJumper (one
// row per hole, one entry per corner) must come filled with -1; they get
// the jumper number at each jumper corner. jumperLoops gets per jumper the
// two loops it joins: (-1, hole) from the outline, (hole, hole) between
// holes. Outline points listed twice by the outline never start a jumper.
int CreateJumpers(const Polygon2D<Points<double>, double>& outline,
                  const Container<Polygon2D<Points<double>, double>>& holes,
                  DynamicArray<int>& outlineJumper, DynamicArray2D<int, 1, 1>& holeJumper,
                  DynamicArray<Vec2<int>>& jumperLoops, double tol);
