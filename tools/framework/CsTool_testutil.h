#pragma once
// Test helpers of the construction-plane tool: a tool on the horizontal
// work plane through the world origin, already phased, with a pivot handle
// at the origin and a depth.

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/snap/Ucs.h"

inline void ObserveHnd(BTool& tool, Hnd& h) { *tool.hnds.AddEmptyM(4) = &h; }

inline double DblAt(const HCell& c, int i) {
  const auto* d = dynamic_cast<const DblCell*>(c.TagAt(i)->Get());
  return d ? d->value : 0.0;
}

inline void SetDblAt(HCell& c, int i, double v) {
  if (auto* d = dynamic_cast<DblCell*>(c.TagAt(i)->GetM())) d->value = v;
}

inline void SetIntAt(HCell& c, int i, int v) {
  if (int* p = static_cast<Tag*>(c.TagAt(i))->IntM()) *p = v;
}

// A viewport of the given view type at 0.01 world units a pixel.
class ViewOf : public RecordingViewport {
 public:
  explicit ViewOf(int view) {
    pAxis = static_cast<e_PAxis>(view);
    pixSize = 0.01;
    frame = CSys<double>();
    // A principal view's frame is that view's axes.
    if (view >= 0 && view < 6) frame.AllocPAxisLeft(static_cast<e_PAxis>(view));
  }
};

struct PlaneToolFixture {
  PlaneToolFixture() : pivot(Vec3<double>(), tool, CsHnd::kPivot | CsHnd::kPlus) {
    Ucs& u = *tool.WorkUcs();
    u.Alloc(CSys<double>());
    tool.SetTagInt(CsTool::kPhase, 1);
    tool.SetTagInt(CsTool::kDepthType, 1);
    ObserveHnd(tool, pivot);
    tool.RefreshToolCsys();
  }
  CsTool tool;
  CsHnd pivot;
};

// The event seen in vp with its ray and snapped output.
inline void Aim(PlainEvent& ev, Viewport& vp, const Vec3<double>& origin, const Vec3<double>& dir,
                const Vec3<double>& out) {
  ev.vpt = &vp;
  ev.ray = BRay<double>(origin, dir);
  ev.snapOut = out;
}
