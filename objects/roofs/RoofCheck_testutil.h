#pragma once
// The invariants a solved roof must meet, for the tests and the fuzz
// target: every face a closed loop on the plane of its footprint edge at the
// pitch, facing up; the faces and the footprint together closed (every edge
// twice, once each way); the faces' plan areas of one sign, summing to the
// footprint's.

#include <string>
#include <vector>

#include "foundation/math/CSys.h"
#include "geometry/mesh/Polys.h"

namespace roof_check {

// outline: the footprint's point indices in polys, anticlockwise in plan.
// tol: the allowed error in heights and plan distances, times the
// footprint's size (at least 1), and of the area sum, relative. The first
// broken invariant, or an empty text.
std::string CheckRoof(const Polys& polys, const std::vector<int>& outline, double pitch, const CSys<double>& cs,
                      double tol);

// What a roof body built as polygons is made of (AutoRoofObj's output):
// bases, with every corner in the outline plane at `level` along cs's K
// and facing -K, and roof faces rising from it at the pitch (their
// area-weighted normal at pitch from K). Together they close: every edge
// is used once each way, except base edges along holes, which no face
// closes. holeArea is the plan area those edges enclose.
struct RoofBody {
  int bases = 0;
  int faces = 0;
  int holeEdges = 0;
  double faceArea = 0;  // of the faces' plan projections, signed
  double baseArea = 0;  // of the bases, holes taken off, signed
  double holeArea = 0;  // enclosed by the unclosed base edges, signed
};

// The first broken invariant of polys as a roof body, or an empty text;
// body receives the counts. tol bounds the heights of base corners and
// the cosine of the faces' pitch.
std::string CheckRoofBody(const Polys& polys, const CSys<double>& cs, double level, double pitch, double tol,
                          RoofBody& body);

}  // namespace roof_check
