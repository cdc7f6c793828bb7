#pragma once
// NurbsFreeze<T>: the display mesh of one stored surface, in single
// precision (T = float is the only use): a flat surface, given as its
// boundary curves, becomes a triangulation of its sampled outline; a NURBS
// surface a grid of quads. Beside vertices and polygons it gives a normal
// per vertex, the boundary lines to draw, and per vertex four source
// indices with four weights from which the caller interpolates texture
// coordinates.
//
// Density n samples every direction and boundary segment at the iso
// parameters of its control points with n - 1 even steps between each two
// (one step for fewer than 3 control points). The calls append to what the
// object holds; the caller empties it between surfaces.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

template <class T>
class NurbsCurve;
template <class T>
class NurbsSurface;

template <class T>
class NurbsFreeze {
 public:
  VectorArray<Vec3<T>, T> pnts;     // the display vertices
  VectorArray<Vec3<T>, T> norms;    // one per vertex
  std::int32_t weightCnt = 0;       // sources per vertex: 4 once computed
  DynamicArray<int> srcI;           // weightCnt per vertex
  DynamicArray<T> srcW;             // weightCnt per vertex
  std::int32_t polSize = 0;         // 3 triangles, 4 quads, 0 no polygons
  std::int32_t quadsU = 0;          // NURBS surface: quads along U
  std::int32_t quadsV = 0;
  DynamicArray<int> pols;           // polSize vertex indices per polygon
  Container<DynamicArray<int>> outlines;  // boundary lines as vertex index lists

  NurbsFreeze() = default;
  NurbsFreeze(const NurbsFreeze&) = delete;
  NurbsFreeze& operator=(const NurbsFreeze&) = delete;
  ~NurbsFreeze();

  // A flat surface bounded by loops (outer first, then the holes): every
  // loop's samples become vertices and one outline; the outer outline, with
  // the holes bridged in (tolerance 1e-5, on double copies of the plane
  // coordinates), is triangulated, every triangle wound like the loops'
  // normal. An outline that is not a valid polygon gives no triangles and
  // leaves the outlines open. Every vertex gets the normal of the first
  // loop (zero when it has none) and, withWeights, its sources: the nearer
  // end of a two-point segment with weight 1, otherwise the control points
  // acting on its parameter with their rational basis values.
  void AllocFSurf(const Container<NurbsCurve<T>>& loops, int density, bool withNorms, bool withWeights);
  // A NURBS surface: vertex (u, v) at v * nu + u, quads (u, v), (u, v+1),
  // (u+1, v+1), (u+1, v) in rows of v, normals always, the boundary lines of
  // the open directions (closed where the other direction is closed), and,
  // withWeights, per vertex the four corners of its cell of the control
  // point grid with bilinear chord-length weights. Nothing for a surface
  // that gives fewer than 2 samples in a direction.
  void AllocNSurf(const NurbsSurface<T>& s, int density, bool withNorms, bool withWeights);
};

extern template class NurbsFreeze<float>;
extern template class NurbsFreeze<double>;
