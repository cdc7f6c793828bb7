#include "geometry/nurbs/OffsetCurNurbs.h"

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PAxis.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/Loops.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/tools/nurbs/OCurOpt.h"

template <class T>
Cell* OffsetCurNurbs<T>::Create() {
  return new OffsetCurNurbs<T>;
}

template <class T>
OffsetCurNurbs<T>::~OffsetCurNurbs() = default;

template <class T>
const OCurOpt* OffsetCurNurbs<T>::Opt() const {
  return static_cast<const OCurOpt*>(opt.Obj());
}

template <class T>
SSlave<Cell> OffsetCurNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == OCurOpt::kCellSKey) {
    if (const auto* o = dynamic_cast<const OCurOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EtpNurbs<T>::Processing(msg);
}

template <class T>
bool OffsetCurNurbs<T>::IsRemoveEditElemI() const {
  const OCurOpt* o = Opt();
  return o && o->IsDelete();
}

template <class T>
void OffsetCurNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const OCurOpt* o = Opt();
  if (!in || !o) return;
  const bool del = o->IsDelete();
  const bool connect = o->IsConnect();
  const bool fixTan = o->IntAt(OCurOpt::kFixTan) != 0;
  const BTag* sideTag = o->TagAt(OCurOpt::kSide);
  const auto* sideCell = sideTag ? dynamic_cast<const ec_OSide*>(sideTag->Get()) : nullptr;
  const ec_OSide none;
  const ec_OSide& side = sideCell ? *sideCell : none;

  // With delete the picked curves are edit elements; without it nothing is
  // replaced.
  this->editMask = del ? 3 : 0;
  this->AllocEtpTopo();

  // The axis is taken modulo 8: a free view gives the frame's origin only.
  CSys<T> cs;
  cs.AllocPAxisLeft(static_cast<e_PAxis>(((o->IntAt(OCurOpt::kAxis) % 8) + 8) % 8));

  Loops<T> loops;
  loops.elements = &in->elements;
  loops.AllocBranchBPFlat(cs, &this->etps);
  loops.AllocLoops(LoopsMode_Open);
  loops.AllocIhFlat(cs);

  // The selection's runs are indexed by picked edge, which is the branch id.
  const ArrIntrArr<T> values(this->params, this->etpIntr);
  NewPntCnt cnt;
  oloops.AllocFromLoops(loops, values, side, fixTan, T(this->tol), cs);
  oloops.DivideInvOSeg(fixTan, T(this->tol));
  oloops.ConnectOSeg(cnt, OSegExtend_StretchLine, T(this->tol));
  oloops.ExportCursOut(this->points, this->elements, connect, true);
  // With delete, removing the picked curves must keep their unpicked parts.
  if (del) this->CalcUnSelEtpCurSegOutNurbs(this->elements, this->points);
  // One remap for both: an input point that an offset's connecting line and
  // an unpicked run share stays one point.
  if (this->elements.count > 0) {
    Remap<T> remap(this->points, in->points, 2);
    remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  }
}

template <class T>
void OffsetCurNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const OCurOpt* o = Opt();
  if (o && o->IntAt(OCurOpt::kShowIso) != 0) oloops.DrawIsoOffset(vp);
}

template <class T>
VaultObj* OffsetCurNurbs<T>::Vault() const {
  const OCurOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, this->ExportEtpParamSel(), nullptr,
                      in ? in->Clone() : nullptr, new Nurbs<T>(*this));
}

template class OffsetCurNurbs<double>;
template class OffsetCurNurbs<float>;
