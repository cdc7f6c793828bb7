/*
 * Makes the platform's renderer and keeps the state renderers share: the default target and the
 * stack of scissor boxes. The stack holds its own heap copies, so a caller's box may go away after
 * a push.
 */
#include "ui/gx/DrawGx.h"

#include <algorithm>

#include "ui/gx/GxSoftwareSwitch.h"
#include "ui/gx/SfDrawGx.h"

DrawGx* DrawGx::MakeNew() { return GxSoftwareSwitch() ? new SfDrawGx : nullptr; }

DrawGx::DrawGx() : master(this) {}

DrawGx::~DrawGx() = default;

void DrawGx::PushScissor(const FltBox2& box) {
  auto* copy = new FltBox2;
  copy->value = box.value;
  scissors.items = MoveItemToCont(scissors.items, scissors.count, scissors.capacity, copy, 4);
}

void DrawGx::PushIntScissor(const FltBox2& box) {
  // Only the top box is read, as it already carries the cuts of earlier intersecting pushes.
  const FltBox2* top = TopScissor();
  if (!top) {
    PushScissor(box);
    return;
  }
  auto* cut = new FltBox2;
  BBox2D<float>& c = cut->value;
  const BBox2D<float>& a = top->value;
  const BBox2D<float>& b = box.value;
  // On one axis, 0..10 cut with 5..20 gives 5..10; cut with 12..20 it gives 12..10, which is
  // empty.
  c.min = {std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
  c.max = {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)};
  c.isSet = true;
  scissors.items = MoveItemToCont(scissors.items, scissors.count, scissors.capacity, cut, 4);
}

void DrawGx::PopScissor() { scissors.DeleteLast(); }

void DrawGx::ResetScissor() { scissors.Reset(); }

void DrawGx::SetDefaultTarget(SSlave<RenderTargetGx> target) { defaultTarget = target; }
