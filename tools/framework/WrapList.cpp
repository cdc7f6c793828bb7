// The build tree's list operations: the build and modifier closure and the
// scene commands that act on a list of nodes.

#include "tools/framework/GObj.h"
#include "tools/framework/Wrap.h"

namespace {

// Observers of one node share its master's block, so comparing block pointers finds the node
// whichever observer the list holds.
bool Contains(const Container<SSlave<Wrap>>& list, const Wrap& w) {
  const SMasterBlock* b = w.ThisSLC()->Block();
  for (int i = 0; i < list.count; ++i)
    if (list.items[i] && list.items[i]->Block() == b) return true;
  return false;
}

// Adds a new observer without looking for duplicates; callers that need unique entries ask
// Contains first.
void Append(Container<SSlave<Wrap>>& list, Wrap& w) {
  auto* s = new SSlave<Wrap>;
  *s = &w;
  list.items = MoveItemToCont(list.items, list.count, list.capacity, s, 8);
}

// The node's object, when it holds one that is alive.
const GObj* ObjOf(const Wrap& w) { return w.Kind() == Wrap::kKindGObj || w.Kind() == Wrap::kKindGObjChild ? w.GObjP() : nullptr; }

Wrap* At(const Container<SSlave<Wrap>>& list, int i) { return list.items[i] ? list.items[i]->Obj() : nullptr; }

}  // namespace

// Works in three passes: sort the input, add the parents of modifiers, then walk down from the
// builds. Entries already in builds or modifiers on entry are kept and take part in the later
// passes.
void Wrap::CalcIncidBuildModif(Container<SSlave<Wrap>>& builds, Container<SSlave<Wrap>>& modifiers,
                               Container<SSlave<Wrap>>& input) {
  for (int i = 0; i < input.count; ++i) {
    Wrap* w = At(input, i);
    const GObj* o = w ? ObjOf(*w) : nullptr;
    if (!o) continue;
    if (o->IsBuild() && !Contains(builds, *w)) Append(builds, *w);
    if (o->IsModify() && !Contains(modifiers, *w)) Append(modifiers, *w);
  }
  // Modifiers added by the last pass need no such step, since they are found as children of a node
  // already in builds.
  for (int i = 0; i < modifiers.count; ++i) {
    Wrap* w = At(modifiers, i);
    if (!w) continue;
    SSlave<Wrap> ps = w->ParentSL();
    Wrap* p = ps.Obj();
    const GObj* po = p ? ObjOf(*p) : nullptr;
    if (po && po->IsBuild() && !Contains(builds, *p)) Append(builds, *p);
  }
  // builds grows while it is walked: the closure reaches grandchildren.
  for (int i = 0; i < builds.count; ++i) {
    Wrap* w = At(builds, i);
    if (!w) continue;
    Container<SSlave<Wrap>> children = w->ChildrenSL();
    // Only a child that builds has its own children visited. If A builds, its child M only
    // modifies and B sits below M, then M joins modifiers but B is not reached through it.
    // Contains keeps a node from being added twice, so the growing walk ends.
    for (int k = 0; k < children.count; ++k) {
      Wrap* c = At(children, k);
      const GObj* co = c ? ObjOf(*c) : nullptr;
      if (!co) continue;
      if (co->IsBuild() && !Contains(builds, *c)) Append(builds, *c);
      if (co->IsModify() && !Contains(modifiers, *c)) Append(modifiers, *c);
    }
  }
}

void Wrap::CleanupModifiers(Container<SSlave<Wrap>>& wraps) {
  for (int i = 0; i < wraps.count; ++i) {
    Wrap* w = At(wraps, i);
    if (!w || w->IsParent()) continue;
    if (const GObj* o = ObjOf(*w)) (void)o->IsBuild();
  }
}

SSlave<Wrap> Wrap::CollapseToZarvo(Container<SSlave<Wrap>>& wraps) {
  Container<SSlave<Wrap>> objs, others;
  for (int i = 0; i < wraps.count; ++i) {
    Wrap* w = At(wraps, i);
    if (!w) continue;
    // The closure ignores nodes of other kinds, so they are kept in a separate list to be cloned
    // below.
    if (w->Kind() == kKindGObj || w->Kind() == kKindGObjChild)
      Append(objs, *w);
    else if (w->Kind() != kKindNone)
      Append(others, *w);
  }
  Container<SSlave<Wrap>> builds, modifiers;
  // Only builds is read afterwards: a node that modifies without building is not collapsed itself.
  CalcIncidBuildModif(builds, modifiers, objs);
  SSlave<Wrap> last;
  for (int i = 0; i < builds.count; ++i) {
    Wrap* w = At(builds, i);
    if (!w) continue;
    // A raw-mesh node is already what the collapse makes: it is rebuilt in
    // place from its own output, never cloned.
    if (w->Kind() == kKindGObjChild) {
      GObj* o = w->GObjM();
      // The output has to become the input first, because the rebuild reads its polygons from the
      // input elements and then detaches them.
      if (o && o->elements) GObj::QuadOutToIn(*o->elements);
      w->AllocZarvoObjMeshFromInElem();
      // A rebuilt node does not count as made, so a selection of raw-mesh nodes alone gives an
      // empty answer and selects nothing.
      continue;
    }
    last = w->CloneZarvoObj(0);
  }
  // These come after the builds, so with one plain build and one host object the clone of the host
  // object is the last.
  for (int i = 0; i < others.count; ++i)
    if (Wrap* w = At(others, i)) last = w->CloneZarvoObj(0);
  if (Wrap* made = last.Obj()) made->SelectNodeInScene();
  return last;
}

// The list goes in unsplit, as the closure drops nodes without a live object of kind 3 or 4.
// Raw-mesh builds are cloned here like the others, unlike in CollapseToZarvo.
void Wrap::ConvertToMesh(Container<SSlave<Wrap>>& wraps) {
  Container<SSlave<Wrap>> builds, modifiers;
  CalcIncidBuildModif(builds, modifiers, wraps);
  SSlave<Wrap> last;
  for (int i = 0; i < builds.count; ++i)
    if (Wrap* w = At(builds, i)) last = w->ClonePlatfMesh(0);
  if (Wrap* made = last.Obj()) made->SelectNodeInScene();
}
