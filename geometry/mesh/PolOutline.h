#pragma once
// Index-list helpers of polygon outlines: reversing an outline's turn,
// removing repeated corners and zero-width spikes, and turning an outline
// to agree with a reference normal. The lists hold point indices; two
// entries are the same point when their values are equal.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

template <class T>
class Points;

// Reverses corners 1 .. n-1, corner 0 stays first; fewer than three corners
// are left alone (a two-corner list has no turn to reverse). The template
// argument is the scalar of the caller's geometry and plays no part.
template <class T>
void FlipPolNorm(DynamicArray<int>& list);
template <class T>
void FlipPolNorm(int* list, int n);

// Removes repeated neighbours (the last entry's neighbour is the first),
// then zero-width spikes (a, b, a collapses to a, widened over a, b, c, b, a
// and so on) in rounds while a round finds one and four or more entries
// remain. Entries go from the back to the front, and each removed entry's
// position at that moment is appended to `removed` (when given), so a
// parallel list (UVs) replays the same removals in order. When two or fewer
// entries would remain the list is emptied, with one 0 appended to
// `removed` per remaining entry. Answers the repeats removed plus the spikes
// found.
template <class T>
int FixPolygonCrack(DynamicArray<int>* removed, DynamicArray<int>& list);

// Turns the list one place at a time (the last entry to the front) until
// its first, second and last corners give a normal (angle tolerance 0.001);
// `rotations` is the number of turns made. When that normal is more than
// 90 degrees from `normal` the list is flipped (FlipPolNorm) and the answer
// is true. When no rotation gives a normal the list is back where it was,
// rotations is -1 and the answer false. Every index must name a point.
template <class T>
bool AlignPolNorm(int& rotations, const Points<T>& points, DynamicArray<int>& list,
                  const Vec3<T>& normal);
