#pragma once
// The forum and support pages as command cells (for a toolbar of the widget
// toolkit, inactive on this host) and as the two host menu commands
// "MENU_ZARVO2020_ZARVOForum" and "MENU_ZARVO2020_ZARVOSupport".

#include "sdk/Module.h"
#include "tools/framework/Cmd.h"

// Always enabled, never shown pressed; Execute opens the page (the scene is
// not used).
class WebForumCmd : public Cmd {
  ZARVO_CELL_CLASS(WebForumCmd, Cmd)

 public:
  bool IsEnabled() const override { return true; }
  bool IsActive() const override { return false; }
  void Execute(Scene& scene) override;
};

class WebSupportCmd : public Cmd {
  ZARVO_CELL_CLASS(WebSupportCmd, Cmd)

 public:
  bool IsEnabled() const override { return true; }
  bool IsActive() const override { return false; }
  void Execute(Scene& scene) override;
};

// Host activations of the two commands. Any interface version but 3
// answers 1 and does nothing; otherwise the host's access is kept, the
// options are loaded, the page is opened and the answer is 0, whether or
// not a browser showed it.
int Activate_q_ZARVOForum(int version, GlobalFunc* global, void* local, void* serverData);
int Activate_q_ZARVOSupport(int version, GlobalFunc* global, void* local, void* serverData);
