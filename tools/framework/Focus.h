#pragma once
// Focus: the scene's record of the choice (object or utility) that has the
// input focus and of the build-tree node proposed as its parent: a
// prototype object of the focused class (asked how a parent is suggested
// before any object exists), an observer of the choice, and the suggested
// parent, which Draw frames with its hint text. Only the scene's focus
// operations make and use one; no host path reaches them.

#include "foundation/ownership/SMaster.h"
#include "foundation/ownership/SObject.h"

class Choice;
class GObj;
class Scene;
class Viewport;
class Wrap;

// 0 prototype only, 1 suggestion by the choice's method, 2 the parent of
// the choice's own node, 3 whether anything is selected.
using e_FocusMode = int;

class Focus {
 public:
  // The prototype is made through the class registry: none when the key is
  // not registered, has no factory, or is not an object class.
  explicit Focus(unsigned long long key);
  Focus(const Focus&) = delete;
  Focus& operator=(const Focus&) = delete;
  virtual ~Focus();

  // Observes choice and stores mode, then by mode (see e_FocusMode): 0 the
  // prototype's suggestion for an object class (false); 1 and 2 the
  // suggestion walked up to a parent the choice accepts (the choice's
  // answer for it); 3 whether the scene has a selected node; else false.
  bool Refresh(e_FocusMode mode, SSlave<Choice> choice, Scene& scene);
  // Suggest 1 the scene's first selected node, 2 its picked node; then up
  // the parents until choice accepts one (none when no ancestor is taken).
  void RefreshSuggest(int suggest, Choice& choice, Scene& scene);
  // Without a choice false; a choice that is no tool true; a tool asks its
  // phase (false while the tool is not reachable from its object).
  bool IsChoicePhased() const;
  // Whether the choice's class is key or derives from it.
  bool IsChoiceInherited(unsigned long long key) const;
  // The parent hint 30 pixels above the cursor, the framed node, and the
  // choice's own drawing.
  void Draw(Viewport& vp, Scene& scene);

  unsigned long long key = 0;
  SObject<GObj> prototype;
  SSlave<Choice> choice;
  SSlave<Wrap> suggested;
  e_FocusMode mode = 0;

 private:
  void WalkParents(Choice& c);
};
