/*
 * Carries a triangle and quad mesh through one edit: polygons are read from it, elements are
 * marked removed, new polygons are written, and the result can become the next input. BuildBegin
 * clears the per-point and per-face states, Remove and WritePolys then only mark input and append
 * output, and BuildEnd merges what was kept with what was written. Until BuildEnd runs, output
 * faces hold input-side indices, which outIndex translates to output points. QuadElemOutToIn then
 * moves the output over the input and regroups triangles across their inner edges. The face
 * topology holds a pointer to the input face list, so the two must change together.
 */
#include "geometry/mesh/QuadElem.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "geometry/mesh/Pol.h"
#include "geometry/mesh/PolOutline.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polygon2D.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "geometry/surfaces/PolygonTriangulation.h"

WrapMeshWillBeModifiedFn wrapMeshWillBeModified = nullptr;

namespace {

using V3 = Vec3<double>;

// The value type is taken from the array and not deduced from the argument, so an enumerator such
// as MeshElemUntouched converts to the stored integer. Every entry up to n is overwritten; nothing
// earlier survives a call.
template <class A>
void Fill(A& a, int n, const typename std::remove_reference_t<decltype(a.items[0])>& v) {
  a.ReAlloc(n);
  for (int i = 0; i < n; ++i) a.items[i] = v;
}

// Row i of a container of lists, made (empty) when missing.
DynamicArray<int>& Row(Container<DynamicArray<int>>& c, int i) {
  if (c.count <= i) c.ReAllocNULL(i + 1);
  return *c.GetDeferM(i);
}

}  // namespace

// -------------------------------------------------------------- quad maps

template <class T>
void QuadMap<T>::AddEmptyQuads(int n) {
  const UvQuad<T> zero{};
  for (int i = 0; i < n; ++i) quads.Add(zero, n);
}

template <class T>
int QMaps<T>::FindMap(const char* name) const {
  if (!name) return -1;
  // The first match wins, and null slots are skipped. A null name matches no map, so Unify called
  // with one appends a map each time.
  for (int i = 0; i < this->count; ++i)
    if (this->items[i] && std::strcmp(this->items[i]->name.Text(), name) == 0) return i;
  return -1;
}

template <class T>
int QMaps<T>::AddEmpty(const char* name, int step) {
  auto* m = new QuadMap<T>();
  m->name = DynamicString<char>(name ? name : "");
  this->items = MoveItemToCont(this->items, this->count, this->capacity, m, step);
  return this->count - 1;
}

// The two index spaces meet here: map is indexed by output map and holds source map numbers. With
// output maps A and B, and a source holding B then C, the first call gives {-1, 0}; the second
// appends C and gives {-1, 0, 1}.
template <class T>
void QMaps<T>::Unify(DynamicArray<int>& map, const char* name, int i, int step) {
  int j = FindMap(name);
  if (j < 0) {
    const int pad = this->count > 0 && this->items[0] ? this->items[0]->quads.count : 0;
    j = AddEmpty(name, step);
    this->items[j]->AddEmptyQuads(pad);
  }
  while (map.count < this->count) map.Add(-1, this->count);
  map.items[j] = i;
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated here.
template class QuadMap<double>;
template class QuadMap<float>;
template class QMaps<double>;
template class QMaps<float>;

// ----------------------------------------------------------- face topology

template <class F>
void TriTopo<F>::Reset() {
  pntFaces.Reset();
  faceEdges.Reset();
  edgeFaces.Reset();
}

// The face list is passed in because faces is a plain pointer: copying src.faces would leave this
// topology reading the other model's array. The list given must hold the same faces in the same
// order, since the copied tables refer to them by index.
template <class F>
void TriTopo<F>::CopyFrom(const TriTopo& src, const DynamicArray<F>* over) {
  faces = over;
  pntFaces = src.pntFaces;
  faceEdges = src.faceEdges;
  edgeFaces = src.edgeFaces;
}

template <class F>
int TriTopo<F>::PolCount() const {
  return faces ? faces->count : 0;
}

// Uses the same range test as PolPntArray, so a count of 0 goes with a null pointer for a bad
// index or when no face list is set.
template <class F>
int TriTopo<F>::PolPntCount(int pol) const {
  return faces && pol >= 0 && pol < faces->count ? faces->items[pol].n : 0;
}

template <class F>
const int* TriTopo<F>::PolPntArray(int pol) const {
  return faces && pol >= 0 && pol < faces->count ? faces->items[pol].p : nullptr;
}

// Finds the faces that run between a and b in either direction; the last value stored is 0 for a
// to b and 1 for b to a. Only the faces listed around a are searched, so a face missing from
// pntFaces is not found.
template <class F>
void TriTopo<F>::TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool /*pairs*/) const {
  // A face has distinct corners, so it never runs an edge twice.
  if (!faces || a < 0 || a >= pntFaces.count || !pntFaces.items[a]) return;
  const DynamicArray<int>& la = *pntFaces.items[a];
  for (int i = 0; i < la.count; ++i) {
    const F& f = faces->items[la.items[i]];
    for (int k = 0; k < f.n; ++k) {
      const int nx = (k + 1) % f.n;
      if (f.p[k] == a && f.p[nx] == b) out.Add(SIEP{la.items[i], 0, k, 0}, 4);
      else if (f.p[k] == b && f.p[nx] == a) out.Add(SIEP{la.items[i], 0, k, 1}, 4);
    }
  }
}

// Works in two passes: the edge pass looks neighbours up through pntFaces, so all new faces must
// be entered there first. Point lists are appended to without a duplicate test, so a face range
// must be added only once unless Reset comes between.
template <class F>
void TriTopo<F>::AddFaces(int first, int pointCount) {
  if (!faces) return;
  if (pntFaces.count < pointCount) pntFaces.ReAllocNULL(pointCount);
  // The stride is four for triangles too, which keeps 4 * f + k valid for both kinds; a triangle's
  // fourth slot stays -1.
  const int nf = faces->count;
  while (faceEdges.count < 4 * nf) faceEdges.Add(-1, 4 * nf);
  for (int f = first; f < nf; ++f) {
    const F& q = faces->items[f];
    for (int k = 0; k < q.n; ++k)
      if (q.p[k] >= 0 && q.p[k] < pntFaces.count) pntFaces.GetDeferM(q.p[k])->Add(f, 4);
  }
  for (int f = first; f < nf; ++f) {
    const F& q = faces->items[f];
    for (int k = 0; k < q.n; ++k) {
      // An edge already numbered from a neighbour is skipped, so a shared edge gets one id.
      // Starting empty, faces (0,1,2) and (0,2,3) give five edges: face 0 makes ids 0 to 2, its
      // edge 2-0 also fills slot 0 of face 1, and face 1 adds ids 3 and 4.
      if (faceEdges.items[4 * f + k] >= 0) continue;
      const int a = q.p[k], b = q.p[(k + 1) % q.n];
      DynamicArray<SIEP> on;
      TwoPntIncidPolys(a, b, on, false);
      const int e = edgeFaces.AddEmpty(4);
      DynamicArray<int>& list = *edgeFaces.items[e];
      list.Add(f, 4);
      faceEdges.items[4 * f + k] = e;
      for (int r = 0; r < on.count; ++r) {
        const int g = on.items[r].item;
        // The search finds f itself as well, and f is already first in the list.
        if (g == f) continue;
        list.Add(g, 4);
        // A face that already has an id at this position keeps it.
        if (faceEdges.items[4 * g + on.items[r].edg] < 0) faceEdges.items[4 * g + on.items[r].edg] = e;
      }
    }
  }
}

template class TriTopo<PlatfQuad>;

// ------------------------------------------------------------- the model

QuadElem::QuadElem() { topo.faces = &inFaces; }
QuadElem::~QuadElem() = default;

void QuadElem::ResetIn() {
  inFaces.Reset();
  topo.Reset();
  inMaps.Reset();
  elemFaces.Reset();
  pntState.Reset();
  faceState.Reset();
  outIndex.Reset();
  Elements::ResetIn();
}

void QuadElem::ResetOut() {
  outPnts.Reset();
  outFaces.Reset();
  outMaps.Reset();
  outBox.SetEmpty();
  outBoxUsed = false;
}

void QuadElem::CopyIn(const Elements& src, bool mat) {
  // Copying from itself would clear the faces before they were read.
  if (&src == this) return;
  inFaces.Reset();
  topo.Reset();
  inMaps.Reset();
  elemFaces.Reset();
  if (const auto* q = dynamic_cast<const QuadElem*>(&src)) {
    inFaces = q->inFaces;
    topo.CopyFrom(q->topo, &inFaces);
    inMaps = q->inMaps;
    elemFaces = q->elemFaces;
  }
  Elements::CopyIn(src, mat);
}

void QuadElem::BuildBegin(Wrap& w) {
  if (wrapMeshWillBeModified) wrapMeshWillBeModified(w);
  Fill(pntState, inPnts.count, MeshElemUntouched);
  Fill(faceState, inFaces.count, MeshElemUntouched);
  // The first inPnts.count slots are reserved for input points, so points new in this build get
  // indices after them.
  Fill(outIndex, inPnts.count, -1);
  ResetOut();
}

// Stands in for the whole element when a material or attribute is asked for. Gives -1 for an
// unknown element, an empty one, or a face index outside the input list.
int QuadElem::FirstFace(int elem) const {
  if (elem < 0 || elem >= elemFaces.count || !elemFaces.items[elem] || elemFaces.items[elem]->count == 0) return -1;
  const int f = elemFaces.items[elem]->items[0];
  return f >= 0 && f < inFaces.count ? f : -1;
}

// Turns each polygon into triangles that carry input-side point indices, outline flags, material
// and one UV entry per output map. Polygons with fewer than three corners, without points or with
// a corner out of range give no faces. It changes the polygons' points, recording there which ones
// were already written.
void QuadElem::WritePolys(Container<Pol>& pols, const PolysUVMaps& uv, const DynamicArray<int>* subset) {
  DynamicArray<int> map;
  for (int i = 0; i < uv.count; ++i)
    if (uv.items[i]) outMaps.Unify(map, uv.items[i]->name.Text(), i, 4);
  while (map.count < outMaps.count) map.Add(-1, 4);
  if (outIndex.count < inPnts.count) Fill(outIndex, inPnts.count, -1);
  if (pntState.count < inPnts.count) Fill(pntState, inPnts.count, MeshElemUntouched);
  if (!outBoxUsed) {
    outBox.SetEmpty();
    outBoxUsed = true;
  }

  const int n = subset ? subset->count : pols.count;
  for (int s = 0; s < n; ++s) {
    // With a subset, pi is still the index in the full container, which the UV lists are looked up
    // by.
    const int pi = subset ? subset->items[s] : s;
    if (pi < 0 || pi >= pols.count || !pols.items[pi]) continue;
    Pol& pol = *pols.items[pi];
    const int m = pol.corners.count;
    if (m < 3 || !pol.points) continue;
    Points<double>& pts = *pol.points;

    // Input-side index of every corner.
    DynamicArray<int> side(m);
    bool ok = true;
    for (int k = 0; k < m && ok; ++k) {
      const int c = pol.corners.items[k];
      if (c < 0 || c >= pts.pnt.count) {
        ok = false;
        break;
      }
      Pnt<double>& p = pts.pnt.items[c];
      // The corner is still an input point, so its index is reused and nothing is appended.
      // Marking it used overrides an earlier removal, and Remove leaves a used point alone, so the
      // order of the two calls does not matter.
      if (p.state == PntStateInput && p.link >= 0 && p.link < inPnts.count) {
        side.items[k] = p.link;
        pntState.items[p.link] = MeshElemUsed;
      } else if (p.state == PntStateWritten && p.link >= inPnts.count && p.link < outIndex.count) {
        side.items[k] = p.link;
      } else {
        // A new point takes the next input-side index, while its slot holds the output index. With
        // 8 input points and no output yet, the first new point gets index 8 with outIndex[8] = 0,
        // the next 9 with outIndex[9] = 1. State and link are stored on the point so that later
        // polygons sharing it reuse the index.
        const int idx = outIndex.count;
        outIndex.Add(outPnts.count, 16);
        outPnts.Add(p.pos, 16);
        outBox.AddPnt(p.pos);
        p.state = PntStateWritten;
        p.link = idx;
        side.items[k] = idx;
      }
    }
    if (!ok) continue;

    int mat = pol.material < 0 ? 0 : pol.material;
    int attr = 0;
    const int ff = FirstFace(pol.elemI);
    // A polygon that stems from an input element takes material and attribute from that element's
    // first face; the polygon's own material counts only when there is none.
    if (ff >= 0) {
      mat = inFaces.items[ff].mat;
      attr = inFaces.items[ff].attr;
    }

    // The polygon's own planar form when it fits its corners, else one made
    // here (the polygon keeps what it had).
    const PolPlane* plane = pol.Plane();
    PolPlane* local = nullptr;
    if (!plane || plane->IsEmpty() || plane->corners.count != m) {
      local = new PolPlane(pts, pol.corners, true, true, false, nullptr, false);
      plane = local;
    }
    // Each triple holds positions in the corner list, not point indices. The positions serve three
    // lookups below: the point in side, the outline test and the UV value.
    DynamicArray<Vec3<int>> byPos;
    if (!plane->IsEmpty() && plane->corners.count == m)
      TriplePolygon<double>(nullptr, &byPos, plane->corners, pol.corners, plane->orient);
    delete local;
    for (int t = 0; t < byPos.count; ++t) {
      // Triangles run the way the polygon's corners do.
      const int pos[3] = {byPos.items[t].x, byPos.items[t].y, byPos.items[t].z};
      PlatfQuad q;
      q.n = 3;
      q.mat = mat;
      q.attr = attr;
      for (int k = 0; k < 3; ++k) {
        q.p[k] = side.items[pos[k]];
        // Two positions next to each other in the ring, including the step between last and first,
        // form an outline edge. With m = 5, triangle (0,2,4) has differences 2, 2 and -4: only the
        // last equals 1 - m, so only edge 4-0 is flagged. Regrouping later crosses the unflagged
        // edges, so a wrong flag would split or merge polygons.
        const int d = pos[(k + 1) % 3] - pos[k];
        q.edg[k] = (d == 1 || d == -1 || d == m - 1 || d == 1 - m) ? 1 : 0;
      }
      outFaces.Add(q, byPos.count);
      WritePolTriplesUv(uv, map, pi, pos);
    }
  }
}

namespace {

Vec2<double> CornerUv(const PolysUVMaps& uv, const DynamicArray<int>& map, int m, int pol, int pos, bool firstForMissing,
                      bool& has) {
  has = false;
  // No source is linked to this output map, so has stays false and the caller can tell this from a
  // real (0, 0).
  if (m >= map.count || map.items[m] < 0 || map.items[m] >= uv.count || !uv.items[map.items[m]]) return {0, 0};
  const auto& um = *uv.items[map.items[m]];
  const DynamicArray<int>* list = um.List(pol);
  if (!list || list->count == 0) return {0, 0};
  has = true;
  const int vi = pos >= 0 && pos < list->count ? list->items[pos] : -1;
  if (vi >= 0 && vi < um.values.count) return um.values.items[vi];
  // The polygon has a UV list but no valid value for this corner; triangles then take the map's
  // first value.
  if (firstForMissing && um.values.count > 0) return um.values.items[0];
  return {0, 0};
}

}  // namespace

void QuadElem::WritePolTriplesUv(const PolysUVMaps& uv, const DynamicArray<int>& map, int pol, const int* pos) {
  // An entry is appended for each output map, even one without a source, because entries are
  // matched to faces by position.
  for (int m = 0; m < outMaps.count; ++m) {
    UvQuad<double> e{};
    bool has = false;
    for (int k = 0; k < 3; ++k) {
      e.uv[k] = CornerUv(uv, map, m, pol, pos[k], true, has);
      // Whether a polygon has a UV list does not depend on the corner, so a miss shows at the
      // first one.
      if (!has) break;
    }
    if (!has) e = UvQuad<double>{};
    outMaps.items[m]->quads.Add(e, 16);
  }
}

// Unlike the triangle version it ignores has and does not fall back to the map's first value.
void QuadElem::WritePolQuadUv(const PolysUVMaps& uv, const DynamicArray<int>& map, int pol, const int* pos) {
  for (int m = 0; m < outMaps.count; ++m) {
    UvQuad<double> e{};
    bool has = false;
    for (int k = 0; k < 4; ++k) e.uv[k] = CornerUv(uv, map, m, pol, pos[k], false, has);
    outMaps.items[m]->quads.Add(e, 16);
  }
}

// Appends the surviving input points after the new ones, renumbers the written faces, then appends
// the kept faces and their UVs. Output faces are renumbered in place, so it must run once per
// build: a second run would translate output indices again.
void QuadElem::BuildEnd() {
  if (pntState.count < inPnts.count) Fill(pntState, inPnts.count, MeshElemUntouched);
  if (faceState.count < inFaces.count) Fill(faceState, inFaces.count, MeshElemUntouched);
  if (outIndex.count < inPnts.count) {
    const int old = outIndex.count;
    outIndex.ReAlloc(inPnts.count);
    for (int i = old; i < inPnts.count; ++i) outIndex.items[i] = -1;
  }
  if (!outBoxUsed) {
    outBox.SetEmpty();
    outBoxUsed = true;
  }
  // A point a kept face uses survives whatever removed it.
  for (int f = 0; f < inFaces.count; ++f) {
    if (faceState.items[f] != MeshElemUntouched) continue;
    const PlatfQuad& q = inFaces.items[f];
    for (int k = 0; k < q.n; ++k)
      if (q.p[k] >= 0 && q.p[k] < inPnts.count) pntState.items[q.p[k]] = MeshElemUntouched;
  }
  // Only points marked removed are dropped, so an input point that no face uses is carried over.
  // With 8 input points, one new point and point 3 removed, the new point is output 0, inputs 0 to
  // 2 become 1 to 3, and input 4 becomes 4.
  for (int i = 0; i < inPnts.count; ++i) {
    if (pntState.items[i] == MeshElemRemoved) continue;
    outIndex.items[i] = outPnts.count;
    outPnts.Add(inPnts.items[i], inPnts.count);
    outBox.AddPnt(inPnts.items[i]);
  }
  auto renumber = [&](PlatfQuad& q) {
    for (int k = 0; k < q.n; ++k) {
      // A face naming a dropped or unknown point cannot be expressed in output points. The caller
      // then discards the whole output instead of leaving a mix of both index kinds.
      if (q.p[k] < 0 || q.p[k] >= outIndex.count || outIndex.items[q.p[k]] < 0) return false;
      q.p[k] = outIndex.items[q.p[k]];
    }
    return true;
  };
  for (int f = 0; f < outFaces.count; ++f)
    if (!renumber(outFaces.items[f])) {
      ResetOut();
      return;
    }
  keptFaces.Reset();
  for (int f = 0; f < inFaces.count; ++f) {
    if (faceState.items[f] != MeshElemUntouched) continue;
    // Works on a copy, so the input faces keep their input indices.
    PlatfQuad q = inFaces.items[f];
    if (!renumber(q)) {
      ResetOut();
      return;
    }
    outFaces.Add(q, inFaces.count);
    keptFaces.Add(f, inFaces.count);
  }
  for (int j = 0; j < inMaps.count; ++j) {
    if (!inMaps.items[j]) continue;
    DynamicArray<int> map;
    outMaps.Unify(map, inMaps.items[j]->name.Text(), j, 4);
    for (int m = 0; m < map.count; ++m) {
      if (map.items[m] != j) continue;
      const QuadMap<double>& src = *inMaps.items[j];
      // Follows keptFaces, the same order in which the kept faces were appended. A source map
      // shorter than the face list gives zeroed entries.
      for (int k = 0; k < keptFaces.count; ++k) {
        const int f = keptFaces.items[k];
        outMaps.items[m]->quads.Add(f < src.quads.count ? src.quads.items[f] : UvQuad<double>{}, keptFaces.count);
      }
    }
  }
  // An output map with no input map of the same name has received nothing for the kept faces, so
  // zeroed entries bring it up to the face count.
  for (int m = 0; m < outMaps.count; ++m)
    if (outMaps.items[m] && outMaps.items[m]->quads.count < outFaces.count)
      outMaps.items[m]->AddEmptyQuads(outFaces.count - outMaps.items[m]->quads.count);
}

void QuadElem::QuadElemOutToIn() {
  ResetIn();
  // Exchanging the buffers avoids copying the faces, and inFaces itself stays at the same address,
  // so the pointer in topo remains good.
  std::swap(inFaces.items, outFaces.items);
  std::swap(inFaces.count, outFaces.count);
  std::swap(inFaces.capacity, outFaces.capacity);
  for (int i = 0; i < outPnts.count; ++i) inPnts.Add(outPnts.items[i], outPnts.count);
  for (int m = 0; m < outMaps.count; ++m) {
    inMaps.items = MoveItemToCont(inMaps.items, inMaps.count, inMaps.capacity, outMaps.items[m], outMaps.count);
    // The map now belongs to inMaps. Clearing the slot and the count keeps ResetOut below from
    // touching it.
    outMaps.items[m] = nullptr;
  }
  outMaps.count = 0;
  if (inPnts.count > 0 && inFaces.count > 0) AddMeshPlatf_GroupQuads_Step3(0, inFaces.count, 0, inPnts.count);
  ResetOut();
}

// Rebuilds polygons by spreading from each ungrouped face across edges not on an outline, then
// derives one input element per group. Topology for the range is added first because the spreading
// relies on faceEdges and edgeFaces.
void QuadElem::AddMeshPlatf_GroupQuads_Step3(int firstFace, int faceCount, int firstPoint, int pointCount) {
  topo.faces = &inFaces;
  const int endFace = std::min(firstFace + faceCount, inFaces.count);
  const int endPoint = std::min(firstPoint + pointCount, inPnts.count);
  topo.AddFaces(firstFace, inPnts.count);

  // Points as a point container for the outline orientation.
  Points<double> pts;
  for (int i = 0; i < inPnts.count; ++i) pts.AddNewPoint(inPnts.items[i], inPnts.count);

  DynamicArray<char> grouped;
  Fill(grouped, inFaces.count, char(0));
  for (int s = firstFace; s < endFace; ++s) {
    if (grouped.items[s]) continue;
    DynamicArray<int> group;
    group.Add(s, 8);
    grouped.items[s] = 1;
    // The group doubles as the work queue: it grows while being walked, and the loop ends when no
    // face adds a neighbour. A pentagon cut into three triangles has two inner edges, so starting
    // at any of them collects all three.
    for (int r = 0; r < group.count; ++r) {
      const int f = group.items[r];
      const PlatfQuad& q = inFaces.items[f];
      for (int k = 0; k < q.n; ++k) {
        if (q.edg[k]) continue;
        const int e = topo.faceEdges.items[4 * f + k];
        if (e < 0 || !topo.edgeFaces.items[e]) continue;
        const DynamicArray<int>& on = *topo.edgeFaces.items[e];
        for (int j = 0; j < on.count; ++j) {
          const int g = on.items[j];
          // Faces outside the requested range are left in the elements they have, and the grouped
          // mark stops a face from being queued twice.
          if (g < firstFace || g >= endFace || grouped.items[g]) continue;
          grouped.items[g] = 1;
          group.Add(g, 8);
        }
      }
    }
    DynamicArray<int> outline;
    topo.UnifyPolys(outline, group, nullptr);
    const PlatfQuad& q0 = inFaces.items[s];
    bool usable = true;
    for (int k = 0; k < 3; ++k) usable = usable && q0.p[k] >= 0 && q0.p[k] < inPnts.count;
    const V3 a = !usable ? V3{0, 0, 0} : inPnts.items[q0.p[1]] - inPnts.items[q0.p[0]];
    const V3 b = !usable ? V3{0, 0, 0} : inPnts.items[q0.p[2]] - inPnts.items[q0.p[0]];
    // The right-hand normal of the first face's first three points.
    V3 nrm{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const double ang = a.Angle(b);
    // Within 0.001 radians of 0 or pi the three points are nearly in line and give no dependable
    // normal, so the outline keeps the direction UnifyPolys gave it.
    if (ang > 0.001 && ang < 3.141592653589793 - 0.001 && nrm.Normalize()) {
      int rot = 0;
      AlignPolNorm<double>(rot, pts, outline, nrm);
    }
    // Taken before the outline is added, so it is the index of the new element. The outline, the
    // elemFaces row and each face's elem must share this number, as FirstFace, Remove and ReadUv
    // go from element to faces by it.
    const int elem = inElems.count;
    inElems.AddList(outline);
    Row(elemFaces, elem) = group;
    for (int r = 0; r < group.count; ++r) inFaces.items[group.items[r]].elem = elem;
  }

  // The lists are gathered one by one (an element joins a point's list
  // once, in the order the faces name it), then kept flat.
  Container<DynamicArray<int>> around;
  around.ReAllocNULL(std::max(pntElems.count, inPnts.count));
  for (int i = 0; i < pntElems.count; ++i)
    for (int v : pntElems[i]) around.GetDeferM(i)->Add(v, 4);
  // All faces are visited, but only points in the requested range gain entries. A square split
  // into (0,1,2) and (0,2,3) names its element twice at points 0 and 2, which AddUnique reduces to
  // one entry.
  for (int f = 0; f < inFaces.count; ++f) {
    const PlatfQuad& q = inFaces.items[f];
    if (q.elem < 0) continue;
    for (int k = 0; k < q.n; ++k)
      if (q.p[k] >= firstPoint && q.p[k] < endPoint) around.GetDeferM(q.p[k])->AddUnique(q.elem, 4);
  }
  pntElems.Reset();
  // A point without elements still gets an empty list, so that list i keeps belonging to point i.
  for (int i = 0; i < around.count; ++i) {
    if (around.items[i])
      pntElems.AddList(*around.items[i]);
    else
      pntElems.AddList(nullptr, 0);
  }
}

// Creates one UV map per input map and gives every corner a value of its own, found by matching
// the corner's input point against the faces of the polygon's element. Corners that are not input
// points, or that no face names, get (0, 0).
void QuadElem::ReadUv(Polys& polys) {
  for (int j = 0; j < inMaps.count; ++j) {
    if (!inMaps.items[j]) continue;
    const QuadMap<double>& src = *inMaps.items[j];
    const int mi = polys.uvMaps.AddEmptyMap(src.name.Text(), polys.pols.count);
    auto& um = *polys.uvMaps.items[mi];
    for (int pi = 0; pi < polys.pols.count; ++pi) {
      const Pol* pol = polys.pols.items[pi];
      if (!pol || pol->elemI < 0 || pol->elemI >= elemFaces.count || !elemFaces.items[pol->elemI]) continue;
      // The UV of each input point of the element; the last face seen wins.
      const DynamicArray<int>& faces = *elemFaces.items[pol->elemI];
      auto uvOf = [&](int input, Vec2<double>& out) {
        bool found = false;
        for (int r = 0; r < faces.count; ++r) {
          const int f = faces.items[r];
          if (f < 0 || f >= inFaces.count || f >= src.quads.count) continue;
          for (int k = 0; k < inFaces.items[f].n; ++k)
            if (inFaces.items[f].p[k] == input) {
              out = src.quads.items[f].uv[k];
              found = true;
            }
        }
        return found;
      };
      DynamicArray<int>* list = um.List(pi);
      if (!list) continue;
      list->Reset();
      for (int k = 0; k < pol->corners.count; ++k) {
        const int c = pol->corners.items[k];
        Vec2<double> v{0, 0};
        if (c >= 0 && c < polys.pnts.pnt.count) {
          const Pnt<double>& p = polys.pnts.pnt.items[c];
          if (p.state == PntStateInput) uvOf(p.link, v);
        }
        // The index is stored before its value is appended, so it names the slot about to be
        // filled. With 10 values present, a four-corner polygon gets the list 10, 11, 12, 13.
        list->Add(um.values.count, pol->corners.count);
        um.values.Add(v, 16);
      }
    }
  }
}

// Both lists get one entry per element, with -1 where an element has no valid face, so they can be
// indexed by element.
void QuadElem::ReadMat(DynamicArray<int>& elemMat, DynamicArray<int>& other) {
  elemMat.Reset();
  other.Reset();
  for (int e = 0; e < inElems.count; ++e) {
    const int f = FirstFace(e);
    elemMat.Add(f >= 0 ? inFaces.items[f].mat : -1, inElems.count);
    other.Add(f >= 0 ? inFaces.items[f].attr : -1, inElems.count);
  }
}

int QuadElem::MatI(int elem) const {
  const int f = FirstFace(elem);
  return f >= 0 ? inFaces.items[f].mat : -1;
}

// Only marks faces and points; the input lists stay intact until the output replaces them, so
// element and face indices remain valid during the build. Corners shared with a kept face are
// marked too, and BuildEnd takes that mark back.
void QuadElem::Remove(int elem) {
  if (elem < 0 || elem >= elemFaces.count || !elemFaces.items[elem]) return;
  if (faceState.count < inFaces.count) Fill(faceState, inFaces.count, MeshElemUntouched);
  if (pntState.count < inPnts.count) Fill(pntState, inPnts.count, MeshElemUntouched);
  const DynamicArray<int>& faces = *elemFaces.items[elem];
  for (int r = 0; r < faces.count; ++r) {
    const int f = faces.items[r];
    if (f < 0 || f >= inFaces.count) continue;
    faceState.items[f] = MeshElemRemoved;
    // Every corner, the fourth of a quad too.
    const PlatfQuad& q = inFaces.items[f];
    for (int k = 0; k < q.n; ++k)
      if (q.p[k] >= 0 && q.p[k] < inPnts.count && pntState.items[q.p[k]] == MeshElemUntouched)
        pntState.items[q.p[k]] = MeshElemRemoved;
  }
}

void QuadElem::Remove(DynamicArray<int>& elems) {
  for (int i = 0; i < elems.count; ++i) Remove(elems.items[i]);
}

// Goes through the element lists, so a face that belongs to no element is kept.
void QuadElem::RemoveAll() {
  for (int e = 0; e < elemFaces.count; ++e) Remove(e);
}

bool QuadElem::IsOutBoxValid() const {
  // Equal limits pass, so a flat mesh or a single point still has a valid box.
  return outBoxUsed && outBox.max.x >= outBox.min.x && outBox.max.y >= outBox.min.y && outBox.max.z >= outBox.min.z;
}

// First marks the materials in use with 0, then replaces each mark by its new index in ascending
// material order. With four materials and faces using 3 and 1, used becomes {-1, 0, -1, 1} and map
// {1, 3}. An index past the material list counts as no material.
bool QuadElem::CalcReducedMat(DynamicArray<int>& used, DynamicArray<int>& map) const {
  Fill(used, materials.count, -1);
  map.Reset();
  bool none = false;
  for (int f = 0; f < outFaces.count; ++f) {
    const int m = outFaces.items[f].mat;
    if (m < 0 || m >= materials.count) none = true;
    else used.items[m] = 0;
  }
  for (int m = 0; m < materials.count; ++m)
    if (used.items[m] == 0) {
      used.items[m] = map.count;
      map.Add(m, materials.count);
    }
  return none;
}
