/*
 * Converts the curves and surfaces of an object into polylines, polygon islands and quad grids.
 * Alloc picks the path: a fixed division freezes the input directly, while the adaptive mode
 * refines it first and freezes the refined object at one division. Both end in AllocFixedOut,
 * which freezes curves at once but takes surfaces through sampling, edge welding, point numbering
 * and polygon output, in that order. Its gave array reports which elements produced something, and
 * this drives the list of replaced elements.
 */
#include "geometry/nurbs/FreezeNurbs.h"

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/RefineNurbs.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/tools/nurbs/FreezeOpt.h"
#include "options/sets/tools/nurbs/RefineOpt.h"

namespace {

// The tag may hold an enumeration or a plain integer, and both are read as an int. A missing tag
// or any other cell type gives the fallback.
int OptInt(const FreezeOpt& o, int field, int fallback) {
  const BTag* tag = o.TagAt(field);
  if (!tag) return fallback;
  if (const auto* e = dynamic_cast<const EnumICell*>(tag->Get())) return e->Int();
  if (const auto* i = dynamic_cast<const IntCell*>(tag->Get())) return i->value;
  return fallback;
}

double OptDbl(const FreezeOpt& o, int field, double fallback) {
  const BTag* tag = o.TagAt(field);
  const auto* c = tag ? dynamic_cast<const DblCell*>(tag->Get()) : nullptr;
  return c ? c->value : fallback;
}

}  // namespace

// -------------------------------------------------------- FrezeFlatESur

template <class T>
FrezeFlatESur<T>::FrezeFlatESur(const FlatSurface<T>& s, int div) : FrezeESur<T>(&s, div), divisions(div) {
  s.CalcFreezeLoop(loopIv, edgeIv, fpts, div);
}

template <class T>
FrezeFlatESur<T>::~FrezeFlatESur() = default;

template <class T>
int FrezeFlatESur<T>::CalcFreezeOutMaxCnt() const {
  return 1;
}

template <class T>
void FrezeFlatESur<T>::CalcFreezeSurfOut(Container<Element<T>>& out, const Points<T>& pts, int growth) const {
  // The static cast holds because the constructor accepts only a FlatSurface and passes it on as
  // surf.
  const auto* flat = static_cast<const FlatSurface<T>*>(this->surf);
  if (!flat || loopIv.count == 0 || fpts.count == 0) return;
  auto* island = new PolygonIsland<T>(pts, flat->pol);
  island->attr = flat->attr;
  island->sketchColor = flat->SketchColor();
  island->corners = fpts;
  island->loops = loopIv;
  island->orientation = flat->orientation;
  Vec3<T> n;
  // The island is turned only when the surface can supply a normal. Otherwise it keeps the
  // orientation copied above.
  if (flat->CalcSurfNorm(n)) island->AlignNorm(n);
  island->RefreshBox();
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Element<T>*>(island), growth);
}

template <class T>
int FrezeFlatESur<T>::ElemEdgFPntCount(int e) const {
  return e >= 0 && e < edgeIv.count ? edgeIv.items[e].count : 0;
}

template <class T>
PRef<T>* FrezeFlatESur<T>::ElemEdgFPntPM(int ih, int e, int k, e_FwdRev dir) {
  const auto* flat = static_cast<const FlatSurface<T>*>(this->surf);
  if (!flat || ih < 0 || ih >= loopIv.count || e < 0 || e >= edgeIv.count) return nullptr;
  const Interval L = loopIv.items[ih];
  const Interval E = edgeIv.items[e];
  const int n = E.count;
  // An empty range is refused here because both counts serve as divisors below.
  if (L.count <= 0 || n <= 0 || k < 0 || k >= n) return nullptr;
  long long pos = k;
  if (dir == e_Rev) {
    const BaseCurve<T>* loop = flat->Loop(ih);
    const BaseSegment<T>* first = loop && loop->SegCount() > 0 ? loop->Seg().items[0] : nullptr;
    if (first && loop->SegCount() == 1 && first->closed) {
      // A periodic loop starts its samples (degree - 1) spans into the net.
      const long long d = first->Knot() ? first->Knot()->degree : first->Degree();
      // Reversal has to mirror around the shifted start. With degree 3, 8 divisions and 48
      // samples, k = 0 gives 16, k = 16 gives 0 and k = 17 wraps to 47.
      pos = ((n + (d - 1) * divisions - k) % n + n) % n;
    } else {
      // An ordinary edge is simply mirrored: with 5 samples, k = 0 gives 4 and k = 4 gives 0.
      pos = n - 1 - k;
    }
  }
  // The offset is taken relative to the loop and wrapped, so the last edge can end on the loop's
  // first point. For a loop with start 10 and count 8, an edge starting at 16 and pos 3, the
  // offset is 17 % 8 = 1 and the result is 11.
  const long long at = L.start + ((E.start + L.count + pos % E.count - L.start) % L.count + L.count) % L.count;
  if (at < 0 || at >= fpts.count) return nullptr;
  return &fpts.items[at];
}

// ----------------------------------------------------------- FreezeNurbs

template <class T>
Cell* FreezeNurbs<T>::Create() {
  return new FreezeNurbs<T>;
}

template <class T>
FreezeNurbs<T>::~FreezeNurbs() {
  edges.Reset();
  surfs.Reset();
}

template <class T>
const FreezeOpt* FreezeNurbs<T>::Opt() const {
  // The cast relies on opt holding a FreezeOpt, which Processing checks before it stores one.
  return static_cast<const FreezeOpt*>(opt.Obj());
}

template <class T>
SSlave<Cell> FreezeNurbs<T>::Processing(const Cell& msg) {
  // Options derived from FreezeOpt are accepted as well. A message whose key matches but whose
  // cast fails still goes to EditNurbs.
  if (IsInheritedKey(msg.CellSKey(), FreezeOpt::kCellSKey)) {
    if (const auto* o = dynamic_cast<const FreezeOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EditNurbs<T>::Processing(msg);
}

template <class T>
void FreezeNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const FreezeOpt* o = Opt();
  if (!in || !o) return;
  DynamicArray<bool> gave;
  if (OptInt(*o, FreezeOpt::kMode, 0) == 0) {
    // In this mode the freeze objects are kept after the call, since they point into the input and
    // not into a local object.
    AllocFixedOut(*in, OptInt(*o, FreezeOpt::kDiv, 8), true, gave);
    return;
  }
  RefineOpt ro(1, OptDbl(*o, FreezeOpt::kAngle, 0.2617993877991494), OptDbl(*o, FreezeOpt::kRatio, 0.5));
  RefineNurbs<T> refined(*in, ro, static_cast<T>(this->tol));
  refined.AllocPntTopo();
  // Recording is off because the indices would count elements of the refined object, not of the
  // input.
  AllocFixedOut(refined, 1, false, gave);
  this->editElemI.Reset();
  // Entry j of the refined list names the input element behind refined element j. With a list of
  // 0, 2, 5 and gave true, false, true, the result is 0, 5.
  for (int j = 0; j < refined.editElemI.count && j < gave.count; ++j)
    if (gave.items[j]) this->editElemI.Add(refined.editElemI.items[j], refined.editElemI.count);
  // The freeze objects point into the refined object, which ends here.
  edges.Reset();
  surfs.Reset();
}

template <class T>
void FreezeNurbs<T>::AllocFixed(const Nurbs<T>& object, int div, bool record) {
  DynamicArray<bool> gave;
  AllocFixedOut(object, div, record, gave);
}

template <class T>
void FreezeNurbs<T>::AllocFixedOut(const Nurbs<T>& object, int div, bool record, DynamicArray<bool>& gave) {
  const int ne = object.elements.count;
  // The array is sized and cleared before the early return, so the caller can read one entry per
  // element in every case.
  gave.ReAlloc(ne);
  for (bool& g : gave) g = false;
  if (ne == 0) return;
  // 1, 2. One slot per element; curves frozen at once.
  surfs.Reset();
  edges.Reset();
  // One counter runs through the curve freezing and then through Merge, so curves and surfaces
  // number their new points from the same count.
  NewPntCnt cnt;
  for (int j = 0; j < ne; ++j) {
    const Element<T>* el = object.elements.items[j];
    FrezeESur<T>* f = nullptr;
    // An empty element slot gets type 0, matches no branch and ends up as an empty freeze slot.
    const int type = el ? el->Type() : 0;
    if (type == ElemType_Curve) {
      NurbsCurve<T>* c =
          NurbsCurve<T>::CreateFreezeCur(this->points, cnt, *static_cast<const BaseCurve<T>*>(el), div);
      if (c) {
        c->attr = el->attr;
        c->sketchColor = el->SketchColor();
        this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                              static_cast<Element<T>*>(c), ne);
        gave.items[j] = true;
        if (record) this->editElemI.Add(j, ne);
      }
    } else if (type == ElemType_FlatSurface) {
      f = new FrezeFlatESur<T>(*static_cast<const FlatSurface<T>*>(el), div);
    } else if (type == ElemType_BezierSurface || type == ElemType_NurbsSurface) {
      f = new FrezeGridESur<T>(*static_cast<const GridSurface<T>*>(el), div, false);
    }
    // A null is appended for curves and unsupported types too. This keeps slot j of surfs matched
    // to element j, which gave and editElemI depend on below.
    surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, f, ne);
  }
  // The surfaces are sampled before their shared edges are built, because the welding works on the
  // sampled points.
  FrezeESur<T>::SampleAll(surfs);
  // 3. Shared edges welded, then every freeze numbers its own points.
  FrezeESur<T>::CreateFEdge(edges, surfs, object);
  FrezeESur<T>::Merge(cnt, surfs, edges);
  // 4. The polygons; the growth step is their bound, kept inside int.
  const long long bound = FrezeESur<T>::ReserveFreezeOut(surfs);
  // Element count plus growth must not pass the largest int. With 10 elements and a bound of
  // 3000000000 the step becomes 2147483637, and a bound of 0 becomes 1.
  const int growth = bound > 0x7FFFFFFF - this->elements.count ? 0x7FFFFFFF - this->elements.count
                                                                   : static_cast<int>(bound > 0 ? bound : 1);
  for (int j = 0; j < surfs.count; ++j) {
    const FrezeESur<T>* f = surfs.items[j];
    if (!f) continue;
    const int before = this->elements.count;
    f->CalcFreezeSurfOut(this->elements, this->points, growth);
    bool any = false;
    // A surface may append only empty slots, so a grown count is not enough. It counts as replaced
    // only if at least one real element came out.
    for (int k = before; k < this->elements.count; ++k) any = any || this->elements.items[k];
    gave.items[j] = any;
    if (record && any) this->editElemI.Add(j, surfs.count);
  }
  // Collapsed cells leave empty slots; the result holds elements only.
  int w = 0;
  // The write index never passes the read index, so the packing works in place and keeps the
  // order. It has to follow the loop above, whose before indices refer to the unpacked array.
  for (int k = 0; k < this->elements.count; ++k)
    if (this->elements.items[k]) this->elements.items[w++] = this->elements.items[k];
  // Slots past w may still repeat pointers that were moved down, and cutting the count leaves each
  // element listed once.
  this->elements.count = w;
  // 5, 6. Names, then the points the result uses.
  this->uvNames = object.uvNames;
  this->surfNames = object.surfNames;
  // The frozen elements can refer to points of object as well as new ones, so object must still
  // exist here. In the adaptive mode that is the local refined object.
  Remap<T> remap(this->points, object.points, 2);
  remap.AllocRemapFast(this->elements, 0, object.elements, object.uvNames.count);
}

template <class T>
void FreezeNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* in = this->In();
  const FreezeOpt* o = Opt();
  // The curves come from the input, not from the frozen result, so drawing does not depend on
  // Alloc having run. A missing ShowIso tag counts as on.
  if (!in || !o || OptInt(*o, FreezeOpt::kShowIso, 1) == 0) return;
  for (int i = 0; i < in->elements.count; ++i)
    if (const Element<T>* e = in->elements.items[i]) e->DrawIso(vp, 2, 1);
}

template <class T>
VaultObj* FreezeNurbs<T>::Vault() const {
  const FreezeOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  // The null after the options stands where other operations record a selection, as a freeze takes
  // the whole input. The result is stored as a plain Nurbs copy of this operation.
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, nullptr, nullptr,
                      in ? in->Clone() : nullptr, new Nurbs<T>(*this));
}

template class FrezeFlatESur<double>;
template class FrezeFlatESur<float>;
template class FreezeNurbs<double>;
template class FreezeNurbs<float>;
