#pragma once
// What the host draws of a polygon whose vertex list is not its shape: the
// evaluated polylines of a curve (a custom curve type's display, the host's
// own spline curves) and the faces of a surface type's render mesh. The OBJ
// export writes these in place of the vertex list, and the host's click
// select picks on them.

#include <array>
#include <cstdint>
#include <vector>

namespace modeler {

struct PolygonShape {
  std::vector<std::array<double, 3>> points;
  // Each polyline as point numbers in drawing order; a closed one ends on
  // the number it starts with.
  std::vector<std::vector<std::uint32_t>> lines;
  // Faces of the render mesh, vertsPerFace point numbers each, wound as the
  // host winds faces.
  int vertsPerFace = 0;
  std::vector<std::uint32_t> faces;
  // Per point, sourcesPerPoint vertex numbers of the polygon with weights:
  // how the handler says a mesh point follows the polygon's vertices (for
  // its vertex-map values). Empty when the handler gives none.
  int sourcesPerPoint = 0;
  std::vector<int> sources;
  std::vector<float> weights;
  // Texture coordinates, one per point, or none.
  std::vector<std::array<float, 2>> uvs;

  bool Empty() const { return lines.empty() && faces.empty(); }
  void Clear() { *this = PolygonShape(); }

  // The drawing calls of a display, in order: a move starts a polyline; a
  // line to the point drawn last adds nothing, a line back to the
  // polyline's first point closes it on that point.
  void MoveTo(const double p[3]);
  void LineTo(const double p[3]);
  // Drops the polylines that stayed at one point (a move drew nothing) and
  // the points only they held.
  void DropLonePoints();
};

// The host's own spline curve (type CURV) through `points`: with two points
// the segment between them; with more, every span between neighbours cut
// into `steps` even parameter steps of a cubic Hermite curve with
// chord-weighted tangents, the ends extended by mirrored chords. Fewer than
// two points draw nothing.
void HostCurveShape(const std::vector<std::array<double, 3>>& points, int steps, PolygonShape& out);

// The steps per span the host draws its spline curves with.
constexpr int kHostCurveSteps = 16;

}  // namespace modeler
