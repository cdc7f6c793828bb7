// The output cells of a grid offset surface: one crop of the input surface
// per cell between the cut lines, its borders pulled onto the cut lines,
// and the welding of neighbouring cells.

#include <cmath>
#include <limits>
#include <utility>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/SurFoot.h"

namespace {

// Marks an unset bound: lo holds kBig and hi holds -kBig, so an unset range is also an inverted
// one.
template <class T>
constexpr T kBig = std::numeric_limits<T>::max();

// One bound off its marker is enough to count as set, so a cut range of zero width such as 4..4 is
// set although lo < hi is false for it.
template <class T>
bool IsSetRange(const Range<T>& r) {
  return r.lo != kBig<T> || r.hi != -kBig<T>;
}

// Indices outside the family and empty slots both give nullptr, so callers can pass indices
// derived from the cell position and test the result once.
template <class T>
const BaseSegment<T>* PieceAt(const Container<Container<BaseSegment<T>>>& fam, int seg, int piece) {
  if (seg < 0 || seg >= fam.count || !fam.items[seg]) return nullptr;
  const Container<BaseSegment<T>>& c = *fam.items[seg];
  return piece >= 0 && piece < c.count ? c.items[piece] : nullptr;
}

template <class T>
GridSurface<T>* CellAt(Container<Element<T>>& out, int idx) {
  if (idx < 0 || idx >= out.count) return nullptr;
  return dynamic_cast<GridSurface<T>*>(out.items[idx]);
}

// The two tests are independent because a single value may have to move both ends: an inverted
// range 6..5 widened by 5.5 becomes 5.5..5.5.
template <class T>
void Widen(Range<T>& r, T x) {
  if (x < r.lo) r.lo = x;
  if (x > r.hi) r.hi = x;
}

// Measures the box around the control points, not the surface itself. A net with no points gives
// 0.
template <class T>
T Diagonal(const GridSurface<T>& g) {
  BBox<T> box;
  Vec3<T> p;
  for (int i = 0; i < g.CountU(); ++i) {
    for (int j = 0; j < g.CountV(); ++j) {
      g.Cp(p, GP{i, j});
      if (box.isSet)
        box.AddPnt(p);
      else
        box.Set2Pnt(p, p);
    }
  }
  if (!box.isSet) return T(0);
  const Vec3<T> d = box.max - box.min;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A grid of size 0 by 0 has no negative entry and so counts as full; callers must check the size
// separately.
bool GridHasEmpty(const DynamicGrid<int>& g) {
  for (int r = 0; r < g.nU; ++r)
    for (int c = 0; c < g.nV; ++c)
      if (g.rows[r][c] < 0) return true;
  return false;
}

}  // namespace

// Drops row r by moving row pointers, without touching the entries. Removing the last remaining
// row empties the grid in both directions, so that no size such as 0 by 3 is left behind.
void GridDeleteU(DynamicGrid<int>& g, int r) {
  if (r < 0 || r >= g.nU) return;
  if (g.nU <= 1) {
    g.nU = g.nV = 0;
    return;
  }
  // The removed row's buffer moves to the end so that it is still freed.
  int* gone = g.rows[r];
  for (int u = r; u + 1 < g.nU; ++u) g.rows[u] = g.rows[u + 1];
  g.rows[g.nU - 1] = gone;
  --g.nU;
}

// Rows own their buffers, so a column goes by shifting the entries inside each row; the capacity
// stays. As with rows, removing the last column sets both sizes to 0.
void GridDeleteV(DynamicGrid<int>& g, int c) {
  if (c < 0 || c >= g.nV) return;
  if (g.nV <= 1) {
    g.nU = g.nV = 0;
    return;
  }
  for (int u = 0; u < g.nU; ++u)
    for (int v = c; v + 1 < g.nV; ++v) g.rows[u][v] = g.rows[u][v + 1];
  --g.nV;
}

// Fills surfOut with one output index per cell, then derives surfOutCompact, the grid without gaps
// that the inner welds read. It ends by naming the points where four cells meet, which has to
// precede the pairwise welds so that they find one common number there.
template <class T>
void GOSur<T>::AllocSurOut(NewPntCnt& cnt, const Points<T>& pnts, Container<Element<T>>& out,
                           const Container<Edge<T>>&, int growth) {
  // Both grids are emptied before the type test, so a surface that is no grid surface leaves none
  // of an earlier call's indices behind.
  surfOut.nU = surfOut.nV = 0;
  surfOutCompact.nU = surfOutCompact.nV = 0;
  const auto* g = dynamic_cast<const GridSurface<T>*>(this->surf);
  if (!g) return;
  const int K = cutRangeU.count, J = cutRangeV.count;
  if (K > 0 || J > 0) AllocCells(pnts, out, growth);

  // Empty rows and columns go; any other gap leaves no grid.
  surfOutCompact = surfOut;
  if (GridHasEmpty(surfOutCompact)) {
    // The index advances only when the row stays, since a deletion moves the next row into
    // position r. In a 2 by 2 grid with a single empty cell no row or column is wholly empty, so
    // nothing is deleted and the later test clears the compact grid.
    for (int r = 0; r < surfOutCompact.nU;) {
      bool empty = true;
      for (int c = 0; c < surfOutCompact.nV && empty; ++c) empty = surfOutCompact.rows[r][c] < 0;
      if (empty)
        GridDeleteU(surfOutCompact, r);
      else
        ++r;
    }
    for (int c = 0; c < surfOutCompact.nV;) {
      bool empty = true;
      for (int r = 0; r < surfOutCompact.nU && empty; ++r) empty = surfOutCompact.rows[r][c] < 0;
      if (empty)
        GridDeleteV(surfOutCompact, c);
      else
        ++c;
    }
    if (GridHasEmpty(surfOutCompact)) surfOutCompact.nU = surfOutCompact.nV = 0;
  }
  // Also reached when there are no cuts at all: AllocCells was not called and the grid still has
  // size 0.
  if (surfOutCompact.nU * surfOutCompact.nV == 0) {
    // The surface stays as it was rather than vanish from the result.
    surfOutCompact.nU = surfOutCompact.nV = 0;
    if (Element<T>* c = g->Clone(pnts)) {
      c->DirtyOldPnt();
      out.items = MoveItemToCont(out.items, out.count, out.capacity, c, growth);
    }
    return;
  }

  // One new point for the four corners that meet at every inner node.
  for (int r = 0; r + 1 < surfOutCompact.nU; ++r) {
    for (int c = 0; c + 1 < surfOutCompact.nV; ++c) {
      struct {
        int r, c;
        e_Corn4 corn;
      } const node[4] = {{r, c, e_Corn4End},
                         {r + 1, c, e_Corn4VEnd},
                         {r, c + 1, e_Corn4UEnd},
                         {r + 1, c + 1, e_Corn4Start}};
      // The number is drawn only when a corner needs it, so a node whose corners are all named
      // already uses up none.
      int no = -1;
      for (const auto& n : node) {
        GridSurface<T>* cell = CellAt(out, surfOutCompact.rows[n.r][n.c]);
        if (!cell) continue;
        PRef<T>& ref = cell->CornPM(n.corn);
        // A corner that AllocCells took from a border curve keeps that point; only unnamed corners
        // receive the shared number.
        if (ref.pnt >= 0) continue;
        if (no < 0) no = cnt.Next();
        ref.pnt = no;
        ref.state = 3;
      }
    }
  }
}

// Builds the cells for K cuts in u and J cuts in v as a K + 1 by J + 1 grid. Each cell is cropped
// with the cut ranges beside it included, then its net is repositioned so that it covers only the
// part up to the border curves. A cell that is skipped leaves -1 in surfOut.
template <class T>
void GOSur<T>::AllocCells(const Points<T>&, Container<Element<T>>& out, int growth) {
  const auto* g = dynamic_cast<const GridSurface<T>*>(this->surf);
  const int K = cutRangeU.count, J = cutRangeV.count;
  AllocGridFnc(surfOut.rows, surfOut.nU, surfOut.nV, surfOut.capU, surfOut.capV, K + 1, J + 1);
  surfOut.Set(-1);
  // Upper end of the range handed to each point search below, tied to the size of the net: a
  // diagonal of 100 gives 5.
  const T D = T(0.05) * Diagonal(*g);
  const int du = g->DegU(), dv = g->DegV();
  // The domain runs from knot number degree to the same position counted from the end. Degree 3
  // needs 8 knots, which gives items 3 and 4. With fewer the grid stays at -1 and AllocSurOut
  // falls back to the uncropped copy.
  if (g->knotU.count < 2 * du + 2 || g->knotV.count < 2 * dv + 2) return;
  const T U0 = g->knotU.items[du], U1 = g->knotU.items[g->knotU.count - 1 - du];
  const T V0 = g->knotV.items[dv], V1 = g->knotV.items[g->knotV.count - 1 - dv];
  // Stands in for the cut on a side that has none. Its inverted bounds make the tests lo < hi, hi
  // > ui and ui > lo below all false, so such a side uses the crop bound and skips the search on
  // its border curve.
  const Range<T> none(kBig<T>, -kBig<T>);

  for (int j = 0; j <= J; ++j) {
    const Range<T> pv = j > 0 ? cutRangeV.items[j - 1] : none;
    const Range<T> nv = j < J ? cutRangeV.items[j] : none;
    const Range<T> cropV(j > 0 ? pv.lo : V0, j < J ? nv.hi : V1);
    if (!(cropV.lo < cropV.hi)) continue;
    // The crop includes the neighbouring cut ranges, the inner range leaves them out. With a
    // domain 0..10 and one cut range 4..5, the first cell has crop 0..5 and inner 0..4, the second
    // crop 4..10 and inner 5..10.
    const Range<T> innerV(pv.lo < pv.hi ? pv.hi : cropV.lo, nv.lo < nv.hi ? nv.lo : cropV.hi);
    for (int k = 0; k <= K; ++k) {
      const Range<T> pu = k > 0 ? cutRangeU.items[k - 1] : none;
      const Range<T> nu = k < K ? cutRangeU.items[k] : none;
      const Range<T> cropU(k > 0 ? pu.lo : U0, k < K ? nu.hi : U1);
      if (!(cropU.lo < cropU.hi)) continue;
      const Range<T> innerU(pu.lo < pu.hi ? pu.hi : cropU.lo, nu.lo < nu.hi ? nu.lo : cropU.hi);

      // A cell whose border piece is missing produces nothing.
      const BaseSegment<T>* bottom = j > 0 ? PieceAt(divCutSegV, j - 1, k) : PieceAt(divIsoSegU, 0, k);
      const BaseSegment<T>* top = j < J ? PieceAt(divCutSegV, j, k) : PieceAt(divIsoSegU, divIsoSegU.count - 1, k);
      const BaseSegment<T>* left = k > 0 ? PieceAt(divCutSegU, k - 1, j) : PieceAt(divIsoSegV, 0, j);
      const BaseSegment<T>* right = k < K ? PieceAt(divCutSegU, k, j) : PieceAt(divIsoSegV, divIsoSegV.count - 1, j);
      if (!bottom || !top || !left || !right) continue;
      // An inner range equal to the whole domain means the cuts take nothing away. A single cut
      // range 0..0 on the domain 0..10 leads here, and AllocSurOut then adds the plain copy.
      if (innerU.lo == U0 && innerU.hi == U1 && innerV.lo == V0 && innerV.hi == V1) continue;

      GridSurface<T>* C = g->CloneCrop(K > 0 ? &cropU : nullptr, J > 0 ? &cropV : nullptr);
      if (!C) continue;
      C->DirtyOldPnt();
      C->AllocIso(1);
      const int tu = C->TpCountU(), tv = C->TpCountV();
      // One parameter is needed per distinct row and column, as the loops below index isoU and
      // isoV up to tu and tv. Until the cell is moved into out it belongs to this loop, so each
      // early exit deletes it.
      if (tu < 1 || tv < 1 || C->isoU.count < tu || C->isoV.count < tv) {
        delete C;
        continue;
      }
      // A holds one u range for each net column and B one v range for each net row. They stay
      // empty in a direction without cuts, and there the points keep their own parameter.
      DynamicArray<Range<T>> A, B;
      if (K > 0)
        for (int r = 0; r < tv; ++r) A.Add(innerU, tv);
      if (J > 0)
        for (int c = 0; c < tu; ++c) B.Add(innerV, tu);

      // Along the cell's cut borders the inner ranges widen to where the
      // cell reaches the border curves.
      SurFoot<T, Vec3<T>> foot;
      for (int i = 0; i < tu; ++i) {
        for (int jj = 0; jj < tv; ++jj) {
          const T ui = C->isoU.items[i], vj = C->isoV.items[jj];
          Vec3<T> p;
          if (K > 0 && !C->closedV && (i == 0 || i == tu - 1)) {
            // The row lies within the previous cut range, so the left curve decides how far this
            // column reaches. If the search fails, the column keeps its inner range.
            if (pu.hi > ui) {
              left->CalcPnt(p, left->CalcValidT(vj));
              if (C->IteratePnt(foot, p, Range<T>(T(0), D))) Widen(A.items[jj], foot.uv.x);
            }
            if (ui > nu.lo) {
              right->CalcPnt(p, right->CalcValidT(vj));
              if (C->IteratePnt(foot, p, Range<T>(T(0), D))) Widen(A.items[jj], foot.uv.x);
            }
          }
          if (J > 0 && !C->closedU && (jj == 0 || jj == tv - 1)) {
            if (pv.hi > vj) {
              bottom->CalcPnt(p, bottom->CalcValidT(ui));
              if (C->IteratePnt(foot, p, Range<T>(T(0), D))) Widen(B.items[i], foot.uv.y);
            }
            if (vj > nv.lo) {
              top->CalcPnt(p, top->CalcValidT(ui));
              if (C->IteratePnt(foot, p, Range<T>(T(0), D))) Widen(B.items[i], foot.uv.y);
            }
          }
        }
      }
      auto anyOpen = [](const DynamicArray<Range<T>>& r) {
        for (int i = 0; i < r.count; ++i)
          if (r.items[i].lo < r.items[i].hi) return true;
        return false;
      };
      // One open range is enough to keep the cell. Cut ranges 4..6 and 5..7 give the cell between
      // them the inverted inner range 6..5; it survives only if the border curves widen some
      // column to lo < hi.
      if ((A.count > 0 && !anyOpen(A)) || (B.count > 0 && !anyOpen(B))) {
        delete C;
        continue;
      }

      // Points inside the cell or on a cut border are moved; those on the
      // input's own border keep their point.
      DynamicArray<ReposSurfN<T>>& recs = GridSurface<T>::ReposBuffM_ReAllocMemReset(tu * tv);
      for (int i = 0; i < tu; ++i) {
        for (int jj = 0; jj < tv; ++jj) {
          const T ui = C->isoU.items[i], vj = C->isoV.items[jj];
          PRef<T>& ref = C->GridPM(i, jj);
          // At a cut border the range is set and the end row counts as inner too; at a border
          // without a cut the parameter must lie strictly inside the domain.
          const bool innerInU = (IsSetRange(pu) || ui > U0) && (IsSetRange(nu) || ui < U1);
          const bool innerInV = (IsSetRange(pv) || vj > V0) && (IsSetRange(nv) || vj < V1);
          if ((K > 0 && innerInU) || (J > 0 && innerInV)) {
            ref.state = -1;
            ref.pnt = -1;
          }
          if (ref.pnt >= 0) continue;
          T u = ui, v = vj;
          // Maps the crop linearly onto the column's range: with crop 0..5 and range 0..4, ui = 5
          // goes to 4 and ui = 2.5 to 2. The divisor is positive because empty crops were skipped
          // above.
          if (K > 0) u = A.items[jj].lo + (A.items[jj].hi - A.items[jj].lo) * (ui - cropU.lo) / (cropU.hi - cropU.lo);
          if (J > 0) v = B.items[i].lo + (B.items[i].hi - B.items[i].lo) * (vj - cropV.lo) / (cropV.hi - cropV.lo);
          Vec3<T> target;
          // The target is taken from the input surface, so u and v must still be its parameters;
          // this is why the knots are normalized only afterwards.
          g->CalcPnt(target, u, v);
          ReposSurfN<T> rec;
          rec.Alloc(target, *C, GP{i, jj});
          recs.Add(rec, tu * tv);
        }
      }
      C->RefreshOverlapP();
      C->ReposIsoPnt(recs, T(1e-10));
      // The repeat rows of a closed direction follow the rows they repeat.
      C->RefreshOverlapP();
      C->NormalizeKnot();
      for (KnotIso<T>* iso : {&C->isoU, &C->isoV}) {
        // The stored parameters belong to the knots before normalization and must not be read
        // again.
        iso->count = 0;
        iso->range = static_cast<e_IsoRange>(-1);
        iso->quantized = false;
      }
      C->RefreshBox();

      // The corners on the border curves take the curves' points. Only a
      // net open in both directions has its corners on the surface.
      const bool open = !C->closedU && !C->closedV;
      // Names the corner at which each border curve starts and ends. This relies on bottom and top
      // running with u, and left and right with v.
      struct Hand {
        const BaseSegment<T>* seg;
        e_Corn4 atStart, atEnd;
      } const hands[4] = {{bottom, e_Corn4Start, e_Corn4UEnd},
                          {top, e_Corn4VEnd, e_Corn4End},
                          {left, e_Corn4Start, e_Corn4VEnd},
                          {right, e_Corn4UEnd, e_Corn4End}};
      for (const Hand& h : hands) {
        if (!open || h.seg->closed || h.seg->Count() < 1) continue;
        const PRef<T>* ends[2] = {&h.seg->PC(0), &h.seg->PC(h.seg->Count() - 1)};
        const e_Corn4 corn[2] = {h.atStart, h.atEnd};
        for (int e = 0; e < 2; ++e) {
          PRef<T>& c = C->CornPM(corn[e]);
          // The first curve that offers a named point wins, since later ones find the corner
          // taken.
          if (c.pnt < 0 && (ends[e]->state == 0 || ends[e]->state == 3)) c.Copy(*ends[e]);
        }
      }
      // A border whose two corners became one point collapses onto it.
      struct Pair {
        e_Corn4 a, b;
        e_Edg4 edg;
      } const pairs[4] = {{e_Corn4Start, e_Corn4UEnd, e_Edg4V0},
                          {e_Corn4VEnd, e_Corn4End, e_Edg4VEnd},
                          {e_Corn4Start, e_Corn4VEnd, e_Edg4U0},
                          {e_Corn4UEnd, e_Corn4End, e_Edg4UEnd}};
      for (const Pair& pr : pairs) {
        const PRef<T>& a = C->CornPC(pr.a);
        const PRef<T>& b = C->CornPC(pr.b);
        // Unnamed corners are excluded first, as two of them would otherwise compare equal at -1.
        // Number and state must both agree for the corners to be one point.
        if (a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state) {
          PntPw<T> keep;
          keep.Copy(a);
          C->MergeEdgP(pr.edg, keep);
        }
      }
      // Read before the append, which raises the count; from then on out owns the cell.
      const int index = out.count;
      out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(C), growth);
      surfOut.rows[k][j] = index;
    }
  }
}

// Works on the compact grid, so cells on both sides of a dropped row or column are welded as
// direct neighbours. It needs the indices AllocSurOut has set.
template <class T>
bool GOSur<T>::WeldSurOutInnerEdg(NewPntCnt& cnt, Container<Element<T>>& out) {
  const DynamicGrid<int>& cg = surfOutCompact;
  auto set = [&](int r, int c) {
    const int i = cg.rows[r][c];
    return i >= 0 && i < out.count && out.items[i] != nullptr;
  };
  for (int c = 0; c < cg.nV; ++c) {
    for (int r = 0; r + 1 < cg.nU; ++r) {
      if (!set(r, c) || !set(r + 1, c)) continue;
      Element<T>::WeldEdg(cnt, out, SurfEdgTopo{cg.rows[r][c], 0, e_Edg4UEnd, 1},
                          SurfEdgTopo{cg.rows[r + 1][c], 0, e_Edg4U0, 0});
    }
  }
  for (int r = 0; r < cg.nU; ++r) {
    for (int c = 0; c + 1 < cg.nV; ++c) {
      if (!set(r, c) || !set(r, c + 1)) continue;
      Element<T>::WeldEdg(cnt, out, SurfEdgTopo{cg.rows[r][c], 0, e_Edg4VEnd, 1},
                          SurfEdgTopo{cg.rows[r][c + 1], 0, e_Edg4V0, 0});
    }
  }
  // The welds reach the distinct points; the repeat rows of a closed cell
  // follow them.
  for (int r = 0; r < cg.nU; ++r)
    for (int c = 0; c < cg.nV; ++c)
      if (set(r, c)) out.items[cg.rows[r][c]]->RefreshOverlapP();
  return true;
}

template <class T>
void GOSur<T>::Draw(BaseViewport<T>& vp, bool showIso) const {
  if (!showIso) return;
  for (const auto& fam : {std::pair{&isoSegU, &isoCutsU}, std::pair{&isoSegV, &isoCutsV}}) {
    const int n = fam.first->count < fam.second->count ? fam.first->count : fam.second->count;
    for (int i = 0; i < n; ++i) {
      const Cuts& cuts = *fam.second->items[i];
      // The first isoline without cuts ends its whole family, not just its own turn.
      if (cuts.count == 0) break;
      const BaseSegment<T>* s = fam.first->items[i];
      if (!s) continue;
      if (cuts.items[0].side == 0) {
        const Range<T> r(s->StartT(), static_cast<T>(cuts.items[0].t));
        s->DrawDots(vp, 10, 0, 1, &r);
      }
      if (cuts.items[cuts.count - 1].side == 1) {
        const Range<T> r(static_cast<T>(cuts.items[cuts.count - 1].t), s->EndT());
        s->DrawDots(vp, 10, 0, 1, &r);
      }
    }
  }
}

// The bodies live in this source file, so other sources can link only to the versions instantiated
// here, double and float.
template void GOSur<double>::AllocSurOut(NewPntCnt&, const Points<double>&, Container<Element<double>>&,
                                         const Container<Edge<double>>&, int);
template void GOSur<float>::AllocSurOut(NewPntCnt&, const Points<float>&, Container<Element<float>>&,
                                        const Container<Edge<float>>&, int);
template void GOSur<double>::AllocCells(const Points<double>&, Container<Element<double>>&, int);
template void GOSur<float>::AllocCells(const Points<float>&, Container<Element<float>>&, int);
template bool GOSur<double>::WeldSurOutInnerEdg(NewPntCnt&, Container<Element<double>>&);
template bool GOSur<float>::WeldSurOutInnerEdg(NewPntCnt&, Container<Element<float>>&);
template void GOSur<double>::Draw(BaseViewport<double>&, bool) const;
template void GOSur<float>::Draw(BaseViewport<float>&, bool) const;
