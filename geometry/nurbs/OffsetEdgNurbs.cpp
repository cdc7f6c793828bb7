/*
 * Computes offset surfaces for picked edges and keeps the intermediate surfaces and edges for
 * drawing. Processing stores the observed options, and Alloc turns the input and the parameter
 * selection into loops, then offset surfaces, then offset edges, and finally the elements and
 * points of this object. Draw reads surfs and edges, so it shows nothing before Alloc has filled
 * them. The edges refer to the surfaces, which fixes the order of building and of release.
 */
#include "geometry/nurbs/OffsetEdgNurbs.h"

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSeg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/RoundOpt.h"

namespace {

// The fields of OEdgOpt, by position.
enum { kSide, kNurbTopo, kShowHnd, kShowDim, kShowIso };

int OptInt(const OEdgOpt& o, int field) {
  return TagIntOf(o.TagAt(field));
}

}  // namespace

template <class T>
Cell* OffsetEdgNurbs<T>::Create() {
  return new OffsetEdgNurbs<T>;
}

template <class T>
OffsetEdgNurbs<T>::~OffsetEdgNurbs() {
  // The edges point into the offset surfaces: they go first.
  edges.Reset();
  surfs.Reset();
}

template <class T>
const OEdgOpt* OffsetEdgNurbs<T>::Opt() const {
  return static_cast<const OEdgOpt*>(opt.Obj());
}

template <class T>
SSlave<Cell> OffsetEdgNurbs<T>::Processing(const Cell& msg) {
  // The key admits the exact class and the cast yields the typed pointer. A cell that is already
  // observed is not assigned again, and any other message goes to the base class.
  if (msg.CellSKey() == OEdgOpt::kCellSKey) {
    if (const auto* o = dynamic_cast<const OEdgOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EtpNurbs<T>::Processing(msg);
}

template <class T>
void OffsetEdgNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const OEdgOpt* o = Opt();
  if (!in || !o) return;
  const BTag* sideTag = o->TagAt(kSide);
  const auto* sideCell = sideTag ? dynamic_cast<const ec_OSide*>(sideTag->Get()) : nullptr;
  // Stands in when the tag is missing or holds another type. It is a named local because side may
  // refer to it until the end of the method.
  const ec_OSide none;
  const ec_OSide& side = sideCell ? *sideCell : none;

  // Fills etps, from which the loops below take their branches.
  this->AllocEtpTopo();

  Loops<T> loops;
  loops.elements = &in->elements;
  loops.AllocBranchBP(this->etps);
  loops.AllocLoops(LoopsMode_Open);
  loops.AllocIh();

  // The offset surfaces are the edit elements: the list is rebuilt.
  OSur<T>::CreateOSurFromLoops(surfs, this->editElemI, *in, loops);
  OEdge<T>::CreateOEdgFromLoops(*this, edges, surfs, loops);
  // The selection's runs are per picked edge; the kernel reads them per
  // edge of the run, and a picked curve edge has none.
  DynamicArray<Interval> runs;
  OEdge<T>::CalcEdgIntrFromBranchIntr(runs, edges, loops, this->etpIntr);
  OEdge<T>::AllocOffsets(edges, loops, ArrIntrArr<T>(this->params, runs), side);

  NewPntCnt cnt;
  OSur<T>::CreateSurfOutFromOSurOEdg(cnt, this->points, this->elements, surfs, edges, OSegExtend_StretchLine, true,
                                     OptInt(*o, kNurbTopo) != 0, T(this->tol));
  // Alignment looks at the finished output, so it follows the creation of the surfaces. Null
  // elements are dropped after it and before the remap goes through the list.
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->AlignSurfOut(this->elements);
  this->ShrinkNullElem();
  if (this->elements.count > 0) {
    Remap<T> remap(this->points, in->points, 2);
    remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  }
}

template <class T>
void OffsetEdgNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const OEdgOpt* o = Opt();
  if (!o) return;
  for (int i = 0; i < edges.count; ++i)
    if (edges.items[i]) edges.items[i]->Draw(vp);
  // The option affects the surfaces alone; the edges are drawn in either case.
  const bool iso = OptInt(*o, kShowIso) != 0;
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->Draw(vp, iso);
}

template <class T>
VaultObj* OffsetEdgNurbs<T>::Vault() const {
  const OEdgOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  // The vault gets copies of the options, the input and the result, so later changes to the live
  // objects do not reach it. Missing options or a missing input are passed as null.
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, this->ExportEtpParamSel(), nullptr,
                      in ? in->Clone() : nullptr, new Nurbs<T>(*this));
}

template class OffsetEdgNurbs<double>;
template class OffsetEdgNurbs<float>;
