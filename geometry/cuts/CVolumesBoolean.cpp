// CVolumes: the boolean of new geometry against the volumes. Both sets are
// cut against each other, split, exploded into pieces and classified; a
// table per mode says which pieces survive.

#include <cmath>
#include <memory>

#include "geometry/cuts/CVolumes.h"

namespace {

bool FinitePoints(const Polys& s) {
  for (int i = 0; i < s.pnts.pnt.count; ++i) {
    const Vec3<double>& p = s.pnts.pnt[i].pos;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

int PolCount(const Polys& s) {
  int n = 0;
  for (int i = 0; i < s.pols.count; ++i) n += s.pols.items[i] != nullptr;
  return n;
}

bool Overlap(const BBox<double>& a, const BBox<double>& b, double tol) {
  return a.min.x <= b.max.x + tol && b.min.x <= a.max.x + tol && a.min.y <= b.max.y + tol &&
         b.min.y <= a.max.y + tol && a.min.z <= b.max.z + tol && b.min.z <= a.max.z + tol;
}

// Moves every polygon slot of src (a set about to be dropped) to the end of
// dst, onto dst's points with the corners raised by shift, and appends src's
// UV lists to dst's maps matched by name. Polygons keep their planar forms
// and boxes (positions do not change). src is left without polygons.
void MovePols(Polys& dst, Polys& src, int shift) {
  if (&dst == &src) return;
  const int first = dst.pols.count;
  const int n = src.pols.count;
  for (int i = 0; i < n; ++i) {
    Pol* p = src.pols.items[i];
    src.pols.items[i] = nullptr;
    if (p != nullptr) {
      p->points = &dst.pnts;
      if (shift != 0)
        for (int& c : p->corners) c += shift;
    }
    dst.pols.items = MoveItemToCont(dst.pols.items, dst.pols.count, dst.pols.capacity, p, n);
  }
  if (dst.uvMaps.count > 0 || src.uvMaps.count > 0) {
    dst.uvMaps.Unify(src.uvMaps, first);
    dst.uvMaps.AddUvPolysExt(src);
  }
  src.pols.count = 0;
  src.polTopo.pntPol.Reset();
  dst.polTopo.pntPol.Reset();
}

// The result gathered on the working copy's point indices. Its points are a
// copy of the working copy's points, grown before each add so every copied
// polygon finds its corners; at the end they are replaced by the working
// copy's final records and the whole is appended to the caller's set.
struct Result {
  Polys set;
  explicit Result(Elements& e) : set(e) {}

  void Grow(const Points<double>& from) {
    for (int i = set.pnts.pnt.count; i < from.pnt.count; ++i) set.pnts.AddPoint(from.pnt[i], from.pnt.count);
  }
  // src's polygons (all, or the listed ones) on the same point indices,
  // their UV maps matched by name. Answers the first new index.
  int Add(const Polys& src, const Points<double>& numbering, const DynamicArray<int>* sel) {
    Grow(numbering);
    set.uvMaps.Unify(src.uvMaps, set.pols.count);
    const int first = set.pols.count;
    if (sel != nullptr)
      set.AddPolysEqualPntsUV(src, *sel);
    else
      set.AddPolysEqualPntsUV(src);
    return first;
  }
  // The same for a set about to be dropped: its polygons move.
  void Take(Polys& src, const Points<double>& numbering) {
    Grow(numbering);
    MovePols(set, src, 0);
  }
};

enum class Act { None, Keep, Drop, Mark };

// What happens to a piece of a volume (class code 2..5) in each mode.
Act VolumePieceAct(e_RTBOOL mode, int code) {
  switch (mode) {
    case RTBOOL_Union: return code == 2 ? Act::Drop : (code == 3 || code == 4) ? Act::Keep : Act::None;
    case RTBOOL_Subtract: return code == 2 ? Act::Drop : (code == 4 || code == 5) ? Act::Keep : Act::None;
    case RTBOOL_Intersect: return code == 2 ? Act::Keep : code == 4 ? Act::Drop : Act::None;
    default: return Act::None;
  }
}

void RebuildTopo(CutEdgLeg& a) {
  a.ResetTopo();
  a.polTopo.AllocPntPolI();
  // Nothing here reads the surface topology; a set without surfaces would
  // get two empty lists per point.
  bool surfs = false;
  for (int i = 0; i < a.surfs.count && !surfs; ++i) surfs = a.surfs.items[i] != nullptr;
  if (surfs) {
    a.surfTopo.AllocPntSurfI();
    a.surfTopo.AllocEdges();
  }
  if (!a.planesOnDemand) a.AllocMissing2D();
}

void EnsurePlanes(const CutEdgLeg& a, const DynamicArray<int>& sel) {
  for (int k = 0; k < sel.count; ++k) a.EnsurePlane(sel[k]);
}

}  // namespace

void CVolumes::BooleanRT_UV(Polys& out, DynamicArray<int>* removed, const Polys& in, CSys<double>* cs,
                            e_RTBOOL mode, double tol) {
  if (PolCount(in) == 0) return;
  const bool known = mode >= RTBOOL_None && mode <= RTBOOL_CutOnly;
  bool plain = !known || mode == RTBOOL_None || (mode == RTBOOL_CutOnly && objects.count == 0);
  // A coordinate that is not a number would poison every cut and inside
  // test; the new geometry then goes in as it came.
  if (!plain) plain = !FinitePoints(in);
  for (int j = 0; j < objects.count && !plain; ++j) plain = objects.items[j] != nullptr && !FinitePoints(*objects.items[j]);
  std::unique_ptr<CutEdgLeg> work;
  // The working copy's planar forms are built on demand too: the polygons a
  // volume drops never need one; those that leave for the result get theirs
  // first (EnsurePlanes), from the same points, so the result is as before.
  if (!plain) work = std::make_unique<CutEdgLeg>(in, false, cs, false);
  if (work && !FinitePoints(*work)) plain = true;
  if (plain) {
    out.AddPolysNurbsUV(in, true, false, false);
    return;
  }
  CutEdgLeg& A = *work;

  CalculateVolumes_bool();
  BBox<double> boxA;
  A.CalcBox(boxA);
  int inside = 0;
  Result res(A.elem);
  // The working copy's topology is rebuilt after a volume changed it only
  // when another volume cuts it: the result does not read it.
  bool topoStale = false;

  for (int j = 0; j < objects.count; ++j) {
    if (PolCount(A) == 0) break;
    CutEdgLeg* bp = objects.items[j];
    BBtree<Pol>* tree = trees.items[j];
    if (bp == nullptr || tree == nullptr || PolCount(*bp) == 0) continue;
    CutEdgLeg& B = *bp;
    if (!Overlap(tree->box, boxA, tol)) continue;
    const bool closedB = IsObjVolume(j);

    B.uvMaps.Unify(A.uvMaps, B.pols.count);
    res.set.uvMaps.Unify(B.uvMaps, res.set.pols.count);
    if (topoStale) {
      RebuildTopo(A);
      topoStale = false;
    }
    B.ReAllocEdgesMem();
    A.ReAllocEdgesMem();
    A.CUT_A_B(B, *tree, tol);
    if (A.CutEdgCount() == 0) {
      for (int i = 0; i < A.pols.count; ++i) {
        const Pol* p = A.pols.items[i];
        if (p == nullptr || p->corners.count == 0) continue;
        if (CalcPointInside(j, A.pnts.pnt[p->corners[0]].pos, tol)) ++inside;
        break;
      }
      continue;
    }

    Polys FA(A.elem), FB(B.elem);
    DynamicArray<int> listA, listB;
    A.splitPolysUV(listA, FA, closedB, tol);
    B.splitPolysUV(listB, FB, true, tol);
    Container<Polys> piecesA, piecesB;
    DynamicArray2D<int, 1, 1> freeA, freeB;
    Container<DynamicArray<int>> edgesA, edgesB;
    A.explodeSplitPolys(piecesA, freeA, edgesA, FA);
    B.explodeSplitPolys(piecesB, freeB, edgesB, FB);

    // The volume's pieces.
    Polys KB(A.elem);
    KB.pnts.pnt.AddArray(FB.pnts.pnt);
    KB.uvMaps.Unify(B.uvMaps, 0);
    DynamicArray<int> keepB;
    for (int b = 0; b < piecesB.count; ++b) {
      Polys& piece = *piecesB.items[b];
      const Act act = VolumePieceAct(mode, B.booleanAB(piece, FA, *edgesB.items[b], B, A));
      const int* starts = b < freeB.rowCount ? freeB.rows[b] : nullptr;
      const int n = b < freeB.rowCount ? freeB.itemCounts[b] : 0;
      if (act == Act::Keep) {
        MovePols(KB, piece, 0);
        B.ExportConnectedPolys_cumulative(keepB, starts, n);
      } else if (act == Act::Drop) {
        B.ExportConnectedPolys_cumulative(listB, starts, n);
      }
    }
    if (removed != nullptr) {
      for (int k = 0; k < listB.count; ++k) {
        const Pol* p = listB[k] >= 0 && listB[k] < B.pols.count ? B.pols.items[listB[k]] : nullptr;
        if (p != nullptr && p->elemI != -1) removed->Add(p->elemI, listB.count);
      }
      int kept = 0;
      for (int k = 0; k < keepB.count; ++k) {
        const Pol* p = B.pols.items[keepB[k]];
        if (p != nullptr && p->elemI == -1) keepB[kept++] = keepB[k];
      }
      keepB.count = kept;
    }
    KB.uvMaps.Unify(B.uvMaps, KB.pols.count);
    const int firstKept = KB.pols.count;
    KB.AddPolysEqualPntsUV(B, keepB);
    // A volume builds its planar forms on demand; the kept copies carry the
    // form the volume would have had, built once here instead of in B and
    // then cloned.
    for (int i = firstKept; i < KB.pols.count; ++i) {
      Pol* p = KB.pols.items[i];
      if (p != nullptr && p->corners.count > 0 && p->Plane() == nullptr) p->Alloc2d();
    }

    // The new geometry's pieces, decided only against a closed volume.
    DynamicArray<int> marked;
    if (closedB) {
      for (int a = 0; a < piecesA.count; ++a) {
        Polys& piece = *piecesA.items[a];
        const int code = A.booleanAB(piece, FB, *edgesA.items[a], A, B);
        const int* starts = a < freeA.rowCount ? freeA.rows[a] : nullptr;
        const int n = a < freeA.rowCount ? freeA.itemCounts[a] : 0;
        DynamicArray<int> rest;
        switch (mode) {
          case RTBOOL_Union:
            if (code == 2) A.ExportConnectedPolys_cumulative(listA, starts, n);
            if (code == 4) marked.Add(a, 4);
            break;
          case RTBOOL_Subtract:
            if (code == 2) {
              piece.FlipPolysUV();
              marked.Add(a, 4);
              A.ExportConnectedPolys_cumulative(rest, starts, n);
              // Copies are reversed; the working copy stays as it is for the
              // volumes still to come.
              EnsurePlanes(A, rest);
              const int first = res.Add(A, FA.pnts, &rest);
              DynamicArray<int> made;
              for (int i = first; i < res.set.pols.count; ++i) made.Add(i, rest.count);
              res.set.FlipPolysUV(made);
              for (int k = 0; k < rest.count; ++k) listA.Add(rest[k], rest.count);
            } else if (code == 4) {
              A.ExportConnectedPolys_cumulative(listA, starts, n);
            }
            break;
          case RTBOOL_Intersect:
            if (code == 2 || code == 3) res.Take(piece, FA.pnts);
            if (code == 2) {
              A.ExportConnectedPolys_cumulative(rest, starts, n);
              EnsurePlanes(A, rest);
              res.Add(A, FA.pnts, &rest);
              for (int k = 0; k < rest.count; ++k) listA.Add(rest[k], rest.count);
            }
            break;
          default: break;
        }
      }
    }
    if (mode == RTBOOL_Union && listA.count > 0) {
      A.SetPolNull(listA);
      A.ShrinkNull();
    }

    // The working copy moves onto the split's points (its own, then the cut
    // points), so the pieces and what is welded next share one numbering.
    A.pnts.pnt.Reset();
    A.pnts.topo.Reset();
    A.pnts.uv.Reset();
    A.pnts.pnt.AddArray(FA.pnts.pnt);
    for (int k = 0; k < marked.count; ++k) {
      Polys& piece = *piecesA.items[marked[k]];
      if (mode == RTBOOL_Union)
        MovePols(A, piece, 0);
      else
        res.Take(piece, A.pnts);
    }
    if (KB.pols.count > 0) {
      A.UnifyPointsAobj_withBobj(B, KB);
      res.Take(KB, A.pnts);
    }
    topoStale = true;
  }

  if ((mode == RTBOOL_Union && inside == 0) || (mode == RTBOOL_Intersect && inside != 0)) {
    A.AllocMissing2D();
    res.Take(A, A.pnts);
  }
  if (PolCount(res.set) > 0) {
    const int shift = out.pnts.pnt.count;
    out.pnts.pnt.AddArray(A.pnts.pnt);
    MovePols(out, res.set, shift);
  }
}
