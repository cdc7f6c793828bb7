/*
 * Proposes a parent node for the focused choice and draws that proposal. Refresh picks a starting
 * node by mode, from the selection, the pick or the choice's own node, and WalkParents climbs from
 * there until the choice accepts a node or none is left. Draw relies on the choice, mode and
 * suggestion left by these calls.
 */
#include "tools/framework/Focus.h"

#include <string>

#include "cells/CellRegistry.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Viewport.h"
#include "tools/framework/Wrap.h"

Focus::Focus(unsigned long long k) : key(k) {
  // A cell of another class is deleted at once, since nothing else would hold it. With no cell
  // made, both the cast and the delete work on null, which is harmless.
  Cell* made = CreateByKey(k);
  if (auto* obj = dynamic_cast<GObj*>(made)) {
    prototype = obj;
  } else {
    delete made;
  }
}

Focus::~Focus() = default;

void Focus::WalkParents(Choice& c) {
  // Each step moves to the parent; a node tree has no cycles, and a node
  // without parent ends the walk.
  while (suggested.Obj() && !c.IsSuggestValid(suggested)) {
    SSlave<Wrap> up = suggested->ParentSL();
    suggested = up;
  }
  if (!suggested.Obj()) suggested = SSlave<Wrap>();
}

// Any other value of suggest keeps the present suggestion and only walks up from it again.
void Focus::RefreshSuggest(int suggest, Choice& c, Scene& scene) {
  if (suggest == Choice::kSuggestSelected) {
    suggested = scene.CalcSelObj();
  } else if (suggest == Choice::kSuggestPicked) {
    suggested = scene.CalcPickObj();
  }
  WalkParents(c);
}

bool Focus::Refresh(e_FocusMode m, SSlave<Choice> c, Scene& scene) {
  choice = c;
  mode = m;
  switch (m) {
    case 0:
      // Here the prototype, not the choice, judges the nodes. The result is false even when a
      // parent was found, so the caller has to look at suggested.
      if (prototype.Obj() && IsInheritedKey(key, GObj::kCellSKey))
        RefreshSuggest(prototype->CalcSuggestSelMethod(), *prototype, scene);
      return false;
    case 1: {
      Choice* ch = choice.Obj();
      if (!ch) return false;
      const int how = ch->CalcSuggestSelMethod();
      if (how == Choice::kSuggestSelected) {
        suggested = scene.CalcSelObj();
      } else if (how == Choice::kSuggestPicked) {
        suggested = scene.CalcPickObj();
      }
      WalkParents(*ch);
      // Asked once more because the walk may end without a node, and the choice decides whether
      // that is acceptable.
      return ch->IsSuggestValid(suggested);
    }
    case 2: {
      Choice* ch = choice.Obj();
      if (!ch) return false;
      // Cleared first, so a choice that is no object or has no node in the scene does not keep an
      // older suggestion.
      suggested = SSlave<Wrap>();
      // The choice's own node: the scene's node that observes it.
      if (auto* obj = dynamic_cast<GObj*>(ch))
        for (int i = 0; i < scene.allWraps.count; ++i) {
          Wrap* w = scene.allWraps.items[i] ? scene.allWraps.items[i]->Obj() : nullptr;
          if (w && w->GObjC() == obj) {
            suggested = w->ParentSL();
            break;
          }
        }
      WalkParents(*ch);
      return ch->IsSuggestValid(suggested);
    }
    case 3:
      return scene.CalcSelObj().Obj() != nullptr;
    default:
      return false;
  }
}

bool Focus::IsChoicePhased() const {
  Choice* ch = choice.Obj();
  if (!ch) return false;
  if (!ch->IsTool()) return true;
  // The tool's phase test comes with the construction-plane tool; a tool
  // that cannot be reached counts as not phased.
  return false;
}

bool Focus::IsChoiceInherited(unsigned long long k) const {
  const Choice* ch = choice.Obj();
  return ch && IsInheritedKey(ch->CellSKey(), k);
}

void Focus::Draw(Viewport& vp, Scene& scene) {
  const Vec3<double> e = scene.event.EventVpt();
  Vec2<int> at = vp.CalcPntVptToPix(Vec2<double>(e.x, e.y));
  at.y -= 30;
  std::string text;
  Choice* ch = choice.Obj();
  if (mode != 0) {
    if (ch && ch->SetSuggest() == 1) {
      if (Wrap* s = suggested.Obj()) vp.DRAW_OBJ_FRAME(s->BoxWorld(nullptr), nullptr, 2);
      text = "Pick Parent";
    } else if (auto* obj = dynamic_cast<GObj*>(ch)) {
      // The actual parent goes before the suggestion, which is shown only when the object has no
      // node or its node has no parent.
      Wrap* own = nullptr;
      for (int i = 0; i < scene.allWraps.count && !own; ++i) {
        Wrap* w = scene.allWraps.items[i] ? scene.allWraps.items[i]->Obj() : nullptr;
        if (w && w->GObjC() == obj) own = w;
      }
      SSlave<Wrap> up = own ? own->ParentSL() : SSlave<Wrap>();
      if (Wrap* p = up.Obj()) {
        vp.DRAW_OBJ_FRAME(p->BoxWorld(nullptr), nullptr, 2);
        text = std::string("Parent :") + p->Name();
      } else if (Wrap* s = suggested.Obj()) {
        vp.DRAW_OBJ_FRAME(s->BoxWorld(nullptr), nullptr, 2);
        text = std::string("Suggested Parent :") + s->Name();
      }
    }
  } else {
    if (Wrap* s = suggested.Obj()) vp.DRAW_OBJ_FRAME(s->BoxWorld(nullptr), nullptr, 2);
    if (prototype.Obj()) text = prototype->StartNote();
  }
  if (ch) ch->Draw(vp, scene);
  if (!text.empty()) vp.DRAW_TEXT_PIX(at, text.c_str(), 2, 4);
}
