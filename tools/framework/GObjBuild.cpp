// GObj's build steps: writing the object's geometry into its elements and
// letting modifiers change the output of the node they sit under.

#include <algorithm>

#include "geometry/mesh/Elements.h"
#include "geometry/mesh/QuadElem.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Wrap.h"

namespace {

// A ten-thousandth of the output box's diagonal, never below 1e-10: small
// against the geometry the modifier works on, whatever its scale.
double BuildTol(const Elements& e) {
  double tol = 1e-10;
  if (e.IsOutBoxValid())
    if (const BBox<double>* b = e.OutBox()) tol = std::max(tol, (b->max - b->min).Len() / 10000.0);
  return tol;
}

}  // namespace

void GObj::QuadOutToIn(Elements& e) {
  if (auto* q = dynamic_cast<QuadElem*>(&e)) q->QuadElemOutToIn();
}

bool GObj::BuildModifier(Wrap& target, double tol) {
  Refresh();
  if (IsEmpty()) return false;
  if (target.Kind() != Wrap::kKindGObj && target.Kind() != Wrap::kKindGObjChild) return false;
  // The target's object may be gone while its node still stands.
  GObj* obj = target.GObjM();
  if (!obj || !obj->elements) return false;
  Elements& e = *obj->elements;
  e.BuildBegin(target);
  WriteModifier(target, tol);
  e.BuildEnd();
  e.WriteMat(target);
  return true;
}

bool GObj::Build() {
  Wrap* n = node.Obj();
  if (!initialised || !n || !elements) return false;
  if (IsDirty()) Refresh();
  if (IsDirty()) return false;
  if (IsBuild() && !IsEmpty()) {
    modifier = SSlave<GObj>();
    elements->ResetIn();
    elements->BuildBegin(*n);
    Write();
    elements->BuildEnd();
    elements->WriteMat(*n);
    const double tol = BuildTol(*elements);
    Container<SSlave<Wrap>> kids = n->ChildrenSL();
    for (int i = 0; i < kids.count; ++i) {
      Wrap* c = kids.items[i] ? kids.items[i]->Obj() : nullptr;
      GObj* co = c ? c->GObjM() : nullptr;
      if (!co) continue;
      if (co->IsModify()) {
        QuadOutToIn(*elements);
        co->BuildModifier(*n, tol);
        if (modifier.Obj() != co) modifier = co;
      }
      if (co->IsBuild()) {
        c->DirtyPlatfObj();
        co->Dirty();
      }
    }
  } else {
    elements->Reset(true);
  }
  if (!IsModify()) return true;
  SSlave<Wrap> ps = n->ParentSL();
  Wrap* p = ps.Obj();
  GObj* po = p && p->IsValid() ? p->GObjM() : nullptr;
  if (!po) return true;
  Container<SSlave<Wrap>> sibs = p->ChildrenSL();
  GObj* last = nullptr;
  for (int i = sibs.count - 1; i >= 0 && !last; --i) {
    Wrap* s = sibs.items[i] ? sibs.items[i]->Obj() : nullptr;
    GObj* so = s ? s->GObjM() : nullptr;
    if (so && so->IsModify()) last = so;
  }
  if (last == this) {
    if (!IsEmpty() && po->elements) {
      if (po->modifier.Obj() != this) {
        QuadOutToIn(*po->elements);
        po->modifier = this;
      }
      BuildModifier(*p, BuildTol(*po->elements));
    }
  } else if (last) {
    po->Dirty();
  }
  p->DirtyPlatfObj();
  return true;
}
