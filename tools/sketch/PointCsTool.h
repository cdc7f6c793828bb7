#pragma once
// PointCsTool: places a coordinate system in the work plane with two
// handles, the origin (drawn as a cross) and a handle giving the direction
// of the first axis. The result is the tool coordinate system itself
// (CalcToolCSys): origin at the origin handle, first axis towards the axis
// handle, in the work plane.

#include "foundation/ownership/SObject.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool.h"

class PointCsTool : public CsTool {
  ZARVO_CELL_CLASS(PointCsTool, CsTool)

 public:
  PointCsTool();
  ~PointCsTool() override;

  // When dirty, phased and with a tool system: the axis handle one unit
  // from the tool origin along the first axis. Then the base refresh.
  void Refresh() override;
  // Deletes both handles, then the base reset (Phase 0, no tool system).
  void Reset() override;
  // The line origin handle to axis handle (colour 0) when both exist, then
  // the base drawing with its handles.
  void Draw(Viewport& vp, bool handles, bool unused) override;
  // The base move; then the tool system follows the moved handle: its
  // origin the origin handle, its first axis towards the axis handle.
  // MOUSE_EDIT_DRAG in every case.
  e_MouseResult MouseMove(BEvent& ev, Scene& scene) override;
  // The base first click, Phase 1 (unmarked), the tool ray reset to the
  // work plane's own axis, both handles at the snapped click, the origin
  // active.
  void FirstMouseClick(BEvent& ev, Scene& scene) override;
  // The base next click; the origin handle becomes active again when none
  // is (a press away from the handles moves the origin).
  void NextMouseClick(BEvent& ev, Scene& scene) override;

  // The origin handle is the pivot (it carries no pivot flag, so the
  // base's search through the flags would not find it).
  bool IsPivot() const override { return originPntHnd.Obj() != nullptr; }
  Hnd* PivotHnd() const override { return originPntHnd.Obj(); }

  SObject<CsHnd> originPntHnd;
  SObject<CsHnd> axisHnd;
};
