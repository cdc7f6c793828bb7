#pragma once
// LwEvent: the tool event of the host modeller. Every host mouse-down
// (Down) and handle drag (Adjust) is turned into the BEvent the tools see;
// the scene keeps one for its whole life. The host's constrain flag and the
// Shift key are taken at the mouse-down only; a drag keeps the viewport, the
// flags, the down point and the view axis of the last mouse-down.

#include "sdk/Tool.h"
#include "tools/framework/BEvent.h"

class LwViewport;

class LwEvent : public BEvent {
 public:
  LwEvent() = default;

  // Fills the event from a host mouse-down in vp (which the caller has
  // already refreshed from ev; it is refreshed once more here). A null ev
  // or vp changes nothing.
  void Down(st_LWToolEvent* ev, LwViewport* vp);
  // Fills ray, event point and snap output from a host drag in the viewport
  // of the last Down. Before any Down, after its viewport has gone, or for a
  // null ev nothing changes.
  void Adjust(st_LWToolEvent* ev);

  // The principal axis of the host's view direction at the last Down (6
  // for any other direction, and before the first Down).
  e_PAxis PAxis() const override { return viewAxis; }
  // With the work plane on (snapping Mode 1 or 2) and its Grid switch on:
  // len to the nearest multiple of GridUnit, ties away from zero. Otherwise,
  // or for a GridUnit that is not a positive finite number or a multiple
  // outside the 32-bit range, len is unchanged.
  void SnapPlatfLenght(double& len) const override;
  // The host offers no work-plane snap point: the cursor position.
  Vec3<double> SnapPlatfPnt() override { return ray.origin; }
  // The host's own grid point of the cursor (its record's snapped position)
  // of the last Down or Adjust; false before the first.
  bool HostGridPnt(Vec3<double>& out) const override;

 private:
  // Ray and snap output from ev in viewport vp.
  void RayFrom(const st_LWToolEvent& ev, const LwViewport& vp);

  e_PAxis viewAxis = PAXIS_FREE;
  Vec3<double> hostGrid;
  bool hasHostGrid = false;
};
