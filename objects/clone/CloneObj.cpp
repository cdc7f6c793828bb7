/*
 * Makes copies of a source, either the host's incoming elements or a library shape, and collects
 * them until Write hands them to the host. AddClone handles one copy: it applies the random offset
 * and turn, then places scene points itself or passes library shapes to AddLibClone. Results
 * gather in refs, polys (with its instances) and curs, and ResetGeom empties them. When an area is
 * picked and Boolean is set, copies are cut by slabs in areaObj, so AllocClone has to run before
 * AddClone. Small predicates such as IsInst and IsAreaPick read the option fields afresh on each
 * call, so the route follows the current options.
 */
#include "objects/clone/CloneObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "cells/values/VectorCells.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/ShpInst.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Remap.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/library/OldLibFile.h"
#include "options/sets/tools/clone/CloneRailOpt.h"
#include "options/sets/tools/clone/CloneSrcOpt.h"
#include "tools/clone/BRand.h"
#include "tools/framework/But.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/EditTool.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/WrapPick.h"
#include "tools/library/Shape.h"
#include "tools/snap/Ucs.h"

ZARVO_CELL_NO_FACTORY(CloneObj)

namespace {

using V3 = Vec3<double>;

// The order must agree with kSrc, kRail, kRand, kColl and kBoolean. A mismatch does not fail
// loudly: the cast in ValueOf yields null and the options read as their defaults.
constexpr FieldDesc kCloneObjFields[] = {
    SubField<CloneSrcOpt>("Src"),
    SubField<CloneRailOpt>("Rail"),
    SubField<CloneRandOpt>("Rand"),
    SubField<CloneCollOpt>("Coll"),
    IntField("Boolean", 1),
};

// Accepts a null cell and returns null for an absent tag or one that is not a full Tag. That lets
// calls be nested, as in TagOf(Src(), kSrcAxis), without a check at each level.
Tag* TagOf(const HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// The dynamic_cast turns a value of an unexpected type into null, so it is treated like a missing
// one.
template <class V>
V* ValueOf(const HCell* cell, int index) {
  Tag* t = TagOf(cell, index);
  return t ? dynamic_cast<V*>(t->GetM()) : nullptr;
}

// A missing field reads as 0. For the source type that means the scene source, for the collision
// type no collision test.
int IntOf(const HCell* cell, int index) {
  const Tag* t = TagOf(cell, index);
  return t ? t->Int() : 0;
}

// Scale reads pass 1.0 as the fallback, so that a missing field leaves sizes alone instead of
// collapsing them to 0.
double DblOf(const HCell* cell, int index, double fallback = 0.0) {
  const auto* d = ValueOf<DblCell>(cell, index);
  return d ? d->value : fallback;
}

V3 Vec3Of(const HCell* cell, int index) {
  const auto* v = ValueOf<Vec3DCell>(cell, index);
  return v ? v->value : V3();
}

// Null when there is no options tree or no such field; IniObj then leaves the object's own field
// unlinked.
Tag* OptionTag(const char* name) {
  Opt* opt = g_opt.Obj();
  if (!opt) return nullptr;
  int serial = 0;
  return TagOf(opt, Opt::StatTagFind980(name, serial));
}

V3 Mul(const V3& a, const V3& b) { return V3(a.x * b.x, a.y * b.y, a.z * b.z); }

bool IsOne(const V3& s) { return s.x == 1.0 && s.y == 1.0 && s.z == 1.0; }

// A uniform draw in [0, 1].
double Draw01() { return BRand<double>::Unit(); }

// The frame builder of a principal view leaves a free view's axes alone;
// the source frame then takes the world's.
CSys<double> ViewFrame(int axis) {
  CSys<double> cs;
  // The remainder keeps the sign of axis, so 8 is added to bring it into 0 to 7: -3 becomes 5 and
  // 9 becomes 1. 6 and 7 keep the default frame.
  const int v = ((axis % 8) + 8) % 8;
  if (v <= 5) cs.AllocPAxisLeft(static_cast<e_PAxis>(v));
  return cs;
}

// Every point and surface of set mapped by f, boxes refreshed.
template <class F>
void MapPoints(Polys& set, F f) {
  for (int i = 0; i < set.pnts.pnt.count; ++i) set.pnts.pnt.items[i].pos = f(set.pnts.pnt.items[i].pos);
  for (int i = 0; i < set.surfs.count; ++i)
    if (Surf<double>* s = set.surfs.items[i]) {
      // Surfaces keep data derived from the points, so they are refreshed only after every point
      // has moved. The set's own box follows last.
      s->RefreshP();
      s->RefreshBoxRecur();
    }
  set.RefreshBB();
}

// The inverse of Polys::TransfRightCStoPlatfCS: points into cs, and the
// polygons turned back when cs is a frame that the way out flipped, so that
// a clipped copy faces as the unclipped ones do in the object frame.
void TransfPlatfCStoRightCS(Polys& set, const CSys<double>& cs) {
  set.TransfWORLDtoCS(cs);
  V3 k;
  k.Cross(cs.I, cs.J);
  if (cs.K.Dot(k) < 0.0) set.FlipPolysUV();
  set.RefreshBB();
}

// v held to [lo, hi]; a value that is not a number is taken as lo, so a
// typed NaN cannot reach the copies.
double Clamped(double v, double lo, double hi) {
  // Written as a negated test because NaN fails every comparison; v < lo would let it pass.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

bool Finite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const CSys<double>& c) { return Finite(c.I) && Finite(c.J) && Finite(c.K) && Finite(c.origin); }

// Gives a valid empty text whatever Text() returns for a string with no characters.
const char* TextOr(const DynamicString<char>& s) { return s.Count() > 0 ? s.Text() : ""; }

}  // namespace

constinit const FieldTable CloneObj::kFields{&GObj::kFields, kCloneObjFields};

CloneObj::CloneObj(Elements& e, BShapeLibrary* lib)
    : LwGObj(e), refs(e, VectorArray<Vec3<double>, double>(), IntLists()) {
  library = lib;
  // The tags must exist before IniObj can link them and before Src() and its siblings can find
  // their cells.
  AllocTagsOf(kFields);
}

CloneObj::~CloneObj() {
  areaObj.ResetObj();
  library.ResetObj();
}

// These accessors return null when the field is missing. The reading helpers above accept that, so
// callers can pass the result straight on.
CloneSrcOpt* CloneObj::Src() const { return ValueOf<CloneSrcOpt>(this, kSrc); }
CloneRailOpt* CloneObj::Rail() const { return ValueOf<CloneRailOpt>(this, kRail); }
CloneRandOpt* CloneObj::Rand() const { return ValueOf<CloneRandOpt>(this, kRand); }
CloneCollOpt* CloneObj::Coll() const { return ValueOf<CloneCollOpt>(this, kColl); }
int CloneObj::Boolean() const { return IntOf(this, kBoolean); }
int CloneObj::SrcType() const { return IntOf(Src(), kSrcType); }

// False without a tool. Write then sends nothing, and Draw stops after the base drawing.
bool CloneObj::ToolPhased() {
  BTool* t = ToolM();
  return t && t->IsPhased();
}

// -------------------------------------------------------------- cells

void CloneObj::IniObj() {
  GObj::IniObj();
  // Once connected, a field shares its setting with the options tree. A field with no counterpart
  // there is skipped, and Rail is not connected here.
  if (Tag* mine = TagOf(this, kSrc), *o = OptionTag("CloneSrc"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kRand), *o = OptionTag("CloneRand"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kColl), *o = OptionTag("CloneColl"); mine && o) mine->ConnectOptRecur(*o);
  if (Tag* mine = TagOf(this, kBoolean), *o = OptionTag("CloneBoolean"); mine && o) mine->ConnectOptRecur(*o);
  BTool* tool = ToolM();
  if (auto* cs = dynamic_cast<CsTool*>(tool))
    if (CsArea* area = cs->Area())
      if (Tag* b = TagOf(this, kBoolean)) area->SetPol(*b);
  // The button works directly on the source's axis tag, which CalcSrcSceneCSys turns into the
  // source frame. The group may be null, in which case no button is made.
  if (tool)
    if (Tag* axis = TagOf(Src(), kSrcAxis)) {
      ButGroup* g = tool->buttons.AddGrpM(BUTGRP_PARENT, CAGE_CXY0, CAGE_CXY1, Vec2<int>(0, -30));
      if (g) g->AddBut(new PAxisBut(*axis, 0, 0));
    }
}

void CloneObj::Refresh() {
  if (!IsDirty()) return;
  // Area cutting applies to geometry and not to instances, so the tool's area switch follows
  // IsPolys on each dirty refresh.
  if (auto* cs = dynamic_cast<CsTool*>(ToolM()))
    if (CsArea* area = cs->Area())
      if (Tag* enabled = TagOf(area, CsArea::kEnabled))
        if (int* p = enabled->IntM()) *p = IsPolys() ? 1 : 0;
  const auto clampDbl = [](HCell* cell, int index, double lo, double hi) {
    Tag* t = TagOf(cell, index);
    if (!t || !t->IsDirty()) return;
    // The tag is refreshed before it is clamped, so the limits act on the value the refresh leaves
    // behind. Clean tags are skipped.
    t->Refresh();
    if (auto* d = dynamic_cast<DblCell*>(t->GetM())) d->value = Clamped(d->value, lo, hi);
  };
  constexpr double kNoLimit = HUGE_VAL;
  clampDbl(Src(), kSrcScale, 0.0, kNoLimit);
  if (Tag* pos = TagOf(Rand(), kRandPos); pos && pos->IsDirty()) {
    pos->Refresh();
    if (auto* v = dynamic_cast<Vec3DCell*>(pos->GetM()))
      for (int a = 0; a < 3; ++a) v->value[a] = Clamped(v->value[a], 0.0, kNoLimit);
  }
  // AddClone turns a copy by up to this angle either way, so pi already covers the full circle.
  clampDbl(Rand(), kRandRot, 0.0, std::numbers::pi);
  clampDbl(Rand(), kRandScale, 0.0, kNoLimit);
  // Comes last so that the base refresh works with values already held to their limits.
  GObj::Refresh();
}

void CloneObj::ResetGeom() {
  // Drops the generated copies and the drawing aids. The area slabs and the scene object are not
  // cleared here; AllocClone looks after those.
  ResetRailCurs();
  refs.refs.Reset();
  refs.pnts.Reset();
  tickRays.Reset();
  extentPnts.Reset();
  GObj::ResetGeom();
}

// ------------------------------------------------------------ queries

Shape* CloneObj::CurrentShape() {
  // Returns the current shape only if the library, index, preset and shape all pass their tests.
  // Nothing is cached, so a new choice in the library counts from the next call.
  BShapeLibrary* lib = library.Obj();
  if (!lib || !lib->WrapCurrentIndex()) return nullptr;
  if (!lib->IsPresetValid(lib->CurrentIndex())) return nullptr;
  auto* s = dynamic_cast<Shape*>(lib->ShapeMP());
  return s && s->IsPresetValid() ? s : nullptr;
}

bool CloneObj::IsLib3D() {
  if (SrcType() != 1) return false;
  const BShapeLibrary* lib = library.Obj();
  const st_LIB_OPTIONS* r = lib ? lib->CurRecord() : nullptr;
  // IsLibType has to come before the lookup, since LibType is used as an index into libDesc.
  if (!r || !IsLibType(r->LibType) || libDesc[r->LibType].kind != 2) return false;
  return CurrentShape() != nullptr;
}

bool CloneObj::IsInst() { return IsLib3D() && IntOf(Src(), kSrcInstance) != 0; }

// Each test narrows the one before: an instance must be a library shape, and collision applies
// only to instances.
bool CloneObj::IsColl() { return IsInst() && IntOf(Coll(), kCollType) != 0; }

// Also checks that a scene object is set, which lets Draw use sceneObj without testing the pointer
// again.
bool CloneObj::IsSceneColl() { return IsColl() && IntOf(Coll(), kCollScene) == 1 && sceneObj.Obj() != nullptr; }

bool CloneObj::IsPolys() {
  const int type = SrcType();
  return type == 0 || (IsLib3D() && IntOf(Src(), kSrcInstance) == 0);
}

bool CloneObj::IsAreaPick() {
  // The source must be geometry that can be cut. What counts as a pick then depends on the tool: a
  // polygon pick on the work plane, or at least one zone. Any other tool gives false.
  if (SrcType() != 0 && !(IsLib3D() && IntOf(Src(), kSrcInstance) == 0)) return false;
  BTool* tool = ToolM();
  if (auto* cs = dynamic_cast<CsTool*>(tool)) {
    const Ucs* ucs = cs->WorkUcs();
    return ucs && ucs->IsPickPol();
  }
  if (auto* et = dynamic_cast<EditTool*>(tool)) return et->zones.count > 0;
  return false;
}

// -------------------------------------------------------- source data

void CloneObj::CalcSrcSceneCSys(CSys<double>& cs) const { cs = ViewFrame(IntOf(Src(), kSrcAxis)); }

bool CloneObj::CalcSceneSrcCloneDat(SrcCloneDat& dat) const {
  // With no incoming points there is no box to measure, so dat must not be used after a false
  // result.
  if (!elements || elements->inPnts.count == 0) return false;
  CalcSrcSceneCSys(dat.cs);
  dat.cs.CalcBoxWorldToCs(dat.box, elements->inPnts);
  dat.size = dat.box.max - dat.box.min;
  // Only size is scaled. The box stays in source units because AddClone takes the pivot from it
  // and applies the scale separately.
  const double scale = DblOf(Src(), kSrcScale, 1.0);
  if (scale != 1.0) dat.size = dat.size * scale;
  return true;
}

bool CloneObj::CalcLibSrcCloneDat(SrcCloneDat& dat) {
  Shape* shape = CurrentShape();
  if (!shape) return false;
  // Only size is filled in. The frame and box keep their former contents, and the library route
  // does not read them.
  dat.size = shape->size;
  const double scale = DblOf(Src(), kSrcScale, 1.0);
  if (scale != 1.0) dat.size = dat.size * scale;
  return true;
}

bool CloneObj::CalcSrcCloneDat(SrcCloneDat& dat) {
  switch (SrcType()) {
    case 0: return CalcSceneSrcCloneDat(dat);
    case 1: return CalcLibSrcCloneDat(dat);
    default: return false;
  }
}

bool CloneObj::CalcSrcPivot(Vec3<double>& pnt) const {
  SrcCloneDat dat;
  if (!CalcSceneSrcCloneDat(dat)) return false;
  // The pivot is a fraction of the box on each axis. A box from x = 2 to x = 6 with pivot 0.25
  // gives 2 + 4 * 0.25 = 3.
  const V3 local = dat.box.min + Mul(dat.box.max - dat.box.min, Vec3Of(Src(), kSrcPivot));
  dat.cs.CalcPntCsToWorld(pnt, local);
  return true;
}

// ---------------------------------------------------------- placement

void CloneObj::AllocClone(const GObj* scene, double) {
  // A null scene keeps the one from an earlier call.
  if (scene && scene != sceneObj.Obj()) sceneObj = scene;
  if (IsAreaPick()) {
    // The old slabs go first, because AllocArea can return early and would otherwise leave them
    // cutting new copies.
    areaObj.ResetObj();
    AllocArea(scene);
  }
}

void CloneObj::AllocArea(const GObj* scene) {
  // Builds one solid per pick list: the picked faces are copied into a set, turned into surfaces,
  // extruded by depth and split into polygons that the boolean can use.
  if (!scene || !scene->polys.Obj() || !elements) return;
  const Polys& from = *scene->polys;

  // The pick lists: the work plane's polygon pick, or the zones' picks.
  Container<Container<GeomPick<double>>> lists;
  BTool* tool = ToolM();
  if (auto* cs = dynamic_cast<CsTool*>(tool)) {
    const Ucs* ucs = cs->WorkUcs();
    if (ucs && ucs->IsPickPol() && ucs->pick->gpick.Obj()) {
      // The list owns its picks, so it receives a clone and the work plane keeps its own.
      Container<GeomPick<double>>* l = lists.AddEmptyM(1);
      l->items = MoveItemToCont(l->items, l->count, l->capacity, ucs->pick->gpick->Clone(), 1);
    }
  } else if (auto* et = dynamic_cast<EditTool*>(tool)) {
    for (int z = 0; z < et->zones.count; ++z)
      if (const Zone* zone = et->zones.items[z]) zone->ExportPicks(*lists.AddEmptyM(et->zones.count));
  }

  // The slab depth: twice the shape's height, or the source box's diagonal.
  const double scale = DblOf(Src(), kSrcScale, 1.0);
  // Stays 0 when there is no shape and no point, and every list is then skipped below. A shape 1.5
  // high at scale 2 gives 2 * 1.5 * 2 = 6.
  double depth = 0.0;
  if (SrcType() != 0) {
    if (Shape* shape = CurrentShape()) depth = 2.0 * shape->size.z * scale;
  } else if (elements->inPnts.count > 0) {
    BBox<double> box;
    box.Set(elements->inPnts.items, elements->inPnts.count);
    depth = (box.max - box.min).Len() * scale;
  }
  const int div = std::clamp(IntOf(Src(), kSrcNurbsDiv), kMinNurbsDiv, kMaxNurbsDiv);

  // Created before the lists are examined, so with no usable pick it exists but holds no volumes.
  areaObj = new GObj(*elements);
  for (int l = 0; l < lists.count; ++l) {
    const Container<GeomPick<double>>* picks = lists.items[l];
    if (!picks) continue;
    Polys set(*elements);
    // Maps point indices in the scene to indices in set, with -1 for a point not copied yet.
    // Shared corners stay shared: two quads with a common edge give six points, not eight.
    DynamicArray<int> table(from.pnts.pnt.count);
    for (int i = 0; i < table.count; ++i) table.items[i] = -1;
    for (int k = 0; k < picks->count; ++k) {
      const GeomPick<double>* pick = picks->items[k];
      if (!pick) continue;
      const int item = pick->ItemI();
      if (pick->IsPolPick()) {
        const Pol* src = item >= 0 && item < from.pols.count ? from.pols.items[item] : nullptr;
        // The table only covers from.pnts, so a polygon that refers to another point list cannot
        // be copied through it.
        if (!src || src->points != &from.pnts) continue;
        DynamicArray<int> idx;
        bool ok = true;
        for (int c = 0; c < src->corners.count && ok; ++c) {
          const int p = src->corners.items[c];
          ok = p >= 0 && p < table.count;
          if (!ok) break;
          if (table.items[p] == -1) table.items[p] = set.pnts.AddPoint(from.pnts.pnt.items[p], from.pnts.pnt.count);
          idx.Add(table.items[p], src->corners.count);
        }
        // One corner out of range drops the whole polygon. Points already copied for it stay in
        // the set unused.
        if (ok) set.AddPol(idx, picks->count);
      } else if (pick->IsESurfPick()) {
        const Surf<double>* src = item >= 0 && item < from.surfs.count ? from.surfs.items[item] : nullptr;
        if (!src) continue;
        Surf<double>* c = src->CloneNoPnt(set.pnts);
        if (!c) continue;
        // The cloned surface must be brought into line with set's points before it joins the set.
        c->RefreshNoPnt(set.pnts);
        set.surfs.items = MoveItemToCont(set.surfs.items, set.surfs.count, set.surfs.capacity, c, picks->count);
      }
    }
    // Picked polygons and surfaces are brought to one kind of surface, and the polygons are then
    // dropped so that only surfaces are extruded. The topology is rebuilt because the old tables
    // would refer to what was removed.
    set.ClearElem();
    set.PolysToFSurf(nullptr);
    set.NSurfToFSurf(1e-10);
    set.pols.Reset();
    set.uvMaps.Reset();
    set.ResetTopo();
    set.polTopo.AllocPntPolI();
    set.surfTopo.AllocPntSurfI();
    set.surfTopo.AllocEdges();
    // Skips sets without surfaces and depths too small to enclose a volume. The negated comparison
    // also catches a NaN depth.
    if (set.surfs.count == 0 || !(std::abs(depth) >= 1e-10)) continue;

    auto* slab = new CutEdgLeg(*elements);
    {
      // The remap and the selection serve only the extrusion; the block ends them before the slab
      // is changed further.
      Remap<double> remap(slab->pnts, set.pnts, 0);
      DynamicArray<int> sel;
      set.ExtrudeNurbs(*slab, remap, sel, ThicknessMode_Yes, depth);
    }
    slab->ResetTopo();
    slab->polTopo.AllocPntPolI();
    slab->surfTopo.AllocPntSurfI();
    slab->surfTopo.AllocEdges();
    // The surface topology has to exist for this step. Afterwards the surfaces are removed and the
    // topology is built again for the new polygons alone.
    slab->SurfToPolys(div);
    slab->ResetNurbs();
    slab->ResetTopo();
    slab->Reset2D();
    slab->polTopo.AllocPntPolI();
    for (int i = 0; i < slab->pols.count; ++i)
      if (Pol* p = slab->pols.items[i]) p->Alloc2d();
    if (slab->pols.count == 0) {
      // The slab has not been handed to volumes yet, so it must be deleted here.
      delete slab;
      continue;
    }
    slab->ReAllocEdgesMem();
    areaObj->volumes.MoveObject(slab, lists.count);
  }
}

// Keeps only the part of a copy that lies inside the area and adds it to polys. The set is changed
// in place, so callers pass a temporary one. Without an area nothing is added.
void CloneObj::AddAreaClipped(Polys& set, const CSys<double>& objCs, double tolerance) {
  GObj* area = areaObj.Obj();
  Polys* mine = polys.Obj();
  if (!area || !mine || !elements) return;
  const bool csTool = dynamic_cast<CsTool*>(ToolM()) != nullptr;
  // With a CsTool the copy is in the object's frame while the slabs were built from scene points.
  // The copy is moved out for the cut, and the remainder is moved back below.
  if (csTool) set.TransfRightCStoPlatfCS(objCs);
  set.RefreshBB();
  Polys kept(*elements);
  area->volumes.BooleanRT_UV(kept, nullptr, set, nullptr, RTBOOL_Intersect, tolerance);
  if (csTool) TransfPlatfCStoRightCS(kept, objCs);
  mine->AddPolysNurbsUV(kept, true, false, false);
}

// Adds one copy. A null cs means no target frame, a null scale means 1, and a null or disabled
// rand means no variation. The tolerance matters only for clipping, growth only for the list of
// instances.
void CloneObj::AddClone(const CSys<double>* cs, const Vec3<double>* scale, const SrcCloneDat& dat,
                        const CloneRandOpt* rand, double tolerance, int growth) {
  const CloneSrcOpt* src = Src();
  V3 p = Vec3Of(src, kSrcPivot);
  // On a bound axis the copy starts at the frame with its lower side, whatever pivot the user has
  // set.
  if (IsBoundX()) p.x = 0.0;
  if (IsBoundY()) p.y = 0.0;
  if (IsBoundZ()) p.z = 0.0;
  CSys<double> objCs;
  if (!CalcObjCSys(objCs)) return;
  // A frame or scale that is not finite would write points the host cannot
  // place: that copy is left out.
  if ((cs && !Finite(*cs)) || (scale && !Finite(*scale))) return;

  bool hasFrame = cs != nullptr;
  // Without a frame the default one is used, so that a random offset and turn still have axes to
  // work on.
  CSys<double> frame = cs ? *cs : CSys<double>();
  const bool randomise = rand && IntOf(rand, kRandEnabled) != 0;
  const double randScale = randomise ? DblOf(rand, kRandScale) : 0.0;
  if (randomise) {
    hasFrame = true;
    const V3 P = Vec3Of(rand, kRandPos);
    // All three draws are made even where a limit is 0. Each offset lies between -P and P: limit 2
    // and draw 0.75 give 2 * 2 * 0.75 - 2 = 1.
    const double u1 = Draw01(), u2 = Draw01(), u3 = Draw01();
    const double dx = 2.0 * P.x * u1 - P.x, dy = 2.0 * P.y * u2 - P.y, dz = 2.0 * P.z * u3 - P.z;
    // Along the axes as they stand before the turn.
    const V3 i = frame.I, j = frame.J, k = frame.K;
    if (dx != 0.0) frame.origin = frame.origin + i * dx;
    if (dy != 0.0) frame.origin = frame.origin + j * dy;
    if (dz != 0.0) frame.origin = frame.origin + k * dz;
    const double rot = DblOf(rand, kRandRot);
    if (rot != 0.0) frame.RotateCSys(2.0 * rot * Draw01() - rot);
  }
  // Null tells the placing code to leave out the step into a target frame.
  const CSys<double>* F = hasFrame ? &frame : nullptr;

  if (SrcType() != 0) {
    AddLibClone(F, scale, dat, randomise, randScale, p, objCs, tolerance, growth);
    return;
  }

  // Scene source.
  if (!elements || elements->inPnts.count == 0) return;
  CSys<double> srcCs;
  CalcSrcSceneCSys(srcCs);
  const V3 localPivot = dat.box.min + Mul(dat.box.max - dat.box.min, p);
  // Moving the frame's origin to the pivot makes the pivot zero in local coordinates. Scaling then
  // leaves it fixed, and it lands on the target's origin.
  srcCs.CalcPntCsToWorld(srcCs.origin, localPivot);
  V3 s = scale ? *scale : V3(1, 1, 1);
  const double srcScale = DblOf(src, kSrcScale, 1.0);
  if (srcScale != 1.0) s = s * srcScale;
  // One draw serves all three axes, so proportions hold. The factor runs from 1 - r to 1 + r: r =
  // 0.2 and draw 0.75 give 0.4 * 0.75 + 0.8 = 1.1.
  if (randomise) s = s * (2.0 * randScale * Draw01() + 1.0 - randScale);
  const bool scaled = !IsOne(s);
  const auto place = [&](const V3& world) {
    // World to source frame, then scale, then target frame. The order matters: a scale after the
    // turn would act along the wrong axes. Without F the result stays in source coordinates.
    V3 q;
    srcCs.CalcPntWorldToCs(q, world);
    if (scaled) q = Mul(q, s);
    if (F) F->CalcPntCsToWorld(q, q);
    return q;
  };

  // A reference only repeats whole elements, so a copy that is to be cut must first become real
  // geometry.
  if (IsAreaPick() && Boolean() != 0) {
    Polys set(*elements);
    set.AddFromElem(false, true, true, false);
    // New points: the copy must not move the source's vertices.
    for (int i = 0; i < set.pnts.pnt.count; ++i) {
      set.pnts.pnt.items[i].state = PntStateNew;
      set.pnts.pnt.items[i].link = -1;
    }
    MapPoints(set, place);
    AddAreaClipped(set, objCs, tolerance);
    return;
  }
  VectorArray<Vec3<double>, double> placed;
  // One placed point per incoming point, in the same order, because inElems is passed along
  // unchanged and refers to points by position.
  for (int i = 0; i < elements->inPnts.count; ++i) placed.Add(place(elements->inPnts.items[i]), elements->inPnts.count);
  refs.AddRefs(placed, elements->inElems);
}

void CloneObj::AddLibClone(const CSys<double>* F, const Vec3<double>* scale, const SrcCloneDat& dat, bool randomise,
                           double randScale, const Vec3<double>& p, const CSys<double>& objCs, double tolerance,
                           int growth) {
  Shape* shape = CurrentShape();
  Polys* mine = polys.Obj();
  if (!shape || !mine || !elements) return;
  V3 size = dat.size;
  if (scale) size = Mul(size, *scale);
  // The same range as for a scene source, 1 - r to 1 + r, again with one draw for all axes.
  if (randomise) size = size * (((randScale + 1.0) - (1.0 - randScale)) * Draw01() + (1.0 - randScale));

  if (IsInst()) {
    CSys<double> at;
    // Shifts the corner back so that the pivot sits on the frame's origin: size 4 and pivot 0.5
    // give -2. The frame then carries the shifted position along.
    at.origin = -Mul(p, size);
    if (F) F->CalcCSysCsToWorld(at);
    auto* inst = new ShpInst(at, size, nullptr, nullptr, shape->id.type, TextOr(shape->id.dir), TextOr(shape->id.file));
    const CloneCollOpt* coll = Coll();
    const int type = IntOf(coll, kCollType);
    if (type != 0) {
      inst->colType = type;
      inst->colScale = DblOf(coll, kCollRatio, 1.0);
      // Tests against instances already accepted, so an earlier copy keeps its place and the order
      // of the AddClone calls affects the result.
      if (IntOf(coll, kCollSelf) == 1) {
        for (int i = 0; i < mine->insts.count; ++i) {
          const ShpInst* other = mine->insts.items[i];
          if (other && inst->CalcCollision(*other)) {
            // The instance is not in the list yet, so a rejected one has to be deleted here.
            delete inst;
            return;
          }
        }
      }
      const GObj* scene = sceneObj.Obj();
      if (IntOf(coll, kCollScene) == 1 && scene && scene->polys.Obj()) {
        // Scene instances are compared outside the object's frame, so a separate copy is
        // transformed for the test. The instance that is kept stays in object coordinates.
        ShpInst world(*inst);
        if (CSysOwner() == 0) world.TransfCStoWorld(objCs);
        const Container<ShpInst>& theirs = scene->polys->insts;
        for (int i = 0; i < theirs.count; ++i) {
          const ShpInst* other = theirs.items[i];
          if (other && world.CalcCollision(*other)) {
            delete inst;
            return;
          }
        }
      }
    }
    // From here the list owns the instance. The growth step is held to at least 1.
    mine->insts.items = MoveItemToCont(mine->insts.items, mine->insts.count, mine->insts.capacity, inst,
                                       growth > 0 ? growth : 1);
    return;
  }

  // Library shapes hold their geometry in the unit box: the pivot fraction
  // goes to the origin and the box to the copy's size.
  const auto place = [&](const V3& q) {
    // With size 4 and pivot 0.5, the unit box's ends 0 and 1 go to -2 and 2.
    V3 r = Mul(q - p, size);
    if (F) F->CalcPntCsToWorld(r, r);
    return r;
  };
  if (const Curs* from = shape->CursMP(); from && from->curs.count > 0 && curs.pnts) {
    // All copies share one point list, so only points from this index on are moved; earlier copies
    // would otherwise be placed twice. Curves are added whole, even when an area cuts the
    // polygons.
    const int first = curs.pnts->pnt.count;
    curs.AddCurs(*curs.pnts, *from);
    for (int i = first; i < curs.pnts->pnt.count; ++i) curs.pnts->pnt.items[i].pos = place(curs.pnts->pnt.items[i].pos);
    curs.RefreshP();
  }
  if (const Polys* from = shape->PolysMP()) {
    // Works on a separate set so that neither the library's shape nor earlier copies are moved.
    Polys set(*elements);
    set.AddPolysNurbsUV(*from, true, true, false);
    MapPoints(set, place);
    if (IsAreaPick() && Boolean() != 0) {
      AddAreaClipped(set, objCs, tolerance);
    } else {
      mine->AddPolysNurbsUV(set, true, true, false);
    }
  }
}

// ---------------------------------------------------- drawing, writing

bool CloneObj::CalcVptBox(BBox2D<double>& box, const Viewport& vp) const {
  // Only the views numbered 0 to 5 and a scene source have such a box; otherwise box is left
  // untouched.
  if (static_cast<int>(vp.PAxis()) > 5 || SrcType() != 0) return false;
  SrcCloneDat dat;
  if (!CalcSceneSrcCloneDat(dat)) return false;
  const CSys<double>& v = vp.CSysC();
  V3 a, b;
  dat.cs.CalcPntCsToWorld(a, dat.box.min);
  dat.cs.CalcPntCsToWorld(b, dat.box.max);
  // Gives a point's coordinates along the view's axes. Two opposite corners are enough, because
  // the source frame and these views both run along the world axes.
  const auto in = [&](const V3& q) { return Vec2<double>((q - v.origin).Dot(v.I), (q - v.origin).Dot(v.J)); };
  box.Set2Pnt(in(a), in(b));
  box.isSet = true;
  return true;
}

void CloneObj::Draw(Viewport& vp, Scene& scene) {
  GObj::Draw(vp, scene);
  if (!ToolPhased()) return;
  if (SrcType() == 0 && elements && elements->inPnts.count > 0) {
    CSys<double> srcCs;
    CalcSrcSceneCSys(srcCs);
    BBox<double> box;
    srcCs.CalcBoxWorldToCs(box, elements->inPnts);
    vp.DRAW_CSYS_BOXCS(srcCs, box, 0);
    const V3 piv = Vec3Of(Src(), kSrcPivot);
    const V3 ext = box.max - box.min;
    // With a bound X, a line through the pivot's y and z spans the box instead of a cross, and the
    // axes are drawn at its middle.
    if (IsBoundX()) {
      const double y = box.min.y + ext.y * piv.y, z = box.min.z + ext.z * piv.z;
      V3 a, b;
      srcCs.CalcPntCsToWorld(a, V3(box.min.x, y, z));
      srcCs.CalcPntCsToWorld(b, V3(box.max.x, y, z));
      vp.DRAW_LINE(a, b, 1);
      srcCs.origin = (a + b) * 0.5;
    } else {
      V3 at;
      srcCs.CalcPntCsToWorld(at, box.min + Mul(ext, piv));
      vp.DRAW_CROSS(at, 6, srcCs, 1);
      srcCs.origin = at;
    }
    vp.DRAW_CSYS_XY(srcCs, 1, 100);
  }
  auto* cs = dynamic_cast<CsTool*>(ToolM());
  if (cs && (tickRays.count > 0 || extentPnts.count > 0)) {
    for (int i = 0; i < tickRays.count; ++i) vp.DRAW_RULER(tickRays.items[i].origin, tickRays.items[i].dir, 5, 1);
    const Ucs* ucs = cs->WorkUcs();
    const V3 k = ucs ? ucs->csys.K : V3(0, 0, 1);
    // The points come in pairs, the two ends of one extent; an odd last point is ignored.
    for (int i = 0; i + 1 < extentPnts.count; i += 2) {
      const V3 p0 = extentPnts.items[i], p1 = extentPnts.items[i + 1];
      V3 d = p1 - p0;
      // A pair of equal points has no direction, so no ruler can be set across it.
      if (!d.Normalize()) continue;
      V3 across;
      across.Cross(k, d);  // d x K
      vp.DRAW_RULER(p0, across, 5, 1);
      vp.DRAW_RULER(p1, across, 5, 1);
    }
  }
  if (const Polys* mine = polys.Obj())
    for (int i = 0; i < mine->insts.count; ++i)
      if (const ShpInst* inst = mine->insts.items[i]) vp.DRAW_INST_COL(*inst, 1);
  if (IsSceneColl()) {
    const GObj* scene = sceneObj.Obj();
    for (int i = 0; i < scene->polys->insts.count; ++i)
      if (const ShpInst* inst = scene->polys->insts.items[i]) vp.DRAW_INST_COL(*inst, 0);
  }
  // Slabs are shown under the same conditions that make AddClone cut with them.
  if (IsAreaPick() && Boolean() != 0 && areaObj.Obj()) {
    const CVolumes& v = areaObj->volumes;
    for (int o = 0; o < v.objects.count; ++o)
      if (const CutEdgLeg* slab = v.objects.items[o])
        for (int i = 0; i < slab->pols.count; ++i)
          if (const Pol* pol = slab->pols.items[i]) vp.DRAW_POLYGON(*pol, 1);
  }
}

void CloneObj::Write() {
  // Nothing reaches the host until the tool is phased and elements are present.
  if (!ToolPhased() || !elements) return;
  elements->WriteCurs(curs.curs, *curs.pnts, nullptr);
  if (Polys* mine = polys.Obj()) {
    elements->WritePolys(mine->pols, mine->uvMaps, nullptr);
    // A library copy may bring surfaces along; they are the user's geometry
    // as much as its polygons.
    if (mine->surfs.count > 0) elements->WriteSurfaces(mine->surfs, mine->pnts);
    for (int i = 0; i < mine->insts.count; ++i)
      if (ShpInst* inst = mine->insts.items[i]) elements->WriteShpInst(*inst);
  }
  // Scene copies that were not clipped go out here as references; clipped ones have already been
  // written with the polygons.
  refs.Write();
  GObj::Write();
}
