/*
 * Rounds the picked corners of curves and of the outlines of faces, giving rebuilt elements to
 * replace the input ones. Processing collects the picks and the options and passes other cells to
 * EditNurbs. Alloc then groups the picks by element and loop into rloops, builds a rounded curve
 * per group, and wraps the curves of a face in a new FlatSurface together with its untouched
 * loops. Corners and segs are filled during that grouping; the corners refer to the segments and
 * are used again by Draw.
 */
#include "geometry/nurbs/RoundCornNurbs.h"

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/FlatSurface.h"
#include "geometry/surfaces/Remap.h"
#include "options/sets/RoundOpt.h"

namespace {

// The fields of RCornOpt, by position.
enum { kAngleThresh, kRound, kShowHnd, kShowDim };

// Relies on the order of the element type values: whatever lies from triangle to flat surface
// counts as a face.
bool IsFaceType(int type) { return type >= ElemType_Triangle && type <= ElemType_FlatSurface; }

}  // namespace

template <class T>
Cell* RoundCornNurbs<T>::Create() {
  return new RoundCornNurbs<T>;
}

template <class T>
RoundCornNurbs<T>::~RoundCornNurbs() {
  // The corners name the segments: they go first.
  corners.Reset();
  segs.Reset();
}

template <class T>
const RCornOpt* RoundCornNurbs<T>::Opt() const {
  return static_cast<const RCornOpt*>(opt.Obj());
}

// Null without options, without the tag, or when the tag holds another type. Alloc and Draw then
// do nothing.
template <class T>
const RoundOpt* RoundCornNurbs<T>::Round() const {
  const RCornOpt* o = Opt();
  const BTag* tag = o ? o->TagAt(kRound) : nullptr;
  return tag ? dynamic_cast<const RoundOpt*>(tag->Get()) : nullptr;
}

template <class T>
SSlave<Cell> RoundCornNurbs<T>::Processing(const Cell& msg) {
  if (msg.CellSKey() == Pt0ParamSel<T>::kCellSKey) {
    if (dynamic_cast<const Pt0ParamSel<T>*>(&msg)) picks.Copy(msg);
    return SSlave<Cell>();
  }
  // A cell with this key that fails the cast falls through to EditNurbs, whereas a failed cast of
  // a selection ends in an empty reply.
  if (msg.CellSKey() == RCornOpt::kCellSKey) {
    if (const auto* o = dynamic_cast<const RCornOpt*>(&msg)) {
      if (opt.Obj() != o) opt = static_cast<const Cell*>(o);
      return SSlave<Cell>();
    }
  }
  return EditNurbs<T>::Processing(msg);
}

template <class T>
void RoundCornNurbs<T>::Alloc() {
  const Nurbs<T>* in = this->In();
  const RoundOpt* round = Round();
  if (!in || !round) return;
  const int groups = picks.CalcElemIhCnt();
  // Room for one corner and three segments per pick: 4 picks reserve 4 and 12.
  corners.ReAllocMem(picks.list.count);
  segs.ReAllocMem(3 * picks.list.count);

  Interval g;
  // Each step jumps over a whole group, so the test for a count above 0 also keeps the loop from
  // standing still.
  for (int i = 0; picks.CalcElemIhIntr(g, i) && g.count > 0; i += g.count) {
    RoundLoop<T>& rl = *rloops.AddEmptyM(groups);
    // A group that fails gets element -1. The second pass finds no element for it and skips it, so
    // it lists nothing for replacement.
    if (!rl.Alloc(corners, segs, *in, picks.list.items + g.start, g.count, *round, T(this->tol))) rl.elem = -1;
  }

  // One counter for the whole operation: the rounded curves' new points
  // stay apart.
  NewPntCnt cnt;
  const int step = rloops.count > 0 ? rloops.count : 1;
  FlatSurface<T>* face = nullptr;  // the surface of the face being rebuilt
  int faceElem = -1;
  int faceNext = 0;  // the face's next loop to copy
  // Copies the input loops from faceNext up to, but not including, upTo. With 3 loops and a pick
  // on loop 1 only, loop 0 is copied first, the rounded loop 1 follows, and finishFace adds loop
  // 2.
  const auto copyLoops = [&](const Element<T>& e, int upTo) {
    for (; faceNext < upTo; ++faceNext) {
      auto* c = e.template CalcIhCur<NurbsCurve<T>>(this->points, faceNext);
      if (!c) continue;
      c->DirtyOldPnt();
      face->loops.items =
          MoveItemToCont(face->loops.items, face->loops.count, face->loops.capacity, static_cast<BaseCurve<T>*>(c), 2);
    }
  };
  // Compares with the last entry only, which is enough for groups of one element that follow each
  // other.
  const auto listEdit = [&](int e) {
    if (this->editElemI.count == 0 || this->editElemI.items[this->editElemI.count - 1] != e)
      this->editElemI.Add(e, step);
  };
  const auto finishFace = [&] {
    if (!face) return;
    const Element<T>& e = *in->elements.items[faceElem];
    copyLoops(e, e.IhCount());
    Vec3<T> n;
    // The normal is matched to the input face only when no loop was dropped on the way.
    if (face->loops.count == e.IhCount() && static_cast<const Surface<T>&>(e).CalcSurfNorm(n)) face->AlignNorm(n);
    face->RefreshBox();
    face = nullptr;
    faceElem = -1;
  };

  for (int k = 0; k < rloops.count; ++k) {
    const RoundLoop<T>& rl = rloops.items[k];
    const Element<T>* e = rl.elem >= 0 && rl.elem < in->elements.count ? in->elements.items[rl.elem] : nullptr;
    if (face && faceElem != rl.elem) finishFace();
    if (!e) continue;
    const int type = e->Type();
    if (type != ElemType_Curve && !IsFaceType(type)) continue;  // a grid surface gives nothing
    NurbsCurve<T>* cur = rl.CalcRoundCur(*round, this->points, *e, corners);
    if (cur) {
      cur->closed = rl.closed;
      BaseSegment<T>::RefreshNoPntCur(cnt, cur->segs, rl.closed);
    }
    if (type == ElemType_Curve) {
      // A curve that could not be rounded is not listed either, so the input curve stays.
      if (!cur) continue;
      cur->pol = e->pol;
      cur->attr = e->attr;
      cur->sketchColor = e->sketchColor;
      cur->RefreshBox();
      listEdit(rl.elem);
      this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                            static_cast<Element<T>*>(cur), step);
      continue;
    }
    if (!face) {
      face = new FlatSurface<T>(this->points, e->pol);
      face->orientation = e->Orient();
      face->attr = e->attr;
      face->sketchColor = e->sketchColor;
      face->elemI = rl.elem;
      faceElem = rl.elem;
      faceNext = 0;
      listEdit(rl.elem);
      // The face joins the elements while still incomplete; later loops are added through the face
      // pointer, and finishFace just lets go of it.
      this->elements.items = MoveItemToCont(this->elements.items, this->elements.count, this->elements.capacity,
                                            static_cast<Element<T>*>(face), step);
    }
    copyLoops(*e, rl.ih);
    if (rl.ih < faceNext) {
      // A second group on a loop already placed (unsorted picks): keep the
      // loop there is.
      delete cur;
      continue;
    }
    // A loop that cannot be rebuilt keeps its old outline, so the face
    // keeps its shape.
    if (!cur) {
      copyLoops(*e, rl.ih + 1);
      continue;
    }
    face->loops.items = MoveItemToCont(face->loops.items, face->loops.count, face->loops.capacity,
                                       static_cast<BaseCurve<T>*>(cur), 2);
    faceNext = rl.ih + 1;
  }
  finishFace();

  // Has to follow finishFace, which may still add copied loops to the last face.
  if (this->elements.count > 0) {
    Remap<T> remap(this->points, in->points, 2);
    remap.AllocRemapFast(this->elements, 0, in->elements, in->uvNames.count);
  }
  this->uvNames.Reset();
  // Null names are kept as null entries, so each name keeps its index.
  for (int i = 0; i < in->uvNames.count; ++i)
    this->uvNames.items = MoveItemToCont(this->uvNames.items, this->uvNames.count, this->uvNames.capacity,
                                         in->uvNames.items[i] ? in->uvNames.items[i]->Clone() : nullptr,
                                         in->uvNames.count);
}

template <class T>
void RoundCornNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const RoundOpt* round = Round();
  if (!round) return;
  const BTag* tag = round->TagAt(RoundOpt::kMode);
  const auto* mode = tag ? dynamic_cast<const ec_RoundMode*>(tag->Get()) : nullptr;
  if (!mode) return;
  for (int i = 0; i < corners.count; ++i)
    if (corners.items[i]) corners.items[i]->Draw(vp, *mode);
}

// Bundles copies of the options, picks, input and result; absent options or input are passed as
// null.
template <class T>
VaultObj* RoundCornNurbs<T>::Vault() const {
  const RCornOpt* o = Opt();
  const Nurbs<T>* in = this->In();
  auto* sel = new Pt0ParamSel<T>;
  sel->Copy(picks);
  return new VaultObj(this->tol, kCellSKey, o ? o->Clone() : nullptr, sel, nullptr, in ? in->Clone() : nullptr,
                      new Nurbs<T>(*this));
}

template class RoundCornNurbs<double>;
template class RoundCornNurbs<float>;
