/*
 * Instantiates the arc-length tables for the segment interface in both precisions.
 */
#include "geometry/curves/LenArc.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArcImpl.h"

template class LenArc<double, BaseSegment<double>>;
template class LenArc<float, BaseSegment<float>>;
