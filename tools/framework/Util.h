#pragma once
// Util: a utility, a choice that changes the scene's selected nodes (move,
// rotate, cut, map) rather than being an object itself. It observes the
// scene it works in, keeps per served node the clone nodes it made, and
// reads the edit mode all utilities share (option "UtilMode").

#include "foundation/containers/Container.h"
#include "tools/framework/Choice.h"

class Util : public Choice {
  ZARVO_CELL_CLASS(Util, Choice)

 public:
  // Edit modes (ec_UtilMode): a utility moves whole nodes or edits meshes.
  enum : int { kUtilModeNode = 0, kUtilModeMesh = 1 };

  Util();
  ~Util() override;

  // The choice's reset, then the clone table is emptied (the clone nodes
  // themselves are the scene's).
  void Reset() override;
  bool IsTool() const override { return false; }
  const BTool* Tool() const override { return nullptr; }
  BTool* ToolM() override { return nullptr; }
  // Utilities draw nothing of their own here; derived ones call it as their
  // base draw.
  void Draw(Viewport& vp, Scene& scene) override;
  // Clears the dirty mark, refreshes the fields then the children; nothing
  // while clean.
  void Refresh() override;

  virtual void IniUtil();
  // Builds the utility's panel; every concrete utility supplies it.
  virtual void IniPanel() = 0;
  // The scene observer follows what s observes.
  virtual void IniScene(SSlave<Scene> s);
  // The scene's change run by the focus: nothing here.
  virtual void Modify(Scene& scene);
  // The change of one served node (its index in the clone table): nothing.
  virtual void Modify(Wrap& node, int index, Scene& scene);
  // With nothing selected and the tool's work plane picked on a polygon,
  // the node of that polygon; an empty observer otherwise.
  virtual SSlave<Wrap> ActiveWrap();
  // The shared edit mode: the option "UtilMode" (0 without options).
  virtual int UtilMode() const;
  // Drops what the utility made for the current choice: nothing here.
  virtual void ResetObj();

  // Nothing to do (a derived utility's empty step).
  void Modify() {}
  // Whether the snapping options use a work plane, the utility has a tool
  // and the tool's work plane was picked on a polygon.
  bool IsUcsPol() const;
  // Gives entry index of the clone table count clone nodes of node (none
  // for count <= 0): the list is emptied and refilled with count new
  // clones (ClonePlatfNode) unless it already holds that many. An index
  // outside the table changes nothing.
  void RefreshWrapClones(Wrap& node, int index, int count, Scene& scene);

  SSlave<Scene> scene;
  Container<Container<SSlave<Wrap>>> clones;
};
