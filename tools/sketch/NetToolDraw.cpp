// The chain input's guides, drawn by its owners from their draw callbacks.

#include <cstdio>

#include "cells/Tag.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"

// Draws the guides of a chain on the viewport: step label, segments, dimensions, angles, handle
// values, point indices and tangent lines. Nothing appears unless IsPhased holds. The flags switch
// the groups one by one, while the step label and the tangent lines depend on the tool's own tags
// and handles. Positions come from the handles.
void NetTool::DrawHelpers(Viewport& vp, bool adjustModifier, bool distances, bool angles, bool allValues,
                          bool indices, bool lines) {
  if (!IsPhased()) return;
  const int n = PointCount();
  const bool closed = TagInt(kLocked) != 0;
  // A closed chain has one more segment, from the last point back to point 0: four points give 4
  // segments closed and 3 open.
  const int segs = closed ? n : n - 1;
  char text[64];

  // IsSnapStepPossible refuses fewer than two points, so n - 2 is a valid index here.
  if (Linked(kStep) && TagIntOf(TagAt(kStep)) != 0 && IsSnapStepPossible()) {
    const Vec3<double> d = HndPos(n - 1) - HndPos(n - 2);
    const double l = d.Len();
    const Vec3<double> u = l > 0.0 ? d * (1.0 / l) : Vec3<double>();
    std::snprintf(text, sizeof text, "s %d", CalcLastSegStepCount());
    vp.DRAW_COMMENT_NORM(HndPos(n - 1), u, 1.0, 14, text, 1);
  }
  if (lines)
    for (int i = 0; i < segs; ++i) vp.DRAW_LINE(HndPos(i), HndPos((i + 1) % n), 6);
  if (distances) {
    for (int i = 0; i < segs; ++i) vp.DRAW_DISTANCE(HndPos(i), HndPos((i + 1) % n), nullptr);
    if (DepthHnd* d = depthHnd.Obj()) d->DrawDim(vp);
  }
  if (angles) {
    // Each angle takes three points, so an open chain of four has 2 angles.
    const int count = closed ? segs : segs - 1;
    for (int i = 0; i < count; ++i) vp.DRAW_ANGLE(HndPos(i), HndPos((i + 1) % n), HndPos((i + 2) % n), 1);
  }
  if (allValues) {
    for (int i = 0; i < n; ++i)
      if (const Hnd* h = HndOf(i)) h->DrawValue(vp);
  } else if (const Hnd* a = activeHnd.Obj(); a && a->value.IsValAdjust(adjustModifier ? 1 : 0)) {
    a->DrawValue(vp);
  }
  if (indices)
    for (int i = 0; i < n; ++i) {
      std::snprintf(text, sizeof text, "%d", i);
      vp.DRAW_TEXT_UP(HndPos(i), 10, text, 1);
    }
  if (TanHnds.count == 4) {
    const Hnd* const* t = TanHnds.items;
    if (t[0] && t[1] && t[2] && t[3] && t[0]->enabled && t[1]->enabled && t[2]->enabled && t[3]->enabled) {
      vp.DRAW_LINE(t[0]->pos, t[1]->pos, 0);
      vp.DRAW_LINE(t[2]->pos, t[3]->pos, 0);
    }
  }
}
