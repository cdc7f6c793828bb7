#pragma once
// The scene's commands, the actions a toolbar of the scene would hold: the
// work-plane and grid switches of the snapping options, the reset of every
// option, and the edits of the scene's selected wraps. Registered classes
// that nothing on this host creates or runs.

#include "tools/framework/Cmd.h"

// Automatic work plane: active while "Mode" is 1; execution switches
// between 1 and off (0), a fixed plane (2) becoming automatic.
class AutoUcsCmd : public Cmd {
  ZARVO_CELL_CLASS(AutoUcsCmd, Cmd)

 public:
  bool IsEnabled() const override { return true; }
  bool IsActive() const override;
  void Execute(Scene& scene) override;
};

// Fixed work plane: the same with "Mode" 2.
class FixUcsCmd : public Cmd {
  ZARVO_CELL_CLASS(FixUcsCmd, Cmd)

 public:
  bool IsEnabled() const override { return true; }
  bool IsActive() const override;
  void Execute(Scene& scene) override;
};

// The work-plane grid: enabled while a work plane is on, active while
// "Grid" is set; execution inverts "Grid" whatever the mode.
class GridCmd : public Cmd {
  ZARVO_CELL_CLASS(GridCmd, Cmd)

 public:
  bool IsEnabled() const override;
  bool IsActive() const override;
  void Execute(Scene& scene) override;
};

// Asks "Reset ZARVO options to default?" and on OK resets the options root
// to its defaults; Cancel changes nothing.
class ResetOptCmd : public Cmd {
  ZARVO_CELL_CLASS(ResetOptCmd, Cmd)

 public:
  bool IsEnabled() const override { return true; }
  bool IsActive() const override { return false; }
  void Execute(Scene& scene) override;
};

// A command that changes the scene's selected wraps; ModifyScene answers
// the undo label of the change. Execute itself does nothing.
class ScnCmd : public Cmd {
  ZARVO_CELL_CLASS(ScnCmd, Cmd)

 public:
  bool IsEnabled() const override { return true; }
  bool IsActive() const override { return false; }
  void Execute(Scene& scene) override;
  virtual const char* ModifyScene(Scene& scene) = 0;
};

// Removes the modifiers of the selected wraps: "Cleanup".
class CleanupCmd : public ScnCmd {
  ZARVO_CELL_CLASS(CleanupCmd, ScnCmd)

 public:
  const char* ModifyScene(Scene& scene) override;
};

// Collapses the selected wraps into one raw-mesh object: "Collapse".
class CollapseCmd : public ScnCmd {
  ZARVO_CELL_CLASS(CollapseCmd, ScnCmd)

 public:
  const char* ModifyScene(Scene& scene) override;
};

// Converts the selected wraps to plain mesh: "Convert".
class ConvertCmd : public ScnCmd {
  ZARVO_CELL_CLASS(ConvertCmd, ScnCmd)

 public:
  const char* ModifyScene(Scene& scene) override;
};
