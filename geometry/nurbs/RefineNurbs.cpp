/*
 * Builds a refined copy of the input's named elements: knots are inserted and removed along edge
 * runs, then neighbouring edges are welded again. The constructor stores options and tolerance and
 * calls Alloc, which completes the work order, clones each named element, refines run by run,
 * welds, and finally rebuilds iso-curves, boxes and edge data. The work order speaks in input
 * element indices throughout, and elemMap translates them to the clones, with -1 for an element
 * that has none. Helpers share thread-local scratch buffers, so a buffer's contents last only
 * until the same buffer is requested again on that thread.
 */
#include "geometry/nurbs/RefineNurbs.h"

#include <algorithm>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/tools/nurbs/RefineOpt.h"

namespace {

// An enum cell in the field wins; failing that, the integer held directly by a tag is used. An
// absent field or one of another kind reads as 0, so the display switches in Draw default to off.
int OptInt(const RefineOpt& o, int field) {
  const BTag* tag = o.TagAt(field);
  if (const auto* e = tag ? dynamic_cast<const EnumICell*>(tag->Get()) : nullptr) return e->Int();
  return tag && tag->IsTag() ? static_cast<const Tag*>(tag)->Int() : 0;
}

// The fallback also covers a field that holds a cell of another type, not just an empty one.
double OptDbl(const RefineOpt& o, int field, double fallback) {
  const BTag* tag = o.TagAt(field);
  const auto* c = tag ? dynamic_cast<const DblCell*>(tag->Get()) : nullptr;
  return c ? c->value : fallback;
}

bool IsGridType(int type) { return type == ElemType_BezierSurface || type == ElemType_NurbsSurface; }

// The element of elems that item names, with its loop and edge; null
// otherwise.
template <class T>
Element<T>* ItemElemM(const Container<Element<T>>& elems, const SurfEdgTopo& e) {
  // Items may come from a work order handed in from outside, so every index is checked before it
  // is used. An element whose point reference count is zero or less is treated as absent too.
  if (e.elem < 0 || e.elem >= elems.count) return nullptr;
  Element<T>* el = elems.items[e.elem];
  if (!el || el->CalcPRefCount() <= 0) return nullptr;
  if (e.ih < 0 || e.ih >= el->IhCount() || e.edg < 0 || e.edg >= el->EdgCount(e.ih)) return nullptr;
  return el;
}

// Copies of a run's values.
template <class V>
DynamicArray<V>& CopyRun(DynamicArray<V>& out, const IntrArr<V, DynamicArray<V>>& in) {
  out.Reset();
  out.ReAllocMem(in.Count());
  for (int i = 0; i < in.Count(); ++i) out.Add(in[i], in.Count());
  return out;
}

// Separate from KnotBuffM_Reset on purpose: RefinedSeg reads the run's parameters from this buffer
// while CalcKnotInsert writes its result into the other. Sharing one buffer would make input and
// output the same array.
template <class T>
DynamicArray<T>& ParamsBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

}  // namespace

template <class T>
Cell* RefineNurbs<T>::Create() {
  return new RefineNurbs<T>;
}

template <class T>
RefineNurbs<T>::RefineNurbs(const Nurbs<T>& in, const RefineOpt& options, T tolerance) : EditNurbs<T>(in) {
  opt = static_cast<const Cell*>(&options);
  this->tol = tolerance;
  Alloc();
}

template <class T>
RefineNurbs<T>::~RefineNurbs() = default;

template <class T>
const RefineOpt* RefineNurbs<T>::Opt() const {
  // The cast is unchecked and relies on opt being assigned nothing but RefineOpt objects, as the
  // constructor and Processing do. Callers must handle null.
  return static_cast<const RefineOpt*>(opt.Obj());
}

template <class T>
SSlave<Cell> RefineNurbs<T>::Processing(const Cell& msg) {
  // A work order is copied into data, while options replace the held ones unless they are the same
  // object. Neither branch rebuilds the result here; the new values take effect at the next Alloc.
  // Any other message goes to the base class.
  if (IsInheritedKey(msg.CellSKey(), RefineDataCell<T>::kCellSKey)) {
    if (const auto* d = dynamic_cast<const RefineDataCell<T>*>(&msg)) {
      data.Copy(*d);
      return SSlave<Cell>();
    }
  }
  if (IsInheritedKey(msg.CellSKey(), RefineOpt::kCellSKey)) {
    if (const auto* o = dynamic_cast<const RefineOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EditNurbs<T>::Processing(msg);
}

template <class T>
DynamicArray<T>& RefineNurbs<T>::KnotBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

template <class T>
DynamicArray<int>& RefineNurbs<T>::KnotIBuffM_Reset() {
  thread_local DynamicArray<int> buffer;
  buffer.Reset();
  return buffer;
}

// Translates knot indices of source into indices of target by knot value, since insertion shifts
// positions. With source 0 0 0.5 1 1 and target 0 0 0.25 0.5 1 1, index 2 has value 0.5 and
// becomes 3. Reversed, index 1 is first mirrored to 5 - 1 - 1 = 3, whose value 1 is first found at
// target index 4. An index without a match is kept as -1, so the count stays the same.
template <class T>
DynamicArray<int>& RefineNurbs<T>::ReAllocKnotIBuff(const IntrArr<int, DynamicArray<int>>& knotI,
                                                    const BKnot<T>& target, const BKnot<T>& source,
                                                    bool reverse) {
  DynamicArray<int>& out = KnotIBuffM_Reset();
  out.ReAllocMem(knotI.Count());
  for (int i = 0; i < knotI.Count(); ++i) {
    // The stored index is checked before it is mirrored: one read from a
    // file may lie anywhere, and mirroring INT_MIN would overflow.
    int k = knotI[i];
    int at = -1;
    if (k >= 0 && k < source.count) {
      if (reverse) k = source.count - 1 - k;
      const T v = source.items[k];
      // Exact comparison works for knots that insertion carries over unchanged; the first equal
      // knot is taken.
      for (int j = 0; j < target.count; ++j) {
        if (target.items[j] == v) {
          at = j;
          break;
        }
      }
    }
    out.Add(at, knotI.Count());
  }
  // Mirroring turns an ascending list into a descending one, so the order is restored here. Any -1
  // entries end up in front.
  if (out.count > 1) std::sort(out.begin(), out.end());
  return out;
}

// ------------------------------------------------------------- refining

// S with the run's knots inserted (a line raised to a cubic first) and the
// listed knots removed; null when neither changes it. reverse: the run's
// values are in the other sense of S.
template <class T>
BaseSegment<T>* RefineNurbs<T>::RefinedSeg(const BaseSegment<T>& S, const IntrArr<T, DynamicArray<T>>& knots,
                                           const IntrArr<int, DynamicArray<int>>& knotI, bool reverse) {
  BaseSegment<T>* I = nullptr;
  if (knots.Count() > 0) {
    // E is a temporary that exists only for a line. The insertion list is still computed from S
    // itself, and only the insertion is done on the raised copy.
    BaseSegment<T>* E = S.IsLSEG() ? S.CloneDegElevate(3) : nullptr;
    DynamicArray<T>& ts = KnotBuffM_Reset();
    S.CalcKnotInsert(ts, CopyRun(ParamsBuffM_Reset<T>(), knots), reverse);
    I = (E ? E : &S)->CloneInsertKnot(ts);
    delete E;
  }
  BaseSegment<T>* R = nullptr;
  if (knotI.Count() > 0) {
    const BaseSegment<T>* from = I ? I : &S;
    // The indices count the knots of S, but removal works on the segment after insertion, hence
    // the translation. Segments without a knot vector skip removal.
    if (from->Knot() && S.Knot())
      R = from->CloneRemoveKnot(ReAllocKnotIBuff(knotI, *from->Knot(), *S.Knot(), reverse));
  }
  if (R) delete I;
  return R ? R : I;
}

template <class T>
void RefineNurbs<T>::RefineCurSeg(const SurfEdgTopo& item, const IntrArr<T, DynamicArray<T>>& knots,
                                  const IntrArr<int, DynamicArray<int>>& knotI) {
  Element<T>* el = ItemElemM(this->elements, item);
  if (!el || el->Type() != ElemType_Curve) return;
  auto* cur = static_cast<NurbsCurve<T>*>(el);
  BaseSegment<T>* S = cur->segs.items[item.edg];
  if (!S) return;
  // Curve items carry no opposing sense, so the values are used as they stand. On null the old
  // segment stays in place.
  BaseSegment<T>* X = RefinedSeg(*S, knots, knotI, false);
  if (!X) return;
  cur->segs.items[item.edg] = X;
  delete S;
  cur->RefreshBox();
}

template <class T>
void RefineNurbs<T>::RefineFSurEdg(const SurfEdgTopo& item, const IntrArr<T, DynamicArray<T>>& knots,
                                   const IntrArr<int, DynamicArray<int>>& knotI) {
  Element<T>* el = ItemElemM(this->elements, item);
  if (!el || el->Type() != ElemType_FlatSurface) return;
  auto* flat = static_cast<FlatSurface<T>*>(el);
  BaseCurve<T>* loop = flat->loops.items[item.ih];
  if (!loop) return;
  Container<BaseSegment<T>>& segs = loop->SegM();
  if (item.edg >= segs.count || !segs.items[item.edg]) return;
  BaseSegment<T>* S = segs.items[item.edg];
  // The run's values are in the edge item's sense.
  const bool reverse = item.dir != -1 && item.dir != static_cast<int>(flat->Orient());
  BaseSegment<T>* X = RefinedSeg(*S, knots, knotI, reverse);
  if (!X) return;
  // The new segment takes the slot before the old one is deleted, so the loop does not hold a
  // dangling pointer. The loop's box is refreshed before the surface's.
  segs.items[item.edg] = X;
  delete S;
  loop->RefreshBox();
  flat->RefreshBox();
}

template <class T>
void RefineNurbs<T>::RefineGSurEdg(const SurfEdgTopo& item, const IntrArr<T, DynamicArray<T>>& knots,
                                   const IntrArr<int, DynamicArray<int>>& knotI,
                                   DynamicArray<Vec2<bool>>& refined) {
  Element<T>* el = ItemElemM(this->elements, item);
  if (!el || !IsGridType(el->Type()) || item.elem >= refined.count) return;
  auto* g = static_cast<GridSurface<T>*>(el);
  // Opposite edges share a parameter direction: 0 and 2 give 0, 1 and 3 give 1. A row lists both
  // edges of a surface, for example 0 and 2, and inserting for each would apply the same knots
  // twice. The flag per element and direction lets just the first one through.
  const int dir = item.edg % 2;
  bool& done = dir == 0 ? refined.items[item.elem].x : refined.items[item.elem].y;
  if (done) return;
  GridSurface<T>* I = nullptr;
  if (knots.Count() > 0) {
    DynamicArray<T>& st = KnotBuffM_Reset();
    // The conversion fills st with surface parameters and tells which knot vector they belong to.
    // All later choices between U and V follow this answer, not the edge number.
    const e_UV uv = g->ConvertEtpToSurT(st, item, knots);
    const int degree = uv == UV_U ? g->DegU() : g->DegV();
    GridSurface<T>* E = nullptr;
    // A direction of degree 1 is raised to 3 before insertion, like a line segment in RefinedSeg.
    if (degree == 1) E = uv == UV_U ? g->CloneDegElevateU(3) : g->CloneDegElevateV(3);
    I = (E ? E : g)->CloneInsertKnot(uv == UV_U ? &st : nullptr, uv == UV_V ? &st : nullptr);
    delete E;
  }
  GridSurface<T>* R = nullptr;
  if (knotI.Count() > 0) {
    DynamicArray<int>& ki = KnotIBuffM_Reset();
    const e_UV uv = g->ConvertEtpToSurKnotI(ki, item, knotI);
    if (I) {
      const BKnot<T>& src = uv == UV_U ? g->knotU : g->knotV;
      const BKnot<T>& dst = uv == UV_U ? I->knotU : I->knotV;
      for (int& k : ki) {
        int at = -1;
        if (k >= 0 && k < src.count) {
          for (int j = 0; j < dst.count; ++j) {
            if (dst.items[j] == src.items[k]) {
              at = j;
              break;
            }
          }
        }
        k = at;
      }
    }
    R = (I ? I : g)->CloneRemoveKnot(EdgTopo{item.elem, item.ih, item.edg}, ki);
  }
  GridSurface<T>* X = R ? R : I;
  if (R) delete I;
  if (X) {
    // The replacement keeps the element's index, so elemMap and the refined flags stay valid.
    // Pointers to the old surface do not, which is why callers look the element up again for each
    // item.
    X->elemI = item.elem;
    this->elements.items[item.elem] = X;
    delete g;
  }
  (dir == 0 ? refined.items[item.elem].x : refined.items[item.elem].y) = true;
}

// ------------------------------------------------------------------ Alloc

template <class T>
void RefineNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const RefineOpt* o = Opt();
  if (!in || !o) return;
  // The angle is in radians, so the fallback is 15 degrees.
  const T angle = static_cast<T>(OptDbl(*o, RefineOpt::kAngle, 0.2617993877991494));
  const T ratio = static_cast<T>(OptDbl(*o, RefineOpt::kRatio, 0.5));
  // 1. The work order.
  if (data.runs.count == 0) {
    // With no runs given, both runs and knots are derived from the input, whose point topology
    // must already be built. With runs given, mode 1 keeps them and recomputes their knots,
    // dropping removals; any other mode applies the order as it is.
    data.AllocAllEtp(*in);
    data.AllocAdaptiveKnotT(*in, angle, ratio, static_cast<T>(this->tol));
  } else if (OptInt(*o, RefineOpt::kMode) == 1) {
    data.AllocAdaptiveKnotT(*in, angle, ratio, static_cast<T>(this->tol));
  }
  // 2. The clones, in the order the edge list first names their elements.
  elemMap.ReAlloc(in->elements.count);
  for (int& m : elemMap) m = -1;
  DynamicArray<bool> named;
  named.ReAlloc(in->elements.count);
  for (bool& b : named) b = false;
  const int step = data.edges.count > 0 ? data.edges.count : 1;
  for (const SurfEdgTopo& item : data.edges) {
    const int a = item.elem;
    // An item naming no edge of the input refines nothing: its element is
    // not cloned for it.
    if (!ItemElemM(in->elements, item) || named.items[a]) continue;
    // Marked before cloning, so an element named by several edges is cloned once, and a failed
    // clone is not tried again.
    named.items[a] = true;
    const Element<T>* el = in->elements.items[a];
    Element<T>* clone = nullptr;
    const int type = el->Type();
    // The range test depends on the linear element types being consecutive in the enum. These
    // elements become flat surfaces, whose loop segments can take knots.
    if (type >= ElemType_Triangle && type <= ElemType_PolygonIsland) {
      auto* flat = new FlatSurface<T>(this->points, *static_cast<const LinearSurface<T>*>(el));
      flat->attr = el->attr;
      flat->sketchColor = el->SketchColor();
      flat->DirtyOldPnt();
      clone = flat;
    } else {
      clone = el->CloneDirtyPnt(this->points);
    }
    if (!clone) continue;
    clone->elemI = this->elements.count;
    elemMap.items[a] = this->elements.count;
    this->MoveEditElem(clone, a, step);
  }
  // 3, 4. Refinement, run by run.
  DynamicArray<Vec2<bool>> refined;
  // Sized after the last clone was added; refinement replaces elements in their slots and adds
  // none.
  refined.ReAlloc(this->elements.count);
  for (Vec2<bool>& f : refined) f = Vec2<bool>(false, false);
  // Checks the item against the input and then against the clone, because a clone need not have
  // the same loops and edges.
  const auto mapped = [&](const SurfEdgTopo& item, SurfEdgTopo& out) {
    if (!ItemElemM(in->elements, item)) return false;
    const int c = elemMap.items[item.elem];
    if (c < 0) return false;
    out = SurfEdgTopo{c, item.ih, item.edg, item.dir};
    return ItemElemM(this->elements, out) != nullptr;
  };
  for (const RefineEdg& run : data.runs) {
    if (run.count <= 0 || !RefineDataCell<T>::IsBlockIn(Interval(run.first, run.count), data.edges.count))
      continue;
    const auto ks = data.RunKnots(run);
    const auto ki = data.RunKnotI(run);
    for (int k = run.first; k < run.first + run.count; ++k) {
      SurfEdgTopo m;
      if (!mapped(data.edges.items[k], m)) continue;
      const int type = this->elements.items[m.elem]->Type();
      if (IsGridType(type))
        RefineGSurEdg(m, ks, ki, refined);
      else if (type == ElemType_FlatSurface)
        RefineFSurEdg(m, ks, ki);
      else if (type == ElemType_Curve)
        RefineCurSeg(m, ks, ki);
    }
  }
  // 5. Welding along each run and normalising the refined edges.
  NewPntCnt cnt;
  // Welding waits until all runs are refined, since a later run may replace an element again: a
  // grid surface is replaced by its U row and then by its V row.
  for (const RefineEdg& run : data.runs) {
    if (run.count <= 0 || !RefineDataCell<T>::IsBlockIn(Interval(run.first, run.count), data.edges.count))
      continue;
    const SurfEdgTopo& f = data.edges.items[run.first];
    const SurfEdgTopo& l = data.edges.items[run.first + run.count - 1];
    SurfEdgTopo prev;
    bool hasPrev = false;
    // A closed row (its last edge is its first one again) is welded across
    // its seam as well.
    if (run.count > 1 && ItemElemM(in->elements, f) && ItemElemM(in->elements, l) &&
        in->IsSharedEdg(EdgTopo{f.elem, f.ih, f.edg}, EdgTopo{l.elem, l.ih, l.edg}))
      hasPrev = mapped(l, prev);
    for (int k = run.first; k < run.first + run.count; ++k) {
      SurfEdgTopo m;
      if (!mapped(data.edges.items[k], m)) continue;
      // Consecutive items of one element are opposite edges, not a shared one. For edges 0 and 2
      // of surface A followed by 0 and 2 of surface B, only A's edge 2 and B's edge 0 are welded.
      if (hasPrev && prev.elem != m.elem) Element<T>::WeldEdg(cnt, this->elements, prev, m);
      this->elements.items[m.elem]->NormalizeKnot(EdgTopo{m.elem, m.ih, m.edg});
      prev = m;
      hasPrev = true;
    }
  }
  // 6 - 9. Iso-curves, own points, names and edge data.
  for (int i = 0; i < this->elements.count; ++i)
    if (this->elements.items[i]) this->elements.items[i]->AllocIso(1);
  Remap<T> remap(this->points, in->points, 2);
  remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  this->uvNames = in->uvNames;
  this->surfNames = in->surfNames;
  for (int i = 0; i < this->elements.count; ++i) {
    Element<T>* e = this->elements.items[i];
    if (!e) continue;
    // Boxes and edge data are built last, from the elements as they stand after refinement,
    // welding and remapping.
    e->RefreshBox();
    e->AllocEdg();
  }
}

// ---------------------------------------------------------- preview, vault

template <class T>
void RefineNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const RefineOpt* o = Opt();
  if (!o) return;
  const bool iso = OptInt(*o, RefineOpt::kShowIso) != 0;
  const bool cp = OptInt(*o, RefineOpt::kShowCp) != 0;
  const bool val = OptInt(*o, RefineOpt::kShowKnotVal) != 0;
  for (int i = 0; i < this->elements.count; ++i) {
    const Element<T>* e = this->elements.items[i];
    if (!e) continue;
    if (iso) e->DrawIso(vp, 2, 1);
    if (cp) e->DrawCp(vp, 2, 0);
  }
  for (const SurfEdgTopo& item : data.edges) {
    // The work order can be newer than elemMap if it was replaced without an Alloc, so the index
    // is checked against the map. An unmapped element gives -1, which ItemElemM rejects.
    if (item.elem < 0 || item.elem >= elemMap.count) continue;
    const int c = elemMap.items[item.elem];
    const SurfEdgTopo m{c, item.ih, item.edg, item.dir};
    const Element<T>* e = ItemElemM(this->elements, m);
    if (!e) continue;
    e->DrawEdgKnots(vp, EdgTopo{c, item.ih, item.edg}, 4, 1);
    if (val) e->DrawEdgKnotsVal(vp, EdgTopo{c, item.ih, item.edg}, 20, 1);
  }
}

template <class T>
VaultObj* RefineNurbs<T>::Vault() const {
  const RefineOpt* o = Opt();
  // The vault object receives a copy of the completed work order, including derived runs and
  // knots, along with copies of options, input and result. Missing options or input are passed as
  // null.
  auto* sel = new RefineDataCell<T>;
  sel->Copy(data);
  const Nurbs<T>* in = this->In();
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, sel, nullptr, in ? in->Clone() : nullptr,
                      new Nurbs<T>(*this));
}

// The member definitions live in this source file, so other sources can link only against these
// two instances.
template class RefineNurbs<double>;
template class RefineNurbs<float>;
