/*
 * Takes the picked edges of the input object, turns them into one curve each, merges coincident
 * points and looks for closed loops in the plane chosen by the axis option. The constructor of
 * SurfLoops runs the loop search of its base class and then AllocSurf, which decides which loops
 * bound a surface and which become its holes. CalcFlatSur and CalcCur then build geometry from
 * those loops. The new surfaces still refer to the points of the merged object until the Remap at
 * the end of AllocFlatPatch carries them into this object's own points.
 */
#include "geometry/nurbs/FlatPatchNurbs.h"

#include <utility>

#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/JoinOpt.h"

namespace {

// The fields of FlatPatchOpt, by position, with their defaults.
enum { kHoles, kAxis, kShowIndex, kRemCur };

template <class T>
bool SameBox(const BBox2D<T>& a, const BBox2D<T>& b) {
  // The comparison is exact, without a tolerance, so a hole only slightly smaller than the island
  // is still a candidate for it.
  return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

}  // namespace

// ------------------------------------------------------------- SurfLoops

template <class T>
SurfLoops<T>::SurfLoops(const Container<Element<T>>& elems, const CSys<T>& cs, bool holes, T tol)
    : Loops<T>(elems, LoopsMode_Remove, cs) {
  AllocSurf(tol, holes);
}

template <class T>
void SurfLoops<T>::AllocSurf(T tol, bool holes) {
  const DynamicArray<Loop<T>>& loops = this->loops;
  const DynamicArray<Vec2<T>>& pos = this->positions;
  DynamicArray<int>& hl = this->holeList;
  const DynamicArray<int>& il = this->islandList;
  surfaces.ReAllocMem(loops.count);
  surfLoops.ReAllocMem(2 * loops.count);
  auto L = [&](int i) -> const Loop<T>& { return loops.items[i]; };

  // A hole comes before the holes it contains.
  for (int j = 0; j < hl.count; ++j) {
    // Slots j + 1 to j + l - 1 hold the holes already known to lie inside the one at j, so j + l
    // is where the next one goes.
    int l = 1;
    for (int k = j + 1; k < hl.count; ++k) {
      // Both indices are read again on each pass because a swap below may have put another hole at
      // j.
      const int hj = hl.items[j], hk = hl.items[k];
      if (!L(hj).IsLoopOverlapBox(L(hk), tol)) continue;
      if (L(hj).IsLoopInsideBB(pos, L(hk), true, tol)) {
        std::swap(hl.items[j + l], hl.items[k]);
        ++l;
      } else if (L(hk).IsLoopInsideBB(pos, L(hj), true, tol)) {
        // When j + l equals k, the three-way move below would write hk into both slots and lose
        // hj, so a plain swap is used.
        if (j + l == k) {
          std::swap(hl.items[j], hl.items[k]);
        } else {
          const int oldJl = hl.items[j + l];
          hl.items[j] = hk;
          hl.items[j + l] = hj;
          hl.items[k] = oldJl;
        }
        ++l;
      }
    }
  }

  // With holes: how many holes each island lies in.
  DynamicArray<int> depth;
  depth.ReAlloc(il.count);
  for (int i = 0; i < il.count; ++i) {
    depth.items[i] = 0;
    if (!holes) continue;
    const Loop<T>& island = L(il.items[i]);
    for (int h : hl)
      if (L(h).IsLoopOverlapBox(island, tol) && L(h).IsLoopInsideBB(pos, island, false, tol)) ++depth.items[i];
  }

  DynamicArray<bool> free;
  free.ReAlloc(hl.count);
  for (bool& f : free) f = true;
  DynamicArray<int> taken;
  for (int i = 0; i < il.count; ++i) {
    // Even-odd rule: for nested squares 0..4 and 1..3, the outer island has depth 0 and is filled,
    // while the inner one has depth 1 and is skipped. Without holes every depth stays 0 and both
    // are filled.
    if (holes && depth.items[i] % 2 != 0) continue;
    const Loop<T>& island = L(il.items[i]);
    taken.Reset();
    for (int k = 0; k < hl.count; ++k) {
      // A hole taken by an earlier island is gone for later ones, so it bounds at most one
      // surface.
      if (!free.items[k]) continue;
      const Loop<T>& hole = L(hl.items[k]);
      if (SameBox(hole.box, island.box)) continue;
      if (!hole.IsLoopOverlapBox(island, tol) || !island.IsLoopInsideBB(pos, hole, false, tol)) continue;
      bool nested = false;
      for (int t : taken)
        if (L(t).IsLoopInsideBB(pos, hole, true, tol)) {
          nested = true;
          break;
        }
      // The nested hole stays free, so an island further in can still take it. The test against
      // taken holes relies on the sort above, which puts a containing hole first.
      if (nested) continue;
      free.items[k] = false;
      taken.Add(hl.items[k], hl.count);
    }
    // The run must be recorded before its loops are appended, because its start is the current
    // count. A first island with one hole gets start 0 and count 2, and the next run starts at 2.
    surfaces.Add(Interval(surfLoops.count, 1 + taken.count), loops.count);
    surfLoops.Add(island, 2 * loops.count);
    for (int t : taken) surfLoops.Add(L(t), 2 * loops.count);
  }
}

template <class T>
NurbsCurve<T>* SurfLoops<T>::CalcCur(const Points<T>& pts, const Loop<T>& loop,
                                     const DynamicArray<Branch<T>>& branches) const {
  if (!this->elements) return nullptr;
  const Container<Element<T>>& elems = *this->elements;
  Container<BaseSegment<T>> segs;
  for (int p = 0; p < loop.pieceCount; ++p) {
    const int b = loop.firstPiece + p;
    if (b < 0 || b >= branches.count) continue;
    const Branch<T>& piece = branches.items[b];
    const EdgTopo& e = piece.edge;
    if (e.elem < 0 || e.elem >= elems.count || !elems.items[e.elem]) continue;
    BaseSegment<T>* s = elems.items[e.elem]->CalcEdgSeg(e);
    if (!s) continue;
    // The segment still names points of the analysed elements. Marking them old lets the later
    // Remap tell them from points of the new object.
    s->DirtyOldPnt();
    if (piece.reversed) s->Reverse();
    segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, loop.pieceCount);
  }
  if (segs.count == 0) return nullptr;
  auto* c = new NurbsCurve<T>(pts, segs, false);
  c->RefreshClosed();
  return c;
}

template <class T>
FlatSurface<T>* SurfLoops<T>::CalcFlatSur(const Points<T>& pts, int i) const {
  if (i < 0 || i >= surfaces.count) return nullptr;
  const Interval run = surfaces.items[i];
  auto* f = new FlatSurface<T>(pts);
  for (int k = 0; k < run.count; ++k) {
    const Loop<T>& loop = surfLoops.items[run.start + k];
    NurbsCurve<T>* c = CalcCur(pts, loop, this->pieces);
    // One loop without a curve discards the whole surface, so a patch is never returned with a
    // hole missing.
    if (!c) {
      delete f;
      return nullptr;
    }
    // Loop 0 of a run is the outer boundary, and it alone sets the orientation of the surface.
    if (k == 0) f->orientation = loop.orientation;
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                    static_cast<BaseCurve<T>*>(c), run.count);
  }
  f->RefreshBox();
  return f;
}

// -------------------------------------------------------- FlatPatchNurbs

template <class T>
Cell* FlatPatchNurbs<T>::Create() {
  return new FlatPatchNurbs<T>;
}

template <class T>
FlatPatchNurbs<T>::~FlatPatchNurbs() = default;

template <class T>
int FlatPatchNurbs<T>::OptInt(int field, int fallback) const {
  // The cast gives null both when no options are set and when the cell has another type, and the
  // fallback then applies.
  const auto* o = dynamic_cast<const FlatPatchOpt*>(opt.Obj());
  return o ? TagIntOf(o->TagAt(field)) : fallback;
}

template <class T>
SSlave<Cell> FlatPatchNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == FlatPatchOpt::kCellSKey) {
    if (opt.Obj() != &msg) opt = &msg;
    return SSlave<Cell>();
  }
  return EtpNurbs<T>::Processing(msg);
}

template <class T>
void FlatPatchNurbs<T>::Alloc() {
  if (!this->In()) return;
  // The mask is set before AllocEtpTopo runs, and it stays 0 when there are no options, so the
  // picked curves are then kept.
  this->editMask = OptInt(kRemCur, 0) != 0 ? 3 : 0;
  this->AllocEtpTopo();
  AllocFlatPatch(static_cast<T>(this->tol));
}

template <class T>
void FlatPatchNurbs<T>::AllocFlatPatch(T tol) {
  const Nurbs<T>* in = this->In();
  // This return comes before the work curves and the final AddRemUnSelEtpCurs, so an empty
  // selection leaves the elements untouched.
  if (!in || this->etps.count == 0) return;
  workCurs.AddEdgCurs(*in, this->etps);
  workCurs.ClearPlatf();
  workCurs.AllocPntTopo();
  merge = new MergeNurbs<T>(workCurs, f_Elem(3), MergeFlag_Pnt | MergeFlag_Edg, tol);
  merge->AllocPntTopo();

  // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
  // then 7, and 10 gives 2. The result is always a valid index 0 to 7 into the axis tables.
  const int axis = ((OptInt(kAxis, 1) % 8) + 8) % 8;
  CSys<T> cs;
  cs.AllocPAxisLeft(static_cast<e_PAxis>(axis));
  SurfLoops<T> loops(merge->elements, cs, OptInt(kHoles, 0) != 0, tol);
  Vec3<T> normal;
  normal[zpaxis[axis]] = T(zpsign[axis]);
  // A sign of 0 marks a view without a facing direction. The normal is then the zero vector and
  // must not be used for alignment.
  const bool align = zpsign[axis] != 0;

  for (int i = 0; i < loops.surfaces.count; ++i) {
    FlatSurface<T>* f = loops.CalcFlatSur(this->points, i);
    if (!f) continue;
    if (align) f->AlignNorm(normal);
    // The index is the count before the append, which is the slot the surface is about to occupy.
    // Skipped null surfaces leave no gap.
    f->elemI = this->elements.count;
    this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                          static_cast<Element<T>*>(f), loops.surfaces.count);
  }
  if (this->elements.count > 0) {
    // Until this step the surfaces refer to merge->points, so the merged object has to stay alive
    // up to here.
    Remap<T> remap(this->points, merge->points, 2);
    remap.AllocRemapFast(this->elements, 0, merge->elements, merge->uvNames.count);
  }
  this->AddRemUnSelEtpCurs();
}

template <class T>
VaultObj* FlatPatchNurbs<T>::Vault() const {
  FlatPatchOpt* options = nullptr;
  if (const auto* o = dynamic_cast<const FlatPatchOpt*>(opt.Obj())) {
    // The options are copied, so later edits to the observed cell do not change the record.
    // Without options a null is stored.
    options = new FlatPatchOpt;
    options->Copy(*o);
  }
  auto* sel = new EtpsCell;
  sel->Ini(this->etps);
  const Nurbs<T>* in = this->In();
  return new VaultObj(this->tol, kCellSKey, options, sel, nullptr, in ? in->Clone() : nullptr,
                      new Nurbs<T>(*this));
}

// The member templates are defined in this source file and the header declares these instances
// extern, so another scalar type would need its own line here.
template class SurfLoops<double>;
template class SurfLoops<float>;
template class FlatPatchNurbs<double>;
template class FlatPatchNurbs<float>;
