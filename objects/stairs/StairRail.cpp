// The side rails of the stair builder: a side's pieces raised into a line
// over the nosings, kept as a curve, hung with a balustrade or handed to
// the railing builder.
#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "objects/railings/RailingObj.h"
#include "objects/stairs/Stair.h"
#include "objects/stairs/StairSeg.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace {

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;

enum : int { kRailCurve = 1, kRailSurface = 2, kRailPreset = 3, kRailChildren = 4 };

// b lies within tol of a in every coordinate.
bool Meets(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// The pieces offset sideways in the stair's plane, each connected run on
// its own (the offset hands back one connected run only), every run
// reaching from its first to its last record. Pieces keep their record
// index.
bool OffsetRuns(Chain& out, Chain& work, double offset, e_CwAcw side, const CSys<double>& cs, double tol) {
  NOffsetParam<double> param;
  param.offset = offset;
  param.aproxTol = 0.0;
  param.side = side;
  for (int first = 0; first < work.count;) {
    int end = first + 1;
    while (end < work.count && Meets(stair_seg::LastCp(*work.items[end - 1]), stair_seg::FirstCp(*work.items[end]), tol))
      ++end;
    Chain run;
    for (int j = first; j < end; ++j) {
      stair_seg::Append(run, work.items[j], end - first);
      work.items[j] = nullptr;
    }
    const int from = out.count;
    if (!OffsetSegLegacy<double>::OffsetLegacy(true, out, run, param, false, &cs, tol)) return false;
    int lo = run.items[run.count - 1]->id, hi = run.items[0]->id;
    for (int i = from; i < out.count; ++i) {
      const Seg* s = out.items[i];
      if (!s || s->Count() < 2) return false;
      lo = s->id < lo ? s->id : lo;
      hi = s->id > hi ? s->id : hi;
    }
    if (lo != run.items[0]->id || hi != run.items[run.count - 1]->id) return false;
    first = end;
  }
  return true;
}

}  // namespace

e_RailingFault Stair::BuildRail(int side, const RailingOpt& railing, double tol) {
  const StepsOpt* def = Steps();
  const CSys<double>* frame = cs.Obj();
  Polys* out = polys.Obj();
  if ((side != 0 && side != 1) || !def || !frame || !out) return RailingFault_None;
  const int mode = def->IntOf(StepsOpt::kRail);
  if (mode < kRailCurve || mode > kRailChildren) return RailingFault_None;
  const bool own = mode == kRailPreset || mode == kRailChildren;
  const double offset = railing.DistAt(RailingOpt::kOffset);
  const double high = railing.DistAt(RailingOpt::kHigh);
  const double low = railing.DistAt(RailingOpt::kLow);
  const double h = std::fabs(def->DblOf(StepsOpt::kStepHeight));
  if (!std::isfinite(h) || (!own && (!std::isfinite(offset) || !std::isfinite(high))) ||
      (mode == kRailSurface && !(std::fabs(low - high) > tol)))
    return RailingFault_Value;

  // The side's pieces in climbing order, each remembering its record.
  Chain work;
  for (int i = 0; i < steps.count; ++i) {
    Step* st = steps.items[i];
    if (!st) continue;
    Chain& pieces = side == 0 ? st->left : st->right;
    pieces.Delete(DynamicArray<int>());
    for (int k = 0; k < pieces.count; ++k) {
      Seg* c = pieces.items[k]->CloneNoPnt();
      c->id = i;
      stair_seg::Append(work, c, 16);
    }
  }
  if (work.count == 0) return RailingFault_None;

  // Outwards: to the right of the climb on the right side, to the left on
  // the left.
  if (offset != 0.0 && !own) {
    Chain moved;
    if (!OffsetRuns(moved, work, offset, side == 1 ? CwAcw_Cw : CwAcw_Acw, *frame, tol)) return RailingFault_Offset;
    work.Reset();
    for (int j = 0; j < moved.count; ++j) {
      stair_seg::Append(work, moved.items[j], moved.count);
      moved.items[j] = nullptr;
    }
  }

  // Over record i from its tread (i + 1) h to the next one's, level on a
  // landing.
  const double lift = own ? 0.0 : high;
  const V3& k = frame->K;
  for (int j = 0; j < work.count; ++j) {
    Seg& piece = *work.items[j];
    const int i = piece.id;
    const bool level = i >= 0 && i < steps.count && steps.items[i] && steps.items[i]->platform;
    const double a = h * (i + 1) + lift;
    piece.MoveK(k, a, level ? a : h * (i + 2) + lift);
    piece.RefreshBox();
  }

  if (mode == kRailSurface) {
    // Open curves of the pieces that follow on from each other, hung down
    // to "Low".
    Curs lines;
    Cur* cur = nullptr;
    for (int j = 0; j < work.count; ++j) {
      Seg* piece = work.items[j];
      work.items[j] = nullptr;
      if (!cur || !Meets(stair_seg::LastCp(*cur->segs.items[cur->segs.count - 1]), stair_seg::FirstCp(*piece), tol))
        cur = lines.AddEmptyCurM(4);
      cur->MoveSegBB(piece, 4);
    }
    for (int c = 0; c < lines.curs.count; ++c) Seg::RefreshNoPntCur(*lines.pnts, lines.curs.items[c]->segs, false);
    const int before = out->surfs.count;
    ExtrudeOpenCurs_Nurbs(lines, k * (low - high));
    if (side == 1)
      for (int i = before; i < out->surfs.count; ++i)
        if (out->surfs.items[i]) out->surfs.items[i]->FlipSurf();
    return RailingFault_None;
  }

  // One curve, straight pieces across the gaps.
  auto* cur = new Cur(*curs.pnts);
  for (int j = 0; j < work.count; ++j) {
    Seg* piece = work.items[j];
    work.items[j] = nullptr;
    if (cur->segs.count > 0) {
      const V3 end = stair_seg::LastCp(*cur->segs.items[cur->segs.count - 1]);
      const V3 start = stair_seg::FirstCp(*piece);
      if (!Meets(end, start, tol)) cur->MoveSegBB(new NurbsSegment<double>(end, start), work.count);
    }
    cur->MoveSegBB(piece, work.count);
  }
  if (!cur->IsValidCount()) {
    delete cur;
    return RailingFault_None;
  }
  if (side == 0) cur->Reverse();
  Seg::RefreshNoPntCur(*curs.pnts, cur->segs, false);
  curs.curs.items = MoveItemToCont(curs.curs.items, curs.curs.count, curs.curs.capacity, cur, 2);
  if (mode != kRailPreset || !elements) return RailingFault_None;

  // The railing on this side's own curve.
  Container<Chain> lists;
  Chain& list = *lists.AddEmptyM(1);
  for (int j = 0; j < cur->segs.count; ++j) stair_seg::Append(list, cur->segs.items[j]->CloneNoPnt(), cur->segs.count);
  RailingObj built(*elements);
  const e_RailingFault fault = built.AllocRailing(lists, railing, *frame, tol);
  if (const Polys* made = built.polys.Obj()) out->AddPolysNurbsUV(*made, false, true, false);
  curs.AddCurs(*curs.pnts, built.curs);
  return fault;
}
