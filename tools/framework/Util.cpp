/*
 * Supplies the shared base of utilities: steps that do nothing until overridden, the common edit
 * mode, and a table of clone nodes. IsUcsPol and ActiveWrap look for the work plane through ToolM,
 * which gives null at this level, so they find one only in a subclass whose ToolM returns a
 * CsTool.
 */
#include "tools/framework/Util.h"

#include "cells/Tag.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Wrap.h"
#include "tools/snap/Ucs.h"

ZARVO_CELL_NO_FACTORY(Util)

Util::Util() { AllocTags(); }

Util::~Util() {
  clones.Reset();
  scene = SSlave<Scene>();
}

void Util::Reset() {
  Choice::Reset();
  clones.Reset();
}

void Util::Draw(Viewport&, Scene&) {}

void Util::Refresh() {
  if (!IsDirty()) return;
  HCell::Refresh();
}

void Util::IniUtil() {}

void Util::IniScene(SSlave<Scene> s) {
  if (scene.Obj() == s.Obj()) return;
  scene = s;
}

void Util::Modify(Scene&) {}

void Util::Modify(Wrap&, int, Scene&) {}

void Util::ResetObj() {}

int Util::UtilMode() const {
  if (!g_opt.Obj()) return kUtilModeNode;
  const int i = g_opt->FindTag("UtilMode");
  const BTag* t = g_opt->TagAt(i);
  // Missing options and an entry that is not a Tag both fall back to node mode.
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : kUtilModeNode;
}

bool Util::IsUcsPol() const {
  if (!SnapOpt::Current().IsUcs()) return false;
  // ToolM is not const; the cast only serves the lookup, and nothing is changed through it here.
  auto* self = const_cast<Util*>(this);
  auto* tool = dynamic_cast<CsTool*>(self->ToolM());
  const Ucs* ucs = tool ? tool->WorkUcs() : nullptr;
  return ucs && ucs->IsPickPol();
}

SSlave<Wrap> Util::ActiveWrap() {
  SSlave<Scene> hold = scene;
  Scene* s = hold.Obj();
  if (s && s->selWraps.count == 0 && IsUcsPol()) {
    auto* tool = dynamic_cast<CsTool*>(ToolM());
    if (const Ucs* ucs = tool ? tool->WorkUcs() : nullptr) return ucs->pick.Obj() ? ucs->pick->wrap : SSlave<Wrap>();
  }
  return SSlave<Wrap>();
}

void Util::RefreshWrapClones(Wrap& node, int index, int count, Scene&) {
  // The caller is meant to size the table; a bad index is refused rather
  // than read past the end.
  if (index < 0 || index >= clones.count || !clones.items[index]) return;
  Container<SSlave<Wrap>>& list = *clones.items[index];
  const int n = count > 0 ? count : 0;
  // Only the count is compared. A caller that wants fresh clones at the same count has to empty
  // the list first.
  if (n == list.count) return;
  list.Reset();
  list.ReAlloc(n);
  if (count <= 0) return;
  for (int i = 0; i < n; ++i) *list.items[i] = node.ClonePlatfNode(n);
}
