/*
 * Holds the common geometry of an object and answers for its boxes, coordinate systems and picked
 * edges. The constructors tie the groups to the object's own curves and allocate the field list;
 * polygons are created only when there are elements, so methods test polys before using it. Boxes
 * come from the elements, plane questions go to the construction-plane tool or the node, and
 * PickSeg turns a pick into the segment that the edge methods work on.
 */
#include "tools/framework/GObj.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Elements.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/objects/base/UVOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"

namespace {

constexpr FieldDesc kGObjFields[] = {
    SubField<UVOpt>("UV"),
};

}  // namespace

// Chained to the fields of Choice, so one allocation covers both. constinit has the table ready
// before any dynamic initialisation runs.
constinit const FieldTable GObj::kFields{&Choice::kFields, kGObjFields};

// Only derived objects are made by key.
ZARVO_CELL_NO_FACTORY(GObj)

GObj::GObj() {
  // The groups refer to this object's curves by address, which is why each constructor sets the
  // link anew.
  groups.set = &curs;
  AllocTagsOf(kFields);
}

GObj::GObj(Elements& e) : elements(&e) {
  polys = new Polys(e);
  groups.set = &curs;
  AllocTagsOf(kFields);
}

// The field list is allocated here too: without "UV" the defaults step would
// look for a field that is not there.
GObj::GObj(GObj& other, bool asNew) : elements(other.elements) {
  // The copy shares the other object's elements and copies its polygons. Curves, volumes and
  // groups are not taken over here.
  if (elements) {
    polys = new Polys(*elements);
    if (const Polys* src = other.polys.Obj()) polys.Obj()->Copy(*src, asNew);
  }
  groups.set = &curs;
  AllocTagsOf(kFields);
}

// Volumes, groups and polygons go before the curves they may point into.
GObj::~GObj() {
  volumes.FreeVolumes();
  groups.groups.Reset();
  polys = nullptr;
}

// Joins the centres of the object's box and its parent's box: spans of 0 to 2 and 4 to 6 on an
// axis give a line from 1 to 5. Without a node or a parent only the Choice part is drawn.
void GObj::Draw(Viewport& vp, Scene& scene) {
  Choice::Draw(vp, scene);
  Wrap* n = node.Obj();
  if (!n) return;
  SSlave<Wrap> ps = n->ParentSL();
  const Wrap* p = ps.Obj();
  if (!p) return;
  const BBox<double> a = n->BoxWorld(nullptr), b = p->BoxWorld(nullptr);
  // Dots every 10 pixels, smallest brush, colour 2.
  vp.DRAW_LINE_DOT_SCR((a.min + a.max) * 0.5, (b.min + b.max) * 0.5, 10, 0, 2);
}

void GObj::IniObj() { initialised = true; }

bool GObj::IsBuild() const { return true; }

bool GObj::IsModify() const { return false; }

bool GObj::IsLinkMe() const { return false; }

void GObj::Write() {}

void GObj::WriteModifier(Wrap&, double) {}

// CalcObjCSys and SyncPlatfCSys go on only for 0, so with this default both answer false until a
// derived class overrides it.
int GObj::CSysOwner() const { return 2; }

bool GObj::RefreshLinkToParent() { return false; }

void GObj::RefreshSetSuggest(bool) {}

namespace {

// The object's construction-plane tool, when its tool is one. The tool is
// the choice's own (IsTool, ToolM): the same one Mouse, Draw and Reset reach.
CsTool* CsToolOf(GObj& o) { return o.IsTool() ? dynamic_cast<CsTool*>(o.ToolM()) : nullptr; }

}  // namespace

// A missing tool answers false rather than being called through null.
bool GObj::CalcObjCSys(CSys<double>& cs) {
  if (CSysOwner() != 0) return false;
  CsTool* tool = CsToolOf(*this);
  return tool != nullptr && tool->CalcToolCSys(cs);
}

bool GObj::SyncPlatfCSys(const CSys<double>& cs, int mode) {
  if (CSysOwner() != 0) return false;
  CsTool* tool = CsToolOf(*this);
  // The scene that owns the object is its node's: an object outside the
  // build tree has none to store a plane with.
  Wrap* n = node.Obj();
  return tool != nullptr && tool->SyncPlatfCSys(cs, mode, n ? &n->SceneM() : nullptr);
}

// The parent's frame comes first; a node without parent falls back to its own platform frame, and
// an object without node to a fixed one with J along z and K along y.
CSys<double> GObj::ParentCSys() const {
  if (Wrap* n = node.Obj()) {
    SSlave<Wrap> p = n->ParentSL();
    if (const Wrap* pw = p.Obj()) return pw->CalcWrapCSys();
    return n->GetPlatfObjCSys();
  }
  CSys<double> cs;
  cs.J = Vec3<double>{0, 0, 1};
  cs.K = Vec3<double>{0, 1, 0};
  return cs;
}

namespace {

// The elements' output box when there is a valid one.
const BBox<double>* ValidOutBox(const Elements* e) {
  return e && e->IsOutBoxValid() ? e->OutBox() : nullptr;
}

}  // namespace

// Without a valid box the result shrinks to the frame's origin, so callers that ignore the false
// still get a defined box.
bool GObj::CalcOutBoxWorld(BBox<double>& box, const CSys<double>& cs) const {
  const BBox<double>* b = ValidOutBox(elements);
  if (!b) {
    box.Set2Pnt(cs.origin, cs.origin);
    return false;
  }
  StaticArray<Vec3<double>, 8, 8> c;
  // The bits of i choose the corner: i = 5 takes max x, min y and max z. All eight are needed,
  // because in a rotated frame any corner can be the outermost one.
  for (int i = 0; i < 8; ++i)
    c.items[i] = Vec3<double>{(i & 1) ? b->max.x : b->min.x, (i & 2) ? b->max.y : b->min.y,
                              (i & 4) ? b->max.z : b->min.z};
  cs.CalcBoxCsToWorld(box, c);
  box.isSet = true;
  return true;
}

bool GObj::CalcOutBoxLocal(BBox<double>& box) const {
  if (const BBox<double>* b = ValidOutBox(elements)) {
    box = *b;
    return true;
  }
  box.Set2Pnt(Vec3<double>{0, 0, 0}, Vec3<double>{0, 0, 0});
  return false;
}

bool GObj::Is2d() const {
  if (!IsToolCast<CsTool>()) return false;
  const auto* tool = dynamic_cast<const CsTool*>(Tool());
  return tool != nullptr && tool->TagInt(CsTool::kDepthType) == 0;
}

// Groups and curve points are not looked at, so an object holding only those counts as empty.
bool GObj::IsEmpty() const {
  if (curs.curs.count > 0 || volumes.objects.count > 0) return false;
  if (const Polys* p = polys.Obj())
    return p->pnts.pnt.count == 0 && p->pols.count == 0 && p->surfs.count == 0 && p->insts.count == 0;
  return true;
}

// Empties the containers but keeps the Polys object, the elements and the groups' link to curs, so
// the object can be filled again.
void GObj::ResetGeom() {
  GeomChanged();
  volumes.FreeVolumes();
  if (Polys* p = polys.Obj()) p->Reset();
  curs.curs.Reset();
  curs.pnts->pnt.Reset();
  curs.pnts->topo.Reset();
  curs.pnts->uv.Reset();
  groups.groups.Reset();
  groups.curveOfSeg.Reset();
}

void GObj::MoveToDataItems861() { AllocTagsOf(kFields); }

// Null when the slot is absent, is no Tag or holds another type. The const_cast lets a const
// object hand out options that can be changed.
UVOpt* GObj::UV() const {
  BTag* t = const_cast<BTag*>(TagAt(kUV));
  return t && t->IsTag() ? dynamic_cast<UVOpt*>(t->GetM()) : nullptr;
}

void GObj::UVDefault() {
  if (UVOpt* uv = UV()) uv->DefaultTags();
}

void GObj::Log(const char* text) {
  curs.Log(text);
  if (const Polys* p = polys.Obj()) p->Log(text);
}

// For a curve pick the item is the curve and the edge its segment; for a surface pick the item is
// the surface, Ih the loop and the edge a segment of it. Every index is checked, so a pick that no
// longer fits the geometry gives null.
const BaseSegment<double>* GObj::PickSeg(const GeomPick<double>& p) const {
  const int item = p.ItemI(), edg = p.EdgI();
  if (p.IsCurPick() && p.IsCurSegI()) {
    const Container<Cur>& c = curs.curs;
    if (item < 0 || item >= c.count || !c.items[item]) return nullptr;
    const Container<BaseSegment<double>>& segs = c.items[item]->segs;
    return edg >= 0 && edg < segs.count ? segs.items[edg] : nullptr;
  }
  if (p.IsESurfPick() && p.IsSurfEdgI()) {
    const Polys* ps = polys.Obj();
    if (!ps || item < 0 || item >= ps->surfs.count || !ps->surfs.items[item]) return nullptr;
    const Surf<double>& surf = *ps->surfs.items[item];
    const int ih = p.Ih();
    if (ih < 0 || ih >= surf.IhCount()) return nullptr;
    const Container<BaseSegment<double>>& loop = surf[ih];
    return edg >= 0 && edg < loop.count ? loop.items[edg] : nullptr;
  }
  return nullptr;
}

namespace {
// The same control points in the same or in reverse order.
bool SameSegPnts(const BaseSegment<double>& a, const BaseSegment<double>& b) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  // Both directions are tested in one pass, which ends when both have failed. Points P, Q, R
  // against R, Q, P fail forwards at the first step but match in reverse. The comparison is exact,
  // without tolerance.
  bool fwd = true, rev = true;
  for (int i = 0; i < n && (fwd || rev); ++i) {
    fwd = fwd && a.Pnt(i) == b.Pnt(i);
    rev = rev && a.Pnt(i) == b.Pnt(n - 1 - i);
  }
  return fwd || rev;
}
}  // namespace

// Curve picks are compared by index, surface edges by their points, so edges of two different
// surfaces are equal when their segments coincide in either direction.
bool GObj::IsEqualPickEdg(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (a.IsCurPick()) return a.IsEqualItemEdg(b);
  if (a.IsESurfPick() && b.IsESurfPick() && a.IsSurfEdgI() && b.IsSurfEdgI()) {
    const BaseSegment<double>* sa = PickSeg(a);
    const BaseSegment<double>* sb = PickSeg(b);
    return sa && sb && SameSegPnts(*sa, *sb);
  }
  return false;
}

void GObj::FlipEndSegPntI(GeomPick<double>& p) const {
  if (p.IsCurPick()) {
    if (!p.IsCurSegPntI()) return;
    if (const BaseSegment<double>* s = PickSeg(p)) s->CalcPickFlipEnd(p);
    return;
  }
  if (const Polys* ps = polys.Obj()) ps->FlipEndSegPntI(p);
}

// Unlike the flip, this does not ask for IsCurSegPntI first, though PickSeg must still find the
// segment. A pick that is neither on a curve nor on a surface stays as it is.
void GObj::AlignToEndSegPntI(GeomPick<double>& p) const {
  if (p.IsCurPick()) {
    if (const BaseSegment<double>* s = PickSeg(p)) s->CalcPickAlignToEnd(p);
    return;
  }
  if (p.IsESurfPick())
    if (const Polys* ps = polys.Obj()) ps->AlignToEndSegPntI(p);
}
