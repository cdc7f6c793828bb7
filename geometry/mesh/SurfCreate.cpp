// The constructions of Surf that add surfaces between given geometry: the
// surface between two segments, the walls between two surfaces, and the
// sweep of a profile along rail frames.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/ownership/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

template <class T>
void AppendSurf(Container<Surf<T>>& surfs, Surf<T>* s, int step) {
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, s, step);
}

// Every control point names a point of pts: a surface built on it then
// uses only points of the container.
template <class T>
bool NamesPoints(const BaseSegment<T>& s, const Points<T>& pts) {
  for (int k = 0; k < s.Count(); ++k) {
    const int p = s.Pnt(k);
    if (p < 0 || p >= pts.pnt.count) return false;
  }
  return s.Count() > 0;
}

// A NURBS surface answers the loop queries through its edge curves.
template <class T>
void BuildEdges(NSurf<T>& n) {
  if (n.surf.Obj()) n.surf->AllocEdg();
}

}  // namespace

// ------------------------------------------------- between two segments

template <class T>
int Surf<T>::CreateExtrude2Seg(Container<Surf>& surfs, Points<T>& points, const BaseSegment<T>& s1,
                               const BaseSegment<T>& s2) {
  const bool line1 = s1.Count() == 2;
  const bool line2 = s2.Count() == 2;
  if (line1 != line2) return -1;
  if (!NamesPoints(s1, points) || !NamesPoints(s2, points)) return -1;
  if (line1) {
    auto* f = new FSurf<T>(points);
    DynamicArray<int> ring;
    for (const int p : {s1.Pnt(0), s2.Pnt(0), s2.Pnt(1), s1.Pnt(1)}) ring.Add(p, 4);
    f->AddEmptyCurM(1)->AllocPolyLine(ring, true);
    AppendSurf(surfs, static_cast<Surf*>(f), 1);
    return surfs.count - 1;
  }
  // The ruled surface reads s2 at every control point of s1; a longer s2
  // would leave part of it out of the surface.
  if (s1.Count() != s2.Count()) return -1;
  auto* ns = new NurbsSurface<T>(points);
  ns->Alloc2SegU(s1, s2);
  if (ns->net.nU == 0) {
    delete ns;
    return -1;
  }
  auto* n = new NSurf<T>(points, ns);
  BuildEdges(*n);
  AppendSurf(surfs, static_cast<Surf*>(n), 1);
  return surfs.count - 1;
}

// ------------------------------------------------- between two surfaces

template <class T>
void Surf<T>::CreateBridge2Surf(Container<Surf>& surfs, Points<T>& points, const Surf& a, const Surf& b) {
  const int loops = a.IhCount();
  if (loops < 1 || loops != b.IhCount()) return;
  const int orient = a.CalcOrient(0);
  if (orient < 0 || orient != b.CalcOrient(0)) return;
  for (int h = 0; h < loops; ++h) {
    const int n = a.EdgCount(h);
    if (n != b.EdgCount(h)) continue;
    const Container<BaseSegment<T>>& la = a[h];
    const Container<BaseSegment<T>>& lb = b[h];
    for (int e = 0; e < n && e < la.count && e < lb.count; ++e) {
      const BaseSegment<T>* sa = la.items[e];
      const BaseSegment<T>* sb = lb.items[e];
      if (!sa || !sb || !a.IsEdgOuterNotSing(h, e) || !b.IsEdgOuterNotSing(h, e)) continue;
      if (sa->Count() != sb->Count()) continue;
      const int i = CreateExtrude2Seg(surfs, points, *sa, *sb);
      if (i < 0) continue;
      Surf* wall = surfs.items[i];
      wall->CopyAttributes(a);
      BRay<T> out;
      if (a.CalcEdgPerpOut(out, static_cast<e_CwAcw>(orient), IhEdgT<T>{h, e, sa->StartT()}))
        wall->AlignSurf(out.dir);
    }
  }
}

// ------------------------------------------------- along rail frames

namespace {

// One section: a copy of the profile (its points forgotten, so each
// section gets points of its own), moved, scaled and turned in the plane,
// taken from frame cs into the world and given points of pts.
template <class T>
Container<BaseSegment<T>>* MakeSection(Points<T>& pts, const Container<BaseSegment<T>>& profile, bool closed,
                                       const CSys<T>& cs, bool place, const Vec2<T>& anchor, T scale, T ratio,
                                       T angle) {
  auto* sec = new Container<BaseSegment<T>>();
  for (int j = 0; j < profile.count; ++j) {
    const BaseSegment<T>* s = profile.items[j];
    if (!s) continue;
    BaseSegment<T>* c = s->CloneNoPnt();
    if (place) {
      c->Move2D(-anchor);
      c->Scale2D(Vec2<T>(scale, scale * ratio));
      c->RotateAcw2D(angle);
    }
    c->TransfCsToWorld(cs);
    sec->items = MoveItemToCont(sec->items, sec->count, sec->capacity, c, profile.count);
  }
  BaseSegment<T>::RefreshNoPntCur(pts, *sec, closed);
  return sec;
}

// The (scale, angle) of frame k of piece i: entry i and entry i + 1 (with
// wrap-around) interpolated over the piece's frames.
template <class T>
Vec2<T> PieceValue(const VectorArray<Vec2<T>, T>& scales, int i, int k, int frames) {
  const Vec2<T>& a = scales.items[i % scales.count];
  const Vec2<T>& b = scales.items[(i + 1) % scales.count];
  const T f = frames > 1 ? T(k) / T(frames - 1) : T(0);
  return Vec2<T>(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
}

template <class T>
NurbsSurface<T>* Cell(ObjectGrid<SObject<NurbsSurface<T>>>& grid, int row, int col) {
  return grid.rows[row][col].Obj();
}

}  // namespace

template <class T>
void Surf<T>::CreateRailLoft(Container<Surf>& surfs, Points<T>& points, const Container<DynamicArray<CSys<T>>>& frames,
                             const VectorArray<Vec2<T>, T>& scales, bool railClosed,
                             const Container<BaseSegment<T>>& profile, bool profileClosed, T ratio,
                             const Vec2<T>& anchor, bool caps) {
  const bool place = scales.count > 0;
  // 1. Sections, and the pieces that have some (two frames at least).
  Container<Container<BaseSegment<T>>> sections;
  DynamicArray<int> pieces;  // the piece of each column
  DynamicArray<int> firsts;  // its first section
  for (int i = 0; i < frames.count; ++i) {
    const DynamicArray<CSys<T>>* f = frames.items[i];
    if (!f || f->count < 2) continue;
    pieces.Add(i, frames.count);
    firsts.Add(sections.count, frames.count);
    for (int k = 0; k + 1 < f->count; ++k) {
      const Vec2<T> v = place ? PieceValue(scales, i, k, f->count) : Vec2<T>(T(1), T(0));
      sections.items = MoveItemToCont(
          sections.items, sections.count, sections.capacity,
          MakeSection(points, profile, profileClosed, f->items[k], place, anchor, v.x, ratio, v.y), f->count);
    }
  }
  if (sections.count == 0) return;
  const int lastPiece = pieces.items[pieces.count - 1];
  const DynamicArray<CSys<T>>& lastFrames = *frames.items[lastPiece];
  if (!railClosed) {
    const int k = lastFrames.count - 1;
    const Vec2<T> v = place ? PieceValue(scales, lastPiece, k, lastFrames.count) : Vec2<T>(T(1), T(0));
    sections.items =
        MoveItemToCont(sections.items, sections.count, sections.capacity,
                       MakeSection(points, profile, profileClosed, lastFrames.items[k], place, anchor, v.x, ratio, v.y),
                       1);
  }

  // 2. One loft per column (piece) and row (profile segment).
  // Every section holds the profile's segments, empty slots left out.
  const int rows = sections.items[0]->count;
  const int cols = pieces.count;
  ObjectGrid<SObject<NurbsSurface<T>>> grid;
  AllocObjGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, rows, cols);
  for (int c = 0; c < cols; ++c) {
    const int n = frames.items[pieces.items[c]]->count;
    for (int j = 0; j < rows; ++j) {
      Container<BaseSegment<T>> through;
      bool whole = true;
      for (int k = 0; k < n; ++k) {
        const Container<BaseSegment<T>>& sec = *sections.items[(firsts.items[c] + k) % sections.count];
        BaseSegment<T>* s = j < sec.count && sec.items[j] ? NurbsSegment<T>::CloneNSeg(*sec.items[j]) : nullptr;
        whole = whole && s;
        through.items = MoveItemToCont(through.items, through.count, through.capacity, s, n);
      }
      auto* ns = new NurbsSurface<T>(points);
      if (whole && ns->AllocLoftSegU(through, false, nullptr, nullptr)) {
        grid.rows[j][c] = ns;
      } else {
        delete ns;
      }
    }
  }

  // 3. Rows of a column share their common edges and the V knots along the
  // rail; then every control point gets a point.
  for (int c = 0; c < cols; ++c) {
    const int pairs = profileClosed ? rows : rows - 1;
    for (int j = 0; j < pairs && rows > 1; ++j) {
      NurbsSurface<T>* here = Cell(grid, j, c);
      NurbsSurface<T>* next = Cell(grid, (j + 1) % rows, c);
      if (!here || !next || here == next) continue;
      NurbsSurface<T>::ConnectSurfToSurfLegacy(points, *here, 1, *next, 3, true);
      next->knotV = here->knotV;
      next->RefreshClosed();
    }
    for (int j = 0; j < rows; ++j)
      if (NurbsSurface<T>* s = Cell(grid, j, c)) s->RefreshNoPnt(points);
  }

  // 4. A profile turning anticlockwise in its plane would face the grid
  // into the sweep.
  VectorArray<Vec3<T>, T> cps;
  BaseSegment<T>::ExportChainCp(cps, profile, false);
  if (CSys<T>::CalcOrient2D(cps) == 1) {
    for (int j = 0; j < rows; ++j)
      for (int c = 0; c < cols; ++c)
        if (NurbsSurface<T>* s = Cell(grid, j, c)) s->FlipNormal();
  }

  // 5. The grid as NURBS surfaces, row by row; a failed cell is left out.
  Container<Surf> made;
  NSurf<T>::MoveNSurfGrid(made, points, grid);
  for (int i = 0; i < made.count; ++i) {
    auto* n = static_cast<NSurf<T>*>(made.items[i]);
    if (!n->IsValid()) continue;
    BuildEdges(*n);
    AppendSurf(surfs, static_cast<Surf*>(n), made.count);
    made.items[i] = nullptr;
  }

  // 6. Caps facing out of the ends of an open sweep of a closed profile.
  if (caps && profileClosed && !railClosed) {
    const DynamicArray<CSys<T>>& firstFrames = *frames.items[pieces.items[0]];
    auto* start = new FSurf<T>(points, *sections.items[0]);
    start->AlignSurf(firstFrames.items[0].K);
    AppendSurf(surfs, static_cast<Surf*>(start), 2);
    auto* end = new FSurf<T>(points, *sections.items[sections.count - 1]);
    end->AlignSurf(-lastFrames.items[lastFrames.count - 1].K);
    AppendSurf(surfs, static_cast<Surf*>(end), 2);
  }
}

#define ZARVO_SURF_CREATE(T)                                                                                  \
  template int Surf<T>::CreateExtrude2Seg(Container<Surf>&, Points<T>&, const BaseSegment<T>&,                \
                                          const BaseSegment<T>&);                                             \
  template void Surf<T>::CreateBridge2Surf(Container<Surf>&, Points<T>&, const Surf&, const Surf&);           \
  template void Surf<T>::CreateRailLoft(Container<Surf>&, Points<T>&, const Container<DynamicArray<CSys<T>>>&, \
                                        const VectorArray<Vec2<T>, T>&, bool, const Container<BaseSegment<T>>&, \
                                        bool, T, const Vec2<T>&, bool);

ZARVO_SURF_CREATE(double)
ZARVO_SURF_CREATE(float)
