/*
 * Keeps the wraps of the scene's objects and leads the focus through its life: set, begin a
 * choice, end it, reset. Two lists own the wraps, while the full list and the selection hold
 * observers that can go dead, so these are swept or tested before use. A change of focus first
 * ends the running choice, then syncs the lists according to whether the key inherits from GObj or
 * Util. Snapping gathers the wraps near the event and lets their objects add to the event's snap
 * result.
 */
#include "tools/framework/Scene.h"

#include "cells/CellRegistry.h"
#include "foundation/math/BBubble.h"
#include "foundation/platform/SysIO.h"
#include "host/LwSysIO.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BUndo.h"
#include "tools/framework/Choice.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Util.h"
#include "tools/framework/WrapBuff.h"

namespace {

// Drops the empty and dead observers of a list, the last moved into each
// gap.
void ShrinkDead(Container<SSlave<Wrap>>& list, bool dropInvalid) {
  // Runs downward because DeleteFast fills the gap with the last entry, which this order has
  // already checked. With four entries and entry 1 dead, entry 3 moves into slot 1 and needs no
  // second look.
  for (int i = list.count - 1; i >= 0; --i) {
    const SSlave<Wrap>* s = list.items[i];
    const Wrap* w = s ? s->Obj() : nullptr;
    if (!w || (dropInvalid && !w->IsValid())) list.DeleteFast(i);
  }
}

void AddObserver(Container<SSlave<Wrap>>& list, Wrap* w, int step) {
  auto* s = new SSlave<Wrap>();
  *s = w;
  list.items = MoveItemToCont(list.items, list.count, list.capacity, s, step);
}

}  // namespace

ZARVO_CELL_NO_FACTORY(Scene)

Scene::Scene() = default;

Scene::~Scene() {
  // Reverse order of the members: lists, work planes, viewport, event and
  // focus go with the members themselves; the wraps are dropped first so
  // that nothing they hold outlives the scene they point at.
  selWraps.Reset();
  allWraps.Reset();
  platfWraps.Reset();
  gobjWraps.Reset();
}

SSlave<Cell> Scene::Processing(const Cell&) { return SSlave<Cell>(); }

void Scene::SyncAll() {
  // Owners are pruned before the observers: a wrap dropped here or in the next step leaves a dead
  // observer, which the sweep of allWraps then removes. Object wraps go only when invalid,
  // platfWraps entirely.
  for (int i = gobjWraps.count - 1; i >= 0; --i)
    if (!gobjWraps.items[i] || !gobjWraps.items[i]->IsValid()) gobjWraps.DeleteFast(i);
  platfWraps.Reset();
  ShrinkDead(allWraps, false);
  ++stats.allSyncs;
}

void Scene::SyncSel() {
  selWraps.Reset();
  ++stats.selSyncs;
}

Ucs* Scene::PrevUcsDefer() { return prevUcs.ObjDefer(); }

void Scene::StoreUcs(const Ucs& ucs) {
  if (Ucs* stored = prevUcs.Obj()) {
    // Assigning into the stored system keeps the same object for whoever already points at it; the
    // test skips copying it onto itself.
    if (stored != &ucs) *stored = ucs;
  } else {
    prevUcs = new Ucs(ucs);
  }
}

SSlave<Wrap> Scene::MoveWrap(Wrap* wrap, int step) {
  // The scene takes over the wrap, and the caller gets only an observer. A null wrap changes no
  // list and gives an empty observer.
  if (!wrap) return SSlave<Wrap>();
  Container<Wrap>& list =
      wrap->Kind() == Wrap::kKindGObj || wrap->Kind() == Wrap::kKindGObjChild ? gobjWraps : platfWraps;
  list.items = MoveItemToCont(list.items, list.count, list.capacity, wrap, step);
  AddObserver(allWraps, wrap, step);
  SSlave<Wrap> s;
  s = wrap;
  return s;
}

SSlave<Wrap> Scene::CalcSelObj() {
  // After this sweep the first entry, if there is one, is live and valid, so it can be returned
  // without a test.
  ShrinkDead(selWraps, true);
  return selWraps.count > 0 ? *selWraps.items[0] : SSlave<Wrap>();
}

// ------------------------------------------------------ focus and choice

void Scene::ReAllocFocus(unsigned long long key) {
  // Refocusing in quick succession (within 0.1 s of the previous reset)
  // skips the full sync.
  const double last = focusResetTime;
  // The previous reset time had to be read before this call, which overwrites it. A refocus 0.05 s
  // after the last reset skips SyncAll for a GObj key but not for a Util key; the selection is
  // cleared in both cases.
  ResetFocus();
  focus = new Focus(key);
  if (IsInheritedKey(key, GObj::kCellSKey)) {
    if (SysIO::Ticks() - last > 0.1) SyncAll();
    SyncSel();
  } else if (IsInheritedKey(key, Util::kCellSKey)) {
    SyncAll();
    SyncSel();
  }
}

bool Scene::IsFocusInherited(unsigned long long key) const {
  return focus.Obj() && IsInheritedKey(focus->key, key);
}

void Scene::ResetFocus() {
  // The choice must end while the focus still exists, since EndChoice reads both the key and the
  // choice from it.
  if (focus.Obj() && focus->choice.Obj()) EndChoice();
  focus.ResetObj();
  focusResetTime = SysIO::Ticks();
}

SSlave<Wrap> Scene::FocusWrap() const {
  const Choice* ch = focus.Obj() ? focus->choice.Obj() : nullptr;
  // A missing choice and one that is no GObj both come out null here, so only an object in focus
  // can have a wrap, found by comparing object pointers.
  const auto* obj = dynamic_cast<const GObj*>(ch);
  if (!obj) return SSlave<Wrap>();
  for (int i = 0; i < allWraps.count; ++i) {
    Wrap* w = allWraps.items[i] ? allWraps.items[i]->Obj() : nullptr;
    if (w && w->GObjC() == obj) {
      SSlave<Wrap> s;
      s = w;
      return s;
    }
  }
  return SSlave<Wrap>();
}

void Scene::BeginChoice(int mode, SSlave<Choice> choice) {
  // Counted even when there is no focus and the method returns early.
  ++focusChoiceCount;
  // A new run of a utility may tell its errors again.
  sys.ObjDefer()->messageShown = false;
  if (!focus.Obj()) return;
  if (IsFocusInherited(Util::kCellSKey)) {
    SyncAll();
    SyncSel();
    for (int i = 0; i < selWraps.count; ++i) {
      Wrap* w = selWraps.items[i] ? selWraps.items[i]->Obj() : nullptr;
      if (w && w->IsValid()) w->Buff().SetDownCSys(w->CalcWrapCSys());
    }
  }
  focus->Refresh(mode, choice, *this);
  Choice* ch = choice.Obj();
  if (ch && ch->IsTool()) {
    auto* obj = dynamic_cast<GObj*>(ch);
    // A GObj tool nested under a parent is left as it is; any other tool gets the setting.
    if (!obj || !obj->parent.Obj()) ch->SetSetSuggest(2);
  }
}

void Scene::EndChoice() {
  if (!focus.Obj()) return;
  Choice* ch = focus->choice.Obj();
  if (IsFocusInherited(GObj::kCellSKey)) {
    // A tool's work plane is stored by the tool itself when it ends (the
    // tool base); here the object's buffer goes.
    SSlave<Wrap> own = FocusWrap();
    // Has to happen before the choice is cleared below, because FocusWrap finds the wrap through
    // that choice.
    if (Wrap* w = own.Obj()) w->Buff().ResetWrapBuff();
    SyncSel();
  } else if (IsFocusInherited(Util::kCellSKey)) {
    if (auto* u = dynamic_cast<Util*>(ch)) u->ResetObj();
    for (int i = 0; i < selWraps.count; ++i)
      if (Wrap* w = selWraps.items[i] ? selWraps.items[i]->Obj() : nullptr) w->Buff().ResetWrapBuff();
  }
  // With the choice emptied, a following ResetFocus sees nothing running and doesn't end it a
  // second time.
  focus->choice = SSlave<Choice>();
  focus->suggested = SSlave<Wrap>();
}

void Scene::Modify() {
  Choice* ch = focus.Obj() ? focus->choice.Obj() : nullptr;
  if (auto* u = dynamic_cast<Util*>(ch)) u->Modify(*this);
}

void Scene::RefreshAfterUndo() {
  SyncAll();
  SyncSel();
}

void Scene::Draw(Viewport& vp) {
  if (focus.Obj()) focus->Draw(vp, *this);
  event.Draw(vp);
  stats.Draw(vp, *this);
}

void Scene::CalcBB(Container<SSlave<Wrap>>& out, double distance) {
  // Leaves only observers with a live wrap, so the loop can use the pointer untested. Invalid but
  // live wraps stay in.
  ShrinkDead(allWraps, false);
  const SSlave<Wrap> own = FocusWrap();
  const bool freeView = IsFreeAxis(event.PAxis());
  for (int i = 0; i < allWraps.count; ++i) {
    Wrap* w = allWraps.items[i]->Obj();
    // The wrap of the object in focus is left out, so that object isn't offered as its own snap
    // target.
    if (w->Kind() == Wrap::kKindNone || w == own.Obj()) continue;
    const BBox<double> box = w->BoxWorld(nullptr);
    if (!box.isSet) continue;
    bool hit;
    if (freeView) {
      BBubble<double> b;
      b.SetBox(box, event.PAxis());
      // The bubble test takes the squared distance, the box test below the plain one.
      hit = event.IsIntersectBubble(b, distance * distance);
    } else {
      hit = event.IsIntersectBox(box, distance);
    }
    if (hit) AddObserver(out, w, 4);
  }
}

void Scene::CalcSceneSnap(const Ucs& ucs, const SSlave<Hnd>& hnd) {
  // The old snap must go before anything new is collected, and the output is refreshed last, once
  // objects, edges and the work plane have all contributed.
  event.ResetSnap();
  event.SnapConstrain(hnd, ucs);
  const SnapOpt& opt = BEvent::SnapOptC();
  // Turns a reach in pixels into a length: 10 pixels of size 0.02 give 0.2, so the reach on screen
  // stays the same when zooming.
  const double distance = event.PixSize() * opt.SnapPix();
  Container<SSlave<Wrap>> near;
  CalcBB(near, distance);
  const f_SnapMask mask = opt.CalcSnapMask();
  for (int i = 0; i < near.count; ++i)
    if (Wrap* w = near.items[i]->Obj())
      if (const GObj* o = w->GObjC()) o->CalcNearSnap(event, hnd, *near.items[i], mask);
  event.SnapGeomEdg(hnd, ucs);
  event.SnapUcs(hnd, ucs);
  event.RefreshSnapOut();
}

SSlave<Wrap> Scene::CalcPickObj() { return SSlave<Wrap>(); }

void Scene::CalcStatsTexts(Container<DynamicString<char>>& out) const {
  // The owning lists are written first, then the observers, so names repeat: a valid object wrap
  // that is also selected appears three times. A dead observer shows as "empty SL", while a live
  // but invalid wrap adds nothing.
  const Container<SSlave<Wrap>>* lists[] = {&allWraps, &selWraps};
  for (const Container<Wrap>* owned : {&gobjWraps, &platfWraps})
    for (int i = 0; i < owned->count; ++i) {
      const Wrap* w = owned->items[i];
      if (w && w->IsValid()) out.items = MoveItemToCont(out.items, out.count, out.capacity,
                                                         new DynamicString<char>(w->Name()), 4);
    }
  for (const Container<SSlave<Wrap>>* list : lists)
    for (int i = 0; i < list->count; ++i) {
      const Wrap* w = list->items[i] ? list->items[i]->Obj() : nullptr;
      if (!w) {
        out.items = MoveItemToCont(out.items, out.count, out.capacity, new DynamicString<char>("empty SL"), 4);
      } else if (w->IsValid()) {
        out.items = MoveItemToCont(out.items, out.count, out.capacity, new DynamicString<char>(w->Name()), 4);
      }
    }
}
