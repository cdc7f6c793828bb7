#pragma once
// AdjustTool: a construction-plane tool that only records that the user
// clicked. The base does the event handling; the first click sets
// `clicked`, and every click re-reads the two optional watched values into
// their copies. The shingles tool forwards its mouse to one and builds once
// it was clicked; its end resets the tool.

#include <cstdint>

#include "tools/framework/CsTool.h"

class AdjustTool : public CsTool {
  ZARVO_CELL_CLASS(AdjustTool, CsTool)

 public:
  AdjustTool();
  ~AdjustTool() override;

  // clicked := false, then the base reset of BTool (the construction's own
  // state is left to the next first click).
  void Reset() override;
  // The fixed frame I (1, 0, 0), J (0, 0, 1), K (0, 1, 0) at the origin;
  // always false: the tool places nothing.
  bool CalcToolCSys(CSys<double>& cs) override;
  // The base move's answer, or MOUSE_EDIT_DRAG when it had none.
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  bool IsPivot() const override { return false; }
  Hnd* PivotHnd() const override { return activeHnd.Obj(); }
  // clicked := true, then the copies (below).
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  // clickIndex := -1; valueA / valueB := what watchA / watchB point to, for
  // the pointers that are set.
  void NextMouseClick(BEvent& ev, Scene& scene) override;
  // Draws nothing: the owner draws the result.
  void DrawHelpers(Viewport&) {}

  bool clicked = false;
  std::int64_t valueA = 0;
  std::int64_t valueB = 0;
  std::int32_t clickIndex = 0;
  // Borrowed; nothing in the system sets them, so the copies are taken only
  // for a user of the tool that provides them.
  const std::int64_t* watchA = nullptr;
  const std::int64_t* watchB = nullptr;
};
