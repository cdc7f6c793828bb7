#pragma once
// The undo a panel's interaction opens and closes. A panel knows neither
// its owner's scene nor that scene's undo (both live in the tool framework,
// above this layer), so it asks the hook below for this small interface;
// start-up installs the tool framework's hook and shutdown removes it.
// Without a hook, or when the panel's owner has no scene, there is no undo
// and interaction changes nothing.

class NumPanel;

class PanelUndo {
 public:
  virtual ~PanelUndo() = default;
  // Whether a step is open.
  virtual bool IsStepOpen() const = 0;
  // Opens and closes a step; the texts name the step and its caller.
  virtual void Begin(const char* label, const char* place) = 0;
  virtual void End(const char* label, const char* place) = 0;
};

// The undo of the scene owning `panel`, made with new and owned by the
// caller; null when the panel's owner has no scene.
using PanelUndoFindFn = PanelUndo* (*)(NumPanel& panel);

// Null until start-up installs it.
extern PanelUndoFindFn panelUndoFind;
