// The railing object, the order of work of the builder, the rails and
// sub-rails, and the profile sweep every part shares. Posts and sub-posts
// are in RailingPosts.cpp, the filling in RailingFill.cpp.
#include "objects/railings/RailingObj.h"

#include <cmath>
#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "objects/railings/RailingBuild.h"
#include "options/Opt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "tools/framework/Viewport.h"

// Builds railing geometry by cutting chains of curve segments into groups and running each group
// through the part builders. AllocRailing drives the work: AllocGroups makes flattened plan copies
// to find vertical pieces and, when asked, offsets them, and each copy carries the index of its
// source segment in id so that heights and gaps can be recovered later. Rails and sub-rails then
// take a private copy of the group, lengthen or crop it, raise it and pass it to AddProfile, which
// appends to curs or polys. Draw shows the first and Write hands over the second. The filling must
// come last, because it cuts at the heights and arc lengths that the earlier parts collect.
ZARVO_CELL_CREATE(RailingObj)

namespace {

// The single entry follows the two inherited fields and so gets index 2, the value of kRailing.
// Putting an entry in front of it would make Railing() and RailingDefault() look up the wrong
// field.
constexpr FieldDesc kRailingObjFields[] = {
    SubField<PopupRailingObjOpt>("Railing"),
};

using Seg = BaseSegment<double>;
using Chain = Container<Seg>;
using V3 = Vec3<double>;

// The arc-length tables of a group.
constexpr double kLengthTol = 1e-10;
// The chain offset by "Offset" in plan, back in world coordinates, each
// piece lifted to the heights of its source segment (its first and last
// control points to those of the source, the inner ones in proportion) and
// grouped where the source positions jump. An open chain whose offset does
// not reach from its first to its last segment (an offset wider than an
// end segment, or pieces the offset could not join) is refused rather than
// railed in part.
e_RailingFault OffsetGroups(Container<Chain>& groups, const Chain& chain, const Chain& plan, double offset,
                            const CSys<double>& cs, double tol) {
  NOffsetParam<double> param;
  param.offset = offset;
  param.aproxTol = 0.0;
  param.side = CwAcw_Cw;
  const bool closed = Seg::IsClosedLocked(plan, tol);
  Chain pieces;
  if (!OffsetSegLegacy<double>::OffsetLegacy(true, pieces, plan, param, closed, nullptr, tol))
    return RailingFault_Offset;
  // Both bounds start outside the index range, so an open chain whose offset yields no usable
  // piece fails the reach test as well.
  int lo = chain.count, hi = -1;
  for (int i = 0; i < pieces.count; ++i)
    if (const Seg* p = pieces.items[i]) {
      lo = p->id < lo ? p->id : lo;
      hi = p->id > hi ? p->id : hi;
    }
  // The ends are taken from the plan ids, not from 0 and chain.count - 1, because vertical pieces
  // at either end have already been dropped. With plan ids 1 to 4 the pieces must reach 1 and 4;
  // pieces covering only 2 to 4 give the fault.
  if (!closed && (lo > plan.items[0]->id || hi < plan.items[plan.count - 1]->id)) return RailingFault_Offset;
  const V3& k = cs.K;
  Chain* group = nullptr;
  int last = 0;
  for (int i = 0; i < pieces.count; ++i) {
    const Seg* p = pieces.items[i];
    // The id indexes the 3-D chain on the next line, so a piece without a valid source is skipped.
    if (!p || p->Count() < 2 || p->id < 0 || p->id >= chain.count || !chain.items[p->id]) continue;
    const Seg& src = *chain.items[p->id];
    // Ids that repeat or step by one stay together, while a larger step means that a segment
    // between them is gone: ids 0, 1, 1, 3 give one group for 0, 1, 1 and a new one from 3.
    if (!group || p->id > last + 1) group = groups.AddEmptyM(4);
    last = p->id;
    Seg* w = p->CloneCsToWorld(cs, CloneP_Pos);
    Seg* lifted = w ? w->CloneNoPnt() : nullptr;
    delete w;
    if (!lifted) continue;
    railing_detail::LiftToSource(*lifted, src, k);
    railing_detail::Append(*group, lifted);
  }
  return RailingFault_None;
}

// The chain's groups: plan copies (dropping those that are a point in
// plan), then either the 3-D segments themselves, split where pieces were
// dropped, or the offset chain.
e_RailingFault AllocGroups(Container<Chain>& groups, const Chain& chain, double offset, const CSys<double>& cs,
                           double tol) {
  // The whole chain is checked before any group exists, so one bad segment rejects all of it.
  // Finiteness comes first because a NaN extent would compare false against tol and pass. The
  // extent is measured in space here, so a riser passes and is dropped only by the plan test
  // further down.
  for (int k = 0; k < chain.count; ++k) {
    const Seg* s = chain.items[k];
    if (!s) continue;
    if (!railing_detail::IsFiniteSeg(*s)) return RailingFault_NotFinite;
    if (s->Count() < 2 || railing_detail::CpExtent(*s) <= tol) return RailingFault_ZeroLength;
  }
  Chain plan;
  bool split = false;
  for (int k = 0; k < chain.count; ++k) {
    const Seg* s = chain.items[k];
    Seg* p = s ? s->CloneWorldToCs(cs, CloneP_Pos) : nullptr;
    // A null segment or a failed copy also counts as a split. The unsplit branch relies on this:
    // it dereferences every chain item without a null test.
    if (!p) {
      split = true;
      continue;
    }
    p->Flatten2D();
    // The id is the only link from a plan copy to its 3-D segment. OffsetGroups uses it to find
    // the heights, and the split branch uses it to detect gaps.
    p->id = k;
    // A riser is a point in plan: all its control points within tol. (A
    // closed one-segment loop, whose ends meet, is not.)
    if (railing_detail::CpExtent(*p) <= tol) {
      delete p;
      split = true;
      continue;
    }
    railing_detail::Append(plan, p);
  }
  if (plan.count == 0) return RailingFault_None;
  if (offset != 0.0) return OffsetGroups(groups, chain, plan, offset, cs, tol);
  if (!split) {
    Chain* g = groups.AddEmptyM(1);
    for (int k = 0; k < chain.count; ++k) railing_detail::Append(*g, chain.items[k]->CloneNoPnt());
    return RailingFault_None;
  }
  Chain* g = nullptr;
  int last = 0;
  for (int i = 0; i < plan.count; ++i) {
    const int k = plan.items[i]->id;
    // For five segments with number 2 vertical, the plan ids are 0, 1, 3, 4 and the groups become
    // 0, 1 and 3, 4. Testing g first lets a chain that begins with a riser start its first group
    // at any id.
    if (!g || k > last + 1) g = groups.AddEmptyM(4);
    last = k;
    railing_detail::Append(*g, chain.items[k]->CloneNoPnt());
  }
  return RailingFault_None;
}

// The path a rail or sub-rail sweeps: the group itself when e is 0 or the
// group closed, lengthened at both ends for e > 0, the part between -e and
// L + e for e < 0 (nothing when that is shorter than tol).
void RailPath(Chain& path, const Chain& group, bool closed, double length, double e, double tol) {
  if (e == 0.0 || closed) {
    for (int j = 0; j < group.count; ++j)
      if (group.items[j]) railing_detail::Append(path, group.items[j]->CloneNoPnt());
  } else if (e > 0.0) {
    Seg::Extend(path, group, e, e);
  } else {
    // With e = -0.5 on a group of length 10, the crop runs from 0.5 to 9.5.
    Seg::CloneCropCur(path, group, -e, length + e, tol);
  }
}

// A path raised by h K, its straight runs joined.
void RaisePath(Chain& path, const V3& k, double h, bool closed) {
  // The path is changed in place, so callers pass their own copy and never the group itself, which
  // the later parts still need at its original height. The box is refreshed after each move to
  // match the new position.
  for (int j = 0; j < path.count; ++j)
    if (path.items[j]) {
      path.items[j]->Move(k * h);
      path.items[j]->RefreshBox();
    }
  Seg::ReduceLines(path, nullptr, closed, railing_detail::kOneDeg);
}

// Gives null for an absent tag or one that is not a plain Tag, so callers need a single test
// before using the value.
Tag* PlainTag(const HCell& cell, int i) {
  BTag* t = cell.TagAt(i);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

}  // namespace

namespace railing_detail {

// Null is ignored, so the result of a clone can be passed in directly; a failed clone then simply
// leaves no segment in the chain.
void Append(Chain& c, Seg* s) {
  if (s) c.items = MoveItemToCont(c.items, c.count, c.capacity, s, c.count < 4 ? 4 : c.count);
}

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

// Shifts are measured in multiples of k, hence the division by k.k. With k = (0, 0, 2) and a
// source end 6 higher, the dot product is 12, the factor 12 / 4 = 3, and 3 k is again 6. A zero k
// gives factors of 0 instead of a division by zero.
void LiftToSource(Seg& piece, const Seg& src, const V3& k) {
  const double kk = k.Dot(k);
  const V3 a = Cp(piece, 0), b = Cp(piece, piece.Count() - 1);
  const V3 sa = Cp(src, 0), sb = Cp(src, src.Count() - 1);
  piece.MoveK(k, kk > 0.0 ? (sa - a).Dot(k) / kk : 0.0, kk > 0.0 ? (sb - b).Dot(k) / kk : 0.0);
  piece.RefreshBox();
}

double ChainLength(const Chain& c) {
  double sum = 0.0;
  for (int j = 0; j < c.count; ++j)
    if (c.items[j]) sum += c.items[j]->CalcLength();
  return sum;
}

}  // namespace railing_detail

constinit const FieldTable RailingObj::kFields{&GObj::kFields, kRailingObjFields};

RailingObj::RailingObj() { AllocTagsOf(kFields); }

RailingObj::RailingObj(Elements& elements) : LwGObj(elements) { AllocTagsOf(kFields); }

RailingObj::~RailingObj() = default;

// Also null when the stored value is of another type. The result is writable even from a const
// object, which IniObj uses to link the fields inside it.
PopupRailingObjOpt* RailingObj::Railing() const {
  const Tag* t = PlainTag(*this, kRailing);
  return t ? dynamic_cast<PopupRailingObjOpt*>(const_cast<Cell*>(t->Get())) : nullptr;
}

void RailingObj::DefaultTags() {
  RailingDefault();
  UVDefault();
  SetSuggestDefault();
}

// A tree-node value (by its registered class) resets its own fields; any
// other value is left alone.
void RailingObj::RailingDefault() {
  Tag* t = PlainTag(*this, kRailing);
  Cell* v = t ? t->GetM() : nullptr;
  if (!v || !IsInheritedKey(v->CellSKey(), HCell::kCellSKey)) return;
  if (auto* h = dynamic_cast<HCell*>(v)) h->DefaultTags();
}

void RailingObj::Refresh() {
  if (IsDirty()) GObj::Refresh();
}

void RailingObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  CSys<double> cs;
  if (!CalcObjCSys(cs)) return;
  for (int i = 0; i < curs.curs.count; ++i)
    if (const Cur* c = curs.curs.items[i]) vp.DRAW_CUR(c->segs, c->closed, cs, 1);
}

void RailingObj::IniObj() {
  GObj::IniObj();
  const Opt* opt = g_opt.Obj();
  HCell* mine = Railing();
  if (!opt || !mine) return;
  int serial = 0;
  const Tag* root = PlainTag(*opt, Opt::StatTagFind980("Railing", serial));
  HCell* theirs = root ? dynamic_cast<HCell*>(const_cast<Cell*>(root->Get())) : nullptr;
  if (!theirs) return;
  // Fields are paired by name, so the order of the two trees does not matter. The inner search
  // ends at the first option of the same name, even if its value class differs and nothing is
  // linked.
  for (int i = 0; i < mine->TagCount(); ++i) {
    Tag* field = PlainTag(*mine, i);
    if (!field || !field->Get()) continue;
    for (int k = 0; k < theirs->TagCount(); ++k) {
      Tag* option = PlainTag(*theirs, k);
      if (!option || std::strcmp(option->Name().Text(), field->Name().Text()) != 0) continue;
      if (option->Get() && option->Get()->CellSKey() == field->Get()->CellSKey()) field->ConnectOptRecur(*option);
      break;
    }
  }
}

void RailingObj::ResetGeom() { GObj::ResetGeom(); }

void RailingObj::Write() {
  // Without an element model or a Polys only the base write runs.
  if (elements)
    if (Polys* p = polys.Obj()) {
      elements->WritePolys(p->pols, p->uvMaps, nullptr);
      elements->WriteSurfaces(p->surfs, p->pnts);
    }
  GObj::Write();
}

e_RailingFault RailingObj::AllocRailing(const Container<Chain>& chains, const RailingOpt& opt, const CSys<double>& cs,
                                        double tol) {
  // The frame, tol and the offset are shared by all chains, so they are checked once, before
  // anything is appended.
  if (!IsUsableFrame(cs) || !std::isfinite(tol) || !(tol >= 0.0)) return RailingFault_Frame;
  const double offset = opt.DistAt(RailingOpt::kOffset);
  if (!std::isfinite(offset)) return RailingFault_Value;
  railing_detail::Faults faults;
  for (int c = 0; c < chains.count; ++c) {
    const Chain* chain = chains.items[c];
    if (!chain || chain->count == 0) continue;
    Container<Chain> groups;
    // AllocGroups returns its faults before adding a group, so after a fault the loop below has
    // nothing to do and the next chain follows.
    faults.Keep(AllocGroups(groups, *chain, offset, cs, tol));
    for (int g = 0; g < groups.count; ++g) {
      Chain& group = *groups.items[g];
      if (group.count == 0) continue;
      // The length tables are prepared once per group, ahead of the parts that place things by arc
      // length.
      for (int j = 0; j < group.count; ++j) group.items[j]->AllocLength(kLengthTol);
      if (IsChainFolded(group, cs.K, tol)) {
        faults.Keep(RailingFault_Folded);
        continue;
      }
      // These are fresh for each group because the arc lengths count from that group's own start.
      // A part that is switched off leaves its array empty for AllocFill.
      DynamicArray<double> heights, posts;
      Container<DynamicArray<double>> subPosts;
      if (opt.IntAt(RailingOpt::kRailProfile) != 0) faults.Keep(AllocRail(group, opt, cs, tol));
      if (opt.IntAt(RailingOpt::kSubRailProfile) != 0) faults.Keep(AllocSubRail(heights, group, opt, cs, tol));
      if (opt.IntAt(RailingOpt::kPost) != 0) faults.Keep(AllocPost(posts, group, opt, cs, tol));
      if (opt.IntAt(RailingOpt::kSubPost) != 0) faults.Keep(AllocSubPost(subPosts, group, opt, cs, tol));
      if (opt.IntAt(RailingOpt::kFill) != 0)
        faults.Keep(AllocFill(group, opt, cs, heights, posts, subPosts, tol));
    }
  }
  return faults.first;
}

e_RailingFault RailingObj::AllocRail(const Chain& group, const RailingOpt& opt, const CSys<double>& cs, double tol) {
  const double high = opt.DistAt(RailingOpt::kHigh);
  const double e = opt.DistAt(RailingOpt::kRailExtend);
  // This is the length before any extension, which RailPath needs to find the far end of a crop. A
  // negative extension of more than half of it leaves an empty path, and AddProfile then returns
  // without a fault.
  const double length = railing_detail::ChainLength(group);
  if (!std::isfinite(high) || !std::isfinite(e) || !std::isfinite(length)) return RailingFault_Value;
  const bool closed = Seg::IsClosedLocked(group, tol);
  Chain path;
  RailPath(path, group, closed, length, e, tol);
  RaisePath(path, cs.K, high, closed);
  return AddProfile(path, closed, 0, cs.K, cs.I, opt.IntAt(RailingOpt::kRailProfile),
                    opt.DistAt(RailingOpt::kRailSize), tol);
}

e_RailingFault RailingObj::AllocSubRail(DynamicArray<double>& heights, const Chain& group, const RailingOpt& opt,
                                        const CSys<double>& cs, double tol) {
  const int n = opt.IntAt(RailingOpt::kSubRailCount);
  // Returning here keeps n above 0 for the division below, and values that are not finite raise no
  // fault when no sub-rails are wanted.
  if (n <= 0) return RailingFault_None;
  if (n > kMaxSubRails) return RailingFault_Count;
  const double low = opt.DistAt(RailingOpt::kLow) + opt.DistAt(RailingOpt::kSubRailLowDrift);
  const double high = opt.DistAt(RailingOpt::kHigh) + opt.DistAt(RailingOpt::kSubRailHighDrift);
  const double e = opt.DistAt(RailingOpt::kSubRailExtend);
  const double length = railing_detail::ChainLength(group);
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(e) || !std::isfinite(length))
    return RailingFault_Value;
  // Dividing by n, not n - 1, leaves the top place free: low 0.1, high 1.0 and n = 3 give a step
  // of 0.3 and heights 0.1, 0.4 and 0.7.
  const double step = (high - low) / n;
  const bool closed = Seg::IsClosedLocked(group, tol);
  const int profile = opt.IntAt(RailingOpt::kSubRailProfile);
  const double size = opt.DistAt(RailingOpt::kSubRailSize);
  railing_detail::Faults faults;
  for (int i = 0; i < n; ++i) {
    Chain path;
    RailPath(path, group, closed, length, e, tol);
    const double h = low + i * step;
    // The height is recorded before the sweep and whatever its outcome, so the filling is still
    // divided at a sub-rail whose profile could not be swept.
    heights.Add(h, n);
    RaisePath(path, cs.K, h, closed);
    faults.Keep(AddProfile(path, closed, 0, cs.K, cs.I, profile, size, tol));
  }
  return faults.first;
}

e_RailingFault RailingObj::AddProfile(const Chain& path, bool closed, int divisions, const V3& up, const V3& side,
                                      int profile, double size, double tol) {
  if (path.count == 0) return RailingFault_None;
  if (profile == 1) {
    // The curve is built over the point store shared by the whole curve list. Its closed flag and
    // segments are set before the refresh, which works on both, and the finished curve then goes
    // into the list that Draw walks.
    auto* cur = new Cur(*curs.pnts);
    for (int j = 0; j < path.count; ++j)
      if (path.items[j]) cur->MoveSegBB(path.items[j]->CloneNoPnt(), path.count);
    cur->closed = closed;
    Seg::RefreshNoPntCur(*curs.pnts, cur->segs, closed);
    curs.curs.items = MoveItemToCont(curs.curs.items, curs.curs.count, curs.curs.capacity, cur, 4);
    return RailingFault_None;
  }
  if (profile != 2 && profile != 3) return RailingFault_None;
  // Tested only for the swept profiles, so a curve is built whatever size holds.
  if (!std::isfinite(size) || !(size > 0.0)) return RailingFault_Value;
  Polys* p = polys.Obj();
  if (!p) return RailingFault_None;
  Chain section;
  // The square takes the full side but the circle takes a radius, hence the half: size 0.04 gives
  // a radius of 0.02.
  if (profile == 2)
    LineSegment<double>::RectCS(section, size);
  else
    NurbsSegment<double>::CircleCS(section, size * 0.5);
  if (SweepSectionNurbs(*p, path, closed, divisions, up, side, section, true, tol) != SweepFault_None)
    return RailingFault_Sweep;
  return RailingFault_None;
}

// The texts are string literals, so the caller may keep the pointer and must not free it.
const char* RailingFaultText(e_RailingFault fault) {
  switch (fault) {
    case RailingFault_Frame:
      return "Railing coordinate system is not valid!";
    case RailingFault_NotFinite:
      return "Railing chain is not finite!";
    case RailingFault_ZeroLength:
      return "Railing chain has a zero-length segment!";
    case RailingFault_Folded:
      return "Railing chain folds back on itself!";
    case RailingFault_Offset:
      return "Railing chain cannot be offset!";
    case RailingFault_Value:
      return "Railing value is not valid!";
    case RailingFault_Count:
      return "Too many railing parts!";
    case RailingFault_Sweep:
      return "Railing profile cannot be swept!";
    default:
      return "";
  }
}
