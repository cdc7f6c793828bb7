// The filling of the railing builder: the group cut into pieces along the
// chain (per segment, the whole rail, between posts, sub-posts or both),
// and every piece raised into a panel between two heights, one surface or a
// closed slab.
#include <algorithm>
#include <cmath>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/sorting/SortArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "objects/railings/RailingBuild.h"
#include "objects/railings/RailingObj.h"
#include "options/sets/objects/railings/RailingOpt.h"

namespace {

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;
using SurfD = Surf<double>;

// The part of the group between arc lengths s0 and s1 as one new piece;
// nothing (no piece) when the crop is empty.
void CropPiece(Container<Chain>& pieces, const Chain& group, double s0, double s1, double tol) {
  Chain crop;
  if (Seg::CloneCropCur(crop, group, s0, s1, tol) && crop.count > 0) {
    Chain* piece = pieces.AddEmptyM(4);
    for (int j = 0; j < crop.count; ++j) {
      railing_detail::Append(*piece, crop.items[j]);
      crop.items[j] = nullptr;
    }
  }
}

// A piece between every consecutive pair of positions, drift s kept free
// at both ends.
void PiecesBetween(Container<Chain>& pieces, const Chain& group, const double* at, int n, double s, double tol) {
  for (int i = 0; i + 1 < n; ++i) CropPiece(pieces, group, at[i] + s, at[i + 1] - s, tol);
}

// The pieces of "FillH"; the whole of a closed group ("Along Rail" without
// drift) is the one piece that stays closed.
void AllocPieces(Container<Chain>& pieces, bool& wholeClosed, const Chain& group, int fillH, double s, bool closed,
                 const DynamicArray<double>& posts, const Container<DynamicArray<double>>& subPosts, double tol) {
  wholeClosed = false;
  switch (fillH) {
    case 0:
      // A drift of half the segment or more leaves nothing of it: the crop
      // parameters would cross.
      for (int j = 0; j < group.count; ++j) {
        const Seg& seg = *group.items[j];
        if (s == 0.0) {
          railing_detail::Append(*pieces.AddEmptyM(4), seg.CloneNoPnt());
          continue;
        }
        const double length = seg.CalcLength();
        if (!(2.0 * s < length)) continue;
        if (Seg* c = seg.CloneCrop(seg.CalcLengthT(s), seg.CalcLengthT(length - s), -1, -1))
          railing_detail::Append(*pieces.AddEmptyM(4), c);
      }
      break;
    case 1:
      if (s == 0.0) {
        Chain* piece = pieces.AddEmptyM(4);
        for (int j = 0; j < group.count; ++j) railing_detail::Append(*piece, group.items[j]->CloneNoPnt());
        wholeClosed = closed;
      } else {
        CropPiece(pieces, group, s, railing_detail::ChainLength(group) - s, tol);
      }
      break;
    case 2:
      PiecesBetween(pieces, group, posts.items, posts.count, s, tol);
      break;
    case 3:
      for (int r = 0; r < subPosts.count; ++r)
        if (const DynamicArray<double>* range = subPosts.items[r])
          PiecesBetween(pieces, group, range->items, range->count, s, tol);
      break;
    case 4: {
      // Posts and sub-posts in one sorted list; equal positions stay two
      // (a zero gap, no panel).
      DynamicArray<double> all;
      for (int i = 0; i < posts.count; ++i) all.Add(posts.items[i], 16);
      for (int r = 0; r < subPosts.count; ++r)
        if (const DynamicArray<double>* range = subPosts.items[r])
          for (int i = 0; i < range->count; ++i) all.Add(range->items[i], 16);
      if (all.count > 1) SortArray(all.items, 0, all.count - 1);
      PiecesBetween(pieces, group, all.items, all.count, s, tol);
      break;
    }
    default:
      break;
  }
}

// Straight runs joined, then every joint of curved pieces made
// tangent-continuous.
void CleanPiece(Chain& piece) {
  Seg::ReduceLines(piece, nullptr, false, railing_detail::kOneDeg);
  for (int j = 1; j < piece.count; ++j) {
    Seg* a = piece.items[j - 1];
    Seg* b = piece.items[j];
    if (a && b && Seg::ConnectPosTan(*a, *b)) {
      a->RefreshBox();
      b->RefreshBox();
    }
  }
}

// Copies of the chain moved by v.
void MovedCopies(Chain& out, const Chain& chain, const V3& v) {
  for (int j = 0; j < chain.count; ++j)
    if (const Seg* s = chain.items[j]) {
      Seg* c = s->CloneNoPnt();
      c->Move(v);
      c->RefreshBox();
      railing_detail::Append(out, c);
    }
}

// The offset of the piece to one side: made in the plan of cs (a sloped
// piece offset in space would meet its neighbour above or below the
// mitre) and lifted back to the heights of the segment each part came
// from. False unless it reaches from the first to the last segment of an
// open piece, every part with its points.
bool OffsetSide(Chain& out, const Chain& piece, double d, e_CwAcw side, bool closed, const CSys<double>& cs,
                double tol) {
  Chain plan;
  for (int j = 0; j < piece.count; ++j) {
    Seg* p = piece.items[j]->CloneWorldToCs(cs, CloneP_Pos);
    if (!p) return false;
    p->Flatten2D();
    p->id = j;
    railing_detail::Append(plan, p);
  }
  NOffsetParam<double> param;
  param.offset = d;
  param.aproxTol = 0.0;
  param.side = side;
  Chain flat;
  if (!OffsetSegLegacy<double>::OffsetLegacy(true, flat, plan, param, closed, nullptr, tol)) return false;
  int lo = piece.count, hi = -1;
  for (int i = 0; i < flat.count; ++i) {
    const Seg* s = flat.items[i];
    if (!s || s->Count() < 2 || s->id < 0 || s->id >= piece.count) return false;
    lo = std::min(lo, s->id);
    hi = std::max(hi, s->id);
  }
  if (!closed && (lo != 0 || hi != piece.count - 1)) return false;
  for (int i = 0; i < flat.count; ++i) {
    Seg* w = flat.items[i]->CloneCsToWorld(cs, CloneP_Pos);
    Seg* lifted = w ? w->CloneNoPnt() : nullptr;
    delete w;
    if (!lifted) return false;
    railing_detail::LiftToSource(*lifted, *piece.items[flat.items[i]->id], cs.K);
    railing_detail::Append(out, lifted);
  }
  return true;
}

// Face k of one side is bridged to face k of the other: both must come
// from the same segment of the piece, or the walls would join faces that
// do not face each other and the slab would stay open (an inner side that
// lost a short segment at a corner, say).
bool SameSources(const Chain& a, const Chain& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.items[i]->id != b.items[i]->id) return false;
  return true;
}

// The sorted point indices of a flat surface's outer loop; empty for any
// other surface.
DynamicArray<int> QuadKey(const SurfD& s) {
  DynamicArray<int> key;
  if (s.IsFSurf()) s.ExportPnt(key, 0);
  if (key.count > 1) SortArray(key.items, 0, key.count - 1);
  return key;
}

bool SameKey(const DynamicArray<int>& a, const DynamicArray<int>& b) {
  if (a.count == 0 || a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.items[i] != b.items[i]) return false;
  return true;
}

// The bridging gives each face pair its two ends, so where two faces of a
// slab meet inside it two end walls stand on the same four points, facing
// each other: both go, and the slab keeps only its outer skin.
void DropInnerWalls(Container<SurfD>& surfs, int first) {
  const int n = surfs.count - first;
  if (n < 2) return;
  Container<DynamicArray<int>> keys;
  for (int i = first; i < surfs.count; ++i)
    *keys.AddEmptyM(n) = surfs.items[i] ? QuadKey(*surfs.items[i]) : DynamicArray<int>();
  DynamicArray<bool> gone;
  for (int i = 0; i < n; ++i) gone.Add(false, n);
  DynamicArray<int> drop;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n && !gone.items[i]; ++j)
      if (!gone.items[j] && SameKey(*keys.items[i], *keys.items[j])) {
        gone.items[i] = gone.items[j] = true;
        drop.Add(first + i, 8);
        drop.Add(first + j, 8);
      }
  if (drop.count > 0) surfs.Delete(drop);
}

}  // namespace

e_RailingFault RailingObj::AllocFill(const Chain& group, const RailingOpt& opt, const CSys<double>& cs,
                                     const DynamicArray<double>& heights, const DynamicArray<double>& posts,
                                     const Container<DynamicArray<double>>& subPosts, double tol) {
  for (int j = 0; j < group.count; ++j)
    if (!group.items[j]) return RailingFault_None;
  const double s = opt.DistAt(RailingOpt::kFillStartEndDrift);
  const double thickness = opt.DistAt(RailingOpt::kFillThickness);
  const double lowDrift = opt.DistAt(RailingOpt::kFillLowDrift);
  const double highDrift = opt.DistAt(RailingOpt::kFillHighDrift);
  const double low = opt.DistAt(RailingOpt::kLow) + lowDrift;
  const double high = opt.DistAt(RailingOpt::kHigh) + highDrift;
  const int fillH = opt.IntAt(RailingOpt::kFillH);
  const int fillV = opt.IntAt(RailingOpt::kFillV);
  if (!std::isfinite(s) || !std::isfinite(thickness) || !std::isfinite(lowDrift) || !std::isfinite(highDrift) ||
      !std::isfinite(railing_detail::ChainLength(group)))
    return RailingFault_Value;
  if (fillV == 0 && (!std::isfinite(low) || !std::isfinite(high))) return RailingFault_Value;
  if (fillV != 0 && fillV != 1) return RailingFault_None;

  const bool closed = Seg::IsClosedLocked(group, tol);
  Container<Chain> pieces;
  bool wholeClosed = false;
  AllocPieces(pieces, wholeClosed, group, fillH, s, closed, posts, subPosts, tol);

  railing_detail::Faults faults;
  for (int i = 0; i < pieces.count; ++i) {
    Chain& piece = *pieces.items[i];
    CleanPiece(piece);
    if (piece.count == 0) continue;
    if (fillV == 0) {
      faults.Keep(AddFilling(piece, wholeClosed, thickness, low, high, cs, tol));
      continue;
    }
    for (int j = 0; j + 1 < heights.count; ++j)
      faults.Keep(
          AddFilling(piece, wholeClosed, thickness, heights.items[j] + lowDrift, heights.items[j + 1] + highDrift, cs, tol));
  }
  return faults.first;
}

e_RailingFault RailingObj::AddFilling(const Chain& piece, bool closed, double thickness, double low, double high,
                                      CSys<double> cs, double tol) {
  if (piece.count == 0) return RailingFault_None;
  if (!std::isfinite(thickness) || !std::isfinite(low) || !std::isfinite(high) || !(high - low > tol))
    return RailingFault_Value;
  for (int j = 0; j < piece.count; ++j)
    if (!piece.items[j] || piece.items[j]->Count() < 2 || !railing_detail::IsFiniteSeg(*piece.items[j]))
      return RailingFault_Value;
  Polys* p = polys.Obj();
  if (!p) return RailingFault_None;
  const V3& k = cs.K;

  if (!(thickness > 0.0)) {
    Chain c, d;
    MovedCopies(c, piece, k * low);
    MovedCopies(d, piece, k * high);
    Seg::RefreshNoPntCur(p->pnts, c, closed);
    Seg::RefreshNoPntCur(p->pnts, d, closed);
    for (int j = 0; j < c.count && j < d.count; ++j)
      SurfD::CreateExtrude2Seg(p->surfs, p->pnts, *c.items[j], *d.items[j]);
    return RailingFault_None;
  }

  // The side chains half the thickness to the right (A) and to the left (B)
  // of the piece; their pieces tell their source segment by id.
  Chain numbered;
  for (int j = 0; j < piece.count; ++j) {
    Seg* c = piece.items[j]->CloneNoPnt();
    c->id = j;
    railing_detail::Append(numbered, c);
  }
  Chain a, b;
  if (!OffsetSide(a, numbered, thickness * 0.5, CwAcw_Cw, closed, cs, tol) ||
      !OffsetSide(b, numbered, thickness * 0.5, CwAcw_Acw, closed, cs, tol) || !SameSources(a, b))
    return RailingFault_Offset;
  Chain aTop, bTop;
  MovedCopies(aTop, a, k * high);
  MovedCopies(bTop, b, k * high);
  for (Chain* side : {&a, &b})
    for (int j = 0; j < side->count; ++j) {
      side->items[j]->Move(k * low);
      side->items[j]->RefreshBox();
    }
  Seg::RefreshNoPntCur(p->pnts, a, closed);
  Seg::RefreshNoPntCur(p->pnts, aTop, closed);
  Seg::RefreshNoPntCur(p->pnts, b, closed);
  Seg::RefreshNoPntCur(p->pnts, bTop, closed);
  DynamicArray<int> faceA, faceB;
  for (int j = 0; j < a.count; ++j) faceA.Add(SurfD::CreateExtrude2Seg(p->surfs, p->pnts, *a.items[j], *aTop.items[j]), a.count);
  for (int j = 0; j < b.count; ++j) faceB.Add(SurfD::CreateExtrude2Seg(p->surfs, p->pnts, *b.items[j], *bTop.items[j]), b.count);
  const int walls = p->surfs.count;
  if (faceA.count == faceB.count)
    for (int j = 0; j < faceA.count; ++j) {
      if (faceA.items[j] < 0 || faceB.items[j] < 0) continue;
      SurfD& fa = *p->surfs.items[faceA.items[j]];
      SurfD& fb = *p->surfs.items[faceB.items[j]];
      fa.ReAllocEdgSeg();
      fb.ReAllocEdgSeg();
      SurfD::CreateBridge2Surf(p->surfs, p->pnts, fa, fb);
    }
  // Lower edge first, a face stands facing the side left of its chain's
  // travel: the left face looks out already, the right one is turned.
  for (int j = 0; j < faceA.count; ++j)
    if (faceA.items[j] >= 0) p->surfs.items[faceA.items[j]]->FlipSurf();
  DropInnerWalls(p->surfs, walls);
  return RailingFault_None;
}
