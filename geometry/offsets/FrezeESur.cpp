/*
 * Turns surfaces into a mesh of quads whose neighbours share points along common edges. Sampling
 * fills a grid of points per surface, either in the constructor or spread over threads. Edge pairs
 * are then looked up through the Nurbs, and each pair records its index in the edgMap of both
 * surfaces. Merging welds the paired points and numbers the rest, after which the grids are
 * written out cell by cell. Sampling has to come before merging, because an unsampled grid reports
 * no edge points and so has nothing to weld or number.
 */
#include "geometry/offsets/FrezeESur.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "foundation/containers/ElementPool.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Quad.h"

namespace {

// The position of (ih, edg) among all edges of s, loop by loop; -1 when s
// has no such edge.
template <class T>
int FlatEdg(const Surface<T>* s, int ih, int edg) {
  if (!s || ih < 0 || ih >= s->IhCount() || edg < 0 || edg >= s->EdgCount(ih)) return -1;
  int n = edg;
  // With loops of 4 and 3 edges, (1, 2) gives 4 + 2 = 6.
  for (int j = 0; j < ih; ++j) n += s->EdgCount(j);
  return n;
}

// The side's edge runs against its surface: the side names an orientation
// and it is not the surface's own.
template <class T>
bool SideRev(const Surface<T>* s, const SurfEdgTopo& side) {
  return side.dir != -1 && side.dir != static_cast<std::int32_t>(s->Orient());
}

// Stores the shared edge's index, and whether the side runs reversed, in the surface's slot for
// that edge. A side that maps to no slot is ignored.
template <class T>
void MarkSide(FrezeESur<T>& sur, const SurfEdgTopo& side, int at) {
  const int k = FlatEdg(sur.surf, side.ih, side.edg);
  if (k < 0 || k >= sur.edgMap.count) return;
  sur.edgMap.items[k] = FwdEdgI{at, SideRev(sur.surf, side) ? 1 : 0};
}

}  // namespace

// ------------------------------------------------------------ FrezeESur

template <class T>
void FrezeESur<T>::Merge(NewPntCnt&) {}

// Visits every still unpaired edge of every surface and makes one FEdge for it and its neighbour.
// Edges with fewer than three points, or without a usable partner, get none and keep their slot as
// it was.
template <class T>
void FrezeESur<T>::CreateFEdge(Container<FEdge<T>>& edges, Container<FrezeESur>& surfs, const Nurbs<T>& nurbs) {
  edges.ReAllocMem(edges.count + nurbs.CalcSurEdgCount());
  const Container<Element<T>>& elems = nurbs.elements;
  // A freeze object counts only in the slot of the element it was made of:
  // the edge queries answer by element index.
  const auto at = [&](int k) -> FrezeESur* {
    if (k < 0 || k >= surfs.count || k >= elems.count) return nullptr;
    FrezeESur* f = surfs.items[k];
    return f && f->surf && static_cast<const Element<T>*>(f->surf) == elems.items[k] ? f : nullptr;
  };
  for (int i = 0; i < surfs.count; ++i) {
    FrezeESur* self = at(i);
    if (!self) continue;
    const Surface<T>* s = self->surf;
    for (int k = 0; k < self->edgMap.count; ++k) {
      // Alloc marks both sides of a pair, so the partner's edge is skipped when the loop reaches
      // it. Without this test each pair would be created twice.
      if (self->edgMap.items[k].edge >= 0) continue;
      const EdgTopo e = s->CalcElemEdgEtp(k);
      if (FlatEdg(s, e.ih, e.edg) != k) continue;  // the surface changed since the map was made
      const EdgTopo etp{i, e.ih, e.edg};
      if (s->IsEdgNone(etp) || s->EdgPntCount(etp) < 3) continue;
      const SurfEdgTopo topo{i, e.ih, e.edg, static_cast<std::int32_t>(s->Orient())};
      SurfEdgTopo other;
      if (!nurbs.CalcEdgIncidSEtp(other, topo)) continue;
      FrezeESur* partner = at(other.elem);
      if (!partner) continue;
      auto* fe = new FEdge<T>();
      // Taken before the append, so the index stored in both maps is the slot the edge is about to
      // occupy.
      const int index = edges.count;
      // The side visited goes left when its surface is anticlockwise and right otherwise, so left
      // and right do not simply follow visiting order.
      if (s->Orient() == CwAcw_Acw)
        fe->Alloc(topo, other, *self, *partner, index);
      else
        fe->Alloc(other, topo, *partner, *self, index);
      edges.items = MoveItemToCont(edges.items, edges.count, edges.capacity, fe, 16);
    }
  }
}

template <class T>
void FrezeESur<T>::Merge(NewPntCnt& cnt, Container<FrezeESur>& surfs, const Container<FEdge<T>>& edges) {
  for (int i = 0; i < edges.count; ++i) {
    const FEdge<T>* fe = edges.items[i];
    if (!fe) continue;
    auto* sa = dynamic_cast<FrezeESur*>(fe->leftSur);
    auto* sb = dynamic_cast<FrezeESur*>(fe->rightSur);
    if (!sa || !sb || !sa->surf || !sb->surf) continue;
    const int dA = FlatEdg(sa->surf, fe->left.ih, fe->left.edg);
    const int dB = FlatEdg(sb->surf, fe->right.ih, fe->right.edg);
    if (dA < 0 || dB < 0) continue;
    const int n = sa->ElemEdgFPntCount(dA);
    // Sides sampled differently cannot be paired point by point.
    if (n != sb->ElemEdgFPntCount(dB)) continue;
    const e_FwdRev revA = SideRev(sa->surf, fe->left) ? e_Rev : e_Fwd;
    const e_FwdRev revB = SideRev(sb->surf, fe->right) ? e_Rev : e_Fwd;
    // Each side is read in its own direction, so that step k names facing points on both. The
    // pointers lead into the grids, which lets the weld change the stored points themselves.
    for (int k = 0; k < n; ++k) {
      PRef<T>* a = sa->ElemEdgFPntPM(fe->left.ih, dA, k, revA);
      PRef<T>* b = sb->ElemEdgFPntPM(fe->right.ih, dB, k, revB);
      if (a && b) PRef<T>::WeldNew(cnt, *a, *b);
    }
  }
  // Must follow the welding: this pass numbers points still at -1, and run first it would give the
  // two sides of a shared edge different numbers.
  for (int i = 0; i < surfs.count; ++i) {
    if (surfs.items[i]) surfs.items[i]->Merge(cnt);
  }
}

template <class T>
void FrezeESur<T>::SampleAll(Container<FrezeESur>& surfs) {
  // The polygons' room, known from the surfaces before they are sampled, is
  // mapped in by this thread while the helpers sample.
  long long bound = 0;
  // Summed before any helper starts, since the count reads the same sampled flag and grid that
  // Sample writes.
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) bound += surfs.items[i]->CalcFreezeOutMaxCnt();
  std::atomic<int> next{0};
  const auto work = [&] {
    // The atomic counter hands each index to one thread only, so no surface is sampled by two at
    // once.
    for (int i = next++; i < surfs.count; i = next++)
      if (surfs.items[i]) surfs.items[i]->Sample();
  };
  const unsigned hw = std::thread::hardware_concurrency();
  // Counts this thread too: 7 surfaces give 3 workers, hence 2 helpers, and fewer than 4 surfaces
  // start none. A hardware count of 0 means unknown and sets no limit.
  int n = surfs.count / 2 < 4 ? surfs.count / 2 : 4;
  if (hw > 0 && n > static_cast<int>(hw)) n = static_cast<int>(hw);
  std::vector<std::thread> helpers;
  for (int k = 1; k < n; ++k) {
    try {
      helpers.emplace_back(work);
    } catch (...) {
      break;  // no more threads to be had: the ones running share the rest
    }
  }
  if (bound > 0) ElementPool::Reserve(sizeof(Quad<T>), static_cast<std::size_t>(bound));
  work();
  for (std::thread& t : helpers) t.join();
}

// Reserves pool room for the quads of all surfaces and returns their number. It works before or
// after sampling, because the count comes from the knots or from the finished grid.
template <class T>
long long FrezeESur<T>::ReserveFreezeOut(const Container<FrezeESur>& surfs) {
  long long bound = 0;
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) bound += surfs.items[i]->CalcFreezeOutMaxCnt();
  if (bound > 0) ElementPool::Reserve(sizeof(Quad<T>), static_cast<std::size_t>(bound));
  return bound;
}

// -------------------------------------------------------- FrezeGridESur

template <class T>
FrezeGridESur<T>::FrezeGridESur(const GridSurface<T>& s, int density, bool sample) : FrezeESur<T>(&s, density) {
  if (sample) Sample();
}

template <class T>
void FrezeGridESur<T>::Sample() {
  if (sampled) return;
  // Set before the checks, so a refused surface stays empty and is not tried again.
  sampled = true;
  const GridSurface<T>& s = Grid();
  const int density = this->density;
  // At most density samples per control row and direction, plus the end.
  const auto along = [&](int rows) -> long long { return rows < 3 ? rows : 1LL * rows * density + 1; };
  // With density 4, 5 control rows allow 5 * 4 + 1 = 21 samples, while 2 rows stay at 2.
  const long long nU = along(s.CountU()), nV = along(s.CountV());
  // Each direction is limited before the product is formed, which keeps the multiplication from
  // overflowing.
  if (density < 1 || nU > kMaxFreezePnt || nV > kMaxFreezePnt || nU * nV > kMaxFreezePnt) return;
  s.CalcFreezeGrid(grid, density);
  bool finite = grid.nU > 0 && grid.nV > 0;
  for (int a = 0; finite && a < grid.nU; ++a) {
    for (int b = 0; finite && b < grid.nV; ++b) {
      const Vec3<T>& p = grid.rows[a][b].cp;
      finite = p.IsFinite();
    }
  }
  // Polygons on points that are not numbers would corrupt the frozen mesh
  // and, welded, their neighbours too: such a surface freezes to nothing.
  if (!finite) grid = ObjectGrid<PntP<T>>();
}

template <class T>
const GridSurface<T>& FrezeGridESur<T>::Grid() const {
  return *static_cast<const GridSurface<T>*>(this->surf);
}

// Gives a new number to each point the welding left at -1; welded points keep the number they
// share.
template <class T>
void FrezeGridESur<T>::Merge(NewPntCnt& cnt) {
  for (int a = 0; a < grid.nU; ++a) {
    for (int b = 0; b < grid.nV; ++b) {
      PntP<T>& r = grid.rows[a][b];
      if (r.pnt != -1) continue;
      r.pnt = cnt.Next();
      if (r.pnt >= 0) r.state = 3;
    }
  }
}

template <class T>
int FrezeGridESur<T>::CalcFreezeOutMaxCnt() const {
  long long nU = grid.nU, nV = grid.nV;
  const GridSurface<T>& s = Grid();
  if (!sampled) {
    // The grid Sample will take: as many iso parameters each way as the
    // knots give, none where Sample or CalcFreezeGrid refuse.
    const int density = this->density;
    const auto along = [&](int rows) -> long long { return rows < 3 ? rows : 1LL * rows * density + 1; };
    const long long aU = along(s.CountU()), aV = along(s.CountV());
    // These tests have to stay in step with Sample, or room would be reserved for a surface that
    // freezes to nothing.
    if (density < 1 || aU > kMaxFreezePnt || aV > kMaxFreezePnt || aU * aV > kMaxFreezePnt || !s.knotU.IsValid() ||
        !s.knotV.IsValid() || s.knotU.degree < 1 || s.knotV.degree < 1 || s.CountU() < 1 || s.CountV() < 1)
      return 0;
    DynamicArray<T> iso;
    s.knotU.CalcIsoT(iso, s.CountU() < 3 ? 1 : density, s.closedU, IsoRangeEndIfOpen);
    nU = iso.count;
    s.knotV.CalcIsoT(iso, s.CountV() < 3 ? 1 : density, s.closedV, IsoRangeEndIfOpen);
    nV = iso.count;
  }
  if (nU <= 0 || nV <= 0) return 0;
  // An open direction has one strip fewer than points, a closed one as many: 5 by 4 points, closed
  // in U only, give 5 * 3 = 15 cells.
  const long long rows = nU - 1 + (s.closedU ? 1 : 0);
  const long long cols = nV - 1 + (s.closedV ? 1 : 0);
  return rows > 0 && cols > 0 ? static_cast<int>(rows * cols) : 0;
}

template <class T>
void FrezeGridESur<T>::CalcFreezeSurfOut(Container<Element<T>>& out, const Points<T>& pts, int growth) const {
  const int nU = grid.nU, nV = grid.nV;
  if (nU <= 0 || nV <= 0) return;
  const GridSurface<T>& s = Grid();
  const int rows = nU - 1 + (s.closedU ? 1 : 0);
  const int cols = nV - 1 + (s.closedV ? 1 : 0);
  if (rows <= 0 || cols <= 0) return;
  for (int r = 0; r < rows; ++r) {
    // In a closed direction the last strip wraps to row 0; in an open one r + 1 stays below nU and
    // the modulo changes nothing.
    const int r1 = (r + 1) % nU;
    for (int c = 0; c < cols; ++c) {
      const int c1 = (c + 1) % nV;
      // The corners go round the cell; swapping the last two would make the quad cross itself.
      Element<T>* e = Element<T>::CreateQuadTri(pts, s.pol, grid.rows[r][c], grid.rows[r][c1], grid.rows[r1][c1],
                                                grid.rows[r1][c]);
      out.items = MoveItemToCont(out.items, out.count, out.capacity, e, growth);
    }
  }
}

template <class T>
int FrezeGridESur<T>::ElemEdgFPntCount(int e) const {
  if (e < 0) return 0;
  // Even edges run along U and odd ones along V.
  return e % 2 == 0 ? grid.nU : grid.nV;
}

template <class T>
PRef<T>* FrezeGridESur<T>::ElemEdgFPntPM(int, int e, int k, e_FwdRev dir) {
  if (e < 0 || e > 3 || grid.nU <= 0 || grid.nV <= 0) return nullptr;
  const int c = (e + 4) % 4;
  const long long n = c % 2 == 0 ? grid.nU : grid.nV;
  if (k < 0 || k >= n) return nullptr;
  long long f = dir == e_Rev ? n - k - 1 : k;
  const GridSurface<T>& s = Grid();
  const bool closed = c % 2 == 0 ? s.closedU : s.closedV;
  if (closed) {
    const long long p = c % 2 == 0 ? s.DegU() : s.DegV();
    // In a closed direction two of the four cases start at a shifted sample. With n = 12, degree
    // 3, density 4 and k = 0, shift is (12 + 8) % 12 = 8: edges 0 and 1 read in reverse start at 8
    // and count down, edges 2 and 3 read forward start at 12 - 8 - 1 = 3 and count up. The modulo
    // keeps both results within 0 to n - 1.
    const long long shift = ((n + (p - 1) * this->density - k) % n + n) % n;
    if (e <= 1 && dir == e_Rev) f = shift;
    if (e > 1 && dir == e_Fwd) f = n - shift - 1;
  }
  return grid.EdgPntM(static_cast<e_Edg4>(c), static_cast<int>(f));
}

// ----------------------------------------------------------------- FEdge

template <class T>
void FEdge<T>::Alloc(const SurfEdgTopo& a, const SurfEdgTopo& b, FrezeESur<T>& sa, FrezeESur<T>& sb, int at) {
  this->index = at;
  this->left = a;
  this->right = b;
  // Only pointers are kept, so both freeze objects must outlive the use of this edge.
  this->leftSur = &sa;
  this->rightSur = &sb;
  MarkSide(sa, a, at);
  MarkSide(sb, b, at);
}

// The member templates are defined in this source file, so a further number type needs its own
// lines here to link.
template class FrezeESur<double>;
template class FrezeESur<float>;
template class FrezeGridESur<double>;
template class FrezeGridESur<float>;
template class FEdge<double>;
template class FEdge<float>;
