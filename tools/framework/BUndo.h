#pragma once
// BUndo: the undo bracketing the scene hands out (Scene::UndoC, UndoM).
// It keeps only whether a step is open: the host records every mesh edit
// itself, and what the user undoes is that record. Callers open a step
// with Begin only when none is open and close it with End.

class Scene;
class Wrap;

class BUndo {
 public:
  BUndo() = default;
  BUndo(const BUndo&) = delete;
  BUndo& operator=(const BUndo&) = delete;
  virtual ~BUndo();

  // Open and close a step; the label and the caller's place are not kept.
  virtual void Begin(Scene& scene, const char* label, const char* place);
  virtual void End(Scene& scene, const char* label, const char* place);
  // Drops the open step (the flag is cleared; nothing was recorded).
  virtual void Cancel(Scene& scene);
  // Notices before a node goes or changes: nothing is recorded here.
  virtual void WrapWillBeDeleted(Wrap& wrap);
  virtual void WrapNodeWillBeModified(Wrap& wrap);
  virtual void WrapMeshWillBeModified(Wrap& wrap);

  // The same flag changes without the scene.
  void UndoStarted(Scene& scene);
  void UndoEnded();

  bool IsInStep() const { return inStep; }

 private:
  bool inStep = false;
};
