/*
 * Turns polygons and curves into flat lists of coloured vertices, three to a triangle and two to
 * an edge. WritePolys and WriteCurs build one record per item, and the record's constructor does
 * the geometry and picks the colours. RenderMesh then copies the records into the joined lists.
 * Materials must be in place before polygons are written, because face colours are fixed in the
 * record at that moment.
 */
#include "ui/gx/GxElements.h"

#include <cmath>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Pol.h"
#include "host/SketchColors.h"
#include "options/sets/tools/uv/CMaterial.h"

namespace {

// Iso points per control point of a curve segment.
constexpr int kIsoPerControlPoint = 16;

std::uint32_t Channel(double c) {
  // NaN fails both tests and reads as 0.
  const double clamped = c >= 1.0 ? 1.0 : (c > 0.0 ? c : 0.0);
  // Rounds down: 0.5 gives 127.5 and so 127 (0x7F), and only 1.0 or more reaches 255.
  return static_cast<std::uint32_t>(std::floor(clamped * 255.0));
}

s_GxVert_PosCol EdgeVertex(const Vec3<double>& p, std::uint32_t colour) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), colour};
}

}  // namespace

std::uint32_t GxColorRGB(double r, double g, double b) {
  // Alpha is fixed at 0xFF. The channels cannot overlap, since Channel returns at most 255.
  return 0xFF000000u | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

std::uint32_t GxFaceColor(int material, const Container<CMaterial>& materials) {
  if (material < 0 || material >= materials.count || !materials.items[material]) return kGxNoColor;
  const Vec3<double>& c = materials.items[material]->color;
  // All three components must be negative to mean "no colour"; with just one below zero, that
  // component is clamped to 0 and the others count.
  if (c.x < 0 && c.y < 0 && c.z < 0) return kGxNoColor;
  return GxColorRGB(c.x, c.y, c.z);
}

std::uint32_t GxEdgeColor(int sketchColor) {
  if (sketchColor < 0 || sketchColor >= kSketchColorCount) return kGxNoColor;
  const double* c = sketchCOLORrgb[sketchColor];
  return GxColorRGB(c[0], c[1], c[2]);
}

// ------------------------------------------------------------- records

EPolDat::EPolDat(Pol& pol, const Container<CMaterial>& materials)
    : material(pol.material), sketchColor(pol.sketchColor) {
  // Must come before SeparateIh, which needs the planar form to find the bridges, and before the
  // form is read for the winding below.
  if (!pol.Plane()) pol.Alloc2d();
  pol.SeparateIh(loops, false, false);
  if (loops.count == 0 && pol.corners.count > 0) {
    // Without a planar form the bridges of a ring that passes a point twice
    // cannot be told apart; its edges are still the ring's.
    DynamicArray<int>* ring = loops.AddEmptyM(1);
    ring->AddArray(pol.corners);
  }

  Vec3<double> normal;
  // When no normal is found the vector is set to zero, so the vertices carry a defined value.
  if (!CalcSurfNormFnc(*pol.points, pol.corners, normal, 0.001)) normal = Vec3<double>();
  const float nx = static_cast<float>(normal.x), ny = static_cast<float>(normal.y), nz = static_cast<float>(normal.z);

  DynamicArray<Vec3<int>> triples;
  pol.CalcTriple(&triples, nullptr);
  const PolPlane* form = pol.Plane();
  // The form may still be null after Alloc2d, and its direction may be unknown; both cases take
  // the reversed order.
  const bool acw = form && form->orientKnown && form->orient;
  const std::uint32_t face = GxFaceColor(material, materials);
  triangles.ReAllocMem(3 * triples.count);
  for (int k = 0; k < triples.count; ++k) {
    const Vec3<int>& t = triples.items[k];
    // With acw false, the triple (4, 5, 6) is written as 6, 5, 4. The normal stays that of the
    // corners and is not turned with the winding.
    const int order[3] = {acw ? t.x : t.z, t.y, acw ? t.z : t.x};
    for (const int i : order) {
      const Vec3<double>& p = PointPosition(*pol.points, i);
      triangles.AddFast({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), nx, ny, nz, face});
    }
  }

  const std::uint32_t edge = GxEdgeColor(sketchColor);
  int corners = 0;
  // Counts the corners of all loops first so that the room for AddFast is reserved in one go: an
  // outline and a hole of 4 corners each need 2 * 8 = 16 vertices.
  for (int l = 0; l < loops.count; ++l) corners += loops.items[l] ? loops.items[l]->count : 0;
  edges.ReAllocMem(2 * corners);
  for (int l = 0; l < loops.count; ++l) {
    const DynamicArray<int>* loop = loops.items[l];
    if (!loop) continue;
    const int n = loop->count;
    for (int k = 0; k < n; ++k) {
      edges.AddFast(EdgeVertex(PointPosition(*pol.points, loop->items[k]), edge));
      // The modulo closes the loop: with n = 4, k = 3 joins corner 3 to corner 0.
      edges.AddFast(EdgeVertex(PointPosition(*pol.points, loop->items[(k + 1) % n]), edge));
    }
  }
}

EPolDat::EPolDat(const Cur& cur) : sketchColor(cur.SketchColor()) {
  const int step = cur.CalculateMaxPntCount();
  // Finds the last segment that is present, since null entries may follow it: with entries A,
  // null, B, null it is 2. With none it stays -1 and the loop below does not run.
  int last = -1;
  for (int s = 0; s < cur.segs.count; ++s)
    if (cur.segs.items[s]) last = s;
  DynamicArray<Vec3<double>> points;
  for (int s = 0; s <= last; ++s) {
    if (!cur.segs.items[s]) continue;
    // Each segment leaves its end out for the next to start on; the last
    // keeps its end, or the curve's last span (a closed curve's closing
    // one, a single line entirely) would not be drawn.
    const e_IsoRange range = s == last ? IsoRangeWithEnd : IsoRangeWithoutEnd;
    cur.segs.items[s]->CalcIsoDivPoints(points, s, kIsoPerControlPoint, range, step);
  }
  // Also keeps the reservation below from going negative for an empty list. For n points it is 2 *
  // (n - 1) vertices, so 49 points need 96.
  if (points.count < 2) return;
  const std::uint32_t edge = GxEdgeColor(sketchColor);
  edges.ReAllocMem(2 * (points.count - 1));
  for (int k = 0; k + 1 < points.count; ++k) {
    edges.AddFast(EdgeVertex(points.items[k], edge));
    edges.AddFast(EdgeVertex(points.items[k + 1], edge));
  }
}

// ---------------------------------------------------------- the model

void GxElements::ResetIn() {
  // The joined lists are left alone here; they belong to ResetOut.
  Elements::ResetIn();
  records.Reset();
}

void GxElements::ResetOut() {
  triangles.Reset();
  edges.Reset();
}

void GxElements::WritePolys(Container<Pol>& pols, const PolysUVMaps&, const DynamicArray<int>*) {
  for (int i = 0; i < pols.count; ++i) {
    Pol* p = pols.items[i];
    // Null entries get no record, so a record's index can differ from its polygon's.
    if (!p) continue;
    records.items = MoveItemToCont(records.items, records.count, records.capacity, new EPolDat(*p, materials),
                                   pols.count);
  }
}

void GxElements::WriteCurs(Container<Cur>& curs, Points<double>&, DynamicArray<int>*) {
  for (int i = 0; i < curs.count; ++i) {
    const Cur* c = curs.items[i];
    if (!c) continue;
    records.items = MoveItemToCont(records.items, records.count, records.capacity, new EPolDat(*c), curs.count);
  }
}

void GxElements::RenderMesh() {
  // Totals first, so that each joined list grows at most once per call.
  int tri = 0, edg = 0;
  for (int i = 0; i < records.count; ++i) {
    const EPolDat* r = records.items[i];
    if (!r) continue;
    tri += r->triangles.count;
    edg += r->edges.count;
  }
  if (tri > 0) {
    // The present count is added because the new vertices go behind those already in the list.
    triangles.ReAllocMem(triangles.count + tri);
    for (int i = 0; i < records.count; ++i)
      if (records.items[i]) triangles.AddArray(records.items[i]->triangles);
  }
  if (edg > 0) {
    edges.ReAllocMem(edges.count + edg);
    for (int i = 0; i < records.count; ++i)
      if (records.items[i]) edges.AddArray(records.items[i]->edges);
  }
}
