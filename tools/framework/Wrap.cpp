/*
 * Implements the node for a host that keeps no node tree: tree queries give empty answers, and the
 * setters and host mesh calls do nothing. Attach, detach and delete check validity and then only
 * notify the undo hooks of the node's scene. Reconnect is composed of the virtual calls, so it
 * moves nodes only where a derived class overrides them. The object is merely observed and can
 * vanish at any time, which is why the accessors ask gobj again on each call.
 */
#include "tools/framework/Wrap.h"

#include "cells/Crc64.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Scene.h"
#include "tools/framework/WrapBuff.h"

Wrap::Wrap(Scene& s, int k) : master(this), scene(&s), kind(k) { buff = new WrapBuff(*this); }

namespace {

constexpr unsigned long long kZarvoObjKey = Crc64Const("ZarvoObj");

int KindOf(const SSlave<GObj>& obj) {
  const GObj* o = obj.Obj();
  if (!o) return Wrap::kKindNone;
  return o->CellSKey() == kZarvoObjKey ? Wrap::kKindGObjChild : Wrap::kKindGObj;
}

}  // namespace

// A negative k asks for the kind to be derived from the object; zero or more is taken as given, so
// k = 4 makes a kind 4 node whatever the object's class is.
Wrap::Wrap(Scene& s, const SSlave<GObj>& obj, int k) : master(this), scene(&s), kind(-1), gobj(obj) {
  buff = new WrapBuff(*this);
  kind = k >= 0 ? k : KindOf(obj);
  // Wrapping an object that already has a node redirects its link to this one.
  if (GObj* o = gobj.Obj()) o->node = this;
}

Wrap::~Wrap() = default;

bool Wrap::IsValid() const { return gobj.Obj() != nullptr; }

bool Wrap::IsGObj() const { return gobj.Obj() != nullptr; }

GObj* Wrap::GObjM() { return gobj.Obj(); }

const GObj* Wrap::GObjC() const { return gobj.Obj(); }

GObj* Wrap::GObjP() const { return gobj.Obj(); }

bool Wrap::IsParent() const { return false; }

SSlave<Wrap> Wrap::ParentSL() const { return SSlave<Wrap>(); }

const char* Wrap::Name() const { return ""; }

BBox<double> Wrap::BoxWorld(const CSys<double>*) const { return BBox<double>(); }

CSys<double> Wrap::GetPlatfObjCSys() const { return CSys<double>(); }

Container<SSlave<Wrap>> Wrap::ChildrenSL() const { return Container<SSlave<Wrap>>(); }

bool Wrap::IsEqual(Wrap&) const { return false; }

bool Wrap::IsHidden() const { return false; }

bool Wrap::AttachChild(Wrap& child) {
  // Both nodes are checked before the first note, so a refused attach leaves nothing with the undo
  // hooks.
  if (!IsValid() || !child.IsValid()) return false;
  BUndo& undo = scene->UndoM();
  undo.WrapNodeWillBeModified(*this);
  undo.WrapNodeWillBeModified(child);
  return true;
}

bool Wrap::DetachFromParent() {
  // IsParent is false in this class, so the notes below are reached only through a subclass that
  // overrides it.
  if (!IsParent() || !IsValid()) return false;
  BUndo& undo = scene->UndoM();
  undo.WrapNodeWillBeModified(*this);
  SSlave<Wrap> parent = ParentSL();
  if (Wrap* p = parent.Obj()) undo.WrapNodeWillBeModified(*p);
  return true;
}

SSlave<Wrap> Wrap::ClonePlatfNode(int) { return SSlave<Wrap>(); }

bool Wrap::ImportPlatfMeshFromElemOut(Elements&) { return true; }

bool Wrap::DeleteNode(SSlave<Wrap> node) {
  Wrap* w = node.Obj();
  if (!w || !w->IsValid()) return false;
  // The method is static, so the hooks come from the scene of the node being deleted.
  w->scene->UndoM().WrapWillBeDeleted(*w);
  return true;
}

void Wrap::Reconnect(Wrap& old, Wrap& /*other*/) {
  if (!IsValid() || !old.IsValid()) return;
  // Each placement is read before the attach and written back after it,
  // so the attached node keeps its place in the world.
  SSlave<Wrap> parent = old.ParentSL();
  if (Wrap* p = parent.Obj()) {
    const CSys<double> cs = GetPlatfObjCSys();
    p->AttachChild(*this);
    SetPlatfObjCSys(cs, false);
  }
  Container<SSlave<Wrap>> children = old.ChildrenSL();
  for (int i = 0; i < children.count; ++i) {
    // An empty slot and an observer whose node is gone are both skipped.
    Wrap* c = children.items[i] ? children.items[i]->Obj() : nullptr;
    if (!c) continue;
    const CSys<double> cs = c->GetPlatfObjCSys();
    AttachChild(*c);
    c->SetPlatfObjCSys(cs, false);
  }
}

SSlave<Wrap> Wrap::CloneZarvoObj(int) {
  (void)Name();
  return SSlave<Wrap>();
}

SSlave<Wrap> Wrap::ClonePlatfMesh(int) {
  (void)Name();
  (void)GObjM();
  return SSlave<Wrap>();
}

void Wrap::DirtyPlatfObj() {}

void Wrap::SetNodeName(const DynamicString<char>&) {}

void Wrap::SetPlatfObjCSys(const CSys<double>&, bool) {}

void Wrap::CopyMaterials(Wrap&) {}

void Wrap::SelectNodeInScene() {}

void Wrap::ExportPlatfMeshToElemIn(Elements&) {}
