#include "geometry/nurbs/RoundEdgNurbs.h"

#include <algorithm>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/OSeg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/RoundOpt.h"

namespace {

// The fields of REdgOpt, by position.
enum { kAngleThresh, kRound, kNurbTopo, kShowHnd, kShowDim, kShowIso };

int OptInt(const REdgOpt& o, int field) {
  return TagIntOf(o.TagAt(field));
}

}  // namespace

template <class T>
Cell* RoundEdgNurbs<T>::Create() {
  return new RoundEdgNurbs<T>;
}

template <class T>
RoundEdgNurbs<T>::~RoundEdgNurbs() {
  // Meeting points and edges point into the offset surfaces and corners.
  rpnts.Reset();
  edges.Reset();
  corners.Reset();
  surfs.Reset();
}

template <class T>
DynamicArray<RemEdgTopo>& RoundEdgNurbs<T>::EditEtpBuffM_Reset() {
  thread_local DynamicArray<RemEdgTopo> buffer;
  buffer.Reset();
  return buffer;
}

template <class T>
const REdgOpt* RoundEdgNurbs<T>::Opt() const {
  return static_cast<const REdgOpt*>(opt.Obj());
}

template <class T>
const RoundOpt* RoundEdgNurbs<T>::Round() const {
  const REdgOpt* o = Opt();
  const BTag* tag = o ? o->TagAt(kRound) : nullptr;
  return tag ? dynamic_cast<const RoundOpt*>(tag->Get()) : nullptr;
}

template <class T>
SSlave<Cell> RoundEdgNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == REdgOpt::kCellSKey) {
    if (const auto* o = dynamic_cast<const REdgOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EtpNurbs<T>::Processing(msg);
}

template <class T>
void RoundEdgNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const REdgOpt* o = Opt();
  const RoundOpt* round = Round();
  if (!in || !o || !round) return;
  const BTag* modeTag = round->TagAt(RoundOpt::kMode);
  const auto* modeCell = modeTag ? dynamic_cast<const ec_RoundMode*>(modeTag->Get()) : nullptr;
  if (!modeCell) return;
  const T tol = T(this->tol);

  this->AllocEtpTopo();

  Loops<T> loops;
  loops.elements = &in->elements;
  loops.AllocBranchBP(this->etps);
  loops.AllocLoops(LoopsMode_Keep);
  loops.AllocIh();

  OSur<T>::CreateOSurFromLoops(surfs, this->editElemI, *in, loops);
  OEdge<T>::CreateOEdgFromLoops(*this, edges, surfs, loops);
  RPnt<T>::CreateRPnt(rpnts, edges, surfs, *in);

  // The sizes are the selection's, one run per picked edge; the kernel
  // reads them per edge of the run, and a picked curve edge has none.
  DynamicArray<Interval> sizes;
  OEdge<T>::CalcEdgIntrFromBranchIntr(sizes, edges, loops, this->etpIntr);
  REdg<T>::AllocIsoRounds(edges, ArrIntrArr<T>(this->params, sizes), *modeCell, tol);

  // The kernel reads input points by their index in the points it is given
  // (the fill between a corner round and its corner point): the result's
  // points start as copies of the input's, replaced after the run.
  this->points.AddPntsAsNew(in->points);
  NewPntCnt cnt;
  Container<Element<T>>& out = this->elements;
  OSur<T>::CreateSurfOutFromOSurOEdg(cnt, this->points, out, surfs, edges, OSegExtend_Move, false,
                                     OptInt(*o, kNurbTopo) != 0, tol);
  for (int i = 0; i < out.count; ++i) {
    if (!out.items[i]) continue;
    out.items[i]->AllocIso(1);
    out.items[i]->QuantizeIso();
  }
  const auto eachREdg = [&](auto&& f) {
    for (int i = 0; i < edges.count; ++i)
      if (auto* e = dynamic_cast<REdg<T>*>(edges.items[i])) f(*e);
  };
  eachREdg([&](REdg<T>& e) { e.AllocRails(out); });
  REdg<T>::ConnectRailEndsCorn(edges, surfs);
  DynamicArray<RemEdgTopo>& edits = EditEtpBuffM_Reset();
  RPnt<T>::MergeRailSegEndP_ShaEdg(edits, edges, out, rpnts);
  eachREdg([&](REdg<T>& e) { e.AllocRailsProjections(); });
  RPnt<T>::AllocBoundAndCornRound(cnt, edges, rpnts, *round);
  eachREdg([&](REdg<T>& e) { e.AllocEdgRoundsRefFSurEdg(out, *round); });
  REdg<T>::AllocEdgPatch(cnt, out, this->points, edges);
  RPnt<T>::AllocCornPatch(rpnts, cnt, edits, out, this->points, edges, *round);
  GOSur<T>::RemoveSideSurf(out, surfs, edges);

  // Sorted by element (stable: one element's edits keep their order), as
  // the edit pass expects.
  if (edits.count > 1)
    std::stable_sort(edits.items, edits.items + edits.count,
                     [](const RemEdgTopo& a, const RemEdgTopo& b) { return a.elem < b.elem; });
  Element<T>::EditEdg(out, edits);
  for (int i = 0; i < surfs.count; ++i)
    if (surfs.items[i]) surfs.items[i]->AlignSurfOut(out);

  this->ShrinkNullElem();
  Points<T> used;
  if (out.count > 0) {
    Remap<T> remap(used, in->points, 2);
    remap.AllocRemapFast(out, 0, in->elements, in->uvNames.count);
  }
  // The elements keep pointing at the result's own container.
  this->points.pnt = used.pnt;
  this->points.topo = used.topo;
  this->points.uv = used.uv;
}

template <class T>
void RoundEdgNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const REdgOpt* o = Opt();
  if (!o || OptInt(*o, kShowIso) == 0) return;
  for (int i = 0; i < rpnts.count; ++i)
    if (rpnts.items[i]) rpnts.items[i]->DrawIso(vp);
  for (int i = 0; i < edges.count; ++i)
    if (edges.items[i]) edges.items[i]->Draw(vp);
}

template <class T>
VaultObj* RoundEdgNurbs<T>::Vault() const {
  const REdgOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, this->ExportEtpParamSel(), nullptr,
                      in ? in->Clone() : nullptr, new Nurbs<T>(*this));
}

template class RoundEdgNurbs<double>;
template class RoundEdgNurbs<float>;
