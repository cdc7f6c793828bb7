#pragma once
// What the sweeps of a cross-section along a chain of segments share: the
// checks of the path and of its frames, and the NURBS sweep of a closed
// section through rail frames (the railing's rails, sub-rails and posts,
// and the NURBS pipe). The polygon sweep is CRail's.

#include <cstdint>

#include "foundation/math/Vec.h"

template <class T>
class BaseSegment;
template <class T>
class Container;
template <class T>
class CSys;
class Polys;

// Every control point and weight finite.
bool IsFiniteSeg(const BaseSegment<double>& s);
// The diagonal of the box of the control points (0 for none): a segment
// whose extent is not above a tolerance has no length.
double CpExtent(const BaseSegment<double>& s);
// Some joint of the chain (the closing one too when the chain closes within
// tol) turns back by more than 179 degrees in space or, with a non-zero up,
// in the plane across up. A joint where a tangent is zero is not judged.
bool IsChainFolded(const Container<BaseSegment<double>>& chain, const Vec3<double>& up, double tol);
// Finite axes and origin, and no axis shorter than 1e-10.
bool IsUsableFrame(const CSys<double>& c);

enum e_SweepFault : std::int32_t {
  SweepFault_None = 0,
  // An empty slot, a segment that is not finite, of fewer than two control
  // points or whose extent is not above tol.
  SweepFault_Path = 1,
  // A segment with fewer than two frames, or a frame that has no direction.
  SweepFault_Frames = 2,
};

// Sweeps section (segments in the XY plane of a frame, placed unscaled
// about its origin, taken as closed) along path as NURBS surfaces of geom,
// lofted through the frames of NurbsSegment::CreateRail (divisions per
// segment, 0: as the segment's turn asks; up and side fix the turn of the
// frames; a closed path ends on its first frame). caps: an open path also
// gets a flat cap facing out of each end. An empty path sweeps nothing and
// is no fault; a fault adds nothing.
e_SweepFault SweepSectionNurbs(Polys& geom, const Container<BaseSegment<double>>& path, bool closed, int divisions,
                               const Vec3<double>& up, const Vec3<double>& side,
                               const Container<BaseSegment<double>>& section, bool caps, double tol);
